// Each kind of file the program reads, replaced by what must never be read
// (a FIFO, a link to /dev/zero, a folder, a file beyond the kind's size),
// given to the tarvandctl command that reads it: the command stops at once
// with a Persian message naming the file, and what stood there stays as it
// was. The reader itself is tests/platform/test_bounded_file.

#include "tests/legacy/legacy_fixtures.h"
#include "tests/test_support.h"

#include "platform/app_paths.h"
#include "platform/bounded_file.h"
#include "platform/file_texts.h"
#include "templates/sample_template.h"
#include "templates/template_texts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QtTest>

#include <sys/stat.h>

using namespace tarvand;
using platform::ReadKind;

namespace {

// What stands at `path`, its links not followed.
QString kindOf(const QString &path) {
  struct stat st {};
  if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return QStringLiteral("nothing");
  if (S_ISFIFO(st.st_mode)) return QStringLiteral("fifo");
  if (S_ISLNK(st.st_mode)) return QStringLiteral("link");
  if (S_ISDIR(st.st_mode)) return QStringLiteral("folder");
  return QStringLiteral("file");
}

// Puts `what` at `path`; a good file's bytes are `good`.
bool make(const QString &path, const QString &what, qint64 limit, const QByteArray &good) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  if (what == QLatin1String("fifo")) return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
  if (what == QLatin1String("zero")) return QFile::link(QStringLiteral("/dev/zero"), path);
  if (what == QLatin1String("folder")) return QDir().mkdir(path);
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  if (what == QLatin1String("good")) return file.write(good) == good.size();
  // One byte beyond the limit, a hole before it: a limit of 2 GiB costs
  // nothing on the disk.
  return file.resize(limit) && file.seek(limit) && file.write("x", 1) == 1;
}

struct Run {
  bool finished = false;
  int status = -1;
  QString err;
};

// Stopped after a minute: a command that waits for a FIFO's writer never
// ends by itself.
Run tarvandctl(const QStringList &args, const QProcessEnvironment &env, const QByteArray &input) {
  QProcess p;
  p.setProcessEnvironment(env);
  p.start(test::binary(QStringLiteral("tarvandctl")), args);
  p.write(input);
  p.closeWriteChannel();
  Run r;
  r.finished = p.waitForFinished(60000);
  if (!r.finished) {
    p.kill();
    p.waitForFinished();
  }
  r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.err = QString::fromUtf8(p.readAllStandardError());
  return r;
}

const QString kNotAFile = QStringLiteral("يک فايل معمولي نيست");
const QString kFolder = QStringLiteral("به جاي فايل يک پوشه است");

} // namespace

