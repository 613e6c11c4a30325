#pragma once

#include "reconcile/matching.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QStringList>

namespace tarvand::reconcile {

// A reconciliation as one table, for the command line's report file and for
// whoever checks it: a row per statement line with its proposal (or why it
// has none), then a row per open cheque of the statement's days that no line
// matched.
QStringList reportHeadings();
// Lines in `accepted` (indexes into `lines`) say outcomeApplied().
QList<QStringList> reportRows(const QList<StatementLine> &lines, const QList<RegisterCheque> &cheques,
                              const Reconciliation &reconciliation, const QSet<int> &accepted = {});

// What each row says in its "outcome" column.
QString outcomeProposed();
QString outcomeApplied();
QString outcomeAppliedEarlier();
QString outcomeUnmatched();
QString outcomeMissing();

// The table as CSV: UTF-8 with a byte order mark (so that Excel reads the
// Persian), fields quoted where they need it, lines ended by CRLF.
QByteArray csvBytes(const QStringList &headings, const QList<QStringList> &rows);

} // namespace tarvand::reconcile
