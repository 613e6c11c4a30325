/*
 * Gives the tests an isolated environment. TempHome points TARVAND_HOME and TARVAND_INSTALL_INI at
 * a temporary directory for its lifetime and reads and writes files under it. EngineDatabase
 * yields a database location: a numbered file under the home for sqlite, or a freshly created
 * UTF-8 database on the server in TARVAND_TEST_PG for postgresql, which its destructor drops.
 * runDatabase picks the engine from TARVAND_TEST_ENGINE and aborts the run if the database cannot
 * be made. LaptopScreen gives the offscreen platform a fixed 1366x768, 96 dpi screen.
 */
#include "tests/test_support.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QUrl>

namespace tarvand::test {

TempHome::TempHome() {
  qputenv("TARVAND_HOME", QFile::encodeName(mDir.path()));
  qputenv("TARVAND_INSTALL_INI", QFile::encodeName(mDir.path() + QStringLiteral("/Install.ini")));
}

// The destructor unsets both variables and does not restore earlier values.
TempHome::~TempHome() {
  qunsetenv("TARVAND_HOME");
  qunsetenv("TARVAND_INSTALL_INI");
}

QString TempHome::file(const QString &relative) const {
  return QDir(mDir.path()).filePath(relative);
}

// Parent directories are created first. If the open fails, nothing is written and no error is
// reported.
void TempHome::write(const QString &relative, const QByteArray &text) const {
  const QString path = file(relative);
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(text);
}

// A missing or unreadable file gives an empty array, the same as an empty file.
QByteArray TempHome::read(const QString &relative) const {
  QFile f(file(relative));
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString binary(const QString &name) {
  return qEnvironmentVariable("TARVAND_BIN_DIR") + QLatin1Char('/') + name;
}

QString testServer() {
  return qEnvironmentVariable("TARVAND_TEST_PG");
}

// Only the exact value "0" turns the requirement off; any other value, including an empty one,
// turns it on.
bool serverRequired() {
  return qEnvironmentVariableIsSet("TARVAND_REQUIRE_PG") &&
         qEnvironmentVariable("TARVAND_REQUIRE_PG") != u'0';
}

namespace {

// Runs one statement on the test server's own database (never inside the
// throwaway databases); empty when it went through.
QString runOnServer(const QString &sql) {
  // The atomic counter gives each call its own connection name, so addDatabase never replaces a
  // connection still in use.
  static QAtomicInt counter;
  const QString connection = QStringLiteral("tv-test-admin-%1").arg(counter.fetchAndAddRelaxed(1));
  QString failure;
  {
    const QUrl url(testServer());
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
    db.setHostName(url.host());
    db.setPort(url.port(-1));
    db.setUserName(url.userName());
    db.setPassword(url.password());
    // The URL path is "/name", so mid(1) strips the slash. port(-1) leaves the port unset when the
    // URL has none.
    db.setDatabaseName(url.path().mid(1));
    db.setConnectOptions(QStringLiteral("connect_timeout=5"));
    if (!db.open()) {
      failure = db.lastError().text();
    } else {
      QSqlQuery q(db);
      if (!q.exec(sql)) failure = q.lastError().text();
    }
    db.close();
  }
  QSqlDatabase::removeDatabase(connection);
  return failure;
}

} // namespace

EngineDatabase::EngineDatabase(const QString &engine, const TempHome &home) {
  // The counter numbers each database made by this process. The process id in the server name also
  // keeps parallel test processes apart.
  static int counter = 0;
  ++counter;
  if (engine == QLatin1String("sqlite")) {
    mLocation = home.file(QStringLiteral("Date/Cheek-%1.mdb").arg(counter));
    return;
  }
  if (engine != QLatin1String("postgresql")) {
    mFailure = QStringLiteral("unknown engine %1").arg(engine);
    return;
  }
  if (testServer().isEmpty()) {
    mFailure =
        QStringLiteral("no PostgreSQL server: TARVAND_TEST_PG is not set (scripts/test.sh starts one)");
    return;
  }
  const QString name = QStringLiteral("tv_test_%1_%2").arg(QCoreApplication::applicationPid()).arg(counter);
  // UTF-8 whatever the server's default, so that every Persian letter is kept.
  const QString failure = runOnServer(
      QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C'")
          .arg(name));
  if (!failure.isEmpty()) {
    mFailure = QStringLiteral("cannot make a test database on %1: %2").arg(testServer(), failure);
    return;
  }
  // mServerName is set only after CREATE succeeded, so the destructor drops only databases it
  // made. FORCE drops one even while connections remain open.
  mServerName = name;
  QUrl url(testServer());
  url.setPath(QLatin1Char('/') + name);
  mLocation = url.toString();
}

EngineDatabase::~EngineDatabase() {
  if (!mServerName.isEmpty())
    runOnServer(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(mServerName));
}

// Any value other than exactly "postgresql", including an unset variable, selects sqlite.
QString runEngine() {
  return qEnvironmentVariable("TARVAND_TEST_ENGINE") == QLatin1String("postgresql")
             ? QStringLiteral("postgresql")
             : QStringLiteral("sqlite");
}

std::unique_ptr<EngineDatabase> runDatabase(const TempHome &home) {
  auto db = std::make_unique<EngineDatabase>(runEngine(), home);
  if (!db->ready()) qFatal("%s", qPrintable(db->failure()));
  return db;
}

void addEngineRows(const QString &prefix) {
  for (const char *engine : {"sqlite", "postgresql"})
    QTest::newRow(qPrintable(prefix + QLatin1String(engine))) << QString::fromLatin1(engine);
}

// This does nothing unless the platform is already offscreen and the temporary directory exists.
// The new platform string only matters if it is in place before the GUI application is
// constructed.
LaptopScreen::LaptopScreen() {
  if (!qEnvironmentVariable("QT_QPA_PLATFORM").startsWith(QLatin1String("offscreen")) || !mDir.isValid())
    return;
  QFile config(mDir.filePath(QStringLiteral("screen.json")));
  if (!config.open(QIODevice::WriteOnly)) return;
  config.write(R"({"screens": [{"name": "laptop", "x": 0, "y": 0, "width": 1366, "height": 768,
                   "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
  config.close();
  qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config.fileName()));
}

} // namespace tarvand::test
