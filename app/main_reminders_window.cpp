// The main window's reminders: the due-cheque reminder of each showing with
// its alarm and repeats, and the strip that counts the recorded cheques not
// yet registered with Sayad.
#include "app/main_window.h"

#include "app/shell_texts.h"
#include "data/ini_file.h"
#include "data/tdm_1.h"
#include "platform/app_paths.h"
#include "registers/outgoing_register_screen.h"
#include "text/solar_month_calendar.h"
#include "widgets/alert_window.h"
#include "widgets/message_dialog.h"

#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QSoundEffect>
#include <QTimer>
#include <QUrl>

namespace tarvand {

QWidget *TFmenue::buildSayadStrip() {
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
  connect(sayadShow, &QPushButton::clicked, this, [this] { mSearchCh->openUnregistered(); });
  return mSayadStrip;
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

} // namespace tarvand
