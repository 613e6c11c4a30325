// What printing makes a user wait for: one cheque of the sample template
// composed and written as a PDF (target: under 3 ms of CPU), a batch of 1,000
// cheques composed into one PDF the way `tarvandctl compose --batch` does it
// (under 0.6 s, memory flat under 20 MiB more than at the start), and
// `tarvandctl compose` of one cheque as a whole process (under 50 ms of CPU).
// Every item is printed, the Nastaliq date in words among them. CPU times
// are the process's own (Google Benchmark's CPU column); the whole process
// is measured from outside, its CPU time by wait4.
// Run on demand: bench_printing

#include "core/error.h"
#include "data/settings.h"
#include "data/tdm_1.h"
#include "platform/heap_tuning.h"
#include "printing/cheque_composition.h"
#include "printing/page_renderer.h"
#include "templates/cheque_canvas.h"
#include "templates/font_substitution.h"
#include "templates/sample_template.h"
#include "templates/template_row.h"
#include "templates/template_texts.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <vector>

extern char **environ;

using namespace tarvand;
using namespace tarvand::printing;

namespace {

QTemporaryDir &home() {
  static QTemporaryDir dir;
  return dir;
}

// One database for the whole run: making it is not what printing costs.
const QString &databasePath() {
  static const QString path = [] {
    qputenv("TARVAND_HOME", QFile::encodeName(home().path()));
    const QString p = home().filePath(QStringLiteral("Date/Cheek.mdb"));
    templates::createDatabaseWithSample(p);
    return p;
  }();
  return path;
}

// Kilobytes of a /proc/self/status line, in megabytes.
double statusMegabytes(const char *key) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray &line : status.readAll().split('\n'))
    if (line.startsWith(key)) return line.mid(qstrlen(key)).trimmed().split(' ').first().toDouble() / 1024.0;
  return 0;
}
double residentMegabytes() {
  return statusMegabytes("VmRSS:");
}
double peakResidentMegabytes() {
  return statusMegabytes("VmHWM:");
}

ChequeInput cheque(int n) {
  ChequeInput in;
  in.templateName = templates::texts::kSampleTemplateName;
  in.date = QStringLiteral("1394/02/05");
  in.payee = QStringLiteral("علي رضايي %1").arg(n);
  in.amount = QString::number(1250000 + qint64(n) * 1000);
  in.purpose = QStringLiteral("خريد کالا");
  return in;
}

// Every item printed, with fillers, the way a user who ticks every box prints.
ChapOptions everything() {
  ChapOptions o;
  o.P_mablagh = o.P_Date = o.P_posht = o.behavale = o.mtn_Ch = o.Prph = true;
  o.mtn_str = QStringLiteral("123-456");
  o.End = 0;
  o.EndDash = 1;
  o.chmablagh = 1;
  o.After_Darvajh = 1;
  return o;
}

// The batch runs first, so that what the other runs leave to the allocator
// is not counted in its memory. Pages go into the PDF as they are composed,
// as tarvandctl does; the counters show the memory at 100 and 1,000 cheques.
void BM_BatchOf1000IntoOnePdf(benchmark::State &state) {
  TDM_1 dm;
  dm.connectTo(databasePath(), Database::Mode::ReadOnly);
  const ChapOptions options = everything();
  const QString out = home().filePath(QStringLiteral("batch.pdf"));
  const double start = residentMegabytes();
  double after100 = 0, after1000 = 0, afterWrite = 0;
  for (auto _ : state) {
    // As tarvandctl does: the template's row read once for the batch, one
    // canvas for all its cheques, like the screen.
    const std::optional<templates::TemplateRow> row =
        templates::TemplateRow::fetch(*dm.xy(), cheque(0).templateName);
    templates::ChequeCanvas canvas;
    PdfBook book(out);
    for (int n = 0; n < 1000; ++n) {
      book.add(composeCheque(*row, cheque(n), options, canvas));
      if (n + 1 == 100) after100 = residentMegabytes();
    }
    after1000 = residentMegabytes();
    book.commit();
    afterWrite = residentMegabytes();
  }
  state.counters["rss_start_MB"] = start;
  state.counters["rss_100_composed_MB"] = after100;
  state.counters["rss_1000_composed_MB"] = after1000;
  state.counters["rss_after_write_MB"] = afterWrite;
  state.counters["rss_peak_MB"] = peakResidentMegabytes();
  state.counters["pdf_MB"] = QFileInfo(out).size() / 1048576.0;
}
BENCHMARK(BM_BatchOf1000IntoOnePdf)->Unit(benchmark::kMillisecond)->Iterations(1);

