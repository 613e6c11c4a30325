// The update path's outside input: the version announcement (a SOAP reply
// whose values are a version, a web address and week-day digits), the
// ver.ini that Downloader left, and the signed manifest of a download.

#include "fuzz/fuzz_support.h"
#include "messages/soap_envelope.h"
#include "updates/signature.h"
#include "updates/version_check.h"

#include <fuzzer/FuzzedDataProvider.h>

using namespace tarvand;

namespace {
// Public half of a key pair made once at start; every fuzzed signature is checked against it.
QByteArray gPublicKey;
}

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz::start(false);
  gPublicKey = signature::generateKeyPair().publicKey;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > 64 * 1024) return 0;
  // The input is cut in this order: up to 4096 bytes of ver.ini, up to 1024 bytes of signature, a
  // week day from 1 to 7, and everything left over as the SOAP reply.
  FuzzedDataProvider in(data, size);
  const std::string verIni = in.ConsumeRandomLengthString(4096);
  const std::string sig = in.ConsumeRandomLengthString(1024);
  const int weekday = in.ConsumeIntegralInRange(1, 7);
  const std::string reply = in.ConsumeRemainingBytesAsString();

  // ver.ini goes into the scratch folder, where UpdateCheck is pointed below; the signature bytes
  // are also read as a version text and compared with the ver.ini text.
  const QString verPath = fuzz::writeScratch(QStringLiteral("ver.ini"), QByteArray::fromStdString(verIni));
  (void)signature::checkBytes(QByteArrayLiteral("program"), QByteArray::fromStdString(sig), gPublicKey,
                              {QStringLiteral("Downloader"), QStringLiteral("23"), QStringLiteral("22")});
  (void)signature::compareVersions(QString::fromStdString(sig), QString::fromStdString(verIni));

  const soap::Response answer =
      soap::parseResponse(QByteArray::fromStdString(reply), QStringLiteral("info_velmira"));
  bool ifUpdateNeed = true;
  UpdateCheck check(ifUpdateNeed);
  check.setVerIniPath(verPath);
  // The day comes from the input rather than the clock, so every week day is reached.
  check.setToday([weekday] { return weekday; });
  // The fetch answers from the parsed reply: a parse error or a SOAP fault takes the failure path,
  // and anything else hands its values on.
  check.setFetch([&answer](std::function<void(const QStringList &)> done, std::function<void()> failed) {
    if (answer.error || answer.fault)
      failed();
    else
      done(answer.values);
  });
  // An announced address is only checked with isBrowsableAddress; nothing is opened.
  QObject::connect(&check, &UpdateCheck::openAddress, &check,
                   [](const QUrl &url) { (void)isBrowsableAddress(url); });
  check.manualCheck();
  return 0;
}
