#pragma once

#include "messages/message_rules.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace tarvand {

class SmsGateway;
class LoginUserService;

// One ticked cheque of the send screen, as its row reads.
struct ChequeForReminder {
  QString date;    // DateSodorCheek
  QString amount;  // Mablagh_S
  QString payee;   // Darvajh
  QString purpose; // Babat
};

// The message settings a run uses (main window fields and the settings
// screen's switches at the moment of composing).
struct ReminderSettings {
  int day = 2;
  int hh = 11;
  int mm = 30;
  QString tell;
  MessageParts parts;
};

// A message costs two units of the account.
inline constexpr int kUnitsPerMessage = 2;

// The log line's start for the n-th ticked cheque (n from 1).
QString reminderLogPrefix(int n, const ChequeForReminder &cheque);

// What happened to one ticked cheque.
struct ReminderOutcome {
  enum class Kind { TooLate, GatewayFailed, Sent, StoreFailed } kind = Kind::TooLate;
  QString logLine;
  std::optional<SolarDate> arrival; // Date_Res, when it could be sent
  QString text;                     // the message, when composed
  qint64 moment = 0;                // the arrival moment given to the gateway
};

struct ReminderRunResult {
  QList<ReminderOutcome> outcomes;
  // Messages the gateway accepted, and those it refused or never answered.
  int accepted = 0;
  int refused = 0;
  // Units to report: two per message the gateway accepted, and none for a
  // message it refused or a cheque too late to send: the account pays for
  // what went out, not for what was tried. When storing fails the run stops
  // after that message, which the gateway has and which counts.
  int units = 0;
  // The database's own text when storing failed.
  std::optional<QString> storeError;
};

// The send run without its window: for each ticked cheque in order, Istime,
// mtn_olgo, the arrival moment and the gateway post; `store` logs a message
// the gateway took (Insert_SMS, edit_sms) and throws Error when the database
// fails. `progress` (may be empty) sees each outcome as it comes.
ReminderRunResult
runReminders(const QList<ChequeForReminder> &ticked, const ReminderSettings &settings, const SolarDate &today,
             SmsGateway &gateway,
             const std::function<void(const ChequeForReminder &, const ReminderOutcome &)> &store,
             const std::function<void(const ReminderOutcome &)> &progress = {});

// The closing word of a run: all accepted, some refused (how many of each),
// or none accepted. Empty when nothing was handed to the gateway (every
// ticked cheque too late).
struct RunSummary {
  bool failure = false; // shown as an error: nothing went out
  QString text;
};
RunSummary summaryOf(const ReminderRunResult &result);

// Tells the account service the units a run used (Update); its answer and
// any failure of it do not matter to the run. Blocks until it is done.
void reportUnits(LoginUserService &service, const QString &email, const QString &password, int units);

} // namespace tarvand
