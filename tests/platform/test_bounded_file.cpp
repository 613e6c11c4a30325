// The one reader of files: what it does with each thing that may stand where
// a file of each kind is read, and what the clerk is told. The programs'
// commands on the same things are tests/reliability/test_read_refusals.

#include "tests/test_support.h"

#include "core/error.h"
#include "platform/app_paths.h"
#include "platform/bounded_file.h"
#include "platform/file_texts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace tarvand;
using platform::BoundedRead;
using platform::ReadKind;

Q_DECLARE_METATYPE(ReadKind)
Q_DECLARE_METATYPE(BoundedRead)

namespace {

const QList<QPair<const char *, ReadKind>> kKinds = {
    {"settings", ReadKind::Settings},      {"report template", ReadKind::ReportTemplate},
    {"batch", ReadKind::BatchCsv},         {"package", ReadKind::Package},
    {"Access file", ReadKind::AccessFile}, {"statement", ReadKind::Statement},
    {"picture", ReadKind::Picture},        {"key", ReadKind::Key},
    {"shipped file", ReadKind::Shipped},
};

// Puts `what` at `path`: "fifo", "zero" (a link to /dev/zero), "folder",
// "oversized" (a file one byte beyond `limit`, sparse), "at the limit",
// "dangling" (a link to nothing), "missing" (nothing).
bool make(const QString &path, const QString &what, qint64 limit) {
  const QByteArray name = QFile::encodeName(path);
  if (what == QLatin1String("fifo")) return ::mkfifo(name.constData(), 0600) == 0;
  if (what == QLatin1String("zero")) return QFile::link(QStringLiteral("/dev/zero"), path);
  if (what == QLatin1String("folder")) return QDir().mkdir(path);
  if (what == QLatin1String("dangling")) return QFile::link(path + QStringLiteral(".gone"), path);
  if (what == QLatin1String("missing")) return true;
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  const qint64 size = what == QLatin1String("oversized") ? limit + 1 : limit;
  // The last byte written, the rest a hole: a limit of 2 GiB costs nothing.
  return file.resize(size - 1) && file.seek(size - 1) && file.write("x", 1) == 1;
}

} // namespace

class TestBoundedFile final : public QObject {
  Q_OBJECT

private Q_SLOTS:
  // Every kind against every thing that may stand at its path: only a
  // regular file within the kind's limit is read, the rest is refused at
  // once (a FIFO would block an ordinary reader until a writer came, a link
  // to /dev/zero would never end), with its Persian sentence.
  void eachKindRefusesWhatIsNoFileOfIt_data() {
    QTest::addColumn<ReadKind>("kind");
    QTest::addColumn<QString>("what");
    QTest::addColumn<BoundedRead>("outcome");
    const QList<QPair<const char *, BoundedRead>> things = {
        {"fifo", BoundedRead::NotAFile},     {"zero", BoundedRead::NotAFile},
        {"folder", BoundedRead::Folder},     {"oversized", BoundedRead::TooLarge},
        {"at the limit", BoundedRead::Read}, {"dangling", BoundedRead::Missing},
        {"missing", BoundedRead::Missing},
    };
    for (const auto &[kindName, kind] : kKinds)
      for (const auto &[what, outcome] : things)
        QTest::addRow("%s, %s", kindName, what) << kind << QString::fromLatin1(what) << outcome;
  }
  void eachKindRefusesWhatIsNoFileOfIt() {
    QFETCH(ReadKind, kind);
    QFETCH(QString, what);
    QFETCH(BoundedRead, outcome);
    test::TempHome home;
    const qint64 limit = platform::readLimit(kind);
    const QString path = home.file(QStringLiteral("file"));
    QVERIFY(make(path, what, limit));

    // Looked at only, as for a library that opens it by name.
    const platform::BoundedFile looked = platform::checkBoundedFile(path, limit, 16);
    QCOMPARE(looked.outcome, outcome);
    QCOMPARE(looked.bytes.size(), outcome == BoundedRead::Read ? 16 : 0);

    // Read whole, as a file of that kind is; a large one only when the
    // kind allows no more than a settings file.
    if (outcome != BoundedRead::Read || limit <= platform::readLimit(ReadKind::Settings)) {
      const platform::BoundedFile read = platform::readBoundedFile(path, kind);
      QCOMPARE(read.outcome, outcome);
      QCOMPARE(read.limit, limit);
      QCOMPARE(read.bytes.size(), outcome == BoundedRead::Read ? limit : 0);
      if (outcome == BoundedRead::Read) QCOMPARE(read.bytes.back(), 'x');
    }

    // What the clerk reads.
    QString expected;
    switch (outcome) {
    case BoundedRead::Read:
      break;
    case BoundedRead::NotAFile:
    case BoundedRead::Folder:
      expected = QStringLiteral("فايل %1 خوانده نمي شود: يک فايل معمولي نيست و دست نخورده ماند.")
                     .arg(paths::quoted(path));
      break;
    case BoundedRead::TooLarge:
      expected = filetexts::tooLarge(path, limit);
      break;
    case BoundedRead::Missing:
      expected = filetexts::notFound(path);
      break;
    case BoundedRead::Failed:
      QFAIL("no row fails");
    }
    QCOMPARE(platform::refusalText(path, looked), expected);
    try {
      platform::checkFileOfKind(kind, path);
      QVERIFY2(expected.isEmpty(), qPrintable(expected));
    } catch (const Error &e) {
      QCOMPARE(e.message(), expected);
    }
  }

  // The limit is told in the units a clerk knows.
  void limitsAreToldInPersian_data() {
    QTest::addColumn<ReadKind>("kind");
    QTest::addColumn<QString>("size");
    QTest::newRow("settings") << ReadKind::Settings << QStringLiteral("4 مگابايت");
    QTest::newRow("report template") << ReadKind::ReportTemplate << QStringLiteral("16 مگابايت");
    QTest::newRow("batch") << ReadKind::BatchCsv << QStringLiteral("4 مگابايت");
    QTest::newRow("package") << ReadKind::Package << QStringLiteral("128 مگابايت");
    QTest::newRow("Access file") << ReadKind::AccessFile << QStringLiteral("2048 مگابايت");
    QTest::newRow("key") << ReadKind::Key << QStringLiteral("4 کيلوبايت");
  }
  void limitsAreToldInPersian() {
    QFETCH(ReadKind, kind);
    QFETCH(QString, size);
    QCOMPARE(filetexts::tooLarge(QStringLiteral("/x/Config.ini"), platform::readLimit(kind)),
             QStringLiteral("فايل «\u200E/x/Config.ini\u200E» خوانده نمي شود: بزرگتر از %1 است، که بيشترين "
                            "اندازه مجاز آن است، و دست نخورده ماند.")
                 .arg(size));
  }

  // A file its owner may not read: the system's reason, and its number for
  // those who tell it in their own words.
  void permissionRefused() {
    if (::geteuid() == 0) QSKIP("root reads any file");
    test::TempHome home;
    home.write(QStringLiteral("closed"), "x");
    const QString path = home.file(QStringLiteral("closed"));
    QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions()));
    const platform::BoundedFile read = platform::readBoundedFile(path, ReadKind::Settings);
    QCOMPARE(read.outcome, BoundedRead::Failed);
    QCOMPARE(read.systemError, EACCES);
    QCOMPARE(platform::refusalText(path, read), filetexts::cannotRead(path) + u'\n' + read.error);
  }
};

QTEST_GUILESS_MAIN(TestBoundedFile)
#include "test_bounded_file.moc"
