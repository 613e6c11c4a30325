/*
 * Shows the SMS_Send rows through the ADOSend_Sms dataset, chosen by sent day (today, yesterday, a
 * picked day) or all at once, in a grid that cannot be edited. Each selection calls an sms::
 * select function on the dataset, and the MessageListModel over its model resets. A label laid
 * over the grid's viewport says when there are no rows. updateEmptyNote, called on reset, insert,
 * remove and showing, sizes the columns once and keeps that label's visibility and size in step.
 */
#include "messages/sent_sms_report_screen.h"

#include "data/dataset.h"
#include "data/tdm_1.h"
#include "messages/date_leave_check_widget.h"
#include "messages/message_grid_view.h"
#include "messages/message_list_model.h"
#include "messages/sms_store.h"
#include "messages/sms_texts.h"
#include "text/date_text.h"
#include "text/solar_date_picker_widget.h"
#include "widgets/message_dialog.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarvand {

namespace {
using namespace smstexts;
}

TRep_Send_Sms::TRep_Send_Sms(TDM_1 &dm, QWidget *parent) : KeyFirstDialog(parent), mDm(dm) {
  setObjectName(QStringLiteral("TRep_Send_Sms"));
  setWindowTitle(kReportCaption);
  setLayoutDirection(Qt::RightToLeft);

  auto *today = new QPushButton(kSentToday, this);
  today->setObjectName(QStringLiteral("sBitBtn1"));
  auto *yesterday = new QPushButton(kSentYesterday, this);
  yesterday->setObjectName(QStringLiteral("sBitBtn2"));
  mDate = new SolarDatePickerWidget(this);
  mDate->setObjectName(QStringLiteral("sDateEdit1"));
  auto *search = new QToolButton(this);
  search->setObjectName(QStringLiteral("sSpeedButton1"));
  search->setIcon(QIcon::fromTheme(QStringLiteral("edit-find")));
  search->setToolTip(kSearch);
  auto *all = new QPushButton(kSentAllRows, this);
  all->setObjectName(QStringLiteral("sBitBtn3"));
  auto *selections = new QHBoxLayout;
  selections->addWidget(today);
  selections->addWidget(yesterday);
  selections->addSpacing(12);
  selections->addWidget(mDate);
  selections->addWidget(search);
  selections->addSpacing(12);
  selections->addWidget(all);
  selections->addStretch(1);

  mList = new MessageListModel(mDm.ADOSend_Sms()->model(),
                               {{QStringLiteral("Num"), kColNum},
                                {QStringLiteral("ID_sms"), kColSmsId},
                                {QStringLiteral("cost"), kColAmount},
                                {QStringLiteral("Date_Check"), kColChequeDate},
                                {QStringLiteral("Darvajh"), kColPayee},
                                {QStringLiteral("Date_Send"), kColSendDate},
                                {QStringLiteral("Date_Res"), kColArrivalDate},
                                {QStringLiteral("Time_Res"), kColArrivalTime},
                                {QStringLiteral("Tell_Send"), kColSender},
                                {QStringLiteral("Tell_Res"), kColReceiver}},
                               false, this);
  mGrid = makeMessageGrid(mList, this);
  mGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Lets eventFilter see the viewport's resizes, so the note keeps covering it.
  mGrid->viewport()->installEventFilter(this);
  // A child of the viewport, so it sits over the cells. It ignores the mouse, so clicks still
  // reach the grid.
  mEmpty = new QLabel(kNoMessages, mGrid->viewport());
  mEmpty->setAlignment(Qt::AlignCenter);
  mEmpty->setAttribute(Qt::WA_TransparentForMouseEvents);

  auto *back = new QPushButton(QIcon::fromTheme(QStringLiteral("go-previous")), kBack3, this);
  back->setObjectName(QStringLiteral("sBitBtn4"));
  auto *buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(back);
  for (QPushButton *b : {today, yesterday, all, back})
    b->setAutoDefault(false);

  auto *layout = new QVBoxLayout(this);
  layout->addLayout(selections);
  layout->addWidget(mGrid, 1);
  layout->addLayout(buttons);
  resize(1000, 560);

  connect(today, &QPushButton::clicked, this, &TRep_Send_Sms::showSentToday);
  connect(yesterday, &QPushButton::clicked, this, &TRep_Send_Sms::showSentYesterday);
  // A picker that reports an empty day selects nothing.
  connect(mDate, &SolarDatePickerWidget::dateChosen, this, [this](const QString &day) {
    if (!day.isEmpty()) showSentOn(day);
  });
  connect(search, &QToolButton::clicked, this, [this] {
    if (!mDate->text().isEmpty()) showSentOn(mDate->text());
  });
  connect(all, &QPushButton::clicked, this, &TRep_Send_Sms::showAll);
  checkDateWhenLeft(this, mDate->edit());
  connect(back, &QPushButton::clicked, this, &QDialog::reject);
  // Any change in the row count can show or hide the note.
  connect(mList, &QAbstractItemModel::modelReset, this, &TRep_Send_Sms::updateEmptyNote);
  connect(mList, &QAbstractItemModel::rowsInserted, this, &TRep_Send_Sms::updateEmptyNote);
  connect(mList, &QAbstractItemModel::rowsRemoved, this, &TRep_Send_Sms::updateEmptyNote);

  for (QWidget *w : findChildren<QWidget *>())
    w->installEventFilter(this);
}

