/*
 * Turns a reconciliation into a table of text rows, and that table into CSV bytes. reportRows
 * first builds lookups from cheque to index, from line to proposal, and for earlier and unmatched
 * lines. It then walks the statement lines in order, giving each a row that is as wide as
 * reportHeadings(). After the lines it adds one row for each cheque left unmatched, issued cheques
 * first and then received ones. csvBytes writes the headings and then the rows, passing each field
 * through quoted().
 */
#include "reconcile/reconcile_report.h"

#include "reconcile/reconcile_texts.h"

#include <QHash>

namespace tarvand::reconcile {

namespace {

QString sideText(Side side) {
  // These are the same words the store writes to Bank_Line.Kind for the two sides.
  return side == Side::Issued ? QStringLiteral("out") : QStringLiteral("in");
}

// A field with a comma, a quote or a line break is wrapped in quotes, with each inner quote
// doubled, so a"b becomes "a""b". Any other field is written unchanged.
QString quoted(const QString &field) {
  if (!field.contains(u',') && !field.contains(u'"') && !field.contains(u'\n') && !field.contains(u'\r'))
    return field;
  QString q = field;
  q.replace(QStringLiteral("\""), QStringLiteral("\"\""));
  return u'"' + q + u'"';
}

} // namespace

QString outcomeProposed() {
  return QStringLiteral("proposed");
}
QString outcomeApplied() {
  return QStringLiteral("applied");
}
QString outcomeAppliedEarlier() {
  return QStringLiteral("applied-earlier");
}
QString outcomeUnmatched() {
  return QStringLiteral("unmatched-line");
}
QString outcomeMissing() {
  return QStringLiteral("not-in-statement");
}

QStringList reportHeadings() {
  return {QStringLiteral("row"),           QStringLiteral("date"),       QStringLiteral("number"),
          QStringLiteral("withdrawal"),    QStringLiteral("deposit"),    QStringLiteral("description"),
          QStringLiteral("outcome"),       QStringLiteral("register"),   QStringLiteral("cheque_row"),
          QStringLiteral("cheque_number"), QStringLiteral("due_date"),   QStringLiteral("amount"),
          QStringLiteral("payee"),         QStringLiteral("status_now"), QStringLiteral("status_proposed"),
          QStringLiteral("confidence"),    QStringLiteral("others"),     QStringLiteral("reason")};
}

QList<QStringList> reportRows(const QList<StatementLine> &lines, const QList<RegisterCheque> &cheques,
                              const Reconciliation &reconciliation, const QSet<int> &accepted) {
  // The key is side and rowid together, because issued and received cheques come from two tables
  // whose rowids can coincide. The value is the cheque's index in `cheques`.
  QHash<QPair<int, qint64>, int> chequeAt;
  for (int i = 0; i < cheques.size(); ++i)
    chequeAt.insert({int(cheques.at(i).side), cheques.at(i).rowId}, i);
  // These are pointers into reconciliation.proposals, valid for this call. If two proposals name
  // the same line, the later one replaces the earlier.
  QHash<int, const Proposal *> proposalOf;
  for (const Proposal &p : reconciliation.proposals)
    proposalOf.insert(p.line, &p);
  const QSet<int> earlier(reconciliation.applied.cbegin(), reconciliation.applied.cend());
  const QSet<int> unmatched(reconciliation.unmatchedLines.cbegin(), reconciliation.unmatchedLines.cend());

  QList<QStringList> rows;
  for (int l = 0; l < lines.size(); ++l) {
    const StatementLine &line = lines.at(l);
    // The statement's own six columns: the row counted from 1, the solar date when one was read or
    // else the date text, and zero amounts left blank.
    QStringList row{QString::number(line.row + 1),
                    line.date ? solar::toText(*line.date) : line.dateText,
                    line.number,
                    line.withdrawal ? QString::number(line.withdrawal) : QString(),
                    line.deposit ? QString::number(line.deposit) : QString(),
                    line.description};
    if (const Proposal *p = proposalOf.value(l)) {
      const RegisterCheque &c = cheques.at(chequeAt.value({int(p->side), p->rowId}));
      QStringList others;
      for (const qint64 id : p->others)
        others << QString::number(id);
      // Twelve more fields bring the row to the 18 headings. The outcome says applied only for
      // lines the caller listed in `accepted`.
      row << (accepted.contains(l) ? outcomeApplied() : outcomeProposed()) << sideText(p->side)
          << QString::number(p->rowId) << c.number << c.date << QString::number(c.amount) << c.payee
          << p->statusAsRead << p->status << confidenceText(p->confidence) << others.join(u' ') << p->reason;
    } else if (earlier.contains(l)) {
      row << outcomeAppliedEarlier();
      while (row.size() < reportHeadings().size())
        row << QString();
    } else if (unmatched.contains(l)) {
      row << outcomeUnmatched();
      // The row is padded to one short of the headings, so the line's problem lands in the last
      // column, reason.
      while (row.size() < reportHeadings().size() - 1)
        row << QString();
      row << line.problem;
    } else {
      // These lines get no row at all, so the report's row column can skip numbers.
      continue; // a line without an amount to match (a balance carried over)
    }
    rows << row;
  }
  // The statement columns stay blank. The register's current status goes under status_now, and
  // status_proposed and the later columns stay empty.
  const auto missing = [&](Side side, const QList<qint64> &ids) {
    for (const qint64 id : ids) {
      const RegisterCheque &c = cheques.at(chequeAt.value({int(side), id}));
      rows << QStringList{QString(),        QString(),      QString(),
                          QString(),        QString(),      QString(),
                          outcomeMissing(), sideText(side), QString::number(id),
                          c.number,         c.date,         QString::number(c.amount),
                          c.payee,          c.status,       QString(),
                          QString(),        QString(),      QString()};
    }
  };
  missing(Side::Issued, reconciliation.unmatchedIssued);
  missing(Side::Received, reconciliation.unmatchedReceived);
  return rows;
}

QByteArray csvBytes(const QStringList &headings, const QList<QStringList> &rows) {
  QString text;
  const auto line = [&text](const QStringList &fields) {
    QStringList q;
    for (const QString &f : fields)
      q << quoted(f);
    // Every record ends with CRLF, the last one included.
    text += q.join(u',') + QStringLiteral("\r\n");
  };
  line(headings);
  for (const QStringList &r : rows)
    line(r);
  return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
}

} // namespace tarvand::reconcile
