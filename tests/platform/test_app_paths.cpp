// Where a copy of the program finds its shipped files, Install.ini and its
// working folder: portable (build/bin, a folder of its own) or installed
// (PREFIX/bin with PREFIX/share/tarvand, as cmake --install and the Debian
// package lay it out).

#include "tests/test_support.h"

#include "platform/app_paths.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace tarvand;

namespace {

void makeFolder(const QString &path) {
  QVERIFY2(QDir().mkpath(path), qPrintable(path));
}

void writeFile(const QString &path, const QByteArray &bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
  f.write(bytes);
}

struct Run {
  int status = -1;
  QString out;
  QString err;
};

// Runs a copy of tarvandctl as a user would: without the test's TARVAND_HOME
// and TARVAND_INSTALL_INI, with its per-user data folder under `home`.
Run runCopy(const QString &program, const QStringList &args, const QString &home, const QString &folder) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove(QStringLiteral("TARVAND_HOME"));
  env.remove(QStringLiteral("TARVAND_INSTALL_INI"));
  env.insert(QStringLiteral("HOME"), home);
  env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
  QProcess p;
  p.setProcessEnvironment(env);
  p.setWorkingDirectory(folder);
  p.start(program, args);
  Run run;
  if (!p.waitForStarted() || !p.waitForFinished(60000)) return run;
  run.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  run.out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
  run.err = QString::fromUtf8(p.readAllStandardError()).trimmed();
  return run;
}

} // namespace

class TestAppPaths final : public QObject {
  Q_OBJECT

private Q_SLOTS:
  void settingsFolderOfPrefix_data() {
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("folder");
    QTest::newRow("/usr") << "/usr"
                          << "/etc/tarvand";
    QTest::newRow("/usr/ with a slash") << "/usr/"
                                        << "/etc/tarvand";
    QTest::newRow("/usr/local") << "/usr/local"
                                << "/usr/local/etc/tarvand";
    QTest::newRow("/opt/NAME") << "/opt/tarvand"
                               << "/etc/opt/tarvand/tarvand";
    QTest::newRow("a home folder") << "/home/clerk/.local"
                                   << "/home/clerk/.local/etc/tarvand";
  }
  void settingsFolderOfPrefix() {
    QFETCH(QString, prefix);
    QFETCH(QString, folder);
    QCOMPARE(paths::installSettingsFolder(prefix), folder);
  }

  // Installed only where bin/ has share/tarvand beside it as a folder.
  void layoutOfFolder_data() {
    QTest::addColumn<QString>("program");  // relative to a temporary folder
    QTest::addColumn<QString>("share");    // made there; empty: none
    QTest::addColumn<bool>("shareIsFile"); // a file of that name, not a folder
    QTest::addColumn<bool>("installed");
    QTest::newRow("portable bin") << "build/bin"
                                  << "" << false << false;
    QTest::newRow("installed") << "usr/bin"
                               << "usr/share/tarvand" << false << true;
    QTest::newRow("installed, path with a slash") << "usr/bin/"
                                                  << "usr/share/tarvand" << false << true;
    QTest::newRow("not named bin") << "usr/programs"
                                   << "usr/share/tarvand" << false << false;
    QTest::newRow("share/tarvand a file") << "usr/bin"
                                          << "usr/share/tarvand" << true << false;
    QTest::newRow("another program's share") << "usr/bin"
                                             << "usr/share/other" << false << false;
  }
  void layoutOfFolder() {
    QFETCH(QString, program);
    QFETCH(QString, share);
    QFETCH(bool, shareIsFile);
    QFETCH(bool, installed);
    QTemporaryDir root;
    const QString folder = root.filePath(program);
    makeFolder(folder);
    if (!share.isEmpty()) {
      if (shareIsFile)
        writeFile(root.filePath(share), "x");
      else
        makeFolder(root.filePath(share));
    }
    const paths::Layout layout = paths::layoutOf(folder);
    const QString bin = QDir::cleanPath(folder);
    if (installed) {
      const QString prefix = root.filePath(QStringLiteral("usr"));
      QCOMPARE(layout.prefix, prefix);
      QCOMPARE(layout.shippedData, prefix + QStringLiteral("/share/tarvand"));
      QCOMPARE(layout.installIni, prefix + QStringLiteral("/etc/tarvand/Install.ini"));
    } else {
      QCOMPARE(layout.prefix, QString());
      QCOMPARE(layout.shippedData, bin);
      QCOMPARE(layout.installIni, bin + QStringLiteral("/Install.ini"));
    }
  }

  // A real copy of tarvandctl in each layout: the working folder it prints
  // (`home`), and the Install.ini it reads (`verify` needs its public key).
  // Both layouts are writable, as /usr/bin is for root: an installed copy
  // still keeps the user's files in the data folder.
  void copiesOfTheProgram_data() {
    QTest::addColumn<bool>("installed");
    QTest::newRow("portable") << false;
    QTest::newRow("installed") << true;
  }
  void copiesOfTheProgram() {
    QFETCH(bool, installed);
    test::TempHome testHome;
    QTemporaryDir root;
    const QString prefix = root.filePath(QStringLiteral("prefix"));
    const QString bin = prefix + QStringLiteral("/bin");
    const QString user = root.filePath(QStringLiteral("user"));
    makeFolder(bin);
    makeFolder(user);
    const QString ctl = bin + QStringLiteral("/tarvandctl");
    QVERIFY(QFile::copy(test::binary(QStringLiteral("tarvandctl")), ctl));
    if (installed) makeFolder(prefix + QStringLiteral("/share/tarvand"));

    const Run keygen = runCopy(ctl,
                               {QStringLiteral("keygen"), QStringLiteral("--secret"), root.filePath("k"),
                                QStringLiteral("--public"), root.filePath("k.pub")},
                               user, root.path());
    QCOMPARE(keygen.status, 0);
    const QString key = keygen.out; // the public key, base64
    QVERIFY2(!key.isEmpty(), qPrintable(keygen.out));
    const QString iniWithKey = installed ? prefix + QStringLiteral("/etc/tarvand/Install.ini")
                                         : bin + QStringLiteral("/Install.ini");
    const QString iniWithout = installed ? bin + QStringLiteral("/Install.ini")
                                         : prefix + QStringLiteral("/etc/tarvand/Install.ini");
    writeFile(iniWithKey, "[Update]\nPublicKey=" + key.toLatin1() + "\n");
    writeFile(iniWithout, "[Update]\nPublicKey=\n");

    const Run home = runCopy(ctl, {QStringLiteral("home")}, user, root.path());
    QCOMPARE(home.status, 0);
    QCOMPARE(home.out, installed ? user + QStringLiteral("/.local/share/Tarvand") : bin);

    writeFile(root.filePath(QStringLiteral("Downloader")), "program");
    const Run verify = runCopy(ctl, {QStringLiteral("verify"), root.filePath(QStringLiteral("Downloader"))},
                               user, root.path());
    QVERIFY2(verify.status != 0, "a file without a signature was accepted");
    QVERIFY2(!verify.err.contains(QLatin1String("no public key")), qPrintable(verify.err));
  }
};

QTEST_GUILESS_MAIN(TestAppPaths)
#include "test_app_paths.moc"
