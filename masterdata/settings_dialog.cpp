/*
 * Builds and runs the settings dialog: a general tab with the company details and logo, the alert
 * choices and the skin; a security tab for the password; and save, help and back buttons. The
 * constructor fills the three combo boxes from Settings. Each show called from code clears the
 * password fields and rereads the company row, and each hide called from code writes the combo
 * indexes back. A chosen logo is checked and held in mLogo until Save writes it with the typed
 * details. An event filter on every child turns Esc into Back and Enter in a field into a move to
 * the next control.
 */
#include "masterdata/settings_dialog.h"

#include "widgets/alert_window.h"
#include "widgets/help_window.h"
#include "widgets/message_dialog.h"
#include "data/settings.h"
#include "data/tdm_1.h"
#include "masterdata/company_details.h"
#include "masterdata/master_texts.h"
#include "masterdata/password_change.h"
#include "platform/bounded_file.h"
#include "text/keyboard_rule_widget.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarvand {

namespace {

using namespace mdtexts;

constexpr int kLogoSide = 104;

// "Name (*.a)|*.a|Name (*.b)|*.b" as the open dialog of Qt writes it.
QString qtFilter(const QString &pairs) {
  // Keeps the even-indexed parts: "A (*.jpg)|*.jpg|B (*.jpeg)|*.jpeg" splits into four parts and
  // gives "A (*.jpg);;B (*.jpeg)"; a last name with no pattern after it is dropped.
  const QStringList parts = pairs.split(QLatin1Char('|'));
  QStringList names;
  for (int i = 0; i + 1 < parts.size(); i += 2)
    names << parts.at(i);
  return names.join(QStringLiteral(";;"));
}

// Index -1 is accepted and leaves the box with nothing selected; with three items, a stored 5 or
// -2 gives `initial` instead.
QComboBox *makeChoice(const QStringList &items, int index, int initial, const char *name, QWidget *parent) {
  auto *box = new QComboBox(parent);
  box->setObjectName(QString::fromLatin1(name));
  box->addItems(items);
  // A value the file holds that names no item falls back to the first start's.
  box->setCurrentIndex(index >= -1 && index < items.size() ? index : initial);
  return box;
}

QLineEdit *makeField(const char *name, QWidget *parent) {
  auto *e = new QLineEdit(parent);
  e->setObjectName(QString::fromLatin1(name));
  return e;
}

} // namespace

TSett::TSett(TDM_1 &dm, Settings &settings, QWidget *parent)
    : QDialog(parent), mDm(dm), mSettings(settings), mChooseFile([](QWidget *owner) {
        // The default chooser, which setFileChooser can replace; a cancelled dialog yields an
        // empty path.
        return QFileDialog::getOpenFileName(owner, QString(), QString(), qtFilter(kJpegFilter));
      }) {
  setObjectName(QStringLiteral("TSett"));
  setWindowTitle(kSettingsCaption);
  setLayoutDirection(Qt::RightToLeft);
  setModal(true);

  mTabs = new QTabWidget(this);
  mTabs->setObjectName(QStringLiteral("sPageControl1"));
  // Both tabs are built here, so mRepeat exists before the connection below uses it.
  mTabs->addTab(buildGeneralTab(), kTabGeneral);
  mTabs->addTab(buildSecurityTab(), kTabSecurity);

  mBack = new QPushButton(kSettingsBack, this);
  mBack->setObjectName(QStringLiteral("sBitBtn2"));
  mSave = new QPushButton(kSaveChanges, this);
  mSave->setObjectName(QStringLiteral("sBitBtn1"));
  auto *help = new QToolButton(this);
  help->setObjectName(QStringLiteral("HelpButton"));
  help->setText(QStringLiteral("?"));
  // With auto-default off, no button presses on Enter; Enter is handled by eventFilter.
  for (QPushButton *b : {mBack, mSave})
    b->setAutoDefault(false);
  auto *buttons = new QHBoxLayout;
  buttons->addWidget(mSave);
  buttons->addWidget(help);
  buttons->addStretch(1);
  buttons->addWidget(mBack);

  auto *layout = new QVBoxLayout(this);
  layout->addWidget(mTabs);
  layout->addLayout(buttons);
  setMinimumWidth(560);

  connect(mSave, &QPushButton::clicked, this, &TSett::saveCompany);
  connect(mBack, &QPushButton::clicked, this, &QDialog::reject);
  connect(help, &QToolButton::clicked, this, [] { openHelp(kSettingsHelp); });
  // Connected after makeChoice has set the stored index, so only the user's later changes are
  // announced; the -1 sent when the box is cleared is not passed on.
  connect(mRepeat, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (index >= 0) Q_EMIT repeatChoiceChanged(index);
  });
  installHelpKey(this, kSettingsHelp);

  // The screen sees Enter and Esc before its controls.
  for (QWidget *w : findChildren<QWidget *>())
    w->installEventFilter(this);
}

