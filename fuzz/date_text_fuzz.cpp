// Date texts from outside a masked field: the command line, batch files and
// the registers of old versions hand us any bytes as a "date".

#include "core/error.h"
#include "fuzz/fuzz_support.h"
#include "text/date_text.h"
#include "text/solar_calendar.h"

#include <QDate>

#include <cstdio>
#include <cstdlib>

using namespace tarvand;

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz::start(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  // Dates are ten characters; a long input only repeats what a short one does.
  if (size > 64) return 0;
  const QString text = QString::fromUtf8(fuzz::bytesOf(data, size));
  try {
    const DateCheck check = checkDateText(text);
    if (check.accepted) {
      (void)dateHarf(text);
      (void)datePacked(text);
    }
  } catch (const Error &) {
  }
  // A masked field hands checkDate texts of the field's form only, but the
  // check must still end in an answer or an Error for anything else.
  try {
    (void)checkDate(text);
  } catch (const Error &) {
  }
  (void)isBlankDateText(text);

  if (const auto date = solar::parse(text)) {
    if (!solar::isValid(*date)) {
      std::fprintf(stderr, "parse gave a date that does not exist\n");
      std::abort();
    }
    if (solar::inRange(*date)) {
      // A date of the served years survives every conversion unchanged.
      if (solar::fromGregorian(solar::toGregorian(*date)) != *date ||
          solar::fromJulianDay(solar::toJulianDay(*date)) != *date ||
          solar::parse(solar::toText(*date)) != date) {
        std::fprintf(stderr, "round trip changed %s\n", qPrintable(text));
        std::abort();
      }
      (void)solar::weekdayName(solar::weekdayNumber(*date));
      (void)solar::addDays(*date, 1);
    }
  }
  const QDate gregorian = QDate::fromString(text, Qt::ISODate);
  if (gregorian.isValid()) {
    const SolarDate solarDay = solar::fromGregorian(gregorian);
    if (solar::inRange(solarDay)) (void)solar::toText(solarDay);
  }
  return 0;
}
