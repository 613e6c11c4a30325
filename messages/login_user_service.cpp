/*
 * Wraps the LoginUser SOAP service. Each named operation builds its argument list and hands it to
 * call, which posts one SOAP envelope through a new SinglePost and turns the reply into either the
 * result's texts or a ServiceFailure. The blocking forms go through callAndWait, which runs a
 * local event loop until one callback has run, then throws the failure's Error or returns the
 * values. mRoot is the trimmed site root ending in "/", and it serves as the base of both the SOAP
 * namespace and the endpoint.
 */
#include "messages/login_user_service.h"

#include "messages/single_post.h"

#include <QEventLoop>
#include <QUrl>

namespace tarvand {

namespace {

QString withSlash(const QString &root) {
  const QString r = root.trimmed();
  return r.endsWith(QLatin1Char('/')) ? r : r + QLatin1Char('/');
}

// Gives the first text, or an empty QString when the answer carried none.
QString singleValue(const QStringList &values) {
  return values.value(0);
}

} // namespace

LoginUserService::LoginUserService(const QString &siteRoot, QObject *parent)
    : QObject(parent), mRoot(withSlash(siteRoot)) {}

LoginUserService::~LoginUserService() = default;

void LoginUserService::call(const QString &operation, const QList<soap::Argument> &arguments,
                            ResultFn onResult, FailureFn onFailure) {
  // A connection of its own for every call, never sent twice; it goes with
  // the answer.
  auto *post = new SinglePost(this);
  // The time-out is read when the call starts, so a later setTimeout changes only calls started
  // after it.
  post->setTimeout(mTimeoutMs);
  post->addHeader(QByteArrayLiteral("Content-Type"), QByteArrayLiteral("text/xml; charset=utf-8"));
  post->addHeader(QByteArrayLiteral("SOAPAction"), soap::soapAction(mRoot, operation));
  post->addHeader(QByteArrayLiteral("User-Agent"), QByteArrayLiteral("Mozilla/5.0"));
  post->start(
      QUrl(endpoint()), soap::requestBody(mRoot, operation, arguments),
      [post, operation, onResult = std::move(onResult),
       onFailure = std::move(onFailure)](const SinglePost::Result &reply) {
        post->deleteLater();
        // Status 0 is handled as "no HTTP answer" and goes straight to the transport failure
        // below.
        const int status = reply.status;
        // An ASP.NET service sends its faults with status 500: read the
        // body first so that a fault is told apart from a broken server.
        if (status != 0) {
          const soap::Response r = soap::parseResponse(reply.body, operation);
          if (r.fault) {
            onFailure(
                {ServiceFailure::Kind::Fault, QStringLiteral("%1: SOAP fault: %2").arg(operation, *r.fault)});
            return;
          }
          // This is checked only after the fault test. So a 500 whose body holds a SOAP fault
          // reports Kind::Fault, while a 500 with any other body reports Kind::Http with its
          // status and reason.
          if (status >= 300) {
            onFailure({ServiceFailure::Kind::Http,
                       QStringLiteral("%1: HTTP %2 %3").arg(operation).arg(status).arg(reply.reason)});
            return;
          }
          // A 2xx reply that did not arrive in full falls through to the transport failure. A
          // complete body that parses to an error reports Kind::Reply.
          if (reply.complete()) {
            if (r.error)
              onFailure({ServiceFailure::Kind::Reply, operation + QStringLiteral(": ") + *r.error});
            else
              onResult(r.values);
            return;
          }
        }
        // Reached for status 0 and for an incomplete 2xx reply; the text is the reply's own error.
        onFailure({ServiceFailure::Kind::Transport, operation + QStringLiteral(": ") + reply.error});
      });
}

// The callbacks capture these locals by reference, which is sound only because the function does
// not return before one of them has run or the loop has ended.
QStringList LoginUserService::callAndWait(const QString &operation, const QList<soap::Argument> &arguments) {
  QEventLoop loop;
  std::optional<QStringList> values;
  std::optional<ServiceFailure> failure;
  call(
      operation, arguments,
      [&](const QStringList &v) {
        values = v;
        loop.quit();
      },
      [&](const ServiceFailure &f) {
        failure = f;
        loop.quit();
      });
  // A callback may already have run inside call. A quit before exec would not stop a later exec,
  // so the loop is entered only while neither value is set.
  if (!values && !failure) loop.exec();
  if (failure) throw failure->error();
  return *values;
}

// The asynchronous forms differ only in the operation name and the named arguments they pass to
// call.
void LoginUserService::Active_Panel(const QString &email, const QString &password, ResultFn onResult,
                                    FailureFn onFailure) {
  call(QStringLiteral("Active_Panel"),
       {{QStringLiteral("email"), email}, {QStringLiteral("password"), password}}, std::move(onResult),
       std::move(onFailure));
}

void LoginUserService::Get(const QString &email, const QString &password, ResultFn onResult,
                           FailureFn onFailure) {
  call(QStringLiteral("Get"), {{QStringLiteral("email"), email}, {QStringLiteral("password"), password}},
       std::move(onResult), std::move(onFailure));
}

void LoginUserService::Update(const QString &email, const QString &password, int units, ResultFn onResult,
                              FailureFn onFailure) {
  // The units go as decimal text under "new_sms_count", for example 6 as "6".
  call(QStringLiteral("Update"),
       {{QStringLiteral("email"), email},
        {QStringLiteral("password"), password},
        {QStringLiteral("new_sms_count"), QString::number(units)}},
       std::move(onResult), std::move(onFailure));
}

void LoginUserService::info_velmira(ResultFn onResult, FailureFn onFailure) {
  // The argument "ver" is always the fixed text "1".
  call(QStringLiteral("info_velmira"), {{QStringLiteral("ver"), QStringLiteral("1")}}, std::move(onResult),
       std::move(onFailure));
}

// The blocking account, credit and update forms keep only the first text of the answer;
// info_velmira returns the whole list.
QString LoginUserService::Active_Panel(const QString &email, const QString &password) {
  return singleValue(callAndWait(QStringLiteral("Active_Panel"),
                                 {{QStringLiteral("email"), email}, {QStringLiteral("password"), password}}));
}

QString LoginUserService::Get(const QString &email, const QString &password) {
  return singleValue(callAndWait(QStringLiteral("Get"),
                                 {{QStringLiteral("email"), email}, {QStringLiteral("password"), password}}));
}

QString LoginUserService::Update(const QString &email, const QString &password, int units) {
  return singleValue(
      callAndWait(QStringLiteral("Update"), {{QStringLiteral("email"), email},
                                             {QStringLiteral("password"), password},
                                             {QStringLiteral("new_sms_count"), QString::number(units)}}));
}

QStringList LoginUserService::info_velmira() {
  return callAndWait(QStringLiteral("info_velmira"), {{QStringLiteral("ver"), QStringLiteral("1")}});
}

// An exact text match, so " 1" or "3" counts as unknown.
bool LoginUserService::isKnownAccount(const QString &answer) {
  return answer == QLatin1String("0") || answer == QLatin1String("1") || answer == QLatin1String("2");
}

} // namespace tarvand
