// What escapes a slot is shown in the standard box and the program goes on.

#include "app/last_resort_dialog.h"
#include "core/error.h"
#include "tests/app/dialog_answer.h"

#include <QTest>
#include <QTimer>
#include <stdexcept>

using namespace tarvand;

class TestLastResort : public QObject {
  Q_OBJECT

private Q_SLOTS:
  void escapedExceptionIsShownAndTheProgramGoesOn_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("shown");
    QTest::newRow("our error") << 0 << QStringLiteral("فايل «x» خوانده نمي شود: خراب است.");
    QTest::newRow("a library's exception")
        << 1
        << QStringLiteral("خطاي پيش بيني نشده: boom\nکار نيمه تمام انجام نشد؛ اطلاعات ثبت شده سالم است.");
    QTest::newRow("anything thrown")
        << 2 << QStringLiteral("خطاي پيش بيني نشده: \nکار نيمه تمام انجام نشد؛ اطلاعات ثبت شده سالم است.");
  }
  void escapedExceptionIsShownAndTheProgramGoesOn() {
    QFETCH(int, kind);
    QFETCH(QString, shown);
    QVERIFY(dynamic_cast<ui::GuardedApplication *>(QCoreApplication::instance()));
    test::answerNextDialog(QStringLiteral("OK"));
    QTimer::singleShot(0, [kind] {
      if (kind == 0) throw Error(QStringLiteral("فايل «x» خوانده نمي شود: خراب است."));
      if (kind == 1) throw std::runtime_error("boom");
      throw 42;
    });
    bool later = false;
    QTimer::singleShot(50, [&later] { later = true; });
    QTRY_VERIFY(later);
    QTRY_COMPARE(test::lastDialogText(), shown);
    QVERIFY(!QApplication::activeModalWidget());
  }
};

int main(int argc, char *argv[]) {
  ui::GuardedApplication app(argc, argv);
  TestLastResort test;
  return QTest::qExec(&test, argc, argv);
}

#include "test_last_resort.moc"
