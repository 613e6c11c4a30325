#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>
#include <functional>

class QTcpSocket;
class QTimer;

namespace tarvand {

// One HTTP/1.1 POST over a connection of its own ("Connection: close"), sent
// exactly once. A general HTTP client sends a request again when the server
// closes the connection before answering; for a text message or a units
// count that is a second message or a second charge, so here a closed
// connection is simply a transport failure.
//
// https uses QSslSocket's default configuration (the system's CAs and what
// the program added to it), verifying the peer and its host name.
class SinglePost final : public QObject {
  Q_OBJECT
public:
  struct Result {
    int status = 0; // 0 until a status line was read
    QString reason;
    QByteArray body; // what arrived of it, also on a failure
    QString error;   // empty: the whole reply was read

    bool complete() const { return error.isEmpty(); }
  };
  using DoneFn = std::function<void(const Result &result)>;

  explicit SinglePost(QObject *parent = nullptr);
  ~SinglePost() override;
  SinglePost(const SinglePost &) = delete;
  SinglePost &operator=(const SinglePost &) = delete;

  // How long the exchange may go without any progress (connecting, sending,
  // receiving) before it fails (default 30 s).
  void setTimeout(int milliseconds) { mTimeoutMs = milliseconds; }
  // Headers sent after Host, in this order; Content-Length and Connection
  // are added.
  void addHeader(const QByteArray &name, const QByteArray &value) { mHeaders.append({name, value}); }

  // Starts the exchange; `done` runs once, later, on this object's thread,
  // unless this object is destroyed first.
  void start(const QUrl &url, const QByteArray &body, DoneFn done);
  // Ends a running exchange; `done` runs at once with a transport failure.
  void abort();

  // The request as it goes on the wire.
  static QByteArray requestBytes(const QUrl &url, const QList<QPair<QByteArray, QByteArray>> &headers,
                                 const QByteArray &body);

private:
  enum class Stage { StatusLine, Headers, Body, ChunkSize, ChunkData, ChunkEnd, Trailers, Done };
  enum class BodyMode { None, Length, Chunked, UntilClose };

  void onReadable();
  void onClosed();
  void parse();
  bool readLine(QByteArray &line);
  bool headersDone();
  void fail(const QString &why);
  void finish();
  void progress();

  QTcpSocket *mSocket = nullptr;
  QTimer *mTimer;
  int mTimeoutMs = 30000;
  QList<QPair<QByteArray, QByteArray>> mHeaders;
  QByteArray mRequest;
  DoneFn mDone;

  QByteArray mBuffer;
  Stage mStage = Stage::StatusLine;
  BodyMode mMode = BodyMode::None;
  qint64 mRemaining = 0;
  qint64 mHeaderBytes = 0;
  QByteArray mTransferEncoding;
  QByteArray mContentLength;
  Result mResult;
};

} // namespace tarvand
