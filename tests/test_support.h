#pragma once

#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace tarvand::test {

// A fresh working folder for one test: TARVAND_HOME and TARVAND_INSTALL_INI
// point into it for as long as the object lives.
class TempHome final {
public:
  TempHome();
  ~TempHome();
  TempHome(const TempHome &) = delete;
  TempHome &operator=(const TempHome &) = delete;

  QString path() const { return mDir.path(); }
  QString file(const QString &relative) const;
  // Writes `text` (UTF-8) to `relative`, making folders as needed.
  void write(const QString &relative, const QByteArray &text) const;
  QByteArray read(const QString &relative) const;

private:
  QTemporaryDir mDir;
};

// Path of a program built next to the tests (tarvandctl, Tarvand).
QString binary(const QString &name);

} // namespace tarvand::test
