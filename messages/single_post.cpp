#include "messages/single_post.h"

#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>

namespace tarvand {

namespace {

// More than any status line and headers of the services we talk to; a
// server that goes past it is not answering HTTP.
constexpr qint64 kMaxHeaderBytes = 64 * 1024;

bool isHttps(const QUrl &url) {
  return url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
}

int defaultPort(const QUrl &url) {
  return isHttps(url) ? 443 : 80;
}

// "HTTP/1.x NNN reason"; false for anything else.
bool parseStatusLine(const QByteArray &line, int &status, QString &reason) {
  if (line.size() < 12 || !line.startsWith("HTTP/1.") || line[8] != ' ') return false;
  if (line[7] < '0' || line[7] > '9') return false;
  int code = 0;
  for (int i = 9; i < 12; ++i) {
    if (line[i] < '0' || line[i] > '9') return false;
    code = code * 10 + (line[i] - '0');
  }
  if (line.size() > 12 && line[12] != ' ') return false;
  if (code < 100) return false;
  status = code;
  reason = QString::fromLatin1(line.mid(13).trimmed());
  return true;
}

} // namespace

SinglePost::SinglePost(QObject *parent) : QObject(parent), mTimer(new QTimer(this)) {
  mTimer->setSingleShot(true);
  connect(mTimer, &QTimer::timeout, this, [this] { fail(QStringLiteral("no answer in time")); });
}

SinglePost::~SinglePost() {
  // No callback from here: the caller is going away.
  if (mSocket) {
    disconnect(mSocket, nullptr, this, nullptr);
    mSocket->abort();
  }
}

QByteArray SinglePost::requestBytes(const QUrl &url, const QList<QPair<QByteArray, QByteArray>> &headers,
                                    const QByteArray &body) {
  QByteArray target = url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
  if (!target.startsWith('/')) target.prepend('/');
  QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
  if (host.contains(':')) host = '[' + host + ']';
  if (url.port() != -1 && url.port() != defaultPort(url)) host += ':' + QByteArray::number(url.port());

  QByteArray out = "POST " + target + " HTTP/1.1\r\nHost: " + host + "\r\n";
  for (const auto &[name, value] : headers)
    out += name + ": " + value + "\r\n";
  out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
  out += "Connection: close\r\n\r\n";
  return out + body;
}

void SinglePost::start(const QUrl &url, const QByteArray &body, DoneFn done) {
  mDone = std::move(done);
  const QString scheme = url.scheme().toLower();
  if ((scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty()) {
    QTimer::singleShot(0, this, [this] { fail(QStringLiteral("not an http or https address")); });
    return;
  }
  mRequest = requestBytes(url, mHeaders, body);
  const quint16 port = quint16(url.port(defaultPort(url)));

  if (isHttps(url)) {
    auto *ssl = new QSslSocket(this);
    ssl->setSslConfiguration(QSslConfiguration::defaultConfiguration());
    ssl->setPeerVerifyMode(QSslSocket::VerifyPeer);
    connect(ssl, &QSslSocket::encrypted, this, [this] {
      progress();
      mSocket->write(mRequest);
    });
    mSocket = ssl;
  } else {
    mSocket = new QTcpSocket(this);
    connect(mSocket, &QTcpSocket::connected, this, [this] {
      progress();
      mSocket->write(mRequest);
    });
  }
  connect(mSocket, &QTcpSocket::bytesWritten, this, [this] { progress(); });
  connect(mSocket, &QTcpSocket::readyRead, this, [this] { onReadable(); });
  connect(mSocket, &QTcpSocket::disconnected, this, [this] { onClosed(); });
  connect(mSocket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
    if (error == QAbstractSocket::RemoteHostClosedError) {
      onClosed();
      return;
    }
    // What came before the error still counts.
    onReadable();
    if (mStage != Stage::Done && mSocket) fail(mSocket->errorString());
  });

  mTimer->start(mTimeoutMs);
  if (auto *ssl = qobject_cast<QSslSocket *>(mSocket))
    ssl->connectToHostEncrypted(url.host(), port);
  else
    mSocket->connectToHost(url.host(), port);
}

void SinglePost::abort() {
  if (mSocket && mStage != Stage::Done) fail(QStringLiteral("aborted"));
}

void SinglePost::progress() {
  if (mStage != Stage::Done) mTimer->start(mTimeoutMs);
}

void SinglePost::onReadable() {
  if (!mSocket || mStage == Stage::Done) return;
  const QByteArray bytes = mSocket->readAll();
  if (bytes.isEmpty()) return;
  progress();
  mBuffer += bytes;
  parse();
}

void SinglePost::onClosed() {
  if (!mSocket || mStage == Stage::Done) return;
  onReadable();
  if (mStage == Stage::Done) return;
  if (mStage == Stage::Body && mMode == BodyMode::UntilClose) {
    finish();
    return;
  }
  fail(mResult.status == 0 ? QStringLiteral("the server closed the connection without answering")
                           : QStringLiteral("the connection closed before the reply was complete"));
}

bool SinglePost::readLine(QByteArray &line) {
  const qsizetype end = mBuffer.indexOf('\n');
  if (end < 0) return false;
  line = mBuffer.left(end);
  if (line.endsWith('\r')) line.chop(1);
  mBuffer.remove(0, end + 1);
  return true;
}

void SinglePost::parse() {
  QByteArray line;
  while (mStage != Stage::Done) {
    switch (mStage) {
    case Stage::StatusLine:
    case Stage::Headers:
    case Stage::Trailers: {
      if (!readLine(line)) {
        if (mHeaderBytes + mBuffer.size() > kMaxHeaderBytes) fail(QStringLiteral("reply header too long"));
        return;
      }
      mHeaderBytes += line.size() + 2;
      if (mHeaderBytes > kMaxHeaderBytes) {
        fail(QStringLiteral("reply header too long"));
        return;
      }
      if (mStage == Stage::StatusLine) {
        if (!parseStatusLine(line, mResult.status, mResult.reason)) {
          mResult.status = 0;
          mResult.reason.clear();
          fail(QStringLiteral("malformed status line"));
          return;
        }
        mStage = Stage::Headers;
      } else if (mStage == Stage::Trailers) {
        if (line.isEmpty()) finish();
      } else if (line.isEmpty()) {
        if (!headersDone()) return;
      } else {
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0) {
          fail(QStringLiteral("malformed reply header"));
          return;
        }
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "transfer-encoding")
          mTransferEncoding = value.toLower();
        else if (name == "content-length")
          mContentLength = value;
      }
      break;
    }
    case Stage::Body:
    case Stage::ChunkData: {
      if (mBuffer.isEmpty()) return;
      if (mMode == BodyMode::UntilClose) {
        mResult.body += mBuffer;
        mBuffer.clear();
        return;
      }
      const qint64 take = qMin<qint64>(mRemaining, mBuffer.size());
      mResult.body += mBuffer.left(take);
      mBuffer.remove(0, take);
      mRemaining -= take;
      if (mRemaining == 0) {
        if (mStage == Stage::ChunkData)
          mStage = Stage::ChunkEnd;
        else
          finish();
      }
      break;
    }
    case Stage::ChunkSize: {
      if (!readLine(line)) return;
      bool ok = false;
      const qsizetype extension = line.indexOf(';');
      const QByteArray size = (extension < 0 ? line : line.left(extension)).trimmed();
      mRemaining = size.toLongLong(&ok, 16);
      if (!ok || size.isEmpty() || mRemaining < 0) {
        fail(QStringLiteral("malformed chunk size"));
        return;
      }
      mStage = mRemaining == 0 ? Stage::Trailers : Stage::ChunkData;
      break;
    }
    case Stage::ChunkEnd:
      if (!readLine(line)) return;
      if (!line.isEmpty()) {
        fail(QStringLiteral("malformed chunk end"));
        return;
      }
      mStage = Stage::ChunkSize;
      break;
    case Stage::Done:
      return;
    }
  }
}

