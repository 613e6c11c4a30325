// The one writer of replaced files, on an ordinary disk: what it leaves when
// it commits, when it is dropped, and whom it lets read the result. Its
// behaviour on a full disk is tests/reliability/test_full_disk.

#include "tests/test_support.h"

#include "core/error.h"
#include "platform/atomic_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include <sys/stat.h>

using namespace tarvand;
using platform::AtomicFile;
using platform::FileAccess;

namespace {

unsigned modeOf(const QString &path) {
  struct stat st {};
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 0777 : 0;
}

QStringList entries(const QString &folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                QDir::Name);
}

} // namespace

class TestAtomicFile final : public QObject {
  Q_OBJECT

private Q_SLOTS:
  // Who may read the result: a new file by its access, a replaced one as it
  // was unless it must be private.
  void permissions_data() {
    QTest::addColumn<FileAccess>("access");
    QTest::addColumn<int>("oldMode"); // -1: no file before
    QTest::addColumn<int>("mode");
    QTest::newRow("new, shared") << FileAccess::Shared << -1 << 0644;
    QTest::newRow("new, owner only when new") << FileAccess::OwnerOnlyWhenNew << -1 << 0600;
    QTest::newRow("new, owner only") << FileAccess::OwnerOnly << -1 << 0600;
    QTest::newRow("replaced, shared") << FileAccess::Shared << 0640 << 0640;
    QTest::newRow("replaced, owner only when new") << FileAccess::OwnerOnlyWhenNew << 0664 << 0664;
    QTest::newRow("replaced, owner only") << FileAccess::OwnerOnly << 0644 << 0600;
  }
  void permissions() {
    QFETCH(FileAccess, access);
    QFETCH(int, oldMode);
    QFETCH(int, mode);
    const mode_t mask = ::umask(022);
    test::TempHome home;
    const QString path = home.file(QStringLiteral("out.txt"));
    if (oldMode >= 0) {
      home.write(QStringLiteral("out.txt"), "old");
      QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(oldMode)), 0);
    }
    platform::writeFileAtomically(path, "new", access);
    ::umask(mask);
    QCOMPARE(home.read(QStringLiteral("out.txt")), QByteArray("new"));
    QCOMPARE(modeOf(path), unsigned(mode));
  }

  // What is in the folder after each way a write can end: the target and
  // nothing of the write's own.
  void endings_data() {
    QTest::addColumn<QString>("ending");
    QTest::addColumn<bool>("hadFile");
    QTest::addColumn<QByteArray>("left"); // the target's bytes afterwards; empty: no target
    QTest::addColumn<bool>("throws");
    QTest::newRow("committed over a file") << "commit" << true << QByteArray("new") << false;
    QTest::newRow("committed, new") << "commit" << false << QByteArray("new") << false;
    QTest::newRow("dropped") << "drop" << true << QByteArray("old") << false;
    QTest::newRow("dropped, new") << "drop" << false << QByteArray() << false;
    QTest::newRow("failure told") << "failure" << true << QByteArray("old") << true;
    QTest::newRow("new only, name free") << "commitNew" << false << QByteArray("new") << false;
    QTest::newRow("new only, name taken") << "commitNew" << true << QByteArray("old") << true;
    QTest::newRow("by name, left empty") << "empty by name" << true << QByteArray("old") << true;
    QTest::newRow("by name, written") << "by name" << true << QByteArray("new") << false;
  }
  void endings() {
    QFETCH(QString, ending);
    QFETCH(bool, hadFile);
    QFETCH(QByteArray, left);
    QFETCH(bool, throws);
    test::TempHome home;
    const QString folder = home.file(QStringLiteral("out"));
    const QString path = folder + QStringLiteral("/target.txt");
    if (hadFile) home.write(QStringLiteral("out/target.txt"), "old");
    QString message;
    try {
      AtomicFile file(path);
      if (ending.endsWith(QLatin1String("by name"))) {
        QFile library(file.temporaryPath());
        QVERIFY(library.open(QIODevice::WriteOnly | QIODevice::Truncate));
        if (ending == QLatin1String("by name")) library.write("new");
      } else {
        file.write("new");
      }
      if (ending == QLatin1String("failure")) throw file.failure(QStringLiteral("the library said no"));
      if (ending == QLatin1String("commitNew")) file.commitNew();
      if (ending == QLatin1String("commit") || ending.endsWith(QLatin1String("by name"))) file.commit();
    } catch (const Error &e) {
      message = e.message();
    }
    QCOMPARE(!message.isEmpty(), throws);
    if (throws)
      QVERIFY2(message.startsWith(platform::writeFailedMessage(path, {}, hadFile) + u'\n'),
               qPrintable(message));
    QCOMPARE(entries(folder), left.isEmpty() ? QStringList() : QStringList{QStringLiteral("target.txt")});
    if (!left.isEmpty()) QCOMPARE(home.read(QStringLiteral("out/target.txt")), left);
  }

  // A register is built by name, its journal beside it, and placed by the
  // caller (replaceDatabaseFile): whatever way that ends, nothing of the
  // write's own stays, journal included, and a placer that refuses leaves
  // the old file.
  void builtByNameAndPlaced_data() {
    QTest::addColumn<QString>("ending");
    QTest::addColumn<QByteArray>("left"); // the target's bytes afterwards
    QTest::addColumn<bool>("throws");
    QTest::newRow("placed by the caller") << "placed" << QByteArray("built") << false;
    QTest::newRow("the placer refuses") << "refused" << QByteArray("old") << true;
    QTest::newRow("the build fails") << "dropped" << QByteArray("old") << false;
    QTest::newRow("made by the builder itself") << "unmade" << QByteArray("built") << false;
    QTest::newRow("the builder made nothing") << "unmade, nothing" << QByteArray("old") << true;
  }
  void builtByNameAndPlaced() {
    QFETCH(QString, ending);
    QFETCH(QByteArray, left);
    QFETCH(bool, throws);
    test::TempHome home;
    const QString folder = home.file(QStringLiteral("Date"));
    const QString path = folder + QStringLiteral("/Cheek.mdb");
    home.write(QStringLiteral("Date/Cheek.mdb"), "old");
    bool threw = false;
    try {
      AtomicFile file(path, FileAccess::OwnerOnly);
      QString temporary;
      if (ending.startsWith(QLatin1String("unmade"))) {
        temporary = file.unmadeTemporaryPath();
        QVERIFY(!QFileInfo::exists(temporary));
        if (ending == QLatin1String("unmade, nothing")) {
          file.commit();
          QFAIL("nothing was committed");
        }
      } else {
        temporary = file.temporaryPath();
      }
      // What SQLite leaves beside a database it writes.
      QFile journal(temporary + QStringLiteral("-journal"));
      QVERIFY(journal.open(QIODevice::WriteOnly));
      journal.write("pages");
      journal.close();
      QFile built(temporary);
      QVERIFY(built.open(QIODevice::WriteOnly | QIODevice::Truncate));
      built.write("built");
      built.close();
      if (ending == QLatin1String("dropped")) return;
      file.commitWith([&](const QString &made, const QString &final) {
        QCOMPARE(made, temporary);
        QCOMPARE(final, path);
        // Prepared: whole on the disk, private, its journal gone.
        QCOMPARE(modeOf(made), 0600u);
        QVERIFY(!QFileInfo::exists(made + QStringLiteral("-journal")));
        if (ending == QLatin1String("refused")) throw Error(QStringLiteral("in use"));
        QCOMPARE(::rename(QFile::encodeName(made).constData(), QFile::encodeName(final).constData()), 0);
      });
    } catch (const Error &) {
      threw = true;
    }
    QCOMPARE(threw, throws);
    QCOMPARE(entries(folder), QStringList{QStringLiteral("Cheek.mdb")});
    QCOMPARE(home.read(QStringLiteral("Date/Cheek.mdb")), left);
  }

  // A name is taken only when it is free, also when it is taken meanwhile.
  void renameNoReplace() {
    test::TempHome home;
    home.write(QStringLiteral("a"), "a");
    home.write(QStringLiteral("b"), "b");
    QCOMPARE(platform::renameNoReplace(home.file(QStringLiteral("a")), home.file(QStringLiteral("b"))),
             EEXIST);
    QCOMPARE(home.read(QStringLiteral("b")), QByteArray("b"));
    QCOMPARE(platform::renameNoReplace(home.file(QStringLiteral("a")), home.file(QStringLiteral("c"))), 0);
    QCOMPARE(home.read(QStringLiteral("c")), QByteArray("a"));
    QVERIFY(!QFileInfo::exists(home.file(QStringLiteral("a"))));
  }

  // A link is followed: the file it names is replaced and the link stays.
  void linkFollowed() {
    test::TempHome home;
    home.write(QStringLiteral("real/Config.ini"), "old");
    const QString link = home.file(QStringLiteral("Config.ini"));
    QVERIFY(QFile::link(home.file(QStringLiteral("real/Config.ini")), link));
    platform::writeFileAtomically(link, "new");
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(home.read(QStringLiteral("real/Config.ini")), QByteArray("new"));
  }
};

QTEST_GUILESS_MAIN(TestAtomicFile)
#include "test_atomic_file.moc"
