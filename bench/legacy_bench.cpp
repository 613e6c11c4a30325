// What bringing an old register over and backing one up cost: importing an
// Access register of 100,000 issued cheques (made by the legacy fixture tools
// beside the checkout), and a backup of a 200 MB database.
// Run on demand: bench_legacy [--benchmark_filter=...]

#include "data/backup.h"
#include "data/database.h"
#include "data/legacy_import.h"
#include "data/schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <sys/resource.h>

using namespace tarvand;

namespace {

constexpr int kCheques = 100000;

QTemporaryDir &workFolder() {
  static QTemporaryDir dir;
  return dir;
}

double peakMegabytes() {
  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024.0;
}

// The Access register, written once per process.
const QString &accessRegister() {
  static const QString path = [] {
    const QString out = workFolder().filePath(QStringLiteral("legacy.mdb"));
    const QString source = QStringLiteral(TARVAND_SOURCE_DIR);
    const int rc = QProcess::execute(QStringLiteral("python3"),
                                     {source + QStringLiteral("/bench/make_legacy_register.py"),
                                      source + QStringLiteral("/../shared/fixtures/legacy/tools"), out,
                                      QString::number(kCheques)});
    if (rc != 0) qFatal("the Access register could not be made (python3 and ../shared/fixtures needed)");
    return out;
  }();
  return path;
}

void BM_ImportLegacyRegister(benchmark::State &state) {
  const QString source = accessRegister();
  const QString target = workFolder().filePath(QStringLiteral("imported.db"));
  for (auto _ : state) {
    state.PauseTiming();
    QFile::remove(target);
    state.ResumeTiming();
    const LegacyImport result = importAccessDatabase(source, target);
    benchmark::DoNotOptimize(result.tables.size());
  }
  state.counters["cheques"] = kCheques;
  state.counters["peak_MB"] = peakMegabytes();
}
BENCHMARK(BM_ImportLegacyRegister)->Unit(benchmark::kMillisecond);

// A 200 MB database: the register's tables and 200 pictures of 1 MB.
const QString &largeDatabase() {
  static const QString path = [] {
    const QString out = workFolder().filePath(QStringLiteral("large/Cheek.mdb"));
    schema::createEmptyDatabase(out);
    Database db;
    db.open(out);
    Transaction t(db);
    for (int i = 0; i < 200; ++i)
      db.exec(QStringLiteral("INSERT INTO Logo (Logo) VALUES (randomblob(1048576))"));
    t.commit();
    return out;
  }();
  return path;
}

void BM_Backup200MB(benchmark::State &state) {
  const QString source = largeDatabase();
  const QString folder = workFolder().filePath(QStringLiteral("usb"));
  QDir().mkpath(folder);
  for (auto _ : state) {
    benchmark::DoNotOptimize(backupDatabase(source, folder));
  }
  state.counters["MB"] = QFileInfo(source).size() / 1048576.0;
}
BENCHMARK(BM_Backup200MB)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
