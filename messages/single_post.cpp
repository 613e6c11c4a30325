#include "messages/single_post.h"

#include <QSet>
#include <QSocketNotifier>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTimer>

#include <curl/curl.h>

#include <climits>
#include <map>
#include <mutex>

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

// The host as the Host header and an address write it: IPv6 in brackets.
QByteArray hostName(const QUrl &url) {
  QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
  if (host.contains(':')) host = '[' + host + ']';
  return host;
}

QByteArray requestTarget(const QUrl &url) {
  QByteArray target = url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
  if (!target.startsWith('/')) target.prepend('/');
  return target;
}

// Every header of the request, in order: Host, the caller's, then
// Content-Length and Connection.
QList<QPair<QByteArray, QByteArray>>
wireHeaders(const QUrl &url, const QList<QPair<QByteArray, QByteArray>> &headers, qsizetype bodySize) {
  QByteArray host = hostName(url);
  if (url.port() != -1 && url.port() != defaultPort(url)) host += ':' + QByteArray::number(url.port());
  QList<QPair<QByteArray, QByteArray>> all{{QByteArrayLiteral("Host"), host}};
  all += headers;
  all.append({QByteArrayLiteral("Content-Length"), QByteArray::number(bodySize)});
  all.append({QByteArrayLiteral("Connection"), QByteArrayLiteral("close")});
  return all;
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

// libcurl's global state is made once for the process, before its first
// handle: two threads must not make it at once.
void initCurl() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The authorities https trusts, as PEM: the system's, and what the program
// added to Qt's default configuration (as QSslSocket trusted them).
QByteArray trustedAuthorities() {
  static const QList<QSslCertificate> system = QSslConfiguration::systemCaCertificates();
  QSet<QSslCertificate> seen;
  QByteArray pem;
  for (const QList<QSslCertificate> &list :
       {system, QSslConfiguration::defaultConfiguration().caCertificates()})
    for (const QSslCertificate &certificate : list)
      if (!seen.contains(certificate)) {
        seen.insert(certificate);
        pem += certificate.toPem();
      }
  return pem;
}

} // namespace

struct SinglePost::Transfer {
  explicit Transfer(SinglePost *owner) : owner(owner) {}
  Transfer(const Transfer &) = delete;
  Transfer &operator=(const Transfer &) = delete;
  ~Transfer() {
    if (multi && easy) curl_multi_remove_handle(multi, easy);
    if (easy) curl_easy_cleanup(easy);
    if (multi) curl_multi_cleanup(multi);
    curl_slist_free_all(headers);
    for (auto &[socket, watched] : notifiers) {
      drop(watched.read);
      drop(watched.write);
    }
  }

  struct Notifiers {
    QSocketNotifier *read = nullptr;
    QSocketNotifier *write = nullptr;
  };

  // A notifier may be the one whose signal is running: it goes later.
  static void drop(QSocketNotifier *&notifier) {
    if (!notifier) return;
    notifier->setEnabled(false);
    notifier->deleteLater();
    notifier = nullptr;
  }

  void watch(QSocketNotifier *&notifier, curl_socket_t socket, QSocketNotifier::Type type, bool on) {
    if (!on) {
      if (notifier) notifier->setEnabled(false);
      return;
    }
    if (!notifier) {
      notifier = new QSocketNotifier(qintptr(socket), type, owner);
      const int mask = type == QSocketNotifier::Read ? CURL_CSELECT_IN : CURL_CSELECT_OUT;
      QObject::connect(notifier, &QSocketNotifier::activated, owner,
                       [owner = owner, socket, mask] { owner->act(qintptr(socket), mask); });
    }
    notifier->setEnabled(true);
  }

  // A callback's refusal: libcurl stops the exchange, which fails with this.
  size_t stop(const char *why) {
    failure = QString::fromLatin1(why);
    return 0;
  }

  static int onSocket(CURL *, curl_socket_t socket, int what, void *self, void *) {
    auto *t = static_cast<Transfer *>(self);
    Notifiers &watched = t->notifiers[socket];
    if (what == CURL_POLL_REMOVE) {
      drop(watched.read);
      drop(watched.write);
      t->notifiers.erase(socket);
      return 0;
    }
    t->watch(watched.read, socket, QSocketNotifier::Read, (what & CURL_POLL_IN) != 0);
    t->watch(watched.write, socket, QSocketNotifier::Write, (what & CURL_POLL_OUT) != 0);
    return 0;
  }

  static int onTimer(CURLM *, long milliseconds, void *self) {
    QTimer *timer = static_cast<Transfer *>(self)->owner->mCurlTimer;
    if (milliseconds < 0)
      timer->stop();
    else
      timer->start(int(qMin(milliseconds, long(INT_MAX))));
    return 0;
  }

