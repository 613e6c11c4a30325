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

// The offscreen platform's one screen is 800 × 800 unless a configuration file
// says otherwise: this gives it the 1366 × 768 screen (96 DPI) of an office
// laptop. Does nothing on another platform (xvfb-run chooses its own screen).
// Made before the application, kept for as long as it lives.
class LaptopScreen final {
public:
  LaptopScreen();
  LaptopScreen(const LaptopScreen &) = delete;
  LaptopScreen &operator=(const LaptopScreen &) = delete;

private:
  QTemporaryDir mDir;
};

// Path of a program built next to the tests (tarvandctl, Tarvand).
QString binary(const QString &name);

} // namespace tarvand::test
