// The Sayad registration in the issued-cheques register: colouring the
// unregistered cheques that fall due soon, opening on the unregistered ones,
// marking the selected rows registered or not, and writing their
// registration sheet.
#include "registers/outgoing_register_screen.h"

#include "registers/register_model.h"
#include "registers/sayad_registration.h"
#include "registers/sayad_sheet.h"
#include "registers/sayad_texts.h"
#include "text/date_text.h"
#include "widgets/alert_window.h"
#include "widgets/message_dialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QTableView>
#include <algorithm>

namespace tarvand {

using namespace registers;

void TSearchCh::setReminderDays(int days) {
  mReminderDays = days;
}

void TSearchCh::openUnregistered() {
  mOpenUnregistered = true;
  exec();
}

QList<qint64> TSearchCh::selectedRowIds() const {
  QList<int> rows;
  for (const QModelIndex &index : mGrid->selectionModel()->selectedRows())
    rows << index.row();
  std::sort(rows.begin(), rows.end());
  QList<qint64> ids;
  for (int r : rows)
    if (const qint64 id = mModel->rowAt(r).rowId; id != 0) ids << id;
  return ids;
}

void TSearchCh::markSelected(bool registered) {
  const QList<qint64> ids = selectedRowIds();
  if (ids.isEmpty()) return;
  const int first = mGrid->selectionModel()->selectedRows().first().row();
  // Searched again: under a status filter the marked cheques may leave the list.
  ui::guarded(this, [&] {
    setRegistration(mDb, ids, registered, today());
    mModel->reload();
    mResultTotal = QString::number(mModel->resultAmount());
  });
  selectNear(first);
  UpdateSums();
}

void TSearchCh::writeSheet() {
  const QList<qint64> ids = selectedRowIds();
  if (ids.isEmpty()) {
    ui::inform(this, sayadtexts::kNothingSelected);
    return;
  }
  QString path;
  if (sheetPathChooser) {
    path = sheetPathChooser();
  } else {
    const QString csv = QStringLiteral("CSV (*.csv)");
    QString filter;
    path = QFileDialog::getSaveFileName(this, sayadtexts::kSheetTitle, sayadtexts::kSheetDefaultName,
                                        sayadtexts::kSheetFilter, &filter);
    // A name typed without a suffix takes the chosen kind's.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (!path.isEmpty() && suffix != QLatin1String("xlsx") && suffix != QLatin1String("csv"))
      path += filter == csv ? QStringLiteral(".csv") : QStringLiteral(".xlsx");
  }
  if (path.isEmpty()) return;
  qsizetype written = 0;
  if (ui::guarded(this, [&] { written = writeSayadSheet(mDb, ids, path); }))
    alertWindow().showMessage(sayadtexts::kSheetWritten.arg(written));
}

} // namespace tarvand
