/*
 * Builds and runs the reminder send dialog. The issue-day and cheque-date selections narrow the
 * Dastorpardakht dataset through sms::selectIssuedOn and sms::selectByChequeDate, and a
 * MessageListModel over that dataset's model shows the rows, each with a tick. sendsms reads the
 * ticked rows by moving the dataset cursor and hands them, with the main window's timing fields,
 * to runReminders; its two callbacks store each outcome, append to the log and move the progress
 * bar. While a run goes on, setSending disables the controls and reject refuses to close. Each
 * showing started by the program blanks the dates and the log, and fills the status strip a second
 * later.
 */
#include "messages/send_sms_screen.h"

#include "data/database.h"
#include "data/dataset.h"
#include "data/install_settings.h"
#include "data/tdm_1.h"
#include "messages/date_leave_check_widget.h"
#include "messages/login_user_service.h"
#include "messages/message_grid_view.h"
#include "messages/message_list_model.h"
#include "messages/message_settings.h"
#include "messages/reminder_run.h"
#include "messages/sms_gateway.h"
#include "messages/sms_settings_screen.h"
#include "messages/sms_store.h"
#include "messages/sms_texts.h"
#include "platform/secret_box.h"
#include "text/date_mask_edit_widget.h"
#include "text/date_text.h"
#include "text/solar_date_picker_widget.h"
#include "widgets/message_dialog.h"
#include "widgets/rtl_text_widget.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QSplitter>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarvand {

namespace {

using namespace smstexts;

// Wait in milliseconds between a showing of the dialog and fillStatusStrip; the timer is started
// in showEvent.
constexpr int kStripDelayMs = 1000;

// Shared by both search groups so that the icon and tooltip stay alike; the caller gives each
// button its own object name.
QToolButton *searchButton(QWidget *parent) {
  auto *b = new QToolButton(parent);
  b->setIcon(QIcon::fromTheme(QStringLiteral("edit-find")));
  b->setToolTip(kSearch);
  return b;
}

// A value in the status strip: bold, and selectable with the mouse so that the line number or time
// can be copied.
QLabel *stripValue(QWidget *parent) {
  auto *l = new QLabel(parent);
  l->setTextInteractionFlags(Qt::TextSelectableByMouse);
  QFont f = l->font();
  f.setBold(true);
  l->setFont(f);
  return l;
}

} // namespace

