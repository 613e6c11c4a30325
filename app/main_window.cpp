#include "app/main_window.h"

#include "app/about_window.h"
#include "app/database_settings_dialog.h"
#include "app/database_texts.h"
#include "app/session.h"
#include "app/shell_texts.h"
#include "data/backup_screen.h"
#include "data/backup_texts.h"
#include "data/ini_file.h"
#include "data/install_settings.h"
#include "data/restore_screen.h"
#include "data/tdm_1.h"
#include "forms/cash_receipt_screen.h"
#include "forms/payment_order_screen.h"
#include "forms/receipt_screen.h"
#include "masterdata/master_list_dialog.h"
#include "masterdata/settings_dialog.h"
#include "messages/send_sms_screen.h"
#include "messages/sent_sms_report_screen.h"
#include "messages/sms_login_screen.h"
#include "messages/sms_settings_screen.h"
#include "platform/app_paths.h"
#include "platform/heap_tuning.h"
#include "printing/cheque_issue_screen.h"
#include "printing/cheque_issue_texts.h"
#include "registers/incoming_register_screen.h"
#include "registers/outgoing_register_screen.h"
#include "templates/cheque_designer_window.h"
#include "templates/new_template_window.h"
#include "templates/package_install_screen.h"
#include "templates/sample_template.h"
#include "templates/shaped_text.h"
#include "templates/template_chooser_window.h"
#include "text/date_mask_edit_widget.h"
#include "text/riyal_edit_widget.h"
#include "text/solar_date_picker.h"
#include "text/solar_month_calendar.h"
#include "updates/update_buttons_view.h"
#include "updates/update_texts.h"
#include "widgets/alert_window.h"
#include "widgets/fitted_window.h"
#include "widgets/help_window.h"
#include "widgets/message_dialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QSoundEffect>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace tarvand {

