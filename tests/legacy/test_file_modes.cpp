// Who may read the files the program leaves. The files it manages (registers,
// backups, the register a restore replaces, secret keys) hold payees,
// amounts and secrets: its owner's alone whatever the umask. The files a
// user exports (CSV, workbook, PDF, PNG) are documents to hand on: made as
// the umask makes any file, all four kinds alike.

#include "tests/legacy/legacy_fixtures.h"
#include "tests/test_support.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <sys/stat.h>

using namespace tarvand::test;

namespace {

// Only the permission bits (st_mode & 0777) are kept, so file-type bits never enter the
// comparison; -1 when stat fails, which matches none of the expected modes.
int modeOf(const QString &path) {
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return -1;
  return int(st.st_mode & 0777);
}

// Runs tarvandctl under `mask`; the status, with its standard error on failure.
QString tarvandctl(const QStringList &args, mode_t mask, const QByteArray &input = {}) {
  // The umask is process-wide and a child inherits it when started, so it is set only around
  // start() and put back at once, leaving the test's own later files under the previous mask.
  const mode_t previous = ::umask(mask);
  QProcess p;
  p.start(binary(QStringLiteral("tarvandctl")), args);
  ::umask(previous);
  // Input, when given, goes to the child's standard input, and closing the channel lets a command
  // that reads it reach end of input instead of waiting for more.
  p.write(input);
  p.closeWriteChannel();
  p.waitForFinished(120000);
  // Success is a normal exit with code 0 and is returned as an empty string, so callers compare
  // with QString(); otherwise the text names the command and carries its standard error for the
  // failure message.
  if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0) return QString();
  return QStringLiteral("%1: %2").arg(args.join(u' '), QString::fromUtf8(p.readAllStandardError()));
}

} // namespace

class TestFileModes : public QObject {
  Q_OBJECT

private slots:
  // Each row gives the case name, the umask the command runs under and the permission bits the
  // made file must end with.
  void modes_data() {
    QTest::addColumn<QString>("what");
    QTest::addColumn<int>("umask");
    QTest::addColumn<int>("mode");
    // Owner-only even under a umask that would let everyone read.
    for (const char *managed : {"register", "imported register", "backup", "register a restore replaced",
                                "secret key", "protected secret's key"})
      QTest::newRow(managed) << QString::fromLatin1(managed) << 0 << 0600;
    // Exports follow the umask: 0666 less 022 gives 0644, and less 027 gives 0640, so two masks
    // per kind show the mode is derived from the mask and not fixed.
    for (const char *exported : {"csv", "xlsx", "pdf", "png"}) {
      QTest::newRow(qPrintable(QStringLiteral("%1, umask 022").arg(QLatin1String(exported))))
          << QString::fromLatin1(exported) << 022 << 0644;
      QTest::newRow(qPrintable(QStringLiteral("%1, umask 027").arg(QLatin1String(exported))))
          << QString::fromLatin1(exported) << 027 << 0640;
    }
  }

  void modes() {
    QFETCH(QString, what);
    QFETCH(int, umask);
    QFETCH(int, mode);
    TempHome home;
    const mode_t mask = mode_t(umask);
    const QString db = home.file(QStringLiteral("Date/Cheek.mdb"));
    // The usb folder must exist before backup, export and compose write into it, and the restore
    // case imports its chosen file there.
    QVERIFY(QDir().mkpath(home.file(QStringLiteral("usb"))));
    // The main register is made under 077 for the cases that read it; its own mode is not what
    // this row checks.
    QCOMPARE(tarvandctl({QStringLiteral("init-db"), db}, 077), QString());
    QString made;
    QString failure;
    if (what == QLatin1String("register")) {
      made = home.file(QStringLiteral("other/Cheek.mdb"));
      failure = tarvandctl({QStringLiteral("init-db"), made}, mask);
    } else if (what == QLatin1String("imported register")) {
      made = home.file(QStringLiteral("other/Cheek.mdb"));
      failure =
          tarvandctl({QStringLiteral("import"), legacyFixture(QStringLiteral("Cheek-new.mdb")), made}, mask);
    } else if (what == QLatin1String("backup")) {
      made = home.file(QStringLiteral("usb/Cheek.mdb"));
      failure = tarvandctl(
          {QStringLiteral("backup"), QStringLiteral("--db"), db, home.file(QStringLiteral("usb"))}, mask);
    } else if (what == QLatin1String("register a restore replaced")) {
      // The chosen file is imported under 077 so that only the restore runs under the row's umask;
      // the file checked is the register the restore set aside beside db.
      const QString chosen = home.file(QStringLiteral("usb/Cheek.mdb"));
      QCOMPARE(
          tarvandctl({QStringLiteral("import"), legacyFixture(QStringLiteral("Cheek-new.mdb")), chosen}, 077),
          QString());
      made = home.file(QStringLiteral("Date/Cheek.before-restore.mdb"));
      failure = tarvandctl({QStringLiteral("restore"), QStringLiteral("--db"), db, chosen}, mask);
    } else if (what == QLatin1String("secret key")) {
      made = home.file(QStringLiteral("keys/vendor.key"));
      QVERIFY(QDir().mkpath(home.file(QStringLiteral("keys"))));
      failure = tarvandctl({QStringLiteral("keygen"), QStringLiteral("--secret"), made,
                            QStringLiteral("--public"), home.file(QStringLiteral("keys/vendor.pub"))},
                           mask);
    } else if (what == QLatin1String("protected secret's key")) {
      made = home.file(QStringLiteral("keys/secret.key"));
      // The key file's place comes from the environment, which the child inherits; it is cleared
      // right after so no later row sees it.
      qputenv("TARVAND_KEY_FILE", QFile::encodeName(made));
      failure = tarvandctl({QStringLiteral("protect-secret")}, mask, "s3cret\n");
      qunsetenv("TARVAND_KEY_FILE");
    } else if (what == QLatin1String("csv") || what == QLatin1String("xlsx")) {
      // The row's name doubles as the extension, giving out.csv or out.xlsx.
      made = home.file(QStringLiteral("usb/out.") + what);
      failure =
          tarvandctl({QStringLiteral("export"), QStringLiteral("--db"), db, QStringLiteral("--register"),
                      QStringLiteral("out"), QStringLiteral("--out"), made},
                     mask);
    } else {
      // The pdf and png rows run the same compose command and differ only in the extension of
      // --out.
      made = home.file(QStringLiteral("usb/cheque.") + what);
      failure =
          tarvandctl({QStringLiteral("compose"), QStringLiteral("--db"), db, QStringLiteral("--template"),
                      QStringLiteral("چک نمونه"), QStringLiteral("--date"), QStringLiteral("1405/10/01"),
                      QStringLiteral("--payee"), QStringLiteral("x"), QStringLiteral("--amount"),
                      QStringLiteral("1000"), QStringLiteral("--out"), made},
                     mask);
    }
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    // A command that exits 0 without writing the path would otherwise fail as mode -1; this names
    // the missing path instead.
    QVERIFY2(QFileInfo(made).isFile(), qPrintable(made));
    // Modes compare as octal text, so a failure reads 644 against 600 rather than the decimal 420
    // against 384.
    QCOMPARE(QString::number(modeOf(made), 8), QString::number(mode, 8));
  }
};

QTEST_GUILESS_MAIN(TestFileModes)
#include "test_file_modes.moc"
