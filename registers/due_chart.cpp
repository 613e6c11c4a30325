#include "registers/due_chart.h"

#include "data/database.h"
#include "data/register_totals.h"
#include "registers/register_query.h"

#include <QHash>
#include <QSqlQuery>
#include <algorithm>

namespace tarvand::registers {
namespace {

// Shown for cheques whose status is empty.
QString noStatusLabel() {
  return QStringLiteral("بدون وضعيت");
}

QString seriesName(const QString &stored) {
  const QString trimmed = stored.trimmed();
  return trimmed.isEmpty() ? noStatusLabel() : trimmed;
}

// Adds `amount` of `status` to period `index`, making the series on first use.
void add(DueBuckets &buckets, QHash<QString, qsizetype> &seriesIndex, const QString &status, int index,
         qint64 amount) {
  const QString name = seriesName(status);
  auto it = seriesIndex.find(name);
  if (it == seriesIndex.end()) {
    it = seriesIndex.insert(name, buckets.series.size());
    buckets.series.append(DueSeries{name, QList<qint64>(buckets.periods.size(), 0)});
  }
  buckets.series[*it].amounts[index] += amount;
}

// The register's statuses in the order of its status list, then the others
// by name: the same status keeps its place and colour from one chart to the next.
void sortSeries(DueBuckets &buckets) {
  const QStringList known{statusUnsettled().trimmed(), statusCashed().trimmed(), statusReturned().trimmed(),
                          statusVoid().trimmed()};
  auto rank = [&](const DueSeries &s) {
    const qsizetype i = known.indexOf(s.status);
    return i < 0 ? known.size() : i;
  };
  std::stable_sort(buckets.series.begin(), buckets.series.end(), [&](const DueSeries &a, const DueSeries &b) {
    const qsizetype ra = rank(a), rb = rank(b);
    return ra != rb ? ra < rb : a.status < b.status;
  });
}

// The month's name without its closing " ماه": twelve bars side by side
// leave no room for the word on every one of them.
QString shortMonthName(int month) {
  QString name = solar::monthName(month);
  const QString word = QStringLiteral(" ماه");
  if (name.endsWith(word)) name.chop(word.size());
  return name;
}

// Amounts are stored as digit texts, summed as the register sums them.
QString amountSum(const Database &db) {
  return QStringLiteral("SUM(%1)").arg(register_totals::issuedAmount(db));
}

} // namespace

qint64 DueBuckets::total(int period) const {
  qint64 sum = 0;
  for (const DueSeries &s : series)
    sum += s.amounts.value(period);
  return sum;
}

DueBuckets dueByWeek(Database &db, const SolarDate &today, int weeks) {
  DueBuckets buckets;
  if (weeks <= 0) return buckets;
  // weekdayNumber: Saturday 1 .. Friday 7.
  const SolarDate firstSaturday = solar::addDays(today, -(solar::weekdayNumber(today) - 1));
  for (int w = 0; w < weeks; ++w) {
    const QString from = solar::toText(solar::addDays(firstSaturday, 7 * w));
    const QString to = solar::toText(solar::addDays(firstSaturday, 7 * w + 6));
    buckets.periods.append(DuePeriod{from, to, from});
  }
  // Grouped by day: at most seven rows a status for each week. The days are
  // put into weeks by comparing texts, exactly as the register's date-range
  // search will compare them when a bar is clicked.
  QSqlQuery q = db.query(QStringLiteral("SELECT DateSodorCheek, Condition, %1 FROM D_Pardakht "
                                        "WHERE DateSodorCheek >= ? AND DateSodorCheek <= ? "
                                        "GROUP BY DateSodorCheek, Condition")
                             .arg(amountSum(db)),
                         {buckets.periods.first().from, buckets.periods.last().to});
  QHash<QString, qsizetype> seriesIndex;
  while (q.next()) {
    const QString date = q.value(0).toString();
    const auto it = std::upper_bound(buckets.periods.cbegin(), buckets.periods.cend(), date,
                                     [](const QString &d, const DuePeriod &p) { return d < p.from; });
    if (it == buckets.periods.cbegin()) continue;
    const int index = static_cast<int>(std::prev(it) - buckets.periods.cbegin());
    add(buckets, seriesIndex, q.value(1).toString(), index, q.value(2).toLongLong());
  }
  sortSeries(buckets);
  return buckets;
}

DueBuckets dueByMonth(Database &db, const SolarDate &today, int months) {
  DueBuckets buckets;
  if (months <= 0) return buckets;
  QHash<QString, int> periodOfMonth; // "yyyy/mm" -> period
  int year = today.year;
  int month = today.month;
  for (int m = 0; m < months; ++m) {
    const QString key =
        QStringLiteral("%1/%2").arg(year, 4, 10, QLatin1Char('0')).arg(month, 2, 10, QLatin1Char('0'));
    // Day 31 closes every month, as the register's month search does.
    buckets.periods.append(DuePeriod{key + QStringLiteral("/01"), key + QStringLiteral("/31"),
                                     shortMonthName(month) + QLatin1Char('\n') + QString::number(year)});
    periodOfMonth.insert(key, m);
    if (++month > 12) {
      month = 1;
      ++year;
    }
  }
  // One grouped query by day and status, the order of the chart's index, so
  // the engine sums as it walks the index and never sorts (grouping by the
  // month's text would sort a year of cheques first); the days are put into
  // months here.
  QSqlQuery q = db.query(QStringLiteral("SELECT DateSodorCheek, Condition, %1 FROM D_Pardakht "
                                        "WHERE DateSodorCheek >= ? AND DateSodorCheek <= ? "
                                        "GROUP BY DateSodorCheek, Condition")
                             .arg(amountSum(db)),
                         {buckets.periods.first().from, buckets.periods.last().to});
  QHash<QString, qsizetype> seriesIndex;
  while (q.next()) {
    const auto it = periodOfMonth.constFind(q.value(0).toString().left(7));
    if (it == periodOfMonth.cend()) continue;
    add(buckets, seriesIndex, q.value(1).toString(), *it, q.value(2).toLongLong());
  }
  sortSeries(buckets);
  return buckets;
}

} // namespace tarvand::registers
