#include "messages/internet_test.h"

#include "platform/echo_probe.h"

#include <QHostAddress>
#include <QPointer>
#include <QThread>
#include <memory>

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

void startInternetTest(const QString &address, QObject *context, std::function<void(bool reachable)> done,
                       std::function<bool()> request) {
  auto outcome = std::make_shared<bool>(false);
  QThread *worker = QThread::create([address, outcome, request = std::move(request)] {
    *outcome = request ? internetReachable(request) : internetReachable(address);
  });
  QPointer<QObject> target(context);
  // finished is emitted on the worker; the queued hop brings the outcome to
  // the context's thread, and the thread object goes once it has ended.
  QObject::connect(worker, &QThread::finished, context, [outcome, target, done = std::move(done)] {
    if (target) done(*outcome);
  });
  QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
  worker->start();
}

} // namespace tarvand
