/*
 * Checks a message account and hands it on to the settings window. logIn checks the fields and
 * starts the Internet test. internetTested asks LoginUserService::Active_Panel. accountChecked
 * stores the e-mail and the protected password in the main window's fields and starts a timer.
 * That timer fills the bar and then calls handOver, which copies the account into the settings
 * window, shows it, and closes this one. mBusy stays set from logIn until a failure or handOver,
 * so only one check runs.
 */
#include "messages/sms_login_screen.h"

#include "data/install_settings.h"
#include "messages/internet_test.h"
#include "messages/login_user_service.h"
#include "messages/message_rules.h"
#include "messages/sms_settings_screen.h"
#include "messages/sms_texts.h"
#include "platform/secret_box.h"
#include "text/keyboard_rule_widget.h"
#include "widgets/message_dialog.h"

#include <QDesktopServices>
#include <QFocusEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace tarvand {

namespace {

using namespace smstexts;

// The bar shows 6 once the Internet test passes; each tick then adds 10, giving 16, 26, … 96, then
// 106 capped to 100, so handOver comes on the tenth tick.
constexpr int kCheckProgress = 6;
constexpr int kHandOverStep = 10;

} // namespace

// mOpenUrl opens the system browser by default; setUrlOpener replaces it.
Tsms_login::Tsms_login(SmsMainFields main, Tsms_setting *settingsWindow, QWidget *parent)
    : KeyFirstDialog(parent), mMain(main), mSettings(settingsWindow),
      mOpenUrl([](const QUrl &url) { QDesktopServices::openUrl(url); }) {
  setObjectName(QStringLiteral("Tsms_login"));
  setWindowTitle(kLoginCaption);
  setLayoutDirection(Qt::RightToLeft);

  mUser = new QLineEdit(this);
  mUser->setObjectName(QStringLiteral("sEdit1"));
  mUser->setLayoutDirection(Qt::LeftToRight);
  mUser->setPlaceholderText(kEmailPrompt);
  keyboard::englishOnEnter(mUser, true);
  mPassword = new QLineEdit(this);
  mPassword->setObjectName(QStringLiteral("sEdit2"));
  mPassword->setLayoutDirection(Qt::LeftToRight);
  mPassword->setEchoMode(QLineEdit::Password);
  // The password is never typed here: showEvent fills it from the install settings.
  mPassword->setReadOnly(true);
  auto *form = new QFormLayout;
  form->addRow(kUserLabel, mUser);
  form->addRow(kPasswordLabel, mPassword);

  mProgress = new QProgressBar(this);
  mProgress->setObjectName(QStringLiteral("sGauge1"));
  mProgress->setRange(0, 100);
  mProgress->setTextVisible(false);
  mProgress->hide();

  mLogIn = new QPushButton(QIcon::fromTheme(QStringLiteral("go-next")), kLogIn, this);
  mLogIn->setObjectName(QStringLiteral("sBitBtn1"));
  mRecover = new QPushButton(QIcon::fromTheme(QStringLiteral("edit-find")), kRecover, this);
  mRecover->setObjectName(QStringLiteral("sBitBtn3"));
  mBack = new QPushButton(QIcon::fromTheme(QStringLiteral("go-previous")), kBack2, this);
  mBack->setObjectName(QStringLiteral("sBitBtn2"));
  // With no auto-default button, Enter is not taken as a click; handleKey moves the focus instead.
  for (QPushButton *b : {mLogIn, mRecover, mBack})
    b->setAutoDefault(false);
  auto *buttons = new QHBoxLayout;
  buttons->addWidget(mLogIn);
  buttons->addWidget(mRecover);
  buttons->addStretch(1);
  buttons->addWidget(mBack);

  auto *layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(mProgress);
  layout->addLayout(buttons);
  setMinimumWidth(420);

  mAnimation = new QTimer(this);
  // A 1 ms interval makes each tick come as soon as the event loop allows.
  mAnimation->setInterval(1);
  connect(mAnimation, &QTimer::timeout, this, [this] {
    mProgress->setValue(qMin(100, mProgress->value() + kHandOverStep));
    if (mProgress->value() >= 100) handOver();
  });
  connect(mLogIn, &QPushButton::clicked, this, &Tsms_login::logIn);
  connect(mRecover, &QPushButton::clicked, this, &Tsms_login::recover);
  connect(mBack, &QPushButton::clicked, this, &QDialog::reject);

  // Only children that exist now are filtered; eventFilter acts only on mUser and passes
  // everything else on to KeyFirstDialog.
  for (QWidget *w : findChildren<QWidget *>())
    w->installEventFilter(this);
}

Tsms_login::~Tsms_login() = default;

void Tsms_login::showEvent(QShowEvent *event) {
  KeyFirstDialog::showEvent(event);
  // Spontaneous shows come from the window system, such as a restore, so only a show by the
  // program resets the bar and reloads the password.
  if (event->spontaneous()) return;
  // While a check runs, the bar keeps its place.
  if (!mBusy) mProgress->setValue(0);
  ui::guarded(this, [this] { mPassword->setText(InstallSettings::load().accountPassword); });
}

