/*
 * Tests SinglePost, a one-shot HTTP POST client, against ScriptedServer, a local QTcpServer that
 * records each complete request and answers with scripted bytes. postTo runs one post and spins
 * the event loop until its callback fires, giving up after 20 s. The cases cover how a reply is
 * framed (Content-Length, chunked, read-until-close, an interim 100), which cut or malformed
 * replies count as incomplete while keeping what arrived, the exact bytes written for a request,
 * environment proxies being ignored, and ending by time-out or abort.
 */
#include "messages/single_post.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <optional>

using namespace tarvand;

namespace {

// A server on 127.0.0.1 that reads one request per connection and answers
// with fixed bytes: at once or a byte at a time, then closes the connection
// or leaves it open.
class ScriptedServer final : public QObject {
public:
  // reply is sent as is; answer false records the request but sends nothing; closeAfter closes
  // once the reply is written; byteByByte writes one byte per event-loop pass; requests holds each
  // whole request, headers and body.
  QByteArray reply;
  bool answer = true;
  bool closeAfter = true;
  bool byteByByte = false;
  QList<QByteArray> requests;

  ScriptedServer() {
    // Port 0 lets the system pick a free port; root and port report the one chosen.
    mServer.listen(QHostAddress::LocalHost, 0);
    connect(&mServer, &QTcpServer::newConnection, this, [this] {
      // Drains every pending connection in one signal, since several may queue before the slot
      // runs.
      while (QTcpSocket *socket = mServer.nextPendingConnection())
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadable(socket); });
    });
  }
  // Ends in a slash so callers append only the path.
  QString root() const { return QStringLiteral("http://127.0.0.1:%1/").arg(mServer.serverPort()); }
  quint16 port() const { return mServer.serverPort(); }

private:
  // Accumulates bytes per socket until the header block and its declared body have both arrived,
  // then records the request. "Content-Length: " is 16 characters, so the value runs from at+16 to
  // the next '\r'; with a value of 9 the request is complete once the buffer holds end + 4 + 9
  // bytes. The header match is case-sensitive, and with no such header the body length is taken as
  // 0.
  void onReadable(QTcpSocket *socket) {
    QByteArray &buffer = mBuffers[socket];
    buffer += socket->readAll();
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0) return;
    const qsizetype at = buffer.indexOf("Content-Length: ");
    const qsizetype length =
        at < 0 ? 0 : buffer.mid(at + 16, buffer.indexOf('\r', at) - at - 16).toLongLong();
    if (buffer.size() < end + 4 + length) return;
    requests << buffer;
    // Cleared so a further request on the same socket starts from empty.
    buffer.clear();
    if (!answer) return;
    if (!byteByByte) {
      socket->write(reply);
      if (closeAfter) socket->disconnectFromHost();
      return;
    }
    // Parented to the socket, so the timer is destroyed with it.
    auto *timer = new QTimer(socket);
    // sent is a per-timer counter kept in the mutable lambda; each tick writes the next byte and
    // flushes it, so the client sees many one-byte reads.
    connect(timer, &QTimer::timeout, socket, [this, socket, timer, sent = qsizetype(0)]() mutable {
      if (sent < reply.size()) {
        socket->write(reply.mid(sent++, 1));
        socket->flush();
        return;
      }
      timer->stop();
      if (closeAfter) socket->disconnectFromHost();
    });
    // An interval of 0 fires on every pass of the event loop.
    timer->start(0);
  }

  QTcpServer mServer;
  QHash<QTcpSocket *, QByteArray> mBuffers;
};

// Sets a text body content type, waits up to 20 s for the callback, and on giving up returns a
// Result whose error is "test gave up", which readReply rules out.
SinglePost::Result postTo(const QString &url, const QByteArray &body, int timeoutMs = 10000) {
  SinglePost post;
  post.setTimeout(timeoutMs);
  post.addHeader("Content-Type", "text/plain");
  std::optional<SinglePost::Result> result;
  // The callback only fills the local optional; the wait below is what turns the asynchronous post
  // into a return value.
  post.start(QUrl(url), body, [&](const SinglePost::Result &r) { result = r; });
  if (!QTest::qWaitFor([&] { return result.has_value(); }, 20000)) return {0, {}, {}, "test gave up"};
  return *result;
}

} // namespace

