// What the forms make a user wait for: a receipt loaded from its working
// copy, filled and written as a PDF, and a list printout of 2,000 rows (the
// registers' band report) into one PDF, with the memory it holds at 200 and
// at 2,000 rows; and the receipt screen's F2 until its preview window shows
// the first page. Run on demand: bench_forms

#include "core/error.h"
#include "data/tdm_1.h"
#include "forms/form_fill.h"
#include "forms/form_kind.h"
#include "forms/form_preview_window.h"
#include "forms/form_templates.h"
#include "forms/receipt_screen.h"
#include "forms/report.h"
#include "forms/report_renderer.h"
#include "templates/font_substitution.h"
#include "templates/sample_template.h"
#include "text/date_mask_edit_widget.h"
#include "text/riyal_edit_widget.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrintPreviewWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <benchmark/benchmark.h>

using namespace tarvand;
using namespace tarvand::forms;

namespace {

QTemporaryDir &home() {
  static QTemporaryDir dir;
  return dir;
}

double residentMegabytes() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray &line : status.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
  return 0;
}

// Rows made as they are read, as a register's query hands them over, so
// that what the report itself holds is what is measured.
class RegisterRows final : public RowSource {
public:
  explicit RegisterRows(qsizetype count) : mCount(count) {}
  qsizetype rowCount() const override { return mCount; }
  QString value(qsizetype row, const QString &column) const override {
    if (column == QLatin1String("Vajh")) return QStringLiteral("علي رضايي %1").arg(row);
    if (column == QLatin1String("Tarikh"))
      return QStringLiteral("1403/%1/%2")
          .arg(row % 12 + 1, 2, 10, QLatin1Char('0'))
          .arg(row % 28 + 1, 2, 10, QLatin1Char('0'));
    if (column == QLatin1String("Mablagh_S")) return QString::number(1250000 + row * 1000);
    return QString();
  }

private:
  qsizetype mCount;
};

ReportObject memo(const QString &text, const QRectF &rect, bool rtl = true) {
  ReportObject o;
  o.text = text;
  o.rect = rect;
  o.rightToLeft = rtl;
  o.fontSize = 10;
  return o;
}

Report registerList() {
  Report r;
  r.page.paper = QSizeF(210, 297);
  r.bands << Band{BandKind::Title, 14, {memo(QStringLiteral("فهرست چک هاي پرداختي"), QRectF(0, 0, 190, 10))}}
          << Band{BandKind::PageHeader,
                  10,
                  {memo(QStringLiteral("در وجه"), QRectF(110, 1, 80, 8)),
                   memo(QStringLiteral("تاريخ"), QRectF(70, 1, 35, 8)),
                   memo(QStringLiteral("مبلغ"), QRectF(0, 1, 65, 8)),
                   memo(QStringLiteral("[Page] / [Pages]"), QRectF(0, 1, 20, 8), false)}}
          << Band{BandKind::Data,
                  7,
                  {memo(QStringLiteral("[Vajh]"), QRectF(110, 0, 80, 7)),
                   memo(QStringLiteral("[Tarikh]"), QRectF(70, 0, 35, 7), false),
                   memo(QStringLiteral("[Mablagh_S]"), QRectF(0, 0, 65, 7), false)}}
          << Band{BandKind::Footer, 12, {memo(QStringLiteral("جمع کل"), QRectF(100, 2, 90, 8))}};
  return r;
}

