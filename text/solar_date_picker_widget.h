#pragma once

#include "text/solar_date_picker.h"

#include <QWidget>

class QFrame;
class QToolButton;

namespace tarvand {

class DateMaskEdit;
class SolarMonthCalendarWidget;

// A masked date field with a button that drops down the Solar month
// calendar; choosing a day writes its date text into the field. Answers the
// date picker operations of TSolarDatePicker on the field's text.
class SolarDatePickerWidget final : public QWidget {
  Q_OBJECT

public:
  explicit SolarDatePickerWidget(QWidget *parent = nullptr);

  QString text() const;
  void setText(const QString &text);

  int GetDay();
  int GetMonth();
  int GetYear();
  QString GetMonthName();
  QString GetDayName();
  QDate ConvertDate();

  DateMaskEdit *edit() const { return mEdit; }
  SolarMonthCalendarWidget *calendar() const { return mCalendar; }
  QToolButton *dropButton() const { return mButton; }
  void showCalendar();
  bool isCalendarShown() const;

signals:
  void dateChosen(const QString &text);

private:
  TSolarDatePicker &picker();

  DateMaskEdit *mEdit = nullptr;
  QToolButton *mButton = nullptr;
  QFrame *mPopup = nullptr;
  SolarMonthCalendarWidget *mCalendar = nullptr;
  TSolarDatePicker mPicker;
};

} // namespace tarvand
