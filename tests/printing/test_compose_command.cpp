/*
 * Runs the tarvandctl compose command as a separate process against a fresh database holding the
 * sample template, and checks its PDF and PNG output and its refusals. The PDF is read back with
 * pdftotext -bbox and parsed into words with boxes in points, page by page. Those boxes are
 * converted to millimetres and compared with printing::pageMargins and the template's pixel
 * places. Batch tests feed CSV files of several encodings and shapes, checking both the records
 * printing::batchRecords parses and the pages produced. Refused input must end with status 2, a
 * single line on standard error and no output file.
 */
#include "data/database.h"
#include "printing/batch_csv.h"
#include "printing/page_placement.h"
#include "templates/font_substitution.h"
#include "templates/layout_device.h"
#include "templates/sample_template.h"
#include "templates/template_texts.h"
#include "tests/forms/pdf_text.h"
#include "tests/test_support.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include <algorithm>

using namespace tarvand;

namespace {

// The template every command here composes with.
const QString kSample = templates::texts::kSampleTemplateName;

// Outcome of one process run, with both streams decoded as UTF-8.
struct Run {
  int status = -1;
  QString out;
  QString err;
};

Run run(const QString &program, const QStringList &args) {
  // Waits up to 120000 ms, two minutes, for the child, then reads both streams.
  QProcess p;
  p.start(program, args);
  p.waitForFinished(120000);
  // A crashed child reports -1 instead of its exit code, so a crash never reads as success 0 or
  // refusal 2.
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
          QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

// One word of pdftotext's bbox output; y grows down the page, so yMin is the top.
struct Word {
  QString text;
  double xMin, yMin, xMax, yMax; // points
};

// Undoes the entities pdftotext writes in word text. &amp; is replaced last, so "&amp;lt;" becomes
// "&lt;" and not "<".
QString unescape(QString text) {
  text.replace(QLatin1String("&quot;"), QLatin1String("\""));
  text.replace(QLatin1String("&lt;"), QLatin1String("<"));
  text.replace(QLatin1String("&gt;"), QLatin1String(">"));
  text.replace(QLatin1String("&amp;"), QLatin1String("&"));
  return text;
}

// Words of a PDF with their boxes, page by page.
QList<QList<Word>> wordsOf(const QString &pdf) {
  // '-' sends the bbox HTML to standard output.
  const Run r = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
  QList<QList<Word>> pages;
  static const QRegularExpression word(QStringLiteral(
      R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
  for (const QString &line : r.out.split(QLatin1Char('\n'))) {
    // Each "<page" line opens a new list, so a page without words still counts; words before any
    // page are dropped.
    if (line.contains(QLatin1String("<page"))) pages.append(QList<Word>());
    const auto m = word.match(line);
    if (m.hasMatch() && !pages.isEmpty())
      pages.last().append(Word{unescape(m.captured(5)), m.captured(1).toDouble(), m.captured(2).toDouble(),
                               m.captured(3).toDouble(), m.captured(4).toDouble()});
  }
  return pages;
}

constexpr double kMmPerPoint = 25.4 / 72;

// Two cheques with Persian payees and a purpose, the second quoted round an
// ARABIC COMMA, as Excel saves them.
const QString kPersianBatch = QStringLiteral(u"1394/02/05,پژمان گلچين,1250000,اجاره دفتر\r\n"
                                             u"1394/02/06,\"شرکت ژاله، چاپ\",500000\r\n");
// The payees of the two batch lines, in page order.
const QStringList kPersianPayees{QStringLiteral(u"پژمان گلچين"), QStringLiteral(u"شرکت ژاله، چاپ")};
// The same in Windows-1256, byte for byte as Excel writes it on Persian
// Windows (none of its lines is UTF-8).
const QByteArray kPersianBatch1256 = QByteArrayLiteral(
    "1394/02/05,\x81\x8E\xE3\xC7\xE4 \x90\xE1\x8D\xED\xE4,1250000,\xC7\xCC\xC7\xD1\xE5 \xCF\xDD\xCA\xD1\r\n"
    "1394/02/06,\"\xD4\xD1\x98\xCA \x8E\xC7\xE1\xE5\xA1 \x8D\xC7\x81\",500000\r\n");

// `text` in UTF-16 after its byte order mark, lone surrogates and all.
QByteArray utf16(const QString &text, bool bigEndian) {
  // The byte order mark comes first: FE FF for big-endian, FF FE for little-endian.
  QByteArray bytes = bigEndian ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
  // Each UTF-16 unit is written as it is, without an encoder, so lone surrogates survive. For
  // example, 'A' (U+0041) gives 41 00 little-endian and 00 41 big-endian.
  for (const QChar c : text) {
    const char high = char(c.unicode() >> 8);
    const char low = char(c.unicode() & 0xFF);
    bytes.append(bigEndian ? high : low).append(bigEndian ? low : high);
  }
  return bytes;
}

} // namespace

// mDb is the database path handed to --db. There is no cleanup slot, so init releases the previous
// test's database.
class TestComposeCommand : public QObject {
  Q_OBJECT

  QString mDb;
  std::unique_ptr<test::TempHome> mHome;
  std::unique_ptr<test::EngineDatabase> mEngineDb;

  // Arguments for one valid cheque. Tests replace a value by finding its flag and writing at the
  // next index, or append --set options.
  QStringList chequeArgs(const QString &out) const {
    return {QStringLiteral("compose"),
            QStringLiteral("--db"),
            mDb,
            QStringLiteral("--template"),
            kSample,
            QStringLiteral("--date"),
            QStringLiteral("1394/02/05"),
            QStringLiteral("--payee"),
            QStringLiteral("علي رضايي"),
            QStringLiteral("--amount"),
            QStringLiteral("1250000"),
            QStringLiteral("--out"),
            out};
  }

private Q_SLOTS:
  void init() {
    // Every test reads its output through pdftotext, so without it they are all skipped.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
      QSKIP("pdftotext (poppler-utils) is not installed");
    // The previous database is stopped before its home is replaced.
    mEngineDb.reset();
    mHome = std::make_unique<test::TempHome>();
    mEngineDb = test::runDatabase(*mHome);
    mDb = mEngineDb->location();
    templates::createDatabaseWithSample(mDb);
    // The date in digits at canvas left 118: 38 px, 10.05 mm, right of the leaf's edge.
    Database db;
    // A scoped connection used only for this update, opened on the same path the command will use.
    db.open(mDb);
    db.exec(QStringLiteral("update XY set Date_Adad_x = 118, Date_Adad_y = 200 where Name_Bank = ?"),
            {kSample});
  }

  void textsLieWhereTheTemplatePutsThem_data() {
    QTest::addColumn<QString>("position");
    QTest::addColumn<int>("up");
    QTest::addColumn<int>("left");
    QTest::addColumn<bool>("sideways");
    // Each row sets Position, the Position-UD and Position-LF offsets, and TLChap for sideways
    // printing.
    QTest::newRow("top centre") << QStringLiteral("0") << 0 << 0 << false;
    QTest::newRow("middle right, offsets") << QStringLiteral("5") << 7 << -3 << false;
    QTest::newRow("bottom left") << QStringLiteral("7") << 2 << 4 << false;
    QTest::newRow("sideways, middle centre") << QStringLiteral("3") << 0 << 5 << true;
  }
  void textsLieWhereTheTemplatePutsThem() {
    QFETCH(QString, position);
    QFETCH(int, up);
    QFETCH(int, left);
    QFETCH(bool, sideways);
    const QString pdf = mHome->file(QStringLiteral("cheque.pdf"));
    QStringList args = chequeArgs(pdf);
    // DateChar=0 prints the date's digits without separators, so they are found below as one word.
    args << QStringLiteral("--set") << QStringLiteral("P-Date=1") << QStringLiteral("--set")
         << QStringLiteral("DateChar=0") << QStringLiteral("--set") << QStringLiteral("Position=") + position
         << QStringLiteral("--set") << QStringLiteral("Position-UD=%1").arg(up) << QStringLiteral("--set")
         << QStringLiteral("Position-LF=%1").arg(left) << QStringLiteral("--set")
         << QStringLiteral("TLChap=%1").arg(sideways ? 1 : 0);
    const Run r = run(test::binary(QStringLiteral("tarvandctl")), args);
    QVERIFY2(r.status == 0, qPrintable(r.err));
    const QList<QList<Word>> pages = wordsOf(pdf);
    // One cheque makes one page.
    QCOMPARE(pages.size(), 1);
    const Word *date = nullptr;
    for (const Word &w : pages.first())
      if (w.text == QLatin1String("13940205")) date = &w;
    QVERIFY(date);
    // The sample leaf is 635 x 321 pixels.
    const printing::PageMargins m = printing::pageMargins(
        sideways, position.toInt(), 635 / layout96::kPixelsPerMm, 321 / layout96::kPixelsPerMm, up, left);
    // The left edge is allowed 0.2 mm after the conversion from points.
    const double expectedLeft = m.left + (118 - 80) / layout96::kPixelsPerMm;
    QVERIFY2(
        qAbs(date->xMin * kMmPerPoint - expectedLeft) < 0.2,
        qPrintable(QStringLiteral("%1 mm, expected %2").arg(date->xMin * kMmPerPoint).arg(expectedLeft)));
    // The box's top at 120 px below the leaf's top; the digits sit within the line below it.
    const double boxTop = m.top + (200 - 80) / layout96::kPixelsPerMm;
    // The top may sit up to 0.2 mm above the box top, and the bottom at most 6 mm below it.
    QVERIFY(date->yMin * kMmPerPoint >= boxTop - 0.2);
    QVERIFY(date->yMax * kMmPerPoint <= boxTop + 6);
  }

  // A payee and a purpose as long as their columns hold (255 characters)
  // print on the payee's two lines and no further: every word within Hamel_W
  // of the line's place, on the leaf and on the sheet, the text read from its
  // first word and ended by an ellipsis.
  void longPayeeKeepsToItsTwoLines_data() {
    QTest::addColumn<QString>("payee");
    QTest::addColumn<QString>("purpose"); // printed after the payee (Chvaj) when given
    // Fills exactly 255 characters. A 19-character phrase, for example, needs 255/19+1 = 14
    // copies, 266 characters, cut to 255.
    const auto repeated = [](const QString &phrase) {
      return phrase.repeated(255 / phrase.size() + 1).left(255);
    };
    const QString payee = repeated(QStringLiteral("بازرگاني پارس نوين "));
    const QString purpose = repeated(QStringLiteral("خريد کالا و خدمات شرکت "));
    QTest::newRow("payee alone") << payee << QString();
    QTest::newRow("payee and purpose") << payee << purpose;
    QTest::newRow("short payee, long purpose") << QStringLiteral("علي رضايي") << purpose;
  }
  void longPayeeKeepsToItsTwoLines() {
    QFETCH(QString, payee);
    QFETCH(QString, purpose);
    // The payee's canvas place, width, size and face, set in the sample's row; fonts::font below
    // uses the same face and size for the line height.
    const int left = 130, top = 262, width = 420, size = 12;
    const QString face = QStringLiteral("Zarvel_Num");
    {
      Database db;
      db.open(mDb);
      db.exec(
          QStringLiteral("update XY set Hamel_x = ?, Hamel_y = ?, Hamel_W = ?, Hame_Size = ?, Hamel_F = ? "
                         "where Name_Bank = ?"),
          {left, top, width, size, face, kSample});
    }
    const QString pdf = mHome->file(QStringLiteral("cheque.pdf"));
    QStringList args = chequeArgs(pdf);
    args[args.indexOf(QStringLiteral("--payee")) + 1] = payee;
    // The purpose prints after the payee only with Chvaj=1.
    if (!purpose.isEmpty())
      args << QStringLiteral("--purpose") << purpose << QStringLiteral("--set") << QStringLiteral("Chvaj=1");
    // Only the payee's line prints, so that every word read back is its.
    for (const char *item : {"P-mablagh", "P-Date", "P-posht", "Prph", "behavale", "mtn_Ch"})
      args << QStringLiteral("--set") << QString::fromLatin1(item) + QStringLiteral("=0");
    // Position 0 with no offsets, matching the pageMargins call below.
    args << QStringLiteral("--set") << QStringLiteral("Position=0");
    const Run r = run(test::binary(QStringLiteral("tarvandctl")), args);
    QVERIFY2(r.status == 0, qPrintable(r.err));
    const QList<Word> words = wordsOf(pdf).value(0);
    // At least four words, enough to fill two lines.
    QVERIFY(words.size() >= 4);

    // The sample leaf is 635 x 321 pixels; the payee's line starts 80 pixels
    // left of and above the canvas position, two lines of its face high.
    const double k = layout96::kPixelsPerMm;
    const printing::PageMargins m = printing::pageMargins(false, 0, 635 / k, 321 / k, 0, 0);
    const QRectF leaf(m.left, m.top, 635 / k, 321 / k);
    // The height of two lines of this face, in mm: all the room the payee may use.
    const double twoLines = 2 * layout96::lineHeight(fonts::font(face, size, false)) / k;
    // A little room for the marks above and below the letters.
    const QRectF box = QRectF(m.left + (left - 80) / k, m.top + (top - 80) / k, width / k, twoLines)
                           .adjusted(-0.2, -0.5, 0.2, 0.5);
    // An A4 sheet, 210 x 297 mm.
    const QRectF sheet(0, 0, 210, 297);
    QList<double> lines;
    for (const Word &w : words) {
      // The word's box, converted from points to mm.
      const QRectF mm(QPointF(w.xMin, w.yMin) * kMmPerPoint, QPointF(w.xMax, w.yMax) * kMmPerPoint);
      const QString where = QStringLiteral("%1 at %2,%3-%4,%5 mm")
                                .arg(w.text)
                                .arg(mm.left())
                                .arg(mm.top())
                                .arg(mm.right())
                                .arg(mm.bottom());
      QVERIFY2(box.contains(mm), qPrintable(where));
      QVERIFY2(leaf.contains(mm), qPrintable(where));
      QVERIFY2(sheet.contains(mm), qPrintable(where));
      // Word centres within 1 mm of each other count as one line; the distinct lines are
      // collected.
      if (std::none_of(lines.cbegin(), lines.cend(), [&](double y) { return qAbs(y - mm.center().y()) < 1; }))
        lines << mm.center().y();
    }
    QCOMPARE(lines.size(), 2);
    // Right to left and top down: the first word of the payee opens the
    // first line, the ellipsis closes the second.
    const auto before = [](const Word &a, const Word &b) {
      const double ay = (a.yMin + a.yMax) / 2, by = (b.yMin + b.yMax) / 2;
      // Lines more than 1 mm apart order top down; on the same line, the larger right edge comes
      // first.
      if (qAbs(ay - by) * kMmPerPoint > 1) return ay < by;
      return a.xMax > b.xMax;
    };
    // minmax_element gives the earliest word, at the top right, and the latest, at the end of the
    // bottom line.
    const auto [first, last] = std::minmax_element(words.cbegin(), words.cend(), before);
    const auto is = [](const QString &read, const QString &word) {
      // -bbox gives a right-to-left word in presentation forms, in the order its letters stand.
      const QString logical = word.normalized(QString::NormalizationForm_KC);
      QString folded = read.normalized(QString::NormalizationForm_KC);
      if (folded == logical) return true;
      std::reverse(folded.begin(), folded.end());
      return folded == logical;
    };
    // The payee's first word, up to its first space.
    QVERIFY2(is(first->text, payee.section(QLatin1Char(' '), 0, 0)), qPrintable(first->text));
    QVERIFY2(last->text.contains(QChar(0x2026)), qPrintable(last->text));
    // Exactly one ellipsis across all the words.
    QCOMPARE(std::count_if(words.cbegin(), words.cend(),
                           [](const Word &w) { return w.text.contains(QChar(0x2026)); }),
             1);
  }

  void pngOfOneCheque() {
    const QString png = mHome->file(QStringLiteral("cheque.png"));
    QStringList args = chequeArgs(png);
    // The same cheque with a .png output, which must load as an image.
    args << QStringLiteral("--set") << QStringLiteral("P-mablagh=1");
    const Run r = run(test::binary(QStringLiteral("tarvandctl")), args);
    QVERIFY2(r.status == 0, qPrintable(r.err));
    QImage image(png);
    QVERIFY(!image.isNull());
    // 210 mm / 25.4 * 150 = 1240.2 and 297 mm / 25.4 * 150 = 1753.9, rounded to 1240 x 1754.
    QCOMPARE(image.size(), QSize(1240, 1754)); // A4 at 150 DPI
  }

  void batchOfQuotedLines() {
    // A quoted comma in the payee, a quoted grouped amount, a blank line, doubled quotes and an
    // empty fourth field. The blank line is no cheque, so three are composed.
    mHome->write(QStringLiteral("cheques.csv"),
                 QByteArrayLiteral("1394/02/05,\"Rezaei, Ali\",\"1,250,000\",rent\r\n"
                                   "\r\n"
                                   "1394/02/06,\"Nam \"\"Vizhe\"\"\",500000,\n"
                                   "1394/02/07,Third,700000\n"));
    const QString pdf = mHome->file(QStringLiteral("batch.pdf"));
    const Run r = run(test::binary(QStringLiteral("tarvandctl")),
                      {QStringLiteral("compose"), QStringLiteral("--db"), mDb, QStringLiteral("--template"),
                       kSample, QStringLiteral("--batch"), mHome->file(QStringLiteral("cheques.csv")),
                       QStringLiteral("--set"), QStringLiteral("P-mablagh=1"), QStringLiteral("--set"),
                       QStringLiteral("chmablagh=1"), QStringLiteral("--out"), pdf});
    QVERIFY2(r.status == 0, qPrintable(r.err));
    QVERIFY(r.err.contains(QLatin1String("composed 3 of 3")));
    const QList<QList<Word>> pages = wordsOf(pdf);
    // Three pages, one per composed cheque.
    QCOMPARE(pages.size(), 3);
    auto texts = [](const QList<Word> &words) {
      QStringList t;
      for (const Word &w : words)
        t << w.text;
      return t.join(QLatin1Char(' '));
    };
    QVERIFY(texts(pages.at(0)).contains(QLatin1String("Rezaei, Ali")));
    // The amount reads grouped and followed by a slash, with P-mablagh and chmablagh set.
    QVERIFY(texts(pages.at(0)).contains(QLatin1String("1,250,000/")));
    // Doubled quotes are one quote; in a right-to-left line the closing one
    // shows at the left, so the words are checked apart.
    QVERIFY(texts(pages.at(1)).contains(QLatin1String("Nam")));
    QVERIFY(texts(pages.at(1)).contains(QLatin1String("\"Vizhe")));
    // The field Nam ""Vizhe"" becomes Nam "Vizhe": two quotes, no more.
    QCOMPARE(texts(pages.at(1)).count(QLatin1Char('"')), 2);
    QVERIFY(texts(pages.at(2)).contains(QLatin1String("700,000/")));
  }

  // Quoted fields may span lines (RFC 4180); the records after them keep
  // their numbers, and progress comes in whole lines when standard error is
  // not a terminal.
  void batchWithLineBreaksInQuotes() {
    mHome->write(QStringLiteral("cheques.csv"),
                 QByteArrayLiteral("1394/02/05,Ali,100,\"rent\r\nfor Ordibehesht\"\r\n"
                                   "1394/02/06,\"Sara\",200,\"a \"\"b\"\"\nc\"\n"
                                   "1394/02/07,Third,300\n"));
    const QString pdf = mHome->file(QStringLiteral("batch.pdf"));
    const Run r = run(test::binary(QStringLiteral("tarvandctl")),
                      {QStringLiteral("compose"), QStringLiteral("--db"), mDb, QStringLiteral("--template"),
                       kSample, QStringLiteral("--batch"), mHome->file(QStringLiteral("cheques.csv")),
                       QStringLiteral("--set"), QStringLiteral("Chvaj=1"), QStringLiteral("--out"), pdf});
    QVERIFY2(r.status == 0, qPrintable(r.err));
    // The whole of standard error is compared: three progress lines and nothing else.
    QCOMPARE(r.err, QStringLiteral("composed 1 of 3\ncomposed 2 of 3\ncomposed 3 of 3\n"));
    const QList<QList<Word>> pages = wordsOf(pdf);
    QCOMPARE(pages.size(), 3);
    auto has = [](const QList<Word> &words, const QString &text) {
      return std::any_of(words.cbegin(), words.cend(), [&](const Word &w) { return w.text == text; });
    };
    // Each cheque is on its own page, so the breaks inside quotes did not split any record.
    QVERIFY(has(pages.at(0), QStringLiteral("Ordibehesht")));
    QVERIFY(has(pages.at(1), QStringLiteral("Sara")));
    QVERIFY(has(pages.at(2), QStringLiteral("Third")));
  }

  void batchInAnyEncodingPrintsTheSamePayees_data() {
    QTest::addColumn<QByteArray>("csv");
    QTest::newRow("UTF-8") << kPersianBatch.toUtf8();
    QTest::newRow("UTF-8 with its mark") << QByteArray("\xEF\xBB\xBF") + kPersianBatch.toUtf8();
    QTest::newRow("UTF-16LE with its mark") << utf16(kPersianBatch, false);
    QTest::newRow("UTF-16BE with its mark") << utf16(kPersianBatch, true);
    QTest::newRow("Windows-1256") << kPersianBatch1256;
  }
  // Whatever the encoding Excel or another program saved the file in, the
  // records are the same and each cheque bears its payee, never U+FFFD.
  void batchInAnyEncodingPrintsTheSamePayees() {
    QFETCH(QByteArray, csv);
    QList<printing::BatchRecord> records;
    QList<printing::BatchRecord> utf8Records;
    // batchRecords returns no error for the UTF-8 reference. Every encoding must give the same
    // line numbers and fields.
    QCOMPARE(printing::batchRecords(kPersianBatch.toUtf8(), utf8Records), std::nullopt);
    QCOMPARE(printing::batchRecords(csv, records), std::nullopt);
    QCOMPARE(records.size(), utf8Records.size());
    for (qsizetype i = 0; i < records.size(); ++i) {
      QCOMPARE(records.at(i).line, utf8Records.at(i).line);
      QCOMPARE(records.at(i).fields, utf8Records.at(i).fields);
    }

    mHome->write(QStringLiteral("cheques.csv"), csv);
    const QString pdf = mHome->file(QStringLiteral("batch.pdf"));
    const Run r = run(test::binary(QStringLiteral("tarvandctl")),
                      {QStringLiteral("compose"), QStringLiteral("--db"), mDb, QStringLiteral("--template"),
                       kSample, QStringLiteral("--batch"), mHome->file(QStringLiteral("cheques.csv")),
                       QStringLiteral("--out"), pdf});
    QVERIFY2(r.status == 0, qPrintable(r.err));
    // test::pdfPages gives each page's text; each payee appears once, on its own page.
    const QStringList pages = test::pdfPages(pdf);
    QCOMPARE(pages.size(), kPersianPayees.size());
    for (qsizetype i = 0; i < pages.size(); ++i) {
      QVERIFY2(test::occurrences(pages.at(i), kPersianPayees.at(i)) == 1, qPrintable(pages.at(i)));
      QVERIFY(!pages.at(i).contains(QChar::ReplacementCharacter));
    }
  }

  // Dates and amounts written with Persian or Arabic-Indic digits, and the
  // Arabic thousands separator, as a Persian spreadsheet writes them.
  void batchWithPersianDigits() {
    mHome->write(QStringLiteral("cheques.csv"),
                 QStringLiteral("۱۴۰۵/۱۰/۰۱,علي رضايي,۱۲٬۵۰۰\n١٤٠٥/١٠/٠٢,سارا,٢٥٠٠٠\n").toUtf8());
    const QString pdf = mHome->file(QStringLiteral("batch.pdf"));
    const Run r = run(test::binary(QStringLiteral("tarvandctl")),
                      {QStringLiteral("compose"), QStringLiteral("--db"), mDb, QStringLiteral("--template"),
                       kSample, QStringLiteral("--batch"), mHome->file(QStringLiteral("cheques.csv")),
                       QStringLiteral("--out"), pdf});
    QVERIFY2(r.status == 0, qPrintable(r.err));
    // Both lines are composed, so neither the digits nor the separator were refused.
    QCOMPARE(r.err, QStringLiteral("composed 1 of 2\ncomposed 2 of 2\n"));
    QCOMPARE(test::pdfPages(pdf).size(), 2);
  }

  void badLineStopsAndWritesNothing_data() {
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QString>("message");
    // Each row pairs a CSV with text that the single error line must contain. Rows giving only the
    // line prefix check just the line number.
    QTest::newRow("decimal amount") << QByteArrayLiteral("1394/02/05,A,100\n1394/02/06,B,12.5\n")
                                    << QStringLiteral(u"سطر 2:");
    QTest::newRow("open quote") << QByteArrayLiteral("1394/02/05,\"A,100\n") << QStringLiteral(u"سطر 1:");
    QTest::newRow("blank payee") << QByteArrayLiteral("1394/02/05,A,100\n\n1394/02/05, ,100\n")
                                 << QStringLiteral(u"سطر 3:");
    // Found before the first page is composed.
    QTest::newRow("bad last line")
        << QByteArrayLiteral("1394/02/05,A,100\n1394/02/06,B,200\n1394/02/07,C,300\n1404/12/30,D,400\n")
        << QStringLiteral(u"سطر 4: روز تاريخ صحيح نمي باشد");
    QTest::newRow("line numbers count the breaks inside quotes")
        << QByteArrayLiteral("1394/02/05,\"A\nB\",100\n1394/02/06,C,1000000000000000000\n")
        << QStringLiteral(u"سطر 3: اين مبلغ به حروف نوشته نمي شود");
    // Both bad lines are found; the message names the first and counts the other.
    QTest::newRow("every bad line counted")
        << QByteArrayLiteral("1394/2/5,A,100\n1394/02/06,B,-5\n1394/02/07,C,300\n")
        << QStringLiteral(u"سطر 1: تاريخ به شکل سال/ماه/روز با ده نويسه و فقط رقم (مانند 1403/01/05) نيست: "
                          u"1394/2/5 (و 1 سطر نادرست ديگر)");
    QTest::newRow("date with a sign") << QByteArrayLiteral("+394/02/05,A,100\n") << QStringLiteral(u"سطر 1:");
    QTest::newRow("date with trailing text")
        << QByteArrayLiteral("1394/02/05x,A,100\n") << QStringLiteral(u"سطر 1:");
    // A bare carriage return inside quotes is refused, and the message shows it escaped.
    QTest::newRow("carriage return in the payee")
        << QByteArrayLiteral("1394/02/05,\"A\rB\",100\n") << QStringLiteral("A\\rB");
    QTest::newRow("too many fields") << QByteArrayLiteral("1394/02/05,A,100,x,y\n")
                                     << QStringLiteral(u"اين سطر 5 فيلد دارد");
    // Files that are no text of the encodings read: refused on their line
    // before anything prints.
    QTest::newRow("NUL byte") << QByteArrayLiteral("1394/02/05,A,100\n1394/02/06,B\0,200\n")
                              << QStringLiteral(u"سطر 2: متن با هيچ يک از کدگذاري هاي UTF-8، UTF-16 و "
                                                u"Windows-1256 خوانده نمي شود");
    // mid(2) drops the byte order mark.
    QTest::newRow("UTF-16 without its mark")
        << utf16(QStringLiteral("1394/02/05,A,100\n"), false).mid(2) << QStringLiteral(u"سطر 1:");
    QTest::newRow("UTF-8 mark before other bytes")
        << QByteArrayLiteral("\xEF\xBB\xBF"
                             "1394/02/05,A,100\n1394/02/06,B,100\n1394/02/07,\xD9\xBE\xC7,100\n")
        << QStringLiteral(u"سطر 3:");
    QTest::newRow("UTF-16LE with a lone surrogate")
        << utf16(QStringLiteral("1394/02/05,A,100\n1394/02/06,B") + QChar(0xD800) + QStringLiteral(",100\n"),
                 false)
        << QStringLiteral(u"سطر 2:");
    // One extra byte leaves the UTF-16 text an odd number of bytes long.
    QTest::newRow("UTF-16BE cut after an odd byte")
        << utf16(QStringLiteral("1394/02/05,A,100\n1394/02/06,B,100"), true) + QByteArray(1, '\0')
        << QStringLiteral(u"سطر 2:");
    QTest::newRow("replacement character")
        << QByteArrayLiteral("1394/02/05,A\xEF\xBF\xBD,100\n")
        << QStringLiteral(u"سطر 1: متن نويسه U+FFFD دارد که بر چک چاپ نمي شود");
  }
  void badLineStopsAndWritesNothing() {
    QFETCH(QByteArray, csv);
    QFETCH(QString, message);
    mHome->write(QStringLiteral("bad.csv"), csv);
    const QString pdf = mHome->file(QStringLiteral("bad.pdf"));
    const Run r = run(test::binary(QStringLiteral("tarvandctl")),
                      {QStringLiteral("compose"), QStringLiteral("--db"), mDb, QStringLiteral("--template"),
                       kSample, QStringLiteral("--batch"), mHome->file(QStringLiteral("bad.csv")),
                       QStringLiteral("--out"), pdf});
    // Status 2 for refused input, with one line on standard error, no progress lines and no PDF.
    QCOMPARE(r.status, 2);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QVERIFY2(!r.err.contains(QLatin1String("composed")), qPrintable(r.err));
    QCOMPARE(r.err.count(u'\n'), 1);
    QVERIFY(!QFile::exists(pdf));
  }

  // A message quotes at most 80 characters of the bad input and shows
  // control characters as escapes, never raw.
  void messagesQuoteLittleAndNoControlBytes() {
    // ESC [ 2 J and BEL come before 500 x's. The field is quoted, so the payee is a single field.
    const QByteArray payee = "\x1b[2J\x07" + QByteArray(500, 'x');
    mHome->write(QStringLiteral("bad.csv"), "1394/02/05,A,100\n1394/02/06,\"" + payee + "\",100\n");
    const Run r = run(test::binary(QStringLiteral("tarvandctl")),
                      {QStringLiteral("compose"), QStringLiteral("--db"), mDb, QStringLiteral("--template"),
                       kSample, QStringLiteral("--batch"), mHome->file(QStringLiteral("bad.csv")),
                       QStringLiteral("--out"), mHome->file(QStringLiteral("bad.pdf"))});
    QCOMPARE(r.status, 2);
    const QString tail = QStringLiteral(u"سطر 2: نويسه کنترلي در «در وجه»: ");
    // Nothing follows the ellipsis but the newline, so the quote is cut at 80 characters.
    QVERIFY2(r.err.contains(tail), qPrintable(r.err));
    // Eighty characters: the five of the escape sequence and 75 of the rest.
    QCOMPARE(r.err.mid(r.err.indexOf(tail) + tail.size()),
             QStringLiteral("\\x1b[2J\\x07") + QString(75, u'x') + QChar(0x2026) + u'\n');
  }

  void amountsWithoutWordsAreRefused_data() {
    QTest::addColumn<QString>("amount");
    // Words exist up to 999,999,999,999,999,999, one below 10^18. Every row lies above that or
    // below zero, including values past 64 bits, which must not wrap.
    QTest::newRow("10^18") << QStringLiteral("1000000000000000000");
    QTest::newRow("beyond 64 bits") << QStringLiteral("1234000000000000000000");
    QTest::newRow("largest 64-bit value") << QStringLiteral("9223372036854775807");
    QTest::newRow("negative") << QStringLiteral("-1250000");
  }
  void amountsWithoutWordsAreRefused() {
    QFETCH(QString, amount);
    const QString pdf = mHome->file(QStringLiteral("x.pdf"));
    QStringList args = chequeArgs(pdf);
    args[args.indexOf(QStringLiteral("--amount")) + 1] = amount;
    const Run r = run(test::binary(QStringLiteral("tarvandctl")), args);
    QCOMPARE(r.status, 2);
    // The whole line is compared, with the program's name in front.
    QCOMPARE(r.err, QStringLiteral(u"tarvandctl: اين مبلغ به حروف نوشته نمي شود: مبلغ بايد عددي از صفر تا "
                                   u"999,999,999,999,999,999 باشد\n"));
    QVERIFY(!QFile::exists(pdf));
  }

  void badInputStops_data() {
    QTest::addColumn<QStringList>("extra");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown key") << QStringList{QStringLiteral("--set"), QStringLiteral("Nope=1")}
                                 << QStringLiteral("Nope=1");
    QTest::newRow("no such template") << QStringList{QStringLiteral("--template"), QStringLiteral("X")}
                                      << QStringLiteral("قالب چکي با نام «X» وجود ندارد.");
    QTest::newRow("date with trailing text")
        << QStringList{QStringLiteral("--date"), QStringLiteral("1394/02/05x")}
        << QStringLiteral(u"سال/ماه/روز");
    QTest::newRow("date with a sign") << QStringList{QStringLiteral("--date"), QStringLiteral("1394/-2/05")}
                                      << QStringLiteral(u"سال/ماه/روز");
    QTest::newRow("30 Esfand of a common year")
        << QStringList{QStringLiteral("--date"), QStringLiteral("1404/12/30")}
        << QStringLiteral(u"روز تاريخ صحيح نمي باشد");
    // An offset of 300 down puts the leaf past the bottom of the sheet.
    QTest::newRow("leaf below the sheet")
        << QStringList{QStringLiteral("--set"), QStringLiteral("Position-UD=300")}
        << QStringLiteral(u"بيرون از کاغذ");
  }
  void badInputStops() {
    QFETCH(QStringList, extra);
    QFETCH(QString, message);
    const QString pdf = mHome->file(QStringLiteral("x.pdf"));
    // The extra arguments follow the defaults, and the refusals show that a later --template or
    // --date is the one used.
    const Run r = run(test::binary(QStringLiteral("tarvandctl")), chequeArgs(pdf) + extra);
    QCOMPARE(r.status, 2);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    // No file is written on any refusal.
    QVERIFY(!QFile::exists(pdf));
  }
};

QTEST_MAIN(TestComposeCommand)
#include "test_compose_command.moc"
