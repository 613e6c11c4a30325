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
#include <QHash>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <algorithm>

#include <sys/stat.h>

using namespace tarvand;

namespace {

struct Run {
  int status = -1;
  QString err;
  bool finished = true;
};

Run tarvandctl(const QStringList &args) {
  QProcess p;
  p.start(test::binary(QStringLiteral("tarvandctl")), args);
  p.waitForFinished(120000);
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
          QString::fromUtf8(p.readAllStandardError())};
}

// The same, stopped after a minute: for a command that used to wait for ever.
Run tarvandctlCapped(const QStringList &args) {
  QProcess p;
  p.start(test::binary(QStringLiteral("tarvandctl")), args);
  const bool finished = p.waitForFinished(60000);
  if (!finished) {
    p.kill();
    p.waitForFinished();
  }
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
          QString::fromUtf8(p.readAllStandardError()), finished};
}

// What stands at `path`, its links not followed: "fifo", "link to TARGET",
// "folder", "file" or "".
QString kindOf(const QString &path) {
  struct stat st {};
  if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return QString();
  if (S_ISFIFO(st.st_mode)) return QStringLiteral("fifo");
  if (S_ISLNK(st.st_mode)) return QStringLiteral("link to ") + QFile::symLinkTarget(path);
  if (S_ISDIR(st.st_mode)) return QStringLiteral("folder");
  return QStringLiteral("file");
}

// Puts a `kind` ("fifo", "link to /dev/zero", "folder") at `path`.
bool makeSpecial(const QString &path, const QString &kind) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  if (kind == QLatin1String("fifo")) return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
  if (kind == QLatin1String("folder")) return QDir().mkdir(path);
  return QFile::link(kind.mid(QStringLiteral("link to ").size()), path);
}

// Every name in `folder`, special files and hidden ones included.
QStringList entriesIn(const QString &folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                QDir::Name);
}

const QString kNotAFile = QStringLiteral("يک فايل معمولي نيست و دست نخورده ماند.");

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

// A field as long as its column holds: `phrase` over and over, 255
// characters.
QString longText(const QString &phrase) {
  return phrase.repeated(255 / phrase.size() + 1).left(255);
}

// The memo of `phrases` (memo, phrase) that printed `word` as pdftotext reads
// it: folded, perhaps in the order its letters stand (but for the lam-alef
// ligature, which stays in reading order), with the dots of an ellipsis at
// either end; so a whole word is known by its letters in any order. A word cut
// short (the end of the 255 characters) counts as the phrase word it starts.
// Empty when no memo, or more than one, owns it.
QString ownerOf(const QString &word, const Fields &phrases) {
  qsizetype from = 0;
  qsizetype to = word.size();
  while (from < to && word.at(from) == QLatin1Char('.'))
    ++from;
  while (to > from && word.at(to - 1) == QLatin1Char('.'))
    --to;
  const QString logical = word.mid(from, to - from);
  QString visual = logical;
  std::reverse(visual.begin(), visual.end());
  QString letters = logical;
  std::sort(letters.begin(), letters.end());
  QStringList whole;
  QStringList started;
  for (const auto &p : phrases)
    for (const QString &part : p.second.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
      const QString f = test::folded(part);
      QString sorted = f;
      std::sort(sorted.begin(), sorted.end());
      if (sorted == letters)
        whole << p.first;
      else if (!logical.isEmpty() && (f.startsWith(logical) || f.startsWith(visual)))
        started << p.first;
    }
  whole.removeDuplicates();
  started.removeDuplicates();
  if (whole.size() == 1) return whole.first();
  return whole.isEmpty() && started.size() == 1 ? started.first() : QString();
}

