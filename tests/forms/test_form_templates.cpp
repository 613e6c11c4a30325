/*
 * Qt tests for report templates kept in a temporary home, with a working copy under Rep and a
 * fallback copy under tempRep. Each test builds a FormTemplates over that home and calls
 * ensureFallback before loadForPrint, as the screen would. It then checks what the user is told,
 * whether a report came back, the exact bytes left in each file and the file listing of Rep. Later
 * tests cover fill errors, which leave files alone, and design loading, which never replaces. They
 * also cover the order of checks in prepareForm, amount parsing and which inputs count as required
 * for each form.
 */
#include "core/error.h"
#include "forms/builtin_forms.h"
#include "forms/form_fill.h"
#include "forms/form_kind.h"
#include "forms/form_preview.h"
#include "forms/form_templates.h"
#include "forms/form_texts.h"
#include "forms/report.h"
#include "forms/report_file.h"
#include "tests/test_support.h"

#include <QDir>
#include <QTest>

using namespace tarvand;
using namespace tarvand::forms;

namespace {

// What the user is told when the working copy had to be replaced, written out
// so that a wrong code point shows.
const QString kToldRecovered = QStringLiteral("فايل گزارش خراب شده است فايل صحيح جايگزين شد");

// Starting states for templateRule. WithoutGirande and DamagedWithoutFallback write the same
// damaged bytes, as do ForeignXml and DamagedTwice; they differ only in what happens around the
// load.
enum class Setup {
  NoFolders,
  NoWorkingCopy,
  NoFallbackCopy,
  WithoutGirande,
  NotXml,
  ForeignXml,
  NewerVersion,
  DamagedWithoutFallback,
  DamagedTwice,
};

// What Rep/RSP.fr3 holds afterwards.
enum class After { BuiltIn, Redesign, Damaged };

// The serialized built-in RSP form, compared byte for byte against both the restored working copy
// and the fallback copy.
QByteArray builtIn() {
  return serializeReport(builtinForm(FormKind::RSP));
}

// A user's redesign: the built-in receipt with its title moved.
QByteArray redesign() {
  // A valid template whose bytes differ from builtIn(), so After::Redesign can tell a kept
  // redesign from a restored one. Needs the built-in form to have at least four objects.
  Report r = builtinForm(FormKind::RSP);
  r.objects[3].rect.translate(0, 5);
  return serializeReport(r);
}

// Removes every object named Girande, giving a well-formed report that loadForPrint rejects for a
// missing required name.
QByteArray withoutGirande() {
  Report r = builtinForm(FormKind::RSP);
  r.objects.removeIf([](const ReportObject &o) { return o.name == QLatin1String("Girande"); });
  return serializeReport(r);
}

// Hidden files are listed too, so a stray backup shows up. Name order makes listings
// deterministic, e.g. RSP.fr3, then RSP.fr3.damaged, then RSP.fr3.damaged.2.
QStringList entries(const QString &folder) {
  return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

// Registering the enums lets addColumn and QFETCH carry them.
Q_DECLARE_METATYPE(Setup)
Q_DECLARE_METATYPE(After)

class TestFormTemplates : public QObject {
  Q_OBJECT

private Q_SLOTS:
  // Showing the screen ensures the fallback copy; the preview loads the
  // working copy, recovering it when it cannot be used.
  void templateRule_data() {
    // An empty told means the report loaded silently. repFiles is the exact listing of Rep, and an
    // empty reason skips the check of load.reason.
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QString>("told");
    QTest::addColumn<After>("after");
    QTest::addColumn<QStringList>("repFiles");
    QTest::addColumn<QString>("reason");
    const QStringList rsp{QStringLiteral("RSP.fr3")};
    // Listing expected once a damaged working copy has been moved aside.
    const QStringList kept{QStringLiteral("RSP.fr3"), QStringLiteral("RSP.fr3.damaged")};
    // With no folders at all, loading creates the working copy from the built-in form without
    // telling the user anything.
    QTest::newRow("missing folders") << Setup::NoFolders << QString() << After::BuiltIn << rsp << QString();
    QTest::newRow("missing working copy")
        << Setup::NoWorkingCopy << QString() << After::BuiltIn << rsp << QString();
    // ensureFallback fills only tempRep, so a valid redesign in Rep survives untouched.
    QTest::newRow("missing fallback copy")
        << Setup::NoFallbackCopy << QString() << After::Redesign << rsp << QString();
    QTest::newRow("working copy without Girande")
        << Setup::WithoutGirande << kToldRecovered << After::BuiltIn << kept
        << QStringLiteral("خانه هاي لازم را ندارد.\nGirande");
    QTest::newRow("not XML") << Setup::NotXml << kToldRecovered << After::BuiltIn << kept
                             << QStringLiteral("not a well-formed XML file");
    QTest::newRow("foreign XML") << Setup::ForeignXml << kToldRecovered << After::BuiltIn << kept
                                 << QStringLiteral("not a Tarvand report");
    QTest::newRow("newer format") << Setup::NewerVersion << kToldRecovered << After::BuiltIn << kept
                                  << QStringLiteral("newer than this program reads");
    // Recovery still reports recovered and returns no report. With the fallback gone, though,
    // nothing is replaced and nothing is kept aside, so the damaged bytes remain.
    QTest::newRow("damaged, fallback copy gone")
        << Setup::DamagedWithoutFallback << kToldRecovered << After::Damaged << rsp
        << QStringLiteral("خانه هاي لازم را ندارد.\nGirande");
    // An existing .damaged file is not overwritten; the new backup takes a .2 suffix.
    QTest::newRow("damaged a second time")
        << Setup::DamagedTwice << kToldRecovered << After::BuiltIn
        << QStringList{QStringLiteral("RSP.fr3"), QStringLiteral("RSP.fr3.damaged"),
                       QStringLiteral("RSP.fr3.damaged.2")}
        << QStringLiteral("not a Tarvand report");
  }
  void templateRule() {
    QFETCH(Setup, setup);
    QFETCH(QString, told);
    QFETCH(After, after);
    QFETCH(QStringList, repFiles);
    QFETCH(QString, reason);
    // Each row gets a fresh home, so rows cannot see each other's files.
    test::TempHome home;
    const FormTemplates templates(home.path());
    const QString rep = QStringLiteral("Rep/RSP.fr3");
    const QString temp = QStringLiteral("tempRep/RSP.fr3");
    // Stays empty for setups that write no bad working copy, so the write below is skipped.
    // After::Damaged compares against it.
    QByteArray damaged;
    switch (setup) {
    case Setup::NoFolders:
      break;
    case Setup::NoWorkingCopy:
      home.write(temp, builtIn());
      QDir(home.path()).mkdir(QStringLiteral("Rep"));
      break;
    case Setup::NoFallbackCopy:
      QDir(home.path()).mkdir(QStringLiteral("tempRep"));
      home.write(rep, redesign());
      break;
    case Setup::WithoutGirande:
    case Setup::DamagedWithoutFallback:
      damaged = withoutGirande();
      break;
    case Setup::NotXml:
      // Not XML at all.
      damaged = QByteArray("PK\3\4\0\0 not a report at all");
      break;
    case Setup::ForeignXml:
    case Setup::DamagedTwice:
      damaged = QByteArray("<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"/>\n");
      break;
    case Setup::NewerVersion:
      // Looks like a report, but its version attribute makes loading fail with the newer-format
      // reason.
      damaged = QByteArray("<?xml version=\"1.0\"?>\n<tarvand-report version=\"7\"><page width=\"148\" "
                           "height=\"210\"/></tarvand-report>\n");
      break;
    }
    if (!damaged.isEmpty()) home.write(rep, damaged);
    // A backup left by an earlier recovery, forcing the next backup onto a new name.
    if (setup == Setup::DamagedTwice) home.write(rep + QStringLiteral(".damaged"), "an older redesign");

    // Runs before the removal below, so DamagedWithoutFallback simulates a fallback that
    // disappears between showing the screen and printing.
    templates.ensureFallback(FormKind::RSP); // the screen is shown
    if (setup == Setup::DamagedWithoutFallback) QFile::remove(home.file(temp));
    const FormLoad load = templates.loadForPrint(FormKind::RSP); // F2

    // Maps the flag to texts::kRecovered and compares it with the literal kToldRecovered, so any
    // change to the shown text fails here.
    QCOMPARE(load.recovered ? texts::kRecovered : QString(), told);
    // A report comes back exactly when nothing is told. A recovery never prints in the same call.
    QCOMPARE(load.report.has_value(), told.isEmpty());
    if (!reason.isEmpty()) QVERIFY2(load.reason.contains(reason), qPrintable(load.reason));
    QCOMPARE(entries(home.file(QStringLiteral("Rep"))), repFiles);
    const QByteArray now = home.read(rep);
    switch (after) {
    case After::BuiltIn:
      QCOMPARE(now, builtIn());
      break;
    case After::Redesign:
      QCOMPARE(now, redesign());
      break;
    case After::Damaged:
      QCOMPARE(now, damaged);
      break;
    }
    // The user's file is kept whole beside the restored one.
    if (!load.keptAs.isEmpty()) {
      // keptAs must name the newest backup, and that backup must hold the user's damaged bytes
      // unchanged.
      QCOMPARE(QFileInfo(load.keptAs).fileName(), repFiles.last());
      QCOMPARE(home.read(QStringLiteral("Rep/") + repFiles.last()), damaged);
    }
    if (setup == Setup::DamagedTwice)
      QCOMPARE(home.read(rep + QStringLiteral(".damaged")), QByteArray("an older redesign"));
    // The fallback copy is the built-in form in every row except the one that deletes it.
    if (setup != Setup::DamagedWithoutFallback) QCOMPARE(home.read(temp), builtIn());
    // The next attempt prints the restored copy.
    if (load.recovered && !load.keptAs.isEmpty()) {
      // The second load reads the restored built-in copy, so it must not recover again.
      const FormLoad again = templates.loadForPrint(FormKind::RSP);
      QVERIFY(!again.recovered);
    }
  }

  // A failure that is not the template's (an amount that has no words, a
  // field the form lacks) stops the print and never touches the files.
  void inputFailuresLeaveTheWorkingCopy_data() {
    // message is matched as a prefix of the thrown Error's text.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");
    const QString notWhole =
        QStringLiteral("مبلغ فقط رقم و جداکننده «,» مي گيرد و اعشار ندارد؛ مبلغ را درست کنيد");
    QTest::newRow("decimal point") << QStringLiteral("M_A") << QStringLiteral("1,250.5") << notWhole;
    QTest::newRow("letters") << QStringLiteral("M_A") << QStringLiteral("12a") << notWhole;
    QTest::newRow("minus") << QStringLiteral("M_A") << QStringLiteral("-5") << notWhole;
    // One past the largest amount accepted in amounts_data.
    QTest::newRow("too large for words") << QStringLiteral("M_A") << QStringLiteral("1000000000000000000")
                                         << QStringLiteral("اين مبلغ به حروف نوشته نمي شود");
    QTest::newRow("unknown field") << QStringLiteral("Amount") << QStringLiteral("5")
                                   << QStringLiteral("فرم RSP خانه «Amount» را ندارد.");
    QTest::newRow("words are not typed")
        << QStringLiteral("M_S") << QStringLiteral("صد") << QStringLiteral("فرم RSP خانه «M_S» را ندارد.");
  }
  void inputFailuresLeaveTheWorkingCopy() {
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, message);
    test::TempHome home;
    const FormTemplates templates(home.path());
    // Creates tempRep first; the valid redesign written next is then the working copy being
    // filled.
    templates.ensureFallback(FormKind::RSP);
    home.write(QStringLiteral("Rep/RSP.fr3"), redesign());
    FormLoad load = templates.loadForPrint(FormKind::RSP);
    QVERIFY(load.report);
    try {
      // fillForm must throw; returning normally fails the row.
      fillForm(*load.report, FormKind::RSP, {{field, value}}, Company());
      QFAIL("filled");
    } catch (const Error &e) {
      QVERIFY2(e.message().startsWith(message), qPrintable(e.message()));
    }
    // Both the bytes and the listing stay the same, so a fill error triggers no recovery or
    // backup.
    QCOMPARE(home.read(QStringLiteral("Rep/RSP.fr3")), redesign());
    QCOMPARE(entries(home.file(QStringLiteral("Rep"))), QStringList{QStringLiteral("RSP.fr3")});
  }

  // The designer reports a working copy it cannot load and leaves it be;
  // before it opens, the user is warned (two doubled blanks).
  void designerNeverReplaces() {
    // Pins the warning text exactly, including its doubled blanks.
    QCOMPARE(texts::kDesignWarning, QStringLiteral("هيچ يک از  متن هاي داخل گزارش را حين ويرايش  حذف نکنيد"));
    test::TempHome home;
    const FormTemplates templates(home.path());
    home.write(QStringLiteral("Rep/DSOne.fr3"), "not xml");
    // Unlike loadForPrint, loading for design throws on an unreadable working copy and writes
    // nothing.
    QVERIFY_THROWS_EXCEPTION(Error, templates.loadForDesign(FormKind::DSOne));
    QCOMPARE(home.read(QStringLiteral("Rep/DSOne.fr3")), QByteArray("not xml"));
    // With no RSN file written, the design load still yields a report that lacks none of RSN's
    // required names.
    QCOMPARE(templates.loadForDesign(FormKind::RSN).missing(requiredNames(FormKind::RSN)), QStringList());
  }

  // F2 in order: the template first (recovery), then the inputs, then the
  // filling; only a ready form has a report to preview.
  void previewSteps_data() {
    QTest::addColumn<bool>("damaged");
    QTest::addColumn<QString>("shobe");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<bool>("company");
    QTest::addColumn<QString>("told");
    QTest::newRow("ready") << false << QStringLiteral("ونک") << QStringLiteral("1,250,000") << true
                           << QString();
    QTest::newRow("ready, no company row")
        << false << QStringLiteral("ونک") << QStringLiteral("1,250,000") << false << QString();
    QTest::newRow("branch missing") << false << QString() << QStringLiteral("1,250,000") << true
                                    << QStringLiteral("در پر کردن فيلد ها دقت کنيد");
    QTest::newRow("amount 0") << false << QStringLiteral("ونک") << QStringLiteral("0") << true
                              << QStringLiteral("در پر کردن فيلد ها دقت کنيد");
    // Both the template and the inputs are bad, yet the recovery message wins, showing the
    // template is checked first.
    QTest::newRow("damaged before incomplete")
        << true << QString() << QStringLiteral("0") << true << kToldRecovered;
  }
  void previewSteps() {
    QFETCH(bool, damaged);
    QFETCH(QString, shobe);
    QFETCH(QString, amount);
    QFETCH(bool, company);
    QFETCH(QString, told);
    test::TempHome home;
    const FormTemplates templates(home.path());
    templates.ensureFallback(FormKind::RSP);
    if (damaged) home.write(QStringLiteral("Rep/RSP.fr3"), withoutGirande());
    const FormFields fields{{QStringLiteral("Date"), QStringLiteral("1403/05/12")},
                            {QStringLiteral("M_A"), amount},
                            {QStringLiteral("Dahande"), QStringLiteral("حسن")},
                            {QStringLiteral("Darvajh"), QStringLiteral("علي")},
                            {QStringLiteral("Babat"), QStringLiteral("اجاره")},
                            {QStringLiteral("Bank"), QStringLiteral("ملت")},
                            {QStringLiteral("Shobe"), shobe}};
    // present decides whether name and logo are applied; they are set in every row.
    Company c;
    c.present = company;
    c.name = QStringLiteral("بازرگاني نمونه");
    c.logo = QByteArray("logo bytes");
    // The last argument becomes r.page.copies, checked below.
    const FormPreview preview = prepareForm(templates, FormKind::RSP, fields, c, 3);
    QCOMPARE(preview.message, told);
    QCOMPARE(preview.report.has_value(), told.isEmpty());
    // Rows with a message end here, since no report exists to inspect.
    if (!preview.report) return;
    const Report &r = *preview.report;
    QCOMPARE(r.page.copies, 3);
    // The words use ARABIC KAF, as Add2Harf spells them.
    QCOMPARE(r.find(QStringLiteral("M_S"))->text, QStringLiteral("يك ميليون و دويست و پنجاه هزار"));
    QCOMPARE(r.find(QStringLiteral("Shobe"))->text, shobe);
    // Girande is not among the given fields, so it is printed empty.
    QCOMPARE(r.find(QStringLiteral("Girande"))->text, QString());
    const Report design = builtinForm(FormKind::RSP);
    // With a company present, Memo1 gets the name with a leading space; otherwise the built-in
    // form's text stays.
    QCOMPARE(r.find(QStringLiteral("Memo1"))->text,
             company ? QStringLiteral(" بازرگاني نمونه") : design.find(QStringLiteral("Memo1"))->text);
    // The logo bytes replace the Pic picture only when the company is present.
    QCOMPARE(r.find(QStringLiteral("Pic"))->picture,
             company ? QByteArray("logo bytes") : design.find(QStringLiteral("Pic"))->picture);
  }

  void amounts_data() {
    QTest::addColumn<QString>("shown");
    QTest::addColumn<qint64>("value");
    QTest::newRow("grouped") << QStringLiteral("1,250,000") << qint64(1250000);
    QTest::newRow("plain") << QStringLiteral("987") << qint64(987);
    // An empty amount parses as 0 rather than throwing.
    QTest::newRow("empty") << QString() << qint64(0);
    // Eighteen nines, the largest amount that still has words.
    QTest::newRow("largest with words")
        << QStringLiteral("999,999,999,999,999,999") << qint64(999999999999999999);
  }
  void amounts() {
    QFETCH(QString, shown);
    QFETCH(qint64, value);
    QCOMPARE(formAmount(shown), value);
  }

  // Incomplete inputs print nothing; which inputs each form needs.
  void requiredInputs_data() {
    // The kind travels as an int column and is cast back to FormKind in the test.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("cleared");
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("complete");
    // For each kind this adds one all-given row, one incomplete row per required field, and one
    // still-complete row per optional field. It also adds a row setting that kind's amount field
    // to 0, which must count as incomplete.
    const auto rows = [](FormKind kind, const QStringList &required, const QStringList &optional) {
      const int k = static_cast<int>(kind);
      const QString n = formKindName(kind);
      QTest::addRow("%s all given", qPrintable(n)) << k << QString() << QString() << true;
      for (const QString &f : required)
        QTest::addRow("%s without %s", qPrintable(n), qPrintable(f)) << k << f << QString() << false;
      for (const QString &f : optional)
        QTest::addRow("%s without %s", qPrintable(n), qPrintable(f)) << k << f << QString() << true;
      QTest::addRow("%s amount 0", qPrintable(n)) << k << amountMemo(kind) << QStringLiteral("0") << false;
    };
    rows(FormKind::RSP,
         {QStringLiteral("Dahande"), QStringLiteral("Darvajh"), QStringLiteral("Babat"),
          QStringLiteral("Bank"), QStringLiteral("Shobe"), QStringLiteral("Date")},
         {QStringLiteral("Girande"), QStringLiteral("Sh_Cheek"), QStringLiteral("DateCheek")});
    rows(FormKind::DSOne, {QStringLiteral("babat"), QStringLiteral("Shobe"), QStringLiteral("Date2")},
         {QStringLiteral("Bank"), QStringLiteral("Date"), QStringLiteral("Darvajh")});
    rows(FormKind::RSN, {QStringLiteral("babat"), QStringLiteral("Tebghe"), QStringLiteral("Date")},
         {QStringLiteral("Darvajh")});
    // A date mask of only blanks and separators counts as not given.
    QTest::newRow("RSP blank date mask")
        << int(FormKind::RSP) << QStringLiteral("Date") << QStringLiteral("    /  /  ") << false;
  }
  void requiredInputs() {
    QFETCH(int, kind);
    QFETCH(QString, cleared);
    QFETCH(QString, to);
    QFETCH(bool, complete);
    const FormKind k = static_cast<FormKind>(kind);
    FormFields fields;
    // Every input starts as "x" and the amount as a valid "1,000"; then the row's field is set to
    // to.
    for (const QString &name : inputNames(k))
      fields.insert(name, QStringLiteral("x"));
    fields.insert(amountMemo(k), QStringLiteral("1,000"));
    if (!cleared.isEmpty()) fields.insert(cleared, to);
    QCOMPARE(inputsComplete(k, fields), complete);
    // Pins the check-fields message shown when inputs are incomplete.
    QCOMPARE(texts::kCheckFields, QStringLiteral("در پر کردن فيلد ها دقت کنيد"));
  }
};

// QTEST_MAIN supplies main. The moc include is needed because the Q_OBJECT class is declared in
// this .cpp.
QTEST_MAIN(TestFormTemplates)
#include "test_form_templates.moc"
