#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace tarvand {

// Settings fixed at installation, kept in Install.ini beside the program
// (TARVAND_INSTALL_INI elsewhere). Secrets there are kept protected: the
// initial login password as its salted hash, the others as the platform's
// protected form (a clear value still works).
struct InstallSettings {
  // The protected form of the password stored into an empty Pass table.
  QString initialPasswordHash;

  // Every host and address below is a root URL made by siteRootOf.
  // Root address of the vendor's web site ("https://host/"): the message
  // account service lives at LoginUser.asmx under it and takes it as its
  // namespace. [Service] Host.
  QString serviceRoot;
  // The twelve digits the message login offers as the account password.
  // [Service] AccountPassword, protected.
  QString accountPassword;
  // The SMS gateway: its root address, account and sender line. [Gateway]
  // Host, User, Password (protected), Sender.
  QString gatewayRoot;
  QString gatewayUser;
  QString gatewayPassword;
  QString senderNumber;
  // The public IPv4 address whose echo replies say the Internet is there.
  // [Internet] TestAddress.
  QString internetTestAddress;
  // The one password of every template package (13 printable ASCII
  // characters); it opens package archives and nothing else. [Packages]
  // Password, protected.
  QString packagePassword;

  // Where programs are downloaded from: the vendor's site root (Downloader,
  // the advanced edition's installer) and the host of the remote-support
  // tool ("https://host/"). [Update] Host, ToolsHost; an empty ToolsHost
  // means the same site.
  QString updateRoot;
  QString toolsRoot;
  // The vendor's Ed25519 public key (base64) that every downloaded program's
  // detached signature is checked against. [Update] PublicKey.
  QString updatePublicKey;

  // The maker's web pages for templates, opened in the browser: the page of
  // ready templates to download ([Packages] Page) and the template-setup
  // help ([Packages] HelpPage). Only http and https addresses are kept.
  QString templatesPage;
  QString templateHelpPage;

  // One Persian line for each host or address that was refused (naming its
  // key); shown at start.
  QStringList problems;

  static InstallSettings load();
};

// The root URL ("https://host/") that a host or address of Install.ini
// stands for, the one way every configured host becomes a URL: a bare host
// name or address (with a port or a folder if need be) means https; an http
// or https address is taken as written. Always ends in "/". Anything else (an
// ftp or file address, blanks, a user name, a query) is refused: nullopt.
std::optional<QString> siteRootOf(const QString &value);

} // namespace tarvand
