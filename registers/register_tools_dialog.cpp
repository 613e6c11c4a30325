/*
 * Opens the register's export and due-chart dialogs. The export asks for a path and a file kind,
 * completes a missing suffix and runs exportRegister inside ui::guarded. The due chart lives as
 * one child dialog of `parent`: the first call builds it, and later calls refresh and show that
 * same one.
 */
#include "registers/register_tools_dialog.h"

#include "registers/due_chart_widget.h"
#include "registers/register_export.h"
#include "widgets/message_dialog.h"

#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QVBoxLayout>

namespace tarvand::registers {

void exportRegisterDialog(QWidget *parent, Database &db, const RegisterModel &model, const QString &caption) {
  const QString xlsx = QStringLiteral("اکسل (*.xlsx)");
  const QString csv = QStringLiteral("CSV (*.csv)");
  QString filter = xlsx;
  // `filter` comes back holding the filter the user picked, and the suggested name is the caption
  // plus ".xlsx".
  QString path = QFileDialog::getSaveFileName(parent, caption, caption + QStringLiteral(".xlsx"),
                                              xlsx + QStringLiteral(";;") + csv, &filter);
  if (path.isEmpty()) return;
  // A name typed without a suffix takes the chosen kind's.
  const QString suffix = QFileInfo(path).suffix().toLower();
  // For example, "list" saved with the CSV filter becomes "list.csv", while "list.txt" saved with
  // the xlsx filter becomes "list.txt.xlsx".
  if (suffix != QLatin1String("xlsx") && suffix != QLatin1String("csv"))
    path += filter == csv ? QStringLiteral(".csv") : QStringLiteral(".xlsx");
  ui::guarded(parent, [&] { exportRegister(db, model, caption, path); });
}

void showDueChartDialog(QWidget *parent, Database &db,
                        const std::function<void(const QString &, const QString &)> &onPeriod) {
  // The dialog is found by object name among direct children only, so repeated calls reuse it. The
  // `onPeriod` connection is made only when the dialog is created.
  auto *dialog = parent->findChild<QDialog *>(QStringLiteral("dueChartDialog"), Qt::FindDirectChildrenOnly);
  if (!dialog) {
    dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("dueChartDialog"));
    dialog->setWindowTitle(QStringLiteral("نمودار سررسيد چک ها"));
    dialog->resize(900, 520);
    auto *chart = new DueChartWidget(db, dialog);
    chart->setObjectName(QStringLiteral("dueChart"));
    QObject::connect(chart, &DueChartWidget::periodChosen, dialog, onPeriod);
    auto *layout = new QVBoxLayout(dialog);
    layout->addWidget(chart);
  } else {
    // The dialog already holds its chart, so the chart is refreshed in place instead of being
    // built again.
    dialog->findChild<DueChartWidget *>()->refresh();
  }
  // Raising and activating brings the dialog to the front whether it is new or was left behind
  // other windows.
  dialog->show();
  dialog->raise();
  dialog->activateWindow();
}

} // namespace tarvand::registers
