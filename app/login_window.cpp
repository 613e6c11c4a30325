/*
 * Runs the sign-in step against the data module's login dataset. Each show() call first ensures a
 * stored password exists, then loads the user names and shows either the fixed read-only name or a
 * combo of names. login() checks the chosen name and password; on success it hides this window and
 * shows the one given to setMainWindow(). Cancel, Esc and closing all lead to the programEnd
 * signal.
 */
#include "app/login_window.h"

#include "app/shell_texts.h"
#include "data/install_settings.h"
#include "data/login_check.h"
#include "data/tdm_1.h"
#include "data/users.h"
#include "widgets/fitted_window.h"
#include "widgets/message_dialog.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvand {

TLogin::TLogin(TDM_1 &dm, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      mDm(dm), mUser(new QLineEdit(this)), mUsers(new QComboBox(this)), mPassword(new QLineEdit(this)),
      mLogin(new QPushButton(texts::kLoginButton, this)),
      mCancel(new QPushButton(texts::kLoginCancel, this)) {
  setObjectName(QStringLiteral("TLogin"));
  setWindowTitle(texts::kLoginCaption);
  setLayoutDirection(Qt::RightToLeft);
  mUser->setObjectName(QStringLiteral("sEdit1"));
  mUser->setText(texts::kUserName);
  mUser->setReadOnly(true);
  // The fixed name is shown, not edited, and takes no focus, so Tab and Enter move only among the
  // password and the buttons.
  mUser->setFocusPolicy(Qt::NoFocus);
  mUsers->setObjectName(QStringLiteral("UserChoice"));
  mUsers->hide();
  mPassword->setObjectName(QStringLiteral("MaskEdit1"));
  mPassword->setEchoMode(QLineEdit::Password);
  mPassword->clear();
  mLogin->setObjectName(QStringLiteral("sBitBtn1"));
  mCancel->setObjectName(QStringLiteral("sBitBtn2"));
  // Auto-default is off on both buttons, leaving Enter to keyPressEvent below.
  mLogin->setAutoDefault(false);
  mCancel->setAutoDefault(false);

  auto *form = new QFormLayout;
  auto *userRow = new QHBoxLayout;
  userRow->setContentsMargins(0, 0, 0, 0);
  userRow->addWidget(mUser);
  userRow->addWidget(mUsers);
  form->addRow(QStringLiteral("کاربر"), userRow);
  form->addRow(QStringLiteral("رمز عبور"), mPassword);
  auto *hint =
      new QLabel(QStringLiteral("در نخستين ورود، رمز عبوري را که همراه برنامه آمده است وارد کنيد و سپس آن را "
                                "در تنظيمات برنامه تغيير دهيد."),
                 this);
  hint->setObjectName(QStringLiteral("HintLabel"));
  hint->setWordWrap(true);
  auto *buttons = new QHBoxLayout;
  buttons->addWidget(mLogin);
  buttons->addWidget(mCancel);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(hint);
  layout->addLayout(buttons);
  setFixedWidth(380);

  connect(mLogin, &QPushButton::clicked, this, &TLogin::login);
  connect(mCancel, &QPushButton::clicked, this, &TLogin::cancel);
}

void TLogin::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // Spontaneous show events come from the window system, such as restoring a minimised window.
  // Only a show() call centres the window and reloads the names.
  if (event->spontaneous()) return;
  ui::centerOnScreen(this);
  // The stored password is ensured before any login, starting from the install settings' initial
  // password hash.
  ui::guarded(this,
              [this] { ensureStoredPassword(*mDm.ADOlogin(), InstallSettings::load().initialPasswordHash); });
  // One name («مدير» alone, or no users) looks as it always did.
  QStringList names{texts::kUserName};
  ui::guarded(this, [&] { names = users::loginNames(mDm.Connection()); });
  // With one name, or a failed lookup that keeps the default list, the combo stays hidden. Two or
  // more names, such as the manager plus one added user, show the combo and give it focus.
  const bool choose = names.size() > 1;
  mUsers->clear();
  mUsers->addItems(names);
  mUsers->setVisible(choose);
  mUser->setVisible(!choose);
  if (!choose) mUser->setText(names.value(0, texts::kUserName));
  if (choose)
    mUsers->setFocus();
  else
    mPassword->setFocus();
}

void TLogin::login() {
  // An empty password is ignored, with no message.
  if (mPassword->text().isEmpty()) return;
  bool accepted = false;
  const QString name = mUsers->isHidden() ? mUser->text() : mUsers->currentText();
  // A false return from guarded() ends here, so the wrong-password message appears only for a
  // check that actually ran.
  if (!ui::guarded(this, [&] { accepted = logIn(*mDm.ADOlogin(), name, mPassword->text()); })) return;
  if (!accepted) {
    ui::inform(this, texts::kWrongPassword);
    return;
  }
  // The password is cleared before hiding so the next show starts with an empty field.
  mPassword->clear();
  hide();
  if (mMain) mMain->show();
}

void TLogin::cancel() {
  Q_EMIT programEnd();
}

void TLogin::keyPressEvent(QKeyEvent *event) {
  switch (event->key()) {
  case Qt::Key_Escape:
    mCancel->click();
    return;
  case Qt::Key_Return:
  case Qt::Key_Enter:
    // Enter moves to the next control, as on every screen: from the
    // password to the login button, where it presses the button.
    if (auto *button = qobject_cast<QPushButton *>(focusWidget()))
      button->click();
    else
      focusNextChild();
    return;
  default:
    QWidget::keyPressEvent(event);
  }
}

void TLogin::closeEvent(QCloseEvent *event) {
  // Closing the first window is cancelling: the program ends, nothing written.
  event->accept();
  // The isVisible() check means a close event reaching the window after login() has hidden it does
  // not emit programEnd.
  if (isVisible()) Q_EMIT programEnd();
}

} // namespace tarvand