TRep_Send_Sms::~TRep_Send_Sms() = default;

void TRep_Send_Sms::showEvent(QShowEvent *event) {
  KeyFirstDialog::showEvent(event);
  // A spontaneous show from the window system leaves the grid as it was.
  if (event->spontaneous()) return;
  // The grid shows the dataset as it is; a selection comes from the user.
  ui::guarded(this, [this] {
    Dataset &sent = *mDm.ADOSend_Sms();
    // Opened only when closed, so a selection already made stays on screen.
    if (!sent.isOpen()) sent.open();
  });
  // Needed for a dataset that was already open, which sends no reset when shown again.
  updateEmptyNote();
}

void TRep_Send_Sms::showSentToday() {
  showSentOn(today());
}

void TRep_Send_Sms::showSentYesterday() {
  showSentOn(yesterday());
}

void TRep_Send_Sms::showSentOn(const QString &day) {
  ui::guarded(this, [&] { sms::selectSentOn(*mDm.ADOSend_Sms(), day); });
}

void TRep_Send_Sms::showAll() {
  ui::guarded(this, [this] { sms::selectAllSent(*mDm.ADOSend_Sms()); });
}

void TRep_Send_Sms::updateEmptyNote() {
  // Captions and dates are short: the first rows size every column to show
  // them whole; after that the widths are the user's for the session.
  if (!mSized && mList->rowCount() > 0) {
    mGrid->resizeColumnsToContents();
    mSized = true;
  }
  // Visible only when the model has zero rows; it is resized to the viewport each time, since the
  // viewport may have changed while the note was hidden.
  mEmpty->setVisible(mList->rowCount() == 0);
  mEmpty->resize(mGrid->viewport()->size());
}

// Resizes are watched but never consumed; every event goes on to KeyFirstDialog.
bool TRep_Send_Sms::eventFilter(QObject *watched, QEvent *event) {
  if (watched == mGrid->viewport() && event->type() == QEvent::Resize)
    mEmpty->resize(mGrid->viewport()->size());
  return KeyFirstDialog::eventFilter(watched, event);
}

// Escape closes the dialog. On a focused button, Return is left to the button; elsewhere it moves
// the focus on. Any other key is passed on.
bool TRep_Send_Sms::handleKey(QKeyEvent *event) {
  switch (event->key()) {
  case Qt::Key_Escape:
    reject();
    return true;
  case Qt::Key_Return:
  case Qt::Key_Enter:
    if (qobject_cast<QPushButton *>(focusWidget()) || qobject_cast<QToolButton *>(focusWidget()))
      return false;
    focusNextChild();
    return true;
  default:
    return false;
  }
}

} // namespace tarvand
