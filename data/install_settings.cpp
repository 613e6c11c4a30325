/*
 * Reads Install.ini into one InstallSettings and turns its hosts and addresses into root URLs.
 * load reads the file once through IniFile and trims every value. Each host goes through
 * siteRootOf; a refused one becomes an empty string plus a line in problems, so loading goes on.
 * Template pages must be full addresses and are kept as written rather than reduced to a root.
 */
#include "data/install_settings.h"

#include "data/ini_file.h"
#include "platform/app_paths.h"
#include "platform/secret_box.h"

#include <QUrl>

namespace tarvand {

namespace {} // namespace

std::optional<QString> siteRootOf(const QString &value) {
  QString text = value.trimmed();
  if (text.isEmpty()) return std::nullopt;
  if (!text.contains(QStringLiteral("://"))) text.prepend(QStringLiteral("https://"));
  const QUrl url(text, QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
      url.host().isEmpty() || !url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment() ||
      text.contains(QLatin1Char(' ')))
    return std::nullopt;
  QString root = url.toString(QUrl::FullyEncoded);
  if (!root.endsWith(QLatin1Char('/'))) root += QLatin1Char('/');
  return root;
}

InstallSettings InstallSettings::load() {
  const IniFile ini = IniFile::load(paths::installIniPath());
  InstallSettings s;
  s.initialPasswordHash =
      ini.readString(QStringLiteral("Login"), QStringLiteral("InitialPassword"), QString());
  const auto text = [&ini](const char *section, const char *key) {
    return ini.readString(QString::fromLatin1(section), QString::fromLatin1(key), QString()).trimmed();
  };
  // An address that cannot be used is left out (its feature then says its
  // setting is missing) and named, with what to write instead.
  const auto refuse = [&s](const char *section, const char *key, const QString &value, const QString &write) {
    s.problems << QStringLiteral("نشاني [%1] %2 در Install.ini پذيرفته نشد: «%3»؛ %4")
                      .arg(QString::fromLatin1(section), QString::fromLatin1(key), value, write);
    return QString();
  };
  // Every host or address becomes a root URL the same way.
  const auto root = [&](const char *section, const char *key) {
    const QString value = text(section, key);
    if (value.isEmpty()) return QString();
    if (const std::optional<QString> url = siteRootOf(value)) return *url;
    return refuse(section, key, value,
                  QStringLiteral("نام ميزبان (مانند example.ir) يا نشاني کامل http يا https بنويسيد"));
  };
  s.serviceRoot = root("Service", "Host");
  s.accountPassword = secrets::unprotect(text("Service", "AccountPassword"));
  s.gatewayRoot = root("Gateway", "Host");
  s.gatewayUser = text("Gateway", "User");
  s.gatewayPassword = secrets::unprotect(text("Gateway", "Password"));
  s.senderNumber = text("Gateway", "Sender");
  s.internetTestAddress = text("Internet", "TestAddress");
  s.packagePassword = secrets::unprotect(text("Packages", "Password"));
  s.updateRoot = root("Update", "Host");
  s.toolsRoot = root("Update", "ToolsHost");
  // This fallback also applies when ToolsHost was refused, since root then returns an empty
  // string.
  if (s.toolsRoot.isEmpty()) s.toolsRoot = s.updateRoot;
  s.updatePublicKey = text("Update", "PublicKey");
  const auto page = [&](const char *section, const char *key) {
    const QString value = text(section, key);
    if (value.isEmpty()) return QString();
    // Unlike root, a bare host is refused here. An accepted page keeps its own path and is not cut
    // back to a root, but a query still makes siteRootOf refuse it.
    if (value.contains(QStringLiteral("://")) && siteRootOf(value)) return value;
    return refuse(section, key, value, QStringLiteral("نشاني کامل http يا https بنويسيد"));
  };
  s.templatesPage = page("Packages", "Page");
  s.templateHelpPage = page("Packages", "HelpPage");
  return s;
}

} // namespace tarvand
