#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

class QTimer;

namespace tarvand {

// One HTTP/1.1 POST over a connection of its own ("Connection: close"), sent
// exactly once. A general HTTP client sends a request again when the server
// closes the connection before answering; for a text message or a units
// count that is a second message or a second charge, so here a closed
// connection is simply a transport failure.
//
// libcurl carries it on this object's thread and event loop: one attempt, on
// a fresh connection that no other request uses, no redirect, no proxy (not
// one named in the environment either), and on the wire exactly the headers
// below. https verifies the peer and its host name against the system's
// certificate authorities and those the program added to Qt's default TLS
// configuration.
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
  // The libcurl handles of one exchange and the notifiers of their sockets.
  struct Transfer;

  // Lets libcurl go on with a socket that is ready, or after its own
  // time-out; ends the exchange when libcurl has.
  void act(qintptr socket, int mask);
  void fail(const QString &why);
  void finish();
  void progress();

  std::unique_ptr<Transfer> mTransfer;
  QTimer *mTimer;
  QTimer *mCurlTimer; // when libcurl asked to run again
  int mTimeoutMs = 30000;
  QList<QPair<QByteArray, QByteArray>> mHeaders;
  DoneFn mDone;
  bool mFinished = false;
  Result mResult;
};

} // namespace tarvand
