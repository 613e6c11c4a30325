/*
 * Drives the settings dialog TSett through simulated typing, clicks and key presses, then checks
 * the results by reading the Logo and Pass tables with plain SQL instead of through the screen.
 * Each test starts with makeDatabase, which builds a temporary home, starts an engine database,
 * creates the empty schema, connects a TDM_1 data module and resets the Settings the screen is
 * handed. cleanup tears these down again after every test. Widgets are found by their object
 * names. Data-driven tests cover refused logo files, the outcomes of a password change, and how
 * stored combo choices are shown and written back.
 */
#include "core/common_texts.h"
#include "core/password_hash.h"
#include "data/database.h"
#include "data/schema.h"
#include "data/settings.h"
#include "data/tdm_1.h"
#include "masterdata/master_texts.h"
#include "masterdata/settings_dialog.h"
#include "tests/app/dialog_answer.h"
#include "tests/test_support.h"
#include "widgets/alert_window.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTest>

using namespace tarvand;

namespace {

// Sends one click per character with the character as text and no key code, so characters that
// have no Qt key, such as the Persian ones typed below, still arrive as typed input.
void typeText(QWidget *w, const QString &text) {
  for (QChar c : text)
    QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Encodes a solid 40×30 image in memory in the given format. The same bytes serve as the file's
// contents and as the exact value expected in the Logo column.
QByteArray picture(const char *format, QColor colour) {
  QImage image(40, 30, QImage::Format_RGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes;
}

} // namespace

class TestSettingsScreen : public QObject {
  Q_OBJECT

  std::unique_ptr<test::TempHome> mHome;
  std::unique_ptr<test::EngineDatabase> mDb;
  std::unique_ptr<TDM_1> mDm;
  // The screen writes its choices back into this object, as the last test checks when the screen
  // is left.
  Settings mSettings;

  // QtTest runs every test function on one object, so all state is rebuilt here. Settings are
  // reset so choices made in one test do not show up in the next. The schema must exist before the
  // data module connects and opens its datasets.
  void makeDatabase() {
    mHome = std::make_unique<test::TempHome>();
    mDb = test::runDatabase(*mHome);
    schema::createEmptyDatabase(mDb->location());
    mDm = std::make_unique<TDM_1>();
    mDm->connectTo(mDb->location());
    mDm->openDatasets();
    mSettings = Settings();
  }

  int logoRows() {
    QSqlQuery q = mDm->Connection().query(QStringLiteral("select count(*) from Logo"));
    q.next();
    return q.value(0).toInt();
  }
  // Returns the first row's five columns in this order, so index 2 is the phone and 4 the logo
  // bytes. Returns an empty list when the table has no row.
  QVariantList logoRow() {
    QSqlQuery q =
        mDm->Connection().query(QStringLiteral("select ComanyN, SNCompany, Tell, Adress, Logo from Logo"));
    QVariantList out;
    if (q.next())
      for (int i = 0; i < 5; ++i)
        out << q.value(i);
    return out;
  }
  // The password column: User is a word of the server's own SQL, so it goes
  // quoted as the engine wants it.
  QString userColumn() { return mDm->Connection().quote(QStringLiteral("User")); }
  // Returns an empty string when Pass has no row.
  QString storedPassword() {
    QSqlQuery q = mDm->Connection().query(QStringLiteral("select %1 from Pass").arg(userColumn()));
    return q.next() ? q.value(0).toString() : QString();
  }
  QString writeFile(const QString &name, const QByteArray &bytes) {
    mHome->write(name, bytes);
    return mHome->file(name);
  }
  // Replaces the file chooser so that clicking sButton1 loads the given file without opening a
  // dialog. The path is captured by value because the lambda outlives this call.
  static void chooseLogo(TSett &screen, const QString &path) {
    screen.setFileChooser([path](QWidget *) { return path; });
    QTest::mouseClick(screen.findChild<QPushButton *>(QStringLiteral("sButton1")), Qt::LeftButton);
  }

private Q_SLOTS:
  void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
  // Releases objects in reverse order of creation, so the data module's connection closes before
  // the database stops and the temporary home is removed.
  void cleanup() {
    mDm.reset();
    mDb.reset();
    mHome.reset();
  }

  // Typed details and a chosen logo stay in the form until sBitBtn1 is clicked. That save inserts
  // the single row with the exact JPEG bytes, and a later save edits it.
  void savingIntoAnEmptyTableMakesItsRowAndLaterEditsIt() {
    makeDatabase();
    TSett screen(*mDm, mSettings);
    screen.show();
    QCOMPARE(screen.windowTitle(), QStringLiteral("تنظيمات برنامه "));
    QCOMPARE(logoRows(), 0);
    typeText(screen.findChild<QLineEdit *>(QStringLiteral("sEdit1")), QStringLiteral("شرکت نمونه"));
    typeText(screen.findChild<QLineEdit *>(QStringLiteral("sEdit2")), QStringLiteral("4521"));
    typeText(screen.findChild<QLineEdit *>(QStringLiteral("sEdit3")), QStringLiteral("021-5555"));
    typeText(screen.findChild<QLineEdit *>(QStringLiteral("sEdit4")), QStringLiteral("تهران"));
    const QByteArray jpeg = picture("JPEG", Qt::red);
    chooseLogo(screen, writeFile(QStringLiteral("logo.jpg"), jpeg));
    QVERIFY(!screen.findChild<QLabel *>(QStringLiteral("Image1"))->pixmap().isNull());
    QCOMPARE(logoRows(), 0); // nothing is stored before save
    QTest::mouseClick(screen.findChild<QPushButton *>(QStringLiteral("sBitBtn1")), Qt::LeftButton);
    QCOMPARE(logoRow(), (QVariantList{QStringLiteral("شرکت نمونه"), QStringLiteral("4521"),
                                      QStringLiteral("021-5555"), QStringLiteral("تهران"), jpeg}));

    // Shown again: the stored row and its logo; a second save edits that row.
    screen.hide();
    // Showing the screen again reloads the form and the preview from the stored row.
    screen.show();
    QCOMPARE(screen.findChild<QLineEdit *>(QStringLiteral("sEdit1"))->text(), QStringLiteral("شرکت نمونه"));
    QVERIFY(!screen.findChild<QLabel *>(QStringLiteral("Image1"))->pixmap().isNull());
    screen.findChild<QLineEdit *>(QStringLiteral("sEdit3"))->setText(QStringLiteral("021-6666"));
    QTest::mouseClick(screen.findChild<QPushButton *>(QStringLiteral("sBitBtn1")), Qt::LeftButton);
    // A count of one proves the second save updated the row instead of adding one.
    QCOMPARE(logoRows(), 1);
    QCOMPARE(logoRow().at(2).toString(), QStringLiteral("021-6666"));
    QCOMPARE(logoRow().at(4).toByteArray(), jpeg);
  }

  void detailsNotSavedAreDroppedAtTheNextShowing() {
    makeDatabase();
    mDm->Connection().exec(QStringLiteral("insert into Logo (ComanyN) values (?)"), {QStringLiteral("الف")});
    TSett screen(*mDm, mSettings);
    screen.show();
    auto *name = screen.findChild<QLineEdit *>(QStringLiteral("sEdit1"));
    QCOMPARE(name->text(), QStringLiteral("الف"));
    name->setText(QStringLiteral("ب"));
    // Escape hides the screen without saving, so the edited name reaches neither the table nor the
    // next showing.
    QTest::keyClick(name, Qt::Key_Escape);
    QVERIFY(!screen.isVisible());
    screen.show();
    QCOMPARE(name->text(), QStringLiteral("الف"));
    QCOMPARE(logoRow().at(0).toString(), QStringLiteral("الف"));
  }

  // Four kinds of bad file: PNG bytes under a .jpg name, a JPEG cut to half its length, plain
  // text, and zero bytes.
  void aLogoThatIsNoGoodJpegIsRefused_data() {
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray jpeg = picture("JPEG", Qt::blue);
    QTest::newRow("a PNG named .jpg") << picture("PNG", Qt::green);
    QTest::newRow("a JPEG cut short") << jpeg.left(jpeg.size() / 2);
    QTest::newRow("text") << QByteArray("not a picture at all");
    QTest::newRow("empty file") << QByteArray();
  }
  // A good logo is saved first, so there is a pending logo and a preview to compare against after
  // the refusal.
  void aLogoThatIsNoGoodJpegIsRefused() {
    QFETCH(QByteArray, bytes);
    makeDatabase();
    const QByteArray good = picture("JPEG", Qt::red);
    TSett screen(*mDm, mSettings);
    screen.show();
    chooseLogo(screen, writeFile(QStringLiteral("good.jpg"), good));
    QTest::mouseClick(screen.findChild<QPushButton *>(QStringLiteral("sBitBtn1")), Qt::LeftButton);
    const QImage before = screen.findChild<QLabel *>(QStringLiteral("Image1"))->pixmap().toImage();

    // The refusal opens a modal dialog, so its answer is queued before the click that triggers it.
    test::answerNextDialog(QStringLiteral("OK"));
    chooseLogo(screen, writeFile(QStringLiteral("bad.jpg"), bytes));
    QVERIFY(!test::lastDialogText().isEmpty()); // the decoder's own words
    QCOMPARE(screen.pendingLogo(), good);
    QCOMPARE(screen.findChild<QLabel *>(QStringLiteral("Image1"))->pixmap().toImage(), before);
    QTest::mouseClick(screen.findChild<QPushButton *>(QStringLiteral("sBitBtn1")), Qt::LeftButton);
    QCOMPARE(logoRow().at(4).toByteArray(), good);
  }

  void passwordChange_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("typedNew");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("valid"); // the password that opens the program afterwards
    // One hash of "12345" serves every row that stores the hashed form.
    const QString hash = hashPassword(QStringLiteral("12345"));
    QTest::newRow("right current") << hash << "12345"
                                   << "pa55" << QStringLiteral("اطلاعات با موفقيت ثبت شد") << "pa55";
    QTest::newRow("same value again") << hash << "12345"
                                      << "12345" << QStringLiteral("اطلاعات با موفقيت ثبت شد") << "12345";
    QTest::newRow("wrong current") << hash << "1234"
                                   << "pa55" << QStringLiteral("رمز عبور صحيح نمي باشد") << "12345";
    QTest::newRow("empty new") << hash << "12345"
                               << "" << QStringLiteral("در پر کردن اطلاعات دقت فرماييد") << "12345";
    QTest::newRow("empty current") << hash << ""
                                   << "pa55" << QStringLiteral("در پر کردن اطلاعات دقت فرماييد") << "12345";
    // These rows store the password as clear text. A matching current value is accepted, and the
    // new value is then stored hashed.
    QTest::newRow("legacy clear value accepted")
        << "12345"
        << "12345"
        << "pa55" << QStringLiteral("اطلاعات با موفقيت ثبت شد") << "pa55";
    QTest::newRow("legacy clear value, wrong current")
        << "12345"
        << "54321"
        << "pa55" << QStringLiteral("رمز عبور صحيح نمي باشد") << "12345";
  }
  // Types the current and new password on the security tab and clicks sButton2. A success is
  // reported in the alert window and empties both fields. A refusal is reported in a dialog that
  // needs an answer.
  void passwordChange() {
    QFETCH(QString, stored);
    QFETCH(QString, current);
    QFETCH(QString, typedNew);
    QFETCH(QString, message);
    QFETCH(QString, valid);
    makeDatabase();
    mDm->Connection().exec(QStringLiteral("insert into Pass (%1) values (?)").arg(userColumn()), {stored});
    TSett screen(*mDm, mSettings);
    screen.show();
    auto *tabs = screen.findChild<QTabWidget *>(QStringLiteral("sPageControl1"));
    tabs->setCurrentIndex(1);
    QCOMPARE(tabs->tabText(1), QStringLiteral("امنيت "));
    auto *currentField = screen.findChild<QLineEdit *>(QStringLiteral("MaskEdit1"));
    auto *newField = screen.findChild<QLineEdit *>(QStringLiteral("MaskEdit2"));
    QCOMPARE(newField->echoMode(), QLineEdit::Password);
    QTest::keyClicks(currentField, current);
    QTest::keyClicks(newField, typedNew);
    // The expected message decides which reporting path to check and whether a dialog answer must
    // be queued.
    const bool changes = message == QStringLiteral("اطلاعات با موفقيت ثبت شد");
    alertWindow().hide();
    if (!changes) test::answerNextDialog(QStringLiteral("OK"));
    QTest::mouseClick(screen.findChild<QPushButton *>(QStringLiteral("sButton2")), Qt::LeftButton);
    if (changes) {
      QCOMPARE(alertWindow().text(), message);
      QVERIFY(currentField->text().isEmpty() && newField->text().isEmpty());
      // Only the salted hash is kept; no clear value is left.
      QVERIFY(isPasswordHash(storedPassword()));
    } else {
      QCOMPARE(test::lastDialogText(), message);
    }
    // Whatever the outcome, the stored value must accept the password expected afterwards. When
    // that password is new, the old "12345" must no longer match. For "same value again" the
    // second check is skipped.
    QVERIFY(checkPassword(storedPassword(), valid).matches);
    if (valid != QLatin1String("12345"))
      QVERIFY(!checkPassword(storedPassword(), QStringLiteral("12345")).matches);
  }

  // Text typed in a password field before the screen is hidden is gone at the next show.
  void passwordFieldsAreEmptiedAtEachShowing() {
    makeDatabase();
    TSett screen(*mDm, mSettings);
    screen.show();
    QTest::keyClicks(screen.findChild<QLineEdit *>(QStringLiteral("MaskEdit1")), "secret");
    screen.hide();
    screen.show();
    QVERIFY(screen.findChild<QLineEdit *>(QStringLiteral("MaskEdit1"))->text().isEmpty());
  }

  void choicesComeFromTheSettingsAndGoBack_data() {
    QTest::addColumn<int>("alert");
    QTest::addColumn<int>("alertIn");
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("shownAlert");
    QTest::addColumn<int>("shownAlertIn");
    QTest::addColumn<int>("shownStyle");
    // A first start shows alert index 1, repeat index 2 and no skin, where -1 means no item is
    // selected.
    QTest::newRow("first start") << 1 << 2 << -1 << 1 << 2 << -1;
    QTest::newRow("chosen before") << 0 << 1 << 0 << 0 << 1 << 0;
    // Stored values that name no combo item fall back to the same indexes as a first start.
    QTest::newRow("values naming no item") << 7 << -5 << 3 << 1 << 2 << -1;
  }
  // The combos already show the settings right after construction, before the screen is shown.
  // storeChoices writes all three indexes back. For example, the row with AlertIn -5 stores 2 and
  // Style 3 stores -1.
  void choicesComeFromTheSettingsAndGoBack() {
    QFETCH(int, alert);
    QFETCH(int, alertIn);
    QFETCH(int, style);
    QFETCH(int, shownAlert);
    QFETCH(int, shownAlertIn);
    QFETCH(int, shownStyle);
    makeDatabase();
    mSettings.Alert = alert;
    mSettings.AlertIn = alertIn;
    mSettings.Style = style;
    TSett screen(*mDm, mSettings);
    auto *lookAhead = screen.findChild<QComboBox *>(QStringLiteral("sComboBox1"));
    auto *repeat = screen.findChild<QComboBox *>(QStringLiteral("sComboBox2"));
    auto *skin = screen.findChild<QComboBox *>(QStringLiteral("sComboBox3"));
    QCOMPARE(lookAhead->currentIndex(), shownAlert);
    QCOMPARE(repeat->currentIndex(), shownAlertIn);
    QCOMPARE(skin->currentIndex(), shownStyle);
    QCOMPARE(lookAhead->itemText(2), QStringLiteral("1 ماه"));
    QCOMPARE(repeat->itemText(0), QStringLiteral("هر 5 دقيقه در برنامه"));
    screen.show();
    lookAhead->setCurrentIndex(2);
    screen.storeChoices();
    QCOMPARE(mSettings.Alert, 2);
    QCOMPARE(mSettings.AlertIn, shownAlertIn);
    QCOMPARE(mSettings.Style, shownStyle);
  }

  void theRepeatChoiceIsAnnouncedAtOnce() {
    makeDatabase();
    // A new Settings object starts with AlertIn 2, which selects the third repeat item.
    TSett screen(*mDm, mSettings); // repeat "only at login"
    screen.show();
    QSignalSpy spy(&screen, &TSett::repeatChoiceChanged);
    auto *repeat = screen.findChild<QComboBox *>(QStringLiteral("sComboBox2"));
    // Home selects item 0. The signal carries the new index at once, while Settings keeps its old
    // value.
    QTest::keyClick(repeat, Qt::Key_Home); // "every 5 minutes"
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.at(0).at(0).toInt(), 0);
    QCOMPARE(mSettings.AlertIn, 2); // Config.ini's value changes only when stored
    QTest::keyClick(repeat, Qt::Key_Down);
    QCOMPARE(spy.size(), 2);
    QCOMPARE(spy.at(1).at(0).toInt(), 1);
    // Leaving the screen hands the choices over for the exit dialog.
    QTest::keyClick(repeat, Qt::Key_Escape);
    QVERIFY(!screen.isVisible());
    QCOMPARE(mSettings.AlertIn, 1);
  }
};

// QTEST_MAIN supplies main, which creates the QApplication and runs the tests. The moc include is
// needed because this Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestSettingsScreen)
#include "test_settings_screen.moc"
