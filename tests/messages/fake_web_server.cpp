/*
 * Serves canned HTTP replies on loopback for tests. The constructor listens on a system-chosen
 * port, through TlsServer when TLS is wanted, and takes each queued connection. onReadable gathers
 * a socket's bytes in mBuffers until the headers and the Content-Length body are complete, records
 * the Request in mRequests and passes it to respond. respond routes by path to the gateway rule
 * lists, the mFiles table or the SOAP answer table, and reply or sendFile then answer and close,
 * so each connection carries one exchange. Rules and answers are read when a request arrives, so
 * tests set them before making the call.
 */
#include "tests/messages/fake_web_server.h"

#include <QFile>
#include <QHostAddress>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QXmlStreamWriter>
#include <memory>

namespace tarvand::test {

namespace {

// Whatever body writes lands inside soap:Envelope/soap:Body; the namespace is declared before
// Envelope starts, so the soap prefix is used throughout.
QByteArray soapEnvelope(const std::function<void(QXmlStreamWriter &)> &body) {
  QByteArray bytes;
  QXmlStreamWriter xml(&bytes);
  const QString soapNs = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");
  xml.writeStartDocument();
  xml.writeNamespace(soapNs, QStringLiteral("soap"));
  xml.writeStartElement(soapNs, QStringLiteral("Envelope"));
  xml.writeStartElement(soapNs, QStringLiteral("Body"));
  body(xml);
  xml.writeEndElement();
  xml.writeEndElement();
  xml.writeEndDocument();
  return bytes;
}

QByteArray faultBody(const QString &text) {
  return soapEnvelope([&](QXmlStreamWriter &xml) {
    xml.writeStartElement(QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/"),
                          QStringLiteral("Fault"));
    xml.writeTextElement(QStringLiteral("faultcode"), QStringLiteral("soap:Server"));
    xml.writeTextElement(QStringLiteral("faultstring"), text);
    xml.writeEndElement();
  });
}

} // namespace

namespace {

// Reads from tests/messages under TARVAND_SOURCE_DIR; an unset variable or an unreadable file
// gives an empty array instead of an error.
QByteArray fixture(const char *name) {
  QFile f(qEnvironmentVariable("TARVAND_SOURCE_DIR") + QStringLiteral("/tests/messages/") +
          QLatin1String(name));
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

namespace {

// A server socket that speaks TLS: each connection is handed on once its
// handshake is done, so the request reader never sees the handshake.
class TlsServer final : public QTcpServer {
public:
  TlsServer(QSslConfiguration config, QObject *parent) : QTcpServer(parent), mConfig(std::move(config)) {}

protected:
  // Adopts the descriptor itself so it can start the server side of the handshake. The socket is
  // queued for nextPendingConnection only once it is encrypted; one that disconnects first, such
  // as after a failed handshake, deletes itself without being seen.
  void incomingConnection(qintptr descriptor) override {
    auto *socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
      delete socket;
      return;
    }
    socket->setSslConfiguration(mConfig);
    connect(socket, &QSslSocket::encrypted, this, [this, socket] { addPendingConnection(socket); });
    connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    socket->startServerEncryption();
  }

private:
  QSslConfiguration mConfig;
};

} // namespace

QString FakeWebServer::loopbackCertificate() {
  return QString::fromLatin1(fixture("loopback_tls.crt"));
}

FakeWebServer::FakeWebServer(bool tls, QObject *parent) : QObject(parent), mTls(tls) {
  if (tls) {
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setLocalCertificate(QSslCertificate(fixture("loopback_tls.crt")));
    config.setPrivateKey(QSslKey(fixture("loopback_tls.key"), QSsl::Rsa));
    mServer = new TlsServer(config, this);
  } else {
    mServer = new QTcpServer(this);
  }
  // Port 0 lets the system pick a free port, which root() reads back.
  mServer->listen(QHostAddress::LocalHost, 0);
  // One signal may stand for several queued connections, hence the loop; a socket's buffer is
  // dropped when it disconnects.
  const auto drain = [this] {
    while (QTcpSocket *socket = mServer->nextPendingConnection()) {
      connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadable(socket); });
      connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
        mBuffers.remove(socket);
        socket->deleteLater();
      });
      // Over TLS the request may have come with the handshake, before
      // anyone listened for it.
      if (socket->bytesAvailable() > 0) onReadable(socket);
    }
  };
  connect(mServer, &QTcpServer::pendingConnectionAvailable, this, drain);
}

