// The due-date chart over a small register around a fixed today: weeks that
// cross a month end, the cashed status with and without its trailing blank,
// cheques just outside the twelve weeks and months; and a click on a bar
// naming its period.

#include "data/database.h"
#include "registers/due_chart.h"
#include "registers/due_chart_widget.h"
#include "tests/data/data_fixtures.h"
#include "tests/test_support.h"

#include <QApplication>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStackedBarSeries>
#include <QTest>

using namespace tarvand;
using namespace tarvand::registers;
using namespace tarvand::test;

// Registers the span enum with the meta-type system so QTest::addColumn and QFETCH can carry it as
// a data column.
Q_DECLARE_METATYPE(tarvand::registers::DueChartWidget::Span)

namespace {

// 1405/01/30 is a Sunday; its week starts on Saturday 1405/01/29 and runs
// into Ordibehesht.
const SolarDate kToday{1405, 1, 30};
// The same day as kToday, handed to the widget through the TARVAND_TODAY variable in
// clickNamesPeriod; the bucket functions take kToday directly instead.
const char *kTodayGregorian = "2026-04-19";

// One issued cheque: only its date, status and amount matter to the chart, and the INSERT below
// fills no other column of interest.
struct Row {
  const char *date;
  const char *status;
  qint64 amount;
};

// Traced per span: weeks run 1405/01/29 to 1405/04/19, so 999 on 1405/01/28 and 7000 on 1405/04/20
// fall out; months run 1405/01/01 to 1405/12/31, so that 999 lands in the first month, while
// 1404/12/29 and 1406/01/01 fall outside both spans.
const Row kRows[] = {
    {"1404/12/29", "مشخص نشده", 999000}, // before both spans
    {"1405/01/28", "مشخص نشده", 999},    // the Friday before the first week, in the first month
    {"1405/01/29", "مشخص نشده", 100},    {"1405/01/31", "پاس شده ", 200},
    {"1405/02/04", "پاس شده", 300}, // Friday closing the first week, stored without the blank
    {"1405/02/05", "برگشتي", 400},       {"1405/02/10", "", 50},
    {"1405/04/19", "باطل شده", 500},  // Friday closing the twelfth week
    {"1405/04/20", "باطل شده", 7000}, // just after it
    {"1405/12/30", "مشخص نشده", 60},     {"1406/01/01", "مشخص نشده", 8000000}, // after the twelfth month
};

// Builds a new register in the home and inserts every kRows entry in one rawExec call; the amount
// goes in quoted, as text, like the date and status.
QString fixture(const TempHome &home) {
  const QString path = freshDatabase(home);
  QStringList statements;
  for (const Row &r : kRows)
    statements << QStringLiteral("INSERT INTO D_Pardakht (DateSodorCheek, Condition, Mablagh, Mablagh_S) "
                                 "VALUES ('%1', '%2', '%3', '')")
                      .arg(QString::fromUtf8(r.date), QString::fromUtf8(r.status))
                      .arg(r.amount);
  rawExec(path, statements);
  return path;
}

// Opens its own Database on the path for each call and asks for twelve weekly or monthly buckets
// counted from kToday, with no environment variable involved.
DueBuckets bucketsOf(DueChartWidget::Span span, const QString &path) {
  Database db;
  db.open(path);
  return span == DueChartWidget::Span::Weeks ? dueByWeek(db, kToday) : dueByMonth(db, kToday);
}

// Looks a series up by its status text; the -1 for a missing series can never equal a real amount,
// so a dropped or misnamed series fails the comparison instead of reading as zero.
qint64 amountOf(const DueBuckets &b, const QString &status, int period) {
  for (const DueSeries &s : b.series)
    if (s.status == status) return s.amounts.at(period);
  return -1; // no such series
}

} // namespace

