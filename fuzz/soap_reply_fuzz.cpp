// Replies of the vendor's message-account service: whatever a server, or
// anything between us and it, sends back.

#include "fuzz/fuzz_support.h"
#include "messages/login_user_service.h"
#include "messages/soap_envelope.h"

using namespace tarvand;

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz::start(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > 64 * 1024) return 0;
  const QByteArray body = fuzz::bytesOf(data, size);
  for (const char *operation : {"Active_Panel", "Get", "Update", "info_velmira"}) {
    const soap::Response r = soap::parseResponse(body, QString::fromLatin1(operation));
    if (!r.values.isEmpty()) (void)LoginUserService::isKnownAccount(r.values.first());
  }
  return 0;
}