bool Tsms_login::eventFilter(QObject *watched, QEvent *event) {
  // mChecking keeps the focus changes caused by leaveUserField's own message box from clearing or
  // checking the field again.
  if (watched == mUser && !mChecking) {
    // Only a move between this window's controls counts: coming back from
    // another window (or a message box) neither empties nor checks.
    if (event->type() == QEvent::FocusIn) {
      const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
      // Entering the field by Tab or by a click empties it.
      if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) mUser->clear();
    } else if (event->type() == QEvent::FocusOut) {
      const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
      if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) leaveUserField();
    }
  }
  return KeyFirstDialog::eventFilter(watched, event);
}

void Tsms_login::leaveUserField() {
  // A valid address is left as it is; anything else is reported and cleared.
  if (isValidAccountEmail(mUser->text())) return;
  mChecking = true;
  ui::inform(this, kBadEmail);
  mUser->clear();
  mChecking = false;
}

void Tsms_login::setBusy(bool busy) {
  mBusy = busy;
  mLogIn->setEnabled(!busy);
  mRecover->setEnabled(!busy);
  mUser->setReadOnly(busy);
}

void Tsms_login::logIn() {
  if (mBusy) return;
  const QString email = mUser->text().trimmed();
  // Both are copied by value into the callbacks, so the check uses what was in the fields at the
  // moment of the click.
  const QString password = mPassword->text().trimmed();
  if (email.isEmpty() || password.isEmpty()) {
    ui::inform(this, kFillAll);
    return;
  }
  QString address;
  // If the install settings fail to load, the window stays unlocked.
  if (!ui::guarded(this, [&] { address = InstallSettings::load().internetTestAddress; })) return;
  setBusy(true);
  startInternetTest(
      address, this, [this, email, password](bool reachable) { internetTested(reachable, email, password); },
      mProbes);
}

void Tsms_login::internetTested(bool reachable, const QString &email, const QString &password) {
  if (!reachable) {
    mProgress->hide();
    setBusy(false);
    ui::inform(this, kCheckInternet);
    return;
  }
  mProgress->show();
  mProgress->setValue(kCheckProgress);
  LoginUserService *service = nullptr;
  const bool made =
      ui::guarded(this, [&] { service = new LoginUserService(InstallSettings::load().serviceRoot, this); });
  if (!made) {
    mProgress->hide();
    setBusy(false);
    return;
  }
  // Each outcome deletes the service with deleteLater. A failure resets the bar to 0 and unlocks
  // the window.
  service->Active_Panel(
      email, password,
      [this, service, email, password](const QStringList &values) {
        service->deleteLater();
        accountChecked(values.value(0), email, password);
      },
      [this, service](const ServiceFailure &) {
        service->deleteLater();
        mProgress->hide();
        mProgress->setValue(0);
        setBusy(false);
        ui::inform(this, kCheckInternet);
      });
}

void Tsms_login::accountChecked(const QString &answer, const QString &email, const QString &password) {
  // An unknown account unlocks the window and clears the e-mail so it can be typed again.
  if (!LoginUserService::isKnownAccount(answer)) {
    mProgress->hide();
    mProgress->setValue(0);
    setBusy(false);
    ui::inform(this, kNoSuchAccount);
    mUser->clear();
    return;
  }
  const bool stored = ui::guarded(this, [&] {
    // Password is assigned before Email, so if protect throws, neither field changes.
    mMain.Password = secrets::protect(password);
    mMain.Email = email;
  });
  if (!stored) {
    mProgress->hide();
    setBusy(false);
    return;
  }
  mAccountEmail = email;
  mAccountPassword = password;
  // mBusy stays true through the animation, so logIn cannot start a second check meanwhile.
  mAnimation->start();
}

// The timer is stopped first so no further tick calls handOver again. The clear password is
// dropped once it has been copied. With no settings window, handOver only closes this one.
void Tsms_login::handOver() {
  mAnimation->stop();
  if (mSettings) {
    mSettings->userField()->setText(mAccountEmail);
    mSettings->passwordField()->setText(mAccountPassword);
  }
  mAccountPassword.clear();
  setBusy(false);
  if (mSettings) mSettings->show();
  close();
}

void Tsms_login::recover() {
  QString root;
  if (!ui::guarded(this, [&] { root = InstallSettings::load().serviceRoot; })) return;
  if (!root.isEmpty() && !root.endsWith(QLatin1Char('/'))) root += QLatin1Char('/');
  mOpenUrl(QUrl(root + QStringLiteral("searchInfo.aspx?Number=") + mPassword->text()));
}

bool Tsms_login::handleKey(QKeyEvent *event) {
  switch (event->key()) {
  case Qt::Key_Escape:
    reject();
    return true;
  case Qt::Key_Return:
  case Qt::Key_Enter:
    // Enter on a focused button goes on to the button; anywhere else it moves to the next control.
    if (qobject_cast<QPushButton *>(focusWidget())) return false;
    focusNextChild();
    return true;
  default:
    return false;
  }
}

} // namespace tarvand
