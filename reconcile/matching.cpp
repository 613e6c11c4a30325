/*
 * Proposes which register cheque each statement line settles. Matcher holds the inputs by
 * reference plus its working state. run indexes the unsettled cheques of each side by amount and
 * number key, then passes the open lines through three rounds: number with amount, amount near the
 * due date, then amount alone. A line goes to the next round only when its round finds nothing.
 * claimed lets each cheque go to one line, taken in order of rounds and then of lines; byLine
 * keeps the proposals in line order. run reads the dueDay, numberKey and amount fields that
 * prepare fills.
 */
#include "reconcile/matching.h"

#include "reconcile/reconcile_texts.h"
#include "registers/register_query.h"

#include <QHash>

#include <algorithm>
#include <limits>

namespace tarvand::reconcile {

namespace {

// The lists hold indexes into cheques, in register order.
struct Index {
  QHash<qint64, QList<int>> byAmount;
  QHash<QString, QList<int>> byNumber;
};

struct Matcher {
  const QList<StatementLine> &lines;
  const QList<RegisterCheque> &cheques;
  const MatchOptions &options;
  // Index 0 is the issued side and 1 the received side, as sideIndex gives them.
  Index index[2];
  QList<bool> claimed;
  QList<std::optional<Proposal>> byLine;
  QList<std::optional<qint64>> lineDay; // each line's date as a Julian day number

  static int sideIndex(Side side) { return side == Side::Issued ? 0 : 1; }

  // The side a line is read against, or nothing for a line without amount
  // or number worth matching.
  static std::optional<Side> sideOf(const StatementLine &line) {
    // A returned line is read against the issued cheques whichever column holds its amount. A line
    // with a number but no amount, not returned, gets no side and appears in no result list.
    if (line.returned) return Side::Issued;
    if (line.withdrawal > 0) return Side::Issued;
    if (line.deposit > 0) return Side::Received;
    return std::nullopt;
  }

  static qint64 amountOf(const StatementLine &line) {
    // For a returned line the larger column counts: withdrawal 0 and deposit 500000 gives 500000.
    return line.returned ? std::max(line.withdrawal, line.deposit)
                         : (line.withdrawal > 0 ? line.withdrawal : line.deposit);
  }

  bool eligible(int c, const StatementLine &line) const {
    const RegisterCheque &cheque = cheques.at(c);
    // Cheques claimed by an earlier line, or settled, are never candidates.
    if (claimed.at(c) || cheque.settled) return false;
    // A cheque already returned is not returned again.
    if (line.returned && cheque.status == registers::statusReturned()) return false;
    return true;
  }

  qint64 distance(int l, int c) const {
    const RegisterCheque &cheque = cheques.at(c);
    // An undated line or cheque gets a huge distance, so it sorts after every dated one.
    if (!lineDay.at(l) || !cheque.dueDay) return std::numeric_limits<qint64>::max() / 2;
    return std::abs(*lineDay.at(l) - *cheque.dueDay);
  }

  bool near(int l, int c) const {
    const RegisterCheque &cheque = cheques.at(c);
    if (!lineDay.at(l) || !cheque.dueDay) return false;
    // late is the line's day minus the due day. With the defaults 7 and 30, five days early (-5)
    // or 30 days late is near, and 31 days late is not.
    const qint64 late = *lineDay.at(l) - *cheque.dueDay;
    return late >= -options.daysBefore && late <= options.daysAfter;
  }

  // The candidates of `pool` that `accept` takes, nearest to the line first.
  template <typename Accept> QList<int> candidates(const QList<int> &pool, int l, Accept accept) const {
    QList<int> found;
    for (const int c : pool)
      if (eligible(c, lines.at(l)) && accept(c)) found << c;
    // The stable sort keeps register order among cheques at equal distance.
    std::stable_sort(found.begin(), found.end(),
                     [&](int a, int b) { return distance(l, a) < distance(l, b); });
    return found;
  }

