#include "templates/mover_geometry.h"
#include "templates/mover_widget.h"

#include <QLabel>
#include <QtTest>

using namespace tarvand;
using mover::Handle;

class TestMover final : public QObject {
  Q_OBJECT
private slots:
  void frameGeometry_data() {
    QTest::addColumn<int>("gap");
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QRect>("topLeft");
    QTest::addColumn<int>("gapAfter");
    QTest::newRow("gap 1") << 1 << QRect(99, 49, 42, 22) << QRect(92, 42, 7, 7) << 1;
    QTest::newRow("gap 0 means 8") << 0 << QRect(92, 42, 56, 36) << QRect(85, 35, 7, 7) << 8;
    QTest::newRow("gap 8") << 8 << QRect(92, 42, 56, 36) << QRect(85, 35, 7, 7) << 8;
  }
  void frameGeometry() {
    QFETCH(int, gap);
    QFETCH(QRect, frame);
    QFETCH(QRect, topLeft);
    QFETCH(int, gapAfter);
    QWidget form;
    form.resize(400, 300);
    QLabel control(&form);
    control.setGeometry(100, 50, 40, 20);
    TMover m(&form);
    m.CerceveNesneArasiBosluk = gap;
    QVERIFY(m.Select(&control));
    QCOMPARE(m.cerceve()->geometry(), frame);
    QCOMPARE(m.handle(Handle::TopLeft)->geometry(), topLeft);
    QCOMPARE(m.CerceveNesneArasiBosluk, gapAfter);
    QCOMPARE(m.SelectedControl(), &control);
  }

  void handleLayout_data() {
    QTest::addColumn<int>("handle");
    QTest::addColumn<QPoint>("at");
    // Frame (99, 49) 42 x 22, handles 7 x 7.
    QTest::newRow("ustsol") << int(Handle::TopLeft) << QPoint(92, 42);
    QTest::newRow("ustsag") << int(Handle::TopRight) << QPoint(141, 42);
    QTest::newRow("ustorta") << int(Handle::TopMiddle) << QPoint(116, 42);
    QTest::newRow("solorta") << int(Handle::LeftMiddle) << QPoint(92, 56);
    QTest::newRow("sagorta") << int(Handle::RightMiddle) << QPoint(141, 56);
    QTest::newRow("altsol") << int(Handle::BottomLeft) << QPoint(92, 71);
    QTest::newRow("altsag") << int(Handle::BottomRight) << QPoint(141, 71);
    QTest::newRow("altorta") << int(Handle::BottomMiddle) << QPoint(116, 71);
  }
  void handleLayout() {
    QFETCH(int, handle);
    QFETCH(QPoint, at);
    QCOMPARE(mover::handleRect(Handle(handle), QRect(99, 49, 42, 22)).topLeft(), at);
  }

  void resizeRule_data() {
    QTest::addColumn<int>("handle");
    QTest::addColumn<QPoint>("delta");
    QTest::addColumn<QRect>("frame");
    const QRect s(100, 50, 60, 30);
    QTest::newRow("left middle 10 right")
        << int(Handle::LeftMiddle) << QPoint(10, 5) << QRect(110, 50, 50, 30);
    QTest::newRow("right middle") << int(Handle::RightMiddle) << QPoint(10, 5) << QRect(100, 50, 70, 30);
    QTest::newRow("top middle") << int(Handle::TopMiddle) << QPoint(10, 5) << QRect(100, 55, 60, 25);
    QTest::newRow("bottom right") << int(Handle::BottomRight) << QPoint(-4, 6) << QRect(100, 50, 56, 36);
    QTest::newRow("top left") << int(Handle::TopLeft) << QPoint(3, 4) << QRect(103, 54, 57, 26);
    QTest::newRow("past the right edge")
        << int(Handle::LeftMiddle) << QPoint(70, 0) << QRect(170, 50, -10, 30);
    QTest::newRow("exactly flat") << int(Handle::BottomMiddle) << QPoint(0, -30) << QRect(100, 50, 60, 0);
  }
  void resizeRule() {
    QFETCH(int, handle);
    QFETCH(QPoint, delta);
    QFETCH(QRect, frame);
    const QRect r = mover::resized(Handle(handle), QRect(100, 50, 60, 30), delta.x(), delta.y());
    QCOMPARE(r.x(), frame.x());
    QCOMPARE(r.y(), frame.y());
    QCOMPARE(r.width(), frame.width());
    QCOMPARE(r.height(), frame.height());
  }

