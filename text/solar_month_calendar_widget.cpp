#include "text/solar_month_calendar_widget.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarvand {

SolarMonthCalendarWidget::SolarMonthCalendarWidget(QWidget *parent) : QWidget(parent) {
  setLayoutDirection(Qt::RightToLeft);
  setFocusPolicy(Qt::StrongFocus);

  auto *header = new QHBoxLayout;
  // In a right-to-left row the first widget sits on the right: the earlier
  // month is on the right, as the months are read.
  mPrevious = new QToolButton(this);
  mPrevious->setArrowType(Qt::RightArrow);
  mPrevious->setAutoRaise(true);
  mNext = new QToolButton(this);
  mNext->setArrowType(Qt::LeftArrow);
  mNext->setAutoRaise(true);
  mTitle = new QLabel(this);
  mTitle->setAlignment(Qt::AlignCenter);
  header->addWidget(mPrevious);
  header->addWidget(mTitle, 1);
  header->addWidget(mNext);

  auto *grid = new QGridLayout;
  grid->setSpacing(1);
  // One letter a day, as printed calendars head their columns: the whole
  // names are wider than a day's cell and ran into each other. The whole
  // name is the letter's tooltip.
  static const QString kShortNames[7] = {
      QStringLiteral(u"ش"), QStringLiteral(u"ی"), QStringLiteral(u"د"), QStringLiteral(u"س"),
      QStringLiteral(u"چ"), QStringLiteral(u"پ"), QStringLiteral(u"ج"),
  };
  for (int weekday = 1; weekday <= 7; ++weekday) {
    auto *name = new QLabel(kShortNames[weekday - 1], this);
    name->setToolTip(solar::weekdayName(weekday));
    name->setAlignment(Qt::AlignCenter);
    // Spans its whole column, so its centre is the column's centre.
    name->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    grid->addWidget(name, 0, weekday - 1);
    grid->setColumnStretch(weekday - 1, 1);
    mHeaders[weekday - 1] = name;
  }
  for (int row = 0; row < 6; ++row) {
    for (int column = 0; column < 7; ++column) {
      auto *cell = new QToolButton(this);
      cell->setAutoRaise(true);
      cell->setCheckable(true);
      cell->setFocusPolicy(Qt::NoFocus);
      cell->setMinimumWidth(32);
      cell->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
      grid->addWidget(cell, row + 1, column);
      connect(cell, &QToolButton::clicked, this, [this, cell] {
        const int day = cell->property("day").toInt();
        if (day <= 0) return;
        select({mYear, mMonth, day});
        emit activated(mCalendar.date());
      });
      mCells[row][column] = cell;
    }
  }

  auto *layout = new QVBoxLayout(this);
  layout->addLayout(header);
  layout->addLayout(grid);

  connect(mPrevious, &QToolButton::clicked, this,
          [this] { mMonth == 1 ? showMonth(mYear - 1, 12) : showMonth(mYear, mMonth - 1); });
  connect(mNext, &QToolButton::clicked, this,
          [this] { mMonth == 12 ? showMonth(mYear + 1, 1) : showMonth(mYear, mMonth + 1); });

  const SolarDate today = mCalendar.date();
  showMonth(today.year, today.month);
}

void SolarMonthCalendarWidget::setSelectedDate(const SolarDate &date) {
  if (!solar::isValid(date)) return;
  select(date);
}

QString SolarMonthCalendarWidget::IncDay(int days) {
  select(solar::addDays(mCalendar.date(), days));
  return mCalendar.OutDate();
}

QString SolarMonthCalendarWidget::DecDay(int days) {
  return IncDay(-days);
}

void SolarMonthCalendarWidget::select(const SolarDate &date) {
  const bool changed = date != mCalendar.date();
  mCalendar.setDate(date);
  mYear = date.year;
  mMonth = date.month;
  refresh();
  if (changed) emit selectionChanged(date);
}

void SolarMonthCalendarWidget::showMonth(int year, int month) {
  mYear = year;
  mMonth = month;
  refresh();
}

QToolButton *SolarMonthCalendarWidget::dayButton(int day) const {
  for (const auto &row : mCells)
    for (QToolButton *cell : row)
      if (cell->property("day").toInt() == day) return cell;
  return nullptr;
}

void SolarMonthCalendarWidget::refresh() {
  mTitle->setText(solar::monthName(mMonth) + u' ' + QString::number(mYear));
  const int first = solar::weekdayNumber(SolarDate{mYear, mMonth, 1});
  const int days = solar::daysInMonth(mYear, mMonth);
  const SolarDate selected = mCalendar.date();
  for (int row = 0; row < 6; ++row) {
    for (int column = 0; column < 7; ++column) {
      const int day = row * 7 + column + 2 - first;
      QToolButton *cell = mCells[row][column];
      const bool inMonth = day >= 1 && day <= days;
      cell->setProperty("day", inMonth ? day : 0);
      cell->setText(inMonth ? QString::number(day) : QString());
      cell->setEnabled(inMonth);
      cell->setChecked(inMonth && selected == SolarDate{mYear, mMonth, day});
    }
  }
}

void SolarMonthCalendarWidget::keyPressEvent(QKeyEvent *event) {
  switch (event->key()) {
  // Right to left: the key pointing left moves to the next day.
  case Qt::Key_Left:
    IncDay(1);
    break;
  case Qt::Key_Right:
    DecDay(1);
    break;
  case Qt::Key_Down:
    IncDay(7);
    break;
  case Qt::Key_Up:
    DecDay(7);
    break;
  case Qt::Key_PageDown:
  case Qt::Key_PageUp: {
    // The same day of the next or previous month, or its last day.
    SolarDate date = mCalendar.date();
    date.month += event->key() == Qt::Key_PageDown ? 1 : -1;
    if (date.month > 12) {
      date = {date.year + 1, 1, date.day};
    } else if (date.month < 1) {
      date = {date.year - 1, 12, date.day};
    }
    date.day = qMin(date.day, solar::daysInMonth(date.year, date.month));
    select(date);
    break;
  }
  case Qt::Key_Return:
  case Qt::Key_Enter:
    emit activated(mCalendar.date());
    break;
  default:
    if (!forwardTypingToField(event)) QWidget::keyPressEvent(event);
  }
}

bool SolarMonthCalendarWidget::forwardTypingToField(QKeyEvent *event) {
  // A pop-up calendar under a date field takes the keyboard while it is
  // open; a character typed there was meant for the field: the calendar
  // closes (the focus goes back to the field) and the field gets the key.
  QWidget *popup = window();
  if (popup->windowType() != Qt::Popup || event->text().isEmpty() || !event->text().at(0).isPrint())
    return false;
  popup->close();
  QWidget *field = QApplication::focusWidget();
  if (!field && popup->parentWidget()) field = popup->parentWidget()->window()->focusWidget();
  if (!field || popup->isAncestorOf(field)) return true;
  QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->text(), event->isAutoRepeat(),
                 event->count());
  QCoreApplication::sendEvent(field, &copy);
  return true;
}

} // namespace tarvand