// The same place on the page, to a tenth of a millimetre.
bool near(const QRectF &a, const QRectF &b) {
  return qAbs(a.left() - b.left()) < 0.1 && qAbs(a.top() - b.top()) < 0.1 &&
         qAbs(a.right() - b.right()) < 0.1;
}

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

  // A purpose, payee or reference as long as its column holds prints within
  // its memo: wrapped at a smaller face, and cut with an ellipsis at its end
  // where even that does not hold it. Every word lies in its memo's box and
  // on the page, clear of every label (the «بابت» before the purpose above
  // all), and the fixed texts stay where the form without fields has them.
  void longTextsKeepToTheirBoxes_data() {
    QTest::addColumn<QString>("form");
    QTest::addColumn<Fields>("phrases"); // memo, the phrase its 255 characters repeat
    // Each memo of a row has words of its own, so that a word read back
    // tells which memo printed it.
    const QString purpose = QStringLiteral("خريد کالا و خدمات شرکت ");
    const QString payee = QStringLiteral("بازرگاني پارس نوين ");
    const QString reference = QStringLiteral("صورتجلسه هيئت مديره ");
    QTest::newRow("cheque receipt")
        << QStringLiteral("RSP")
        << Fields{{QStringLiteral("Babat"), purpose},
                  {QStringLiteral("Darvajh"), payee},
                  {QStringLiteral("Dahande"), QStringLiteral("حسن احمدي فرزند علي ")},
                  {QStringLiteral("Girande"), QStringLiteral("مريم رضايي تهراني ")}};
    QTest::newRow("cheque payment order") << QStringLiteral("DSOne")
                                          << Fields{{QStringLiteral("babat"), purpose},
                                                    {QStringLiteral("Darvajh"), payee},
                                                    {QStringLiteral("Tebghe"), reference}};
    QTest::newRow("cash order") << QStringLiteral("RSN")
                                << Fields{{QStringLiteral("babat"), purpose},
                                          {QStringLiteral("Darvajh"), payee},
                                          {QStringLiteral("Tebghe"), reference}};
  }
  void longTextsKeepToTheirBoxes() {
    QFETCH(QString, form);
    QFETCH(Fields, phrases);
    const QString bare = mHome->file(QStringLiteral("bare.pdf"));
    Run r = tarvandctl(args(form, {}, bare));
    QVERIFY2(r.status == 0, qPrintable(r.err));
    Fields fields;
    for (const auto &p : phrases)
      fields.append({p.first, longText(p.second)});
    const QString pdf = mHome->file(QStringLiteral("long.pdf"));
    r = tarvandctl(args(form, fields, pdf));
    QVERIFY2(r.status == 0, qPrintable(r.err));

    forms::FormKind kind;
    QVERIFY(forms::formKindFromName(form, kind));
    const forms::Report design = forms::FormTemplates(mHome->path()).loadForDesign(kind);
    const QPointF origin(design.page.marginLeft, design.page.marginTop);
    const QRectF page(QPointF(0, 0), design.page.pageSize());
    QList<forms::ReportObject> labels;
    for (const forms::ReportObject &o : design.objects)
      if (o.kind == forms::ObjectKind::Memo && o.name.isEmpty()) labels << o;
    QVERIFY(std::any_of(labels.cbegin(), labels.cend(),
                        [](const forms::ReportObject &o) { return o.text == QStringLiteral("بابت"); }));

    // Words the form without fields has at the same place are its fixed
    // texts; every other word belongs to one of the long fields.
    QList<test::PdfWord> fixed = test::pdfWords(bare).value(0);
    QHash<QString, QList<test::PdfWord>> printed;
    for (const test::PdfWord &w : test::pdfWords(pdf).value(0)) {
      const auto same = std::find_if(fixed.cbegin(), fixed.cend(), [&](const test::PdfWord &f) {
        return f.text == w.text && near(f.mm, w.mm);
      });
      if (same != fixed.cend()) {
        fixed.erase(same);
        continue;
      }
      const QString memo = ownerOf(w.text, phrases);
      QVERIFY2(!memo.isEmpty(), qPrintable(QStringLiteral("a word of no field: ") + w.text));
      printed[memo] << w;
    }
    QVERIFY2(fixed.isEmpty(), qPrintable(QStringLiteral("moved or gone: ") + fixed.value(0).text));

    for (const auto &f : fields) {
      const QList<test::PdfWord> words = printed.value(f.first);
      QVERIFY2(words.size() >= 3, qPrintable(f.first));
      // A little room for the marks above and below the letters.
      const QRectF box = design.find(f.first)->rect.translated(origin).adjusted(-0.2, -0.5, 0.2, 0.5);
      for (const test::PdfWord &w : words) {
        const QString where = QStringLiteral("%1: %2 at %3,%4-%5,%6 mm")
                                  .arg(f.first, w.text)
                                  .arg(w.mm.left())
                                  .arg(w.mm.top())
                                  .arg(w.mm.right())
                                  .arg(w.mm.bottom());
        QVERIFY2(box.contains(w.mm), qPrintable(where));
        QVERIFY2(page.contains(w.mm), qPrintable(where));
        for (const forms::ReportObject &label : labels)
          QVERIFY2(!label.rect.translated(origin).intersects(w.mm),
                   qPrintable(where + QStringLiteral(" over ") + label.text));
      }
      // Read right to left and top down, the text starts with its first word
      // and, when it was cut, ends with the ellipsis.
      const auto before = [](const test::PdfWord &a, const test::PdfWord &b) {
        if (qAbs(a.mm.center().y() - b.mm.center().y()) > 1) return a.mm.center().y() < b.mm.center().y();
        return a.mm.right() > b.mm.right();
      };
      const auto [first, last] = std::minmax_element(words.cbegin(), words.cend(), before);
      QCOMPARE(ownerOf(first->text, {{f.first, f.second.section(QLatin1Char(' '), 0, 0)}}), f.first);
      const qsizetype cut = std::count_if(words.cbegin(), words.cend(), [](const test::PdfWord &w) {
        return w.text.contains(QLatin1String("..."));
      });
      if (words.size() < f.second.split(QLatin1Char(' '), Qt::SkipEmptyParts).size()) {
        QCOMPARE(cut, 1);
        QVERIFY2(last->text.contains(QLatin1String("...")),
                 qPrintable(f.first + QLatin1Char(' ') + last->text));
      } else {
        QCOMPARE(cut, 0);
      }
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

  void specialWorkingCopyIsRefusedAndLeft_data() {
    QTest::addColumn<QString>("kind");
    // Waited for a writer for ever.
    QTest::newRow("FIFO") << QStringLiteral("fifo");
    // Read gigabytes of zeros.
    QTest::newRow("link to /dev/zero") << QStringLiteral("link to /dev/zero");
    QTest::newRow("folder") << QStringLiteral("folder");
  }
  // Something that is no file where the working copy belongs: the command
  // stops at once and says so, and it stays where it is, neither kept as a
  // damaged template nor replaced by the fallback copy.
  void specialWorkingCopyIsRefusedAndLeft() {
    QFETCH(QString, kind);
    const QString rep = mHome->file(QStringLiteral("Rep/RSP.fr3"));
    QVERIFY(makeSpecial(rep, kind));
    const QString pdf = mHome->file(QStringLiteral("form.pdf"));
    const Run r = tarvandctlCapped(args(QStringLiteral("RSP"), {}, pdf));
    QVERIFY(r.finished);
    QCOMPARE(r.status, 2);
    QVERIFY2(r.err.contains(kNotAFile), qPrintable(r.err));
    QCOMPARE(r.err.count(u'\n'), 1);
    QVERIFY(!QFile::exists(pdf));
    QCOMPARE(kindOf(rep), kind);
    QCOMPARE(entriesIn(mHome->file(QStringLiteral("Rep"))), QStringList{QStringLiteral("RSP.fr3")});
  }

  // A damaged working copy whose fallback copy is a FIFO: nothing to put in
  // its place, so it stays as it is; the FIFO is never opened for reading.
  void specialFallbackCopyReplacesNothing() {
    mHome->write(QStringLiteral("Rep/RSN.fr3"), "<?xml version=\"1.0\"?><note/>");
    QVERIFY(makeSpecial(mHome->file(QStringLiteral("tempRep/RSN.fr3")), QStringLiteral("fifo")));
    const QString pdf = mHome->file(QStringLiteral("form.pdf"));
    const Run r = tarvandctlCapped(args(QStringLiteral("RSN"), {}, pdf));
    QVERIFY(r.finished);
    QCOMPARE(r.status, 2);
    QVERIFY2(r.err.startsWith(QStringLiteral("tarvandctl: فايل گزارش خراب شده است فايل صحيح جايگزين شد")),
             qPrintable(r.err));
    QVERIFY(!QFile::exists(pdf));
    QCOMPARE(mHome->read(QStringLiteral("Rep/RSN.fr3")), QByteArray("<?xml version=\"1.0\"?><note/>"));
    QCOMPARE(entriesIn(mHome->file(QStringLiteral("Rep"))), QStringList{QStringLiteral("RSN.fr3")});
    QCOMPARE(kindOf(mHome->file(QStringLiteral("tempRep/RSN.fr3"))), QStringLiteral("fifo"));
  }

  // A working copy of more than 16 MiB is no template of ours, however
  // well-formed: kept beside and replaced like any damaged one.
  void oversizedWorkingCopyIsRecovered() {
    const QString pdf = mHome->file(QStringLiteral("form.pdf"));
    QCOMPARE(tarvandctl(args(QStringLiteral("RSP"), {}, pdf)).status, 0);
    QFile::remove(pdf);
    QByteArray big = mHome->read(QStringLiteral("tempRep/RSP.fr3"));
    const qsizetype root = big.indexOf("<tarvand-report");
    QVERIFY(root > 0);
    big.insert(root, "<!--" + QByteArray(17 * 1024 * 1024, 'x') + "-->\n");
    mHome->write(QStringLiteral("Rep/RSP.fr3"), big);
    const Run r = tarvandctl(args(QStringLiteral("RSP"), {}, pdf));
    QCOMPARE(r.status, 2);
    QVERIFY2(r.err.contains(QStringLiteral("بزرگتر از 16 مگابايت است")), qPrintable(r.err.left(300)));
    QVERIFY(!QFile::exists(pdf));
    QCOMPARE(mHome->read(QStringLiteral("Rep/RSP.fr3.damaged")), big);
    QCOMPARE(mHome->read(QStringLiteral("Rep/RSP.fr3")), mHome->read(QStringLiteral("tempRep/RSP.fr3")));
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
                                   << QStringLiteral("فرم RSP خانه «Nope» را ندارد.");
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
