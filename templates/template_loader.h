#pragma once

#include <QChar>
#include <QString>

namespace tarvand::templates {

class ChequeCanvas;
class TemplateRow;

// The three situations in which the designer loads a row onto its canvas;
// each reads a slightly different set of columns.
enum class LoadKind { OnShow, OnSwitch, OnDeclineNew };

struct LoadContext {
  // Opened from the template chooser; the load that uses it clears it.
  bool fromChooser = false;
  // The last amount laid out into the amount in digits.
  QString lastAmount;
  // The amount field of the cheque issue screen, for the perforation text
  // when the designer is shown from elsewhere than the chooser.
  QString issueAmount;
};

struct LeafSize {
  QString width;  // mm, as the edit shows it ("168.00")
  QString height; // mm ("85.00")
};

// Applies `row` to `canvas` column by column in the designer's order. A
// position, size or width that is not an integer throws Error at that column:
// the items set before it keep their new values, the rest keep the old ones.
// A switch that used the chooser's sample amount clears `ctx.fromChooser`.
LeafSize loadTemplate(const TemplateRow &row, ChequeCanvas &canvas, LoadKind kind, LoadContext &ctx);

// The amount in digits laid out by the template's M_A_Size and M_A_Align, with
// `amount` and the filler `filler`; sets face and size from the row as stored.
void layoutAmount(const TemplateRow &row, ChequeCanvas &canvas, const QString &amount, QChar filler);

// The same rule on explicit values, for printing and tests. `width` empty:
// no fixed width.
void layoutAmount(ChequeCanvas &canvas, const QString &amount, QChar filler, const QString &width,
                  const QString &align, int left);

} // namespace tarvand::templates
