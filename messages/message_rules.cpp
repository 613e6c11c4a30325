/*
 * Pure reminder rules: clamping the stored arrival time, turning a solar date and wall time on
 * Tehran's clock into epoch seconds, choosing the arrival day, composing the reminder text and
 * checking the account e-mail. Only arrivalMoment throws, and only as its header states.
 */
#include "messages/message_rules.h"

#include "core/error.h"
#include "text/date_text.h"

#include <QDateTime>
#include <QTimeZone>

namespace tarvand {

namespace {

// Longer names are cut so that a reminder stays within one message unit.
QString shortened(const QString &text, qsizetype keep) {
  // The cut applies only beyond 10 characters. A 12-character payee with keep 15 stays whole but
  // still gains "..", while a 10-character text is returned unchanged.
  return text.size() > 10 ? text.left(keep) + QStringLiteral("..") : text;
}

} // namespace

QTime arrivalTime(int storedHour, int storedMinute) {
  // Any hour from 24 up gives 23:59 whatever the minute is.
  if (storedHour >= 24) return QTime(23, 59);
  // Example: (-3, 75) becomes 00:59.
  return QTime(qBound(0, storedHour, 23), qBound(0, storedMinute, 59));
}

qint64 arrivalMoment(const SolarDate &date, int hh, int mm) {
  const QDate day = solar::isValid(date) ? solar::toGregorian(date) : QDate();
  if (!day.isValid()) throw Error(QStringLiteral("تاريخ دريافت پيامک درست نيست"));
  // Static, so the zone is looked up once per process.
  static const QTimeZone tehran(QByteArrayLiteral("Asia/Tehran"));
  if (!tehran.isValid())
    throw Error(QStringLiteral("منطقه زماني Asia/Tehran در اين سيستم پيدا نشد (بسته tzdata)"));
  const QTime time = arrivalTime(hh, mm);
  const QDateTime local(day, time, tehran);
  // A wall time the zone does not have comes back shifted, so the time check fails and the
  // skipped-time path below is taken.
  if (local.isValid() && local.time() == time) return local.toSecsSinceEpoch();
  // A wall time the clock skipped (it moved forward at midnight in the years
  // Iran kept daylight saving): read with the offset before the change, which
  // lands the same span after the change.
  const qint64 wall = QDateTime(day, time, QTimeZone::utc()).toSecsSinceEpoch();
  // The wall time is read as if it were UTC, then the offset in force at the same time on the day
  // before is subtracted. Example: with offset 12600 s before a forward change, 00:30 gives 00:30
  // minus 3:30 in UTC.
  return wall - tehran.offsetFromUtc(QDateTime(day.addDays(-1), time, tehran));
}

std::optional<SolarDate> Istime(const QString &send_Date, int perTime, const SolarDate &today) {
  // Both an empty text and the date mask's blank text count as no date.
  if (send_Date.isEmpty() || isBlankDateText(send_Date)) return std::nullopt;
  const std::optional<SolarDate> due = solar::parse(send_Date);
  if (!due) return std::nullopt;
  // perTime is negated so that the arrival falls that many days before the due date.
  const SolarDate arrival = solar::addDays(*due, -qint64(perTime));
  // Compared as date texts, the way the registers compare dates.
  if (solar::toText(arrival) > solar::toText(today)) return arrival;
  return std::nullopt;
}

std::optional<SolarDate> Istime(const QString &send_Date, int perTime) {
  return Istime(send_Date, perTime, solar::solarToday());
}

QString mtn_olgo(const MessageParts &parts, const QString &mcheck, const QString &datech,
                 const QString &Darcheck, const QString &babatcheck, const QString &Daylong) {
  // The heading always comes first, so with every part off the text is the heading alone.
  QStringList lines{QStringLiteral("اطلاعات چک")};
  if (parts.amount) lines << QStringLiteral("مبلغ  : ") + mcheck;
  if (parts.date) lines << QStringLiteral("تاريخ  : ") + datech;
  if (parts.payee) lines << QStringLiteral("دروجه  : ") + shortened(Darcheck, 15);
  if (parts.purpose) lines << QStringLiteral("بابت  : ") + shortened(babatcheck, 12);
  if (parts.daysLeft) lines << QStringLiteral("روز باقي مانده  : ") + Daylong;
  return lines.join(QStringLiteral("\r\n"));
}

bool isValidAccountEmail(const QString &text) {
  const qsizetype at = text.indexOf(QLatin1Char('@'));
  // A second "@" anywhere after the first rejects the text.
  if (at < 0 || text.indexOf(QLatin1Char('@'), at + 1) >= 0) return false;
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    const bool latin = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
    const bool digit = u >= u'0' && u <= u'9';
    if (!latin && !digit && u != u'.' && u != u'-' && u != u'_' && u != u'@') return false;
  }
  // The dot must come after the "@". "a.b@c" fails because its only dot is before the "@", and
  // "a@b." fails because it ends in a dot.
  return text.indexOf(QLatin1Char('.'), at + 1) >= 0 && !text.endsWith(QLatin1Char('.'));
}

} // namespace tarvand
