#pragma once

#include <QString>

class QHostAddress;

namespace tarvand::echo {

// "Are you there" requests of the Internet test: ICMP echo requests over
// Linux's unprivileged ICMP datagram socket. Where the system forbids that
// socket (its net.ipv4.ping_group_range leaves our group out) and on other
// systems, icmpAvailable() is false and the test asks the system instead.
bool icmpAvailable();

// One echo request; true when an echo reply carrying our data comes back
// within `timeoutMs`.
bool icmpRequest(const QHostAddress &address, int timeoutMs, quint16 sequence);

} // namespace tarvand::echo
