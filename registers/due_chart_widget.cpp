/*
 * Draws the due-date buckets from dueByWeek or dueByMonth as a stacked bar chart, with one bar set
 * per status and radio buttons that switch the span. refresh reads the buckets for today's Solar
 * date into mBuckets, and rebuild turns them into series and axes. In a right-to-left layout
 * rebuild sets mReversed, and barOfPeriod flips indices so the first period is the rightmost bar.
 * Clicks and hovers are mapped back to periods through the same function: a click emits
 * periodChosen with the period's from and to texts, and a hover shows the status amount and the
 * period total.
 */
#include "registers/due_chart_widget.h"

#include "core/error.h"
#include "registers/register_query.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QCursor>
#include <QEvent>
#include <QHBoxLayout>
#include <QLocale>
#include <QRadioButton>
#include <QStackedBarSeries>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>

namespace tarvand::registers {
namespace {

// The register's status colours, so a bar reads like the rows it stands for;
// the unsettled cheques, uncoloured in the register, get a quiet blue.
QColor statusColour(const QString &status) {
  // The register's status texts are trimmed before comparing because DueSeries keeps its statuses
  // trimmed; any status not listed falls through to grey.
  if (status == statusCashed().trimmed()) return QColor(0xCD, 0xFF, 0x9B);
  if (status == statusReturned().trimmed()) return QColor(0xFF, 0xCD, 0xA8);
  if (status == statusVoid().trimmed()) return QColor(0xFE, 0xE9, 0xC0);
  if (status == statusUnsettled().trimmed()) return QColor(0x9D, 0xC3, 0xE6);
  return QColor(0xD0, 0xD0, 0xD0);
}

// Used by the hover tooltip, for both the status amount and the period total.
QString rials(qint64 amount) {
  return groupedAmount(amount) + QStringLiteral(" ريال");
}

} // namespace

DueChartWidget::DueChartWidget(Database &db, QWidget *parent) : QWidget(parent), mDb(db) {
  mWeeks = new QRadioButton(QStringLiteral("دوازده هفته"), this);
  mMonths = new QRadioButton(QStringLiteral("دوازده ماه"), this);
  // Checked before the toggled connection exists, so no refresh runs here; this matches mSpan's
  // default of Months.
  mMonths->setChecked(true);
  auto *group = new QButtonGroup(this);
  group->addButton(mWeeks);
  group->addButton(mMonths);
  connect(mWeeks, &QRadioButton::toggled, this,
          [this](bool on) { setSpan(on ? Span::Weeks : Span::Months); });

  auto *chart = new QChart;
  chart->setAnimationOptions(QChart::NoAnimation);
  chart->legend()->setAlignment(Qt::AlignTop);
  // Amounts on the value axis grouped in threes, whatever the machine's locale.
  chart->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
  chart->setLocalizeNumbers(true);
  mView = new QChartView(chart, this);
  mView->setRenderHint(QPainter::Antialiasing);
  mView->setMinimumSize(360, 240);

  auto *choice = new QHBoxLayout;
  choice->addWidget(mMonths);
  choice->addWidget(mWeeks);
  choice->addStretch();
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addLayout(choice);
  layout->addWidget(mView, 1);
  // Comes last because rebuild draws into mView's chart.
  refresh();
}

void DueChartWidget::setSpan(Span span) {
  if (span == mSpan) return;
  mSpan = span;
  // Only mWeeks is connected. Blocking it keeps these programmatic checks from calling setSpan
  // again, including the exclusive group unchecking mWeeks when mMonths is checked.
  const QSignalBlocker block(mWeeks);
  mWeeks->setChecked(span == Span::Weeks);
  mMonths->setChecked(span == Span::Months);
  refresh();
}

void DueChartWidget::refresh() {
  try {
    const SolarDate today = solar::solarToday();
    mBuckets = mSpan == Span::Weeks ? dueByWeek(mDb, today) : dueByMonth(mDb, today);
    rebuild();
  } catch (const Error &e) {
    // rebuild sets its own title, so the error text is set after it or it would be overwritten.
    mBuckets = {};
    rebuild();
    mView->chart()->setTitle(e.message());
  }
}

void DueChartWidget::choosePeriod(int index) {
  if (index < 0 || index >= mBuckets.periods.size()) return;
  const DuePeriod &p = mBuckets.periods.at(index);
  emit periodChosen(p.from, p.to);
}

void DueChartWidget::changeEvent(QEvent *event) {
  QWidget::changeEvent(event);
  // Rebuilding recomputes mReversed, so the bar order follows the new direction.
  if (event->type() == QEvent::LayoutDirectionChange) rebuild();
}

int DueChartWidget::barOfPeriod(int index) const {
  // For example, with 12 periods in a right-to-left layout, index 0 gives bar 11 and index 11
  // gives bar 0.
  return mReversed ? static_cast<int>(mBuckets.periods.size()) - 1 - index : index;
}

void DueChartWidget::rebuild() {
  // Qt Charts draws a category axis left to right whatever the layout, so the
  // periods are handed to it in reading order instead; the mapping is its own
  // inverse.
  mReversed = layoutDirection() == Qt::RightToLeft;
  QChart *chart = mView->chart();
  chart->removeAllSeries();
  for (QAbstractAxis *axis : chart->axes())
    chart->removeAxis(axis), delete axis;

  auto *series = new QStackedBarSeries;
  for (const DueSeries &s : mBuckets.series) {
    auto *set = new QBarSet(s.status);
    for (int bar = 0; bar < s.amounts.size(); ++bar)
      *set << static_cast<qreal>(s.amounts.at(barOfPeriod(bar)));
    const QColor colour = statusColour(s.status);
    set->setColor(colour);
    set->setBorderColor(colour.darker(160));
    connect(set, &QBarSet::clicked, this, [this](int bar) { choosePeriod(barOfPeriod(bar)); });
    connect(set, &QBarSet::hovered, this,
            [this, status = s.status](bool entered, int index) { showHover(entered, index, status); });
    series->append(set);
  }
  chart->addSeries(series);

  QStringList labels;
  qint64 largest = 0;
  for (int bar = 0; bar < mBuckets.periods.size(); ++bar) {
    // Axis labels are rich text: the line break becomes <br>. A week's date
    // goes on two lines too (year, then month/day), or twelve of them side
    // by side are cut short.
    QString label = mBuckets.periods.at(barOfPeriod(bar)).label.toHtmlEscaped();
    // For a week label shaped Y/M/D, only the first slash becomes <br>, so the year sits above the
    // month/day.
    if (const qsizetype slash = label.indexOf(QLatin1Char('/')); mSpan == Span::Weeks && slash > 0)
      label.replace(slash, 1, QStringLiteral("<br>"));
    labels << label.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    // This is a maximum over every period, so it does not matter that bar order is used here
    // instead of barOfPeriod.
    largest = std::max(largest, mBuckets.total(bar));
  }
  auto *periods = new QBarCategoryAxis;
  periods->append(labels);
  // Upright labels; a month's year goes on a second line.
  periods->setLabelsAngle(0);
  auto *amounts = new QValueAxis;
  amounts->setLabelFormat(QStringLiteral("%.0f"));
  // With nothing due, the range becomes 0 to 1 so the axis still has a span to draw.
  amounts->setRange(0, largest > 0 ? static_cast<qreal>(largest) : 1.0);
  amounts->applyNiceNumbers();
  chart->addAxis(periods, Qt::AlignBottom);
  // In a right-to-left layout the value axis sits beside the rightmost bar, which is the first
  // period.
  chart->addAxis(amounts, mReversed ? Qt::AlignRight : Qt::AlignLeft);
  series->attachAxis(periods);
  series->attachAxis(amounts);

  chart->setTitle(largest > 0
                      ? QString()
                      : (mSpan == Span::Weeks ? QStringLiteral("در دوازده هفته آينده چکي سررسيد نمي شود")
                                              : QStringLiteral("در دوازده ماه آينده چکي سررسيد نمي شود")));
}

void DueChartWidget::showHover(bool entered, int bar, const QString &status) {
  const int index = barOfPeriod(bar);
  if (!entered || index < 0 || index >= mBuckets.periods.size()) {
    QToolTip::hideText();
    return;
  }
  qint64 amount = 0;
  for (const DueSeries &s : mBuckets.series)
    if (s.status == status) amount = s.amounts.value(index);
  const DuePeriod &p = mBuckets.periods.at(index);
  QToolTip::showText(QCursor::pos(),
                     QStringLiteral("%1 تا %2\n%3: %4\nجمع: %5")
                         .arg(p.from, p.to, status, rials(amount), rials(mBuckets.total(index))),
                     mView);
}

} // namespace tarvand::registers
