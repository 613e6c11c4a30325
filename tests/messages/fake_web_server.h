#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

class QTcpServer;
class QTcpSocket;

namespace tarvand::test {

// A small HTTP/1.1 server on 127.0.0.1 (a free port) that plays the vendor's
// message-account service and the SMS gateway for the tests. It answers one
// request per connection and closes it.
class FakeWebServer final : public QObject {
  Q_OBJECT
public:
  struct Request {
    QByteArray method;
    QByteArray target;                    // path and query as sent
    QMap<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;
  };

  // What the service answers to one operation.
  struct SoapAnswer {
    enum class Kind { Result, Fault, HttpError, Drop } kind = Kind::Result;
    QStringList values; // one value: a plain result; more: a list of strings
    QString text;       // fault string, or body of the HTTP error
    int delayMs = 0;    // wait this long before answering
  };

  // With `tls`, the server speaks HTTPS with the loopback certificate of the
  // test tree (loopbackCertificate()), which a test must trust.
  explicit FakeWebServer(bool tls = false, QObject *parent = nullptr);
  static QString loopbackCertificate();
  ~FakeWebServer() override;

  // "http://127.0.0.1:PORT/" (https with TLS)
  QString root() const;
  // A root on which nothing listens (the server was there and is gone).
  static QString deadRoot();

  // The service (POST .../LoginUser.asmx): each operation, found by its SOAP
  // action (`ns` + name), answers from this table; an unknown one faults.
  void setServiceNamespace(const QString &ns) { mNs = ns; }
  void answer(const QString &operation, const SoapAnswer &a) { mAnswers[operation] = a; }

  // The gateway (POST .../webservice/rest/sms_send): accepts every post with
  // 200 except those whose receiver or text is the given one, which get 500.
  void failGatewayFor(const QString &receiverOrText) { mGatewayFailures << receiverOrText; }
  // ... and closes the connection without any answer to those whose
  // receiver or text is this one.
  void dropGatewayFor(const QString &receiverOrText) { mGatewayDrops << receiverOrText; }

  // Files (GET of `path`, e.g. "/ver/Downloader"): served whole, slowly (a
  // small piece every `delayMs`, for a download to be cancelled part-way) or
  // cut off (the full length announced, half sent, the connection dropped).
  // A path not served answers 404, as a missing signature file does.
  enum class FileDelivery { Whole, Slow, CutOff };
  void serveFile(const QByteArray &path, const QByteArray &body, FileDelivery delivery = FileDelivery::Whole,
                 int delayMs = 50) {
    mFiles[path] = {body, delivery, delayMs};
  }
  void removeFile(const QByteArray &path) { mFiles.remove(path); }

  const QList<Request> &requests() const { return mRequests; }
  // The gateway posts' fields, decoded, in the order sent.
  static QList<QPair<QString, QString>> formFields(const QByteArray &body);

private:
  void onReadable(QTcpSocket *socket);
  void respond(QTcpSocket *socket, const Request &request);
  void reply(QTcpSocket *socket, int status, const QByteArray &contentType, const QByteArray &body);

  QTcpServer *mServer;
  bool mTls;
  QHash<QTcpSocket *, QByteArray> mBuffers;
  QList<Request> mRequests;
  QString mNs;
  QHash<QString, SoapAnswer> mAnswers;
  QStringList mGatewayFailures;
  QStringList mGatewayDrops;
  struct File {
    QByteArray body;
    FileDelivery delivery;
    int delayMs;
  };
  QHash<QByteArray, File> mFiles;
  void sendFile(QTcpSocket *socket, const File &file);
};

} // namespace tarvand::test
