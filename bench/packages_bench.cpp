// What installing a template package costs: unpacking its database into a
// private folder, reading the row and adding it, for an AES package (small
// JPEG leaf) and a traditional one (a 600 KB bitmap leaf), from the legacy
// fixtures beside the checkout.
// Run on demand: bench_packages [--benchmark_filter=...]

#include "data/database.h"
#include "data/dataset.h"
#include "data/schema.h"
#include "templates/template_package.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace tarvand;

namespace {

void BM_InstallPackage(benchmark::State &state, const char *package) {
  QTemporaryDir work;
  const QString path = work.filePath(QStringLiteral("Cheek.mdb"));
  schema::createEmptyDatabase(path);
  Database db;
  db.open(path);
  Dataset xy(QStringLiteral("XY"), db);
  const QString file =
      QStringLiteral(TARVAND_SOURCE_DIR "/../shared/fixtures/legacy/") + QLatin1String(package);
  for (auto _ : state) {
    state.PauseTiming();
    xy.close();
    db.exec(QStringLiteral("delete from XY"));
    state.ResumeTiming();
    const templates::PackageInstall result =
        templates::installPackage(xy, file, QStringLiteral("Pkg-Test-2026"));
    if (!result.installed) state.SkipWithError("the package did not install");
  }
}
BENCHMARK_CAPTURE(BM_InstallPackage, aes, "Saman.zip")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_InstallPackage, traditional_bitmap, "Mellat.zip")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
