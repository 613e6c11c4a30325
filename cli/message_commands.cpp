// Cheque reminders from the command line: what the SMS gateway would be told.

#include "cli/command_registry.h"
#include "core/error.h"
#include "messages/message_rules.h"
#include "platform/secret_box.h"
#include "text/money_text.h"
#include "text/solar_calendar.h"

#include <QRegularExpression>
#include <cstdio>

namespace tarvand::cli {
namespace {

// "HH:MM" with hours 0..24 and minutes 0..60, as an older Config.ini may
// hold them; the reminder rules read 24 and 60 as 0 and 59.
bool parseTime(const QString &text, int &hh, int &mm) {
  // The pattern takes one or two digits on each side, so "7:5" and "07:05" both match. Values
  // above 24 or 60 are refused by the range check below, not by the pattern.
  static const QRegularExpression form(QStringLiteral("^(\\d{1,2}):(\\d{1,2})$"));
  const QRegularExpressionMatch m = form.match(text);
  if (!m.hasMatch()) return false;
  hh = m.captured(1).toInt();
  mm = m.captured(2).toInt();
  // Negative values cannot occur because the captures are digits only. "24:60" is accepted, while
  // "25:00" and "12:61" are refused. hh and mm are already written when the range check returns
  // false.
  return hh <= 24 && mm <= 60;
}

// The first two positionals are indexed directly, in the order regMoment declares them: DATE, then
// HH:MM.
int smsMomentCommand(const Arguments &typed) {
  // Persian digits become Latin ones before any parsing, so both the date and the time may be
  // typed in either script.
  const QStringList args = money::latinNumerals(typed.positional());
  const std::optional<SolarDate> date = solar::parse(args[0]);
  if (!date) return fail(QStringLiteral("not a date: %1").arg(quotedInput(args[0])));
  int hh = 0, mm = 0;
  if (!parseTime(args[1], hh, mm))
    return fail(QStringLiteral("not a time (HH:MM): %1").arg(quotedInput(args[1])));
  try {
    // The moment is printed as a plain decimal count of seconds. An Error from arrivalMoment
    // becomes the one-line failure instead of reaching main.
    out(QString::number(arrivalMoment(*date, hh, mm)));
  } catch (const Error &e) {
    return fail(e.message());
  }
  return 0;
}

int smsTextCommand(const Arguments &given) {
  static const QRegularExpression switches(QStringLiteral("^[01]{5}$"));
  const QStringList &args = given.positional();
  // The sixth positional must be exactly five characters, each 0 or 1, before on() reads any of
  // them. This means the index in on() can never go past the string.
  if (!switches.match(args[5]).hasMatch())
    return fail(QStringLiteral("SWITCHES are five 0/1 (amount, date, payee, purpose, days left), not %1")
                    .arg(quotedInput(args[5])));
  const QString &s = args[5];
  // on(i) reads position i of the checked string, in the order MessageParts takes its flags. For
  // example, "11110" turns on amount, date, payee and purpose, and leaves days left off.
  const auto on = [&s](int i) { return s[i] == QLatin1Char('1'); };
  const MessageParts parts{on(0), on(1), on(2), on(3), on(4)};
  // The lines keep their CR LF, as the gateway gets them.
  outRaw(mtn_olgo(parts, args[0], args[1], args[2], args[3], args[4]).toUtf8());
  // A single LF ends the output after the text, separate from the CR LF line ends inside it.
  outRaw("\n");
  return 0;
}

// Reads one secret line from standard input (so it stays out of the process
// list) and prints the protected form that Install.ini keeps, for this user.
int protectSecretCommand(const Arguments &) {
  char buffer[1024];
  // fgets stops at the first newline or after 1023 bytes. A longer line is cut there, and only its
  // first part is protected.
  if (!std::fgets(buffer, sizeof buffer, stdin)) return fail(QStringLiteral("no secret on standard input"));
  QString secret = QString::fromUtf8(buffer);
  // Trailing CR and LF are stripped in any mix, so Unix and Windows line ends give the same
  // secret. A line holding only a line end is left empty and refused below.
  while (secret.endsWith(QLatin1Char('\n')) || secret.endsWith(QLatin1Char('\r')))
    secret.chop(1);
  if (secret.isEmpty()) return fail(QStringLiteral("empty secret"));
  try {
    // A failure inside secrets::protect is turned into the usual one-line failure and status here.
    out(secrets::protect(secret));
  } catch (const Error &e) {
    return fail(e.message());
  }
  return 0;
}

// The argument list is empty because the secret comes only from standard input.
const CommandRegistrar regProtect({"protect-secret",
                                   {"protected form of a secret read from stdin (Install.ini)"},
                                   {},
                                   protectSecretCommand});
const CommandRegistrar regMoment({"sms-moment",
                                  {"arrival moment (seconds since 1970, Asia/Tehran)"},
                                  {{"DATE", Need::Required, "the Solar day, yyyy/mm/dd"},
                                   {"HH:MM", Need::Required, "the time of day"}},
                                  smsMomentCommand});
const CommandRegistrar regText({"sms-text",
                                {"reminder text (lines end CR LF)"},
                                {{"AMOUNT", Need::Required, "the amount as the message shows it"},
                                 {"DATE", Need::Required, "the cheque's date"},
                                 {"PAYEE", Need::Required, "pay to"},
                                 {"PURPOSE", Need::Required, "what it pays for"},
                                 {"DAYS", Need::Required, "days left to the cheque's date"},
                                 {"SWITCHES", Need::Required,
                                  "five 0/1, which of amount, date, payee, purpose and days left the text "
                                  "holds (11110: all but the days)"}},
                                smsTextCommand});

} // namespace
} // namespace tarvand::cli
