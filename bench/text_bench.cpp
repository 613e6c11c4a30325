// Amounts in words and Solar/Gregorian conversion: the cheque screens spell
// on every keystroke and registers convert dates by the thousand.

#include "text/add2harf.h"
#include "text/solar_calendar.h"

#include <QDate>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>
#include <vector>

using namespace tarvand;

namespace {

// The fixed seed gives every run the same 4096 amounts. bounded() yields 0..899,999,999,999, so
// after the shift each amount has exactly twelve digits.
std::vector<qint64> twelveDigitAmounts() {
  QRandomGenerator random(1403);
  std::vector<qint64> values(4096);
  for (qint64 &v : values)
    v = static_cast<qint64>(random.bounded(Q_UINT64_C(900'000'000'000)) + Q_UINT64_C(100'000'000'000));
  return values;
}

// Days spread over 1300..1500, the years the registers hold.
std::vector<qint64> julianDays() {
  QRandomGenerator random(1404);
  const qint64 first = solar::toJulianDay({1300, 1, 1});
  const qint64 last = solar::toJulianDay({1500, 12, 29});
  std::vector<qint64> days(4096);
  for (qint64 &d : days)
    d = first + static_cast<qint64>(random.bounded(static_cast<quint64>(last - first)));
  return days;
}

void BM_Add2Harf(benchmark::State &state) {
  const auto values = twelveDigitAmounts();
  size_t i = 0;
  for (auto _ : state) {
    // Masking with 4095 cycles through the 4096 values without a division; this works only because
    // the size is a power of two.
    QString words = Add2Harf(values[i++ & 4095]);
    benchmark::DoNotOptimize(words);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Add2Harf);

void BM_Add2HarfInto(benchmark::State &state) {
  const auto values = twelveDigitAmounts();
  // The result is written into this stack buffer, so no QString is built as in BM_Add2Harf.
  // ClobberMemory keeps those writes from being optimised away.
  char16_t buffer[kAdd2HarfMaxLength];
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Add2HarfInto(values[i++ & 4095], buffer));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Add2HarfInto);

void BM_GregorianToSolar(benchmark::State &state) {
  // The dates are converted before the loop, so only fromGregorian is timed.
  std::vector<QDate> dates;
  for (qint64 d : julianDays())
    dates.push_back(QDate::fromJulianDay(d));
  size_t i = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(solar::fromGregorian(dates[i++ & 4095]));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GregorianToSolar);

void BM_SolarToGregorian(benchmark::State &state) {
  std::vector<SolarDate> dates;
  for (qint64 d : julianDays())
    dates.push_back(solar::fromJulianDay(d));
  size_t i = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(solar::toGregorian(dates[i++ & 4095]));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SolarToGregorian);

void BM_SolarDateTextToGregorian(benchmark::State &state) {
  std::vector<QString> texts;
  for (qint64 d : julianDays())
    texts.push_back(solar::toText(solar::fromJulianDay(d)));
  size_t i = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(solar::toGregorian(*solar::parse(texts[i++ & 4095])));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SolarDateTextToGregorian);

} // namespace

// Supplies main, which runs every benchmark registered above.
BENCHMARK_MAIN();