TSend_Sms::TSend_Sms(TDM_1 &dm, SmsMainFields main, Tsms_setting *settingsWindow, QWidget *parent)
    : KeyFirstDialog(parent), mDm(dm), mMain(main), mSettings(settingsWindow) {
  setObjectName(QStringLiteral("TSend_Sms"));
  setWindowTitle(kSendCaption);
  setLayoutDirection(Qt::RightToLeft);

  // Which cheques: written today, yesterday or on a day, or by cheque date.
  auto *issued = new QGroupBox(this);
  auto *today = new QPushButton(kIssuedToday, issued);
  today->setObjectName(QStringLiteral("sBitBtn1"));
  auto *yesterday = new QPushButton(kIssuedYesterday, issued);
  yesterday->setObjectName(QStringLiteral("sBitBtn2"));
  mIssueDate = new SolarDatePickerWidget(issued);
  mIssueDate->setObjectName(QStringLiteral("sDateEdit1"));
  auto *issueSearch = searchButton(issued);
  issueSearch->setObjectName(QStringLiteral("sSpeedButton1"));
  auto *issuedRow = new QHBoxLayout(issued);
  issuedRow->addWidget(today);
  issuedRow->addWidget(yesterday);
  issuedRow->addSpacing(12);
  issuedRow->addWidget(new QLabel(kColIssueDate, issued));
  issuedRow->addWidget(mIssueDate);
  issuedRow->addWidget(issueSearch);
  issuedRow->addStretch(1);

  auto *range = new QGroupBox(kRangeGroup, this);
  mFrom = new SolarDatePickerWidget(range);
  mFrom->setObjectName(QStringLiteral("sDateEdit2"));
  mTo = new SolarDatePickerWidget(range);
  mTo->setObjectName(QStringLiteral("sDateEdit3"));
  auto *rangeSearch = searchButton(range);
  rangeSearch->setObjectName(QStringLiteral("sSpeedButton2"));
  auto *rangeRow = new QHBoxLayout(range);
  rangeRow->addWidget(new QLabel(kFrom, range));
  rangeRow->addWidget(mFrom);
  rangeRow->addWidget(new QLabel(kTo, range));
  rangeRow->addWidget(mTo);
  rangeRow->addWidget(rangeSearch);
  rangeRow->addStretch(1);

  // The list with its tick boxes, and the log of the run beneath it.
  mList = new MessageListModel(mDm.Dastorpardakht()->model(),
                               {{QStringLiteral("Chapshod"), kColStatus},
                                {QStringLiteral("DateSodorCheek"), kColChequeDate},
                                {QStringLiteral("Bank"), kColBank},
                                {QStringLiteral("Mablagh_S"), kColAmount},
                                {QStringLiteral("Date_S_Cheek"), kColIssueDate},
                                {QStringLiteral("Darvajh"), kColPayee},
                                {QStringLiteral("Babat"), kColPurpose}},
                               true, this);
  mGrid = makeMessageGrid(mList, this);
  // Column 0 follows its contents, and the row-click handler below leaves it alone, so a click on
  // the tick box is toggled only once.
  mGrid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  // Captions and dates are short: the first rows size every column to show
  // them whole; after that the widths are the user's for the session.
  connect(mList, &QAbstractItemModel::modelReset, this, [this] {
    // An empty reset does not count, so the first widths are measured on real rows; after one
    // sizing, later resets keep whatever the user dragged.
    if (mSized || mList->rowCount() == 0) return;
    mGrid->resizeColumnsToContents();
    mSized = true;
  });
  // A click anywhere on a row ticks or unticks it, as on the tick box.
  connect(mGrid, &QTableView::clicked, this, [this](const QModelIndex &index) {
    if (index.isValid() && index.column() != 0) mList->setTicked(index.row(), !mList->isTicked(index.row()));
  });

  mLog = new QPlainTextEdit(this);
  ui::writeRightToLeft(mLog);
  mLog->setObjectName(QStringLiteral("sMemo1"));
  mLog->setReadOnly(true);
  auto *splitter = new QSplitter(Qt::Vertical, this);
  splitter->addWidget(mGrid);
  splitter->addWidget(mLog);
  splitter->setStretchFactor(0, 3);
  splitter->setStretchFactor(1, 1);

  mProgress = new QProgressBar(this);
  mProgress->setObjectName(QStringLiteral("sGauge1"));
  mProgress->setRange(0, 100);
  mProgress->setTextVisible(false);
  mProgress->hide();

  // The status strip: when, where and how early reminders arrive.
  auto *strip = new QGroupBox(kStripTitle, this);
  strip->setObjectName(QStringLiteral("sPanel1"));
  mStripTime = stripValue(strip);
  mStripTime->setObjectName(QStringLiteral("ArrivalTime"));
  mStripLine = stripValue(strip);
  mStripLine->setObjectName(QStringLiteral("ReceivingLine"));
  mStripDay = stripValue(strip);
  mStripDay->setObjectName(QStringLiteral("ArrivalDay"));
  auto *stripRow = new QHBoxLayout(strip);
  stripRow->addWidget(new QLabel(kStripTime, strip));
  stripRow->addWidget(mStripTime);
  stripRow->addSpacing(16);
  stripRow->addWidget(new QLabel(kStripLine, strip));
  stripRow->addWidget(mStripLine);
  stripRow->addSpacing(16);
  stripRow->addWidget(new QLabel(kStripArrive, strip));
  stripRow->addWidget(mStripDay);
  stripRow->addStretch(1);

  mSend = new QPushButton(QIcon::fromTheme(QStringLiteral("mail-send")), kSendButton, this);
  mSend->setObjectName(QStringLiteral("sBitBtn3"));
  auto *settings = new QPushButton(QIcon::fromTheme(QStringLiteral("configure")), kSettingsCaption, this);
  settings->setObjectName(QStringLiteral("sBitBtn4"));
  // Without a settings window there is nothing to open, and sendsms keeps the default parts of
  // ReminderSettings.
  settings->setEnabled(mSettings != nullptr);
  auto *back = new QPushButton(QIcon::fromTheme(QStringLiteral("go-previous")), kBack3, this);
  back->setObjectName(QStringLiteral("sBitBtn5"));
  auto *buttons = new QHBoxLayout;
  buttons->addWidget(mSend);
  buttons->addWidget(settings);
  buttons->addStretch(1);
  buttons->addWidget(back);
  // In a QDialog, an auto-default button takes Return. With auto-default off, Return reaches
  // handleKey, which moves the focus instead of pressing Send.
  for (QPushButton *b : {today, yesterday, mSend, settings, back})
    b->setAutoDefault(false);

  auto *layout = new QVBoxLayout(this);
  layout->addWidget(issued);
  layout->addWidget(range);
  layout->addWidget(splitter, 1);
  layout->addWidget(mProgress);
  layout->addWidget(strip);
  layout->addLayout(buttons);
  resize(980, 640);

  for (SolarDatePickerWidget *d : {mIssueDate, mFrom, mTo})
    checkDateWhenLeft(this, d->edit());

  // Everything setSending switches off during a run; the grid is handled on its own there.
  mControls = {today, yesterday, mIssueDate, issueSearch, mFrom, mTo, rangeSearch, mSend, settings, back};

  connect(today, &QPushButton::clicked, this, &TSend_Sms::showIssuedToday);
  connect(yesterday, &QPushButton::clicked, this, &TSend_Sms::showIssuedYesterday);
  connect(mIssueDate, &SolarDatePickerWidget::dateChosen, this, &TSend_Sms::showIssuedOn);
  connect(issueSearch, &QToolButton::clicked, this, [this] {
    if (!mIssueDate->text().isEmpty()) showIssuedOn(mIssueDate->text());
  });
  connect(rangeSearch, &QToolButton::clicked, this, &TSend_Sms::searchByChequeDate);
  connect(mSend, &QPushButton::clicked, this, &TSend_Sms::sendsms);
  connect(settings, &QPushButton::clicked, this, [this] {
    if (mSettings) mSettings->exec();
  });
  connect(back, &QPushButton::clicked, this, &QDialog::reject);

  // Only the children that exist at this point are filtered; a widget added later gets no filter
  // unless it is installed again.
  for (QWidget *w : findChildren<QWidget *>())
    w->installEventFilter(this);
}

