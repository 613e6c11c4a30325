/*
 * Edits one row of the outgoing register. load keeps the row and re-reads its Sayad fields. edited
 * builds the new row from the inputs on top of the kept one. save checks the date and the IDs,
 * then writes through updateIssuedCheque and writeSayadFields, and handles a row that another
 * program changed or deleted. The customer and description lists hand picks back through callbacks
 * registered by target number here and removed in the destructor. mInCheck stops the message boxes
 * of a check from starting a second date check when they take focus.
 */
#include "registers/cheque_edit_screen.h"

#include "core/common_texts.h"
#include "core/error.h"
#include "data/database.h"
#include "masterdata/master_list_dialog.h"
#include "registers/register_texts.h"
#include "registers/sayad_registration.h"
#include "registers/sayad_texts.h"
#include "text/date_mask_edit_widget.h"
#include "text/date_text.h"
#include "text/keyboard_rule_widget.h"
#include "text/national_id_widget.h"
#include "text/payee_id.h"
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

  mSayadId = nationalid::idField(this, "sayadIdField");
  mNationalId = nationalid::idField(this, "nationalIdField");
  mRegistration = new QComboBox(this);
  mRegistration->setObjectName(QStringLiteral("registrationList"));
  mRegistration->addItems({registers::registrationNone(), registers::registrationDone()});

  // The button is passed by reference so the member is set. Clicking it first points the list at
  // this screen's target, so its pick reaches the callback registered below, and then runs the
  // list modally.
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
  form->addRow(registers::sayadtexts::kHeadSayadId, mSayadId);
  form->addRow(registers::sayadtexts::kHeadNationalId, mNationalId);
  form->addRow(registers::sayadtexts::kHeadRegistration, mRegistration);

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
    mCustomers->targets().add(kCustomerTarget, [this](const PickedRow &r) {
      mPayee->setText(r.value(QStringLiteral("skin")));
      // The customer's national ID comes along when it has one.
      if (const QString code = r.value(QStringLiteral("CodeMelli")); !code.isEmpty())
        mNationalId->setText(code);
    });
  if (mDescriptions)
    mDescriptions->targets().add(kDescriptionTarget, [this](const PickedRow &r) {
      mPurpose->setText(r.value(QStringLiteral("Sharh")));
    });

  keyboard::englishOnEnter(mDate);
  keyboard::englishOnEnter(mAmount);
  keyboard::persianOnEnter(mPayee);
  keyboard::persianOnEnter(mPurpose);
  keyboard::englishOnEnter(mNumber);
  // The filter sees the events of each of these widgets. Only the date field's focus loss is
  // handled here; the rest goes on to KeyFirstDialog.
  for (QWidget *w : std::initializer_list<QWidget *>{mDate, mAmount, mPayee, mPurpose, mNumber, mStatus,
                                                     mSayadId, mNationalId, mRegistration, mSave, back})
    w->installEventFilter(this);
}

// Removing the callbacks keeps a list from calling into a destroyed screen. The QPointer members
// become null when the list itself is gone first.
TEdit::~TEdit() {
  if (mCustomers) mCustomers->targets().remove(kCustomerTarget);
  if (mDescriptions) mDescriptions->targets().remove(kDescriptionTarget);
}

void TEdit::load(const registers::RegisterRow &row) {
  // This is set before the re-read, so if that read fails, mRow stays the row as passed.
  mRow = row;
  // The Sayad fields as stored now, whoever read the row.
  ui::guarded(this, [&] {
    QList<registers::RegisterRow> one{row};
    registers::readSayadFields(mDb, one);
    mRow = one.first();
  });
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
  // The Sayad fields come from the re-read mRow, while the other inputs come from the row as
  // passed.
  mSayadId->setText(mRow.sayadId);
  mNationalId->setText(mRow.nationalId);
  // Never marked counts as not registered.
  mRegistration->setCurrentIndex(mRow.registration == registers::registrationDone() ? 1 : 0);
}

