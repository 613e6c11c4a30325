#include "messages/reminder_run.h"

#include "core/error.h"
#include "messages/login_user_service.h"
#include "messages/sms_gateway.h"

namespace tarvand {

QString reminderLogPrefix(int n, const ChequeForReminder &cheque) {
  return QStringLiteral("پيامک  (") + QString::number(n) + QStringLiteral(")") + QStringLiteral(" : { ") +
         cheque.amount + QStringLiteral(" --- ") + cheque.date + QStringLiteral(" --- ") + cheque.payee +
         QStringLiteral(" --- ") + QStringLiteral(" } ");
}

ReminderRunResult
runReminders(const QList<ChequeForReminder> &ticked, const ReminderSettings &settings, const SolarDate &today,
             SmsGateway &gateway,
             const std::function<void(const ChequeForReminder &, const ReminderOutcome &)> &store,
             const std::function<void(const ReminderOutcome &)> &progress) {
  ReminderRunResult result;
  result.units = kUnitsPerMessage * int(ticked.size());
  int handed = 0; // messages the gateway took or at least was given
  int n = 1;
  for (const ChequeForReminder &cheque : ticked) {
    ReminderOutcome o;
    const QString prefix = reminderLogPrefix(n++, cheque);
    o.arrival = Istime(cheque.date, settings.day, today);
    if (!o.arrival) {
      o.kind = ReminderOutcome::Kind::TooLate;
      o.logLine = prefix + QStringLiteral("اين پيام ارسال نشد تاريخ چک شود");
      result.units -= kUnitsPerMessage;
    } else {
      o.text = mtn_olgo(settings.parts, cheque.amount, cheque.date, cheque.payee, cheque.purpose,
                        QString::number(settings.day));
      o.moment = arrivalMoment(*o.arrival, settings.hh, settings.mm);
      const std::optional<ServiceFailure> failure = gateway.postAndWait({settings.tell, o.text, o.moment});
      ++handed;
      if (failure) {
        o.kind = ReminderOutcome::Kind::GatewayFailed;
        o.logLine = prefix + QStringLiteral("ارسال به مخابرات");
      } else {
        o.kind = ReminderOutcome::Kind::Sent;
        o.logLine = prefix + QStringLiteral(" ارسال شد ");
        try {
          if (store) store(cheque, o);
        } catch (const Error &e) {
          // The gateway has it: it is counted, and the run stops with the
          // database's own text rather than a word about the Internet.
          o.kind = ReminderOutcome::Kind::StoreFailed;
          result.storeError = e.message();
          result.outcomes << o;
          if (progress) progress(o);
          result.units = kUnitsPerMessage * handed;
          return result;
        }
      }
    }
    result.outcomes << o;
    if (progress) progress(o);
  }
  return result;
}

void reportUnits(LoginUserService &service, const QString &email, const QString &password, int units) {
  try {
    service.Update(email, password, units);
  } catch (const Error &) {
    // The units are the vendor's bookkeeping; a lost report does not undo
    // messages already on their way.
  }
}

} // namespace tarvand
