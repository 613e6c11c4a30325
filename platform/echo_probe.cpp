/*
 * Sends one ICMP echo request over Linux's unprivileged datagram ICMP socket and waits for the
 * matching reply; on other systems both functions just return false. icmpAvailable only checks
 * that such a socket can be opened, while icmpRequest opens its own socket, sends a header plus a
 * fixed payload, then keeps polling until a reply counts or the time runs out.
 */
#include "platform/echo_probe.h"

#include <QElapsedTimer>
#include <QHostAddress>

#ifdef Q_OS_LINUX
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace tarvand::echo {

#ifdef Q_OS_LINUX
namespace {

// Owns one socket descriptor.
struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

// sizeof includes the terminating null, so 13 bytes follow the header.
constexpr char kPayload[] = "tarvand echo";

} // namespace

bool icmpAvailable() {
  Fd s{::socket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP)};
  return s.fd >= 0;
}

bool icmpRequest(const QHostAddress &address, int timeoutMs, quint16 sequence) {
  bool ok = false;
  const quint32 ip = address.toIPv4Address(&ok);
  if (!ok) return false;
  Fd s{::socket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP)};
  if (s.fd < 0) return false;

  // The kernel fills in the identifier (the socket's own) and the checksum.
  unsigned char packet[sizeof(icmphdr) + sizeof kPayload] = {};
  icmphdr header{};
  header.type = ICMP_ECHO;
  header.un.echo.sequence = htons(sequence);
  std::memcpy(packet, &header, sizeof header);
  std::memcpy(packet + sizeof header, kPayload, sizeof kPayload);

  sockaddr_in to{};
  to.sin_family = AF_INET;
  // toIPv4Address gives host byte order, which the socket address needs in network order.
  to.sin_addr.s_addr = htonl(ip);
  if (::sendto(s.fd, packet, sizeof packet, 0, reinterpret_cast<sockaddr *>(&to), sizeof to) < 0)
    return false;

  QElapsedTimer clock;
  clock.start();
  for (;;) {
    // The wait left is recomputed each pass, so stray replies never stretch the total: with 1000
    // ms and a foreign reply at 300 ms, poll waits about 700 more.
    const qint64 left = timeoutMs - clock.elapsed();
    if (left <= 0) return false;
    pollfd p{s.fd, POLLIN, 0};
    const int n = ::poll(&p, 1, int(left));
    if (n < 0 && errno == EINTR) continue;
    // Zero is the timeout; any other poll failure also ends the request.
    if (n <= 0) return false;
    unsigned char reply[1500];
    const ssize_t got = ::recv(s.fd, reply, sizeof reply, 0);
    if (got < ssize_t(sizeof(icmphdr))) continue;
    icmphdr back;
    std::memcpy(&back, reply, sizeof back);
    // A reply counts when it is ours and carries data.
    if (back.type == ICMP_ECHOREPLY && ntohs(back.un.echo.sequence) == sequence && got > ssize_t(sizeof back))
      return true;
  }
}
#else
bool icmpAvailable() {
  return false;
}
bool icmpRequest(const QHostAddress &, int, quint16) {
  return false;
}
#endif

} // namespace tarvand::echo
