/*
 * Holds the register's side of a reconciliation: cheques read from the two cheque tables, column
 * mappings in Bank_Map, and accepted statement lines in Bank_Line. readCheques marks a received
 * cheque settled once a Bank_Line row of kind "in" names it, so each row applyProposals inserts
 * shows up in the next read. Mappings are looked up newest first, either by name or by headings
 * found in the sheet. When only the usual headings fit, the mapping gets a name hashed from them.
 * Writes run under a GuardedWrite and a Transaction and create missing tables first; the
 * transaction commits before the guard does.
 */
#include "reconcile/reconcile_store.h"

#include "core/error.h"
#include "data/audit_trail.h"
#include "data/database.h"
#include "data/schema.h"
#include "platform/app_paths.h"
#include "reconcile/reconcile_texts.h"
#include "registers/register_query.h"
#include "text/letter_fold.h"

#include <QCryptographicHash>

#include <QSqlQuery>

namespace tarvand::reconcile {

namespace {

const QString kMapTable = QStringLiteral("Bank_Map");
const QString kLineTable = QStringLiteral("Bank_Line");
// These are the values of Bank_Line.Kind.
const QString kIssuedKind = QStringLiteral("out");
const QString kReceivedKind = QStringLiteral("in");

QString kindOf(Side side) {
  return side == Side::Issued ? kIssuedKind : kReceivedKind;
}

// The drivers bind a null QString as NULL, which no "=" matches.
QString orEmpty(const QString &text) {
  return text.isNull() ? QStringLiteral("") : text;
}

bool isSettledStatus(const QString &status) {
  // The cashed status is also met without its trailing blank: either way the
  // bank has nothing more to tell about the cheque.
  const QString s = status.trimmed();
  return s == registers::statusCashed().trimmed() || s == registers::statusVoid();
}

// A register of an older version whose upgrade could not make the tables
// (a read-only start) gets them when something is first written.
void ensureTables(Database &db) {
  // Only the statements for absent tables come back, so on a current register this does nothing.
  const QStringList missing = schema::createMissingTables(db.tables(), db.engine());
  if (missing.isEmpty()) return;
  try {
    for (const QString &statement : missing)
      db.exec(statement);
  } catch (const Error &e) {
    // The database's own message follows on a line of its own.
    throw Error(texts::kNoTables + u'\n' + e.message());
  }
}

// The columns are read in the order savedMappings selects them: name, headings joined by tabs,
// then the columns text. Columns text that does not parse leaves the mapping's default columns in
// place.
ColumnMapping mappingOf(const QSqlQuery &q) {
  ColumnMapping m;
  m.name = q.value(0).toString();
  m.headings = q.value(1).toString().split(u'\t');
  if (const auto columns = ColumnMapping::parseColumns(q.value(2).toString())) m.columns = *columns;
  return m;
}

} // namespace

QList<RegisterCheque> readCheques(Database &db) {
  QList<RegisterCheque> cheques;
  QSet<qint64> collected;
  // Without Bank_Line, no received cheque has been collected through a statement, and the set
  // stays empty.
  if (db.hasTable(kLineTable)) {
    QSqlQuery q = db.query(QStringLiteral("SELECT ChequeRow FROM Bank_Line WHERE Kind = ?"), {kReceivedKind});
    while (q.next())
      collected.insert(q.value(0).toLongLong());
  }
  {
    QSqlQuery q = db.query(QStringLiteral(
        "SELECT rowid, DateSodorCheek, Sh_Cheek, Mablagh, Condition, Darvajh FROM D_Pardakht"));
    while (q.next()) {
      RegisterCheque c;
      c.rowId = q.value(0).toLongLong();
      c.side = Side::Issued;
      c.date = q.value(1).toString();
      c.number = q.value(2).toString();
      c.amountText = q.value(3).toString();
      c.status = q.value(4).toString();
      c.payee = q.value(5).toString();
      prepare(c);
      // Issued cheques count as settled by their status. Received cheques carry no status, so they
      // count as settled by an accepted line instead.
      c.settled = isSettledStatus(c.status);
      cheques.append(c);
    }
  }
  QSqlQuery q = db.query(QStringLiteral("SELECT rowid, tarikhsodor, Sh_Ch, mablagh_St, TakeCh FROM CheekIn"));
  while (q.next()) {
    RegisterCheque c;
    c.rowId = q.value(0).toLongLong();
    c.side = Side::Received;
    c.date = q.value(1).toString();
    c.number = q.value(2).toString();
    c.amountText = q.value(3).toString();
    c.payee = q.value(4).toString();
    prepare(c);
    c.settled = collected.contains(c.rowId);
    cheques.append(c);
  }
  return cheques;
}

QList<ColumnMapping> savedMappings(Database &db) {
  QList<ColumnMapping> mappings;
  if (!db.hasTable(kMapTable)) return mappings;
  // The most recent first: a bank that changed its layout is found by the new one.
  QSqlQuery q = db.query(QStringLiteral("SELECT Name, Headings, Columns FROM Bank_Map ORDER BY rowid DESC"));
  while (q.next())
    mappings << mappingOf(q);
  return mappings;
}

std::optional<ColumnMapping> savedMapping(Database &db, const QString &name) {
  // An exact name is tried first. Only when none matches are names compared trimmed and with their
  // letters folded.
  const QString wanted = text::foldLetters(name.trimmed());
  for (const ColumnMapping &m : savedMappings(db))
    if (m.name == name) return m;
  for (const ColumnMapping &m : savedMappings(db))
    if (text::foldLetters(m.name.trimmed()) == wanted) return m;
  return std::nullopt;
}

std::optional<FoundMapping> mappingForSheet(Database &db, const Sheet &sheet) {
  for (const ColumnMapping &m : savedMappings(db)) {
    // Mappings arrive newest first, so the newest one whose headings findHeadingRow locates wins.
    const int row = findHeadingRow(sheet, m);
    if (row >= 0) return FoundMapping{m, row};
  }
  return std::nullopt;
}

QString automaticMappingName(const ColumnMapping &mapping) {
  // The name carries the first eight hex digits of the SHA-1 of the headings' signature. Equal
  // headings therefore give an equal name, and appliedKeys under that name then recognises lines
  // already accepted from an earlier statement of the same layout.
  const QByteArray hash =
      QCryptographicHash::hash(headingSignature(mapping.headings).toUtf8(), QCryptographicHash::Sha1).toHex();
  return texts::kAutomaticMapping + u' ' + QString::fromLatin1(hash.left(8));
}

FoundMapping mappingFor(Database &db, const Sheet &sheet, const QString &name, const QString &file) {
  if (!name.isEmpty()) {
    const std::optional<ColumnMapping> saved = savedMapping(db, name);
    // A named mapping is never swapped for a guess: if it is unknown or its headings are not in
    // the sheet, that is an error.
    if (!saved) throw Error(texts::kUnknownMapping.arg(quotedInput(name)));
    const int row = findHeadingRow(sheet, *saved);
    if (row < 0) throw Error(texts::kMappingNotInFile.arg(quotedInput(saved->name), paths::quoted(file)));
    return {*saved, row};
  }
  if (const std::optional<FoundMapping> found = mappingForSheet(db, sheet)) return *found;
  if (const std::optional<DetectedHeadings> detected = detectHeadings(sheet)) {
    FoundMapping found{detected->mapping, detected->row};
    found.mapping.name = automaticMappingName(found.mapping);
    return found;
  }
  throw Error(texts::kNoHeadings.arg(paths::quoted(file)));
}

void saveMapping(Database &db, const ColumnMapping &mapping) {
  if (!mapping.usable()) throw Error(texts::kMappingNoAmount.arg(quotedInput(mapping.name)));
  // A bank's columns are a setting every desk shares.
  audit::GuardedWrite guarded(db, rights::Right::ChangeSettings);
  Transaction t(db);
  ensureTables(db);
  // Deleting and then inserting gives the mapping the highest rowid, so savedMappings lists it
  // first.
  db.exec(QStringLiteral("DELETE FROM Bank_Map WHERE Name = ?"), {mapping.name});
  db.exec(QStringLiteral("INSERT INTO Bank_Map (Name, Headings, Columns) VALUES (?, ?, ?)"),
          {mapping.name, mapping.headings.join(u'\t'), mapping.columnsText()});
  audit::Entry entry;
  entry.action = audit::kSettings;
  entry.table = kMapTable;
  entry.subject = mapping.name;
  entry.after.insert(QStringLiteral("Columns"), mapping.columnsText());
  guarded.record(entry);
  t.commit();
  guarded.commit();
}

QSet<QString> appliedKeys(Database &db, const QString &mappingName) {
  QSet<QString> keys;
  if (!db.hasTable(kLineTable)) return keys;
  QSqlQuery q = db.query(QStringLiteral("SELECT LineKey FROM Bank_Line WHERE MapName = ?"), {mappingName});
  while (q.next())
    keys.insert(q.value(0).toString());
  return keys;
}

ApplyResult applyProposals(Database &db, const QString &mappingName, const QList<StatementLine> &lines,
                           const QList<Proposal> &proposals) {
  ApplyResult result;
  // With nothing to write, no signal is sent, no lock is taken and no table is made.
  if (proposals.isEmpty()) return result;
  emit db.aboutToModify();
  // Whoever works must be allowed to change a status, and on a register
  // with a trail each change is written to it in the same transaction.
  audit::GuardedWrite guarded(db, rights::Right::ChangeStatus);
  Transaction t(db);
  ensureTables(db);
  // Read under the lock: what another program accepted meanwhile counts.
  const QSet<QString> done = appliedKeys(db, mappingName);
  // These are the keys written in this call, so a second proposal for the same line counts as
  // already applied instead of being written twice.
  QSet<QString> now;
  for (const Proposal &p : proposals) {
    const StatementLine &line = lines.at(p.line);
    if (done.contains(line.key) || now.contains(line.key)) {
      ++result.alreadyApplied;
      continue;
    }
    // Only while the row is as it was read; then the status alone.
    const QVariantList asRead{p.rowId, orEmpty(p.statusAsRead), orEmpty(p.dateAsRead),
                              orEmpty(p.numberAsRead), orEmpty(p.amountAsRead)};
    int affected = 0;
    // The UPDATE matches only a row that still holds the values read, with nulls compared as empty
    // text. Zero affected rows means the row was changed or deleted, and the line stays open.
    if (p.side == Side::Issued) {
      QSqlQuery q =
          db.query(QStringLiteral("UPDATE D_Pardakht SET Condition = ? WHERE rowid = ? AND "
                                  "COALESCE(Condition, '') = ? AND COALESCE(DateSodorCheek, '') = ? "
                                  "AND COALESCE(Sh_Cheek, '') = ? AND COALESCE(Mablagh, '') = ?"),
                   QVariantList{p.status} + asRead);
      affected = q.numRowsAffected();
    } else {
      // The received cheque itself is not changed. This only checks that its row is still as read,
      // with the status read expected to be empty.
      QSqlQuery q = db.query(QStringLiteral("SELECT 1 FROM CheekIn WHERE rowid = ? AND '' = ? AND "
                                            "COALESCE(tarikhsodor, '') = ? AND COALESCE(Sh_Ch, '') = ? AND "
                                            "COALESCE(mablagh_St, '') = ?"),
                             asRead);
      affected = q.next() ? 1 : 0;
    }
    if (affected <= 0) {
      ++result.changedElsewhere;
      continue;
    }
    if (p.side == Side::Issued) {
      const QStringList columns{QStringLiteral("Condition"), QStringLiteral("Sh_Cheek")};
      // Sh_Cheek is entered with the same value before and after; only Condition changes.
      guarded.record(audit::rowEntry(QStringLiteral("D_Pardakht"), audit::RowChange::Update, p.rowId, columns,
                                     {p.statusAsRead, p.numberAsRead}, {p.status, p.numberAsRead}));
    } else {
      audit::Entry entry;
      entry.action = audit::kStatus;
      entry.table = QStringLiteral("CheekIn");
      entry.rowRef = QString::number(p.rowId);
      entry.subject = p.numberAsRead;
      // A received cheque's status is recorded under Bank_Line, the table that keeps it.
      entry.after.insert(QStringLiteral("Bank_Line"), p.status);
      guarded.record(entry);
    }
    // This row makes the line's key appear in appliedKeys. For kind "in", it also makes
    // readCheques mark the cheque settled.
    db.exec(QStringLiteral(
                "INSERT INTO Bank_Line (LineKey, MapName, Kind, ChequeRow, Status) VALUES (?, ?, ?, ?, ?)"),
            {line.key, mappingName, kindOf(p.side), p.rowId, p.status});
    now.insert(line.key);
    ++result.written;
  }
  // The commit comes only after every proposal has been tried.
  t.commit();
  guarded.commit();
  return result;
}

} // namespace tarvand::reconcile
