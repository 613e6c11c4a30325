// What the issued-cheques register does to the row the user is on: editing
// it through TEdit, deleting it, and handing it to the cheque, payment order
// or receipt screen.
#include "registers/outgoing_register_screen.h"

#include "registers/cheque_edit_screen.h"
#include "registers/register_model.h"
#include "widgets/message_dialog.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace tarvand {

using namespace registers;

void TSearchCh::editCurrent() {
  RegisterRow row;
  int index = -1;
  if (!currentRow(row, index)) return;
  mEdit->load(row);
  mEdit->exec();
}

void TSearchCh::showEdited(const RegisterRow &now) {
  RegisterRow row;
  int index = -1;
  if (currentRow(row, index) && row.rowId == now.rowId) mModel->replaceRow(index, now);
}

void TSearchCh::deleteCurrent() {
  RegisterRow row;
  int index = -1;
  if (!rowToDelete(row, index)) return;
  WriteOutcome outcome = WriteOutcome::Written;
  std::optional<RegisterRow> now;
  ui::guarded(this, [&] {
    outcome = deleteRegisterRow(mDb, Register::Outgoing, row);
    if (outcome == WriteOutcome::ChangedElsewhere) {
      now = rereadRow(mDb, Register::Outgoing, row.rowId);
      return;
    }
    // Every row again, in the table's order; the search that was shown is
    // not repeated.
    mModel->setSearch(RegisterSearch{});
    const QSignalBlocker block(mRegistration);
    mRegistration->setCurrentIndex(0);
    setTopTotals();
  });
  // A row changed meanwhile is shown as it is now, and the user decides again.
  if (outcome == WriteOutcome::ChangedElsewhere && now) mModel->replaceRow(index, *now);
  tellDeletion(outcome);
  if (outcome == WriteOutcome::ChangedElsewhere) return;
  selectNear(index);
  UpdateSums();
}

void TSearchCh::handOver(int which) {
  RegisterRow row;
  int index = -1;
  if (which < 0 || which > 2 || !mHandOvers[which] || !currentRow(row, index)) return;
  const HandOver target = mHandOvers[which];
  accept();
  target(row);
}

} // namespace tarvand
