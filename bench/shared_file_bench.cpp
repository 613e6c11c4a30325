// Two programs on one register file. This process is the program with its
// main window's datasets open and the issued register of 1,000,000 cheques
// shown as the screen does (the grid scrolled half-way, idle); another
// process, started from this program with --clerk, records cheques as the
// cheque screen does, one per iteration, asked over a pipe. An iteration is
// one cheque recorded by the other program, answered back: it must stay
// under 50 ms, and a lock left behind by the open register would make it
// wait for the busy timeout and fail. Run on demand: bench_shared_file.

#include "core/error.h"
#include "data/database.h"
#include "data/dataset.h"
#include "data/schema.h"
#include "data/schema_upgrade.h"
#include "data/tdm_1.h"
#include "printing/cheque_issue.h"
#include "registers/outgoing_register_screen.h"
#include "registers/register_model.h"

#include <QApplication>
#include <QProcess>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <iostream>
#include <string>

using namespace tarvand;

namespace {

constexpr int kCheques = 1000000;
const QString kToday = QStringLiteral("1403/06/25");

const QString &bigRegister() {
  static QTemporaryDir dir;
  static const QString path = [] {
    const QString p = dir.filePath(QStringLiteral("Date/Cheek.mdb"));
    schema::createEmptyDatabase(p);
    TDM_1 dm;
    dm.connectTo(p);
    Database &db = dm.Connection();
    {
      Transaction t(db);
      db.exec(
          QStringLiteral(
              "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
              "INSERT INTO D_Pardakht (Bank, Sh_Cheek, Mablagh, Mablagh_S, Darvajh, Babat, Condition, "
              "DateSodorCheek) SELECT 'Melli', 1000000 + i, (i % 5000) * 1000, printf('%,d', (i % 5000) * "
              "1000), 'payee ' || (i % 997), 'purpose ' || (i % 31), 'x', printf('%04d/%02d/%02d', 1395 + i "
              "% 10, 1 + (i / 10) % 12, 1 + i % 29) FROM n"),
          {kCheques});
      t.commit();
    }
    int Update_db = 1;
    upgradeSchema(dm, Update_db);
    return p;
  }();
  return path;
}

// The other program: connects as the program does, shows today's cheques as
// the cheque screen does and records one cheque for each line it reads.
int clerk(const QString &path) {
  TDM_1 dm;
  dm.connectTo(path);
  int Update_db = 1;
  upgradeSchema(dm, Update_db);
  dm.openDatasets();
  Dataset &issued = *dm.Dastorpardakht();
  printing::showIssuedOn(issued, kToday);
  printing::IssuedCheque c;
  c.date = QStringLiteral("1403/07/01");
  c.templateName = QStringLiteral("Melli");
  c.plainDigits = QStringLiteral("1500000");
  c.grouped = QStringLiteral("1,500,000");
  c.payee = QStringLiteral("شركت نمونه");
  c.purpose = QStringLiteral("خريد");
  std::printf("ready\n");
  std::fflush(stdout);
  std::string line;
  int n = 0;
  while (std::getline(std::cin, line)) {
    try {
      c.chequeNumber = QString::number(9000000 + ++n);
      printing::recordIssuedCheque(issued, c, kToday);
      std::printf("ok\n");
    } catch (const Error &e) {
      std::printf("failed %s\n", e.message().toUtf8().constData());
    }
    std::fflush(stdout);
  }
  return 0;
}

QByteArray answer(QProcess &process) {
  while (!process.canReadLine())
    if (!process.waitForReadyRead(30000)) return QByteArray("no answer");
  return process.readLine().trimmed();
}

void BM_RecordWhileRegisterOpenElsewhere(benchmark::State &state) {
  // The program as its main window leaves it: the shared datasets open, the
  // issued cheques' dataset on every cheque (the due reminder's query when
  // nothing is due), then the register screen.
  TDM_1 dm;
  dm.connectTo(bigRegister());
  dm.openDatasets();
  Dataset &issued = *dm.Dastorpardakht();
  issued.close();
  issued.setSql(QStringLiteral("Select * from D_Pardakht "));
  issued.open();
  Database &db = dm.Connection();
  TSearchCh screen(db, nullptr, nullptr);
  screen.resize(1200, 700);
  screen.show();
  QCoreApplication::processEvents();
  QTableView *grid = screen.grid();
  const QModelIndex middle = grid->model()->index(kCheques / 2, 1);
  grid->scrollTo(middle, QAbstractItemView::PositionAtCenter);
  grid->setCurrentIndex(middle);
  QCoreApplication::processEvents();

  QProcess other;
  other.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--clerk"), bigRegister()});
  if (answer(other) != "ready") {
    state.SkipWithError("the other program did not start");
    return;
  }
  for (auto _ : state) {
    other.write("record\n");
    const QByteArray said = answer(other);
    if (said != "ok") {
      state.SkipWithError(said.constData());
      break;
    }
  }
  other.closeWriteChannel();
  other.waitForFinished();
  state.counters["register rows"] = double(screen.model()->rowCount());
}
BENCHMARK(BM_RecordWhileRegisterOpenElsewhere)->Unit(benchmark::kMillisecond)->Iterations(200);

} // namespace

int main(int argc, char **argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (argc == 3 && std::string(argv[1]) == "--clerk") {
    QCoreApplication app(argc, argv);
    try {
      return clerk(QString::fromLocal8Bit(argv[2]));
    } catch (const Error &e) {
      std::fprintf(stderr, "%s\n", e.message().toUtf8().constData());
      return 2;
    }
  }
  QApplication app(argc, argv);
  bigRegister(); // built before anything is timed
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