TSett::~TSett() = default;

QWidget *TSett::buildGeneralTab() {
  auto *page = new QWidget(mTabs);

  auto *company = new QGroupBox(kCompanyGroup, page);
  mName = makeField("sEdit1", company);
  mRegNo = makeField("sEdit2", company);
  mTell = makeField("sEdit3", company);
  mAddress = makeField("sEdit4", company);
  for (QLineEdit *e : {mName, mAddress})
    keyboard::persianOnEnter(e, true);
  for (QLineEdit *e : {mRegNo, mTell})
    keyboard::englishOnEnter(e, true);
  auto *form = new QFormLayout;
  form->addRow(kCompanyName, mName);
  form->addRow(kCompanyRegNo, mRegNo);
  form->addRow(kCompanyTell, mTell);
  form->addRow(kCompanyAddress, mAddress);

  mLogoBox = new QLabel(company);
  mLogoBox->setObjectName(QStringLiteral("Image1"));
  mLogoBox->setFixedSize(kLogoSide, kLogoSide);
  mLogoBox->setFrameShape(QFrame::Box);
  mLogoBox->setAlignment(Qt::AlignCenter);
  mLogoBox->setWordWrap(true);
  mLogoBox->setToolTip(kLogoHint);
  auto *choose = new QPushButton(kChoosePicture, company);
  choose->setObjectName(QStringLiteral("sButton1"));
  choose->setAutoDefault(false);
  connect(choose, &QPushButton::clicked, this, &TSett::chooseLogo);
  auto *logoColumn = new QVBoxLayout;
  logoColumn->addWidget(mLogoBox, 0, Qt::AlignHCenter);
  logoColumn->addWidget(choose);
  logoColumn->addStretch(1);
  auto *companyRow = new QHBoxLayout(company);
  companyRow->addLayout(form, 1);
  companyRow->addLayout(logoColumn);

  auto *alert = new QGroupBox(kAlertGroup, page);
  // A stored Alert outside 0..2 falls back to 1, the second item.
  mLookAhead =
      makeChoice({kLookAhead2Days, kLookAheadWeek, kLookAheadMonth}, mSettings.Alert, 1, "sComboBox1", alert);
  // A stored AlertIn outside 0..2 falls back to 2, only at login.
  mRepeat =
      makeChoice({kRepeat5Minutes, kRepeatHour, kRepeatLoginOnly}, mSettings.AlertIn, 2, "sComboBox2", alert);
  auto *alertForm = new QFormLayout(alert);
  alertForm->addRow(kLookAheadLabel, mLookAhead);
  alertForm->addRow(kRepeatLabel, mRepeat);

  auto *look = new QGroupBox(kLookGroup, page);
  // The skin list has one item; a Style of 0 selects it, and -1 or any other value leaves no item
  // selected.
  mSkin = makeChoice({kNoSkin}, mSettings.Style, -1, "sComboBox3", look);
  auto *lookForm = new QFormLayout(look);
  lookForm->addRow(kSkinLabel, mSkin);

  auto *layout = new QVBoxLayout(page);
  layout->addWidget(company);
  layout->addWidget(alert);
  layout->addWidget(look);
  layout->addStretch(1);
  return page;
}

QWidget *TSett::buildSecurityTab() {
  auto *page = new QWidget(mTabs);
  auto *group = new QGroupBox(kPasswordGroup, page);
  mCurrentPassword = makeField("MaskEdit1", group);
  mNewPassword = makeField("MaskEdit2", group);
  for (QLineEdit *e : {mCurrentPassword, mNewPassword})
    e->setEchoMode(QLineEdit::Password);
  auto *change = new QPushButton(kChangePassword, group);
  change->setObjectName(QStringLiteral("sButton2"));
  change->setAutoDefault(false);
  connect(change, &QPushButton::clicked, this, &TSett::changePassword);
  auto *form = new QFormLayout(group);
  form->addRow(kCurrentPassword, mCurrentPassword);
  form->addRow(kNewPassword, mNewPassword);
  form->addRow(QString(), change);
  auto *layout = new QVBoxLayout(page);
  layout->addWidget(group);
  layout->addStretch(1);
  return page;
}

