// Recording a cheque with its trail row against recording it in a register
// without users: the trail's row (head read, BLAKE2b, insert, head update in
// the same transaction) is to cost under 2 ms more than the recording.

#include "data/database.h"
#include "data/dataset.h"
#include "data/rights.h"
#include "data/schema.h"
#include "data/users.h"
#include "data/users_texts.h"
#include "printing/cheque_issue.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace tarvand;

namespace {

// Users register: the manager signs in with the password stored in Pass, adds a clerk, and the
// clerk stays signed in as the current actor while cheques are recorded.
QString newRegister(QTemporaryDir &dir, bool withUsers) {
  const QString path = dir.filePath(withUsers ? QStringLiteral("users.db") : QStringLiteral("plain.db"));
  schema::createEmptyDatabase(path);
  Database db;
  db.open(path);
  db.exec(QStringLiteral("INSERT INTO Pass (\"User\") VALUES (?)"), {QStringLiteral("m")});
  if (withUsers) {
    rights::clearCurrentActor();
    users::signIn(db, users_texts::kManagerName, QStringLiteral("m"));
    users::addUser(db, QStringLiteral("clerk"), rights::Role::Clerk, QStringLiteral("c"));
    users::signIn(db, QStringLiteral("clerk"), QStringLiteral("c"));
  }
  return path;
}

void record(benchmark::State &state, bool withUsers) {
  QTemporaryDir dir;
  const QString path = newRegister(dir, withUsers);
  // The actor is process-wide, so a clerk left signed in by the other benchmark is cleared here.
  if (!withUsers) rights::clearCurrentActor();
  Database db;
  db.open(path);
  Dataset issued(QStringLiteral("Dastorpardakht"), db);
  // Matches only rows with an empty cheque number, so opening the dataset loads no rows.
  issued.setSql(QStringLiteral("Select * from D_Pardakht where Sh_Cheek = ''"));
  printing::IssuedCheque c;
  c.date = QStringLiteral("1403/07/01");
  c.templateName = QStringLiteral("Melli");
  c.plainDigits = QStringLiteral("1500000");
  c.grouped = QStringLiteral("1,500,000");
  c.payee = QStringLiteral("شركت نمونه");
  c.purpose = QStringLiteral("خريد");
  int n = 0;
  for (auto _ : state) {
    // Each iteration records a new number: 9000001, 9000002, and so on.
    c.chequeNumber = QString::number(9000000 + ++n);
    printing::recordIssuedCheque(issued, c, QStringLiteral("1403/06/25"));
  }
}

void BM_RecordCheque(benchmark::State &state) {
  record(state, false);
}
// Both benchmarks run a fixed 300 iterations, so each writes the same number of rows and their
// times compare directly.
BENCHMARK(BM_RecordCheque)->Unit(benchmark::kMillisecond)->Iterations(300);

void BM_RecordChequeWithTrail(benchmark::State &state) {
  record(state, true);
}
BENCHMARK(BM_RecordChequeWithTrail)->Unit(benchmark::kMillisecond)->Iterations(300);

} // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
