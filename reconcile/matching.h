#pragma once

#include "reconcile/column_mapping.h"

#include <QList>
#include <QSet>
#include <QString>
#include <optional>

namespace tarvand::reconcile {

// The register a cheque is in: issued (D_Pardakht, matched against the
// statement's withdrawals) or received (CheekIn, against its deposits).
enum class Side { Issued, Received };

// A register row as the matching needs it.
struct RegisterCheque {
  qint64 rowId = 0;
  Side side = Side::Issued;
  QString date; // the due date as stored
  QString number;
  QString amountText; // as stored (Mablagh / mablagh_St), for the write's check
  QString status;     // Condition as stored; received cheques have none
  QString payee;      // Darvajh, or the received cheque's deliverer
  // Derived when read (see readCheques): the due day as a Julian day number
  // (nothing when the date is not one), the number's key, the amount.
  std::optional<qint64> dueDay;
  QString numberKey;
  qint64 amount = -1;
  // Nothing left to learn from a statement: an issued cheque cashed or void,
  // a received cheque an earlier statement line paid in.
  bool settled = false;
};

// Fills the derived fields of a cheque read from the register.
void prepare(RegisterCheque &cheque);

enum class Confidence {
  High,   // cheque number and amount agree, one cheque
  Medium, // amount agrees and the line's date is near the due date, one cheque, one line
  Low,    // amount alone, or more than one cheque or line would do
};

// A proposed match of a statement line with a register row.
struct Proposal {
  int line = -1; // index into the statement's lines
  Side side = Side::Issued;
  qint64 rowId = 0;
  // Other cheques that would do as well (same amount, no number).
  QList<qint64> others;
  // The status the issued cheque gets («پاس شده » or «برگشتي»), or for a
  // received cheque texts::kCollected, which only the reconciliation keeps.
  QString status;
  // The cheque as it was read: the write checks it still is.
  QString statusAsRead;
  QString dateAsRead;
  QString numberAsRead;
  QString amountAsRead;
  Confidence confidence = Confidence::Low;
  QString reason;
  // What may be accepted all at once.
  bool confident() const { return confidence != Confidence::Low; }
};

struct MatchOptions {
  // A cheque is cashed on its due date or after it; a line this many days
  // before or after still counts as near.
  int daysBefore = 7;
  int daysAfter = 30;
};

// Everything one statement says about the registers.
struct Reconciliation {
  QList<Proposal> proposals; // in the order of the lines
  // Lines accepted in an earlier import of the same statement.
  QList<int> applied;
  // Lines with an amount that match nothing.
  QList<int> unmatchedLines;
  // Cheques still open whose due date falls within the statement's days
  // (from its first to its last date) that no line matched.
  QList<qint64> unmatchedIssued;
  QList<qint64> unmatchedReceived;
};

// Matches each withdrawal line with the issued cheques and each deposit line
// with the received ones: by cheque number and amount first, then by amount
// within the days around the due date, then by amount alone; a cheque is
// matched once. A line whose description says the cheque came back proposes
// «برگشتي» for the issued cheque of its number (by amount alone only with low
// confidence). Lines whose key is in `appliedKeys` propose nothing. Cheques
// are found through hashes of their amounts and numbers, never by going
// through the register per line.
Reconciliation matchStatement(const QList<StatementLine> &lines, const QList<RegisterCheque> &cheques,
                              const QSet<QString> &appliedKeys, const MatchOptions &options = {});

QString confidenceText(Confidence confidence);

} // namespace tarvand::reconcile
