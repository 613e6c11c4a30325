/*
 * Turns one reminder into a form POST to the SMS gateway and reports whether it was taken. sendUrl
 * and body build the address and form from the account and message. post hands them to a fresh
 * SinglePost with fixed headers and maps its Result to a ServiceFailure or nullopt. postAndWait
 * wraps post in a local event loop.
 */
#include "messages/sms_gateway.h"

#include "data/install_settings.h"
#include "messages/single_post.h"

#include <QEventLoop>

namespace tarvand {

GatewayAccount GatewayAccount::fromInstall(const InstallSettings &install) {
  return {install.gatewayRoot, install.gatewayUser, install.gatewayPassword, install.senderNumber};
}

SmsGateway::SmsGateway(GatewayAccount account, QObject *parent)
    : QObject(parent), mAccount(std::move(account)) {}

SmsGateway::~SmsGateway() = default;

QUrl SmsGateway::sendUrl(const QString &root) {
  QString r = root.trimmed();
  if (!r.endsWith(QLatin1Char('/'))) r += QLatin1Char('/');
  // The gateway's documented address ends in "?": an empty query.
  return QUrl(r + QStringLiteral("webservice/rest/sms_send?"));
}

QByteArray SmsGateway::body(const GatewayAccount &account, const GatewayMessage &message) {
  const std::pair<const char *, QString> fields[] = {
      {"login_username", account.user},      {"login_password", account.password},
      {"receiver_number", message.receiver}, {"note_arr[]", message.text},
      {"sender_number", account.sender},     {"date", QString::number(message.moment)},
  };
  QByteArray out;
  for (const auto &[name, value] : fields) {
    // Pairs are joined by '&' only after the first one; an empty value still gives "name=". Names
    // go out unencoded, so "note_arr[]" keeps its brackets.
    if (!out.isEmpty()) out += '&';
    out += name;
    out += '=';
    out += QUrl::toPercentEncoding(value);
  }
  return out;
}

void SmsGateway::post(const GatewayMessage &message, DoneFn done) {
  // A connection of its own for every message, never sent twice: a second
  // send is a second text on the customer's phone.
  auto *post = new SinglePost(this);
  post->setTimeout(mTimeoutMs);
  post->addHeader(QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/x-www-form-urlencoded"));
  post->addHeader(QByteArrayLiteral("Accept"),
                  QByteArrayLiteral("text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8"));
  post->addHeader(QByteArrayLiteral("User-Agent"),
                  QByteArrayLiteral("Mozilla/3.0 (compatible; Indy Library)"));
  post->start(
      sendUrl(mAccount.root), body(mAccount, message),
      [post, done = std::move(done)](const SinglePost::Result &reply) {
        // deleteLater waits for the event loop, so the SinglePost is not destroyed while it is
        // still calling this lambda. The status is checked first: 503 is an Http failure even if
        // the read broke off, while 200 with an error, or no status line at all, is a Transport
        // failure.
        post->deleteLater();
        // The detail names the status or the socket's complaint, never
        // the body we sent: it holds the gateway password.
        if (reply.status >= 400)
          done(ServiceFailure{ServiceFailure::Kind::Http,
                              QStringLiteral("sms_send: HTTP %1").arg(reply.status)});
        else if (reply.status == 0 || !reply.complete())
          done(ServiceFailure{ServiceFailure::Kind::Transport, QStringLiteral("sms_send: ") + reply.error});
        else
          done(std::nullopt);
      });
}

std::optional<ServiceFailure> SmsGateway::postAndWait(const GatewayMessage &message) {
  // finished covers the case where the callback has already run when post returns: a quit before
  // exec would be lost and the loop would wait forever.
  QEventLoop loop;
  bool finished = false;
  std::optional<ServiceFailure> result;
  post(message, [&](const std::optional<ServiceFailure> &failure) {
    result = failure;
    finished = true;
    loop.quit();
  });
  if (!finished) loop.exec();
  return result;
}

} // namespace tarvand
