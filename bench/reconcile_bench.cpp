// A bank statement of 5,000 lines against a register of 100,000 issued
// cheques (bench_register.h): the matching alone, on cheques already read;
// the cheques read from the register and matched; and the whole run from the
// statement's CSV bytes (reading, lines, cheques, matching). Target: under
// 1 s for a statement of 5,000 lines. Run on demand: bench_reconcile.

#include "bench/bench_register.h"
#include "data/database.h"
#include "reconcile/column_mapping.h"
#include "reconcile/matching.h"
#include "reconcile/reconcile_store.h"
#include "reconcile/reconcile_texts.h"
#include "reconcile/statement_sheet.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

using namespace tarvand;
using namespace tarvand::reconcile;

namespace {

constexpr int kLines = 5000;

// Cheque i of the bench register has the number 100000 + i, the amount
// i * 1000 and the due date 1398 + i % 5 / 1 + i % 12 / 1 + i % 29. The
// statement pays some by number and amount, some by amount near the due date
// without a number, some by amount alone months later, returns a few, and
// has lines of its own (fees) that match nothing.
QByteArray statementCsv() {
  QByteArray csv = "تاريخ,شرح,شماره چک,برداشت,واريز,مانده\n";
  for (int n = 0; n < kLines; ++n) {
    const int i = 1 + n * 19; // spread over the register
    const int year = 1398 + i % 5, month = 1 + i % 12, day = 1 + i % 29;
    const QByteArray amount = QByteArray::number(qint64(i) * 1000);
    QByteArray line;
    switch (n % 10) {
    case 0:
    case 1:
    case 2:
    case 3: // by number and amount, on the due date
      line = QStringLiteral("%1/%2/%3,پرداخت چک,%4,%5,,")
                 .arg(year)
                 .arg(month, 2, 10, QChar(u'0'))
                 .arg(day, 2, 10, QChar(u'0'))
                 .arg(100000 + i)
                 .arg(QString::fromLatin1(amount))
                 .toUtf8();
      break;
    case 4:
    case 5:
    case 6: // by amount, three days after the due date
      line = QStringLiteral("%1/%2/%3,پرداخت چک,,%4,,")
                 .arg(year)
                 .arg(month, 2, 10, QChar(u'0'))
                 .arg(std::min(day + 3, 29), 2, 10, QChar(u'0'))
                 .arg(QString::fromLatin1(amount))
                 .toUtf8();
      break;
    case 7: // by amount alone, a year later
      line = QStringLiteral("%1/%2/%3,پرداخت چک,,%4,,")
                 .arg(year + 1)
                 .arg(month, 2, 10, QChar(u'0'))
                 .arg(day, 2, 10, QChar(u'0'))
                 .arg(QString::fromLatin1(amount))
                 .toUtf8();
      break;
    case 8: // returned
      line = QStringLiteral("%1/%2/%3,برگشت چک,%4,0,,")
                 .arg(year)
                 .arg(month, 2, 10, QChar(u'0'))
                 .arg(day, 2, 10, QChar(u'0'))
                 .arg(100000 + i)
                 .toUtf8();
      break;
    default: // a fee: no cheque has an amount that is not a multiple of 1000
      line = QStringLiteral("%1/%2/%3,کارمزد,,%4,,")
                 .arg(year)
                 .arg(month, 2, 10, QChar(u'0'))
                 .arg(day, 2, 10, QChar(u'0'))
                 .arg(1000 * i + 77)
                 .toUtf8();
      break;
    }
    csv += line + '\n';
  }
  return csv;
}

struct Fixture {
  Database db;
  QByteArray csv = statementCsv();
  Sheet sheet;
  DetectedHeadings headings;
  QList<StatementLine> lines;
  QList<RegisterCheque> cheques;

  Fixture() {
    db.open(bench::registerPath());
    sheet = csvSheet(csv);
    headings = *detectHeadings(sheet);
    lines = statementLines(sheet, headings.row, headings.mapping, texts::kReturnedPhrases);
    cheques = readCheques(db);
  }
};

Fixture &fixture() {
  static Fixture f;
  return f;
}

void reportMatches(benchmark::State &state, const Reconciliation &r) {
  int confident = 0;
  for (const Proposal &p : r.proposals)
    confident += p.confident() ? 1 : 0;
  state.counters["lines"] = double(fixture().lines.size());
  state.counters["cheques"] = double(fixture().cheques.size());
  state.counters["proposals"] = double(r.proposals.size());
  state.counters["confident"] = double(confident);
  state.counters["unmatched_lines"] = double(r.unmatchedLines.size());
}

void BM_MatchStatement(benchmark::State &state) {
  Fixture &f = fixture();
  Reconciliation r;
  for (auto _ : state) {
    r = matchStatement(f.lines, f.cheques, {});
    benchmark::DoNotOptimize(r.proposals.size());
  }
  reportMatches(state, r);
}
BENCHMARK(BM_MatchStatement)->Unit(benchmark::kMillisecond);

void BM_ReadChequesAndMatch(benchmark::State &state) {
  Fixture &f = fixture();
  Reconciliation r;
  for (auto _ : state) {
    const QList<RegisterCheque> cheques = readCheques(f.db);
    r = matchStatement(f.lines, cheques, appliedKeys(f.db, QStringLiteral("bench")));
    benchmark::DoNotOptimize(r.proposals.size());
  }
  reportMatches(state, r);
}
BENCHMARK(BM_ReadChequesAndMatch)->Unit(benchmark::kMillisecond);

void BM_StatementFileToProposals(benchmark::State &state) {
  Fixture &f = fixture();
  Reconciliation r;
  for (auto _ : state) {
    const Sheet sheet = readStatementBytes(f.csv, QStringLiteral("bench.csv"));
    const std::optional<DetectedHeadings> h = detectHeadings(sheet);
    const QList<StatementLine> lines = statementLines(sheet, h->row, h->mapping, texts::kReturnedPhrases);
    r = matchStatement(lines, readCheques(f.db), appliedKeys(f.db, QStringLiteral("bench")));
    benchmark::DoNotOptimize(r.proposals.size());
  }
  reportMatches(state, r);
}
BENCHMARK(BM_StatementFileToProposals)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
