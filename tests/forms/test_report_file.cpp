#include "core/error.h"
#include "forms/report.h"
#include "forms/report_file.h"
#include "tests/test_support.h"

#include <QDir>
#include <QRegularExpression>
#include <QTest>

using namespace tarvand;
using namespace tarvand::forms;

namespace {

Report sample() {
  Report r;
  r.page.paper = QSizeF(148, 210);
  r.page.landscape = true;
  r.page.marginLeft = 7.5;
  r.page.copies = 3;
  ReportObject m;
  m.name = QStringLiteral("Girande");
  m.rect = QRectF(10, 20.25, 50, 8);
  // Doubled and trailing blanks are part of a form's texts.
  m.text = QStringLiteral("به اينجانب  خانم / آقا /شرکت ");
  m.fontFamily = QStringLiteral("B Nazanin");
  m.fontSize = 11.5;
  m.bold = true;
  m.align = HAlign::Centre;
  m.valign = VAlign::Bottom;
  m.wordWrap = true;
  r.objects << m;
  ReportObject p;
  p.kind = ObjectKind::Picture;
  p.name = QStringLiteral("Pic");
  p.rect = QRectF(1, 2, 3, 4);
  p.picture = QByteArray("\x89PNG\r\n\x1a\n\0\1\2", 11);
  r.objects << p;
  ReportObject l;
  l.kind = ObjectKind::Line;
  l.rect = QRectF(190, 5, -180, 0);
  l.lineWidth = 0.4;
  r.objects << l;
  Band header{BandKind::PageHeader, 9, {}};
  ReportObject h = m;
  h.name = QStringLiteral("Head");
  h.text = QStringLiteral("[Page] / [Pages]");
  h.rightToLeft = false;
  h.align = HAlign::Left;
  header.objects << h;
  Band data{BandKind::Data, 6.5, {}};
  ReportObject frame;
  frame.kind = ObjectKind::Frame;
  frame.rect = QRectF(0, 0, 120, 6.5);
  data.objects << frame;
  r.bands << header << data;
  return r;
}

const QByteArray kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

} // namespace

class TestReportFile : public QObject {
  Q_OBJECT

private Q_SLOTS:
  void savedReportReadsBackTheSame() {
    test::TempHome home;
    const QString path = home.file(QStringLiteral("Rep/a.fr3"));
    saveReport(sample(), path);
    const Report back = loadReport(path);
    QCOMPARE(back.objects.size(), 3);
    QCOMPARE(back.objects.at(0).text, QStringLiteral("به اينجانب  خانم / آقا /شرکت "));
    QVERIFY(back == sample());
  }

  void objectsAreFoundWithoutRegardToCase() {
    Report r = sample();
    QVERIFY(r.find(QStringLiteral("girande")));
    QCOMPARE(r.find(QStringLiteral("PIC"))->kind, ObjectKind::Picture);
    QCOMPARE(r.find(QStringLiteral("head"))->text, QStringLiteral("[Page] / [Pages]"));
    QVERIFY(!r.find(QStringLiteral("Dahande")));
    QCOMPARE(r.missing({QStringLiteral("GIRANDE"), QStringLiteral("Dahande"), QStringLiteral("pic")}),
             QStringList{QStringLiteral("Dahande")});
    r.setText(QStringLiteral("GIRANDE"), QStringLiteral("مريم"));
    QCOMPARE(r.objects.at(0).text, QStringLiteral("مريم"));
    r.setPicture(QStringLiteral("pic"), QByteArray("x"));
    QCOMPARE(r.objects.at(1).picture, QByteArray("x"));
    // Text goes into memos only, pictures into pictures only.
    QVERIFY_THROWS_EXCEPTION(Error, r.setText(QStringLiteral("Pic"), QStringLiteral("x")));
    QVERIFY_THROWS_EXCEPTION(Error, r.setPicture(QStringLiteral("Girande"), QByteArray("x")));
    QVERIFY_THROWS_EXCEPTION(Error, r.setText(QStringLiteral("Dahande"), QStringLiteral("x")));
  }

