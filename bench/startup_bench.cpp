// What a user waits for at start: from the program's first object to the
// login window on screen, with the main window connecting, upgrading and
// opening a register of 100,000 cheques on the way; and the memory the idle
// main window holds. Runs offscreen in one process (the process launch
// itself is the operating system's).
//
// And Tarvand itself, started as a process of its own (offscreen, with
// TARVAND_EXIT_AT_LOGIN, so that it ends once the login window is painted):
// wall time from the launch to then is the iteration's time (targets: under
// 200 ms with an empty register, under 300 ms with 100,000 cheques), CPU time
// and peak resident memory are counters; and the first start on an older
// register of 100,000 cheques, whose columns are widened on the way.
// Run on demand: bench_startup

#include "app/login_window.h"
#include "app/main_window.h"
#include "bench/bench_register.h"
#include "bench/child_process.h"
#include "data/database.h"
#include "data/schema.h"
#include "data/schema_upgrade.h"
#include "data/settings.h"
#include "data/tdm_1.h"
#include "platform/heap_tuning.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>

using namespace tarvand;

namespace {

// The registers, made by a child process of this program (--make-register
// PATH [older]), so that what making them allocates is not counted in the
// memory of the main window measured here.
void makeRegister(const QString &path, bool older) {
  bench::makeRegister(path);
  if (!older) {
    // As a register is after its first start here: upgraded, with its
    // indexes, so that a start has nothing to write.
    TDM_1 dm;
    dm.connectTo(path);
    int Update_db = 1;
    upgradeSchema(dm, Update_db);
    return;
  }
  // As an older version left it: the payee and purpose (and the customers'
  // and descriptions' texts) declared 50 wide.
  Database db;
  db.open(path);
  const QString narrow = QStringLiteral("nvarchar(50)");
  db.changeColumnTypes(QStringLiteral("D_Pardakht"),
                       {{QStringLiteral("Darvajh"), narrow}, {QStringLiteral("Babat"), narrow}});
  db.changeColumnTypes(QStringLiteral("Skin"), {{QStringLiteral("skin"), narrow}});
  db.changeColumnTypes(QStringLiteral("babat"), {{QStringLiteral("Sharh"), narrow}});
}

QString registerMadeApart(bool older) {
  static QTemporaryDir dir;
  const QString path =
      dir.filePath(older ? QStringLiteral("older/Cheek.mdb") : QStringLiteral("Date/Cheek.mdb"));
  QDir().mkpath(QFileInfo(path).path());
  QStringList args{QStringLiteral("--make-register"), path};
  if (older) args << QStringLiteral("older");
  if (bench::runChild(QCoreApplication::applicationFilePath(), args).status != 0)
    qFatal("the bench register could not be made");
  return path;
}

// 100,000 issued cheques, as bench::registerPath().
const QString &largeRegister() {
  static const QString path = registerMadeApart(false);
  return path;
}
// The same register as an older version left it, before its first start here.
const QString &olderRegister() {
  static const QString path = registerMadeApart(true);
  return path;
}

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
  settings.BackFile = largeRegister();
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
  settings.BackFile = largeRegister();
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

// A working folder for Tarvand: Config.ini that says whether the columns
// were widened already, and `database` (when given) as Date/Cheek.mdb.
void prepareHome(const QString &home, const QString &database, bool widened) {
  QDir(home).mkpath(QStringLiteral("Date"));
  QFile config(home + QStringLiteral("/Config.ini"));
  if (!config.open(QIODevice::WriteOnly)) qFatal("Config.ini of the bench could not be written");
  config.write(widened ? "[Update]\r\nUpdate=1\r\n" : "[Update]\r\nUpdate=0\r\n");
  config.close();
  const QString target = home + QStringLiteral("/Date/Cheek.mdb");
  QFile::remove(target);
  if (!database.isEmpty() && !QFile::copy(database, target)) qFatal("the bench register could not be copied");
}

bench::ChildUsage startTarvand(const QString &home) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("TARVAND_HOME"), home);
  env.insert(QStringLiteral("TARVAND_EXIT_AT_LOGIN"), QStringLiteral("1"));
  if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  return bench::runChild(QStringLiteral(TARVAND), {}, env);
}

void report(benchmark::State &state, double cpu, double peak) {
  state.counters["cpu_ms"] = 1000 * cpu / double(state.iterations());
  state.counters["peak_MiB"] = peak;
}

// Arg 0: the register a new working folder gets at its first start (made
// before timing, by an untimed start); arg 1: 100,000 cheques.
void BM_ProcessStartToLogin(benchmark::State &state) {
  QTemporaryDir home;
  prepareHome(home.path(), state.range(0) ? largeRegister() : QString(), true);
  if (startTarvand(home.path()).status != 0) {
    state.SkipWithError("Tarvand did not reach its login window");
    return;
  }
  double cpu = 0, peak = 0;
  for (auto _ : state) {
    const bench::ChildUsage run = startTarvand(home.path());
    if (run.status != 0) {
      state.SkipWithError("Tarvand did not reach its login window");
      return;
    }
    state.SetIterationTime(run.wallSeconds);
    cpu += run.cpuSeconds;
    peak = std::max(peak, run.peakResidentMiB);
  }
  report(state, cpu, peak);
}
BENCHMARK(BM_ProcessStartToLogin)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

// The first start after an older version: the register is widened before the
// login window shows. Each iteration starts on a fresh copy.
void BM_ProcessFirstStartOlderRegister(benchmark::State &state) {
  double cpu = 0, peak = 0;
  for (auto _ : state) {
    QTemporaryDir home;
    prepareHome(home.path(), olderRegister(), false);
    const bench::ChildUsage run = startTarvand(home.path());
    if (run.status != 0) {
      state.SkipWithError("Tarvand did not reach its login window");
      return;
    }
    state.SetIterationTime(run.wallSeconds);
    cpu += run.cpuSeconds;
    peak = std::max(peak, run.peakResidentMiB);
  }
  report(state, cpu, peak);
}
BENCHMARK(BM_ProcessFirstStartOlderRegister)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv) {
  // As the program does.
  platform::keepHeapFromTrimming();
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (argc >= 3 && qstrcmp(argv[1], "--make-register") == 0) {
    makeRegister(QString::fromLocal8Bit(argv[2]), argc >= 4);
    return 0;
  }
  // Built before anything is timed.
  largeRegister();
  olderRegister();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
