// Every writer of the program on a disk that is full: the write is refused
// with the Persian message, the file it would have replaced keeps every byte,
// no temporary file stays behind, and the command line prints no success.
// A small tmpfs is mounted for each case, so the test needs root (as CI has);
// elsewhere it is skipped.

#include "tests/legacy/legacy_fixtures.h"
#include "tests/test_support.h"

#include "core/error.h"
#include "data/settings.h"
#include "forms/builtin_forms.h"
#include "forms/form_kind.h"
#include "forms/report.h"
#include "forms/report_file.h"
#include "platform/atomic_file.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

using namespace tarvand;

namespace {

// A tmpfs of its own, unmounted again when the object goes.
class SmallDisk final {
public:
  SmallDisk() {
    if (::geteuid() != 0) {
      mRefusal = QStringLiteral("mounting a small file system needs root");
      return;
    }
    if (::mount("tmpfs", QFile::encodeName(mDir.path()).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                "size=2m,mode=0755") != 0) {
      mRefusal = QStringLiteral("cannot mount a tmpfs: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
      return;
    }
    mMounted = true;
  }
  ~SmallDisk() {
    if (mMounted) ::umount2(QFile::encodeName(mDir.path()).constData(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk &) = delete;
  SmallDisk &operator=(const SmallDisk &) = delete;

  bool mounted() const { return mMounted; }
  QString refusal() const { return mRefusal; }
  QString root() const { return mDir.path(); }
  QString file(const QString &name) const { return mDir.filePath(name); }

  // Takes every free byte but `room`: a file of zeros written until the
  // system refuses, then cut back.
  bool fill(qint64 room) const {
    const QByteArray name = QFile::encodeName(file(QStringLiteral("filler")));
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const QByteArray block(4096, '\0');
    qint64 size = 0;
    for (;;) {
      const ssize_t n = ::write(fd, block.constData(), size_t(block.size()));
      if (n <= 0) break;
      size += n;
    }
    const bool full = errno == ENOSPC && size >= room && ::ftruncate(fd, size - room) == 0;
    ::close(fd);
    return full;
  }

  // Every file under the mount with its bytes, hidden ones included.
  QMap<QString, QByteArray> files() const {
    QMap<QString, QByteArray> found;
    QDirIterator it(mDir.path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString path = it.next();
      QFile f(path);
      found.insert(QDir(mDir.path()).relativeFilePath(path),
                   f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)"));
    }
    return found;
  }

private:
  QTemporaryDir mDir;
  QString mRefusal;
  bool mMounted = false;
};

struct Run {
  int status = -1;
  QByteArray out;
  QByteArray err;
};

Run tarvandctl(const QStringList &args, const QByteArray &input = {}, const QString &keyFile = {}) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  if (!keyFile.isEmpty()) env.insert(QStringLiteral("TARVAND_KEY_FILE"), keyFile);
  p.setProcessEnvironment(env);
  p.start(test::binary(QStringLiteral("tarvandctl")), args);
  p.write(input);
  p.closeWriteChannel();
  p.waitForFinished(120000);
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
          p.readAllStandardError()};
}

// The last line a command wrote on standard error (a library may have
// written lines of its own before it).
// tarvandctl's own message: from its last "tarvandctl: " to the end (its
// detail lines follow the first).
QString lastMessage(const QByteArray &err) {
  const QByteArray text = err.trimmed();
  const qsizetype at = text.lastIndexOf("\ntarvandctl: ");
  return QString::fromUtf8(at < 0 ? text : text.mid(at + 1));
}

} // namespace

class TestFullDisk final : public QObject {
  Q_OBJECT

private Q_SLOTS:
  void initTestCase() {
    mHome = std::make_unique<test::TempHome>();
    mHome->write(QStringLiteral("Install.ini"), "[Packages]\nPassword=Pkg-Test-2026\n");
    mDb = mHome->file(QStringLiteral("Cheek.mdb"));
    QCOMPARE(tarvandctl({QStringLiteral("init-db"), mDb}).status, 0);
    mSecret = mHome->file(QStringLiteral("vendor.key"));
    QCOMPARE(tarvandctl({QStringLiteral("keygen"), QStringLiteral("--secret"), mSecret,
                         QStringLiteral("--public"), mHome->file(QStringLiteral("vendor.pub"))})
                 .status,
             0);
  }

