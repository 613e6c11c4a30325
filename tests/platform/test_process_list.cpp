#include "platform/process_list.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

using namespace tarvand;

class TestProcessList : public QObject {
  Q_OBJECT

private Q_SLOTS:
  void countsRunningCopiesByFileName() {
    // A name no other process on the machine has (a second run of this test,
    // another user's probe): the counts below are ours alone.
    const QString name =
        QStringLiteral("TarvandProbe-%1").arg(QUuid::createUuid().toString(QUuid::WithoutBraces));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString copy = dir.filePath(name);
    QVERIFY(QFile::copy(QStringLiteral("/bin/sleep"), copy));
    QCOMPARE(count_process(name), 0);
    QProcess a, b;
    a.start(copy, {QStringLiteral("30")});
    b.start(copy, {QStringLiteral("30")});
    QVERIFY(a.waitForStarted() && b.waitForStarted());
    QCOMPARE(count_process(name), 2);
    // Letter case does not matter; the whole path counts too.
    QCOMPARE(count_process(name.toLower()), 2);
    QCOMPARE(count_process(copy), 2);
    a.kill();
    a.waitForFinished();
    QCOMPARE(count_process(name), 1);
    b.kill();
    b.waitForFinished();
    QCOMPARE(count_process(name), 0);
  }
};

QTEST_GUILESS_MAIN(TestProcessList)
#include "test_process_list.moc"
