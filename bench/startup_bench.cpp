// What a user waits for at start: from the program's first object to the
// login window on screen, with the main window connecting, upgrading and
// opening a register of 100,000 cheques on the way; and the memory the idle
// main window holds. Runs offscreen in one process (the process launch
// itself is the operating system's). Run on demand: bench_startup

#include "app/login_window.h"
#include "app/main_window.h"
#include "bench/bench_register.h"
#include "data/settings.h"
#include "data/tdm_1.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>

using namespace tarvand;

namespace {

double residentMegabytes() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray &line : status.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
  return 0;
}

void BM_IdleMainWindowMemory(benchmark::State &state) {
  QTemporaryDir home;
  qputenv("TARVAND_HOME", QFile::encodeName(home.path()));
  Settings settings;
  settings.BackFile = bench::registerPath();
  settings.Update = 1;
  TDM_1 dm;
  TFmenue menu(dm, settings);
  menu.show();
  if (!QTest::qWaitForWindowExposed(&menu)) {
    state.SkipWithError("the main window was never shown");
    return;
  }
  for (auto _ : state)
    QCoreApplication::processEvents();
  state.counters["rss_MB"] = residentMegabytes();
}
// First, so that what the other runs leave to the allocator is not counted.
BENCHMARK(BM_IdleMainWindowMemory)->Iterations(100);

void BM_StartToLoginWindow(benchmark::State &state) {
  QTemporaryDir home;
  qputenv("TARVAND_HOME", QFile::encodeName(home.path()));
  Settings settings;
  settings.BackFile = bench::registerPath();
  settings.Update = 1;
  for (auto _ : state) {
    TDM_1 dm;
    TLogin login(dm);
    TFmenue menu(dm, settings);
    login.show();
    if (!QTest::qWaitForWindowExposed(&login)) state.SkipWithError("login window never appeared");
  }
}
BENCHMARK(BM_StartToLoginWindow)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char **argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  bench::registerPath(); // built before anything is timed
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