// Rows into one PDF; the counter shows the resident memory after the write.
void BM_BandReportToPdf(benchmark::State &state) {
  const RegisterRows rows(state.range(0));
  const Report report = registerList();
  const QString out = home().filePath(QStringLiteral("list.pdf"));
  const double start = residentMegabytes();
  for (auto _ : state)
    writeReportPdf(report, &rows, out);
  state.counters["rss_start_MB"] = start;
  state.counters["rss_after_MB"] = residentMegabytes();
  state.counters["pages"] = static_cast<double>(paginate(report, rows.rowCount()).size());
  state.counters["pdf_MB"] = QFileInfo(out).size() / 1048576.0;
}
BENCHMARK(BM_BandReportToPdf)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The receipt's preview path without the window: the working copy loaded and
// checked, filled, rendered to a PDF.
void BM_ReceiptLoadFillPdf(benchmark::State &state) {
  const FormTemplates templates(home().path());
  templates.ensureFallback(FormKind::RSP);
  const FormFields fields{{QStringLiteral("Date"), QStringLiteral("1403/05/12")},
                          {QStringLiteral("shsanad"), QStringLiteral("1024")},
                          {QStringLiteral("M_A"), QStringLiteral("1,250,000")},
                          {QStringLiteral("DateCheek"), QStringLiteral("1403/06/01")},
                          {QStringLiteral("Sh_Cheek"), QStringLiteral("845123")},
                          {QStringLiteral("Bank"), QStringLiteral("ملت")},
                          {QStringLiteral("Shobe"), QStringLiteral("مرکزي")},
                          {QStringLiteral("Darvajh"), QStringLiteral("علي رضايي")},
                          {QStringLiteral("Babat"), QStringLiteral("خريد کالا")},
                          {QStringLiteral("Dahande"), QStringLiteral("حسن احمدي")},
                          {QStringLiteral("Girande"), QStringLiteral("مريم کريمي")}};
  const QString out = home().filePath(QStringLiteral("receipt.pdf"));
  for (auto _ : state) {
    FormLoad load = templates.loadForPrint(FormKind::RSP);
    fillForm(*load.report, FormKind::RSP, fields, Company());
    writeReportPdf(*load.report, nullptr, out, 2);
  }
  state.counters["pdf_kB"] = QFileInfo(out).size() / 1024.0;
}
BENCHMARK(BM_ReceiptLoadFillPdf)->Unit(benchmark::kMillisecond);

// F2 on a filled receipt screen until the preview window has painted its
// first page: the template rule, the company row, the checks, the fill, the
// preview's page recording and its first paint. The window is closed as soon
// as it has painted.
void BM_ReceiptPreviewAfterF2(benchmark::State &state) {
  const QString db = home().filePath(QStringLiteral("Date/Cheek.mdb"));
  if (!QFileInfo::exists(db)) templates::createDatabaseWithSample(db);
  TDM_1 dm;
  dm.connectTo(db);
  dm.openDatasets();
  qint64 counter = 1024;
  TResid receipt(dm, &counter, nullptr, nullptr, nullptr);
  receipt.show();
  receipt.dateField()->setText(QStringLiteral("1403/05/12"));
  receipt.dueDateField()->setText(QStringLiteral("1403/06/01"));
  receipt.payerField()->setText(QStringLiteral("حسن احمدي"));
  receipt.amountField()->setText(QStringLiteral("1250000"));
  receipt.purposeField()->setText(QStringLiteral("خريد کالا"));
  receipt.bankField()->setText(QStringLiteral("ملت"));
  receipt.branchField()->setText(QStringLiteral("مرکزي"));
  receipt.payeeField()->setText(QStringLiteral("علي رضايي"));
  receipt.receiverField()->setText(QStringLiteral("مريم کريمي"));
  receipt.chequeNumberField()->setText(QStringLiteral("845123"));
  int shown = 0;
  for (auto _ : state) {
    std::function<void()> closeWhenShown = [&] {
      QWidget *modal = QApplication::activeModalWidget();
      auto *w = qobject_cast<forms::FormPreviewWindow *>(modal);
      if (modal && !w) {
        modal->close(); // a message instead of the preview: counted as a failure
        return;
      }
      if (!w) {
        QTimer::singleShot(0, closeWhenShown);
        return;
      }
      w->preview()->grab(); // the first page painted into the view
      ++shown;
      w->reject();
    };
    QTimer::singleShot(0, closeWhenShown);
    QTest::keyClick(&receipt, Qt::Key_F2);
  }
  if (shown != int(state.iterations())) state.SkipWithError("the preview window did not show");
}
BENCHMARK(BM_ReceiptPreviewAfterF2)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  qputenv("TARVAND_HOME", QFile::encodeName(home().path()));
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
