/*
 * Turns the texts Config.ini keeps and what the user types into the values the message settings
 * fields take, and builds the sample text shown under the message switches.
 */
#include "messages/message_settings.h"

#include "messages/sms_texts.h"

#include <QStringList>
#include <algorithm>

namespace tarvand::smssettings {

namespace {

std::optional<int> number(const QString &stored) {
  bool ok = false;
  // Trimmed first, so " 5 " reads as 5; empty text or any non-number fails.
  const int v = stored.trimmed().toInt(&ok);
  return ok ? std::optional<int>(v) : std::nullopt;
}

} // namespace

int daysBefore(const QString &stored, int fallback) {
  // The fallback is clamped too. Examples: "45" gives 30, "-1" gives 0, and "x" gives the
  // fallback.
  return std::clamp(number(stored).value_or(fallback), 0, kMaxDaysBefore);
}

QTime arrival(const QString &storedHour, const QString &storedMinute) {
  return arrivalTime(number(storedHour).value_or(11), number(storedMinute).value_or(30));
}

// An empty input gives an empty string rather than nullopt. Spaces, "+" or dashes reject the whole
// text.
std::optional<QString> receivingDigits(const QString &typed) {
  QString out;
  out.reserve(typed.size());
  for (const QChar c : typed) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
      out += c;
    else if (u >= u'\u06F0' && u <= u'\u06F9') // Persian digits
      out += QChar(u'0' + (u - u'\u06F0'));
    else if (u >= u'\u0660' && u <= u'\u0669') // Arabic-Indic digits
      out += QChar(u'0' + (u - u'\u0660'));
    else
      return std::nullopt;
  }
  return out;
}

QString sampleMessage(const MessageParts &parts) {
  using namespace smstexts;
  QStringList lines(5);
  lines[0] = kSample1;
  if (parts.amount) lines[1] = kSampleAmount;
  if (parts.date)
    lines[2] = kSampleDate;
  else if (parts.daysLeft)
    lines[2] = kSampleDaysLeft;
  if (parts.payee) lines[3] = kSamplePayee + kSampleSurname;
  if (parts.purpose) lines[4] = kSamplePurpose;
  return lines.join(QLatin1Char('\n'));
}

} // namespace tarvand::smssettings
