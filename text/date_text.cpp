/*
 * Reads, checks and converts the "yyyy/mm/dd" texts of the masked date fields. checkDate reads
 * digits through number, which throws Error on any non-numeric part; checkDateText tests the shape
 * first, so outside texts get a message instead of the throw. dateHarf and datePacked expect a
 * text that has passed a check.
 */
#include "text/date_text.h"
#include "core/common_texts.h"
#include "core/error.h"
#include "text/add2harf.h"
#include "text/solar_calendar.h"
#include "text/solar_month_calendar.h"

namespace tarvand {
namespace {

constexpr char16_t kNoDate[] = u"تاريخ مشخص نشده است";
constexpr char16_t kBadDate[] = u"تاريخ صحيح نمي باشد";
constexpr char16_t kBadMonth[] = u"ماه تاريخ صحيح نمي باشد";
constexpr char16_t kBadDay[] = u"روز تاريخ صحيح نمي باشد";
constexpr char16_t kMaskPlaceholderDate[] = u"____/__/__";

QString literal(const char16_t *text) {
  return QString::fromUtf16(text);
}

// Characters `from`..`from + 1` (0-based) as an integer, as the field's
// number conversion reads them; anything else than an optional sign and
// digits is a conversion error.
int number(const QString &text, int from, int count) {
  const QString part = text.mid(from, count);
  bool ok = false;
  const int value = part.toInt(&ok);
  // The Error quotes the offending part: "1402/1a/05" reports "1a", the two characters read from
  // index 5.
  if (!ok) throw Error(texts::kNotAnInteger.arg(quotedInput(part)));
  return value;
}

} // namespace

QString blankDateText() {
  return literal(kBlankDateText);
}

bool isBlankDateText(const QString &text) {
  // Both forms count as blank here, while checkDate's own blank test matches the first form only.
  return text == QStringView(kBlankDateText) || text == QStringView(kMaskPlaceholderDate);
}

DateCheck checkDate(const QString &text) {
  DateCheck result;
  bool flag = true;
  if (text == QStringView(kBlankDateText)) {
    result.messages.append(literal(kNoDate));
    flag = false;
  }
  // Any blank left means a half-typed field, so the check stops with this one message before any
  // digit is read.
  if (flag && text.contains(u' ')) {
    result.messages.append(literal(kBadDate));
    flag = false;
  }
  if (!flag) return result;

  const int month = number(text, 5, 2);
  if (month > 12 || month < 1) {
    result.messages.append(literal(kBadMonth));
    flag = false;
  }
  // This day test runs even when the month was refused, as long as the month is above 6.
  // "1402/13/31" collects the month message and then the day message, while "1402/00/31" gets only
  // the month one.
  if (month > 6) {
    const int day = number(text, 8, 2);
    if (day > 30 || day < 1) {
      result.messages.append(literal(kBadDay));
      flag = false;
    }
  }
  if (!flag) return result;

  // Only Esfand's length depends on the year: 30 Esfand passes in a leap
  // year alone, so that no cheque carries a day that does not exist.
  const int day = number(text, 8, 2);
  // Only Esfand reads the year; every other month passes 0 as the year to daysInMonth.
  const int year = month == 12 ? number(text, 0, 4) : 0;
  if (day > solar::daysInMonth(year, month) || day < 1) {
    result.messages.append(literal(kBadDay));
    flag = false;
  }
  result.accepted = flag;
  return result;
}

namespace {

// Ten characters with "/" at 5 and 8 and, elsewhere, digits (and blanks when
// `blanks`).
bool dateShape(const QString &text, bool blanks) {
  if (text.size() != 10) return false;
  for (qsizetype i = 0; i < 10; ++i) {
    const QChar c = text.at(i);
    // Indices 4 and 7 (0-based) must be "/". With blanks allowed, the untouched "    /  /  "
    // passes here and gets checkDate's no-date message.
    const bool ok = i == 4 || i == 7 ? c == u'/' : (c >= u'0' && c <= u'9') || (blanks && c == u' ');
    if (!ok) return false;
  }
  return true;
}

} // namespace

bool isDateForm(const QString &text) {
  return dateShape(text, false);
}

DateCheck checkDateText(const QString &text) {
  if (dateShape(text, true)) return checkDate(text);
  DateCheck result;
  result.messages.append(literal(kBadDate));
  return result;
}

QString dateHarf(const QString &text) {
  const int year = number(text, 0, 4);
  const int month = number(text, 5, 2);
  const int day = number(text, 8, 2);
  return Add2Harf(day) + u' ' + solar::monthName(month) + u' ' + Add2Harf(year);
}

QString datePacked(const QString &text) {
  const int year = number(text, 0, 4);
  const int month = number(text, 5, 2);
  const int day = number(text, 8, 2);
  // The year is not padded: "0999/01/02" packs to "9990102".
  return QStringLiteral("%1%2%3")
      .arg(year)
      .arg(month, 2, 10, QLatin1Char('0'))
      .arg(day, 2, 10, QLatin1Char('0'));
}

QString yesterday(TSolarMonthCalendar &calendar) {
  // The result is read while the calendar stands one day back; IncDay then moves it to the day it
  // showed before.
  const QString result = calendar.DecDay(1);
  calendar.IncDay(1);
  return result;
}

QString yesterday() {
  TSolarMonthCalendar calendar;
  return yesterday(calendar);
}

QString today() {
  return TSolarMonthCalendar().OutDate();
}

} // namespace tarvand