  void propose(int l, Side side, const QList<int> &found, Confidence confidence, QStringList reasons) {
    const StatementLine &line = lines.at(l);
    // Callers pass a non-empty list; the nearest cheque is taken and the rest go into others.
    const int chosen = found.constFirst();
    claimed[chosen] = true;
    Proposal p;
    p.line = l;
    p.side = side;
    p.rowId = cheques.at(chosen).rowId;
    for (qsizetype i = 1; i < found.size(); ++i)
      p.others << cheques.at(found.at(i)).rowId;
    // More than one candidate always lowers the proposal to Low, with a reason counting the
    // others.
    if (found.size() > 1) {
      confidence = Confidence::Low;
      reasons << texts::kSameAmount.arg(found.size() - 1);
    }
    if (line.returned) reasons << texts::kReturnedLine;
    p.status = side == Side::Received
                   ? texts::kCollected
                   : (line.returned ? registers::statusReturned() : registers::statusCashed());
    const RegisterCheque &cheque = cheques.at(chosen);
    // The cheque's values as read are kept so the later write can check they have not changed.
    p.statusAsRead = cheque.status;
    p.dateAsRead = cheque.date;
    p.numberAsRead = cheque.number;
    p.amountAsRead = cheque.amountText;
    p.confidence = confidence;
    p.reason = reasons.join(QStringLiteral("؛ "));
    byLine[l] = p;
  }