  void brokenFilesAreNamedWithLineAndReason_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");
    const QByteArray page = "<page width=\"148\" height=\"210\"/>\n";
    QTest::newRow("not XML") << QByteArray("PK\3\4 binary junk")
                             << QStringLiteral("line 1: not a well-formed XML file");
    QTest::newRow("empty") << QByteArray(" \n") << QStringLiteral("line 1: the file is empty");
    QTest::newRow("another program's XML")
        << kHead + "<html>\n<body/>\n</html>\n"
        << QStringLiteral("line 2: not a Tarvand report: the document is <html>");
    QTest::newRow("newer version") << kHead + "<tarvand-report version=\"2\">\n" + page + "</tarvand-report>"
                                   << QStringLiteral(
                                          "line 2: format version 2 is newer than this program reads (1)");
    QTest::newRow("no page") << kHead + "<tarvand-report version=\"1\">\n</tarvand-report>\n"
                             << QStringLiteral("the report has no <page>");
    QTest::newRow("memo without width")
        << kHead + "<tarvand-report version=\"1\">\n" + page +
               "<memo name=\"Date\" x=\"1\" y=\"2\" height=\"3\">t</memo>\n</tarvand-report>"
        << QStringLiteral("line 4: <memo> has no attribute \"width\"");
    QTest::newRow("number that is not one")
        << kHead + "<tarvand-report version=\"1\">\n" + page +
               "\n<line x=\"1\" y=\"abc\" width=\"3\" height=\"0\"/>\n</tarvand-report>"
        << QStringLiteral("line 5: attribute \"y\" of <line> is not a number: \"abc\"");
    QTest::newRow("unknown object")
        << kHead + "<tarvand-report version=\"1\">\n" + page +
               "<chart x=\"1\" y=\"2\" width=\"3\" height=\"4\"/>\n</tarvand-report>"
        << QStringLiteral("line 4: unknown element <chart>");
    QTest::newRow("bad alignment")
        << kHead + "<tarvand-report version=\"1\">\n" + page +
               "<memo x=\"1\" y=\"2\" width=\"3\" height=\"4\" align=\"middle\"/>\n</tarvand-report>"
        << QStringLiteral("attribute \"align\" of <memo> is not one of right|centre|left");
    QTest::newRow("margins eat the page")
        << kHead + "<tarvand-report version=\"1\">\n<page width=\"148\" height=\"210\" left=\"80\" "
                   "right=\"80\"/>\n</tarvand-report>"
        << QStringLiteral("line 3: the margins leave nothing of the page");
    QTest::newRow("cut short") << kHead + "<tarvand-report version=\"1\">\n" + page + "<memo x=\"1\""
                               << QStringLiteral("not a well-formed XML file");
  }
  void brokenFilesAreNamedWithLineAndReason() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    test::TempHome home;
    home.write(QStringLiteral("Rep/RSP.fr3"), bytes);
    const QString path = home.file(QStringLiteral("Rep/RSP.fr3"));
    try {
      loadReport(path);
      QFAIL("loaded");
    } catch (const Error &e) {
      // The clerk's line names the file and the line; the reason follows.
      const QStringList lines = e.message().split(u'\n');
      QCOMPARE(lines.size(), 2);
      const QRegularExpression where(QStringLiteral("^line (\\d+): "));
      const QRegularExpressionMatch at = where.match(expected);
      if (at.hasMatch())
        QCOMPARE(lines.at(0), QStringLiteral(u"الگوي گزارش «\u200E%1\u200E» در سطر %2 خوانده نشد.")
                                  .arg(QDir::toNativeSeparators(path), at.captured(1)));
      QVERIFY2(lines.at(1).contains(QString(expected).remove(where)), qPrintable(e.message()));
    }
  }
};

QTEST_MAIN(TestReportFile)
#include "test_report_file.moc"