TFmenue::TFmenue(TDM_1 &dm, Settings &settings, QWidget *parent)
    : QWidget(parent,
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint),
      mDm(dm), mSettings(settings), mCalendar(std::make_unique<TSolarMonthCalendar>()) {
  setObjectName(QStringLiteral("TFmenue"));
  setWindowTitle(texts::kMainCaption);
  setLayoutDirection(Qt::RightToLeft);
  resize(820, 560);

  mTitle = new QLabel(this);
  mTitle->setObjectName(QStringLiteral("TitleStrip"));
  mTitle->setAlignment(Qt::AlignCenter);
  mTitle->setStyleSheet(QStringLiteral("#TitleStrip { background: #1f4e79; color: white; padding: 8px;"
                                       " font-size: 13pt; font-weight: bold; }"));
  mDownloadBar = new QProgressBar(this);
  mDownloadBar->setObjectName(QStringLiteral("DownloadBar"));
  mDownloadBar->hide();
  mRemoteBar = new QProgressBar(this);
  mRemoteBar->setObjectName(QStringLiteral("RemoteSupportBar"));
  mRemoteBar->hide();
  mUpdates = new UpdateButtons(this, if_update_need, mDownloadBar, mRemoteBar);

  auto *layout = new QVBoxLayout(this);
  layout->addWidget(mTitle);
  layout->addWidget(buildToolbar());
  // Beside the due reminder, for as long as the cheques wait: a list to work
  // through, not a notice that hides itself.
  mSayadStrip = new QFrame(this);
  mSayadStrip->setObjectName(QStringLiteral("SayadReminder"));
  static_cast<QFrame *>(mSayadStrip)->setFrameShape(QFrame::StyledPanel);
  auto *sayadRow = new QHBoxLayout(mSayadStrip);
  auto *sayadIcon = new QLabel(mSayadStrip);
  sayadIcon->setPixmap(QIcon::fromTheme(QStringLiteral("dialog-warning")).pixmap(22, 22));
  mSayadCount = new QLabel(mSayadStrip);
  mSayadCount->setObjectName(QStringLiteral("SayadCount"));
  auto *sayadShow = new QPushButton(texts::kSayadShow, mSayadStrip);
  sayadShow->setObjectName(QStringLiteral("SayadShow"));
  sayadShow->setIcon(QIcon::fromTheme(QStringLiteral("view-filter")));
  sayadRow->addWidget(sayadIcon);
  sayadRow->addWidget(mSayadCount, 1);
  sayadRow->addWidget(sayadShow);
  mSayadStrip->hide();
  layout->addWidget(mSayadStrip);
  layout->addWidget(buildTabs(), 1);
  layout->addWidget(mDownloadBar);
  layout->addWidget(mRemoteBar);

  mRepeatTimer = new QTimer(this);
  mRepeatTimer->setInterval(1000);
  connect(mRepeatTimer, &QTimer::timeout, this, &TFmenue::repeatTick);

  // Creation: the document counter and the widening flag, then the database.
  shomaresanad = mSettings.shsanad;
  Update_db = mSettings.Update;
  const QString path = startupDatabasePath(mSettings);
  mPathField->setText(Database::displayLocation(path));
  if (!ui::guarded(this, [&] { connectDatabase(mDm, path, Update_db); }))
    mStartupError = QStringLiteral("database");
  else if (const QString notice = readOnlyNotice(mDm); !notice.isEmpty())
    ui::inform(this, notice);

  // The other screens come after the database, as at start; each reads its
  // own settings as it is made.
  mAccounts = new TDefOldBank(mDm, this);
  mBabat = new TBabat(mDm, this);
  mMoshtari = new Tmoshtari(mDm, this);
  mSett = new TSett(mDm, mSettings, this);
  connect(mSett, &TSett::repeatChoiceChanged, this, [this](int choice) { pop = choice; });
  mDesigner = new TCheekDesighn(mDm, this);
  mDesigner->mainWindow = this;
  mNewTemplate = new TSaveCheek(mDm, *mDesigner, this);
  mChooser = new TCheckEditor(mDm, *mDesigner, this);
  mInstaller = new TFChIn(mDm, this);
  mChooser->setInstaller(mInstaller);
  // The field shows a server's address without its password: the backup and
  // the restore take the settings' full one, as Connect does.
  mBackup = new TBackSave(
      [this] {
        return Database::isServerAddress(mPathField->text()) ? startupDatabasePath(mSettings)
                                                             : mPathField->text();
      },
      this);
  mRestore = new TUseback(mDm, this);
  mRestore->setDatabasePath = [this](const QString &p) { mPathField->setText(p); };
  mRestore->connectDatabase = [this] { connectPathDatabase(); };
  mRestore->serverAddress = [this] {
    return Database::isServerAddress(mPathField->text()) ? startupDatabasePath(mSettings) : QString();
  };
  mChap = new TChap(mDm, mSettings, mDesigner, mMoshtari, mBabat, this);
  mSearchCh = new TSearchCh(mDm.Connection(), mMoshtari, mBabat, this);
  mSearchIn = new TSearch_Ch_Out(mDm.Connection(), this);
  connect(sayadShow, &QPushButton::clicked, this, [this] { mSearchCh->openUnregistered(); });
  connect(mSearchCh, &QDialog::finished, this, &TFmenue::countUnregistered);
  connect(mChap, &QDialog::finished, this, &TFmenue::countUnregistered);
  // F3 of the register: the cheque screen shows the row without blocking,
  // filled after it has set up its template list.
  mSearchCh->setHandOvers(
      [this](const registers::RegisterRow &r) {
        mChap->show();
        mChap->dateField()->setText(r.date);
        mChap->payeeField()->setText(r.payee);
        mChap->amountField()->setText(r.amount);
        mChap->purposeField()->setPlainText(r.purpose);
        const int bank = mChap->templateList()->findText(r.bank);
        if (bank >= 0) mChap->templateList()->setCurrentIndex(bank);
        mChap->chequeNumberField()->setValue(r.number.toInt());
        mChap->sayadIdField()->setText(r.sayadId);
        mChap->nationalIdField()->setText(r.nationalId);
        mChap->showHandedOver();
      },
      // F4 and F5: the order's reference, branch and account stay empty;
      // the receipt is a payment receipt, dated today.
      [this](const registers::RegisterRow &r) {
        mDpOld->takeCheque({r.date, r.payee, r.purpose, r.amount, r.number});
        mDpOld->bankField()->setText(r.bank);
        for (QLineEdit *e : {mDpOld->referenceField(), mDpOld->branchField(), mDpOld->accountField()})
          e->clear();
        mDpOld->referenceField()->setFocus();
      },
      [this](const registers::RegisterRow &r) {
        mResid->takeCheque({r.date, r.payee, r.purpose, r.amount, r.number});
        mResid->bankField()->setText(r.bank);
        mResid->payerField()->setFocus();
      });
  // The forms number their documents with the counter of this window.
  mResidN = new TResidN(mDm, &shomaresanad, mBabat, this);
  mResid = new TResid(mDm, &shomaresanad, mAccounts, mBabat, mChap, this);
  mDpOld = new TDpOld(mDm, &shomaresanad, mAccounts, mBabat, mChap, this);
  mChap->setHandOvers([this](const IssueHandOver &c) { mDpOld->takeCheque(c); },
                      [this](const IssueHandOver &c) { mResid->takeCheque(c); });
  // The message screens share the account and settings this window keeps.
  const SmsMainFields sms{ok_login, mcheck, dcheck, darcheck, babatcheck, daycheck,
                          day,      hh,     mm,     tell,     Email,      Password};
  mSmsSetting = new Tsms_setting(sms, mSettings, this);
  mSmsLogin = new Tsms_login(sms, mSmsSetting, this);
  mSmsSetting->setLoginWindow(mSmsLogin);
  mSmsReport = new TRep_Send_Sms(mDm, this);
  mSendSms = new TSend_Sms(mDm, sms, mSmsSetting, this);
  connect(mChap, &TChap::sendSmsRequested, this, [this] {
    if (ok_login) {
      mChap->close();
      mSendSms->exec();
    } else {
      ui::inform(mChap, printing::issue_texts::kSmsNeedsSetup);
      mChap->close();
      mSmsLogin->show();
    }
  });

  // F1 belongs to the help button (sBitBtn9) below.
  auto escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(escape, &QShortcut::activated, this, &TFmenue::exitDialog);

  // Once the event loop runs, start is over: the faces the designer measured
  // its sample cheque with (the Nastaliq one's Graphite tables alone take
  // megabytes) are dropped until a screen draws text in them again, and
  // what start freed goes back to the system.
  QTimer::singleShot(0, this, [] {
    fonts::ShapedText::clearCache();
    platform::releaseFreeHeap();
  });
}

