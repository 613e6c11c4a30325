// Install.ini: the settings the installer leaves beside the program
// (addresses, protected passwords, the update key).

#include "core/error.h"
#include "data/install_settings.h"
#include "fuzz/fuzz_support.h"
#include "platform/secret_box.h"

#include <QFile>
#include <QUrl>

using namespace tarvand;

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz::start(false);
  (void)secrets::protect(QStringLiteral("seed"));
  qputenv("TARVAND_INSTALL_INI", QFile::encodeName(fuzz::scratch() + QStringLiteral("/Install.ini")));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > 64 * 1024) return 0;
  fuzz::writeScratch(QStringLiteral("Install.ini"), fuzz::bytesOf(data, size));
  try {
    const InstallSettings s = InstallSettings::load();
    // The roots become the addresses the program calls.
    for (const QString &root : {s.serviceRoot, s.gatewayRoot, s.updateRoot, s.toolsRoot})
      (void)QUrl(root).resolved(QUrl(QStringLiteral("LoginUser.asmx")));
    (void)QByteArray::fromBase64(s.updatePublicKey.toLatin1());
  } catch (const Error &) {
  }
  return 0;
}