registers::RegisterRow TEdit::edited() const {
  // Starting from mRow carries over every field that has no input, such as the row ID.
  registers::RegisterRow r = mRow;
  r.date = mDate->text();
  r.amountShown = mAmount->text();
  r.amount = mAmount->plainDigits();
  r.payee = mPayee->text();
  r.purpose = mPurpose->text();
  r.status = mStatus->currentText();
  r.number = mNumber->text();
  r.sayadId = mSayadId->text().trimmed();
  r.nationalId = mNationalId->text().trimmed();
  r.registration = mRegistration->currentText();
  // The registration date is derived from the stored row, the chosen registration text and today.
  r.registrationDate = registers::registrationDateFor(mRow, r.registration, today());
  return r;
}

bool TEdit::save() {
  if (!mDate->isBlank()) {
    // A date that is no date would never be found by a date search nor
    // reach the reminder, so it is refused here.
    DateCheck check;
    // An Error thrown by the check becomes the message shown.
    try {
      check = checkDate(mDate->text());
    } catch (const Error &e) {
      check.messages = {e.message()};
    }
    if (!check.accepted) {
      // The message boxes take focus from the date field. mInCheck keeps that focus loss from
      // running checkDateOnLeave as well.
      mInCheck = true;
      for (const QString &m : check.messages)
        ui::inform(this, m);
      mInCheck = false;
      mDate->setFocus();
      return false;
    }
  }
  // checkIds rewrites the ID fields to their checked digits, so edited() must be read after it for
  // those digits to be saved.
  if (!checkIds()) return false;
  const registers::RegisterRow r = edited();
  registers::WriteOutcome outcome = registers::WriteOutcome::Written;
  std::optional<registers::RegisterRow> now;
  // When guarded returns false, nothing more is done and the screen stays open.
  const bool ran = ui::guarded(this, [&] {
    outcome = registers::updateIssuedCheque(mDb, mRow, r);
    if (outcome == registers::WriteOutcome::ChangedElsewhere)
      now = registers::rereadRow(mDb, registers::Register::Outgoing, mRow.rowId);
  });
  if (!ran) return false;
  // A changed row that could not be re-read falls to the branch below and is treated as deleted.
  if (outcome == registers::WriteOutcome::ChangedElsewhere && now) {
    // The user sees the other program's values and can make the change again.
    load(*now);
    emit reread(*now);
    ui::inform(this, tarvand::texts::kRowChangedElsewhere);
    return false;
  }
  if (outcome != registers::WriteOutcome::Written) {
    // The ID is copied before reject() so the signal carries it after the screen closes.
    const qint64 gone = mRow.rowId;
    ui::inform(this, tarvand::texts::kRowDeletedElsewhere);
    reject();
    emit deletedElsewhere(gone);
    return false;
  }
  // The Sayad fields are written after the row, in their own step. If this step fails, the row is
  // already updated and mRow is not advanced.
  if (!ui::guarded(this, [&] { registers::writeSayadFields(mDb, r); })) return false;
  // Keeping the written row means a following save compares against what is now stored.
  mRow = r;
  emit saved(r);
  ui::inform(this, rt::kEditSaved);
  return true;
}

bool TEdit::checkIds() {
  for (QLineEdit *field : {mSayadId, mNationalId}) {
    if (field->text().trimmed().isEmpty()) continue;
    const nationalid::Check check =
        field == mSayadId ? nationalid::checkSayad(field->text()) : nationalid::checkPayee(field->text());
    if (!check.valid) {
      mInCheck = true;
      ui::inform(this, check.message);
      mInCheck = false;
      field->setFocus();
      return false;
    }
    // The field shows the checked digits, which is the form that edited() and the save will use.
    field->setText(check.digits);
  }
  return true;
}

void TEdit::checkDateOnLeave() {
  // Only the message: the focus moves on as the user asked.
  if (mDate->isBlank()) return;
  // The same check as in save, but a refused date only informs the user; the focus is not pulled
  // back.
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
    // While a list's popup is open, Enter must reach the popup to choose the item, so the key is
    // passed on.
    if (mStatus->view()->isVisible() || mRegistration->view()->isVisible()) return false;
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
    // Focus lost because the window was deactivated or a popup opened is not the user leaving the
    // field, so no check runs.
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) checkDateOnLeave();
  }
  return KeyFirstDialog::eventFilter(watched, event);
}

} // namespace tarvand
