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

  static InstallSettings load();
};

} // namespace tarvand
