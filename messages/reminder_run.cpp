/*
 * Runs the ticked cheques one by one through the reminder rules and the gateway, counting what the
 * gateway accepted and refused and handing each accepted message to the store callback. summaryOf
 * turns the counts into the closing word, and reportUnits tells the account service the units
 * used, ignoring its outcome.
 */
#include "messages/reminder_run.h"

#include "core/error.h"
#include "messages/login_user_service.h"
#include "messages/sms_gateway.h"
#include "messages/sms_texts.h"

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
  // n advances for every ticked cheque, too-late ones included, so log numbers match list
  // positions.
  int n = 1;
  for (const ChequeForReminder &cheque : ticked) {
    ReminderOutcome o;
    const QString prefix = reminderLogPrefix(n++, cheque);
    o.arrival = Istime(cheque.date, settings.day, today);
    // A too-late cheque is not posted and costs no units.
    if (!o.arrival) {
      o.kind = ReminderOutcome::Kind::TooLate;
      o.logLine = prefix + QStringLiteral("اين پيام ارسال نشد تاريخ چک شود");
    } else {
      o.text = mtn_olgo(settings.parts, cheque.amount, cheque.date, cheque.payee, cheque.purpose,
                        QString::number(settings.day));
      // arrivalMoment may throw Error for a bad date or a missing zone. That exception leaves
      // runReminders, and the partial result goes with it.
      o.moment = arrivalMoment(*o.arrival, settings.hh, settings.mm);
      const std::optional<ServiceFailure> failure = gateway.postAndWait({settings.tell, o.text, o.moment});
      if (failure) {
        o.kind = ReminderOutcome::Kind::GatewayFailed;
        // The line says the hand-over failed: "ارسال به مخابرات" alone read
        // as if the message had gone to the telephone company.
        o.logLine = prefix + smstexts::kGatewayRefusedLine;
        ++result.refused;
      } else {
        o.kind = ReminderOutcome::Kind::Sent;
        o.logLine = prefix + QStringLiteral(" ارسال شد ");
        ++result.accepted;
        result.units += kUnitsPerMessage;
        try {
          // store runs only after the gateway accepted the message. When it fails, this message is
          // already counted, and it is recorded and reported before the run stops.
          if (store) store(cheque, o);
        } catch (const Error &e) {
          // The gateway has it: it is counted, and the run stops with the
          // database's own text rather than a word about the Internet.
          o.kind = ReminderOutcome::Kind::StoreFailed;
          result.storeError = e.message();
          result.outcomes << o;
          if (progress) progress(o);
          return result;
        }
      }
    }
    result.outcomes << o;
    if (progress) progress(o);
  }
  return result;
}

RunSummary summaryOf(const ReminderRunResult &result) {
  // With nothing refused: the "all sent" text when something went out, or an empty text when every
  // cheque was too late.
  if (result.refused == 0) return {false, result.accepted > 0 ? smstexts::kSentAll : QString()};
  // Every posted message was refused: shown as a failure, with the refused count.
  if (result.accepted == 0)
    return {true, QStringLiteral("هيچ پيامکي ارسال نشد: مخابرات %1 پيامک را نپذيرفت؛ اتصال به اينترنت و "
                                 "حساب پيامک را بررسي کنيد و دوباره ارسال کنيد")
                      .arg(result.refused)};
  // A mix of accepted and refused is not flagged as a failure, since some messages went out; both
  // counts are given.
  return {false, QStringLiteral("%1 پيامک به مخابرات تحويل شد و %2 پيامک ارسال نشد؛ چک هاي ارسال نشده را "
                                "دوباره انتخاب و ارسال کنيد")
                     .arg(result.accepted)
                     .arg(result.refused)};
}

void reportUnits(LoginUserService &service, const QString &email, const QString &password, int units) {
  try {
    // The answer is dropped. Only Error is caught, so any other exception still leaves this
    // function.
    service.Update(email, password, units);
  } catch (const Error &) {
    // The units are the vendor's bookkeeping; a lost report does not undo
    // messages already on their way.
  }
}

} // namespace tarvand
