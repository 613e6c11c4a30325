// What a clerk reads when something fails: the first line is a Persian
// sentence (a file name, a table or a template's own name may be quoted in
// it); the engine's or the system's own text may follow on later lines. And a
// message box that has no title of its own carries the program's Persian
// name.

#include "core/common_texts.h"
#include "core/error.h"
#include "data/backup.h"
#include "data/database.h"
#include "data/dataset.h"
#include "data/settings.h"
#include "data/tdm_1.h"
#include "forms/report.h"
#include "forms/report_file.h"
#include "printing/cheque_composition.h"
#include "templates/sample_template.h"
#include "templates/template_package.h"
#include "templates/template_texts.h"
#include "tests/legacy/legacy_fixtures.h"
#include "tests/test_support.h"
#include "widgets/message_dialog.h"

#include <QApplication>
#include <QMessageBox>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace tarvand;

namespace {

// Names that stay as they are inside a Persian sentence.
const QStringList kNames{QStringLiteral("XY"), QStringLiteral("Access")};

// Why `line` is not a Persian sentence, or empty when it is one.
QString notPersian(QString line) {
  // What is quoted in «» (a path, a name, the typed text) is not the sentence.
  line.remove(QRegularExpression(QStringLiteral("«[^»]*»")));
  // Only runs of two or more Latin letters count as English words, so a lone letter passes; the
  // first word not in kNames decides the reason, e.g. "Corrupt" gives "an English word: Corrupt".
  static const QRegularExpression latin(QStringLiteral("[A-Za-z]{2,}"));
  for (auto it = latin.globalMatch(line); it.hasNext();) {
    const QString word = it.next().captured();
    if (!kNames.contains(word)) return QStringLiteral("an English word: ") + word;
  }
  // Persian words are runs of at least two letters from U+0621 to U+06D3, counted after the quotes
  // are gone; "فايل «x» بانک اطلاعاتي نيست." keeps four words and passes.
  static const QRegularExpression persianWord(QStringLiteral("[\\x{0621}-\\x{06D3}]{2,}"));
  if (line.count(persianWord) < 3) return QStringLiteral("fewer than three Persian words");
  return {};
}

// Returns the message of the Error that work throws; any other exception passes through. When
// nothing throws, the placeholder holds the English word "nothing", so notPersian rejects it and a
// case that did not fail is reported too.
QString failureOf(const std::function<void()> &work) {
  try {
    work();
  } catch (const Error &e) {
    return e.message();
  }
  return QStringLiteral("(nothing failed)");
}

} // namespace

class TestPersianMessages : public QObject {
  Q_OBJECT

  test::TempHome mHome;
  // Database path built once in initTestCase; the backup, restore and cheque rows below all use
  // this same file.
  QString mDb;
  // One connection shared by every row of firstLineIsPersian.
  std::unique_ptr<TDM_1> mDm;

