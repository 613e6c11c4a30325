// The PDFs the program writes are documents: the texts they print copy out
// exactly as stored (code point for code point, ARABIC YEH and KAF as typed,
// no presentation forms), their fonts are embedded as subsets, qpdf finds
// nothing wrong with them, and each page carries the same ink as the one the
// screen's and the printer's painter draws.

#include "data/settings.h"
#include "data/tdm_1.h"
#include "forms/builtin_forms.h"
#include "forms/form_fill.h"
#include "forms/form_kind.h"
#include "forms/report.h"
#include "forms/report_renderer.h"
#include "printing/cheque_composition.h"
#include "printing/page_placement.h"
#include "printing/page_print_dialog.h"
#include "printing/page_renderer.h"
#include "registers/register_report.h"
#include "templates/sample_template.h"
#include "templates/template_texts.h"
#include "tests/test_support.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include <functional>

using namespace tarvand;

namespace {

struct Run {
  int status = -1;
  QString out;
};

Run run(const QString &program, const QStringList &args) {
  QProcess p;
  p.start(program, args);
  p.waitForFinished(120000);
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
          QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError())};
}

// What pdftotext reads from `pdf`, without the direction marks it puts
// around each line; nothing else is changed.
QString extracted(const QString &pdf) {
  QString text = run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).out;
  static const QRegularExpression marks(
      QStringLiteral("[\\x{200E}\\x{200F}\\x{202A}-\\x{202E}\\x{2066}-\\x{2069}]"));
  return text.remove(marks);
}

bool presentationForm(QChar c) {
  return (c.unicode() >= 0xFB50 && c.unicode() <= 0xFDFF) || (c.unicode() >= 0xFE70 && c.unicode() <= 0xFEFF);
}

// Words a Persian user types, spelled with ARABIC YEH (U+064A) and ARABIC
// KAF (U+0643) as the program stores them.
const QStringList kWords = {
    QStringLiteral("\u0643\u0631\u064A\u0645 \u064A\u0643\u062A\u0627"),
    QStringLiteral("\u0628\u0627\u0646\u0643 \u0645\u0644\u064A"),
    QStringLiteral("\u0634\u0639\u0628\u0647 \u0645\u0631\u0643\u0632\u064A"),
    QStringLiteral("\u062E\u0631\u064A\u062F \u0643\u0627\u0644\u0627"),
    QStringLiteral("\u0639\u0644\u064A \u0631\u0636\u0627\u064A\u064A"),
    QStringLiteral("\u062A\u0647\u064A\u0647 \u0644\u0648\u0627\u0632\u0645"),
    QStringLiteral("\u067E\u0631\u062F\u0627\u062E\u062A \u0642\u0633\u0637"),
    QStringLiteral("\u062D\u0633\u0627\u0628 \u062C\u0627\u0631\u064A"),
    QStringLiteral("\u0633\u064A\u062F \u0645\u0647\u062F\u064A"),
    QStringLiteral("\u0643\u0627\u0634\u064A \u0643\u0631\u0645\u0627\u0646"),
};

// One document under test: where it was written, the texts it must give
// back, and its first page as the QPainter path paints it.
struct Document {
  QString pdf;
  QStringList texts;
  QSizeF sheetMm;
  std::function<void(QPainter &, double dpi)> paint;
};

// Every item of the cheque printed, with fillers.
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

QStringList linesOf(const QString &text) {
  return text.split(QRegularExpression(QStringLiteral("[\\r\\n\\x{2028}\\x{2029}]+")), Qt::SkipEmptyParts);
}

// A cheque of the sample template with every item on, written by `write`.
Document cheque(const test::TempHome &home,
                const std::function<void(const printing::PlacedPage &, const QString &)> &write) {
  const QString db = home.file(QStringLiteral("Date/Cheek.mdb"));
  if (!QFile::exists(db)) templates::createDatabaseWithSample(db);
  TDM_1 dm;
  dm.connectTo(db, Database::Mode::ReadOnly);
  printing::ChequeInput in;
  in.templateName = templates::texts::kSampleTemplateName;
  in.date = QStringLiteral("1394/02/05");
  in.payee = kWords.at(0);
  in.amount = QStringLiteral("1250000");
  in.purpose = kWords.at(3);
  const printing::PlacedPage page = printing::composeCheque(dm, in, everything());
  Document d;
  d.pdf = home.file(QStringLiteral("cheque.pdf"));
  write(page, d.pdf);
  // Each item's text without the fillers the composition puts around it:
  // on a right-to-left page a reader may put a row of "_" on either side of
  // the digits it stands beside.
  static const QRegularExpression fillers(QStringLiteral("^[\\s_*#=~-]+|[\\s_*#=~-]+$"));
  for (const printing::PageObject &o : page.objects)
    if (o.visible)
      for (QString line : linesOf(o.text))
        if (!line.remove(fillers).isEmpty()) d.texts << line;
  d.sheetMm = page.sheetMm();
  d.paint = [page](QPainter &p, double dpi) { printing::paintPage(p, page, dpi, dpi); };
  return d;
}