  // The connection is there (TLS included) and the request goes out.
  static int onConnected(void *self, char *, char *, int, int) {
    static_cast<Transfer *>(self)->owner->progress();
    return CURL_PREREQFUNC_OK;
  }

  static int onProgress(void *self, curl_off_t, curl_off_t received, curl_off_t, curl_off_t sent) {
    auto *t = static_cast<Transfer *>(self);
    if (received != t->received || sent != t->sent) {
      t->received = received;
      t->sent = sent;
      t->owner->progress();
    }
    return 0;
  }

  // The status line and headers are read as before libcurl carried them:
  // the last status line counts (an interim "100 Continue" is none), and a
  // line that is no status line or header ends the exchange.
  static size_t onHeader(char *data, size_t size, size_t count, void *self) {
    auto *t = static_cast<Transfer *>(self);
    const size_t bytes = size * count;
    t->owner->progress();
    t->headerBytes += qint64(bytes);
    if (t->headerBytes > kMaxHeaderBytes) return t->stop("reply header too long");
    QByteArray line(data, qsizetype(bytes));
    while (line.endsWith('\n') || line.endsWith('\r'))
      line.chop(1);
    Result &result = t->owner->mResult;
    if (t->stage == Stage::StatusLine) {
      if (!parseStatusLine(line, result.status, result.reason)) {
        result.status = 0;
        result.reason.clear();
        return t->stop("malformed status line");
      }
      t->stage = Stage::Headers;
    } else if (t->stage == Stage::Headers && line.isEmpty()) {
      const bool interim = result.status >= 100 && result.status < 200;
      if (interim) {
        result.status = 0;
        result.reason.clear();
      }
      t->stage = interim ? Stage::StatusLine : Stage::Trailers;
    } else if (t->stage == Stage::Headers && line.indexOf(':') <= 0) {
      return t->stop("malformed reply header");
    }
    return bytes;
  }

  static size_t onBody(char *data, size_t size, size_t count, void *self) {
    auto *t = static_cast<Transfer *>(self);
    const size_t bytes = size * count;
    t->owner->mResult.body.append(data, qsizetype(bytes));
    t->owner->progress();
    return bytes;
  }

  enum class Stage { StatusLine, Headers, Trailers };

  SinglePost *owner;
  CURLM *multi = nullptr;
  CURL *easy = nullptr;
  curl_slist *headers = nullptr;
  QByteArray body;
  char error[CURL_ERROR_SIZE] = {};
  std::map<curl_socket_t, Notifiers> notifiers;
  QString failure;
  Stage stage = Stage::StatusLine;
  qint64 headerBytes = 0;
  curl_off_t received = 0;
  curl_off_t sent = 0;
};

SinglePost::SinglePost(QObject *parent)
    : QObject(parent), mTimer(new QTimer(this)), mCurlTimer(new QTimer(this)) {
  mTimer->setSingleShot(true);
  connect(mTimer, &QTimer::timeout, this, [this] { fail(QStringLiteral("no answer in time")); });
  mCurlTimer->setSingleShot(true);
  connect(mCurlTimer, &QTimer::timeout, this, [this] { act(qintptr(CURL_SOCKET_TIMEOUT), 0); });
}

SinglePost::~SinglePost() {
  // No callback from here: the caller is going away.
  mTransfer.reset();
}

QByteArray SinglePost::requestBytes(const QUrl &url, const QList<QPair<QByteArray, QByteArray>> &headers,
                                    const QByteArray &body) {
  QByteArray out = "POST " + requestTarget(url) + " HTTP/1.1\r\n";
  for (const auto &[name, value] : wireHeaders(url, headers, body.size()))
    out += name + ": " + value + "\r\n";
  return out + "\r\n" + body;
}