FakeWebServer::~FakeWebServer() = default;

QString FakeWebServer::root() const {
  return QStringLiteral("%1://127.0.0.1:%2/")
      .arg(mTls ? QStringLiteral("https") : QStringLiteral("http"))
      .arg(mServer->serverPort());
}

// The port was free when the system handed it out and is closed again, so connections are refused
// unless another process takes it in the meantime.
QString FakeWebServer::deadRoot() {
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost, 0);
  const quint16 port = probe.serverPort();
  probe.close();
  return QStringLiteral("http://127.0.0.1:%1/").arg(port);
}

// Returns early on each partial read and reparses the headers each time. Example: headers ending
// at index 100 with Content-Length 20 need 100 + 4 + 20 = 124 buffered bytes. Trimming the
// LF-split lines strips each CR; a missing Content-Length counts as 0.
void FakeWebServer::onReadable(QTcpSocket *socket) {
  QByteArray &buffer = mBuffers[socket];
  buffer += socket->readAll();
  const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
  if (headerEnd < 0) return;
  Request request;
  const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
  const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
  request.method = first.value(0);
  request.target = first.value(1);
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const qsizetype colon = lines[i].indexOf(':');
    if (colon > 0)
      request.headers[lines[i].left(colon).trimmed().toLower()] = lines[i].mid(colon + 1).trimmed();
  }
  const qsizetype length = request.headers.value("content-length", "0").toLongLong();
  if (buffer.size() < headerEnd + 4 + length) return;
  request.body = buffer.mid(headerEnd + 4, length);
  buffer.clear();
  mRequests << request;
  respond(socket, request);
}

// Order matters: the gateway path for any method, then files for GET, then the SOAP endpoint, else
// 404; paths drop the query and match by suffix.
void FakeWebServer::respond(QTcpSocket *socket, const Request &request) {
  const QByteArray path = request.target.split('?').value(0);
  if (path.endsWith("/webservice/rest/sms_send")) {
    bool fail = false, drop = false;
    for (const auto &[name, value] : formFields(request.body))
      if (name == QLatin1String("receiver_number") || name == QLatin1String("note_arr[]")) {
        fail = fail || mGatewayFailures.contains(value);
        drop = drop || mGatewayDrops.contains(value);
      }
    // A drop rule wins over a failure rule when a post matches both.
    if (drop)
      socket->abort();
    else if (fail)
      reply(socket, 500, "text/plain", "refused");
    else
      reply(socket, 200, "text/plain", "ok");
    return;
  }
  if (request.method == "GET" && mFiles.contains(path)) {
    sendFile(socket, mFiles.value(path));
    return;
  }
  if (!path.endsWith("/LoginUser.asmx")) {
    reply(socket, 404, "text/plain", "not here");
    return;
  }
  QString action = QString::fromUtf8(request.headers.value("soapaction"));
  if (action.startsWith(QLatin1Char('"')) && action.endsWith(QLatin1Char('"')))
    action = action.mid(1, action.size() - 2);
  const QString operation = action.startsWith(mNs) ? action.mid(mNs.size()) : QString();
  if (!mAnswers.contains(operation)) {
    reply(socket, 500, "text/xml; charset=utf-8", faultBody(QStringLiteral("unknown action ") + action));
    return;
  }
  const SoapAnswer a = mAnswers.value(operation);
  const auto send = [this, socket, a, operation] {
    switch (a.kind) {
    case SoapAnswer::Kind::Drop:
      socket->abort();
      return;
    case SoapAnswer::Kind::HttpError:
      reply(socket, 503, "text/plain", a.text.toUtf8());
      return;
    case SoapAnswer::Kind::Fault:
      reply(socket, 500, "text/xml; charset=utf-8", faultBody(a.text));
      return;
    case SoapAnswer::Kind::Result:
      // One value becomes the Result text; none or several become one string child each. Response
      // sets the service namespace as default, which Result inherits.
      reply(socket, 200, "text/xml; charset=utf-8", soapEnvelope([&](QXmlStreamWriter &xml) {
              xml.writeStartElement(operation + QStringLiteral("Response"));
              xml.writeDefaultNamespace(mNs);
              xml.writeStartElement(operation + QStringLiteral("Result"));
              if (a.values.size() == 1)
                xml.writeCharacters(a.values.first());
              else
                for (const QString &v : a.values)
                  xml.writeTextElement(QStringLiteral("string"), v);
              xml.writeEndElement();
              xml.writeEndElement();
            }));
      return;
    }
  };
  // The socket is the timer's context, so a delayed reply is dropped if the socket is deleted
  // first.
  if (a.delayMs > 0)
    QTimer::singleShot(a.delayMs, socket, send);
  else
    send();
}

