/*
 * Tests the package installer screen and the template chooser's install and export buttons. The
 * Fixture writes Install.ini with a package password, points TMPDIR at a tmp folder in the
 * temporary home, creates the sample database and builds the installer against its data module.
 * choose copies a fixture package into the home and feeds its path through the screen's askPackage
 * hook before clicking browse; the chooser tests replace askExportPath the same way, so no file
 * dialog opens. Results are read from the screen's labels, progress bar and file field, the last
 * dialog's text and a count of XY rows.
 */
#include "tests/app/dialog_answer.h"
#include "tests/legacy/legacy_fixtures.h"
#include "tests/test_support.h"

#include "data/dataset.h"
#include "data/tdm_1.h"
#include "templates/cheque_designer_window.h"
#include "templates/package_install_screen.h"
#include "templates/sample_template.h"
#include "templates/template_chooser_window.h"
#include "widgets/alert_window.h"
#include "widgets/interface_font.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QToolButton>
#include <QtTest>

using namespace tarvand;

namespace {

// What the status and name labels show before any installation and after a reset.
const QString kUnset = QStringLiteral("***********");

// Screenshots for looking at: TARVAND_SHOTS names a folder.
void shot(QWidget *w, const QString &name) {
  // Nothing is saved unless the variable is set and non-empty; each shot becomes name.png in that
  // folder.
  if (!qEnvironmentVariableIsEmpty("TARVAND_SHOTS"))
    w->grab().save(qEnvironmentVariable("TARVAND_SHOTS") + QLatin1Char('/') + name + QStringLiteral(".png"));
}

struct Fixture {
  Fixture() {
    // The password is written under [Packages] in the home's Install.ini before the screen is
    // built.
    home.write(QStringLiteral("Install.ini"), "[Packages]\nPassword=Pkg-Test-2026\n");
    QDir().mkpath(home.file(QStringLiteral("tmp")));
    // Unpacking's temporary files land under home/tmp, which the install test expects to find
    // empty afterwards.
    qputenv("TMPDIR", QFile::encodeName(home.file(QStringLiteral("tmp"))));
    const QString path = home.file(QStringLiteral("Date/Cheek.mdb"));
    // The Date folder must exist before the database file is created inside it.
    QDir().mkpath(home.file(QStringLiteral("Date")));
    templates::createDatabaseWithSample(path);
    dm.connectTo(path);
    dm.openDatasets();
    screen = std::make_unique<TFChIn>(dm);
  }
  // The destructor body runs before the members are destroyed, so TMPDIR is cleared while home/tmp
  // still exists.
  ~Fixture() { qunsetenv("TMPDIR"); }
  int templates() {
    QSqlQuery q = dm.Connection().query(QStringLiteral("select count(*) from XY"));
    return q.next() ? q.value(0).toInt() : -1;
  }
  // Chooses `package` (copied from the fixtures) with the browse button.
  void choose(const QString &package) {
    // The installer works on a copy under home/packages, not on the fixture file; the browse click
    // takes the hook's path into the file field.
    const QString copy = test::copyFixture(package, home.file(QStringLiteral("packages")), package);
    screen->askPackage = [copy] { return copy; };
    screen->browseButton()->click();
  }
  test::TempHome home;
  TDM_1 dm;
  std::unique_ptr<TFChIn> screen;
};

} // namespace

class TestPackageInstallScreen final : public QObject {
  Q_OBJECT

private slots:
  void installs_data();
  void installs();
  void nothingChosenDoesNothing();
  void backResetsTheScreen();
  void chooserOpensTheInstaller();
  void chooserExports_data();
  void chooserExports();
  void chooserRefusesAnEmptyList();
};