class SinglePostTest final : public QObject {
  Q_OBJECT
private slots:
  // How the answer is read: by its length, in chunks, up to the close; a cut
  // or a server not speaking HTTP is a transport failure.
  void readReply_data() {
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("closeAfter");
    QTest::addColumn<bool>("byteByByte");
    QTest::addColumn<bool>("complete");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QByteArray>("body");
    // Chunks carry extensions, sizes are hex (5 and C, that is 12), and the last chunk is followed
    // by a trailer; 5 bytes of "hello" plus 12 of ", wide world" give the 17-byte body.
    const QByteArray chunked =
        "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
        "5;a=b\r\nhello\r\nC ; q=\"x\"\r\n, wide world\r\n0;last\r\nX-Check: 1\r\n\r\n";
    // The connection stays open, so the client must stop at the declared length instead of waiting
    // for a close.
    QTest::newRow("Content-Length, connection left open")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 5\r\n\r\nhello")
        << false << false << true << 200 << "OK" << QByteArray("hello");
    QTest::newRow("chunked, extensions and a trailer")
        << chunked << false << false << true << 200 << "OK" << QByteArray("hello, wide world");
    QTest::newRow("chunked, a byte at a time")
        << chunked << false << true << true << 200 << "OK" << QByteArray("hello, wide world");
    // No length and no chunking: the body runs until the server closes.
    QTest::newRow("until the close") << QByteArray(
                                            "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\nall of it")
                                     << true << false << true << 200 << "OK" << QByteArray("all of it");
    QTest::newRow("until the close, a byte at a time")
        << QByteArray("HTTP/1.0 200 OK\r\n\r\nall of it") << true << true << true << 200 << "OK"
        << QByteArray("all of it");
    // The interim 100 block is skipped and the final response is the one reported.
    QTest::newRow("100 Continue first")
        << QByteArray("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok") << false
        << false << true << 200 << "OK" << QByteArray("ok");
    // A lowercase header name is accepted, and a 5xx with a full body still counts as complete.
    QTest::newRow("error status, its body kept")
        << QByteArray("HTTP/1.1 503 Service Unavailable\r\ncontent-length: 4\r\n\r\nbusy") << false << false
        << true << 503 << "Service Unavailable" << QByteArray("busy");
    QTest::newRow("no content") << QByteArray("HTTP/1.1 204 No Content\r\n\r\n") << false << false << true
                                << 204 << "No Content" << QByteArray();
    // Incomplete, yet status, reason and the bytes that did arrive are all kept.
    QTest::newRow("cut-off body") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nhello") << true
                                  << false << false << 200 << "OK" << QByteArray("hello");
    QTest::newRow("cut-off chunk") << QByteArray(
                                          "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhel")
                                   << true << false << false << 200 << "OK" << QByteArray("hel");
    QTest::newRow("chunked without its last chunk")
        << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n") << true << false
        << false << 200 << "OK" << QByteArray("hello");
    // A size that is not hex ends the read as incomplete with no body, even though the connection
    // stays open.
    QTest::newRow("chunk size not hex")
        << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nhello\r\n0\r\n\r\n")
        << false << false << false << 200 << "OK" << QByteArray();
    QTest::newRow("headers cut off") << QByteArray("HTTP/1.1 200 OK\r\nContent-Le") << true << false << false
                                     << 200 << "OK" << QByteArray();
    // A status line with no numeric code leaves status 0 and an empty reason.
    QTest::newRow("status line without a code") << QByteArray("HTTP/1.1 OK\r\nContent-Length: 0\r\n\r\n")
                                                << false << false << false << 0 << "" << QByteArray();
    QTest::newRow("not HTTP") << QByteArray("SSH-2.0-OpenSSH_9.2\r\n") << true << false << false << 0 << ""
                              << QByteArray();
    QTest::newRow("closed without answering")
        << QByteArray() << true << false << false << 0 << "" << QByteArray();
  }
  void readReply() {
    QFETCH(QByteArray, reply);
    QFETCH(bool, closeAfter);
    QFETCH(bool, byteByByte);
    QFETCH(bool, complete);
    QFETCH(int, status);
    QFETCH(QString, reason);
    QFETCH(QByteArray, body);
    ScriptedServer server;
    server.reply = reply;
    server.closeAfter = closeAfter;
    server.byteByByte = byteByByte;
    const SinglePost::Result r = postTo(server.root() + QStringLiteral("x"), "body");
    QCOMPARE(r.complete(), complete);
    // Tells a real result apart from postTo giving up.
    QVERIFY(r.error != QLatin1String("test gave up"));
    QCOMPARE(r.status, status);
    QCOMPARE(r.reason, reason);
    QCOMPARE(r.body, body);
    // Every row makes exactly one request reach the server.
    QCOMPARE(server.requests.size(), 1);
  }

