// What the start costs on a large register: connect, run the schema upgrade
// and open every shared dataset, on a database of 100,000 issued cheques.
// Run on demand: bench_data [--benchmark_filter=...]

#include "data/dataset.h"
#include "data/schema.h"
#include "data/schema_upgrade.h"
#include "data/tdm_1.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace tarvand;

namespace {

constexpr int kCheques = 100000;

// Built once for all runs: the cheques spread over five years of due dates
// and a few templates, the way a long-used register looks.
const QString &registerPath() {
  static QTemporaryDir dir;
  static const QString path = [] {
    const QString p = dir.filePath(QStringLiteral("Date/Cheek.mdb"));
    schema::createEmptyDatabase(p);
    TDM_1 dm;
    dm.connectTo(p);
    Database &db = dm.Connection();
    Transaction t(db);
    db.exec(QStringLiteral(
        "INSERT INTO XY (Name_Bank, Date_x, Date_y) VALUES ('Melli', 1, 2), ('Saderat', 3, 4)"));
    db.exec(QStringLiteral(
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                "INSERT INTO D_Pardakht (Bank, Sh_Cheek, Mablagh, Mablagh_S, Darvajh, Babat, "
                "Sh_Elampardakht, Taeed, "
                "Chapshod, Condition, DateSodorCheek, Sharh_Cheek, Date_S_Cheek) "
                "SELECT CASE i % 2 WHEN 0 THEN 'Melli' ELSE 'Saderat' END, 100000 + i, i * 1000, "
                "printf('%,d', i * 1000), 'payee ' || (i % 997), 'purpose ' || (i % 31), 1, 'x', 'y', 'z', "
                "printf('%04d/%02d/%02d', 1398 + i % 5, 1 + i % 12, 1 + i % 29), '', "
                "printf('%04d/%02d/%02d', 1398 + i % 5, 1 + i % 12, 1 + i % 28) FROM n"),
            {kCheques});
    t.commit();
    return p;
  }();
  return path;
}

// The start as the program runs it once the installation's widening is done.
void BM_ConnectUpgradeOpen(benchmark::State &state) {
  const QString path = registerPath();
  for (auto _ : state) {
    TDM_1 dm;
    dm.connectTo(path);
    int Update_db = 1;
    upgradeSchema(dm, Update_db);
    dm.openDatasets();
    benchmark::DoNotOptimize(dm.Dastorpardakht()->recNo());
  }
}
BENCHMARK(BM_ConnectUpgradeOpen)->Unit(benchmark::kMillisecond);

// The first start of an installation: the widening rebuilds the register.
void BM_ConnectUpgradeWithWideningOpen(benchmark::State &state) {
  const QString path = registerPath();
  for (auto _ : state) {
    TDM_1 dm;
    dm.connectTo(path);
    int Update_db = 0;
    upgradeSchema(dm, Update_db);
    dm.openDatasets();
    benchmark::DoNotOptimize(dm.Dastorpardakht()->recNo());
  }
}
BENCHMARK(BM_ConnectUpgradeWithWideningOpen)->Unit(benchmark::kMillisecond);

// A register screen that walks every row (totals, colouring).
void BM_ReadWholeRegister(benchmark::State &state) {
  const QString path = registerPath();
  TDM_1 dm;
  dm.connectTo(path);
  for (auto _ : state) {
    dm.Dastorpardakht()->close();
    dm.Dastorpardakht()->open();
    benchmark::DoNotOptimize(dm.Dastorpardakht()->rowCount());
  }
}
BENCHMARK(BM_ReadWholeRegister)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
