#pragma once

class QLineEdit;
class QWidget;

namespace tarvand::nationalid {

// A field for a national ID or a Sayad ID: its digits read from the left
// inside the right-to-left form, the English layout on entering it, and
// Persian and Arabic-Indic digits become Latin ones as they are typed or
// pasted (other characters wait for the field's check).
QLineEdit *idField(QWidget *parent, const char *objectName);

} // namespace tarvand::nationalid
