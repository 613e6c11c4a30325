#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

namespace tarvand {
class Dataset;
}

namespace tarvand::templates {

class ChequeCanvas;
struct LeafSize;

// The four operations that write template rows. Each writes exactly its own
// columns: on an update the others keep their values, on an insert they stay
// empty (nothing else may guess what older readers expect in them).

// The designer saving a name that has a row: places, faces, sizes, widths,
// the amount's width and justification, the custom text and the perforation
// amount. Picture and sample texts are left alone. Returns false when the
// name has no row.
bool updateFromDesigner(Dataset &xy, const QString &name, const ChequeCanvas &canvas, const LeafSize &leaf);

// The designer saving a new name, and the new-template screen: the same
// columns as an update without the custom text and perforation, plus the
// picture and the sample texts.
void insertFromDesigner(Dataset &xy, const QString &name, const ChequeCanvas &canvas, const LeafSize &leaf);

// A package's template, values by column name as they come from the package
// (the picture as bytes). Writes the package columns only.
void insertFromPackage(Dataset &xy, const QHash<QString, QVariant> &values);
// The columns insertFromPackage writes.
QStringList packageColumns();

} // namespace tarvand::templates
