// What the issued-cheques register shows: every row when it opens, the five
// searches in the chosen order and under the Sayad filter, reading the shown
// search again, and the totals: the footer's for the rows shown, the top
// ones for the whole register.
#include "registers/outgoing_register_screen.h"

#include "registers/register_model.h"
#include "registers/register_parts_widget.h"
#include "registers/register_search_row_widget.h"
#include "registers/sayad_registration.h"
#include "text/date_mask_edit_widget.h"
#include "text/date_text.h"
#include "widgets/message_dialog.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <algorithm>

namespace tarvand {

using namespace registers;

void TSearchCh::showEvent(QShowEvent *event) {
  RegisterListScreen::showEvent(event);
  // The days are counted from the day the register is opened.
  mModel->setDueWindow(dueWindow(today(), mReminderDays));
  openRegister();
  if (mOpenUnregistered) {
    mOpenUnregistered = false;
    mRegistration->setCurrentIndex(1);
  }
  mGrid->setFocus();
}

void TSearchCh::openRegister() {
  mText->clear();
  {
    // Opening shows every cheque, whatever status was chosen last time.
    const QSignalBlocker block(mRegistration);
    mRegistration->setCurrentIndex(0);
  }
  ui::guarded(this, [&] {
    mModel->setSearch(RegisterSearch{}); // the table's own order
    setTopTotals();
  });
  if (mModel->rowCount() > 0) selectGridRow(mGrid, 0);
  UpdateSums();
}

void TSearchCh::run(RegisterSearch search) {
  search.reg = Register::Outgoing;
  search.sort = sortOrder();
  if (mRegistration->currentIndex() > 0)
    search.registration = mRegistration->currentText();
  else
    search.registration.reset();
  ui::guarded(this, [&] {
    mModel->setSearch(search);
    mResultTotal = QString::number(mModel->resultAmount());
  });
  if (mModel->rowCount() > 0) selectGridRow(mGrid, 0);
  UpdateSums();
}

SortOrder TSearchCh::sortOrder() const {
  return mByNumber->isChecked() ? SortOrder::ByChequeNumber : SortOrder::ByDate;
}

void TSearchCh::searchMonth() {
  run(mMonthSearch.chosen());
}

void TSearchCh::searchRange() {
  RegisterSearch s;
  s.kind = SearchKind::DateRange;
  s.from = mFrom->text();
  s.to = mTo->text();
  run(s);
}

void TSearchCh::searchText() {
  static const TextField kinds[] = {TextField::Payee, TextField::Purpose, TextField::ChequeNumber,
                                    TextField::Bank};
  RegisterSearch s;
  s.kind = SearchKind::Text;
  s.field = kinds[std::clamp(mTextKind->currentIndex(), 0, 3)];
  s.text = mText->text();
  run(s);
}

void TSearchCh::searchStatus() {
  RegisterSearch s;
  s.kind = SearchKind::Status;
  s.status = mStatus->currentText();
  run(s);
}

void TSearchCh::refresh() {
  RegisterRow row;
  int index = -1;
  const bool had = currentRow(row, index);
  ui::guarded(this, [&] {
    mModel->reload();
    mResultTotal = QString::number(mModel->resultAmount());
    if (mModel->search().kind == SearchKind::All && !mModel->search().registration)
      setTopTotals();
    else
      showTableTotals(tableTotals(mDb, Register::Outgoing));
  });
  selectNear(had ? index : 0);
  UpdateSums();
}

void TSearchCh::setTopTotals() {
  // Called right after every row was read into the model: its count and
  // total are the whole table's, so the table is not summed twice.
  mResultTotal = QString::number(mModel->resultAmount());
  showTableTotals({mModel->resultCount(), mModel->resultAmount()});
}

void TSearchCh::showTableTotals(const RegisterTotals &all) {
  mTopTotal->setText(groupedAmount(all.amount));
  mTopCount->setText(QString::number(all.count));
}

void TSearchCh::UpdateSums() {
  if (mResultTotal.isEmpty() || mResultTotal == QLatin1String("NULL")) mResultTotal = QStringLiteral("0");
  mFooter->setSums(mModel->rowCount(), groupedAmount(mResultTotal.toLongLong()));
}

} // namespace tarvand
