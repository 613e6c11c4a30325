#pragma once

#include "text/solar_calendar.h"
#include "text/solar_month_calendar.h"

#include <QWidget>

class QLabel;
class QToolButton;

namespace tarvand {

// A month of the Solar calendar, right to left: the week runs from Saturday
// on the right to Friday on the left, the selected day is highlighted, the
// arrows page through months. The selection is a TSolarMonthCalendar, so the
// widget answers OutDate/IncDay/DecDay/DayOfWeek like the object the screens
// use without a window.
class SolarMonthCalendarWidget final : public QWidget {
  Q_OBJECT

public:
  explicit SolarMonthCalendarWidget(QWidget *parent = nullptr);

  SolarDate selectedDate() const { return mCalendar.date(); }
  void setSelectedDate(const SolarDate &date);
  QString OutDate() const { return mCalendar.OutDate(); }
  QString IncDay(int days);
  QString DecDay(int days);
  int DayOfWeek() const { return mCalendar.DayOfWeek(); }

  // The month shown (it follows the selection, and the arrows move it).
  int shownYear() const { return mYear; }
  int shownMonth() const { return mMonth; }
  void showMonth(int year, int month);
  // The button of a day of the shown month, for tests and accessibility.
  QToolButton *dayButton(int day) const;
  // The column heading of weekday 1 (Saturday) to 7 (Friday).
  QLabel *weekdayHeader(int weekday) const { return mHeaders[weekday - 1]; }

signals:
  void selectionChanged(const tarvand::SolarDate &date);
  // A day was clicked or chosen with Enter.
  void activated(const tarvand::SolarDate &date);

protected:
  void keyPressEvent(QKeyEvent *event) override;

private:
  void refresh();
  void select(const SolarDate &date);
  bool forwardTypingToField(QKeyEvent *event);

  TSolarMonthCalendar mCalendar;
  int mYear = 0;
  int mMonth = 0;
  QLabel *mTitle = nullptr;
  QToolButton *mPrevious = nullptr;
  QToolButton *mNext = nullptr;
  QLabel *mHeaders[7] = {};
  QToolButton *mCells[6][7] = {};
};

} // namespace tarvand
