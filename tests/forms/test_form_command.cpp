#include "data/database.h"
#include "data/document_counter.h"
#include "forms/form_kind.h"
#include "forms/form_templates.h"
#include "forms/report.h"
#include "templates/sample_template.h"
#include "tests/forms/pdf_text.h"
#include "tests/test_support.h"
#include "text/add2harf.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <algorithm>

using namespace tarvand;

namespace {

struct Run {
  int status = -1;
  QString err;
};

Run tarvandctl(const QStringList &args) {
  QProcess p;
  p.start(test::binary(QStringLiteral("tarvandctl")), args);
  p.waitForFinished(120000);
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
          QString::fromUtf8(p.readAllStandardError())};
}

using Fields = QList<QPair<QString, QString>>;

// The fixed texts of each built-in form, right to left and top to bottom.
const QStringList kReceiptTexts = {QStringLiteral("رسيد چک"),
                                   QStringLiteral("تاريخ"),
                                   QStringLiteral("شماره"),
                                   QStringLiteral("يک فقره چک به مبلغ "),
                                   QStringLiteral("ريال"),
                                   QStringLiteral("ريال"),
                                   QStringLiteral("به تاريخ"),
                                   QStringLiteral("به شماره چک"),
                                   QStringLiteral("از بانک"),
                                   QStringLiteral("شعبه"),
                                   QStringLiteral("در وجه  آقا / خانم  / شرکت"),
                                   QStringLiteral("بابت"),
                                   QStringLiteral("توسط  آقا /خانم / شرکت"),
                                   QStringLiteral("به اينجانب  خانم / آقا /شرکت "),
                                   QStringLiteral("تحويل شد"),
                                   QStringLiteral("تحويل دهنده"),
                                   QStringLiteral("تحويل گيرنده")};
const QStringList kPaymentOrderTexts = {
    QStringLiteral("باسمه تعالي"),    QStringLiteral("دستور پرداخت"),
    QStringLiteral("تاريخ"),          QStringLiteral("شماره"),
    QStringLiteral("طبق "),           QStringLiteral("خواهشمند است با صدور يک فقره چک به مبلغ"),
    QStringLiteral("ريال "),          QStringLiteral("به تاريخ "),
    QStringLiteral("از بانک"),        QStringLiteral("شعبه"),
    QStringLiteral("به شماره حساب"),  QStringLiteral("به شماره چک"),
    QStringLiteral("در وجه "),        QStringLiteral("بابت"),
    QStringLiteral("موافقت فرماييد"), QStringLiteral("تنظيم کننده"),
    QStringLiteral("مدير مالي"),      QStringLiteral("مدير عامل")};
const QStringList kCashOrderTexts = {
    QStringLiteral("باسمه تعالي"), QStringLiteral(" دستور و رسيد نقدي"),
    QStringLiteral("تاريخ"),       QStringLiteral("شماره"),
    QStringLiteral("طبق"),         QStringLiteral(":  براي دريافت / پرداخت    وجه نقدي به مبلغ   "),
    QStringLiteral("ريال "),       QStringLiteral("در وجه "),
    QStringLiteral("بابت"),        QStringLiteral("موافقت فرماييد"),
    QStringLiteral("تنظيم کننده"), QStringLiteral("مدير مالي"),
    QStringLiteral("مدير عامل")};

const QString kCompany = QStringLiteral("بازرگاني نمونه");

} // namespace

Q_DECLARE_METATYPE(Fields)

class TestFormCommand : public QObject {
  Q_OBJECT

  std::unique_ptr<test::TempHome> mHome;
  QString mDb;

  QStringList args(const QString &form, const Fields &fields, const QString &out) const {
    QStringList a{QStringLiteral("form"), QStringLiteral("--db"), mDb, QStringLiteral("--form"), form};
    for (const auto &f : fields)
      a << QStringLiteral("--field") << f.first + QLatin1Char('=') + f.second;
    a << QStringLiteral("--out") << out;
    return a;
  }