  void shapesNamesAndHint() {
    QWidget form;
    TMover m(&form);
    QCOMPARE(m.cerceve()->objectName(), QStringLiteral("cerceve"));
    QCOMPARE(m.BelirleyiciCerceve()->objectName(), QStringLiteral("BelirleyiciCerceve"));
    QCOMPARE(m.handle(Handle::BottomMiddle)->objectName(), QStringLiteral("altorta"));
    QCOMPARE(m.cerceve()->toolTip().count(QLatin1Char('\r')), 2);
    QCOMPARE(m.cerceve()->cursor().shape(), Qt::SizeAllCursor);
    QCOMPARE(m.handle(Handle::TopRight)->cursor().shape(), Qt::SizeBDiagCursor);
    QVERIFY(m.cerceve()->isHidden());
  }

  void dragMovesControl() {
    QWidget form;
    form.resize(400, 300);
    QLabel control(QStringLiteral("x"), &form);
    control.setGeometry(100, 50, 40, 20);
    form.show();
    TMover m(&form);
    m.CerceveNesneArasiBosluk = 1;
    QList<QRect> proposed;
    m.OnMoving = [&](QWidget *, QRect &r) {
      proposed << r;
      return true;
    };
    int ended = 0;
    m.OnEndMove = [&](QWidget *) { ++ended; };
    m.Select(&control);
    QTest::mousePress(m.cerceve(), Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(control.isHidden());
    QVERIFY(m.BelirleyiciCerceve()->isVisible());
    QCOMPARE(m.cerceve()->penColour(), QColor(Qt::red));
    QTest::mouseMove(m.cerceve(), QPoint(25, 15));
    QCOMPARE(proposed.last(), QRect(119, 59, 42, 22));
    QTest::mouseRelease(m.cerceve(), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(control.geometry(), QRect(120, 60, 40, 20));
    QVERIFY(control.isVisible());
    QCOMPARE(ended, 1);
    QVERIFY(m.handle(Handle::TopLeft)->isVisible());
    QCOMPARE(m.handle(Handle::TopLeft)->pos(), QPoint(112, 52));
  }

  void refusedMoveKeepsFrame() {
    QWidget form;
    form.resize(400, 300);
    QLabel control(QStringLiteral("x"), &form);
    control.setGeometry(100, 50, 40, 20);
    form.show();
    TMover m(&form);
    m.CerceveNesneArasiBosluk = 1;
    m.OnMoving = [](QWidget *, QRect &) { return false; };
    m.Select(&control);
    QTest::mousePress(m.cerceve(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseMove(m.cerceve(), QPoint(35, 25));
    QCOMPARE(m.cerceve()->geometry(), QRect(99, 49, 42, 22));
    QTest::mouseRelease(m.cerceve(), Qt::LeftButton, {}, QPoint(35, 25));
    QCOMPARE(control.geometry(), QRect(100, 50, 40, 20));
  }

  void rightButtonMovesNothing() {
    QWidget form;
    form.resize(400, 300);
    QLabel control(QStringLiteral("x"), &form);
    control.setGeometry(100, 50, 40, 20);
    form.show();
    TMover m(&form);
    m.Select(&control);
    QTest::mousePress(m.cerceve(), Qt::RightButton, {}, QPoint(5, 5));
    QVERIFY(!m.handle(Handle::BottomRight)->isVisible());
    QTest::mouseMove(m.cerceve(), QPoint(45, 35));
    QTest::mouseRelease(m.cerceve(), Qt::RightButton, {}, QPoint(45, 35));
    QVERIFY(m.handle(Handle::BottomRight)->isVisible());
    QCOMPARE(control.geometry(), QRect(100, 50, 40, 20));
    QVERIFY(control.isVisible());
  }

  void handleDragResizes_data() {
    QTest::addColumn<bool>("allow");
    QTest::addColumn<QRect>("control");
    QTest::newRow("allowed") << true << QRect(110, 50, 30, 20);
    QTest::newRow("refused") << false << QRect(100, 50, 40, 20);
  }
  void handleDragResizes() {
    QFETCH(bool, allow);
    QFETCH(QRect, control);
    QWidget form;
    form.resize(400, 300);
    QLabel label(QStringLiteral("x"), &form);
    label.setGeometry(100, 50, 40, 20);
    form.show();
    TMover m(&form);
    m.CerceveNesneArasiBosluk = 1;
    m.OnResizing = [&](QWidget *, QRect &) { return allow; };
    int ended = 0;
    m.OnEndResize = [&](QWidget *) { ++ended; };
    m.Select(&label);
    MoverShape *left = m.handle(Handle::LeftMiddle);
    QTest::mousePress(left, Qt::LeftButton, {}, QPoint(3, 3));
    QCOMPARE(m.CrvSonFare().GonderenIsim, QStringLiteral("solorta"));
    QVERIFY(label.isHidden());
    QTest::mouseMove(left, QPoint(13, 3));
    QTest::mouseRelease(left, Qt::LeftButton, {}, QPoint(13, 3));
    QCOMPARE(label.geometry(), control);
    QCOMPARE(ended, 1);
    QVERIFY(label.isVisible());
  }
};

QTEST_MAIN(TestMover)
#include "test_mover.moc"
