#pragma once

#include "messages/service_failure.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

namespace tarvand {

struct InstallSettings;

// The gateway's account and our sender line (Install.ini [Gateway]).
struct GatewayAccount {
  QString root; // "http://host/" or "https://host/"
  QString user;
  QString password;
  QString sender;

  static GatewayAccount fromInstall(const InstallSettings &install);
};

// One reminder for the gateway: who receives it, its text, and when it
// arrives (seconds since 1970-01-01 00:00 UTC, see arrivalMoment).
struct GatewayMessage {
  QString receiver;
  QString text;
  qint64 moment = 0;
};

// The send call of the SMS gateway: a form POST to webservice/rest/sms_send?
// under the gateway's root. The gateway's reply body is not read: a completed
// exchange is accepted; a transport failure or an error status is a failure.
class SmsGateway final : public QObject {
  Q_OBJECT
public:
  explicit SmsGateway(GatewayAccount account, QObject *parent = nullptr);
  ~SmsGateway() override;
  SmsGateway(const SmsGateway &) = delete;
  SmsGateway &operator=(const SmsGateway &) = delete;

  void setTimeout(int milliseconds) { mTimeoutMs = milliseconds; }

  static QUrl sendUrl(const QString &root);
  // The form body: login_username, login_password, receiver_number,
  // note_arr[], sender_number, date, in this order; each value UTF-8 and
  // percent-encoded (a blank as %20), names as they are.
  static QByteArray body(const GatewayAccount &account, const GatewayMessage &message);

  using DoneFn = std::function<void(const std::optional<ServiceFailure> &failure)>;
  // Posts one message; `done` runs later with nullopt when the gateway took
  // it, or the failure.
  void post(const GatewayMessage &message, DoneFn done);
  // The same, waiting in a local event loop; nullopt when accepted.
  std::optional<ServiceFailure> postAndWait(const GatewayMessage &message);

private:
  GatewayAccount mAccount;
  int mTimeoutMs = 30000;
};

} // namespace tarvand