void TestPackageInstallScreen::installs_data() {
  QTest::addColumn<QString>("package");
  QTest::addColumn<bool>("installedBefore");
  QTest::addColumn<QString>("status");
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("dialogMentions"); // empty: no message box
  QTest::addColumn<int>("added");
  QTest::addColumn<bool>("barShown");
  QTest::addColumn<QString>("fileLeft"); // the file field afterwards; "=": the package

  QTest::newRow("good package") << QStringLiteral("Saman.zip") << false
                                << QStringLiteral("اطلاعات با موفيقت ثبت شد")
                                << QStringLiteral("بانک نمونه - بسته الف") << QString() << 1 << true
                                << QStringLiteral("=");
  // An oversized entry is skipped and named on a second status line, yet the template is still
  // added.
  QTest::newRow("unsafe entries named")
      << QStringLiteral("Bomb.zip") << false
      << QStringLiteral("اطلاعات با موفيقت ثبت شد\nنوشته نشد: filler.bin (بيش از اندازه)")
      << QStringLiteral("بانک نمونه - حجيم") << QString() << 1 << true << QStringLiteral("=");
  // A failed extraction sets the error status, puts the .mdb file name in the name label and adds
  // no row, with the bar left shown.
  QTest::newRow("wrong password") << QStringLiteral("WrongPass.zip") << false
                                  << QStringLiteral("استخراج فايل با مشکل رو برو شد") << kUnset
                                  << QStringLiteral("WrongPass.mdb") << 0 << true << QStringLiteral("=");
  QTest::newRow("damaged archive") << QStringLiteral("Corrupt.zip") << false
                                   << QStringLiteral("استخراج فايل با مشکل رو برو شد") << kUnset
                                   << QStringLiteral("Corrupt.mdb") << 0 << true << QStringLiteral("=");
  // Installing a package a second time leaves both labels unset, says so in a message box, hides
  // the bar and empties the file field.
  QTest::newRow("installed before") << QStringLiteral("Saman.zip") << true << kUnset << kUnset
                                    << QStringLiteral("اين قالب قبلا ثبت شده است") << 0 << false << QString();
}

