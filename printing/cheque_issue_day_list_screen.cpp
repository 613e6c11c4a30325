// The cheque issue screen's day list: the cheques recorded on a chosen day
// (today, yesterday or a date picked), taking one back into the inputs,
// deleting one, and printing those selected.
#include "printing/cheque_issue_screen.h"

#include "core/common_texts.h"
#include "data/dataset.h"
#include "data/dataset_model.h"
#include "data/tdm_1.h"
#include "printing/cheque_issue.h"
#include "printing/cheque_issue_texts.h"
#include "printing/page_placement.h"
#include "printing/page_print_dialog.h"
#include "text/date_mask_edit_widget.h"
#include "text/date_text.h"
#include "text/riyal_edit_widget.h"
#include "text/solar_date_picker_widget.h"
#include "widgets/message_dialog.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tarvand {

using namespace printing;
namespace it = printing::issue_texts;

namespace {

// The day list shows these columns, in this order.
const QStringList kDayColumns = {QStringLiteral("Num"),       QStringLiteral("DateSodorCheek"),
                                 QStringLiteral("Mablagh_S"), QStringLiteral("Bank"),
                                 QStringLiteral("Darvajh"),   QStringLiteral("Sh_Cheek"),
                                 QStringLiteral("Babat"),     QStringLiteral("Condition")};

} // namespace

// Builds the day search row, the table and the button row, and wires them. The table shows the
// model of mDm.Dastorpardakht() itself, so whatever moves that dataset's current row (takeRow,
// deleteSelected, the row tooltips) acts on the rows shown here.
void TChap::buildDayList(QGroupBox *box) {
  auto *layout = new QVBoxLayout(box);
  mDayPicker = new SolarDatePickerWidget(box);
  mDayField = new DateMaskEdit(box);
  mDayField->setObjectName(QStringLiteral("MaskEdit2"));
  // The event filter checks this field when it loses the focus: a blank field is refused at once,
  // and any other text goes through checkDateField.
  mDayField->installEventFilter(this);
  auto *row = new QHBoxLayout;
  row->addWidget(mDayPicker);
  row->addWidget(mDayField);
  auto *search = new QToolButton(box);
  search->setText(QStringLiteral("⌕"));
  row->addWidget(search);
  layout->addLayout(row);

  mDayList = new QTableView(box);
  mDayList->setObjectName(QStringLiteral("DBAdvGrid1"));
  mDayList->setSelectionBehavior(QAbstractItemView::SelectRows);
  mDayList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  mDayList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  mDayList->verticalHeader()->hide();
  mDayList->setModel(mDm.Dastorpardakht()->model());
  // The filter is on the viewport, not the table, because the viewport receives the tooltip events
  // that eventFilter answers with the row's whole cheque.
  mDayList->viewport()->installEventFilter(this);
  layout->addWidget(mDayList, 1);

  auto *buttons = new QHBoxLayout;
  // Returns the button so that a caller can name it. With autoDefault off, a focused button does
  // not become the dialog's default, and Enter stays with eventFilter, which moves the focus
  // along.
  auto add = [&](const QString &caption, bool enabled, auto slot) {
    auto *b = new QPushButton(caption, box);
    b->setAutoDefault(false);
    b->setEnabled(enabled);
    connect(b, &QPushButton::clicked, this, slot);
    buttons->addWidget(b);
    return b;
  };
  add(it::kToday, true, [this] { showDay(today()); });
  add(it::kYesterday, true, [this] { showDay(yesterday()); });
  add(it::kDelete, true, [this] { deleteSelected(); });
  // The main window decides between the send screen and the message login.
  add(it::kSendSms, true, [this] { Q_EMIT sendSmsRequested(); })->setObjectName(QStringLiteral("SendSms"));
  add(QStringLiteral("چاپ انتخاب شده ها"), true, [this] {
    printSelected();
  })->setObjectName(QStringLiteral("PrintSelected"));
  layout->addLayout(buttons);

  connect(mDayPicker, &SolarDatePickerWidget::dateChosen, this, [this](const QString &day) {
    mDayField->setText(day);
    showDay(day);
  });
  connect(search, &QToolButton::clicked, this, [this] {
    // The search runs only when the typed date passes checkDateField. There is no words label for
    // this field, so nullptr is passed.
    if (checkDateField(mDayField, nullptr)) showDay(mDayField->text());
  });
  // A single click takes the row into the inputs. A double click takes it and then previews it
  // with pre_show.
  connect(mDayList, &QTableView::clicked, this, [this](const QModelIndex &index) { takeRow(index.row()); });
  connect(mDayList, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
    takeRow(index.row());
    pre_show();
  });
}

