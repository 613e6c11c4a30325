// The main window (TFmenue) as a whole: its title strip, tool bar, reminder
// strip and tabs laid out; the register connected at creation and again from
// the tool bar; each showing; and leaving through the exit dialog. The tabs
// and tool bar are in main_menus_window.cpp, the screens it makes and opens
// in main_screens_window.cpp, the due-cheque and Sayad reminders in
// main_reminders_window.cpp.
#include "app/main_window.h"

#include "app/database_settings_dialog.h"
#include "app/session.h"
#include "app/shell_texts.h"
#include "data/backup_texts.h"
#include "data/ini_file.h"
#include "data/tdm_1.h"
#include "masterdata/settings_dialog.h"
#include "messages/sms_settings_screen.h"
#include "platform/heap_tuning.h"
#include "printing/cheque_issue_screen.h"
#include "templates/sample_template.h"
#include "templates/shaped_text.h"
#include "text/solar_date_picker.h"
#include "text/solar_month_calendar.h"
#include "updates/update_buttons_view.h"
#include "widgets/fitted_window.h"
#include "widgets/message_dialog.h"

#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QShortcut>
#include <QTimer>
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
  layout->addWidget(buildSayadStrip());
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
  makeScreens();

  // F1 belongs to the help button (sBitBtn9) of the help tab.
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
