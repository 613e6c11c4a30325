// The registers over a decade of cheques: 1,000,000 issued cheques, the
// indexes the upgrade adds. Opening the issued register (both totals and the
// first screen of rows), a month search with its total, and scrolling the
// grid to the last row. Runs offscreen. Run on demand: bench_registers

#include "data/database.h"
#include "data/schema.h"
#include "data/schema_upgrade.h"
#include "data/tdm_1.h"
#include "registers/outgoing_register_screen.h"
#include "registers/register_model.h"

#include <QApplication>
#include <QComboBox>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace tarvand;

namespace {

constexpr int kCheques = 1000000;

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
      // Ten years of due dates, four statuses, a thousand payees.
      db.exec(QStringLiteral(
                  "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                  "INSERT INTO D_Pardakht (Bank, Sh_Cheek, Mablagh, Mablagh_S, Darvajh, Babat, Condition, "
                  "DateSodorCheek) SELECT 'Melli', 1000000 + i, (i % 5000) * 1000, printf('%,d', (i % 5000) "
                  "* 1000), "
                  "'payee ' || (i % 997), 'purpose ' || (i % 31), "
                  "CASE i % 4 WHEN 0 THEN 'x' WHEN 1 THEN 'y' WHEN 2 THEN 'z' ELSE 'w' END, "
                  "printf('%04d/%02d/%02d', 1395 + i % 10, 1 + (i / 10) % 12, 1 + i % 29) FROM n"),
              {kCheques});
      t.commit();
    }
    int Update_db = 1;
    upgradeSchema(dm, Update_db);
    return p;
  }();
  return path;
}

// Asks the grid for what it paints: every cell of the rows in view.
void paintVisibleRows(QTableView *grid) {
  QAbstractItemModel *m = grid->model();
  const int first = std::max(0, grid->rowAt(0));
  int last = grid->rowAt(grid->viewport()->height() - 1);
  if (last < 0) last = m->rowCount() - 1;
  for (int r = first; r <= last; ++r)
    for (int c = 0; c < m->columnCount(); ++c) {
      benchmark::DoNotOptimize(m->data(m->index(r, c)));
      benchmark::DoNotOptimize(m->data(m->index(r, c), Qt::BackgroundRole));
    }
}

struct Screen {
  Database db;
  std::unique_ptr<TSearchCh> screen;
  Screen() {
    db.open(bigRegister());
    screen = std::make_unique<TSearchCh>(db, nullptr, nullptr);
    screen->resize(1200, 700);
    screen->show();
    QCoreApplication::processEvents();
  }
};

void BM_OpenIssuedRegister(benchmark::State &state) {
  Screen s;
  for (auto _ : state) {
    s.screen->openRegister();
    paintVisibleRows(s.screen->grid());
  }
  state.counters["rows"] = double(s.screen->model()->rowCount());
}
BENCHMARK(BM_OpenIssuedRegister)->Unit(benchmark::kMillisecond);

void BM_MonthSearchWithTotal(benchmark::State &state) {
  Screen s;
  s.screen->monthList()->setCurrentIndex(6);
  s.screen->yearBox()->setValue(1400);
  for (auto _ : state) {
    s.screen->searchMonth();
    paintVisibleRows(s.screen->grid());
  }
  state.counters["rows"] = double(s.screen->model()->rowCount());
}
BENCHMARK(BM_MonthSearchWithTotal)->Unit(benchmark::kMillisecond);

void BM_ScrollToLastRow(benchmark::State &state) {
  Screen s;
  QTableView *grid = s.screen->grid();
  for (auto _ : state) {
    state.PauseTiming();
    s.screen->openRegister(); // nothing read beyond the first rows
    grid->scrollToTop();
    QCoreApplication::processEvents();
    state.ResumeTiming();
    grid->scrollToBottom();
    paintVisibleRows(grid);
  }
  if (grid->verticalScrollBar()->value() != grid->verticalScrollBar()->maximum())
    state.SkipWithError("the grid did not reach its last row");
}
BENCHMARK(BM_ScrollToLastRow)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char **argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  bigRegister(); // built before anything is timed
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