// The statuses, name, bar and message of an installation, and the rows it
// leaves in the register.
void TestPackageInstallScreen::installs() {
  QFETCH(QString, package);
  QFETCH(bool, installedBefore);
  QFETCH(QString, status);
  QFETCH(QString, name);
  QFETCH(QString, dialogMentions);
  QFETCH(int, added);
  QFETCH(bool, barShown);
  QFETCH(QString, fileLeft);

  Fixture f;
  f.screen->show();
  QVERIFY(QTest::qWaitForWindowExposed(f.screen.get()));
  // For the repeat row the same package is installed once first, so the click below is the second
  // attempt.
  if (installedBefore) {
    f.choose(package);
    QVERIFY(f.screen->install());
  }
  const int before = f.templates();
  // The bar waits for an installation (an earlier one leaves it shown).
  QCOMPARE(f.screen->progressBar()->isVisible(), installedBefore);
  f.choose(package);
  const QString chosen = f.screen->fileEdit()->text();
  QCOMPARE(QFileInfo(chosen).fileName(), package);

  // The steps as the window shows them, while it runs.
  QStringList steps;
  // Records each value the bar takes while the install runs; the screen is the connection's
  // context, so the lambda goes with it.
  QObject::connect(f.screen->progressBar(), &QProgressBar::valueChanged, f.screen.get(), [&](int v) {
    steps << QString::number(v);
    if (v == 37 && package == QLatin1String("Saman.zip"))
      shot(f.screen.get(), QStringLiteral("installer-during"));
  });
  // A dialog is answered ahead only in rows that expect one.
  if (!dialogMentions.isEmpty()) test::answerNextDialog(QStringLiteral("OK"));
  f.screen->installButton()->click();

  if (dialogMentions.isEmpty())
    QCOMPARE(test::lastDialogText(), QString());
  else
    QVERIFY2(test::lastDialogText().contains(dialogMentions), qPrintable(test::lastDialogText()));
  QCOMPARE(f.screen->statusValue()->text(), status);
  QCOMPARE(f.screen->nameValue()->text(), name);
  QCOMPARE(f.screen->progressBar()->isVisible(), barShown);
  QCOMPARE(f.screen->fileEdit()->text(), fileLeft == QLatin1String("=") ? chosen : fileLeft);
  QCOMPARE(f.templates(), before + added);
  shot(f.screen.get(),
       QStringLiteral("installer-") +
           QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')));
  if (added) {
    // A successful install moves the bar through 10, 37, 63 and 100 in that order, then shows the
    // success alert.
    QCOMPARE(steps, (QStringList{"10", "37", "63", "100"}));
    QCOMPARE(alertWindow().text(), QStringLiteral("اطلاعات با موفقيت ثبت شد"));
    // The template lists show the new name at once.
    Dataset *list = f.dm.DBLookbank2();
    QStringList names;
    for (list->first(); !list->eof(); list->next())
      names << list->field(QStringLiteral("Name_Bank"));
    QVERIFY(names.contains(name));
  }
  // Nothing is left of the unpacking.
  QCOMPARE(test::filesIn(f.home.file(QStringLiteral("tmp"))), QStringList());
}

void TestPackageInstallScreen::nothingChosenDoesNothing() {
  Fixture f;
  const int before = f.templates();
  // A cancelled choice yields an empty path; install then returns false and neither the screen nor
  // the register changes.
  f.screen->askPackage = [] { return QString(); };
  f.screen->browseButton()->click();
  QVERIFY(!f.screen->install());
  QVERIFY(f.screen->progressBar()->isHidden());
  QCOMPARE(f.screen->statusValue()->text(), kUnset);
  QCOMPARE(f.templates(), before);
}

// Esc is back: the bar hidden, both labels and the package reset, closed.
void TestPackageInstallScreen::backResetsTheScreen() {
  Fixture f;
  f.screen->show();
  QVERIFY(QTest::qWaitForWindowExposed(f.screen.get()));
  f.choose(QStringLiteral("Mellat.zip"));
  QVERIFY(f.screen->install());
  QCOMPARE(f.screen->nameValue()->text(), QStringLiteral("بانک نمونه کویر - بسته ب"));
  // Esc sent to the install button acts as the back command.
  QTest::keyClick(f.screen->installButton(), Qt::Key_Escape);
  QVERIFY(!f.screen->isVisible());
  QVERIFY(f.screen->progressBar()->isHidden());
  QCOMPARE(f.screen->nameValue()->text(), kUnset);
  QCOMPARE(f.screen->statusValue()->text(), kUnset);
  QCOMPARE(f.screen->fileEdit()->text(), QString());
}

// The chooser's add button closes the chooser and shows the installer.
void TestPackageInstallScreen::chooserOpensTheInstaller() {
  Fixture f;
  TCheekDesighn designer(f.dm);
  TCheckEditor chooser(f.dm, designer);
  // The add button stays disabled until an installer is attached.
  QVERIFY(!chooser.addButton()->isEnabled());
  chooser.setInstaller(f.screen.get());
  QVERIFY(chooser.addButton()->isEnabled());
  QCOMPARE(chooser.addButton()->text(), QStringLiteral("اضافه کردن قالب جديد"));
  QCOMPARE(chooser.exportButton()->text(), QStringLiteral("ارسال قالب به فايل"));
  chooser.show();
  QVERIFY(QTest::qWaitForWindowExposed(&chooser));
  shot(&chooser, QStringLiteral("chooser"));
  bool installerShown = false;
  bool chooserHidden = false;
  // The timer fires only while an event loop runs, so these checks pass only if the add click
  // opens the installer in a loop of its own; the back click inside ends that loop and lets the
  // click return.
  QTimer::singleShot(0, [&] {
    installerShown = QTest::qWaitFor([&] { return f.screen->isVisible(); });
    chooserHidden = !chooser.isVisible();
    f.screen->backButton()->click();
  });
  chooser.addButton()->click();
  QVERIFY(installerShown);
  QVERIFY(chooserHidden);
  QVERIFY(!f.screen->isVisible());
}

void TestPackageInstallScreen::chooserExports_data() {
  QTest::addColumn<QString>("answer"); // relative to the home; empty: cancelled
  QTest::addColumn<QString>("written");
  QTest::newRow("named .zip") << QStringLiteral("out/Sample.zip") << QStringLiteral("out/Sample.zip");
  // The .zip suffix is added when the answer lacks it.
  QTest::newRow("named without .zip") << QStringLiteral("out/Sample") << QStringLiteral("out/Sample.zip");
  QTest::newRow("cancelled") << QString() << QString();
}

// The chooser writes the selected template where the user says, always as a
// .zip whose database carries its name, and the package installs elsewhere.
void TestPackageInstallScreen::chooserExports() {
  QFETCH(QString, answer);
  QFETCH(QString, written);
  Fixture f;
  QDir().mkpath(f.home.file(QStringLiteral("out")));
  TCheekDesighn designer(f.dm);
  TCheckEditor chooser(f.dm, designer);
  chooser.show();
  QVERIFY(QTest::qWaitForWindowExposed(&chooser));
  QString suggested;
  // Records the suggested file name and answers with a path inside the home, or an empty string
  // for a cancel.
  chooser.askExportPath = [&](const QString &s) {
    suggested = s;
    return answer.isEmpty() ? QString() : f.home.file(answer);
  };
  // Row 0 is the sample template, whose name the suggestion carries.
  chooser.selectRow(0);
  QCOMPARE(chooser.exportSelected(), !written.isEmpty());
  QCOMPARE(suggested, QStringLiteral("چک نمونه.zip"));
  // Only the one written file may appear in out, and nothing at all for a cancel.
  QCOMPARE(test::filesIn(f.home.file(QStringLiteral("out"))),
           written.isEmpty() ? QStringList() : QStringList{QFileInfo(written).fileName()});
  if (written.isEmpty()) return;
  QCOMPARE(alertWindow().text(), QStringLiteral("اطلاعات با موفقيت ثبت شد"));

  // Into another register through the installer screen.
  Fixture other;
  other.dm.Connection().exec(QStringLiteral("delete from XY"));
  other.screen->askPackage = [&] { return f.home.file(written); };
  other.screen->browseButton()->click();
  QVERIFY(other.screen->install());
  QCOMPARE(other.screen->nameValue()->text(), QStringLiteral("چک نمونه"));
  QCOMPARE(other.templates(), 1);
}

void TestPackageInstallScreen::chooserRefusesAnEmptyList() {
  Fixture f;
  // With XY empty, the export click shows a message and returns before asking for a path.
  f.dm.Connection().exec(QStringLiteral("delete from XY"));
  TCheekDesighn designer(f.dm);
  TCheckEditor chooser(f.dm, designer);
  chooser.show();
  QVERIFY(QTest::qWaitForWindowExposed(&chooser));
  bool asked = false;
  chooser.askExportPath = [&](const QString &) {
    asked = true;
    return QString();
  };
  test::answerNextDialog(QStringLiteral("OK"));
  chooser.exportButton()->click();
  QCOMPARE(test::lastDialogText(), QStringLiteral("قالبي موجود نميباشد"));
  QVERIFY(!asked);
}

// Written out rather than left to QTEST_MAIN so the layout direction and font are set before any
// test builds a window.
int main(int argc, char *argv[]) {
  const test::LaptopScreen laptop;
  QApplication app(argc, argv);
  // As the program shows its screens.
  QApplication::setLayoutDirection(Qt::RightToLeft);
  ui::useInterfaceFont();
  TestPackageInstallScreen test;
  return QTest::qExec(&test, argc, argv);
}

#include "test_package_install_screen.moc"