  // Installs the named legacy fixture through the connection's xy() and returns the failure
  // message, or the placeholder when the install succeeds.
  QString install(const QString &package, const QString &password) {
    return failureOf([&] { templates::installPackage(*mDm->xy(), test::legacyFixture(package), password); });
  }

private slots:
  // Test mode points QStandardPaths at test folders; the database with the sample template must
  // exist before mDm connects to it.
  void initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    mDb = mHome.file(QStringLiteral("Date/Cheek.mdb"));
    templates::createDatabaseWithSample(mDb);
    mDm = std::make_unique<TDM_1>();
    mDm->connectTo(mDb);
  }

  // The rows carry no values: firstLineIsPersian picks its case by the tag itself, so a tag
  // renamed here must be renamed there too.
  void firstLineIsPersian_data() {
    QTest::addColumn<QString>("path");
    QTest::newRow("package with 40 columns");
    QTest::newRow("package without XY");
    QTest::newRow("package with another password");
    QTest::newRow("package cut in half");
    QTest::newRow("no such template");
    QTest::newRow("two equivalence options");
    QTest::newRow("backup into a file");
    QTest::newRow("restore of a text file");
    QTest::newRow("report that is no XML");
    QTest::newRow("register that is no database");
    QTest::newRow("server address that is none");
  }
  void firstLineIsPersian() {
    const QString path = QString::fromLatin1(QTest::currentDataTag());
    const QString pass = QStringLiteral("Pkg-Test-2026");
    QString message;
    if (path == QLatin1String("package with 40 columns"))
      message = install(QStringLiteral("Short.zip"), pass);
    else if (path == QLatin1String("package without XY"))
      message = install(QStringLiteral("NoXY.zip"), pass);
    else if (path == QLatin1String("package with another password"))
      message = install(QStringLiteral("WrongPass.zip"), pass);
    else if (path == QLatin1String("package cut in half"))
      message = install(QStringLiteral("Corrupt.zip"), pass);
    else if (path == QLatin1String("no such template") || path == QLatin1String("two equivalence options")) {
      // Both rows compose a cheque from the same input; the tag's first letter picks the case.
      printing::ChequeInput in;
      in.templateName =
          path.startsWith(u'n') ? QStringLiteral("نيست") : templates::texts::kSampleTemplateName;
      in.date = QStringLiteral("1394/02/05");
      in.payee = QStringLiteral("علي");
      in.amount = QStringLiteral("1000");
      ChapOptions o;
      // The chained assignment sets both options true for the 't' row and both false for the 'n'
      // row.
      o.Ryl = o.Moadel = path.startsWith(u't');
      message = failureOf([&] { printing::composeCheque(*mDm, in, o); });
    } else if (path == QLatin1String("backup into a file")) {
      // A plain file where the backup's destination is given.
      mHome.write(QStringLiteral("not-a-folder"), "x");
      message = failureOf([&] { backupDatabase(mDb, mHome.file(QStringLiteral("not-a-folder"))); });
    } else if (path == QLatin1String("restore of a text file")) {
      // A text file under a backup's name, restored over the shared database.
      mHome.write(QStringLiteral("backup.mdb"), "Bank,Sh_Cheek\n");
      message = failureOf([&] { restoreDatabase(mHome.file(QStringLiteral("backup.mdb")), mDb); });
    } else if (path == QLatin1String("report that is no XML")) {
      // The three characters "<<<" are not XML, so loading the report fails.
      mHome.write(QStringLiteral("Rep/RSP.fr3"), "<<<");
      message = failureOf([&] { forms::loadReport(mHome.file(QStringLiteral("Rep/RSP.fr3"))); });
    } else if (path == QLatin1String("register that is no database")) {
      mHome.write(QStringLiteral("Date/Other.mdb"), "Bank,Sh_Cheek\n");
      // A file that is no database, opened through a fresh Database, not the shared connection.
      message = failureOf([&] { Database().open(mHome.file(QStringLiteral("Date/Other.mdb"))); });
    } else {
      // The last row, "server address that is none": a PostgreSQL address with nothing after the
      // scheme.
      message = failureOf([&] { Database().open(QStringLiteral("postgresql://")); });
    }
    // Only the text before the first newline is checked, so the engine's or system's text on later
    // lines may stay English; a message with no newline is checked whole.
    const QString first = message.section(u'\n', 0, 0);
    const QString why = notPersian(first);
    // On failure the reason and the whole message are printed.
    QVERIFY2(why.isEmpty(), qPrintable(why + QStringLiteral(" in: ") + message));
  }

  // Boxes that carry no title of their own show the program's name.
  void untitledBoxesCarryTheProgramName_data() {
    // The kind picks the call below: 0 showError, 1 inform, 2 ask with an empty title.
    QTest::addColumn<int>("kind");
    QTest::newRow("error") << 0;
    QTest::newRow("notice") << 1;
    QTest::newRow("question without a title") << 2;
  }
  void untitledBoxesCarryTheProgramName() {
    QFETCH(int, kind);
    QString title = QStringLiteral("(no box)");
    // The zero timer fires on the next pass of an event loop, which is the box's own loop while it
    // is shown modally; when no QMessageBox is the active modal widget, title stays "(no box)" and
    // the compare fails.
    QTimer::singleShot(0, [&title] {
      auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
      if (!box) return;
      title = box->windowTitle();
      // Closing the box lets the call below return.
      box->done(0);
    });
    if (kind == 0)
      ui::showError(nullptr, QStringLiteral("x"));
    else if (kind == 1)
      ui::inform(nullptr, QStringLiteral("x"));
    else
      ui::ask(nullptr, QString(), QStringLiteral("x"));
    QCOMPARE(title, tarvand::texts::kProgramTitle);
  }
};

// QTEST_MAIN creates the application and runs every private slot in order.
QTEST_MAIN(TestPersianMessages)
#include "test_persian_messages.moc"