bool SinglePost::headersDone() {
  const int status = mResult.status;
  if (status >= 100 && status < 200) {
    // An interim answer ("100 Continue"); the real one follows.
    mResult.status = 0;
    mResult.reason.clear();
    mTransferEncoding.clear();
    mContentLength.clear();
    mStage = Stage::StatusLine;
    return true;
  }
  if (status == 204 || status == 304) {
    mMode = BodyMode::None;
    finish();
    return false;
  }
  if (mTransferEncoding.endsWith("chunked")) {
    mMode = BodyMode::Chunked;
    mStage = Stage::ChunkSize;
    return true;
  }
  if (!mContentLength.isNull()) {
    bool ok = false;
    mRemaining = mContentLength.toLongLong(&ok);
    if (!ok || mRemaining < 0) {
      fail(QStringLiteral("malformed Content-Length"));
      return false;
    }
    mMode = BodyMode::Length;
    mStage = Stage::Body;
    if (mRemaining == 0) {
      finish();
      return false;
    }
    return true;
  }
  mMode = BodyMode::UntilClose;
  mStage = Stage::Body;
  return true;
}

void SinglePost::fail(const QString &why) {
  if (mStage == Stage::Done) return;
  mResult.error = why.isEmpty() ? QStringLiteral("transport failure") : why;
  finish();
}

void SinglePost::finish() {
  mStage = Stage::Done;
  mTimer->stop();
  if (mSocket) {
    disconnect(mSocket, nullptr, this, nullptr);
    mSocket->abort();
    mSocket->deleteLater();
    mSocket = nullptr;
  }
  DoneFn done = std::move(mDone);
  mDone = nullptr;
  if (done) done(mResult);
}

} // namespace tarvand