TSend_Sms::~TSend_Sms() = default;

void TSend_Sms::showEvent(QShowEvent *event) {
  KeyFirstDialog::showEvent(event);
  // A spontaneous show comes from the window system, for example on restoring, and must not wipe
  // the dates and log the user is looking at.
  if (event->spontaneous()) return;
  // The list keeps the dataset's current selection until the user picks one.
  ui::guarded(this, [this] {
    Dataset &issued = *mDm.Dastorpardakht();
    // The dataset is opened only when closed, so an existing selection stays.
    if (!issued.isOpen()) issued.open();
  });
  for (SolarDatePickerWidget *d : {mIssueDate, mFrom, mTo})
    d->setText(blankDateText());
  mLog->setPlainText(kLogHeading);
  // Rows that were loaded before the first showing sent no reset after the dialog existed, so the
  // one-time sizing is done here.
  if (!mSized && mList->rowCount() > 0) {
    mGrid->resizeColumnsToContents();
    mSized = true;
  }
  // The timer is tied to this dialog, so it does not fire if the dialog is destroyed first.
  QTimer::singleShot(kStripDelayMs, this, &TSend_Sms::fillStatusStrip);
}

void TSend_Sms::fillStatusStrip() {
  // The minutes come first and the hours second, with kStripTimeJoin between them.
  mStripTime->setText(mMain.mm + kStripTimeJoin + mMain.hh);
  mStripLine->setText(mMain.tell);
  mStripDay->setText(mMain.day + kStripDaysBefore);
}

void TSend_Sms::showIssuedToday() {
  showIssuedOn(today());
}

void TSend_Sms::showIssuedYesterday() {
  showIssuedOn(yesterday());
}

void TSend_Sms::showIssuedOn(const QString &day) {
  ui::guarded(this, [&] { sms::selectIssuedOn(*mDm.Dastorpardakht(), day); });
}

void TSend_Sms::searchByChequeDate() {
  ui::guarded(this, [this] { sms::selectByChequeDate(*mDm.Dastorpardakht(), mFrom->text(), mTo->text()); });
}

// The flag also guards sendsms against re-entry and makes reject ignore closing.
void TSend_Sms::setSending(bool on) {
  mSending = on;
  for (QWidget *w : std::as_const(mControls))
    w->setEnabled(!on);
  mGrid->setEnabled(!on);
}