class TestDueChart final : public QObject {
  Q_OBJECT

private slots:
  // Each row pins one period's first and last day and its axis label: a week's label is its
  // Saturday's date, a month's is the month name with its year on a second line.
  void periods_data() {
    QTest::addColumn<DueChartWidget::Span>("span");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("label");
    using S = DueChartWidget::Span;
    QTest::newRow("first week crosses the month") << S::Weeks << 0 << "1405/01/29"
                                                  << "1405/02/04"
                                                  << "1405/01/29";
    QTest::newRow("second week") << S::Weeks << 1 << "1405/02/05"
                                 << "1405/02/11"
                                 << "1405/02/05";
    QTest::newRow("twelfth week") << S::Weeks << 11 << "1405/04/13"
                                  << "1405/04/19"
                                  << "1405/04/13";
    QTest::newRow("this month") << S::Months << 0 << "1405/01/01"
                                << "1405/01/31"
                                << "فروردين\n1405";
    QTest::newRow("fourth month") << S::Months << 3 << "1405/04/01"
                                  << "1405/04/31"
                                  << "تير\n1405";
    QTest::newRow("twelfth month") << S::Months << 11 << "1405/12/01"
                                   << "1405/12/31"
                                   << "اسفند\n1405";
  }
  void periods() {
    QFETCH(DueChartWidget::Span, span);
    QFETCH(int, index);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, label);
    TempHome home;
    const DueBuckets b = bucketsOf(span, fixture(home));
    // Both spans yield exactly twelve periods for this register.
    QCOMPARE(b.periods.size(), 12);
    QCOMPARE(b.periods.at(index).from, from);
    QCOMPARE(b.periods.at(index).to, to);
    QCOMPARE(b.periods.at(index).label, label);
  }

  void amounts_data() {
    QTest::addColumn<DueChartWidget::Span>("span");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QList<qint64>>("amounts"); // per period
    using S = DueChartWidget::Span;
    using L = QList<qint64>;
    // Of the unsettled cheques only 1405/01/29 (100) falls inside the weeks; 1405/01/28 is the day
    // before the first Saturday.
    QTest::newRow("weeks unsettled") << S::Weeks << "مشخص نشده" << L{100, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // 200 stored with the trailing blank on 1405/01/31 and 300 stored without it on 1405/02/04 sum
    // to 500 under one series, so statuses are compared with the blank folded.
    QTest::newRow("weeks cashed, with and without the blank")
        << S::Weeks << "پاس شده" << L{500, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    QTest::newRow("weeks returned") << S::Weeks << "برگشتي" << L{0, 400, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // The row stored with an empty status is counted under this series name, in the second week,
    // since 1405/02/10 lies within 1405/02/05 to 1405/02/11.
    QTest::newRow("weeks without status")
        << S::Weeks << "بدون وضعيت" << L{0, 50, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // 500 on Friday 1405/04/19 is the last day of the twelfth week and counts; 7000 on the next
    // day is outside, so the upper bound is inclusive and ends there.
    QTest::newRow("weeks void, last day in, next day out")
        << S::Weeks << "باطل شده" << L{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 500};
    // 999 on 1405/01/28 plus 100 on 1405/01/29 make 1099 in the first month; 60 on 1405/12/30
    // lands in the twelfth while 8000000 on 1406/01/01 is past it.
    QTest::newRow("months unsettled")
        << S::Months << "مشخص نشده" << L{1099, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 60};
    QTest::newRow("months cashed") << S::Months << "پاس شده" << L{200, 300, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // Both void cheques, 500 on 1405/04/19 and 7000 on 1405/04/20, fall in the fourth month,
    // giving 7500.
    QTest::newRow("months void") << S::Months << "باطل شده" << L{0, 0, 0, 7500, 0, 0, 0, 0, 0, 0, 0, 0};
  }
  void amounts() {
    QFETCH(DueChartWidget::Span, span);
    QFETCH(QString, status);
    QFETCH(QList<qint64>, amounts);
    TempHome home;
    const DueBuckets b = bucketsOf(span, fixture(home));
    QList<qint64> got;
    for (int i = 0; i < 12; ++i)
      got << amountOf(b, status, i);
    QCOMPARE(got, amounts);
  }

  // One series per status, the trailing blank folded, in the register's order;
  // nothing outside the span is counted.
  void seriesAndTotals_data() {
    QTest::addColumn<DueChartWidget::Span>("span");
    QTest::addColumn<QStringList>("statuses");
    QTest::addColumn<qint64>("total");
    // 1550 is every amount dated 1405/01/29 to 1405/04/19; all five series still appear though
    // most of their periods are zero.
    QTest::newRow("weeks") << DueChartWidget::Span::Weeks
                           << QStringList{"مشخص نشده", "پاس شده", "برگشتي", "باطل شده", "بدون وضعيت"}
                           << qint64(100 + 200 + 300 + 400 + 50 + 500);
    // 9609 adds the 999, 7000 and 60 that the weeks leave out, but still leaves out 999000 and
    // 8000000 dated outside the twelve months.
    QTest::newRow("months") << DueChartWidget::Span::Months
                            << QStringList{"مشخص نشده", "پاس شده", "برگشتي", "باطل شده", "بدون وضعيت"}
                            << qint64(999 + 100 + 200 + 300 + 400 + 50 + 500 + 7000 + 60);
  }
  void seriesAndTotals() {
    QFETCH(DueChartWidget::Span, span);
    QFETCH(QStringList, statuses);
    QFETCH(qint64, total);
    TempHome home;
    const DueBuckets b = bucketsOf(span, fixture(home));
    QStringList names;
    for (const DueSeries &s : b.series)
      names << s.status;
    QCOMPARE(names, statuses);
    qint64 sum = 0;
    // Summing the per-period totals over every period checks that each total stacks every series
    // and nothing dated outside the span.
    for (int i = 0; i < b.periods.size(); ++i)
      sum += b.total(i);
    QCOMPARE(sum, total);
  }

  // The widget's bars and the period a click on them names, clicked with the
  // mouse where the bar is drawn and through the bar set's own signal.
  void clickNamesPeriod_data() {
    QTest::addColumn<DueChartWidget::Span>("span");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<Qt::LayoutDirection>("direction");
    using S = DueChartWidget::Span;
    const auto ltr = Qt::LeftToRight, rtl = Qt::RightToLeft;
    QTest::newRow("first week") << S::Weeks << 0 << "1405/01/29"
                                << "1405/02/04" << rtl;
    QTest::newRow("second week") << S::Weeks << 1 << "1405/02/05"
                                 << "1405/02/11" << rtl;
    QTest::newRow("twelfth week") << S::Weeks << 11 << "1405/04/13"
                                  << "1405/04/19" << rtl;
    QTest::newRow("this month") << S::Months << 0 << "1405/01/01"
                                << "1405/01/31" << rtl;
    QTest::newRow("Tir") << S::Months << 3 << "1405/04/01"
                         << "1405/04/31" << rtl;
    QTest::newRow("Esfand") << S::Months << 11 << "1405/12/01"
                            << "1405/12/31" << rtl;
    QTest::newRow("this month, left to right") << S::Months << 0 << "1405/01/01"
                                               << "1405/01/31" << ltr;
    QTest::newRow("Esfand, left to right") << S::Months << 11 << "1405/12/01"
                                           << "1405/12/31" << ltr;
  }
  void clickNamesPeriod() {
    QFETCH(DueChartWidget::Span, span);
    QFETCH(int, index);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(Qt::LayoutDirection, direction);
    TempHome home;
    const QString path = fixture(home);
    // The layout direction is process-wide, so the guard puts it back to left-to-right even when a
    // check returns early, leaving later rows unaffected.
    QApplication::setLayoutDirection(direction);
    const auto restore = qScopeGuard([] { QApplication::setLayoutDirection(Qt::LeftToRight); });
    // The widget takes its today from this variable while it is built, spanned and shown, so it is
    // unset only once the window is exposed.
    qputenv("TARVAND_TODAY", kTodayGregorian);
    Database db;
    db.open(path);
    DueChartWidget w(db);
    w.setSpan(span);
    w.resize(1000, 600);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    qunsetenv("TARVAND_TODAY");

    // Pictures to look at: TARVAND_SHOT_DIR=/some/folder.
    if (const QString shots = qEnvironmentVariable("TARVAND_SHOT_DIR"); !shots.isEmpty())
      w.grab().save(
          shots +
          QStringLiteral("/due_chart_%1.png")
              .arg(QString::fromUtf8(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_'))));

    QChart *chart = w.chartView()->chart();
    // The chart holds a single stacked series with one bar set per status, five for this register.
    QCOMPARE(chart->series().size(), 1);
    auto *series = qobject_cast<QStackedBarSeries *>(chart->series().first());
    QVERIFY(series);
    QCOMPARE(series->count(), 5);
    QSignalSpy spy(&w, &DueChartWidget::periodChosen);

    // The bar's middle, in the view's coordinates.
    const qint64 total = w.buckets().total(index);
    // A zero total gives no bar to click; every period named in the data rows has at least one
    // cheque in kRows.
    QVERIFY(total > 0);
    // Lets the shown chart finish its layout so mapToPosition maps into the plot area actually
    // drawn.
    QApplication::processEvents();
    // barOfPeriod gives the category where the period's bar sits, which need not equal the period
    // index; half the total is the stacked bar's vertical middle.
    const QPointF inChart = chart->mapToPosition(QPointF(w.barOfPeriod(index), total / 2.0), series);
    // Chart item coordinates go to the scene and then to the view, the coordinates mouseClick uses
    // on the viewport.
    const QPoint inView = w.chartView()->mapFromScene(chart->mapToScene(inChart));
    // Time runs the way the screen reads: the first period at the reading side.
    const bool firstHalf = index < 6;
    const bool atRight = inView.x() > w.chartView()->width() / 2;
    // Worked case: the twelfth month is index 11, so right to left it must lie left of the middle
    // and left to right it must lie right of it.
    QCOMPARE(atRight, firstHalf == (direction == Qt::RightToLeft));
    // Exactly one periodChosen must follow, carrying the period's first and last day as its two
    // arguments.
    QTest::mouseClick(w.chartView()->viewport(), Qt::LeftButton, {}, inView);
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), from);
    QCOMPARE(spy.at(0).at(1).toString(), to);

    // Every set of the period names the same period, empty or not.
    for (QBarSet *set : series->barSets())
      emit set->clicked(w.barOfPeriod(index));
    // One signal from the mouse click plus one per bar set: six in all with five sets.
    QCOMPARE(spy.size(), 1 + series->count());
    for (const QList<QVariant> &args : spy)
      QCOMPARE(args, (QList<QVariant>{from, to}));
  }

  void emptyRegisterSaysSo() {
    TempHome home;
    Database db;
    db.open(freshDatabase(home));
    DueChartWidget w(db);
    // Before any setSpan the title is the one for the widget's default span over an empty
    // register; setSpan replaces it, so the message follows the span.
    QCOMPARE(w.chartView()->chart()->title(), QStringLiteral("در دوازده ماه آينده چکي سررسيد نمي شود"));
    w.setSpan(DueChartWidget::Span::Weeks);
    QCOMPARE(w.chartView()->chart()->title(), QStringLiteral("در دوازده هفته آينده چکي سررسيد نمي شود"));
  }
};

QTEST_MAIN(TestDueChart)
#include "test_due_chart.moc"