void TSett::storeChoices() {
  // A box with no item selected stores -1.
  mSettings.Style = mSkin->currentIndex();
  mSettings.Alert = mLookAhead->currentIndex();
  mSettings.AlertIn = mRepeat->currentIndex();
}

void TSett::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  // A show the system sends, such as when a minimized window is restored, keeps the fields as they
  // are; only a show called from code resets them.
  if (event->spontaneous()) return;
  mCurrentPassword->clear();
  mNewPassword->clear();
  reloadCompany();
}

void TSett::hideEvent(QHideEvent *event) {
  QDialog::hideEvent(event);
  // Closing through Back or Esc hides the dialog from code, so the choices reach Settings on every
  // close.
  if (!event->spontaneous()) storeChoices();
}

void TSett::reloadCompany() {
  // Details typed but not saved are dropped: the row is read anew.
  CompanyDetails d;
  // When the read fails, the fields keep what they showed.
  if (!ui::guarded(this, [&] { d = company::load(*mDm.ADOLogo()); })) return;
  mName->setText(d.name);
  mRegNo->setText(d.regNo);
  mTell->setText(d.tell);
  mAddress->setText(d.address);
  // A picture that was chosen but not saved is replaced by the stored logo.
  mLogo = d.logo;
  showLogo(mLogo);
}

void TSett::showLogo(const QByteArray &jpeg) {
  QImage image;
  // No bytes, or bytes that don't decode to an image, show the size hint instead.
  if (!jpeg.isEmpty()) image = company::decodeJpeg(jpeg).image;
  if (image.isNull()) {
    // Before any logo: the empty box says what size fits it.
    mLogoBox->setPixmap(QPixmap());
    mLogoBox->setText(kLogoHint);
    return;
  }
  mLogoBox->setText(QString());
  // Drawn at 102 by 102 pixels, two fewer than the box, and stretched to a square whatever the
  // picture's proportions.
  mLogoBox->setPixmap(QPixmap::fromImage(
      image.scaled(kLogoSide - 2, kLogoSide - 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
}

void TSett::chooseLogo() {
  // No chooser, or an empty path from a cancelled dialog, leaves the logo as it is.
  const QString path = mChooseFile ? mChooseFile(this) : QString();
  if (!path.isEmpty()) loadLogoFile(path);
}

void TSett::loadLogoFile(const QString &path) {
  const platform::BoundedFile file = platform::readBoundedFile(path, platform::ReadKind::Picture);
  // Any outcome but Read is reported with refusalText, and the current logo is kept.
  if (file.outcome != platform::BoundedRead::Read) {
    ui::showError(this, platform::refusalText(path, file));
    return;
  }
  const QByteArray &data = file.bytes;
  const DecodedLogo decoded = company::decodeJpeg(data);
  if (!decoded.error.isEmpty()) {
    ui::showError(this, decoded.error);
    return;
  }
  // The file's own bytes are kept, not a re-encoded copy of the decoded image.
  mLogo = data;
  showLogo(mLogo);
}

void TSett::saveCompany() {
  CompanyDetails d;
  d.name = mName->text();
  d.regNo = mRegNo->text();
  d.tell = mTell->text();
  d.address = mAddress->text();
  d.logo = mLogo;
  // Writes the details and mLogo together; the result of guarded is not used, so nothing else
  // follows the write here.
  ui::guarded(this, [&] { company::save(*mDm.ADOLogo(), d); });
}

void TSett::changePassword() {
  PasswordChange outcome = PasswordChange::WrongCurrent;
  if (!ui::guarded(this, [&] {
        outcome = tarvand::changePassword(*mDm.ADOlogin(), mCurrentPassword->text(), mNewPassword->text());
      }))
    return;
  // On refusal both fields keep their text, so the user can correct one of them.
  if (outcome != PasswordChange::Changed) {
    ui::inform(this, passwordChangeMessage(outcome));
    return;
  }
  // Success goes to the alert window instead of a dialog, and the fields are cleared.
  alertWindow().showMessage(passwordChangeMessage(outcome));
  mCurrentPassword->clear();
  mNewPassword->clear();
}

bool TSett::eventFilter(QObject *watched, QEvent *event) {
  // Checked only while the dialog is shown, since the filter sits on every child.
  if (event->type() == QEvent::KeyPress && isVisible()) {
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key == Qt::Key_Escape) {
      // Goes through Back, so Esc closes the same way as the button does, via reject.
      mBack->click();
      return true;
    }
    // Enter moves on, except on a button or a list, which Enter works.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && qobject_cast<QLineEdit *>(watched)) {
      focusNextChild();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

} // namespace tarvand