// One cheque: the row read, the canvas filled, the page placed, the PDF
// written.
void BM_ComposeOneChequeToPdf(benchmark::State &state) {
  TDM_1 dm;
  dm.connectTo(databasePath(), Database::Mode::ReadOnly);
  const ChapOptions options = everything();
  const QString out = home().filePath(QStringLiteral("one.pdf"));
  int n = 0;
  for (auto _ : state) {
    const PlacedPage page = composeCheque(dm, cheque(n++), options);
    writePdf({page}, out);
  }
  state.counters["pdf_kB"] = QFileInfo(out).size() / 1024.0;
}
BENCHMARK(BM_ComposeOneChequeToPdf)->Unit(benchmark::kMillisecond);

// The two halves of the one cheque apart.
void BM_ComposeOneCheque(benchmark::State &state) {
  TDM_1 dm;
  dm.connectTo(databasePath(), Database::Mode::ReadOnly);
  const ChapOptions options = everything();
  int n = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(composeCheque(dm, cheque(n++), options));
}
BENCHMARK(BM_ComposeOneCheque)->Unit(benchmark::kMillisecond);

void BM_WriteOnePagePdf(benchmark::State &state) {
  TDM_1 dm;
  dm.connectTo(databasePath(), Database::Mode::ReadOnly);
  const PlacedPage page = composeCheque(dm, cheque(0), everything());
  const QString out = home().filePath(QStringLiteral("page.pdf"));
  for (auto _ : state)
    writePdf({page}, out);
}
BENCHMARK(BM_WriteOnePagePdf)->Unit(benchmark::kMillisecond);

// Seconds of the monotonic clock.
double now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return double(t.tv_sec) + t.tv_nsec / 1e9;
}

// `tarvandctl compose` of one cheque with every item on, as a user or a
// script runs it: start, fonts, the register read, the PDF written, exit.
// Times are of the child alone; the iteration time is its CPU time.
void BM_ComposeCommandWholeProcess(benchmark::State &state) {
  // TARVAND_BENCH_TARVANDCTL runs another build's tarvandctl, for a before and after.
  const QByteArray program = qEnvironmentVariableIsSet("TARVAND_BENCH_TARVANDCTL")
                                 ? qgetenv("TARVAND_BENCH_TARVANDCTL")
                                 : QByteArrayLiteral(TARVANDCTL);
  const QByteArray out = QFile::encodeName(home().filePath(QStringLiteral("process.pdf")));
  const QByteArray db = QFile::encodeName(databasePath());
  std::vector<QByteArray> args = {program,      "compose",
                                  "--db",       db,
                                  "--template", templates::texts::kSampleTemplateName.toUtf8(),
                                  "--date",     "1394/02/05",
                                  "--payee",    QStringLiteral("علي رضايي").toUtf8(),
                                  "--amount",   "1250000",
                                  "--purpose",  QStringLiteral("خريد کالا").toUtf8(),
                                  "--custom",   "123-456"};
  for (const char *set : {"P-mablagh=1", "P-Date=1", "P-posht=1", "behavale=1", "mtn_Ch=1", "Prph=1", "End=0",
                          "EndDash=1", "chmablagh=1", "After_Darvajh=1"}) {
    args.push_back("--set");
    args.push_back(set);
  }
  args.push_back("--out");
  args.push_back(out);
  std::vector<char *> argv;
  for (QByteArray &a : args)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  double cpu = 0, wall = 0;
  int runs = 0;
  for (auto _ : state) {
    const double start = now();
    pid_t pid = 0;
    if (posix_spawn(&pid, program.constData(), nullptr, nullptr, argv.data(), environ) != 0) {
      state.SkipWithError("tarvandctl did not start");
      return;
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const double elapsed = now() - start;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("tarvandctl compose failed");
      return;
    }
    const double seconds = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
                           usage.ru_stime.tv_usec / 1e6;
    state.SetIterationTime(seconds);
    cpu += seconds;
    wall += elapsed;
    ++runs;
  }
  state.counters["cpu_ms"] = cpu / runs * 1000;
  state.counters["wall_ms"] = wall / runs * 1000;
}
BENCHMARK(BM_ComposeCommandWholeProcess)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char **argv) {
  // As the programs run: freed buffers are kept for the next page.
  platform::keepHeapFromTrimming();
  // Printing needs fonts, not a screen: tarvandctl runs the same way.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  databasePath(); // built before anything is timed
  fonts::loadWorkingFolderFonts();
  benchmark::Initialize(&argc, argv);
  try {
    benchmark::RunSpecifiedBenchmarks();
  } catch (const Error &e) {
    std::fprintf(stderr, "%s\n", qPrintable(e.message()));
    return 1;
  }
  benchmark::Shutdown();
  return 0;
}
