/*
 * Shows the current DatabaseOptions as an engine choice plus server fields, and updateFields()
 * enables those fields only when the server entry is picked. The test button and options() both
 * read the fields at the moment they run, so what is tested is what the caller would save. Save
 * refuses a server choice whose host, database or user is empty.
 */
#include "app/database_settings_dialog.h"

#include "app/database_texts.h"
#include "core/error.h"
#include "data/database.h"
#include "widgets/message_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tarvand {

DatabaseSettingsDialog::DatabaseSettingsDialog(const DatabaseOptions &current, QWidget *parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("DatabaseSettings"));
  setWindowTitle(dbtexts::kTitle);
  setLayoutDirection(Qt::RightToLeft);

  auto *form = new QFormLayout;
  mEngine = new QComboBox(this);
  mEngine->setObjectName(QStringLiteral("Engine"));
  mEngine->addItem(dbtexts::kEngineFile, QStringLiteral("sqlite"));
  mEngine->addItem(dbtexts::kEngineServer, QStringLiteral("postgresql"));
  // Index 1 is the server entry added just above. The accept check and updateFields() also test
  // index 1, so the item order and these checks must stay in step.
  mEngine->setCurrentIndex(current.usesServer() ? 1 : 0);
  form->addRow(dbtexts::kEngine, mEngine);

  // Addresses, names and passwords are Latin: typed left to right.
  auto latin = [this](QLineEdit *edit, const QString &name, const QString &text) {
    edit->setObjectName(name);
    edit->setLayoutDirection(Qt::LeftToRight);
    edit->setText(text);
    edit->setMinimumWidth(220);
  };
  mHost = new QLineEdit(this);
  latin(mHost, QStringLiteral("Host"), current.Host);
  form->addRow(dbtexts::kHost, mHost);
  mPort = new QSpinBox(this);
  mPort->setObjectName(QStringLiteral("Port"));
  mPort->setRange(1, 65535);
  // A stored port of 0 or below falls back to 5432, PostgreSQL's usual port. The spin box range
  // keeps typed values within 1..65535.
  mPort->setValue(current.Port > 0 ? current.Port : 5432);
  mPort->setLayoutDirection(Qt::LeftToRight);
  form->addRow(dbtexts::kPort, mPort);
  mDatabase = new QLineEdit(this);
  latin(mDatabase, QStringLiteral("Database"), current.Database);
  form->addRow(dbtexts::kDatabase, mDatabase);
  mUser = new QLineEdit(this);
  latin(mUser, QStringLiteral("User"), current.User);
  form->addRow(dbtexts::kUser, mUser);
  mPassword = new QLineEdit(this);
  // The field is set empty first, so when password() throws below, the field stays blank.
  latin(mPassword, QStringLiteral("Password"), QString());
  mPassword->setEchoMode(QLineEdit::Password);
  try {
    mPassword->setText(current.password());
  } catch (const Error &) {
    // A damaged key file: the password is typed again.
  }
  form->addRow(dbtexts::kPassword, mPassword);

  auto *buttons = new QDialogButtonBox(this);
  mTest = buttons->addButton(dbtexts::kTest, QDialogButtonBox::ActionRole);
  mTest->setObjectName(QStringLiteral("Test"));
  mSave = buttons->addButton(dbtexts::kSave, QDialogButtonBox::AcceptRole);
  mSave->setObjectName(QStringLiteral("Save"));
  QPushButton *cancel = buttons->addButton(dbtexts::kBack, QDialogButtonBox::RejectRole);
  cancel->setObjectName(QStringLiteral("Cancel"));
  connect(mTest, &QPushButton::clicked, this, [this] {
    const QString failure = testConnection();
    ui::inform(this, failure.isEmpty() ? dbtexts::kTestPassed : dbtexts::kTestFailed + u'\n' + failure);
  });
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    // Only the server choice is checked. The file choice accepts whatever the disabled fields
    // hold, and options() still copies them.
    if (mEngine->currentIndex() == 1 &&
        (mHost->text().trimmed().isEmpty() || mDatabase->text().trimmed().isEmpty() ||
         mUser->text().trimmed().isEmpty())) {
      ui::inform(this, dbtexts::kNeedsName);
      return;
    }
    accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(mEngine, &QComboBox::currentIndexChanged, this, [this] { updateFields(); });

  auto *layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
  updateFields();
}

void DatabaseSettingsDialog::updateFields() {
  const bool server = mEngine->currentIndex() == 1;
  for (QWidget *w :
       {static_cast<QWidget *>(mHost), static_cast<QWidget *>(mPort), static_cast<QWidget *>(mDatabase),
        static_cast<QWidget *>(mUser), static_cast<QWidget *>(mPassword), static_cast<QWidget *>(mTest)})
    w->setEnabled(server);
}

DatabaseOptions DatabaseSettingsDialog::options() const {
  DatabaseOptions o;
  // The engine is taken from the item data ("sqlite" or "postgresql"), not from the shown caption,
  // so changing a caption does not change what is stored.
  o.Engine = mEngine->currentData().toString();
  o.Host = mHost->text().trimmed();
  o.Port = mPort->value();
  o.Database = mDatabase->text().trimmed();
  o.User = mUser->text().trimmed();
  // setPassword() protects the password and, per the header, can throw Error. testConnection()
  // calls options() inside its try, so that Error becomes failure text there.
  o.setPassword(mPassword->text());
  return o;
}

QString DatabaseSettingsDialog::testConnection() const {
  try {
    // tables() is called after open() so the test also reads from the database. Any Error from
    // options(), open() or tables() is returned as text.
    Database probe;
    probe.open(options().address());
    probe.tables();
  } catch (const Error &e) {
    return e.message();
  }
  return QString();
}

} // namespace tarvand