TFmenue::~TFmenue() = default;

QWidget *TFmenue::buildToolbar() {
  auto *bar = new QWidget(this);
  auto *row = new QHBoxLayout(bar);
  row->setContentsMargins(0, 0, 0, 0);
  // Icons are names of the shipped Breeze theme (widgets/icon_theme.h).
  struct Tool {
    const char *name;
    QString hint;
    const char *icon;
    bool enabled;
    std::function<void()> action;
  };
  const Tool tools[] = {
      {"sSpeedButton1", texts::kHintTutorial, "documentation", true, [] { openHelp(); }},
      {"sSpeedButton3", texts::kHintMinimize, "window-minimize", true, [this] { showMinimized(); }},
      {"sSpeedButton5", texts::kHintUpdate, "cloud-download", true, [this] { mUpdates->manualCheck(); }},
      {"sSpeedButton6", texts::kHintRemote, "network-connect", true, [this] { mUpdates->remoteSupport(); }},
      {"sSpeedButton4", texts::kHintConnect, "server-database", true, [this] { connectPathDatabase(); }},
      {"sDatabaseSettings", dbtexts::kToolTip, "network-server", true, [this] { openDatabaseSettings(); }},
      {"sSpeedButton2", texts::kHintExit, "application-exit", true, [this] { exitDialog(); }},
  };
  for (const Tool &t : tools) {
    auto *b = new QToolButton(bar);
    b->setObjectName(QString::fromLatin1(t.name));
    b->setToolTip(t.hint);
    b->setIcon(QIcon::fromTheme(QString::fromLatin1(t.icon)));
    b->setIconSize(QSize(24, 24));
    b->setAutoRaise(true);
    b->setEnabled(t.enabled);
    if (t.action) connect(b, &QToolButton::clicked, this, t.action);
    row->addWidget(b);
  }
  row->addStretch(1);
  mPathField = new QLineEdit(bar);
  mPathField->setObjectName(QStringLiteral("sFilenameEdit1"));
  mPathField->setLayoutDirection(Qt::LeftToRight);
  mPathField->setReadOnly(true);
  mPathField->setMinimumWidth(320);
  row->addWidget(mPathField);
  // The path field is filled only through its file chooser.
  auto *browse = new QToolButton(bar);
  browse->setObjectName(QStringLiteral("sFilenameEdit1Browse"));
  browse->setText(QStringLiteral("..."));
  browse->setIcon(QIcon::fromTheme(QStringLiteral("document-open")));
  connect(browse, &QToolButton::clicked, this, [this] {
    QFileDialog dialog(this, backuptexts::kFileAddress, QFileInfo(mPathField->text()).absolutePath(),
                       backuptexts::kDatabaseFilter.section(QLatin1Char('|'), 0, 0));
    dialog.setDefaultSuffix(QStringLiteral("mdb"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
      mPathField->setText(QDir::toNativeSeparators(dialog.selectedFiles().constFirst()));
  });
  row->addWidget(browse);
  return bar;
}

void TFmenue::addFeature(QWidget *page, int row, const QString &name, const char *icon, const QString &label,
                         const QString &key, bool enabled, const std::function<void()> &action) {
  auto *grid = static_cast<QGridLayout *>(page->layout());
  auto *button = new QPushButton(page);
  button->setObjectName(name);
  button->setIcon(QIcon::fromTheme(QString::fromLatin1(icon)));
  button->setIconSize(QSize(32, 32));
  button->setFixedSize(56, 48);
  button->setEnabled(enabled);
  auto *caption =
      new QLabel(key.isEmpty() ? label : label + QStringLiteral("\n(") + key + QLatin1Char(')'), page);
  caption->setObjectName(name + QStringLiteral("Label"));
  caption->setEnabled(enabled);
  caption->setBuddy(button);
  // Room on both sides: a first letter such as "چ" reaches past its advance
  // and was cut off by the label's edge.
  caption->setContentsMargins(4, 0, 4, 0);
  const int column = (row % 2) * 2;
  grid->addWidget(button, row / 2, column);
  grid->addWidget(caption, row / 2, column + 1);
  if (action) connect(button, &QPushButton::clicked, this, action);
  if (!key.isEmpty()) {
    auto *shortcut = new QShortcut(QKeySequence::fromString(key), this);
    connect(shortcut, &QShortcut::activated, button, &QPushButton::click);
  }
}

QWidget *TFmenue::buildTabs() {
  mTabs = new QTabWidget(this);
  mTabs->setObjectName(QStringLiteral("sPageControl1"));
  auto page = [this](const QString &caption) {
    auto *w = new QWidget(mTabs);
    auto *grid = new QGridLayout(w);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(10, 1);
    mTabs->addTab(w, caption);
    return w;
  };
  QWidget *help = page(texts::kTabHelp);
  QWidget *reports = page(texts::kTabReports);
  QWidget *facilities = page(texts::kTabFacilities);
  QWidget *messages = page(texts::kTabMessages);
  QWidget *printing = page(texts::kTabPrinting);

  // Screens that are not built yet keep their buttons disabled.
  addFeature(printing, 0, QStringLiteral("sBitBtn5"), "document-edit", texts::kLblDesigner,
             QStringLiteral("F2"), true, [this] { mChooser->exec(); });
  addFeature(printing, 1, QStringLiteral("sBitBtn8"), "document-print", texts::kLblChap, QStringLiteral("F3"),
             true, [this] { mChap->exec(); });
  addFeature(printing, 2, QStringLiteral("sBitBtn6"), "view-financial-transfer-reconcile",
             texts::kLblPaymentOrder, QStringLiteral("F4"), true, [this] { mDpOld->openFromMenu(); });
  addFeature(printing, 3, QStringLiteral("sBitBtn10"), "wallet-open", texts::kLblReceiptPay,
             QStringLiteral("F5"), true, [this] { mResid->openFromMenu(1); });
  addFeature(printing, 4, QStringLiteral("sBitBtn4"), "mail-receive", texts::kLblReceiptGet,
             QStringLiteral("F6"), true, [this] { mResid->openFromMenu(2); });
  addFeature(printing, 5, QStringLiteral("sBitBtn2"), "view-bank", texts::kLblAccounts, QStringLiteral("F7"),
             true, [this] {
               mAccounts->exec();
               mAccounts->setIR(2);
             });
  addFeature(printing, 6, QStringLiteral("sBitBtn12"), "view-list-text", texts::kLblDescriptions,
             QStringLiteral("F8"), true, [this] {
               mBabat->exec();
               mBabat->setIR(2);
             });
  addFeature(printing, 7, QStringLiteral("sBitBtn11"), "view-financial-account-cash", texts::kLblCashReceipt,
             QStringLiteral("F9"), true, [this] { mResidN->exec(); });

  // The two registers share their caption; the second line tells them apart.
  addFeature(reports, 0, QStringLiteral("sBitBtn7"), "document-export",
             texts::kLblSearchCheques + QStringLiteral("\nصادره"), {}, true, [this] { mSearchCh->exec(); });
  addFeature(reports, 1, QStringLiteral("sBitBtn13"), "document-import",
             texts::kLblSearchCheques + QStringLiteral("\nدريافتي"), {}, true, [this] { mSearchIn->exec(); });

  addFeature(facilities, 0, QStringLiteral("sBitBtn14"), "configure", texts::kLblSettings, {}, true,
             [this] { mSett->exec(); });
  addFeature(facilities, 1, QStringLiteral("sBitBtn1"), "backup", texts::kLblBackup, {}, true,
             [this] { mBackup->exec(); });
  addFeature(facilities, 2, QStringLiteral("sBitBtn3"), "document-revert", texts::kLblRestore, {}, true,
             [this] { mRestore->exec(); });
  addFeature(facilities, 3, QStringLiteral("sBitBtn17"), "archive-extract", texts::kLblInstallTemplate, {},
             true, [this] { mInstaller->exec(); });

  // A telephone: the messages go to mobile phones.
  addFeature(messages, 0, QStringLiteral("sBitBtn20"), "kdeconnect", texts::kLblSmsSettings, {}, true,
             [this] { openMessageScreen(mSmsSetting); });
  addFeature(messages, 1, QStringLiteral("sBitBtn18"), "mail-send", texts::kLblSmsSend, {}, true,
             [this] { openMessageScreen(mSendSms); });
  addFeature(messages, 2, QStringLiteral("sBitBtn19"), "office-report", texts::kLblSmsReport, {}, true,
             [this] { mSmsReport->exec(); });
  addFeature(messages, 3, QStringLiteral("sBitBtn21"), "help-whatsthis", texts::kLblSmsHelp, {}, true,
             [this] { openVendorPage(QStringLiteral("HelpSms.aspx")); });

  addFeature(help, 0, QStringLiteral("sBitBtn9"), "help-contents", texts::kLblHelp, QStringLiteral("F1"),
             true, [] { openHelp(); });
  addFeature(help, 1, QStringLiteral("sBitBtn15"), "help-about", texts::kLblAbout, {}, true,
             [this] { openAbout(); });

  mTabs->setCurrentWidget(printing);
  return mTabs;
}

void TFmenue::get_info_sms() {
  const IniFile ini = IniFile::load(configPath());
  const QString s = QStringLiteral("sms");
  tell = ini.readString(s, QStringLiteral("tell"), tell);
  day = ini.readString(s, QStringLiteral("day"), day);
  hh = ini.readString(s, QStringLiteral("hh"), hh);
  mm = ini.readString(s, QStringLiteral("mm"), mm);
  mcheck = ini.readBool(s, QStringLiteral("mcheck"), mcheck);
  dcheck = ini.readBool(s, QStringLiteral("dcheck"), dcheck);
  darcheck = ini.readBool(s, QStringLiteral("darcheck"), darcheck);
  babatcheck = ini.readBool(s, QStringLiteral("babatcheck"), babatcheck);
  daycheck = ini.readBool(s, QStringLiteral("daycheck"), daycheck);
  Email = ini.readString(s, QStringLiteral("email"), Email);
  // Kept as stored: the key file is read only where the password is used.
  Password = ini.readString(s, QStringLiteral("password"), Password);
  ok_login = ini.readBool(s, QStringLiteral("ok_sendNumber"), ok_login);
}

QString TFmenue::titleText() const {
  return mTitle->text();
}

void TFmenue::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  if (!event->spontaneous()) ui::centerOnScreen(this);
  // Restoring from the task bar is not a new showing.
  if (event->spontaneous()) return;
  ui::guarded(this, [this] {
    get_info_sms();
    // Each showing starts from today: the reminder moves the calendar ahead.
    mCalendar = std::make_unique<TSolarMonthCalendar>();
    TSolarDatePicker picker;
    picker.setText(mCalendar->OutDate());
    mTitle->setText(texts::kTodayPrefix + picker.GetDayName() + QLatin1Char(' ') +
                    QString::number(picker.GetDay()) + QLatin1Char(' ') + picker.GetMonthName() +
                    QLatin1Char(' ') + QString::number(picker.GetYear()));
    runReminder();
  });
  countUnregistered();
  mDownloadBar->hide();
  mUpdates->startTimer();
}

void TFmenue::runReminder() {
  const IniFile ini = IniFile::load(configPath());
  const int alert = int(ini.readInteger(QStringLiteral("Setting"), QStringLiteral("Alert"), mSettings.Alert));
  const int alertIn =
      int(ini.readInteger(QStringLiteral("Setting"), QStringLiteral("Alert-In"), mSettings.AlertIn));
  // The register colours unregistered cheques due within the same days.
  mSearchCh->setReminderDays(reminderDays(alert));
  const DueReminder r = runDueReminder(*mDm.Dastorpardakht(), *mCalendar, alert);
  if (!r.due) return;
  playAlarm();
  alertWindow().showMessage(r.message, AlertWindow::Icon::Reminder);
  mReminderText = r.message;
  pop = alertIn;
  mRepeat.setPop(pop);
  if (alertIn != 2) mRepeatTimer->start();
}

void TFmenue::countUnregistered() {
  qint64 count = 0;
  if (!mDm.Connection().isOpen() ||
      !ui::guarded(this, [&] { count = registers::unregisteredCount(mDm.Connection()); }))
    count = 0;
  mSayadCount->setText(texts::kSayadUnregistered.arg(count));
  mSayadStrip->setVisible(count > 0);
}

bool TFmenue::repeatTimerActive() const {
  return mRepeatTimer->isActive();
}

void TFmenue::repeatTick() {
  // The settings screen may have changed `pop` since the timer started.
  mRepeat.setPop(pop);
  if (!mRepeat.tick()) return;
  playAlarm();
  alertWindow().showMessage(mReminderText, AlertWindow::Icon::ReminderRepeat);
}

void TFmenue::playAlarm() {
  // The sound system is started by the first alarm, not by the start.
  const QString wav = paths::inWorkingFolder(QStringLiteral("alarm.wav"));
  if (!QFileInfo(wav).isFile()) return;
  if (!mAlarm) {
    mAlarm = new QSoundEffect(this);
    mAlarm->setSource(QUrl::fromLocalFile(wav));
  }
  mAlarm->play();
}

void TFmenue::openMessageScreen(QDialog *screen) {
  // Without a configured account the message screens cannot work: the
  // login comes first, beside this window.
  if (!ok_login) {
    mSmsLogin->show();
    mSmsLogin->raise();
    return;
  }
  screen->exec();
}

void TFmenue::openVendorPage(const QString &page) {
  ui::guarded(this, [&] {
    QString root = InstallSettings::load().serviceRoot;
    if (root.isEmpty()) {
      // The installation left the vendor's site out: say so, rather than a
      // button that does nothing.
      ui::inform(this, texts::kServiceNoHost);
      return;
    }
    if (!root.endsWith(QLatin1Char('/'))) root += QLatin1Char('/');
    const QUrl url(root + page);
    if (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
      QDesktopServices::openUrl(url);
  });
}

void TFmenue::connectPathDatabase() {
  // The field shows a server's address without its password.
  const QString path = Database::isServerAddress(mPathField->text())
                           ? startupDatabasePath(mSettings)
                           : QDir::fromNativeSeparators(mPathField->text());
  if (path.isEmpty()) return;
  std::optional<LegacyImport> imported;
  if (!ui::guarded(this, [&] { imported = switchDatabase(mDm, path, Update_db); })) return;
  if (imported) ui::inform(this, imported->message());
  ui::inform(this, backuptexts::kConnected);
  if (const QString notice = readOnlyNotice(mDm); !notice.isEmpty()) ui::inform(this, notice);
}

void TFmenue::openDatabaseSettings() {
  DatabaseSettingsDialog dialog(mSettings.database, this);
  if (dialog.exec() != QDialog::Accepted) return;
  ui::guarded(this, [&] {
    if (!Database::isServerAddress(mPathField->text())) mSettings.BackFile = mPathField->text();
    mSettings.database = dialog.options();
    mSettings.save(configPath());
    const QString path = startupDatabasePath(mSettings);
    // An empty server database gets its tables and the sample template first,
    // as a new file does.
    if (Database::isServerAddress(path)) {
      Database probe;
      probe.open(path);
      const bool empty = !probe.hasTable(QStringLiteral("D_Pardakht"));
      probe.close();
      if (empty) templates::createDatabaseWithSample(path);
    }
    switchDatabase(mDm, path, Update_db);
    mPathField->setText(Database::displayLocation(path));
    ui::inform(this, backuptexts::kConnected);
  });
}

void TFmenue::openAbout() {
  if (!mAbout) mAbout = new TAbout(this);
  static_cast<TAbout *>(mAbout)->exec();
}

void TFmenue::exitDialog() {
  if (!ui::ask(this, texts::kExitTitle, texts::kExitText)) return;
  mSett->storeChoices();
  mChap->storeOptions();
  mSmsSetting->storeSettings();
  if (!Database::isServerAddress(mPathField->text())) mSettings.BackFile = mPathField->text();
  mSettings.shsanad = shomaresanad;
  mSettings.Update = Update_db;
  try {
    mSettings.save(configPath());
  } catch (const Error &) {
    // The program ends all the same; the previous file stays whole.
  }
  mDm.Connection().close();
  Q_EMIT programEnd();
}

void TFmenue::closeEvent(QCloseEvent *event) {
  // There is no close box; a close request that still arrives asks first.
  event->ignore();
  QTimer::singleShot(0, this, &TFmenue::exitDialog);
}

} // namespace tarvand
