#pragma once

#include <QString>
#include <functional>

class QObject;

namespace tarvand {

// The Internet test of the message screens: four echo requests with a 500 ms
// time-out each to the address of Install.ini [Internet] TestAddress; the
// Internet is there when at least three are answered.
inline constexpr int kEchoRequests = 4;
inline constexpr int kEchoRepliesNeeded = 3;
inline constexpr int kEchoTimeoutMs = 500;

// Counts the answers of `request`, called four times.
bool internetReachable(const std::function<bool()> &request);
// The test against `address` (an IPv4 address; anything else fails). Blocks
// for up to four time-outs.
bool internetReachable(const QString &address);

// The same test on a worker thread, so that a window stays responsive for
// the seconds it may take: `done` runs on `context`'s thread with the
// outcome, unless `context` is gone by then. `request`, when given, replaces
// the echo requests (tests).
void startInternetTest(const QString &address, QObject *context, std::function<void(bool reachable)> done,
                       std::function<bool()> request = {});

} // namespace tarvand