Document form(const test::TempHome &home, forms::FormKind kind) {
  forms::Report report = forms::builtinForm(kind);
  forms::FormFields fields;
  QStringList texts;
  int next = 0;
  for (const QString &name : forms::inputNames(kind)) {
    QString value;
    if (name.compare(forms::amountMemo(kind), Qt::CaseInsensitive) == 0)
      value = QStringLiteral("1,250,000");
    else if (name.startsWith(QLatin1String("Date"), Qt::CaseInsensitive))
      value = QStringLiteral("1403/05/12");
    else if (name.compare(QLatin1String("shsanad"), Qt::CaseInsensitive) == 0)
      value = QStringLiteral("7731");
    else
      value = kWords.at(next++ % kWords.size());
    fields.insert(name, value);
    texts << value;
  }
  forms::Company company;
  company.present = true;
  company.name = kWords.at(9);
  forms::fillForm(report, kind, fields, company);
  if (const QString words = forms::amountWordsMemo(kind); !words.isEmpty()) texts << report.find(words)->text;
  texts << company.name;
  Document d;
  d.pdf = home.file(QStringLiteral("%1.pdf").arg(forms::formKindName(kind)));
  forms::writeReportPdf(report, nullptr, d.pdf);
  d.texts = texts;
  d.sheetMm = report.page.pageSize();
  d.paint = [report](QPainter &p, double dpi) {
    forms::paintReportPage(p, report, forms::paginate(report, 0), 0, nullptr, dpi, dpi);
  };
  return d;
}

// The issued register's printout: the letterhead and a few rows, every
// column of the data band filled with its own words.
Document registerPrintout(const test::TempHome &home) {
  registers::Letterhead letterhead;
  letterhead.name = kWords.at(9);
  letterhead.tell = QStringLiteral("021-88776655");
  letterhead.address = kWords.at(7);
  const forms::Report report = registers::registerReport(registers::Register::Outgoing, letterhead, 3750000);
  QStringList columns;
  static const QRegularExpression field(QStringLiteral("\\[(\\w+)\\]"));
  for (const forms::ReportObject &o : report.band(forms::BandKind::Data)->objects)
    for (auto it = field.globalMatch(o.text); it.hasNext();)
      columns << it.next().captured(1);
  QList<QStringList> rows;
  QStringList texts{letterhead.name, letterhead.address};
  for (int r = 0; r < 3; ++r) {
    QStringList row;
    for (qsizetype c = 0; c < columns.size(); ++c) {
      // One word to a cell, so that no column's width cuts it.
      const QString word =
          kWords.at((r * columns.size() + c) % kWords.size()).section(QLatin1Char(' '), 0, 0);
      row << word;
      texts << word;
    }
    rows << row;
  }
  const auto source = std::make_shared<forms::TableRows>(columns, rows);
  Document d;
  d.pdf = home.file(QStringLiteral("register.pdf"));
  forms::writeReportPdf(report, source.get(), d.pdf);
  d.texts = texts;
  d.sheetMm = report.page.pageSize();
  d.paint = [report, source](QPainter &p, double dpi) {
    forms::paintReportPage(p, report, forms::paginate(report, source->rowCount()), 0, source.get(), dpi, dpi);
  };
  return d;
}

// Darkness (0..255) of each square of `cell` pixels.
QList<double> inkGrid(const QImage &image, int cell) {
  const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
  const int cols = (gray.width() + cell - 1) / cell;
  const int rows = (gray.height() + cell - 1) / cell;
  QList<double> ink(qsizetype(cols) * rows, 0.0);
  for (int y = 0; y < gray.height(); ++y) {
    const uchar *line = gray.constScanLine(y);
    for (int x = 0; x < gray.width(); ++x)
      ink[qsizetype(y / cell) * cols + x / cell] += 255 - line[x];
  }
  for (double &v : ink)
    v /= cell * cell;
  return ink;
}

} // namespace

class TestPdfDocuments : public QObject {
  Q_OBJECT

  static constexpr int kDpi = 300;

  static Document make(const test::TempHome &home, const QString &which) {
    if (which == QLatin1String("cheque"))
      return cheque(home, [](const printing::PlacedPage &page, const QString &pdf) {
        printing::writePdf({page}, pdf);
      });
    if (which == QLatin1String("cheque printed to a PDF file"))
      return cheque(home, [](const printing::PlacedPage &page, const QString &pdf) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printing::paintOnPrinter(printer, {page});
      });
    if (which == QLatin1String("register printout")) return registerPrintout(home);
    forms::FormKind kind{};
    forms::formKindFromName(which, kind);
    return form(home, kind);
  }

