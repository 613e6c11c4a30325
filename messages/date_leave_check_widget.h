#pragma once

class QWidget;

namespace tarvand {

class DateMaskEdit;

// The date check of the message screens' date fields: when a field that is
// not blank is left with a date that checkDate refuses, its messages are
// shown one by one over `screen` and the focus goes back to the field.
void checkDateWhenLeft(QWidget *screen, DateMaskEdit *field);

} // namespace tarvand