void SinglePost::start(const QUrl &url, const QByteArray &body, DoneFn done) {
  mDone = std::move(done);
  const QString scheme = url.scheme().toLower();
  if ((scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty()) {
    QTimer::singleShot(0, this, [this] { fail(QStringLiteral("not an http or https address")); });
    return;
  }
  initCurl();
  auto transfer = std::make_unique<Transfer>(this);
  Transfer &t = *transfer;
  t.multi = curl_multi_init();
  t.easy = curl_easy_init();
  if (!t.multi || !t.easy) {
    QTimer::singleShot(0, this, [this] { fail(QStringLiteral("libcurl could not start")); });
    return;
  }
  t.body = body;

  // The request goes out as requestBytes writes it: libcurl's own headers
  // (Accept, Expect, a default Content-Type) are left out, and every header
  // is ours, Host first.
  QList<QByteArray> given;
  for (const auto &[name, value] : wireHeaders(url, mHeaders, body.size())) {
    given << name.toLower();
    // "Name;" is how libcurl sends a header without a value.
    t.headers =
        curl_slist_append(t.headers, (value.isEmpty() ? name + ';' : name + ": " + value).constData());
  }
  for (const char *name : {"Accept", "Expect", "Content-Type"})
    if (!given.contains(QByteArray(name).toLower()))
      t.headers = curl_slist_append(t.headers, (QByteArray(name) + ':').constData());

  const QByteArray address = url.scheme().toLower().toLatin1() + "://" + hostName(url) + ':' +
                             QByteArray::number(url.port(defaultPort(url))) + '/';
  const QByteArray authorities = trustedAuthorities();
  curl_blob trusted{const_cast<char *>(authorities.constData()), size_t(authorities.size()), CURL_BLOB_COPY};
  CURL *e = t.easy;
  curl_easy_setopt(e, CURLOPT_URL, address.constData());
  curl_easy_setopt(e, CURLOPT_REQUEST_TARGET, requestTarget(url).constData());
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headers);
  curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(t.body.size()));
  curl_easy_setopt(e, CURLOPT_POSTFIELDS, t.body.constData());
  // Once, on a connection of its own: nothing is sent again on a
  // connection that turns out to be closed.
  curl_easy_setopt(e, CURLOPT_FRESH_CONNECT, 1L);
  curl_easy_setopt(e, CURLOPT_FORBID_REUSE, 1L);
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
  // Straight to the host: an empty proxy overrides http_proxy and the like,
  // so the gateway password never goes anywhere else.
  curl_easy_setopt(e, CURLOPT_PROXY, "");
  curl_easy_setopt(e, CURLOPT_NETRC, long(CURL_NETRC_IGNORED));
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(e, CURLOPT_CAINFO_BLOB, &trusted);
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, long(mTimeoutMs));
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.error);
  curl_easy_setopt(e, CURLOPT_PREREQFUNCTION, &Transfer::onConnected);
  curl_easy_setopt(e, CURLOPT_PREREQDATA, &t);
  curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &Transfer::onProgress);
  curl_easy_setopt(e, CURLOPT_XFERINFODATA, &t);
  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::onBody);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
  curl_multi_setopt(t.multi, CURLMOPT_SOCKETFUNCTION, &Transfer::onSocket);
  curl_multi_setopt(t.multi, CURLMOPT_SOCKETDATA, &t);
  curl_multi_setopt(t.multi, CURLMOPT_TIMERFUNCTION, &Transfer::onTimer);
  curl_multi_setopt(t.multi, CURLMOPT_TIMERDATA, &t);

  mTransfer = std::move(transfer);
  mTimer->start(mTimeoutMs);
  if (curl_multi_add_handle(t.multi, t.easy) != CURLM_OK) {
    QTimer::singleShot(0, this, [this] { fail(QStringLiteral("libcurl could not start")); });
  }
}

void SinglePost::act(qintptr socket, int mask) {
  if (!mTransfer) return;
  int running = 0;
  curl_multi_socket_action(mTransfer->multi, curl_socket_t(socket), mask, &running);
  int left = 0;
  while (CURLMsg *message = curl_multi_info_read(mTransfer->multi, &left)) {
    if (message->msg != CURLMSG_DONE) continue;
    const CURLcode code = message->data.result;
    if (code == CURLE_OK && mTransfer->stage != Transfer::Stage::Trailers) {
      // libcurl takes a reply cut off in its headers for one without more.
      fail(QStringLiteral("the connection closed before the reply was complete"));
    } else if (code == CURLE_OK) {
      finish();
    } else {
      const Transfer &t = *mTransfer;
      fail(!t.failure.isEmpty() ? t.failure
           : t.error[0]         ? QString::fromUtf8(t.error)
                                : QString::fromUtf8(curl_easy_strerror(code)));
    }
    return;
  }
}

void SinglePost::abort() {
  if (mTransfer && !mFinished) fail(QStringLiteral("aborted"));
}

void SinglePost::progress() {
  if (!mFinished) mTimer->start(mTimeoutMs);
}

void SinglePost::fail(const QString &why) {
  if (mFinished) return;
  mResult.error = why.isEmpty() ? QStringLiteral("transport failure") : why;
  finish();
}

void SinglePost::finish() {
  if (mFinished) return;
  mFinished = true;
  mTimer->stop();
  mCurlTimer->stop();
  mTransfer.reset();
  DoneFn done = std::move(mDone);
  mDone = nullptr;
  if (done) done(mResult);
}

} // namespace tarvand
