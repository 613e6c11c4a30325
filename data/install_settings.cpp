#include "data/install_settings.h"

#include "data/ini_file.h"
#include "platform/app_paths.h"
#include "platform/secret_box.h"

namespace tarvand {

namespace {

// Downloads go over https unless Install.ini names another scheme; the
// signature check holds either way.
QString siteRoot(QString host) {
  if (host.isEmpty()) return host;
  if (!host.contains(QStringLiteral("://"))) host.prepend(QStringLiteral("https://"));
  if (!host.endsWith(QLatin1Char('/'))) host += QLatin1Char('/');
  return host;
}

} // namespace

InstallSettings InstallSettings::load() {
  const IniFile ini = IniFile::load(paths::installIniPath());
  InstallSettings s;
  s.initialPasswordHash =
      ini.readString(QStringLiteral("Login"), QStringLiteral("InitialPassword"), QString());
  const auto text = [&ini](const char *section, const char *key) {
    return ini.readString(QString::fromLatin1(section), QString::fromLatin1(key), QString()).trimmed();
  };
  s.serviceRoot = text("Service", "Host");
  s.accountPassword = secrets::unprotect(text("Service", "AccountPassword"));
  s.gatewayRoot = text("Gateway", "Host");
  s.gatewayUser = text("Gateway", "User");
  s.gatewayPassword = secrets::unprotect(text("Gateway", "Password"));
  s.senderNumber = text("Gateway", "Sender");
  s.internetTestAddress = text("Internet", "TestAddress");
  s.packagePassword = secrets::unprotect(text("Packages", "Password"));
  s.updateRoot = siteRoot(text("Update", "Host"));
  s.toolsRoot = siteRoot(text("Update", "ToolsHost"));
  if (s.toolsRoot.isEmpty()) s.toolsRoot = s.updateRoot;
  s.updatePublicKey = text("Update", "PublicKey");
  return s;
}

} // namespace tarvand