private slots:
  void initTestCase() {
    for (const char *tool : {"pdftotext", "pdftoppm", "pdffonts", "pdfinfo", "qpdf"})
      if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
        QSKIP(qPrintable(QStringLiteral("%1 is not installed (scripts/install-deps.sh)").arg(tool)));
  }

  void documents_data() {
    QTest::addColumn<QString>("which");
    for (const char *which :
         {"cheque", "cheque printed to a PDF file", "RSP", "RSN", "DSOne", "register printout"})
      QTest::newRow(which) << QString::fromLatin1(which);
  }

  void documents() {
    QFETCH(QString, which);
    test::TempHome home;
    const Document d = make(home, which);

    // Every stored text, code point for code point, and no letter in a
    // presentation form.
    const QString text = extracted(d.pdf);
    QVERIFY2(!d.texts.isEmpty(), "nothing to look for");
    for (const QString &typed : d.texts) {
      // Blanks at either end leave no mark on the page.
      const QString stored = typed.trimmed();
      QVERIFY2(text.contains(stored), qPrintable(QStringLiteral("«%1» not in:\n%2").arg(stored, text)));
    }
    QVERIFY2(std::none_of(text.cbegin(), text.cend(), presentationForm), qPrintable(text));

    // Fonts as subsets only; a sound file; who made it, in which language.
    const Run fonts = run(QStringLiteral("pdffonts"), {d.pdf});
    const QStringList fontLines = fonts.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
    QVERIFY2(!fontLines.isEmpty(), qPrintable(fonts.out));
    static const QRegularExpression subsetLine(
        QStringLiteral("^[A-Z]{6}\\+\\S+\\s.*\\byes\\s+yes\\s+(yes|no)\\s"));
    for (const QString &line : fontLines)
      QVERIFY2(subsetLine.match(line).hasMatch(), qPrintable(fonts.out));
    const Run check = run(QStringLiteral("qpdf"), {QStringLiteral("--check"), d.pdf});
    QVERIFY2(check.status == 0, qPrintable(check.out));
    const Run info = run(QStringLiteral("pdfinfo"), {d.pdf});
    QVERIFY2(info.out.contains(QRegularExpression(QStringLiteral("Creator:\\s+Tarvand "))),
             qPrintable(info.out));
    QVERIFY2(info.out.contains(QRegularExpression(QStringLiteral("Title:\\s+\\S"))), qPrintable(info.out));
    QFile raw(d.pdf);
    QVERIFY(raw.open(QIODevice::ReadOnly));
    QVERIFY(raw.readAll().contains("/Lang (fa-IR)"));

    // The first page as poppler draws the PDF and as QPainter draws the page
    // for the screen and the printer, at 300 DPI: the same ink on the page
    // and in every square of two millimetres, within what two rasterisers'
    // edges differ by (up to 19 of 255 here; a word moved by a millimetre
    // makes 33 and more).
    const QString prefix = home.file(QStringLiteral("page"));
    const Run ppm = run(QStringLiteral("pdftoppm"),
                        {QStringLiteral("-r"), QString::number(kDpi), QStringLiteral("-f"),
                         QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                         QStringLiteral("-singlefile"), QStringLiteral("-gray"), d.pdf, prefix});
    QCOMPARE(ppm.status, 0);
    const QImage fromPdf(prefix + QStringLiteral(".pgm"));
    QVERIFY(!fromPdf.isNull());
    QImage painted(qRound(d.sheetMm.width() * kDpi / 25.4), qRound(d.sheetMm.height() * kDpi / 25.4),
                   QImage::Format_RGB32);
    painted.fill(Qt::white);
    {
      QPainter p(&painted);
      p.setRenderHint(QPainter::Antialiasing);
      p.setRenderHint(QPainter::TextAntialiasing);
      d.paint(p, kDpi);
    }
    QVERIFY2(qAbs(fromPdf.width() - painted.width()) <= 1 && qAbs(fromPdf.height() - painted.height()) <= 1,
             qPrintable(QStringLiteral("%1x%2 against %3x%4")
                            .arg(fromPdf.width())
                            .arg(fromPdf.height())
                            .arg(painted.width())
                            .arg(painted.height())));
    const int cell = qRound(2 * kDpi / 25.4); // two millimetres
    const QList<double> a = inkGrid(fromPdf.copy(0, 0, painted.width(), painted.height()), cell);
    const QList<double> b = inkGrid(painted, cell);
    double inkA = 0, inkB = 0, apart = 0, worst = 0;
    for (qsizetype i = 0; i < a.size(); ++i) {
      inkA += a.at(i);
      inkB += b.at(i);
      apart += qAbs(a.at(i) - b.at(i));
      worst = std::max(worst, qAbs(a.at(i) - b.at(i)));
    }
    QVERIFY2(inkB > 0, "the painter drew nothing");
    QVERIFY2(qAbs(inkA - inkB) / inkB < 0.06,
             qPrintable(QStringLiteral("ink %1 against %2").arg(inkA).arg(inkB)));
    QVERIFY2(apart / inkB < 0.2, qPrintable(QStringLiteral("%1 of the ink is elsewhere").arg(apart / inkB)));
    QVERIFY2(worst < 25, qPrintable(QStringLiteral("a square differs by %1 of 255").arg(worst)));
  }
};

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  TestPdfDocuments t;
  return QTest::qExec(&t, argc, argv);
}

#include "test_pdf_documents.moc"
