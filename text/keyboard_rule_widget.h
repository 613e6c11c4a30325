#pragma once

class QWidget;

namespace tarvand::keyboard {

// The per-field keyboard rule, one line per field on each screen: entering
// a field that takes Persian words switches to the Persian layout, entering
// a date, amount or number field to the English (US) layout. alsoOnClick
// switches on a mouse click too (for fields the user clicks while they
// already have the focus). The rule lives as long as the widget.
void persianOnEnter(QWidget *widget, bool alsoOnClick = false);
void englishOnEnter(QWidget *widget, bool alsoOnClick = false);
// Back to English when the focus leaves the field (the cheque purpose).
void englishOnLeave(QWidget *widget);
// English on a click only, for lists that switch when clicked.
void englishOnClick(QWidget *widget);

} // namespace tarvand::keyboard
