#include "data/install_settings.h"

#include "data/ini_file.h"
#include "platform/app_paths.h"

namespace tarvand {

InstallSettings InstallSettings::load() {
  const IniFile ini = IniFile::load(paths::installIniPath());
  InstallSettings s;
  s.initialPasswordHash =
      ini.readString(QStringLiteral("Login"), QStringLiteral("InitialPassword"), QString());
  return s;
}

} // namespace tarvand
