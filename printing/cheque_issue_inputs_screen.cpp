// The cheque issue screen's input panel: the date, template, payee, amount,
// purpose, cheque number and the two IDs; picking the payee and purpose from
// their lists; the template's picture; and the checks each field gets when
// the clerk leaves it (the date and its words, the amount in words, the IDs).
#include "printing/cheque_issue_screen.h"

#include "core/error.h"
#include "data/dataset.h"
#include "data/tdm_1.h"
#include "masterdata/list_targets.h"
#include "masterdata/master_list_dialog.h"
#include "printing/cheque_issue.h"
#include "printing/cheque_issue_texts.h"
#include "printing/composition_texts.h"
#include "templates/cheque_designer_window.h"
#include "templates/template_row.h"
#include "text/date_mask_edit_widget.h"
#include "text/date_text.h"
#include "text/keyboard_rule_widget.h"
#include "text/national_id_widget.h"
#include "text/payee_id.h"
#include "text/riyal_edit_widget.h"
#include "text/solar_month_calendar_widget.h"
#include "widgets/message_dialog.h"
#include "widgets/rtl_text_widget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QToolButton>

#include <limits>

namespace tarvand {

using namespace printing;
namespace it = printing::issue_texts;
namespace ct = printing::texts;

// Builds the input form. Every field is routed through this dialog's eventFilter, which moves the
// focus on Enter, runs each field's check when the focus leaves it, and shows or hides the
// calendar and the template picture on clicks.
void TChap::buildInputs(QWidget *page) {
  auto *form = new QFormLayout(page);
  mDate = new DateMaskEdit(page);
  mDate->setObjectName(QStringLiteral("MaskEdit1"));
  auto *todayButton = new QToolButton(page);
  todayButton->setText(QStringLiteral("•"));
  todayButton->setToolTip(it::kHintToday);
  // The calendar is a pop-up owned by the dialog. eventFilter places it just under the date field
  // and shows it on a mouse press in that field.
  mCalendar = new SolarMonthCalendarWidget(this);
  mCalendar->setWindowFlags(Qt::Popup);
  auto *dateRow = new QHBoxLayout;
  dateRow->addWidget(mDate, 1);
  dateRow->addWidget(todayButton);
  form->addRow(it::kLblDate, dateRow);

  mTemplate = new QComboBox(page);
  mTemplate->setObjectName(QStringLiteral("DBLookupComboBox1"));
  mTemplate->setEditable(true);
  // A typed template name is never added to the list. leaveTemplateList matches it to a stored
  // template when the focus leaves.
  mTemplate->setInsertPolicy(QComboBox::NoInsert);
  auto *pictureButton = new QToolButton(page);
  pictureButton->setText(QStringLiteral("▣"));
  pictureButton->setToolTip(it::kHintPicture);
  auto *templateRow = new QHBoxLayout;
  templateRow->addWidget(mTemplate, 1);
  templateRow->addWidget(pictureButton);
  form->addRow(it::kLblTemplate, templateRow);
  mPicture = new QLabel(page);
  mPicture->setObjectName(QStringLiteral("Image1"));
  mPicture->hide();
  // A click on the picture hides it again.
  mPicture->installEventFilter(this);
  auto *closePicture = new QToolButton(mPicture);
  closePicture->setObjectName(QStringLiteral("ClosePicture"));
  closePicture->setText(QStringLiteral("×"));
  // The close button sits at the picture's top-left corner, inside the label.
  closePicture->move(2, 2);
  connect(closePicture, &QToolButton::clicked, this, [this] { hidePicture(); });
  form->addRow(mPicture);
  // A click on the empty area of the inputs puts the picture and the
  // calendar away.
  page->installEventFilter(this);

  mPayee = new QLineEdit(page);
  mPayee->setObjectName(QStringLiteral("sEdit1"));
  // Target 0 is the number connectPickLists registers on the customer list. A pick from that list
  // therefore fills the payee, its national ID and the customer key.
  form->addRow(it::kLblPayee, pickerRow(page, mPayee, mCustomers, 0, [this] { return mPayee->text(); }));
  mNationalId = nationalid::idField(page, "NationalIdEdit");
  form->addRow(it::kLblNationalId, mNationalId);

  mAmount = new RIYALIEDIT(page);
  mAmount->setObjectName(QStringLiteral("RIYALIEDIT1"));
  mUnit = new QLabel(ct::kRial, page);
  auto *amountRow = new QHBoxLayout;
  amountRow->addWidget(mAmount, 1);
  amountRow->addWidget(mUnit);
  form->addRow(it::kLblAmount, amountRow);
  mAmountWords = new QLabel(page);
  mAmountWords->setObjectName(QStringLiteral("AmountWords"));
  mAmountWords->setWordWrap(true);
  form->addRow(mAmountWords);
  mDateWords = new QLabel(page);
  mDateWords->setObjectName(QStringLiteral("DateWords"));
  form->addRow(mDateWords);

  mPurpose = new QPlainTextEdit(page);
  ui::writeRightToLeft(mPurpose);
  mPurpose->setObjectName(QStringLiteral("sMemo1"));
  mPurpose->setFixedHeight(52);
  mPurpose->setTabChangesFocus(true);
  // Target 4 is the number registered on the description list, which fills the purpose from the
  // picked "Sharh".
  form->addRow(it::kLblPurpose,
               pickerRow(page, mPurpose, mDescriptions, 4, [this] { return mPurpose->toPlainText(); }));

  mChequeNumber = new QSpinBox(page);
  mChequeNumber->setObjectName(QStringLiteral("sSpinEdit1"));
  mChequeNumber->setRange(0, std::numeric_limits<int>::max()); // a cheque number is never negative
  mChequeNumber->setLayoutDirection(Qt::LeftToRight);
  form->addRow(it::kLblChequeNo, mChequeNumber);
  mSayadId = nationalid::idField(page, "SayadIdEdit");
  form->addRow(it::kLblSayadId, mSayadId);

  keyboard::englishOnEnter(mDate);
  keyboard::persianOnEnter(mTemplate);
  keyboard::persianOnEnter(mPayee);
  keyboard::englishOnEnter(mAmount);
  keyboard::persianOnEnter(mPurpose);
  keyboard::englishOnLeave(mPurpose);

  // All listed fields get the filter, so that Enter follows focusNextInChain's order and each
  // field's focus-out check runs.
  for (QWidget *w : {static_cast<QWidget *>(mDate), static_cast<QWidget *>(mTemplate),
                     static_cast<QWidget *>(mPayee), static_cast<QWidget *>(mAmount),
                     static_cast<QWidget *>(mPurpose), static_cast<QWidget *>(mChequeNumber),
                     static_cast<QWidget *>(mNationalId), static_cast<QWidget *>(mSayadId)})
    w->installEventFilter(this);
  // The editable combo and the spin box receive their keys in inner line edits. eventFilter maps
  // those back to their owners before it finds the next field in the chain.
  mTemplate->lineEdit()->installEventFilter(this);
  mChequeNumber->findChild<QLineEdit *>()->installEventFilter(this);

  connect(todayButton, &QToolButton::clicked, this, [this] {
    mDate->setText(today());
    checkDateField(mDate, mDateWords);
  });
  // A chosen day fills the date and closes the calendar. The focus moves on to the template only
  // when the date passes its check.
  connect(mCalendar, &SolarMonthCalendarWidget::activated, this, [this](const SolarDate &) {
    mDate->setText(mCalendar->OutDate());
    mCalendar->hide();
    if (checkDateField(mDate, mDateWords)) mTemplate->setFocus();
  });
  // Typing hides the calendar. eventFilter checks the date on focus-out only while the calendar is
  // hidden.
  connect(mDate, &QLineEdit::textEdited, mCalendar, &QWidget::hide);
  connect(mTemplate, &QComboBox::currentIndexChanged, this, [this] { templateChanged(); });
  // The picture button toggles the picture: a second press hides it, and each show reloads the
  // current template's image.
  connect(pictureButton, &QToolButton::clicked, this, [this] {
    if (mPicture->isVisible()) {
      hidePicture();
      return;
    }
    loadPicture(mTemplate->currentText());
    mPicture->show();
  });
}

// Builds a field with its two list buttons. Without a list, both buttons are disabled and the row
// is returned with nothing connected.
QHBoxLayout *TChap::pickerRow(QWidget *page, QWidget *field, TMasterList *list, int target,
                              std::function<QString()> typed) {
  // "…" picks from the list; "+" opens it with the typed text ready to add.
  auto *pick = new QToolButton(page);
  pick->setText(QStringLiteral("…"));
  auto *plus = new QToolButton(page);
  plus->setText(it::kPlus);
  for (QToolButton *b : {pick, plus})
    b->setEnabled(list != nullptr);
  auto *row = new QHBoxLayout;
  row->addWidget(field, 1);
  row->addWidget(pick);
  row->addWidget(plus);
  if (!list) return row;
  connect(pick, &QToolButton::clicked, this, [list, target] {
    // The same target number given to targets().add in connectPickLists is set before the list
    // opens.
    list->setIR(target);
    list->exec();
  });
  connect(plus, &QToolButton::clicked, this, [list, target, typed] {
    // The typed text is read when the button is clicked, not when the row is built.
    list->prefillNewRow(typed());
    list->setIR(target);
    list->exec();
  });
  return row;
}

// Registers what each pick list does with a picked row. A list that was not handed in gets no
// callback.
void TChap::connectPickLists() {
  if (mCustomers) {
    mCustomers->targets().add(0, [this](const PickedRow &r) {
      // The key is kept only until takeRow or newCheque clears it.
      mCustomerKey = r.value(QStringLiteral("ID"));
      mCustomerName = r.value(QStringLiteral("skin"));
      mCustomerCode = r.value(QStringLiteral("CodeMelli"));
      mPayee->setText(mCustomerName);
      mNationalId->setText(mCustomerCode);
    });
  }
  if (mDescriptions) {
    mDescriptions->targets().add(
        4, [this](const PickedRow &r) { mPurpose->setPlainText(r.value(QStringLiteral("Sharh"))); });
  }
}

// Looks up the template's row in XY and shows its image scaled to 360 pixels wide. No row, or
// image data that does not load, leaves a null pixmap, which clears the label.
void TChap::loadPicture(const QString &name) {
  QPixmap picture;
  Dataset &xy = *mDm.xy();
  ui::guarded(this, [&] {
    // The dataset is closed before its query and parameter change so that open() runs the new
    // lookup. The xy dataset is left on this row, and templateChanged reads it next.
    xy.close();
    xy.setSql(QStringLiteral("Select  *  from  XY  where Name_Bank = ?"));
    xy.setParams({name});
    xy.open();
    if (!xy.isEmpty()) picture.loadFromData(xy.fieldValue(QStringLiteral("Image")).toByteArray());
  });
  mPicture->setPixmap(picture.isNull() ? QPixmap() : picture.scaledToWidth(360, Qt::SmoothTransformation));
}

void TChap::hidePicture() {
  mPicture->hide();
}

// Relies on loadPicture having left xy on the chosen template's row.
void TChap::templateChanged() {
  // The picture box keeps its state; the designer's amount in digits moves to
  // the template's place.
  loadPicture(mTemplate->currentText());
  Dataset &xy = *mDm.xy();
  if (!mDesigner || !xy.isOpen() || xy.isEmpty()) return;
  bool ok = false;
  const int left = xy.field(QStringLiteral("M_A_x")).toInt(&ok);
  // A value in M_A_x that is not numeric leaves the designer's item where it was.
  if (ok) mDesigner->canvas().setLeft(templates::ItemId::AmountDigits, left);
}

// Runs when the focus leaves the template list. It replaces the typed name by the stored one, or
// by another entry of the list when no such template exists.
void TChap::leaveTemplateList() {
  if (mTemplate->count() == 0) return;
  // A name typed with the other keyboard's yeh or kaf is the stored one.
  QString name = mTemplate->currentText();
  bool found = false;
  ui::guarded(this, [&] {
    const QString stored = templates::storedTemplateName(mDm.Connection(), name);
    if (!stored.isEmpty()) name = stored;
    Dataset &xy = *mDm.xy();
    xy.close();
    xy.setSql(QStringLiteral("Select  *  from  XY  where Name_Bank = ?"));
    xy.setParams({name});
    xy.open();
    found = !xy.isEmpty();
  });
  const int at = mTemplate->findText(name);
  // A name that is no template gives way to the list's next entry.
  const int target = found && at >= 0 ? at : (mTemplate->currentIndex() + 1) % mTemplate->count();
  // When the target is the same index, currentIndexChanged will not fire. The entry's text is
  // therefore restored and templateChanged is called by hand.
  if (target == mTemplate->currentIndex()) {
    if (mTemplate->currentText() == mTemplate->itemText(target)) return;
    mTemplate->setEditText(mTemplate->itemText(target));
    templateChanged();
  } else {
    mTemplate->setCurrentIndex(target);
  }
}

// Returns whether the field holds an accepted date and, when a label is given, writes the date in
// words into it. A blank field returns false and clears the words. An Error thrown by checkDate
// counts as a refusal, with its message shown.
bool TChap::checkDateField(DateMaskEdit *field, QLabel *words) {
  if (field->isBlank()) {
    if (words) words->clear();
    return false;
  }
  DateCheck check;
  try {
    check = checkDate(field->text());
  } catch (const Error &e) {
    check.accepted = false;
    check.messages = {e.message()};
  }
  if (!check.accepted) {
    // While the messages are shown, mInDateCheck stops eventFilter from checking again when the
    // message box takes the focus.
    mInDateCheck = true;
    for (const QString &m : check.messages)
      ui::inform(this, m);
    mInDateCheck = false;
    // The focus goes back to the refused field, so the clerk corrects it before moving on.
    field->setFocus();
    return false;
  }
  if (words) words->setText(dateHarf(field->text()));
  return true;
}

// The unit and the amount in words both follow the "Ryl" box, which shows the amount in toman when
// it is checked.
void TChap::refreshAmountPreview() {
  const bool toman = mChecks.value(QStringLiteral("Ryl"))->isChecked();
  mUnit->setText(toman ? ct::kToman : ct::kRial);
  mAmountWords->setText(amountPreview(mAmount->plainDigits(), toman));
}

// Empties the per-cheque inputs for the next cheque. The template and the options are kept, and
// the cheque number goes up by one.
void TChap::newCheque() {
  // Focus first: leaving the amount field would preview the old amount.
  mDate->setFocus();
  mDate->clearDate();
  mPayee->clear();
  mPurpose->clear();
  mAmount->setText(QStringLiteral("0"));
  mAmountWords->clear();
  mDateWords->clear();
  mChequeNumber->setValue(mChequeNumber->value() + 1);
  mSayadId->clear();
  mNationalId->clear();
  mCustomerKey.clear();
}

// An empty ID is accepted. The Sayad field is checked with checkSayad, and any other field with
// checkPayee. A refused ID shows its message and takes the focus back.
bool TChap::checkIdField(QLineEdit *field) {
  if (field->text().trimmed().isEmpty()) return true;
  const nationalid::Check check =
      field == mSayadId ? nationalid::checkSayad(field->text()) : nationalid::checkPayee(field->text());
  if (!check.valid) {
    mInDateCheck = true; // the message box takes the focus; no second check
    ui::inform(this, check.message);
    mInDateCheck = false;
    field->setFocus();
    return false;
  }
  // A valid ID is written back in the digits the check returns, and only when they differ, so the
  // field is not rewritten needlessly.
  if (field->text() != check.digits) field->setText(check.digits);
  return true;
}

} // namespace tarvand