  void addCompany() {
    QImage logo(40, 30, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "PNG");
    Database db;
    db.open(mDb);
    db.exec(QStringLiteral("insert into Logo (ComanyN, Logo) values (?, ?)"), {kCompany, png});
  }

private Q_SLOTS:
  void init() {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
      QSKIP("pdftotext (poppler-utils) is not installed");
    // The old home goes first: its end clears TARVAND_HOME.
    mHome.reset();
    mHome = std::make_unique<test::TempHome>();
    mDb = mHome->file(QStringLiteral("Date/Cheek.mdb"));
    templates::createDatabaseWithSample(mDb);
  }

  // Each field prints once, every fixed text of the design is there, the
  // amount is in words as Add2Harf spells it, and the company heads the form.
  void formReadsBack_data() {
    QTest::addColumn<QString>("form");
    QTest::addColumn<Fields>("fields");
    QTest::addColumn<QStringList>("fixed");
    QTest::addColumn<bool>("company");
    QTest::newRow("cheque receipt") << QStringLiteral("RSP")
                                    << Fields{{QStringLiteral("Date"), QStringLiteral("1403/05/12")},
                                              {QStringLiteral("shsanad"), QStringLiteral("7731")},
                                              {QStringLiteral("M_A"), QStringLiteral("3,456,000")},
                                              {QStringLiteral("DateCheek"), QStringLiteral("1403/06/20")},
                                              {QStringLiteral("Sh_Cheek"), QStringLiteral("845123")},
                                              {QStringLiteral("Bank"), QStringLiteral("تجارت")},
                                              {QStringLiteral("Shobe"), QStringLiteral("ونک")},
                                              {QStringLiteral("Darvajh"), QStringLiteral("شرکت آسمان")},
                                              {QStringLiteral("Babat"), QStringLiteral("اجاره دفتر")},
                                              {QStringLiteral("Dahande"), QStringLiteral("حسن احمدي")},
                                              {QStringLiteral("girande"), QStringLiteral("مريم کريمي")}}
                                    << kReceiptTexts << true;
    QTest::newRow("cheque payment order")
        << QStringLiteral("DSOne")
        << Fields{{QStringLiteral("Date"), QStringLiteral("1403/05/12")},
                  {QStringLiteral("Date2"), QStringLiteral("1403/06/20")},
                  {QStringLiteral("shsanad"), QStringLiteral("7731")},
                  {QStringLiteral("jamecheek"), QStringLiteral("3,456,000")},
                  {QStringLiteral("babat"), QStringLiteral("اجاره دفتر")},
                  {QStringLiteral("Bank"), QStringLiteral("تجارت")},
                  {QStringLiteral("Shobe"), QStringLiteral("ونک")},
                  {QStringLiteral("jari"), QStringLiteral("0105123456007")},
                  {QStringLiteral("Darvajh"), QStringLiteral("شرکت آسمان")},
                  {QStringLiteral("Tebghe"), QStringLiteral("صورتجلسه هيئت مديره")},
                  {QStringLiteral("shcheeck"), QStringLiteral("845123")}}
        << kPaymentOrderTexts << true;
    QTest::newRow("cash order, no company row")
        << QStringLiteral("RSN")
        << Fields{{QStringLiteral("Date"), QStringLiteral("1403/05/12")},
                  {QStringLiteral("shsanad"), QStringLiteral("7731")},
                  {QStringLiteral("jamecheek"), QStringLiteral("3,456,000")},
                  {QStringLiteral("babat"), QStringLiteral("اجاره دفتر")},
                  {QStringLiteral("Darvajh"), QStringLiteral("شرکت آسمان")},
                  {QStringLiteral("Tebghe"), QStringLiteral("صورتجلسه هيئت مديره")}}
        << kCashOrderTexts << false;
  }
  void formReadsBack() {
    QFETCH(QString, form);
    QFETCH(Fields, fields);
    QFETCH(QStringList, fixed);
    QFETCH(bool, company);
    if (company) addCompany();
    const QString pdf = mHome->file(QStringLiteral("form.pdf"));
    QStringList a = args(form, fields, pdf);
    a << QStringLiteral("--copies") << QStringLiteral("2");
    const Run r = tarvandctl(a);
    QVERIFY2(r.status == 0, qPrintable(r.err));
    const QStringList pages = test::pdfPages(pdf);
    QCOMPARE(pages.size(), 2); // the copies
    for (const QString &page : pages) {
      for (const auto &f : fields)
        QVERIFY2(test::occurrences(page, f.second) == 1, qPrintable(f.first + QLatin1Char(' ') + f.second));
      for (const QString &t : fixed)
        QVERIFY2(test::occurrences(page, t) >= 1, qPrintable(t));
      QCOMPARE(test::occurrences(page, kCompany), company ? 1 : 0);
      if (form == QLatin1String("RSP")) QCOMPARE(test::occurrences(page, Add2Harf(3456000)), 1);
    }
    // Every fixed text is in the working copy to the code point.
    forms::FormKind kind;
    QVERIFY(forms::formKindFromName(form, kind));
    const forms::Report design = forms::FormTemplates(mHome->path()).loadForDesign(kind);
    // Each word of a field lies in its memo's box (a little room for the
    // marks that stand above and below the letters).
    const QList<test::PdfWord> words = test::pdfWords(pdf).value(0);
    const QPointF origin(design.page.marginLeft, design.page.marginTop);
    for (const auto &f : fields) {
      const forms::ReportObject *memo = design.find(f.first);
      QVERIFY(memo);
      const QRectF box = memo->rect.translated(origin).adjusted(-1, -2, 1, 2);
      for (const QString &part : f.second.split(QLatin1Char(' '))) {
        // -bbox gives a right-to-left word in the order its letters stand.
        const QString logical = test::folded(part);
        QString visual = logical;
        std::reverse(visual.begin(), visual.end());
        const bool inside = std::any_of(words.cbegin(), words.cend(), [&](const test::PdfWord &w) {
          return (w.text == logical || w.text == visual) && box.contains(w.mm);
        });
        QVERIFY2(inside, qPrintable(f.first + QLatin1Char(' ') + part));
      }
    }
    for (const QString &t : fixed) {
      const bool there = std::any_of(design.objects.cbegin(), design.objects.cend(),
                                     [&](const forms::ReportObject &o) { return o.text == t; });
      QVERIFY2(there, qPrintable(t));
    }
  }

