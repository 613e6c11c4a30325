/*
 * Maps the Alert setting to a lookahead in days and an alert text. It then searches the
 * issued-cheques dataset for rows whose issue date equals the calendar date that many days ahead.
 * ReminderRepeat separately counts ticks to decide when a shown reminder reappears.
 */
#include "app/due_reminder.h"

#include "app/shell_texts.h"
#include "data/dataset.h"
#include "text/solar_month_calendar.h"

namespace tarvand {

int reminderDays(int alert) {
  switch (alert) {
  case 0:
    return 2;
  case 1:
    return 7;
  case 2:
    return 30;
  default:
    return -1;
  }
}

QString reminderMessage(int alert) {
  switch (alert) {
  case 0:
    return texts::kAlert2Days;
  case 1:
    return texts::kAlertWeek;
  case 2:
    return texts::kAlertMonth;
  default:
    return {};
  }
}

DueReminder runDueReminder(Dataset &Dastorpardakht, TSolarMonthCalendar &calendar, int alert) {
  DueReminder result;
  const int days = reminderDays(alert);
  // An unknown alert returns the default result: not due, empty message and date. The dataset and
  // the calendar are left untouched.
  if (days < 0) return result;
  result.targetDate = calendar.IncDay(days);
  Dastorpardakht.close();
  // The date comes from the calendar, never from a user; the quote doubling
  // keeps the statement text fixed all the same.
  QString quoted = result.targetDate;
  quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
  Dastorpardakht.setParams({});
  Dastorpardakht.setSql(QStringLiteral("Select * from D_Pardakht where DateSodorCheek =") +
                        QLatin1Char('\'') + quoted + QLatin1Char('\''));
  Dastorpardakht.open();
  if (Dastorpardakht.isEmpty()) {
    Dastorpardakht.close();
    Dastorpardakht.setSql(QStringLiteral("Select * from D_Pardakht "));
    Dastorpardakht.open();
    return result;
  }
  result.due = true;
  result.message = reminderMessage(alert);
  return result;
}

bool ReminderRepeat::tick() {
  ++mCounter;
  // Example: pop 0 repeats after 300 one-second ticks (five minutes) and pop 1 after 3600 (an
  // hour). Any other pop gives -1, so the counter only grows.
  const int every = mPop == 0 ? 300 : mPop == 1 ? 3600 : -1;
  if (every > 0 && mCounter >= every) {
    mCounter = 0;
    return true;
  }
  return false;
}

} // namespace tarvand
