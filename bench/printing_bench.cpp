// What printing makes a user wait for: one cheque of the sample template
// composed and written as a PDF, and a batch of 1,000 cheques composed into
// one PDF the way `tarvandctl compose --batch` does it, with the memory the
// batch holds. Run on demand: bench_printing

#include "core/error.h"
#include "data/settings.h"
#include "data/tdm_1.h"
#include "printing/cheque_composition.h"
#include "printing/page_renderer.h"
#include "templates/cheque_canvas.h"
#include "templates/font_substitution.h"
#include "templates/sample_template.h"
#include "templates/template_texts.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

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
    templates::ChequeCanvas canvas; // one canvas for the batch, like the screen
    PdfBook book(out);
    for (int n = 0; n < 1000; ++n) {
      book.add(composeCheque(dm, cheque(n), options, canvas));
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

} // namespace

int main(int argc, char **argv) {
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
