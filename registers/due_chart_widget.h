#pragma once

#include "registers/due_chart.h"

#include <QWidget>

class QRadioButton;

QT_BEGIN_NAMESPACE
class QChartView;
QT_END_NAMESPACE

namespace tarvand {
class Database;
}

namespace tarvand::registers {

// The due-date chart beside the outgoing register: stacked bars of the amounts
// falling due, one series per status, by week for twelve weeks or by Solar
// month for twelve months. A click on a bar names its period, and the register
// runs its date-range search over it.
class DueChartWidget final : public QWidget {
  Q_OBJECT

public:
  enum class Span { Weeks, Months };

  explicit DueChartWidget(Database &db, QWidget *parent = nullptr);
  DueChartWidget(const DueChartWidget &) = delete;
  DueChartWidget &operator=(const DueChartWidget &) = delete;

  Span span() const { return mSpan; }
  void setSpan(Span span); // and refreshes
  const DueBuckets &buckets() const { return mBuckets; }
  QChartView *chartView() const { return mView; }
  // Where period `index` stands among the bars: right to left, the first
  // period is the rightmost bar, as time reads on a Persian screen.
  int barOfPeriod(int index) const;

public slots:
  // Reads the register again (after a search, an edit or a deletion there).
  // A database error is shown in the chart's place, never thrown.
  void refresh();
  // What a click on the bars of period `index` does.
  void choosePeriod(int index);

signals:
  void periodChosen(const QString &fromDate, const QString &toDate);

protected:
  void changeEvent(QEvent *event) override;

private:
  void rebuild();
  void showHover(bool entered, int bar, const QString &status);

  Database &mDb;
  Span mSpan = Span::Months;
  bool mReversed = false; // the bars run right to left
  DueBuckets mBuckets;
  QChartView *mView = nullptr;
  QRadioButton *mWeeks = nullptr;
  QRadioButton *mMonths = nullptr;
};

} // namespace tarvand::registers
