/*
 * Edits the message options and shows the account's credit. The constructor builds the window, and
 * applyStored loads Settings::sms into it. Each tick of the check boxes redraws the sample. A
 * non-spontaneous show starts a timer that runs the bar past 57 and, 50 ms later, calls
 * fetchAccount. fetchAccount asks LoginUserService::Get for the credit and, through fetchDone,
 * unlocks refresh. back, which reject and Escape also reach, needs the number, user and password
 * to be filled. It then writes the choices into the main window's fields, sets ok_login and
 * closes. save stores only the e-mail and the protected password.
 */
#include "messages/sms_settings_screen.h"

#include "core/common_texts.h"
#include "data/install_settings.h"
#include "data/settings.h"
#include "messages/login_user_service.h"
#include "messages/message_settings.h"
#include "messages/sms_login_screen.h"
#include "messages/sms_texts.h"
#include "platform/secret_box.h"
#include "text/keyboard_rule_widget.h"
#include "widgets/alert_window.h"
#include "widgets/message_dialog.h"
#include "widgets/rtl_text_widget.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QTextDocument>
#include <QTextOption>
#include <QTimer>
#include <QVBoxLayout>
#include <QValidator>

namespace tarvand {

namespace {

using namespace smstexts;

// How far the bar runs before the fetch starts, and the pause before it.
constexpr int kFetchAfterProgress = 57;
// One tick per point, so the fetch waits for the bar to pass 57 (58 ticks), then 50 ms more.
constexpr int kFetchDelayMs = 50;

// The receiving number takes digits only, at most eleven; Persian and
// Arabic-Indic digits typed or pasted are kept as Latin ones.
class ReceivingNumberValidator final : public QValidator {
public:
  using QValidator::QValidator;
  // No digits form at all means Invalid, and so does one longer than the limit. Otherwise the
  // input is replaced by its Latin digits, so the field only ever holds those. Intermediate is
  // never returned.
  State validate(QString &input, int &) const override {
    const std::optional<QString> digits = smssettings::receivingDigits(input);
    if (!digits || digits->size() > smssettings::kMaxReceivingDigits) return Invalid;
    input = *digits;
    return Acceptable;
  }
};

// Left-to-right keeps the digits and arrows of the numbers from mirroring in the right-to-left
// window.
QSpinBox *makeNumber(int low, int high, const char *name, QWidget *parent) {
  auto *s = new QSpinBox(parent);
  s->setObjectName(QString::fromLatin1(name));
  s->setRange(low, high);
  s->setLayoutDirection(Qt::LeftToRight);
  s->setAlignment(Qt::AlignRight);
  keyboard::englishOnEnter(s);
  return s;
}

QCheckBox *makeSwitch(const QString &caption, const char *name, QWidget *parent) {
  auto *c = new QCheckBox(caption, parent);
  c->setObjectName(QString::fromLatin1(name));
  return c;
}

} // namespace

Tsms_setting::Tsms_setting(SmsMainFields main, Settings &settings, QWidget *parent)
    : KeyFirstDialog(parent), mMain(main), mSettings(settings) {
  setObjectName(QStringLiteral("Tsms_setting"));
  setWindowTitle(kSettingsCaption);
  setLayoutDirection(Qt::RightToLeft);

  // The account: credit, refresh and the fetch's progress.
  auto *account = new QGroupBox(this);
  mCredit = new QLabel(account);
  mCredit->setObjectName(QStringLiteral("sLabel1"));
  mRefresh = new QPushButton(QIcon::fromTheme(QStringLiteral("view-refresh")), kRefresh, account);
  mRefresh->setObjectName(QStringLiteral("sBitBtn3"));
  mRefresh->setAutoDefault(false);
  mProgress = new QProgressBar(account);
  mProgress->setObjectName(QStringLiteral("sGauge1"));
  mProgress->setRange(0, 100);
  mProgress->setTextVisible(false);
  mProgress->hide();
  auto *creditRow = new QHBoxLayout;
  creditRow->addWidget(new QLabel(kCredit, account));
  creditRow->addWidget(mCredit, 1);
  creditRow->addWidget(mRefresh);
  auto *accountBox = new QVBoxLayout(account);
  accountBox->addLayout(creditRow);
  accountBox->addWidget(mProgress);

  // When the reminder arrives.
  auto *due = new QGroupBox(kDueGroup, this);
  mDays = makeNumber(0, smssettings::kMaxDaysBefore, "sSpinEdit1", due);
  mHour = makeNumber(0, 23, "sSpinEdit2", due);
  mMinute = makeNumber(0, 59, "sSpinEdit3", due);
  auto *time = new QHBoxLayout;
  // Hour and minute read left to right, as a clock does.
  auto *clock = new QWidget(due);
  clock->setLayoutDirection(Qt::LeftToRight);
  auto *clockRow = new QHBoxLayout(clock);
  clockRow->setContentsMargins(0, 0, 0, 0);
  clockRow->addWidget(mHour);
  clockRow->addWidget(new QLabel(kTimeSeparator, clock));
  clockRow->addWidget(mMinute);
  time->addWidget(clock);
  time->addStretch(1);
  auto *dueForm = new QFormLayout(due);
  dueForm->addRow(kDaysBefore, mDays);
  dueForm->addRow(kAtHour, time);

  // What the reminder says, and a sample of it.
  auto *text = new QGroupBox(kTextGroup, this);
  mAmount = makeSwitch(kAmountBox, "sCheckBox1", text);
  mDate = makeSwitch(kDateBox, "sCheckBox2", text);
  mPayee = makeSwitch(kPayeeBox, "sCheckBox3", text);
  mPurpose = makeSwitch(kPurposeBox, "sCheckBox4", text);
  mDaysLeft = makeSwitch(kDaysLeftBox, "sCheckBox5", text);
  mSample = new QPlainTextEdit(text);
  ui::writeRightToLeft(mSample);
  mSample->setObjectName(QStringLiteral("sMemo1"));
  mSample->setReadOnly(true);
  mSample->setFocusPolicy(Qt::NoFocus);
  // Tall enough for six lines of the sample.
  mSample->setMinimumHeight(mSample->fontMetrics().lineSpacing() * 6);
  // The sample is a Persian message: every line reads from the right, also
  // those that end in a figure.
  QTextOption sampleOption = mSample->document()->defaultTextOption();
  sampleOption.setTextDirection(Qt::RightToLeft);
  sampleOption.setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
  mSample->document()->setDefaultTextOption(sampleOption);
  auto *switches = new QVBoxLayout;
  for (QCheckBox *c : {mAmount, mDate, mPayee, mPurpose, mDaysLeft})
    switches->addWidget(c);
  switches->addStretch(1);
  auto *sampleColumn = new QVBoxLayout;
  sampleColumn->addWidget(new QLabel(kSampleLabel, text));
  sampleColumn->addWidget(mSample, 1);
  auto *textRow = new QHBoxLayout(text);
  textRow->addLayout(switches);
  textRow->addLayout(sampleColumn, 1);

  // The receiving number and the account.
  mTell = new QLineEdit(this);
  mTell->setObjectName(QStringLiteral("sEdit1"));
  mTell->setLayoutDirection(Qt::LeftToRight);
  mTell->setAlignment(Qt::AlignRight);
  // The length limit and the validator both cap it at kMaxReceivingDigits.
  mTell->setMaxLength(smssettings::kMaxReceivingDigits);
  mTell->setValidator(new ReceivingNumberValidator(mTell));
  keyboard::englishOnEnter(mTell, true);
  mUser = new QLineEdit(this);
  mUser->setObjectName(QStringLiteral("sEdit2"));
  mUser->setLayoutDirection(Qt::LeftToRight);
  keyboard::englishOnEnter(mUser, true);
  mPassword = new QLineEdit(this);
  mPassword->setObjectName(QStringLiteral("sEdit3"));
  mPassword->setLayoutDirection(Qt::LeftToRight);
  mPassword->setEchoMode(QLineEdit::Password);
  auto *fields = new QFormLayout;
  fields->addRow(kReceivingNumber, mTell);
  fields->addRow(kUserLabel, mUser);
  fields->addRow(kPasswordLabel, mPassword);

  mSave = new QPushButton(QIcon::fromTheme(QStringLiteral("document-save")), kSave, this);
  mSave->setObjectName(QStringLiteral("sBitBtn1"));
  mBack = new QPushButton(QIcon::fromTheme(QStringLiteral("go-previous")), kBack2, this);
  mBack->setObjectName(QStringLiteral("sBitBtn2"));
  for (QPushButton *b : {mSave, mBack})
    b->setAutoDefault(false);
  auto *buttons = new QHBoxLayout;
  buttons->addWidget(mSave);
  buttons->addStretch(1);
  buttons->addWidget(mBack);

  auto *layout = new QVBoxLayout(this);
  layout->addWidget(account);
  layout->addWidget(due);
  layout->addWidget(text, 1);
  layout->addLayout(fields);
  layout->addLayout(buttons);
  setMinimumWidth(520);

  mAnimation = new QTimer(this);
  mAnimation->setInterval(1);
  connect(mAnimation, &QTimer::timeout, this, &Tsms_setting::animationTick);
  connect(mRefresh, &QPushButton::clicked, this, &Tsms_setting::refresh);
  connect(mSave, &QPushButton::clicked, this, &Tsms_setting::save);
  connect(mBack, &QPushButton::clicked, this, &Tsms_setting::back);
  // At most one of the cheque date and the days left is in a reminder.
  connect(mDate, &QCheckBox::toggled, this, [this](bool on) {
    if (on) mDaysLeft->setChecked(false);
    updateSample();
  });
  connect(mDaysLeft, &QCheckBox::toggled, this, [this](bool on) {
    if (on) mDate->setChecked(false);
    updateSample();
  });
  for (QCheckBox *c : {mAmount, mPayee, mPurpose})
    connect(c, &QCheckBox::toggled, this, &Tsms_setting::updateSample);

  // applyStored's setChecked calls only redraw the sample when a box changes. If every box stays
  // unticked nothing fires, so updateSample is called here.
  applyStored();
  updateSample();

  // Only children that exist now get the filter.
  for (QWidget *w : findChildren<QWidget *>())
    w->installEventFilter(this);
}

Tsms_setting::~Tsms_setting() = default;

void Tsms_setting::applyStored() {
  const SmsOptions &o = mSettings.sms;
  mAmount->setChecked(o.mcheck);
  mPayee->setChecked(o.darcheck);
  mPurpose->setChecked(o.babatcheck);
  // A file that ticks both keeps the date, as ticking it last would.
  mDaysLeft->setChecked(o.daycheck);
  mDate->setChecked(o.dcheck);
  // The stored strings are turned into numbers by smssettings, so the spin boxes get values within
  // their ranges.
  mDays->setValue(smssettings::daysBefore(o.day));
  const QTime at = smssettings::arrival(o.hh, o.mm);
  mHour->setValue(at.hour());
  mMinute->setValue(at.minute());
  // A stored number with characters that are not digits gives an empty field.
  mTell->setText(smssettings::receivingDigits(o.tell.trimmed()).value_or(QString()));
  mUser->setText(o.email.trimmed());
  try {
    mPassword->setText(o.password().trimmed());
  } catch (const Error &) {
    // A damaged key file: the field starts empty and the user types the
    // password again, rather than the window failing to open.
    mPassword->clear();
  }
}

// The sample is drawn from the boxes as they stand, not from what is stored.
MessageParts Tsms_setting::parts() const {
  MessageParts p;
  p.amount = mAmount->isChecked();
  p.date = mDate->isChecked();
  p.payee = mPayee->isChecked();
  p.purpose = mPurpose->isChecked();
  p.daysLeft = mDaysLeft->isChecked();
  return p;
}

void Tsms_setting::updateSample() {
  mSample->setPlainText(smssettings::sampleMessage(parts()));
}

// Writes the window into Settings::sms. ok_sendNumber is true whenever the number field is not
// empty.
void Tsms_setting::storeSettings() {
  SmsOptions &o = mSettings.sms;
  o.mcheck = mAmount->isChecked();
  o.dcheck = mDate->isChecked();
  o.darcheck = mPayee->isChecked();
  o.babatcheck = mPurpose->isChecked();
  o.daycheck = mDaysLeft->isChecked();
  o.day = QString::number(mDays->value());
  o.hh = QString::number(mHour->value());
  o.mm = QString::number(mMinute->value());
  o.tell = mTell->text().trimmed();
  o.email = mUser->text().trimmed();
  o.setPassword(mPassword->text().trimmed());
  o.ok_sendNumber = !mTell->text().isEmpty();
}

void Tsms_setting::showEvent(QShowEvent *event) {
  KeyFirstDialog::showEvent(event);
  // Only a show by the program starts a fetch; a restore by the window system does not.
  if (event->spontaneous()) return;
  startAnimation();
}

// Hiding during the bar's run stops it and resets it. Refresh stays disabled if a fetch is already
// in flight. The pending singleShot then sees mAnimating false and does not fetch.
void Tsms_setting::hideEvent(QHideEvent *event) {
  KeyFirstDialog::hideEvent(event);
  if (!mAnimating) return;
  mAnimation->stop();
  mAnimating = false;
  mProgress->setValue(0);
  mProgress->hide();
  mRefresh->show();
  mRefresh->setEnabled(!mFetching);
}

void Tsms_setting::startAnimation() {
  // Does nothing while isBusy() holds, so a second show or refresh cannot start another run.
  if (isBusy()) return;
  mCredit->setText(kFetching);
  mRefresh->hide();
  mProgress->setValue(0);
  mProgress->show();
  mAnimating = true;
  mAnimation->start();
}

void Tsms_setting::animationTick() {
  mProgress->setValue(mProgress->value() + 1);
  if (mProgress->value() <= kFetchAfterProgress) return;
  mAnimation->stop();
  mRefresh->show();
  mRefresh->setEnabled(false);
  // With this as its context the call is dropped if the window is destroyed. The mAnimating check
  // covers a hide in the 50 ms pause.
  QTimer::singleShot(kFetchDelayMs, this, [this] {
    if (!mAnimating) return; // closed meanwhile
    mAnimating = false;
    fetchAccount();
  });
}

void Tsms_setting::refresh() {
  if (isBusy()) return;
  mCredit->setText(kFetching);
  startAnimation();
}

// mFetching keeps two fetches from overlapping.
void Tsms_setting::fetchAccount() {
  if (mFetching) return;
  mFetching = true;
  mRefresh->setEnabled(false);
  mCredit->setText(kFetching);
  mProgress->show();
  mProgress->setValue(10);
  try {
    QString email = mMain.Email.trimmed();
    // unprotect may throw Error, as may the settings load; the catch below resets the window.
    QString password = secrets::unprotect(mMain.Password).trimmed();
    // With no account in the main window's fields, the login window's fields are used, if one is
    // set.
    if (email.isEmpty() && password.isEmpty() && mLogin) {
      email = mLogin->userField()->text().trimmed();
      password = mLogin->passwordField()->text().trimmed();
    }
    const InstallSettings install = InstallSettings::load();
    auto *service = new LoginUserService(install.serviceRoot, this);
    service->Get(
        email, password,
        [this, service](const QStringList &values) {
          service->deleteLater();
          // The first value is shown as the credit; with no values the line is empty.
          mCredit->setText(values.value(0));
          mProgress->setValue(100);
          fetchDone();
        },
        [this, service](const ServiceFailure &) {
          service->deleteLater();
          // The credit line keeps saying that it is being fetched.
          fetchDone();
          // isVisible avoids a message box for a window that was closed meanwhile.
          if (isVisible()) ui::inform(this, kInternetDown);
        });
  } catch (const Error &) {
    // Only Error is caught; the credit line then says that nothing was fetched.
    fetchDone();
    mCredit->setText(kNotFetched);
    if (isVisible()) ui::inform(this, kCheckInternetFetch);
  }
}

// Ends both a successful and a failed fetch: the bar is hidden and refresh is enabled.
void Tsms_setting::fetchDone() {
  mFetching = false;
  mProgress->setValue(0);
  mProgress->hide();
  mRefresh->setEnabled(true);
}

void Tsms_setting::save() {
  // Returns silently when any of the three fields is empty.
  if (mTell->text().isEmpty() || mUser->text().isEmpty() || mPassword->text().isEmpty()) return;
  alertWindow().showMessage(texts::kSaved);
  mMain.Email = mUser->text().trimmed();
  ui::guarded(this, [this] { mMain.Password = secrets::protect(mPassword->text().trimmed()); });
}

void Tsms_setting::back() {
  if (mTell->text().isEmpty() || mUser->text().isEmpty() || mPassword->text().isEmpty()) {
    ui::inform(this, kFillCarefully);
    return;
  }
  // The password is stored first. If protect fails, the window stays open and no other field
  // changes.
  const bool stored =
      ui::guarded(this, [this] { mMain.Password = secrets::protect(mPassword->text().trimmed()); });
  if (!stored) return;
  mMain.mcheck = mAmount->isChecked();
  mMain.dcheck = mDate->isChecked();
  mMain.darcheck = mPayee->isChecked();
  mMain.babatcheck = mPurpose->isChecked();
  mMain.daycheck = mDaysLeft->isChecked();
  mMain.day = QString::number(mDays->value());
  mMain.hh = QString::number(mHour->value());
  mMain.mm = QString::number(mMinute->value());
  // The number goes out untrimmed; the validator already keeps it to digits only.
  mMain.tell = mTell->text();
  mMain.Email = mUser->text().trimmed();
  // ok_login tells the main window that the account was set up.
  mMain.ok_login = true;
  // The base reject, since this class's reject calls back and would loop.
  KeyFirstDialog::reject();
}

// Any reject goes through back, so the window only closes once the three fields are filled.
void Tsms_setting::reject() {
  back();
}

bool Tsms_setting::handleKey(QKeyEvent *event) {
  switch (event->key()) {
  // Escape does what back does, checks included, rather than closing at once.
  case Qt::Key_Escape:
    back();
    return true;
  case Qt::Key_Return:
  case Qt::Key_Enter:
    // Enter on a focused button goes to the button; elsewhere it moves to the next control.
    if (qobject_cast<QPushButton *>(focusWidget())) return false;
    focusNextChild();
    return true;
  default:
    return false;
  }
}

} // namespace tarvand
