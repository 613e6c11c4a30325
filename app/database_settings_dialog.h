#pragma once

#include "data/settings.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QSpinBox;
class QPushButton;

namespace tarvand {

// Where the register is kept: the file of this computer, or a database on
// the office's PostgreSQL server (host, port, database, user, password), with
// a button that tries the connection before anything is kept. Accepting hands
// the choice back through options(); the caller saves and connects it.
class DatabaseSettingsDialog final : public QDialog {
  Q_OBJECT

public:
  DatabaseSettingsDialog(const DatabaseOptions &current, QWidget *parent = nullptr);

  // The choice as Config.ini keeps it (the password protected). Throws Error
  // when the key file cannot be used.
  DatabaseOptions options() const;
  // Tries the connection the fields describe; empty when it worked, else the
  // layer's text.
  QString testConnection() const;

private:
  void updateFields();

  QComboBox *mEngine = nullptr;
  QLineEdit *mHost = nullptr;
  QSpinBox *mPort = nullptr;
  QLineEdit *mDatabase = nullptr;
  QLineEdit *mUser = nullptr;
  QLineEdit *mPassword = nullptr;
  QPushButton *mTest = nullptr;
  QPushButton *mSave = nullptr;
};

} // namespace tarvand
