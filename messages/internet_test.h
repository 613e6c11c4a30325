#pragma once

#include <QString>
#include <functional>

class QObject;

namespace tarvand {

// The Internet test of the message screens: four echo requests with a 500 ms
// time-out each to the address of Install.ini [Internet] TestAddress; the
// Internet is there when at least three are answered. Where the system does
// not let this program send echo requests (most Linux systems, every other
// system), the system's own word on whether a connection is up decides
// instead: a TCP connection to the test address would not do, since that
// address answers echo requests and need serve no web port.
inline constexpr int kEchoRequests = 4;
inline constexpr int kEchoRepliesNeeded = 3;
inline constexpr int kEchoTimeoutMs = 500;

// Counts the answers of `request`, called four times.
bool internetReachable(const std::function<bool()> &request);

// How the test reaches the world; the defaults are the real ones, tests
// replace them.
struct InternetProbes {
  std::function<bool()> echoAllowed;                // echo::icmpAvailable
  std::function<bool(const QString &)> echoRequest; // one request to the address
  std::function<bool()> connectionUp;               // internetConnectionUp
};
InternetProbes systemProbes();

// The test against `address` (an IPv4 address; anything else fails where
// echo requests decide). Blocks for up to four time-outs.
bool internetReachable(const QString &address, const InternetProbes &probes = systemProbes());

// The same test on a worker thread, so that a window stays responsive for
// the seconds it may take: `done` runs on `context`'s thread with the
// outcome, unless `context` is gone by then.
void startInternetTest(const QString &address, QObject *context, std::function<void(bool reachable)> done,
                       InternetProbes probes = systemProbes());

} // namespace tarvand
