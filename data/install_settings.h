#pragma once

#include <QString>

namespace tarvand {

// Settings fixed at installation, kept in Install.ini beside the program
// (TARVAND_INSTALL_INI elsewhere). Secrets there are kept protected: the
// initial login password as its salted hash, the others as the platform's
// protected form (a clear value still works).
struct InstallSettings {
  // The protected form of the password stored into an empty Pass table.
  QString initialPasswordHash;

  static InstallSettings load();
};

} // namespace tarvand
