// Amounts in words, date checks and the Solar calendar from the command line.

#include "cli/command_registry.h"
#include "core/error.h"
#include "text/add2harf.h"
#include "text/date_text.h"
#include "text/money_text.h"
#include "text/solar_calendar.h"

#include <QDate>
#include <QRegularExpression>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

namespace tarvand::cli {
namespace {

// Strict decimal: an optional "-" and digits. A number beyond 64 bits is
// still a number (one without words), not bad input.
struct Integer {
  // Invalid is the default, so the empty {} that parseInteger returns means bad input.
  enum Kind { Value, TooLarge, Invalid } kind = Invalid;
  qint64 value = 0;
};

Integer parseInteger(const char *begin, const char *end) {
  // Only a leading "-" is taken. A "+" or a blank stays in the text and fails the digit loop.
  const bool negative = begin < end && *begin == '-';
  if (negative) ++begin;
  // Both "" and a lone "-" are Invalid.
  if (begin == end) return {};
  for (const char *p = begin; p < end; ++p)
    if (*p < '0' || *p > '9') return {};
  // Leading zeros are dropped but one digit is kept, so "000" reads as 0 and "-0" as 0. Zeros
  // therefore do not count toward the nineteen-digit limit.
  while (end - begin > 1 && *begin == '0')
    ++begin;
  // Nineteen digits always fit in an unsigned 64-bit value; the limit check
  // below does the rest.
  if (end - begin > 19) return {Integer::TooLarge};
  quint64 value = 0;
  // At most nineteen digits give a value below 10^19, which is under 2^64, so this loop cannot
  // overflow.
  for (const char *p = begin; p < end; ++p)
    value = value * 10 + static_cast<quint64>(*p - '0');
  constexpr quint64 kMaxPositive = std::numeric_limits<qint64>::max();
  // A negative value may be one larger in magnitude. "-9223372036854775808" fits as the lowest
  // qint64, while "9223372036854775808" is TooLarge.
  if (value > kMaxPositive + (negative ? 1 : 0)) return {Integer::TooLarge};
  // 0 - value wraps in unsigned arithmetic, and the cast gives the negative number. For 2^63 this
  // yields the lowest qint64 without a signed overflow.
  return {Integer::Value, negative ? static_cast<qint64>(0 - value) : static_cast<qint64>(value)};
}

bool hasWords(const Integer &n) {
  // TooLarge values never have words. For values that fit, hasHarf decides.
  return n.kind == Integer::Value && hasHarf(n.value);
}

// The end of a words run that met values without words: the output is
// complete (an empty line each), the status says that some are missing.
int reportWithoutWords(qint64 count, const QString &first) {
  // The return value of fail is not used; this path always ends with status 1 after the message.
  fail(QStringLiteral("%1 value(s) have no words, the first %2: only 0 to %3 can be written in words")
           .arg(count)
           .arg(first)
           .arg(kAdd2HarfLargest));
  return 1;
}

// Appends UTF-16 text as UTF-8 at `out`, returning the new end. The words are
// Arabic letters and blanks only (no surrogates), so a direct loop beats a
// general converter: tarvandctl words spells a million lines a second.
char *encodeUtf8(const char16_t *text, qsizetype size, char *out) {
  for (qsizetype i = 0; i < size; ++i) {
    const char16_t c = text[i];
    // Each UTF-16 unit becomes one, two or three bytes. For example, U+0627 becomes 0xD8 0xA7.
    if (c < 0x80) {
      *out++ = static_cast<char>(c);
    } else if (c < 0x800) {
      *out++ = static_cast<char>(0xC0 | (c >> 6));
      *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
      *out++ = static_cast<char>(0xE0 | (c >> 12));
      *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      *out++ = static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

void appendUtf8(QByteArray &out, const QString &text) {
  const qsizetype at = out.size();
  // Three bytes is the most one unit takes, so size times three always leaves room. The array is
  // then shrunk to the bytes actually written.
  out.resize(at + text.size() * 3);
  char *end = encodeUtf8(reinterpret_cast<const char16_t *>(text.utf16()), text.size(), out.data() + at);
  out.resize(end - out.constData());
}

int wordsFromStdin() {
  std::vector<char> input;
  char chunk[1 << 16];
  size_t n;
  // All of standard input is read before any line is parsed or printed.
  while ((n = std::fread(chunk, 1, sizeof chunk, stdin)) > 0)
    input.insert(input.end(), chunk, chunk + n);

  // Output goes through one fixed buffer, flushed when nearly full.
  constexpr qsizetype kBufferSize = 1 << 20;
  // One line encodes to at most three bytes a unit plus its newline. Flushing when fewer than
  // kLineMax bytes remain therefore keeps every next line inside the buffer.
  constexpr qsizetype kLineMax = kAdd2HarfMaxLength * 3 + 1;
  std::vector<char> buffer(kBufferSize);
  char *const bufferStart = buffer.data();
  char *at = bufferStart;
  char16_t words[kAdd2HarfMaxLength];
  const char *p = input.data();
  const char *const end = p + input.size();
  qint64 lineNumber = 0;
  qint64 without = 0;
  qint64 firstWithout = 0;
  while (p < end) {
    const char *lineEnd = static_cast<const char *>(std::memchr(p, '\n', end - p));
    if (!lineEnd) lineEnd = end;
    const char *valueEnd = lineEnd;
    // A CR before the LF is dropped, so CRLF input parses. A last line without a newline is still
    // read, but an empty line anywhere fails as not an integer.
    if (valueEnd > p && valueEnd[-1] == '\r') --valueEnd;
    ++lineNumber;
    const Integer value = parseInteger(p, valueEnd);
    if (value.kind == Integer::Invalid) {
      // The lines already converted are written first, so the output holds every line before the
      // bad one, followed by the failure.
      outRaw(QByteArray::fromRawData(bufferStart, at - bufferStart));
      return fail(QStringLiteral("line %1: not an integer: %2")
                      .arg(lineNumber)
                      .arg(quotedInput(QString::fromUtf8(p, valueEnd - p))));
    }
    // A value without words keeps its (empty) line, so that the output still
    // lines up with the input.
    if (hasWords(value)) {
      // Add2HarfInto returns the number of units it wrote into words, and those units are encoded
      // straight into the output buffer.
      at = encodeUtf8(words, Add2HarfInto(value.value, words), at);
    } else if (without++ == 0) {
      firstWithout = lineNumber;
    }
    *at++ = '\n';
    if (bufferStart + kBufferSize - at < kLineMax) {
      outRaw(QByteArray::fromRawData(bufferStart, at - bufferStart));
      at = bufferStart;
    }
    // After a final line with no newline this steps one past end, and the loop's p < end test
    // stops there.
    p = lineEnd + 1;
  }
  outRaw(QByteArray::fromRawData(bufferStart, at - bufferStart));
  if (without > 0) return reportWithoutWords(without, QStringLiteral("on line %1").arg(firstWithout));
  return 0;
}

int words(const Arguments &typed) {
  // Digits as a Persian user writes them are digits.
  const QStringList args = money::latinNumerals(typed.positional());
  // With no positional values, the integers are read from standard input, one a line.
  if (args.isEmpty()) return wordsFromStdin();
  QList<Integer> values;
  for (const QString &arg : args) {
    const QByteArray bytes = arg.toUtf8();
    // Persian digits were already converted above. Any other non-ASCII character leaves UTF-8
    // bytes that fail the digit check.
    const Integer value = parseInteger(bytes.constData(), bytes.constData() + bytes.size());
    // Every argument is parsed before anything is printed, so one bad argument prints no words at
    // all.
    if (value.kind == Integer::Invalid)
      return fail(QStringLiteral("not an integer: %1").arg(quotedInput(arg)));
    values.append(value);
  }
  qint64 without = 0;
  QString first;
  for (qsizetype i = 0; i < values.size(); ++i) {
    const bool has = hasWords(values.at(i));
    out(has ? Add2Harf(values.at(i).value) : QString());
    // Only the first argument without words is quoted into the message; the later ones are only
    // counted.
    if (!has && without++ == 0) first = quotedInput(args.at(i));
  }
  if (without > 0) return reportWithoutWords(without, first);
  return 0;
}

QString notADate(const QString &text) {
  return QStringLiteral("not a date of the form yyyy/mm/dd (ten characters, digits only): %1")
      .arg(quotedInput(text));
}

int checkDateCommand(const Arguments &typed) {
  const QStringList args = money::latinNumerals(typed.positional());
  // Blanks are what a masked field of ten characters holds where nothing was
  // typed: checkDate has its messages for them. Anything else must be digits.
  const QString &text = args.at(0);
  // A ten-character text containing a blank goes to checkDate even if it fails isDateForm. For
  // example, "1402/01/  " gets checkDate's own messages instead of the form error.
  if (!isDateForm(text) && !(text.size() == 10 && text.contains(u' '))) return fail(notADate(text));
  const DateCheck check = checkDate(args.at(0));
  for (const QString &message : check.messages)
    out(message);
  return check.accepted ? 0 : 1;
}

int dateWords(const Arguments &typed) {
  const QStringList args = money::latinNumerals(typed.positional());
  if (!isDateForm(args.at(0))) return fail(notADate(args.at(0)));
  const DateCheck check = checkDate(args.at(0));
  // checkDate's messages are joined with blanks into the single failure line.
  if (!check.accepted) return fail(check.messages.join(QLatin1Char(' ')));
  out(dateHarf(args.at(0)));
  return 0;
}

// The Gregorian span of the years the calendar serves.
QString calendarSpan() {
  // The span runs from the first day of the first tabulated year to the last day of the last
  // tabulated year, and daysInMonth gives that last day.
  const SolarDate first{solar::kFirstTabulatedYear, 1, 1};
  const SolarDate last{solar::kLastTabulatedYear, 12, solar::daysInMonth(solar::kLastTabulatedYear, 12)};
  return QStringLiteral("%1 (%2) to %3 (%4)")
      .arg(solar::toText(first), solar::toGregorian(first).toString(Qt::ISODate), solar::toText(last),
           solar::toGregorian(last).toString(Qt::ISODate));
}

QString outsideTheCalendar(const QString &text) {
  return QStringLiteral("%1 is outside the calendar, which serves %2").arg(quotedInput(text), calendarSpan());
}

// A Gregorian date argument of the calendar's span; the failure message
// otherwise.
std::optional<QDate> gregorianArgument(const QString &text, QString &message) {
  static const QRegularExpression form(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}$"));
  // The pattern fixes the shape before QDate parses, so "2024-2-1" is refused. QDate then refuses
  // impossible days such as "2024-02-30".
  const QDate date = form.match(text).hasMatch() ? QDate::fromString(text, Qt::ISODate) : QDate();
  if (!date.isValid()) {
    message = QStringLiteral("not a Gregorian date of the form yyyy-mm-dd: %1").arg(quotedInput(text));
    return std::nullopt;
  }
  // The range is checked on the Solar side, so a valid Gregorian day beyond the table fails with
  // the calendar's span.
  if (!solar::inRange(solar::fromGregorian(date))) {
    message = outsideTheCalendar(text);
    return std::nullopt;
  }
  return date;
}

int toGregorian(const Arguments &typed) {
  const QStringList args = money::latinNumerals(typed.positional());
  const QString &text = args.at(0);
  if (!isDateForm(text)) return fail(notADate(text));
  const auto date = solar::parse(text);
  // isDateForm passes the shape only; parse refuses a day the month does not have.
  if (!date) return fail(QStringLiteral("no such Solar date: %1").arg(text));
  if (!solar::inRange(*date)) return fail(outsideTheCalendar(text));
  out(solar::toGregorian(*date).toString(Qt::ISODate));
  return 0;
}

int toSolar(const Arguments &typed) {
  const QStringList args = money::latinNumerals(typed.positional());
  QString message;
  const auto date = gregorianArgument(args.at(0), message);
  if (!date) return fail(message);
  out(solar::toText(solar::fromGregorian(*date)));
  return 0;
}

int calendar(const Arguments &args) {
  QString message;
  const std::optional<QDate> from = gregorianArgument(money::latinNumerals(args.value("--from")), message);
  if (!from) return fail(message);
  const std::optional<QDate> to = gregorianArgument(money::latinNumerals(args.value("--to")), message);
  if (!to) return fail(message);
  // Equal dates are allowed and print a single line.
  if (*to < *from) return fail(QStringLiteral("--to is before --from"));
  QByteArray text;
  // Julian day numbers step through every day, including both ends.
  for (qint64 jd = from->toJulianDay(); jd <= to->toJulianDay(); ++jd) {
    const QDate day = QDate::fromJulianDay(jd);
    const SolarDate solarDay = solar::fromJulianDay(jd);
    const int weekday = solar::weekdayNumber(solarDay);
    // The ISO date and the Solar text are digits and separators, so Latin-1 is enough for them.
    // The weekday name needs appendUtf8.
    text += day.toString(Qt::ISODate).toLatin1();
    text += '\t';
    text += solar::toText(solarDay).toLatin1();
    text += '\t';
    text += QByteArray::number(weekday);
    text += '\t';
    appendUtf8(text, solar::weekdayName(weekday));
    text += '\n';
    // The text is flushed once it passes 1 MiB, so memory stays bounded for a long span.
    if (text.size() > (1 << 20)) {
      outRaw(text);
      text.clear();
    }
  }
  outRaw(text);
  return 0;
}

int todayCommand(const Arguments &) {
  out(today());
  return 0;
}

// The same argument text describes the date argument of date-words, check-date and to-gregorian.
const char *const kSolarDate = "a Solar date, digits only (Persian digits too)";

const CommandRegistrar
    regWords({"words",
              {"amounts in words (stdin, one a line, without N)"},
              {{"N", Need::Repeated, "an integer, digits with an optional minus sign (Persian digits too)"}},
              words});
const CommandRegistrar regDateWords(
    {"date-words", {"a date in words"}, {{"YYYY/MM/DD", Need::Required, kSolarDate}}, dateWords});
const CommandRegistrar regCheckDate({"check-date",
                                     {"messages of the date check; exit 1 if refused"},
                                     {{"YYYY/MM/DD", Need::Required, kSolarDate}},
                                     checkDateCommand});
const CommandRegistrar regCalendar({"calendar",
                                    {"Gregorian, Solar, weekday number and name per day"},
                                    {{"--from D", Need::Required, "the first Gregorian day, yyyy-mm-dd"},
                                     {"--to D", Need::Required, "the last Gregorian day, yyyy-mm-dd"}},
                                    calendar});
const CommandRegistrar regToGregorian(
    {"to-gregorian", {"Solar date to Gregorian"}, {{"YYYY/MM/DD", Need::Required, kSolarDate}}, toGregorian});
const CommandRegistrar regToSolar(
    {"to-solar", {"Gregorian date to Solar"}, {{"YYYY-MM-DD", Need::Required, "a Gregorian date"}}, toSolar});
const CommandRegistrar regToday({"today", {"today's Solar date"}, {}, todayCommand});

} // namespace
} // namespace tarvand::cli
