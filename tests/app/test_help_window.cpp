#include "tests/test_support.h"
#include "widgets/help_window.h"
#include "widgets/key_first_dialog.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>

using namespace tarvand;

namespace {

// A screen as the program builds them: keys first, Esc goes back, F1 opens
// its help page.
class Screen final : public KeyFirstDialog {
public:
  explicit Screen(QWidget *parent) : KeyFirstDialog(parent) {
    setLayoutDirection(Qt::RightToLeft);
    auto *field = new QLineEdit(this);
    field->installEventFilter(this);
    (new QVBoxLayout(this))->addWidget(field);
    installHelpKey(this, QStringLiteral("long.htm"));
    resize(400, 300);
  }

protected:
  bool handleKey(QKeyEvent *event) override {
    if (event->key() != Qt::Key_Escape) return false;
    reject();
    return true;
  }
};

// Keys as the window system hands them to a window: a window that a modal
// screen blocks never receives them.
void press(QWidget *window, Qt::Key key) {
  QTest::keyClick(window->windowHandle(), key);
}

} // namespace

class TestHelpWindow : public QObject {
  Q_OBJECT

  std::unique_ptr<test::TempHome> mHome;

private Q_SLOTS:
  void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
  void init() {
    mHome = std::make_unique<test::TempHome>();
    QByteArray page = "<html><body dir=\"rtl\">";
    for (int i = 1; i <= 200; ++i)
      page += "<p>" + QByteArray::number(i) + " " + QStringLiteral("راهنماي برنامه").toUtf8() + "</p>";
    mHome->write(QStringLiteral("Help/long.htm"), page + "</body></html>");
  }
  void cleanup() { mHome.reset(); }

  void helpOverAScreenScrollsAndClosesAlone_data() {
    QTest::addColumn<Qt::WindowModality>("modality");
    QTest::newRow("application-modal screen") << Qt::ApplicationModal;
    QTest::newRow("window-modal screen") << Qt::WindowModal;
    QTest::newRow("screen that is not modal") << Qt::NonModal;
  }
  void helpOverAScreenScrollsAndClosesAlone() {
    QFETCH(Qt::WindowModality, modality);
    QMainWindow main;
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    Screen screen(&main);
    screen.setWindowModality(modality);
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    QApplication::setActiveWindow(&screen);
    QVERIFY(QTest::qWaitForWindowActive(&screen));

    press(&screen, Qt::Key_F1);
    auto *help = screen.findChild<HelpWindow *>();
    QVERIFY(help);
    QVERIFY(help->isVisible());
    QVERIFY(help->isWindow());
    QCOMPARE(help->currentSource(), mHome->file(QStringLiteral("Help/long.htm")));
    QVERIFY(QTest::qWaitForWindowExposed(help));

    QScrollBar *bar = help->browser()->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    QCOMPARE(bar->value(), 0);
    press(help, Qt::Key_PageDown);
    QVERIFY(bar->value() > 0);
    const int afterKeys = bar->value();
    QWheelEvent wheel(QPointF(50, 50), help->browser()->viewport()->mapToGlobal(QPointF(50, 50)), {},
                      QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(help->browser()->viewport(), &wheel);
    QVERIFY(bar->value() > afterKeys);

    press(help, Qt::Key_Escape);
    QVERIFY(!help->isVisible());
    QVERIFY(screen.isVisible());
    QCOMPARE(screen.result(), 0);

    // The screen takes its keys again: Esc there goes back as always.
    QApplication::setActiveWindow(&screen);
    press(&screen, Qt::Key_Escape);
    QVERIFY(!screen.isVisible());
  }

  // One help window: opened again from another screen, it moves over that
  // one, which may be the only window left that is not blocked.
  void helpFollowsTheScreenItIsOpenedFrom() {
    QMainWindow main;
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    HelpWindow *first = openHelp({}, &main);
    QCOMPARE(first->parentWidget(), &main);
    Screen screen(&main);
    screen.setWindowModality(Qt::ApplicationModal);
    screen.show();
    QApplication::setActiveWindow(&screen);
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    press(&screen, Qt::Key_F1);
    QCOMPARE(screen.findChild<HelpWindow *>(), first);
    QVERIFY(first->isVisible());
    QCOMPARE(first->currentSource(), mHome->file(QStringLiteral("Help/long.htm")));
    press(first, Qt::Key_PageDown);
    QVERIFY(first->browser()->verticalScrollBar()->value() > 0);
  }
};

QTEST_MAIN(TestHelpWindow)
#include "test_help_window.moc"
