#include "platform/process_list.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvand;

class TestProcessList : public QObject {
  Q_OBJECT

private Q_SLOTS:
  void countsRunningCopiesByFileName() {
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("TarvandProbe"));
    QVERIFY(QFile::copy(QStringLiteral("/bin/sleep"), copy));
    QCOMPARE(count_process(QStringLiteral("TarvandProbe")), 0);
    QProcess a, b;
    a.start(copy, {QStringLiteral("30")});
    b.start(copy, {QStringLiteral("30")});
    QVERIFY(a.waitForStarted() && b.waitForStarted());
    QCOMPARE(count_process(QStringLiteral("TarvandProbe")), 2);
    // Letter case does not matter; the whole path counts too.
    QCOMPARE(count_process(QStringLiteral("tarvandprobe")), 2);
    QCOMPARE(count_process(copy), 2);
    a.kill();
    a.waitForFinished();
    QCOMPARE(count_process(QStringLiteral("TarvandProbe")), 1);
    b.kill();
    b.waitForFinished();
  }
};

QTEST_GUILESS_MAIN(TestProcessList)
#include "test_process_list.moc"