// Every status but 200 gets the phrase Error; disconnectFromHost closes only after the written
// data has been sent.
void FakeWebServer::reply(QTcpSocket *socket, int status, const QByteArray &contentType,
                          const QByteArray &body) {
  QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + (status == 200 ? " OK" : " Error") + "\r\n";
  head += "Content-Type: " + contentType + "\r\n";
  head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
  head += "Connection: close\r\n\r\n";
  socket->write(head + body);
  socket->disconnectFromHost();
}

void FakeWebServer::sendFile(QTcpSocket *socket, const File &file) {
  QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n";
  head += "Content-Length: " + QByteArray::number(file.body.size()) + "\r\nConnection: close\r\n\r\n";
  switch (file.delivery) {
  case FileDelivery::Whole:
    socket->write(head + file.body);
    socket->disconnectFromHost();
    return;
  // Announces the full length but sends half, e.g. 500 of 1000 bytes; flush pushes that half out
  // because abort discards unsent data.
  case FileDelivery::CutOff:
    socket->write(head + file.body.left(file.body.size() / 2));
    socket->flush();
    QTimer::singleShot(file.delayMs, socket, [socket] { socket->abort(); });
    return;
  // Each tick sends max(1, size/100) bytes: 1000 bytes go as 10-byte pieces, 50 bytes as 1-byte
  // pieces. The position is shared, so the copied lambda keeps one count; the socket owns the
  // timer, so sending stops if the client goes away.
  case FileDelivery::Slow: {
    socket->write(head);
    // A piece at a time until all is sent or the client has gone.
    auto *timer = new QTimer(socket);
    auto sent = std::make_shared<qsizetype>(0);
    const QByteArray body = file.body;
    connect(timer, &QTimer::timeout, socket, [socket, timer, sent, body] {
      const qsizetype piece = qMax<qsizetype>(1, body.size() / 100);
      socket->write(body.mid(*sent, piece));
      *sent += piece;
      if (*sent >= body.size()) {
        timer->stop();
        socket->disconnectFromHost();
      }
    });
    timer->start(file.delayMs);
    return;
  }
  }
}

// Splits on & and then at each pair's first =, percent-decoding both sides as UTF-8; order and
// repeated names are kept.
QList<QPair<QString, QString>> FakeWebServer::formFields(const QByteArray &body) {
  QList<QPair<QString, QString>> fields;
  for (const QByteArray &pair : body.split('&')) {
    const qsizetype eq = pair.indexOf('=');
    const QByteArray name = pair.left(eq), value = pair.mid(eq + 1);
    fields.append({QString::fromUtf8(QByteArray::fromPercentEncoding(name)),
                   QString::fromUtf8(QByteArray::fromPercentEncoding(value))});
  }
  return fields;
}

} // namespace tarvand::test
