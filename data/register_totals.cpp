#include "data/register_totals.h"

#include "core/error.h"
#include "data/database.h"

#include <QSqlQuery>

namespace tarvand::register_totals {

namespace {

struct Kept {
  const char *table; // as the server folds it
  const char *amount;
};

const Kept kKept[] = {{"d_pardakht", kIssuedAmount}, {"cheekin", kReceivedAmount}};

// One function per table, since the amount differs. A statement trigger sees
// every row the statement wrote at once (its transition tables), so a copy of
// a million rows moves the figures once, not a million times; an update that
// leaves count and amount as they were (a status change) does not touch
// them, so it takes no lock on the figures' row.
QStringList tableStatements(const Kept &k) {
  const QString table = QLatin1String(k.table);
  const QString amount = QLatin1String(k.amount);
  const QString function = QStringLiteral("tv_totals_%1").arg(table);
  QStringList s;
  s << QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $body$\n"
                      "DECLARE dc bigint := 0; da numeric := 0; c bigint; a numeric;\n"
                      "BEGIN\n"
                      "  IF current_setting('tarvand.kept_totals', true) = 'off' THEN\n"
                      "    RETURN NULL;\n"
                      "  END IF;\n"
                      "  IF TG_OP = 'TRUNCATE' THEN\n"
                      "    UPDATE Tv_Totals SET Cnt = 0, Amount = 0 WHERE Tbl = '%2';\n"
                      "    RETURN NULL;\n"
                      "  END IF;\n"
                      "  IF TG_OP IN ('INSERT', 'UPDATE') THEN\n"
                      "    SELECT COUNT(*), COALESCE(SUM(%3), 0) INTO c, a FROM tv_new_rows;\n"
                      "    dc := dc + c; da := da + a;\n"
                      "  END IF;\n"
                      "  IF TG_OP IN ('DELETE', 'UPDATE') THEN\n"
                      "    SELECT COUNT(*), COALESCE(SUM(%3), 0) INTO c, a FROM tv_old_rows;\n"
                      "    dc := dc - c; da := da - a;\n"
                      "  END IF;\n"
                      "  IF dc <> 0 OR da <> 0 THEN\n"
                      "    UPDATE Tv_Totals SET Cnt = Cnt + dc, Amount = Amount + da WHERE Tbl = '%2';\n"
                      "  END IF;\n"
                      "  RETURN NULL;\n"
                      "END\n"
                      "$body$")
           .arg(function, table, amount);
  const struct {
    const char *name, *event, *referencing;
  } triggers[] = {{"ins", "INSERT", "REFERENCING NEW TABLE AS tv_new_rows"},
                  {"upd", "UPDATE", "REFERENCING OLD TABLE AS tv_old_rows NEW TABLE AS tv_new_rows"},
                  {"del", "DELETE", "REFERENCING OLD TABLE AS tv_old_rows"},
                  {"trunc", "TRUNCATE", ""}};
  for (const auto &t : triggers) {
    const QString name = QStringLiteral("tv_totals_%1_%2").arg(table, QLatin1String(t.name));
    s << QStringLiteral("DROP TRIGGER IF EXISTS %1 ON %2").arg(name, table)
      << QStringLiteral("CREATE TRIGGER %1 AFTER %2 ON %3 %4 FOR EACH STATEMENT EXECUTE FUNCTION %5()")
             .arg(name, QLatin1String(t.event), table, QLatin1String(t.referencing), function);
  }
  return s;
}

QString recountStatement(const Kept &k) {
  return QStringLiteral(
             "INSERT INTO Tv_Totals (Tbl, Cnt, Amount) SELECT '%1', COUNT(*), COALESCE(SUM(%2), 0) "
             "FROM %1 ON CONFLICT (Tbl) DO UPDATE SET Cnt = EXCLUDED.Cnt, Amount = EXCLUDED.Amount")
      .arg(QLatin1String(k.table), QLatin1String(k.amount));
}

const QString kLock = QStringLiteral("LOCK TABLE d_pardakht, cheekin IN SHARE ROW EXCLUSIVE MODE");

bool onServer(const Database &db) {
  return db.engine() == Database::Engine::PostgreSQL;
}

} // namespace

QString issuedAmount(const Database &db) {
  return onServer(db) ? QLatin1String(kIssuedAmount) : QStringLiteral("CAST(Mablagh AS INTEGER)");
}

QString receivedAmount(const Database &db) {
  return onServer(db) ? QLatin1String(kReceivedAmount)
                      : QStringLiteral("CAST(REPLACE(mablagh_St, ',', '') AS INTEGER)");
}

QString tableName() {
  return QStringLiteral("Tv_Totals");
}

QStringList createStatements() {
  QStringList s{kLock,
                QStringLiteral("CREATE TABLE IF NOT EXISTS Tv_Totals (Tbl text COLLATE \"C\" PRIMARY KEY, "
                               "Cnt bigint NOT NULL, Amount numeric NOT NULL)")};
  for (const Kept &k : kKept)
    s << tableStatements(k) << recountStatement(k);
  return s;
}

bool beginBulkWrite(Database &db) {
  if (!onServer(db) || !db.hasTable(tableName())) return false;
  db.exec(kLock);
  db.exec(QStringLiteral("SET LOCAL tarvand.kept_totals = 'off'"));
  return true;
}

void endBulkWrite(Database &db) {
  for (const Kept &k : kKept)
    db.exec(recountStatement(k));
  db.exec(QStringLiteral("SET LOCAL tarvand.kept_totals = 'on'"));
}

void ensure(Database &db) {
  if (!onServer(db)) return;
  const QStringList present = db.tables();
  const auto has = [&present](const QString &table) { return present.contains(table, Qt::CaseInsensitive); };
  if (has(tableName()) || !has(QStringLiteral("D_Pardakht")) || !has(QStringLiteral("CheekIn"))) return;
  try {
    db.execAll(createStatements()); // one transaction
  } catch (const Error &) {
    // A connection that may not write: the totals are summed until a clerk
    // who may starts the program.
  }
}

std::optional<Figures> read(Database &db, const QString &table) {
  if (!onServer(db)) return std::nullopt;
  // The table is looked up first, so a database without it answers "none"
  // instead of failing (which on a server would also spoil a transaction the
  // caller is in).
  QSqlQuery present = db.query(QStringLiteral("SELECT to_regclass('tv_totals') IS NOT NULL"));
  if (!present.next() || !present.value(0).toBool()) return std::nullopt;
  QSqlQuery q =
      db.query(QStringLiteral("SELECT Cnt, Amount FROM Tv_Totals WHERE Tbl = ?"), {table.toLower()});
  if (!q.next()) return std::nullopt;
  return Figures{q.value(0).toLongLong(), q.value(1).toLongLong()};
}

} // namespace tarvand::register_totals