// Loads the cheques issued on the day into the shared dataset inside ui::guarded. It then shows
// only the columns named in kDayColumns and moves each one to the visual position it has in that
// list.
void TChap::showDay(const QString &day) {
  ui::guarded(this, [&] { showIssuedOn(*mDm.Dastorpardakht(), day); });
  auto *model = mDayList->model();
  QHeaderView *header = mDayList->horizontalHeader();
  for (int c = 0; c < model->columnCount(); ++c) {
    // A column is matched by its field name through FieldNameRole, not by its header caption, so a
    // changed caption does not change which columns show.
    const QString name = model->headerData(c, Qt::Horizontal, DatasetModel::FieldNameRole).toString();
    const qsizetype position = kDayColumns.indexOf(name);
    // Any field not listed is hidden. For example, "Mablagh", which takeRow reads, is hidden while
    // "Mablagh_S" is shown in third place.
    mDayList->setColumnHidden(c, position < 0);
    if (position >= 0) header->moveSection(header->visualIndex(c), int(position));
  }
}

// Copies the row's fields into the input panel. It does nothing on an empty dataset or a negative
// row.
void TChap::takeRow(int row) {
  Dataset &d = *mDm.Dastorpardakht();
  if (d.isEmpty() || row < 0) return;
  // Makes the row current, so that every field() call below reads that row.
  d.moveTo(row);
  mDate->setText(d.field(QStringLiteral("DateSodorCheek")));
  {
    const QString bank = d.field(QStringLiteral("Bank"));
    // A bank name that is in the template list selects that entry. A name that is not in the list
    // is only shown as edit text.
    const int index = mTemplate->findText(bank);
    if (index >= 0)
      mTemplate->setCurrentIndex(index);
    else
      mTemplate->setEditText(bank);
  }
  mPayee->setText(d.field(QStringLiteral("Darvajh")));
  // The raw "Mablagh" field is taken here, not the "Mablagh_S" that the list displays.
  mAmount->setText(d.field(QStringLiteral("Mablagh")));
  mPurpose->setPlainText(d.field(QStringLiteral("Babat")));
  // A cheque number that is not numeric becomes 0 through toInt.
  mChequeNumber->setValue(d.field(QStringLiteral("Sh_Cheek")).toInt());
  mSayadId->setText(d.field(QStringLiteral("Sayad_ID")));
  mNationalId->setText(d.field(QStringLiteral("CodeMelli")));
  // The customer key is cleared because the payee now comes from the record and not from a pick in
  // the customer list.
  mCustomerKey.clear();
  takenFromList = true;
}

// Removes only the current row of the table, not every selected row, and only after the clerk
// confirms.
void TChap::deleteSelected() {
  Dataset &d = *mDm.Dastorpardakht();
  const QModelIndex current = mDayList->currentIndex();
  // Nothing happens without a current index, for example before any row was clicked.
  if (d.isEmpty() || !current.isValid()) return;
  if (!ui::ask(this, ::tarvand::texts::kDeleteTitle, ::tarvand::texts::kDeleteQuestion)) return;
  ui::guarded(this, [&] {
    d.moveTo(current.row());
    d.remove();
  });
}

// Composes one page per selected row and prints them all together. Rows are sorted first, so
// selecting rows 4 and then 1 prints row 1 first. The first row that fails to compose stops the
// whole print.
void TChap::printSelected() {
  QList<int> rows;
  for (const QModelIndex &index : mDayList->selectionModel()->selectedRows())
    rows.append(index.row());
  std::sort(rows.begin(), rows.end());
  QList<PlacedPage> pages;
  for (int row : rows) {
    // takeRow overwrites the inputs each time, so afterwards they hold the last printed row. After
    // a failure they hold the failing row, and takenFromList stays true.
    takeRow(row);
    PlacedPage page;
    if (!compose(page)) return; // the failing cheque's message was shown; nothing prints
    pages.append(page);
  }
  takenFromList = false;
  // With no rows selected, nothing is printed.
  if (!pages.isEmpty()) printPages(this, pages);
}

} // namespace tarvand