  // What goes on the wire, written out whole.
  void request() {
    ScriptedServer server;
    server.reply = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n";
    SinglePost post;
    post.addHeader("Content-Type", "text/xml; charset=utf-8");
    post.addHeader("SOAPAction", "\"http://example.ir/Get\"");
    std::optional<SinglePost::Result> result;
    post.start(QUrl(server.root() + QStringLiteral("dir/LoginUser.asmx")), "<a>ی</a>",
               [&](const SinglePost::Result &r) { result = r; });
    QTRY_VERIFY_WITH_TIMEOUT(result.has_value(), 10000);
    QVERIFY(result->complete());
    // Host carries the non-default port, headers follow in the order added, and Content-Length is
    // 9: 3 bytes of "<a>", 2 UTF-8 bytes for the Persian letter and 4 of "</a>".
    QCOMPARE(server.requests,
             QList<QByteArray>{
                 "POST /dir/LoginUser.asmx HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(server.port()) +
                 "\r\nContent-Type: text/xml; charset=utf-8\r\nSOAPAction: "
                 "\"http://example.ir/Get\"\r\nContent-Length: 9\r\nConnection: close\r\n\r\n"
                 "<a>\xDB\x8C</a>"});
  }

  // The request line's target and the Host header for other addresses.
  void requestLine_data() {
    // requestBytes builds the request without sending it, so no server is needed here.
    QTest::addColumn<QString>("url");
    QTest::addColumn<QByteArray>("head");
    // A trailing '?' with an empty query stays in the target.
    QTest::newRow("empty query kept") << "http://sms.example.ir/webservice/rest/sms_send?"
                                      << QByteArray("POST /webservice/rest/sms_send? HTTP/1.1\r\n"
                                                    "Host: sms.example.ir\r\n");
    // An address without a path is sent as "/".
    QTest::newRow("no path") << "https://example.ir" << QByteArray("POST / HTTP/1.1\r\nHost: example.ir\r\n");
    // The scheme's default port is omitted from Host; another port is kept.
    QTest::newRow("default https port left out")
        << "https://example.ir:443/a" << QByteArray("POST /a HTTP/1.1\r\nHost: example.ir\r\n");
    QTest::newRow("other port named")
        << "http://example.ir:8080/a?b=1" << QByteArray("POST /a?b=1 HTTP/1.1\r\nHost: example.ir:8080\r\n");
  }
  void requestLine() {
    QFETCH(QString, url);
    QFETCH(QByteArray, head);
    // Only the request line and Host are compared, through startsWith.
    QVERIFY(SinglePost::requestBytes(QUrl(url), {}, "x").startsWith(head));
  }

  // A proxy named in the environment is not used: the request, with the
  // gateway's password in it, goes to the host of the address and nowhere
  // else.
  void proxyInTheEnvironmentIsNotUsed() {
    ScriptedServer server;
    server.reply = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";
    ScriptedServer proxy;
    proxy.reply = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nproxy";
    // Upper- and lowercase names are set, pointing at a second server that would answer
    // differently.
    const QByteArray names[] = {"http_proxy", "HTTP_PROXY", "ALL_PROXY", "all_proxy"};
    for (const QByteArray &name : names)
      qputenv(name.constData(), proxy.root().toLatin1());
    const SinglePost::Result r = postTo(server.root() + QStringLiteral("x"), "body");
    // Unset right after the post so later tests do not inherit the proxy.
    for (const QByteArray &name : names)
      qunsetenv(name.constData());
    // On failure the message shows SinglePost's own error text.
    QVERIFY2(r.complete(), qPrintable(r.error));
    QCOMPARE(r.body, QByteArray("ok"));
    QCOMPARE(server.requests.size(), 1);
    QCOMPARE(proxy.requests.size(), 0);
  }

  // No answer: the time-out or an abort end the exchange as a transport
  // failure.
  void noAnswer_data() {
    QTest::addColumn<bool>("abort");
    QTest::newRow("time-out") << false;
    QTest::newRow("abort") << true;
  }
  // The server records the request but never answers.
  void noAnswer() {
    QFETCH(bool, abort);
    ScriptedServer server;
    server.answer = false;
    SinglePost post;
    // With abort the time-out is long enough that only abort can end the exchange; otherwise a 200
    // ms time-out ends it.
    post.setTimeout(abort ? 30000 : 200);
    std::optional<SinglePost::Result> result;
    post.start(QUrl(server.root()), "x", [&](const SinglePost::Result &r) { result = r; });
    if (abort) {
      // Waits until the request has reached the server, so the abort lands mid-exchange.
      QTRY_COMPARE_WITH_TIMEOUT(server.requests.size(), 1, 10000);
      post.abort();
    }
    QTRY_VERIFY_WITH_TIMEOUT(result.has_value(), 10000);
    QVERIFY(!result->complete());
    // Neither ending yields an HTTP status.
    QCOMPARE(result->status, 0);
  }
};

// Runs without a QApplication, since no widgets are involved.
QTEST_GUILESS_MAIN(SinglePostTest)
#include "single_post_test.moc"
