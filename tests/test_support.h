#pragma once

#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace tarvand::test {

// A fresh working folder for one test: TARVAND_HOME and TARVAND_INSTALL_INI
// point into it for as long as the object lives.
class TempHome final {
public:
  TempHome();
  ~TempHome();
  TempHome(const TempHome &) = delete;
  TempHome &operator=(const TempHome &) = delete;

  QString path() const { return mDir.path(); }
  QString file(const QString &relative) const;
  // Writes `text` (UTF-8) to `relative`, making folders as needed.
  void write(const QString &relative, const QByteArray &text) const;
  QByteArray read(const QString &relative) const;

private:
  QTemporaryDir mDir;
};

// The offscreen platform's one screen is 800 × 800 unless a configuration file
// says otherwise: this gives it the 1366 × 768 screen (96 DPI) of an office
// laptop. Does nothing on another platform (xvfb-run chooses its own screen).
// Made before the application, kept for as long as it lives.
class LaptopScreen final {
public:
  LaptopScreen();
  LaptopScreen(const LaptopScreen &) = delete;
  LaptopScreen &operator=(const LaptopScreen &) = delete;

private:
  QTemporaryDir mDir;
};

// Path of a program built next to the tests (tarvandctl, Tarvand).
QString binary(const QString &name);

// The PostgreSQL server the tests may use: TARVAND_TEST_PG, an address
// "postgresql://user@host:port/name" of a throwaway server (scripts/test.sh
// starts one on the loopback address); empty when none is given.
QString testServer();
// TARVAND_REQUIRE_PG is set: a test that needs the server fails without it
// instead of skipping.
bool serverRequired();

// A fresh, empty database for one test on one engine ("sqlite" or
// "postgresql"): a file name in the working folder that does not exist yet,
// or a database of its own on the test server, dropped again (with whatever
// connections still hold it) when the object goes. Either location is what
// schema::createEmptyDatabase and Database::open take.
class EngineDatabase final {
public:
  EngineDatabase(const QString &engine, const TempHome &home);
  ~EngineDatabase();
  EngineDatabase(const EngineDatabase &) = delete;
  EngineDatabase &operator=(const EngineDatabase &) = delete;

  QString location() const { return mLocation; }
  bool ready() const { return !mLocation.isEmpty(); }
  // Why it is not ready.
  QString failure() const { return mFailure; }
  bool onServer() const { return !mServerName.isEmpty(); }

private:
  QString mLocation;
  QString mFailure;
  QString mServerName;
};

// The engine of this run: "postgresql" when TARVAND_TEST_ENGINE says so (the
// _postgresql runs of tarvand_engine_test), else "sqlite".
QString runEngine();

// A fresh database on the run's engine for a fixture made outside a test
// function, where no QSKIP can go: stops the run when the server cannot make
// one (a run without a server is skipped before it starts).
std::unique_ptr<EngineDatabase> runDatabase(const TempHome &home);

// Adds the rows "sqlite" and "postgresql" to a _data() table that has a
// QString column "engine"; `prefix` names the case ("search/").
void addEngineRows(const QString &prefix = QString());

// Skips the test when `db` could not be made (a missing server), or fails it
// when the server is required.
#define TARVAND_REQUIRE_DATABASE(db)                                                                         \
  do {                                                                                                       \
    if (!(db).ready()) {                                                                                     \
      if (tarvand::test::serverRequired()) QFAIL(qPrintable((db).failure()));                                \
      QSKIP(qPrintable((db).failure()));                                                                     \
    }                                                                                                        \
  } while (false)

} // namespace tarvand::test
