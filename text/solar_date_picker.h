#pragma once

#include <QDate>
#include <QString>

namespace tarvand {

// The date picker's text and what the screens ask of it: the parts of the
// date, its month and weekday names and its Gregorian date (the message
// screens send Gregorian dates to the gateway). Holds no widget.
class TSolarDatePicker final {
public:
  TSolarDatePicker() = default;

  void setText(const QString &text);
  QString text() const { return mText; }

  // Parts of the current text; 0 for a part that is not digits.
  int GetDay();
  int GetMonth();
  int GetYear();
  // Month name of the last parse; "" when the text is blank or the month is
  // not 1..12.
  QString GetMonthName() const;
  // Weekday name of the current text; "" when it is not a calendar date.
  QString GetDayName() const;
  // Gregorian date of the current text; invalid when it is not a calendar date.
  QDate ConvertDate() const;

private:
  void parse();

  QString mText;
  int mYear = 0;
  int mMonth = 0;
  int mDay = 0;
};

} // namespace tarvand
