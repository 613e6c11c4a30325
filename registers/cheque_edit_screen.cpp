#include "registers/cheque_edit_screen.h"

#include "core/error.h"
#include "data/database.h"
#include "masterdata/master_list_dialog.h"
#include "registers/register_texts.h"
#include "text/date_mask_edit_widget.h"
#include "text/date_text.h"
#include "text/keyboard_rule_widget.h"
#include "text/riyal_edit_widget.h"
#include "widgets/message_dialog.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarvand {

namespace rt = registers::texts;

TEdit::TEdit(Database &db, TMasterList *customers, TMasterList *descriptions, QWidget *parent)
    : KeyFirstDialog(parent), mDb(db), mCustomers(customers), mDescriptions(descriptions) {
  setObjectName(QStringLiteral("TEdit"));
  setWindowTitle(rt::kEditCaption);
  setLayoutDirection(Qt::RightToLeft);

  mDate = new DateMaskEdit(this);
  mDate->setObjectName(QStringLiteral("dateField"));
  mDate->setSelectAllOnEntry(true);
  mAmount = new RIYALIEDIT(this);
  mAmount->setObjectName(QStringLiteral("amountField"));
  mAmount->setMaxLength(20);
  mPayee = new QLineEdit(this);
  mPayee->setObjectName(QStringLiteral("payeeField"));
  mPurpose = new QLineEdit(this);
  mPurpose->setObjectName(QStringLiteral("purposeField"));
  mNumber = new QLineEdit(this);
  mNumber->setObjectName(QStringLiteral("numberField"));
  mStatus = new QComboBox(this);
  mStatus->setObjectName(QStringLiteral("statusList"));
  mStatus->addItems({registers::statusCashed(), registers::statusVoid(), registers::statusReturned(),
                     registers::statusUnsettled()});

  auto withButton = [this](QLineEdit *field, QToolButton *&button, TMasterList *list, int target) {
    button = new QToolButton(this);
    button->setText(QStringLiteral("…"));
    button->setEnabled(list != nullptr);
    if (list) {
      connect(button, &QToolButton::clicked, this, [list, target] {
        list->setIR(target);
        list->exec();
      });
    }
    auto *row = new QHBoxLayout;
    row->addWidget(field, 1);
    row->addWidget(button);
    return row;
  };

  auto *form = new QFormLayout;
  form->addRow(rt::kHeadDate, mDate);
  form->addRow(rt::kInAmount, mAmount);
  form->addRow(rt::kPayee, withButton(mPayee, mPayeeButton, mCustomers, kCustomerTarget));
  form->addRow(rt::kPurpose, withButton(mPurpose, mPurposeButton, mDescriptions, kDescriptionTarget));
  form->addRow(rt::kChequeNumber, mNumber);
  form->addRow(rt::kHeadStatus, mStatus);

  mSave = new QPushButton(rt::kEditSave, this);
  mSave->setObjectName(QStringLiteral("saveButton"));
  auto *back = new QPushButton(rt::kBack, this);
  back->setObjectName(QStringLiteral("backButton"));
  connect(mSave, &QPushButton::clicked, this, [this] { save(); });
  connect(back, &QPushButton::clicked, this, &QDialog::reject);
  auto *buttons = new QHBoxLayout;
  buttons->addWidget(mSave);
  buttons->addStretch(1);
  buttons->addWidget(back);

  auto *layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(buttons);

  if (mCustomers)
    mCustomers->targets().add(
        kCustomerTarget, [this](const PickedRow &r) { mPayee->setText(r.value(QStringLiteral("skin"))); });
  if (mDescriptions)
    mDescriptions->targets().add(kDescriptionTarget, [this](const PickedRow &r) {
      mPurpose->setText(r.value(QStringLiteral("Sharh")));
    });

  keyboard::englishOnEnter(mDate);
  keyboard::englishOnEnter(mAmount);
  keyboard::persianOnEnter(mPayee);
  keyboard::persianOnEnter(mPurpose);
  keyboard::englishOnEnter(mNumber);
  for (QWidget *w :
       std::initializer_list<QWidget *>{mDate, mAmount, mPayee, mPurpose, mNumber, mStatus, mSave, back})
    w->installEventFilter(this);
}

TEdit::~TEdit() {
  if (mCustomers) mCustomers->targets().remove(kCustomerTarget);
  if (mDescriptions) mDescriptions->targets().remove(kDescriptionTarget);
}

void TEdit::load(const registers::RegisterRow &row) {
  mRow = row;
  // A status the list does not hold (an old one without its trailing blank)
  // is shown and kept as it is, not saved over with an empty text.
  while (mStatus->count() > 4)
    mStatus->removeItem(4);
  if (mStatus->findText(row.status) < 0) mStatus->addItem(row.status);
  mStatus->setCurrentIndex(mStatus->findText(row.status));
  mDate->setText(row.date);
  mAmount->setText(row.amount);
  mPayee->setText(row.payee);
  mPurpose->setText(row.purpose);
  mNumber->setText(row.number);
}

registers::RegisterRow TEdit::edited() const {
  registers::RegisterRow r = mRow;
  r.date = mDate->text();
  r.amountShown = mAmount->text();
  r.amount = mAmount->plainDigits();
  r.payee = mPayee->text();
  r.purpose = mPurpose->text();
  r.status = mStatus->currentText();
  r.number = mNumber->text();
  return r;
}

bool TEdit::save() {
  if (!mDate->isBlank()) {
    // A date that is no date would never be found by a date search nor
    // reach the reminder, so it is refused here.
    DateCheck check;
    try {
      check = checkDate(mDate->text());
    } catch (const Error &e) {
      check.messages = {e.message()};
    }
    if (!check.accepted) {
      mInCheck = true;
      for (const QString &m : check.messages)
        ui::inform(this, m);
      mInCheck = false;
      mDate->setFocus();
      return false;
    }
  }
  const registers::RegisterRow r = edited();
  const bool written = ui::guarded(this, [&] {
    mDb.exec(
        QStringLiteral("UPDATE D_Pardakht SET DateSodorCheek = ?, Mablagh = ?, Mablagh_S = ?, Darvajh = ?, "
                       "Babat = ?, Condition = ?, Sh_Cheek = ? WHERE rowid = ?"),
        {r.date, r.amount, r.amountShown, r.payee, r.purpose, r.status, r.number, r.rowId});
  });
  if (!written) return false;
  mRow = r;
  emit saved(r);
  ui::inform(this, rt::kEditSaved);
  return true;
}

void TEdit::checkDateOnLeave() {
  // Only the message: the focus moves on as the user asked.
  if (mDate->isBlank()) return;
  DateCheck check;
  try {
    check = checkDate(mDate->text());
  } catch (const Error &e) {
    check.messages = {e.message()};
  }
  if (check.accepted) return;
  mInCheck = true;
  for (const QString &m : check.messages)
    ui::inform(this, m);
  mInCheck = false;
}

bool TEdit::handleKey(QKeyEvent *event) {
  switch (event->key()) {
  case Qt::Key_F2:
    save();
    return true;
  case Qt::Key_Return:
  case Qt::Key_Enter:
    if (mStatus->view()->isVisible()) return false;
    focusNextChild();
    return true;
  case Qt::Key_Escape:
    reject();
    return true;
  default:
    return false;
  }
}

bool TEdit::eventFilter(QObject *watched, QEvent *event) {
  if (watched == mDate && event->type() == QEvent::FocusOut && !mInCheck) {
    const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) checkDateOnLeave();
  }
  return KeyFirstDialog::eventFilter(watched, event);
}

} // namespace tarvand