  void writeOnFullDisk_data() {
    QTest::addColumn<QString>("writer");
    // The file the write would replace or make, in the small file system.
    QTest::addColumn<QString>("target");
    // Whether a file is there to keep.
    QTest::addColumn<bool>("hadFile");
    // Bytes left free: none, or a page, so that the write starts and is cut.
    QTest::addColumn<qint64>("room");
    QTest::newRow("settings") << QStringLiteral("settings") << QStringLiteral("Config.ini") << true
                              << qint64(0);
    QTest::newRow("settings, new file")
        << QStringLiteral("settings") << QStringLiteral("Config.ini") << false << qint64(0);
    QTest::newRow("report template cut short")
        << QStringLiteral("report") << QStringLiteral("Rep/RSP.fr3") << true << qint64(4096);
    QTest::newRow("CSV export") << QStringLiteral("export") << QStringLiteral("out.csv") << true << qint64(0);
    QTest::newRow("workbook export") << QStringLiteral("export") << QStringLiteral("out.xlsx") << true
                                     << qint64(0);
    QTest::newRow("cheque PDF cut short")
        << QStringLiteral("compose") << QStringLiteral("cheque.pdf") << true << qint64(4096);
    QTest::newRow("cheque PNG cut short")
        << QStringLiteral("compose") << QStringLiteral("cheque.png") << true << qint64(4096);
    QTest::newRow("calibration PDF cut short")
        << QStringLiteral("calibration") << QStringLiteral("sheet.pdf") << true << qint64(4096);
    QTest::newRow("receipt PDF cut short")
        << QStringLiteral("form") << QStringLiteral("receipt.pdf") << true << qint64(4096);
    QTest::newRow("receipt PNG cut short")
        << QStringLiteral("form") << QStringLiteral("receipt.png") << true << qint64(4096);
    QTest::newRow("signature") << QStringLiteral("sign") << QStringLiteral("Downloader.sig") << true
                               << qint64(0);
    QTest::newRow("key pair") << QStringLiteral("keygen") << QStringLiteral("vendor.key") << false
                              << qint64(0);
    QTest::newRow("message key") << QStringLiteral("protect-secret") << QStringLiteral("secret.key") << false
                                 << qint64(0);
    QTest::newRow("template package")
        << QStringLiteral("export-package") << QStringLiteral("Saman.zip") << true << qint64(0);
    QTest::newRow("Access register imported in place")
        << QStringLiteral("import") << QStringLiteral("Cheek.mdb") << true << qint64(0);
    QTest::newRow("backup") << QStringLiteral("backup") << QStringLiteral("Cheek.mdb") << true << qint64(0);
  }
  void writeOnFullDisk() {
    QFETCH(QString, writer);
    QFETCH(QString, target);
    QFETCH(bool, hadFile);
    QFETCH(qint64, room);
    SmallDisk disk;
    if (!disk.mounted()) QSKIP(qPrintable(disk.refusal()));
    const QString path = disk.file(target);

    // The file that was there.
    if (hadFile) {
      if (writer == QLatin1String("import")) {
        test::copyFixture(QStringLiteral("Cheek-new.mdb"), disk.root(), target);
      } else {
        QDir().mkpath(QFileInfo(path).path());
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("the file that was there, " + target.toUtf8() + "\n");
      }
    }
    // What the writer reads, and the other file a key pair replaces.
    if (writer == QLatin1String("sign")) {
      QFile program(disk.file(QStringLiteral("Downloader")));
      QVERIFY(program.open(QIODevice::WriteOnly));
      program.write("program bytes");
    }
    if (writer == QLatin1String("keygen")) {
      QFile pub(disk.file(QStringLiteral("vendor.pub")));
      QVERIFY(pub.open(QIODevice::WriteOnly));
      pub.write("someone's public key\n");
    }
    QVERIFY(disk.fill(room));
    const QMap<QString, QByteArray> before = disk.files();

    QString message;
    bool escaped = false;
    if (writer == QLatin1String("settings") || writer == QLatin1String("report")) {
      try {
        if (writer == QLatin1String("settings"))
          Settings{}.save(path);
        else
          forms::saveReport(forms::builtinForm(forms::FormKind::RSP), path);
        QFAIL("the write was acknowledged");
      } catch (const Error &e) {
        message = e.message();
      }
    } else {
      const bool secret = writer == QLatin1String("protect-secret");
      const Run run = tarvandctl(arguments(writer, path, disk), secret ? "a password\n" : QByteArray(),
                                 secret ? path : QString());
      QVERIFY2(run.status != 0, run.out.constData());
      // No line of success: no row count, file name, key or protected value.
      QCOMPARE(run.out, QByteArray());
      const QString line = lastMessage(run.err);
      QVERIFY2(line.startsWith(QStringLiteral("tarvandctl: ")), qPrintable(line));
      // The command line keeps the message's lines and the marks that hold
      // the path in place; only what the terminal would act on is escaped.
      message = line.mid(12);
      escaped = true;
    }

    // Persian, naming the file and whether the old one is kept, with the
    // system's or the library's reason on a second line.
    QString said = platform::writeFailedMessage(path, QString(), hadFile) + u'\n';
    if (escaped) said = messageLines(said);
    QVERIFY2(message.startsWith(said), qPrintable(message));
    QVERIFY2(message.size() > said.size(), qPrintable(message));
    // Every file as it was, the old one byte for byte, and nothing added.
    const QMap<QString, QByteArray> after = disk.files();
    QCOMPARE(after.keys(), before.keys());
    for (auto it = before.cbegin(); it != before.cend(); ++it)
      QVERIFY2(after.value(it.key()) == it.value(), qPrintable(it.key()));
  }

private:
  // The command line of `writer` writing `path`.
  QStringList arguments(const QString &writer, const QString &path, const SmallDisk &disk) const {
    const QString db = QStringLiteral("--db");
    const QString out = QStringLiteral("--out");
    const QString sample = QStringLiteral("چک نمونه");
    if (writer == QLatin1String("export"))
      return {writer, db, mDb, QStringLiteral("--register"), QStringLiteral("out"), out, path};
    if (writer == QLatin1String("compose"))
      return {writer,
              db,
              mDb,
              QStringLiteral("--template"),
              sample,
              QStringLiteral("--date"),
              QStringLiteral("1405/10/01"),
              QStringLiteral("--payee"),
              QStringLiteral("علي رضايي"),
              QStringLiteral("--amount"),
              QStringLiteral("12500000"),
              out,
              path};
    if (writer == QLatin1String("calibration"))
      return {QStringLiteral("compose"),       db,  mDb, QStringLiteral("--template"), sample,
              QStringLiteral("--calibration"), out, path};
    if (writer == QLatin1String("form"))
      return {writer,
              db,
              mDb,
              QStringLiteral("--form"),
              QStringLiteral("RSP"),
              QStringLiteral("--field"),
              QStringLiteral("Darvajh=علي رضايي"),
              out,
              path};
    if (writer == QLatin1String("sign"))
      return {writer,
              QStringLiteral("--key"),
              mSecret,
              QStringLiteral("--version"),
              QStringLiteral("2.6.3.7"),
              disk.file(QStringLiteral("Downloader"))};
    if (writer == QLatin1String("keygen"))
      return {writer, QStringLiteral("--secret"), path, QStringLiteral("--public"),
              disk.file(QStringLiteral("vendor.pub"))};
    if (writer == QLatin1String("export-package"))
      return {writer, db, mDb, QStringLiteral("--template"), sample, out, path};
    if (writer == QLatin1String("import")) return {writer, path, path};
    if (writer == QLatin1String("backup")) return {writer, db, mDb, disk.root()};
    return {writer};
  }

  std::unique_ptr<test::TempHome> mHome;
  QString mDb;
  QString mSecret;
};

QTEST_MAIN(TestFullDisk)
#include "test_full_disk.moc"