  void run(const QSet<QString> &appliedKeys, Reconciliation &result) {
    claimed = QList<bool>(cheques.size(), false);
    byLine = QList<std::optional<Proposal>>(lines.size());
    for (const StatementLine &line : lines)
      lineDay << (line.date ? std::optional<qint64>(solar::toJulianDay(*line.date)) : std::nullopt);
    for (int c = 0; c < cheques.size(); ++c) {
      const RegisterCheque &cheque = cheques.at(c);
      if (cheque.settled) continue;
      Index &ix = index[sideIndex(cheque.side)];
      // An unreadable amount (-1) is left out of the amount index, and an empty number key out of
      // the number index.
      if (cheque.amount >= 0) ix.byAmount[cheque.amount] << c;
      if (!cheque.numberKey.isEmpty()) ix.byNumber[cheque.numberKey] << c;
    }
    QList<int> open; // lines still to match
    for (int l = 0; l < lines.size(); ++l) {
      // Lines applied earlier are listed in applied, whether or not they have a side, and take no
      // cheque.
      if (appliedKeys.contains(lines.at(l).key))
        result.applied << l;
      else if (sideOf(lines.at(l)))
        open << l;
    }

    // 1. The cheque number, with the amount (a returned line may have none).
    QList<int> rest;
    for (const int l : open) {
      const StatementLine &line = lines.at(l);
      const Side side = *sideOf(line);
      const qint64 amount = amountOf(line);
      const Index &ix = index[sideIndex(side)];
      QList<int> byNumber;
      if (!line.numberKey.isEmpty()) {
        const auto it = ix.byNumber.constFind(line.numberKey);
        if (it != ix.byNumber.cend())
          byNumber = candidates(it.value(), l, [&](int c) {
            // The number must come with an equal amount, except on a returned line whose columns
            // are both 0.
            return cheques.at(c).amount == amount || (line.returned && amount == 0);
          });
      }
      if (byNumber.isEmpty()) {
        rest << l;
        continue;
      }
      // Number and amount give High; a returned line matched by number alone gives Medium.
      const bool withAmount = amount > 0;
      propose(l, side, byNumber, withAmount ? Confidence::High : Confidence::Medium,
              {withAmount ? texts::kByNumberAndAmount : texts::kNumberOnly});
    }

    // 2. The amount, near the due date: one cheque for one line is likely;
    // a returned cheque is never taken for sure by its amount.
    QHash<int, int> wanted; // cheque -> lines that would take it
    QHash<int, QList<int>> nearOf;
    for (const int l : rest) {
      const StatementLine &line = lines.at(l);
      const qint64 amount = amountOf(line);
      // A zero amount has no round-2 candidates; the line goes on to round 3, which leaves it
      // unmatched.
      if (amount <= 0) continue;
      const Index &ix = index[sideIndex(*sideOf(line))];
      const auto it = ix.byAmount.constFind(amount);
      if (it == ix.byAmount.cend()) continue;
      const QList<int> found = candidates(it.value(), l, [&](int c) { return near(l, c); });
      if (found.isEmpty()) continue;
      nearOf.insert(l, found);
      for (const int c : found)
        ++wanted[c];
    }
    QList<int> last;
    for (const int l : rest) {
      const StatementLine &line = lines.at(l);
      const auto it = nearOf.constFind(l);
      if (it == nearOf.cend()) {
        last << l;
        continue;
      }
      QList<int> found;
      // Candidates were gathered before any round-2 claim, so cheques taken by earlier lines in
      // this round are dropped here.
      for (const int c : it.value())
        if (!claimed.at(c)) found << c;
      if (found.isEmpty()) {
        last << l;
        continue;
      }
      QStringList reasons{texts::kByAmountAndDate.arg(options.daysAfter)};
      Confidence confidence = Confidence::Medium;
      if (!line.numberKey.isEmpty()) {
        reasons << texts::kOtherNumber.arg(line.number);
        confidence = Confidence::Low;
      }
      // Two lines of one amount near one cheque give wanted 2: the line that takes it is Low, and
      // the other goes on to round 3.
      if (line.returned || wanted.value(found.constFirst()) > 1) confidence = Confidence::Low;
      // This reason is added only for a single candidate, since propose adds its own count when
      // there are more.
      if (wanted.value(found.constFirst()) > 1 && found.size() == 1)
        reasons << texts::kSameAmount.arg(wanted.value(found.constFirst()) - 1);
      propose(l, *sideOf(line), found, confidence, reasons);
    }

    // 3. The amount alone.
    for (const int l : last) {
      const StatementLine &line = lines.at(l);
      const qint64 amount = amountOf(line);
      const Index &ix = index[sideIndex(*sideOf(line))];
      // A zero amount gets no candidates here and is listed as unmatched.
      const auto it = amount > 0 ? ix.byAmount.constFind(amount) : ix.byAmount.cend();
      const QList<int> found =
          it == ix.byAmount.cend() ? QList<int>() : candidates(it.value(), l, [](int) { return true; });
      if (found.isEmpty()) {
        result.unmatchedLines << l;
        continue;
      }
      QStringList reasons{texts::kByAmountOnly};
      if (!line.numberKey.isEmpty()) reasons << texts::kOtherNumber.arg(line.number);
      propose(l, *sideOf(line), found, Confidence::Low, reasons);
    }

    for (const std::optional<Proposal> &p : byLine)
      if (p) result.proposals << *p;
    // Lines reach unmatchedLines out of order across the rounds; proposals are already in line
    // order through byLine.
    std::sort(result.unmatchedLines.begin(), result.unmatchedLines.end());

    // The open cheques due within the statement's days that no line took.
    std::optional<qint64> first, lastDay;
    for (const std::optional<qint64> &day : lineDay) {
      if (!day) continue;
      if (!first || *day < *first) first = *day;
      if (!lastDay || *day > *lastDay) lastDay = *day;
    }
    // Without a dated line no range exists, and no cheque is reported unmatched.
    if (!first) return;
    for (int c = 0; c < cheques.size(); ++c) {
      const RegisterCheque &cheque = cheques.at(c);
      if (cheque.settled || claimed.at(c) || !cheque.dueDay) continue;
      // The range runs from the first to the last line date, both included.
      if (*cheque.dueDay < *first || *cheque.dueDay > *lastDay) continue;
      (cheque.side == Side::Issued ? result.unmatchedIssued : result.unmatchedReceived) << cheque.rowId;
    }
  }
};

} // namespace

void prepare(RegisterCheque &cheque) {
  // The register keeps "yyyy/mm/dd" and plain digits: read the quick way
  // first, as a statement's only when that fails.
  std::optional<SolarDate> due = solar::parse(cheque.date);
  if (!due) due = statementDate(cheque.date);
  cheque.dueDay = due ? std::optional<qint64>(solar::toJulianDay(*due)) : std::nullopt;
  cheque.numberKey = chequeNumberKey(cheque.number);
  bool plain = false;
  const qint64 amount = cheque.amountText.toLongLong(&plain);
  // A plain non-negative integer is taken as is, so "1500000" gives 1500000. Other texts go
  // through statementAmount, and a failure gives -1, which keeps the cheque out of the amount
  // index.
  cheque.amount = plain && amount >= 0 ? amount : statementAmount(cheque.amountText).value_or(-1);
}

Reconciliation matchStatement(const QList<StatementLine> &lines, const QList<RegisterCheque> &cheques,
                              const QSet<QString> &appliedKeys, const MatchOptions &options) {
  Reconciliation result;
  // The index, claimed, byLine and lineDay start empty; run sizes them.
  Matcher matcher{lines, cheques, options, {}, {}, {}, {}};
  matcher.run(appliedKeys, result);
  return result;
}

QString confidenceText(Confidence confidence) {
  switch (confidence) {
  case Confidence::High:
    return texts::kConfidenceHigh;
  case Confidence::Medium:
    return texts::kConfidenceMedium;
  case Confidence::Low:
    return texts::kConfidenceLow;
  }
  // Reached only by a value outside the three enumerators, which gets an empty text.
  return QString();
}

} // namespace tarvand::reconcile