// A run is synchronous: it collects the ticked cheques, builds the timing settings, sends through
// the gateway, shows a summary and reports the units used. Progress goes to 45 before sending,
// then by even shares of 50 per outcome, then to 100.
void TSend_Sms::sendsms() {
  if (mSending) return;
  mLog->clear();
  mProgress->setValue(0);
  mProgress->show();
  const QString email = mMain.Email;
  const QList<int> rows = mList->tickedRows();
  if (rows.isEmpty()) {
    ui::inform(this, kNothingTicked);
    // With nothing ticked, the run stops before any controls are disabled or the password is read.
    mProgress->hide();
    return;
  }
  mProgress->setValue(30);
  mProgress->setValue(40);

  Dataset &issued = *mDm.Dastorpardakht();
  setSending(true);
  // The dataset cursor moves once per ticked row and once per outcome; the grid is not repainted
  // until the run ends.
  mGrid->setUpdatesEnabled(false);
  mProgress->setValue(45);
  bool failed = false;
  ReminderRunResult result;
  QString password;
  try {
    // The plain password lives only in this local and is cleared once the units have been
    // reported.
    password = secrets::unprotect(mMain.Password);
    QList<ChequeForReminder> ticked;
    for (int row : rows) {
      // The model row number is used as the dataset row to read that cheque's fields.
      issued.moveTo(row);
      ticked << ChequeForReminder{
          issued.field(QStringLiteral("DateSodorCheek")), issued.field(QStringLiteral("Mablagh_S")),
          issued.field(QStringLiteral("Darvajh")), issued.field(QStringLiteral("Babat"))};
    }
    ReminderSettings settings;
    settings.day = smssettings::daysBefore(mMain.day);
    const QTime at = smssettings::arrival(mMain.hh, mMain.mm);
    settings.hh = at.hour();
    settings.mm = at.minute();
    settings.tell = mMain.tell;
    if (mSettings) settings.parts = mSettings->parts();

    const InstallSettings install = InstallSettings::load();
    SmsGateway gateway(GatewayAccount::fromInstall(install));
    const SolarDate today = solar::solarToday();
    const QString sendDay = solar::toText(today);
    // sendDay is the solar date as text, while sendDate is the Gregorian date in the system
    // locale's short format.
    const QString sendDate = QLocale::system().toString(solar::gregorianToday(), QLocale::ShortFormat);
    const QString timeRes = mMain.hh + QLatin1Char(':') + mMain.mm;
    int done = 0;
    result = runReminders(
        ticked, settings, today, gateway,
        [&](const ChequeForReminder &cheque, const ReminderOutcome &o) {
          // The position is found from the cheque's address in ticked, so this works only while
          // runReminders passes ticked's own elements. Because ticked was built in the order of
          // rows, the same index gives the dataset row, which edit_sms then changes.
          issued.moveTo(rows.at(int(&cheque - ticked.constData())));
          sms::Insert_SMS(mDm.Connection(),
                          {sendDay, sendDate, solar::toText(*o.arrival), timeRes, install.senderNumber,
                           settings.tell, cheque.date, o.text, cheque.amount, cheque.payee});
          sms::edit_sms(issued);
        },
        [&](const ReminderOutcome &o) {
          mLog->appendPlainText(o.logLine);
          ++done;
          // Integer shares: with 4 ticked, 50*1/4 is 12, so the bar reads 57, 70, 82 and 95.
          mProgress->setValue(45 + 50 * done / int(ticked.size()));
        });
  } catch (const Error &) {
    failed = true;
  }
  mGrid->setUpdatesEnabled(true);
  mProgress->setValue(100);
  if (failed) {
    ui::inform(this, kCheckInternet);
  } else {
    const RunSummary summary = summaryOf(result);
    // A store error takes precedence over the summary's own failure text.
    if (result.storeError)
      // The messages the gateway took stay logged and counted; what failed
      // is the database, and its own words say why.
      ui::showError(this, *result.storeError);
    else if (summary.failure)
      ui::showError(this, summary.text);
    else if (!summary.text.isEmpty())
      ui::inform(this, summary.text);
    // Units are reported even after a store error or a failed summary; a failure here is shown by
    // ui::guarded and does not stop the clean-up below.
    ui::guarded(this, [&] {
      LoginUserService service(InstallSettings::load().serviceRoot);
      reportUnits(service, email, password, result.units);
    });
  }
  password.clear();
  mProgress->hide();
  setSending(false);
}

// Both Escape and the Back button reach this override, so neither can close the dialog during a
// run.
void TSend_Sms::reject() {
  if (!mSending) KeyFirstDialog::reject();
}

// Escape closes the dialog unless a run is going on. On a focused button, Return is left to the
// button; elsewhere it moves the focus to the next field. Any other key is passed on.
bool TSend_Sms::handleKey(QKeyEvent *event) {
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
