/*
 * Judges whether the internet can be reached: when ICMP echo is allowed, it sends kEchoRequests
 * echoes to an IPv4 address and needs kEchoRepliesNeeded replies; otherwise it asks for the
 * system's connection state. startInternetTest does this on its own QThread and delivers the
 * answer on the context's thread.
 */
#include "messages/internet_test.h"

#include "platform/echo_probe.h"
#include "platform/network_state.h"

#include <QHostAddress>
#include <QPointer>
#include <QThread>
#include <atomic>
#include <memory>

namespace tarvand {

bool internetReachable(const std::function<bool()> &request) {
  int replies = 0;
  for (int i = 0; i < kEchoRequests; ++i)
    if (request()) ++replies;
  return replies >= kEchoRepliesNeeded;
}

InternetProbes systemProbes() {
  return {&echo::icmpAvailable,
          [](const QString &address) {
            // One counter for all calls and threads, so each echo gets a fresh sequence number; it
            // wraps from 65535 to 0.
            static std::atomic<quint16> sequence{0};
            return echo::icmpRequest(QHostAddress(address), kEchoTimeoutMs, ++sequence);
          },
          &internetConnectionUp};
}

bool internetReachable(const QString &address, const InternetProbes &probes) {
  if (!probes.echoAllowed()) return probes.connectionUp();
  const QHostAddress host(address.trimmed());
  // A host name, an IPv6 address or unparsable text gives false without sending anything.
  if (host.protocol() != QAbstractSocket::IPv4Protocol) return false;
  const QString ipv4 = host.toString();
  return internetReachable([&] { return probes.echoRequest(ipv4); });
}

void startInternetTest(const QString &address, QObject *context, std::function<void(bool reachable)> done,
                       InternetProbes probes) {
  auto outcome = std::make_shared<bool>(false);
  QThread *worker = QThread::create(
      [address, outcome, probes = std::move(probes)] { *outcome = internetReachable(address, probes); });
  QPointer<QObject> target(context);
  // finished is emitted on the worker; the queued hop brings the outcome to
  // the context's thread, and the thread object goes once it has ended.
  QObject::connect(worker, &QThread::finished, context, [outcome, target, done = std::move(done)] {
    // A context destroyed before the test ends gets no call.
    if (target) done(*outcome);
  });
  QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
  worker->start();
}

} // namespace tarvand
