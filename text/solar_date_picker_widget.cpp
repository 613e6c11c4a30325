/*
 * Lays out a DateMaskEdit and a drop button in one row, with a popup frame that holds a
 * SolarMonthCalendarWidget. The button opens the popup on the field's date. When the calendar
 * emits activated, the popup closes, the chosen date text goes into the field and dateChosen is
 * emitted. The Get* queries first copy the field's current text into the held TSolarDatePicker, so
 * each answer reflects what the field shows.
 */
#include "text/solar_date_picker_widget.h"
#include "text/date_mask_edit_widget.h"
#include "text/solar_calendar.h"
#include "text/solar_month_calendar_widget.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarvand {

SolarDatePickerWidget::SolarDatePickerWidget(QWidget *parent) : QWidget(parent) {
  // In a right-to-left row the first widget added sits on the right, so the field is on the right
  // and the button is to its left.
  setLayoutDirection(Qt::RightToLeft);
  mEdit = new DateMaskEdit(this);
  mButton = new QToolButton(this);
  mButton->setArrowType(Qt::DownArrow);
  // NoFocus means a click on the button does not take focus away from the field.
  mButton->setFocusPolicy(Qt::NoFocus);
  auto *layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(mEdit, 1);
  layout->addWidget(mButton);

  // A Qt::Popup frame is a separate top-level window, so showCalendar places it by hand instead of
  // a layout doing so.
  mPopup = new QFrame(this, Qt::Popup);
  mPopup->setFrameShape(QFrame::Box);
  mCalendar = new SolarMonthCalendarWidget(mPopup);
  auto *popupLayout = new QVBoxLayout(mPopup);
  popupLayout->setContentsMargins(2, 2, 2, 2);
  popupLayout->addWidget(mCalendar);

  connect(mButton, &QToolButton::clicked, this, &SolarDatePickerWidget::showCalendar);
  connect(mCalendar, &SolarMonthCalendarWidget::activated, this, [this](const SolarDate &date) {
    mPopup->hide();
    setText(solar::toText(date));
    // Focus goes back to the field, so typing after a choice continues there.
    mEdit->setFocus();
    emit dateChosen(text());
  });
}

QString SolarDatePickerWidget::text() const {
  return mEdit->text();
}

void SolarDatePickerWidget::setText(const QString &text) {
  mEdit->setText(text);
}

TSolarDatePicker &SolarDatePickerWidget::picker() {
  // The picker is refilled on every query because the field may have been edited since the last
  // one.
  mPicker.setText(mEdit->text());
  return mPicker;
}

int SolarDatePickerWidget::GetDay() {
  return picker().GetDay();
}
int SolarDatePickerWidget::GetMonth() {
  return picker().GetMonth();
}
int SolarDatePickerWidget::GetYear() {
  return picker().GetYear();
}
QString SolarDatePickerWidget::GetMonthName() {
  return picker().GetMonthName();
}
QString SolarDatePickerWidget::GetDayName() {
  return picker().GetDayName();
}
QDate SolarDatePickerWidget::ConvertDate() {
  return picker().ConvertDate();
}

void SolarDatePickerWidget::showCalendar() {
  // Open on the field's date, or today when the field holds none.
  const auto date = solar::parse(mEdit->text());
  mCalendar->setSelectedDate(date ? *date : solar::solarToday());
  mPopup->adjustSize();
  // This is the row's bottom-left corner in screen coordinates, so the popup opens directly under
  // the field.
  const QPoint below = mapToGlobal(QPoint(0, height()));
  mPopup->move(below);
  // Characters typed while the calendar is open go to the field (the
  // calendar hands them on to the focus it closes back to).
  mEdit->setFocus();
  mPopup->show();
  mCalendar->setFocus();
}

bool SolarDatePickerWidget::isCalendarShown() const {
  return mPopup->isVisible();
}

} // namespace tarvand
