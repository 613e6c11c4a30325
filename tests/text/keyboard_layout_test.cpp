/*
 * Tests two parts of keyboard layout handling: a pure lookup that finds a layout's zero-based
 * group in an xkb layout list, and focus and click rules attached to line edits that ask for a
 * layout. init builds a fresh window whose four fields each get their own rules, and cleanup
 * deletes it, so no rule carries into the next test. Tests set the active layout with
 * setKeyboardLayout and read the rules' last request with requestedKeyboardLayout.
 */
#include "platform/keyboard_layout.h"
#include "text/keyboard_rule_widget.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

using namespace tarvand;

namespace {
// Both identifiers are built once from the header's UTF-16 constants, and identifiers() pins their
// exact text, trailing blank included.
const QString kPersian = QString::fromUtf16(kPersianKeyboardLayout);
const QString kEnglish = QString::fromUtf16(kEnglishKeyboardLayout);
} // namespace

class KeyboardLayoutTest : public QObject {
  Q_OBJECT

  QWidget *mWindow = nullptr;
  // Each field gets a different mix of rules in init: enter only, enter English, enter plus leave,
  // and enter plus the click flag.
  QLineEdit *mPayee = nullptr;
  QLineEdit *mDate = nullptr;
  QLineEdit *mPurpose = nullptr;
  QLineEdit *mSearch = nullptr;

  // Waits until focus has really arrived, so the enter rule has run before the test reads the
  // requested layout.
  void focus(QWidget *widget) {
    widget->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(widget->hasFocus());
  }

private slots:
  void identifiers() {
    QCOMPARE(kPersian, QStringLiteral("00000429 "));
    QCOMPARE(kEnglish, QStringLiteral("00000409 "));
  }

  void xkbGroups_data() {
    QTest::addColumn<QString>("layouts");
    QTest::addColumn<QString>("id");
    QTest::addColumn<int>("group");
    // The expected group is the layout's position in the comma list counted from 0, so in
    // "de,ir(pes),us" the variant form still counts as the Persian entry at 1, English is at 2,
    // and a missing layout or an unlisted identifier gives -1.
    QTest::newRow("Persian second") << "us,ir" << kPersian << 1;
    QTest::newRow("English first") << "us,ir" << kEnglish << 0;
    QTest::newRow("with a variant") << "de,ir(pes),us" << kPersian << 1;
    QTest::newRow("English last") << "de,ir(pes),us" << kEnglish << 2;
    QTest::newRow("no Persian layout") << "us,de" << kPersian << -1;
    QTest::newRow("unknown identifier") << "us,ir"
                                        << "00000407 " << -1;
  }
  void xkbGroups() {
    QFETCH(QString, layouts);
    QFETCH(QString, id);
    QFETCH(int, group);
    QCOMPARE(keyboard_layout::xkbGroupIndex(layouts, keyboard_layout::xkbLayoutName(id)), group);
  }

  void init() {
    mWindow = new QWidget;
    mPayee = new QLineEdit(mWindow);
    mDate = new QLineEdit(mWindow);
    mPurpose = new QLineEdit(mWindow);
    mSearch = new QLineEdit(mWindow);
    keyboard::persianOnEnter(mPayee);
    keyboard::englishOnEnter(mDate);
    keyboard::persianOnEnter(mPurpose);
    keyboard::englishOnLeave(mPurpose);
    // The extra true argument is what lets a click on this field, already focused, ask for Persian
    // again; the payee field has no such flag and stays on English.
    keyboard::persianOnEnter(mSearch, true);
    mWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(mWindow));
  }
  void cleanup() {
    delete mWindow;
    mWindow = nullptr;
  }

  void enteringAFieldSwitchesItsLayout() {
    focus(mPayee);
    QCOMPARE(requestedKeyboardLayout(), kPersian);
    focus(mDate); // the date field of a Persian screen leaves English active
    QCOMPARE(requestedKeyboardLayout(), kEnglish);
    focus(mPayee);
    QCOMPARE(requestedKeyboardLayout(), kPersian);
  }

  void leavingThePurposeGoesBackToEnglish() {
    focus(mPurpose);
    QCOMPARE(requestedKeyboardLayout(), kPersian);
    focus(mPayee);
    // Leaving the purpose asks for English, then entering the payee Persian.
    QCOMPARE(requestedKeyboardLayout(), kPersian);
    // The active layout is set to Persian so that the English request seen afterwards can only
    // come from the purpose field's leave rule.
    setKeyboardLayout(kPersian);
    mPurpose->setFocus();
    QTRY_VERIFY(mPurpose->hasFocus());
    mWindow->setFocus();
    mPurpose->clearFocus();
    QTRY_COMPARE(requestedKeyboardLayout(), kEnglish);
  }

  void clickSwitchesWhenAskedFor() {
    focus(mSearch);
    // The active layout is reset to English after focusing, so the Persian request that follows
    // can only come from the click.
    setKeyboardLayout(kEnglish);
    QTest::mouseClick(mSearch, Qt::LeftButton);
    QCOMPARE(requestedKeyboardLayout(), kPersian);
    setKeyboardLayout(kEnglish);
    focus(mPayee);
    // Focusing the payee itself asks for Persian, so the layout is reset again before the click.
    setKeyboardLayout(kEnglish);
    QTest::mouseClick(mPayee, Qt::LeftButton); // already focused: no click rule
    QCOMPARE(requestedKeyboardLayout(), kEnglish);
  }
};

QTEST_MAIN(KeyboardLayoutTest)
#include "keyboard_layout_test.moc"