  // A damaged working copy is kept and replaced; the form is not written.
  // Without a number given, the form bears the one the screens would show:
  // on a file the counter of Config.ini, on a server the clerks' shared one.
  void numberWhenNotGiven_data() {
    QTest::addColumn<bool>("server");
    QTest::newRow("file") << false;
    QTest::newRow("server") << true;
  }
  void numberWhenNotGiven() {
    QFETCH(bool, server);
    mHome->write(QStringLiteral("Config.ini"), "[Setting-sanad]\r\nshsanad=7731\r\n");
    std::unique_ptr<test::EngineDatabase> shared;
    if (server) {
      shared = std::make_unique<test::EngineDatabase>(QStringLiteral("postgresql"), *mHome);
      TARVAND_REQUIRE_DATABASE(*shared);
      templates::createDatabaseWithSample(shared->location());
      Database db;
      db.open(shared->location());
      DocumentCounter(db, nullptr).raiseTo(4321);
      mDb = shared->location();
    }
    const QString pdf = mHome->file(QStringLiteral("numbered.pdf"));
    const Run r = tarvandctl(args(QStringLiteral("RSN"),
                                  {{QStringLiteral("Date"), QStringLiteral("1403/05/12")},
                                   {QStringLiteral("jamecheek"), QStringLiteral("3,456,000")},
                                   {QStringLiteral("babat"), QStringLiteral("اجاره دفتر")}},
                                  pdf));
    QVERIFY2(r.status == 0, qPrintable(r.err));
    const QString text = test::pdfPages(pdf).join(QLatin1Char('\n'));
    QVERIFY(test::occurrences(text, server ? QStringLiteral("4321") : QStringLiteral("7731")) > 0);
    QCOMPARE(test::occurrences(text, server ? QStringLiteral("7731") : QStringLiteral("4321")), 0);
  }

