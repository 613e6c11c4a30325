#include "messages/internet_test.h"

#include "platform/echo_probe.h"

#include <QHostAddress>

namespace tarvand {

bool internetReachable(const std::function<bool()> &request) {
  int replies = 0;
  for (int i = 0; i < kEchoRequests; ++i)
    if (request()) ++replies;
  return replies >= kEchoRepliesNeeded;
}

bool internetReachable(const QString &address) {
  const QHostAddress host(address.trimmed());
  if (host.protocol() != QAbstractSocket::IPv4Protocol) return false;
  return internetReachable([&host] { return echo::request(host, kEchoTimeoutMs); });
}

} // namespace tarvand
