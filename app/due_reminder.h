#pragma once

#include <QString>

namespace tarvand {

class Dataset;
class TSolarMonthCalendar;

// How far ahead the due-cheque reminder looks for an [Setting] Alert choice:
// 0 two days, 1 a week, 2 a month; -1 for any other value (no reminder).
int reminderDays(int alert);
QString reminderMessage(int alert);

struct DueReminder {
  bool due = false;   // a cheque falls due exactly on the target date
  QString message;    // what the alert window shows
  QString targetDate; // empty when the choice looks nowhere
};

// Runs the reminder query on the shared issued-cheques dataset. `calendar` is
// moved to the target date, as the main window's calendar is. With no row the
// dataset is left on the plain issued-cheques query; with rows it stays on the
// reminder query.
DueReminder runDueReminder(Dataset &Dastorpardakht, TSolarMonthCalendar &calendar, int alert);

// The repeats of a shown reminder: a one-second timer counts ticks; `pop` 0
// repeats every 300 ticks, 1 every 3600, anything else never.
class ReminderRepeat final {
public:
  void setPop(int pop) { mPop = pop; }
  int pop() const { return mPop; }
  int counter() const { return mCounter; }
  // One tick; true when the reminder is to show again (the counter restarts).
  bool tick();

private:
  int mPop = 2;
  int mCounter = 0;
};

} // namespace tarvand
