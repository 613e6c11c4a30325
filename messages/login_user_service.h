#pragma once

#include "messages/service_failure.h"
#include "messages/soap_envelope.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

namespace tarvand {

// The vendor's message-account service LoginUser (SOAP 1.1, document/literal,
// UTF-8) at LoginUser.asmx of the vendor's site. Its namespace is the site's
// root address and each call's SOAP action that namespace and the operation.
//
// Every call goes through its own network client, made and dropped with the
// call, and is never retried. A call either gives the result's texts or a
// ServiceFailure; the blocking forms throw the failure's Error instead.
class LoginUserService final : public QObject {
  Q_OBJECT
public:
  // `siteRoot`: "http://host/" or "https://host/" (a missing final "/" is
  // added); from Install.ini [Service] Host.
  explicit LoginUserService(const QString &siteRoot, QObject *parent = nullptr);
  ~LoginUserService() override;
  LoginUserService(const LoginUserService &) = delete;
  LoginUserService &operator=(const LoginUserService &) = delete;

  // How long a call may wait for bytes before it counts as a transport
  // failure (default 30 s).
  void setTimeout(int milliseconds) { mTimeoutMs = milliseconds; }

  QString ns() const { return mRoot; }
  QString endpoint() const { return mRoot + QStringLiteral("LoginUser.asmx"); }

  using ResultFn = std::function<void(const QStringList &values)>;
  using FailureFn = std::function<void(const ServiceFailure &failure)>;

  // Starts one call; exactly one of the two functions runs later, on this
  // object's thread, unless this object is destroyed first.
  void call(const QString &operation, const QList<soap::Argument> &arguments, ResultFn onResult,
            FailureFn onFailure);
  // The same, waiting in a local event loop. Throws Error.
  QStringList callAndWait(const QString &operation, const QList<soap::Argument> &arguments);

  // The account check: "0", "1" or "2" for a known account (isKnownAccount).
  void Active_Panel(const QString &email, const QString &password, ResultFn onResult, FailureFn onFailure);
  // The account's remaining credit, a text shown as it comes.
  void Get(const QString &email, const QString &password, ResultFn onResult, FailureFn onFailure);
  // Records `units` message units used; its answer is of no use.
  void Update(const QString &email, const QString &password, int units, ResultFn onResult,
              FailureFn onFailure);
  // The version announcement: version, web address, week-day digits, ...
  void info_velmira(ResultFn onResult, FailureFn onFailure);

  // Blocking forms.
  QString Active_Panel(const QString &email, const QString &password);
  QString Get(const QString &email, const QString &password);
  QString Update(const QString &email, const QString &password, int units);
  QStringList info_velmira();

  static bool isKnownAccount(const QString &answer);

private:
  QString mRoot;
  int mTimeoutMs = 30000;
};

} // namespace tarvand
