// The due-date chart's queries over a register of 1,000,000 issued cheques,
// and exporting 100,000 rows of a register to .xlsx: in this process (model
// to file), and as `tarvandctl export` in a process of its own, whose CPU
// time is the benchmark's time and whose peak resident memory is counted.

#include "bench/bench_register.h"
#include "bench/child_process.h"
#include "data/database.h"
#include "data/schema.h"
#include "data/schema_upgrade.h"
#include "data/tdm_1.h"
#include "registers/due_chart.h"
#include "registers/register_export.h"
#include "registers/register_model.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace tarvand;

namespace {

constexpr int kMillion = 1000000;
// In the middle of the register's years, so the twelve months are full.
const SolarDate kToday{1400, 3, 15};

// 1,000,000 cheques over five years (1398..1402), four statuses, the cashed
// one stored with and without its trailing blank; the schema upgrade adds its
// indexes afterwards, as on a user's machine.
const QString &millionRegister() {
  static QTemporaryDir dir;
  static const QString path = [] {
    const QString p = dir.filePath(QStringLiteral("Date/Cheek.mdb"));
    schema::createEmptyDatabase(p);
    TDM_1 dm;
    dm.connectTo(p);
    Database &db = dm.Connection();
    Transaction t(db);
    db.exec(QStringLiteral(
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                "INSERT INTO D_Pardakht (Bank, Sh_Cheek, Mablagh, Mablagh_S, Darvajh, Babat, Condition, "
                "DateSodorCheek) "
                "SELECT 'Melli', 100000 + i, i * 1000, printf('%,d', i * 1000), 'payee ' || (i % 997), "
                "'purpose ' || (i % 31), "
                "CASE i % 5 WHEN 0 THEN 'مشخص نشده' WHEN 1 THEN 'پاس شده ' WHEN 2 THEN 'پاس شده' "
                "WHEN 3 THEN 'برگشتي' ELSE 'باطل شده' END, "
                "printf('%04d/%02d/%02d', 1398 + i % 5, 1 + (i / 5) % 12, 1 + (i / 60) % 30) FROM n"),
            {kMillion});
    t.commit();
    int Update_db = 1;
    upgradeSchema(dm, Update_db);
    return p;
  }();
  return path;
}

void BM_DueChartTwelveMonths(benchmark::State &state) {
  Database db;
  db.open(millionRegister());
  for (auto _ : state)
    benchmark::DoNotOptimize(registers::dueByMonth(db, kToday));
  state.counters["rows"] = kMillion;
}
BENCHMARK(BM_DueChartTwelveMonths)->Unit(benchmark::kMillisecond);

void BM_DueChartTwelveWeeks(benchmark::State &state) {
  Database db;
  db.open(millionRegister());
  for (auto _ : state)
    benchmark::DoNotOptimize(registers::dueByWeek(db, kToday));
}
BENCHMARK(BM_DueChartTwelveWeeks)->Unit(benchmark::kMillisecond);

// What the export button does: every row of the register's search read in
// one statement and written to the workbook as it is read.
void BM_ExportXlsx100k(benchmark::State &state) {
  Database db;
  db.open(bench::registerPath());
  registers::RegisterSearch all;
  all.sort = registers::SortOrder::ByDate;
  QTemporaryDir out;
  for (auto _ : state) {
    registers::RegisterModel model(db, registers::Register::Outgoing);
    model.setSearch(all);
    const qint64 rows = registers::exportRegister(db, model, QStringLiteral("sheet"),
                                                  out.filePath(QStringLiteral("register.xlsx")));
    state.counters["rows"] = static_cast<double>(rows);
  }
}
BENCHMARK(BM_ExportXlsx100k)->Unit(benchmark::kMillisecond)->Iterations(3);

// Its reading half alone: the rows with their Sayad fields, nothing written.
void BM_ExportRowsRead100k(benchmark::State &state) {
  Database db;
  db.open(bench::registerPath());
  registers::RegisterSearch all;
  all.sort = registers::SortOrder::ByDate;
  for (auto _ : state) {
    qint64 rows = 0;
    registers::forEachRow(db, all, [&](const registers::RegisterRow &row) { rows += row.rowId > 0; });
    benchmark::DoNotOptimize(rows);
  }
}
BENCHMARK(BM_ExportRowsRead100k)->Unit(benchmark::kMillisecond)->Iterations(3);

// The whole command, start to exit: CPU time (user and system) of the
// tarvandctl process as the iteration's time; wall time and peak resident
// memory as counters (target: under 1.5 s and 20 MiB).
void BM_ExportCommandXlsx100k(benchmark::State &state) {
  QTemporaryDir out;
  const QStringList args{QStringLiteral("export"),
                         QStringLiteral("--db"),
                         bench::registerPath(),
                         QStringLiteral("--register"),
                         QStringLiteral("out"),
                         QStringLiteral("--out"),
                         out.filePath(QStringLiteral("register.xlsx"))};
  double wall = 0, peak = 0;
  for (auto _ : state) {
    const bench::ChildUsage run = bench::runChild(QStringLiteral(TARVANDCTL), args);
    if (run.status != 0) {
      state.SkipWithError("tarvandctl export failed");
      return;
    }
    state.SetIterationTime(run.cpuSeconds);
    wall += run.wallSeconds;
    peak = std::max(peak, run.peakResidentMiB);
  }
  state.counters["wall_ms"] = 1000 * wall / double(state.iterations());
  state.counters["peak_MiB"] = peak;
}
BENCHMARK(BM_ExportCommandXlsx100k)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  // Built before timing starts (the million only when a chart benchmark runs).
  bool charts = true;
  for (int i = 1; i < argc; ++i)
    if (QByteArray(argv[i]).startsWith("--benchmark_filter=") && !QByteArray(argv[i]).contains("DueChart"))
      charts = false;
  if (charts) millionRegister();
  bench::registerPath();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
