// What the start costs on a large register: connect, run the schema upgrade
// and open every shared dataset, on a database of 100,000 issued cheques.
// Run on demand: bench_data [--benchmark_filter=...]

#include "bench/bench_register.h"
#include "data/dataset.h"
#include "data/schema.h"
#include "data/schema_upgrade.h"
#include "data/tdm_1.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

using namespace tarvand;
using bench::registerPath;

namespace {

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