class TestReadRefusals final : public QObject {
  Q_OBJECT

private Q_SLOTS:
  void eachKindThroughItsCommand_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("what");
    const QStringList kinds = {QStringLiteral("settings"),    QStringLiteral("report template"),
                               QStringLiteral("batch"),       QStringLiteral("package"),
                               QStringLiteral("Access file"), QStringLiteral("key")};
    const QStringList things = {QStringLiteral("fifo"), QStringLiteral("zero"), QStringLiteral("folder"),
                                QStringLiteral("oversized"), QStringLiteral("good")};
    for (const QString &kind : kinds)
      for (const QString &what : things)
        QTest::addRow("%s, %s", qPrintable(kind), qPrintable(what)) << kind << what;
  }
  void eachKindThroughItsCommand() {
    QFETCH(QString, kind);
    QFETCH(QString, what);
    test::TempHome home;
    home.write(QStringLiteral("Install.ini"), "[Packages]\nPassword=Pkg-Test-2026\n");
    const QString db = home.file(QStringLiteral("Date/Cheek.mdb"));
    templates::createDatabaseWithSample(db);
    const QString pdf = home.file(QStringLiteral("out.pdf"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TARVAND_KEY_FILE"), home.file(QStringLiteral("keys/secret.key")));

    // Where the file of each kind is read from, the command that reads it,
    // and a good file of the kind.
    QString path;
    QStringList args;
    QByteArray good;
    QByteArray input;
    ReadKind readKind = ReadKind::Settings;
    const QStringList form = {QStringLiteral("form"), QStringLiteral("--db"),  db, QStringLiteral("--form"),
                              QStringLiteral("RSP"),  QStringLiteral("--out"), pdf};
    if (kind == QLatin1String("settings")) {
      path = home.file(QStringLiteral("Config.ini"));
      args = form;
      good = "[Setting]\r\nAlert=0\r\n";
    } else if (kind == QLatin1String("report template")) {
      readKind = ReadKind::ReportTemplate;
      path = home.file(QStringLiteral("Rep/RSP.fr3"));
      args = form;
      // The command's own fallback copy is a good template.
      QVERIFY(tarvandctl(form, env, {}).status == 0);
      QFile::remove(pdf);
      good = home.read(QStringLiteral("Rep/RSP.fr3"));
      QVERIFY(QFile::remove(path));
    } else if (kind == QLatin1String("batch")) {
      readKind = ReadKind::BatchCsv;
      path = home.file(QStringLiteral("batch.csv"));
      args = {QStringLiteral("compose"),
              QStringLiteral("--db"),
              db,
              QStringLiteral("--template"),
              templates::texts::kSampleTemplateName,
              QStringLiteral("--batch"),
              path,
              QStringLiteral("--out"),
              pdf};
      good = "1394/02/05,علي رضايي,1250000\n";
    } else if (kind == QLatin1String("package")) {
      readKind = ReadKind::Package;
      path = home.file(QStringLiteral("Saman.zip"));
      args = {QStringLiteral("install-package"), QStringLiteral("--db"), db, path};
      QFile fixture(test::legacyFixture(QStringLiteral("Saman.zip")));
      QVERIFY(fixture.open(QIODevice::ReadOnly));
      good = fixture.readAll();
    } else if (kind == QLatin1String("Access file")) {
      readKind = ReadKind::AccessFile;
      path = home.file(QStringLiteral("Cheek-old.mdb"));
      args = {QStringLiteral("import"), path, home.file(QStringLiteral("imported.db"))};
      QFile fixture(test::legacyFixture(QStringLiteral("Cheek-old.mdb")));
      QVERIFY(fixture.open(QIODevice::ReadOnly));
      good = fixture.readAll();
    } else {
      readKind = ReadKind::Key;
      path = env.value(QStringLiteral("TARVAND_KEY_FILE"));
      args = {QStringLiteral("protect-secret")};
      input = "a password\n";
      good = QByteArray(32, '\x5A');
    }
    QVERIFY(make(path, what, platform::readLimit(readKind), good));
    const QString before = kindOf(path);

    const Run r = tarvandctl(args, env, input);
    QVERIFY2(r.finished, "the command waited for ever");
    if (what == QLatin1String("good")) {
      QVERIFY2(r.status == 0, qPrintable(r.err));
      return;
    }
    QVERIFY2(r.status != 0, qPrintable(r.err));
    QVERIFY2(r.err.contains(paths::quoted(path)), qPrintable(r.err.left(500)));
    QString reason = kNotAFile;
    const bool ownFolderText = kind == QLatin1String("settings") || kind == QLatin1String("key");
    if (what == QLatin1String("folder") && ownFolderText) reason = kFolder;
    if (what == QLatin1String("oversized"))
      reason = kind == QLatin1String("key") ? QStringLiteral("خراب است")
                                            : filetexts::sizeText(platform::readLimit(readKind));
    QVERIFY2(r.err.contains(reason), qPrintable(r.err.left(500)));
    QVERIFY(!QFile::exists(pdf));
    // Left as it was; only a template too large to be one is kept aside
    // as a damaged one, as any damaged template is.
    if (kind == QLatin1String("report template") && what == QLatin1String("oversized"))
      QCOMPARE(kindOf(path + QStringLiteral(".damaged")), before);
    else
      QCOMPARE(kindOf(path), before);
  }
};

QTEST_MAIN(TestReadRefusals)
#include "test_read_refusals.moc"