  void damagedWorkingCopyIsRecovered() {
    mHome->write(QStringLiteral("Rep/RSN.fr3"), "<?xml version=\"1.0\"?><note/>");
    const QString pdf = mHome->file(QStringLiteral("form.pdf"));
    const Run r = tarvandctl(args(QStringLiteral("RSN"), {}, pdf));
    QCOMPARE(r.status, 2);
    QVERIFY2(r.err.startsWith(QStringLiteral("tarvandctl: فايل گزارش خراب شده است فايل صحيح جايگزين شد")),
             qPrintable(r.err));
    QVERIFY(!QFile::exists(pdf));
    QCOMPARE(mHome->read(QStringLiteral("Rep/RSN.fr3.damaged")),
             QByteArray("<?xml version=\"1.0\"?><note/>"));
    QCOMPARE(mHome->read(QStringLiteral("Rep/RSN.fr3")), mHome->read(QStringLiteral("tempRep/RSN.fr3")));
    QCOMPARE(tarvandctl(args(QStringLiteral("RSN"), {}, pdf)).status, 0);
  }

  // An amount with a decimal point stops the form and leaves the template.
  void decimalAmountStops() {
    const QString pdf = mHome->file(QStringLiteral("form.pdf"));
    QCOMPARE(tarvandctl(args(QStringLiteral("DSOne"), {}, pdf)).status, 0);
    const QByteArray before = mHome->read(QStringLiteral("Rep/DSOne.fr3"));
    QFile::remove(pdf);
    const Run r = tarvandctl(
        args(QStringLiteral("DSOne"), {{QStringLiteral("jamecheek"), QStringLiteral("12.5")}}, pdf));
    QCOMPARE(r.status, 2);
    QVERIFY2(r.err.contains(QStringLiteral("اعشار ندارد")), qPrintable(r.err));
    QVERIFY(!QFile::exists(pdf));
    QCOMPARE(mHome->read(QStringLiteral("Rep/DSOne.fr3")), before);
    QCOMPARE(QDir(mHome->file(QStringLiteral("Rep"))).entryList(QDir::Files),
             QStringList{QStringLiteral("DSOne.fr3")});
  }

  void badArguments_data() {
    QTest::addColumn<QStringList>("extra");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown form") << QStringList{QStringLiteral("--form"), QStringLiteral("XYZ")}
                                  << QStringLiteral("--form takes RSP, RSN or DSOne");
    QTest::newRow("unknown field") << QStringList{QStringLiteral("--field"), QStringLiteral("Nope=1")}
                                   << QStringLiteral("RSP has no field \"Nope\"");
    QTest::newRow("field without =") << QStringList{QStringLiteral("--field"), QStringLiteral("Bank")}
                                     << QStringLiteral("--field takes NAME=TEXT");
    QTest::newRow("copies") << QStringList{QStringLiteral("--copies"), QStringLiteral("0")}
                            << QStringLiteral("--copies takes 1 to 99");
  }
  void badArguments() {
    QFETCH(QStringList, extra);
    QFETCH(QString, message);
    QStringList a{QStringLiteral("form"),
                  QStringLiteral("--db"),
                  mDb,
                  QStringLiteral("--form"),
                  QStringLiteral("RSP"),
                  QStringLiteral("--out"),
                  mHome->file(QStringLiteral("x.pdf"))};
    a << extra;
    const Run r = tarvandctl(a);
    QCOMPARE(r.status, 2);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
  }
};

QTEST_MAIN(TestFormCommand)
#include "test_form_command.moc"
