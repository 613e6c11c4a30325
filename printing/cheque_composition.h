#pragma once

#include "printing/page_placement.h"

#include <QString>
#include <QtGlobal>

namespace tarvand {
class Dataset;
class TDM_1;
struct ChapOptions;
namespace templates {
class ChequeCanvas;
class TemplateRow;
enum class ItemId;
} // namespace templates
} // namespace tarvand

namespace tarvand::printing {

// What the user typed on the cheque issue screen.
struct ChequeInput {
  QString templateName;
  QString date; // as typed: 1394/02/05
  QString payee;
  QString amount; // the money field's text, grouped with "," or plain digits
  QString purpose;
  QString customText; // the custom-text field (mtn_str)
  // The payee's national ID; printed only where the template places it.
  // Persian and Arabic-Indic digits print as the other figures do.
  QString nationalId;
};

// One cheque onto the canvas, then onto the page. Loads the template row
// `input.templateName` from `xy` (its query is replaced, as every screen
// replaces it), checks the input and every template column it needs before it
// changes anything, fills the canvas and places the page.
//
// Throws Error, with nothing to print, for: missing payee, zero amount or
// blank date (the screen's one input message), a date that is not yyyy/mm/dd
// or fails checkDate, an amount that is not a whole number or has no words, a
// toman amount beyond 2,147,483,647, more than one of Ryl/Moadel/Moadel_R, no
// template of that name, or a number column of the template that is empty or
// not a number (the canvas untouched for all of these); and for offsets that
// put every printed text off the sheet (the canvas composed, the page not).
//
// `canvas` is the screen's canvas: the composition overwrites what it sets and
// keeps the rest, so the strike-through line only ever grows across prints.
PlacedPage composeCheque(Dataset &xy, const ChequeInput &input, const ChapOptions &options,
                         templates::ChequeCanvas &canvas);
PlacedPage composeCheque(TDM_1 &dm, const ChequeInput &input, const ChapOptions &options,
                         templates::ChequeCanvas &canvas);
// The same on a canvas of its own (tarvandctl, batch work).
PlacedPage composeCheque(TDM_1 &dm, const ChequeInput &input, const ChapOptions &options);
// The same with the template's row read once beforehand, for a batch of
// cheques on one template (input.templateName is not looked up again).
PlacedPage composeCheque(const templates::TemplateRow &row, const ChequeInput &input,
                         const ChapOptions &options, templates::ChequeCanvas &canvas);

// The checks of composeCheque that need no template: every line of a batch
// is checked before the first is composed. Throws Error as composeCheque.
void checkChequeInput(const ChequeInput &input, const ChapOptions &options);

// The pieces, each usable on its own by the screens and by tests.

// The fillers chosen by index in the option lists; an index outside a list
// (nothing chosen) gives the empty text, except for the separator, which then
// keeps the "," of the money field.
QString afterWordsFiller(const ChapOptions &options);
QString afterDigitsFiller(const ChapOptions &options); // empty becomes one blank
QString afterPayeeFiller(const ChapOptions &options);
QString digitSeparator(const ChapOptions &options);

// The amount field read as a whole number of rials (or tomans): "," are
// ignored; a decimal point or any other character throws Error, and so does
// a number without words (negative, or 10^18 and more) with the money
// field's message for it. An empty field reads 0.
qint64 amountValue(const QString &field);
// Digits in groups of three joined by `separator`.
QString groupDigits(qint64 value, const QString &separator = QStringLiteral(","));

// The amount in words with the currency and equivalence options, before it is
// fitted to its line. Throws Error for a toman amount (Ryl) beyond 32 bits.
QString amountWords(qint64 amount, const ChapOptions &options);
// "#1,250,000 Rls"; with Ryl the amount is in tomans and the rials are ten
// times it.
QString perforationText(qint64 amount, const ChapOptions &options);

// Fits `text` to `width` pixels in the item's font: padded with `pad` when it
// fits, else `shrink` points smaller and padded, else broken into two lines
// (CARRIAGE RETURN between them) with the word cut at the end of the first
// line moved to the front of the second, which is then padded. With
// `cutSecondLine`, a second line that would still be wider than the width is
// cut after its last whole word that fits and ends in an ellipsis before it
// is padded, so that it never runs off the leaf.
void fitToWidth(templates::ChequeCanvas &canvas, templates::ItemId id, const QString &text, int width,
                const QString &pad, int shrink, bool cutSecondLine = false);

// The amount in digits by the template's M_A_Size and M_A_Align. `amount` is
// the grouped (or plain) digits, `filler` the after-digits filler.
void fixM_A(templates::ChequeCanvas &canvas, const templates::TemplateRow &row, const QString &amount,
            const QString &filler);

// The payee line: the payee, with Chvaj the purpose after texts::kBabat, the
// after-payee filler three times, fitted to Hamel_W: two points smaller when
// it is too long, though never under 7 points (a face already smaller keeps
// its size), then on two lines, the second cut with an ellipsis when the
// payee and purpose (255 characters each) need more.
void fixsize(templates::ChequeCanvas &canvas, const templates::TemplateRow &row, const QString &payee,
             const QString &purpose, bool withPurpose, const QString &filler);

} // namespace tarvand::printing
