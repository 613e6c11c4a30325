#pragma once

#include <QList>
#include <QString>

class QHostAddress;

namespace tarvand::echo {

// One "are you there" request to an IPv4 address, as the Internet test makes
// four of them.
//
// On Linux it is an ICMP echo request over the unprivileged ICMP datagram
// socket; it counts when an echo reply carrying our data comes back within
// `timeoutMs`. Where the system forbids that socket (its
// net.ipv4.ping_group_range leaves our group out) and on other systems, the
// request is a TCP connection to the same address, to each of `tcpPorts` in
// turn, each given `timeoutMs`; it counts when one is accepted.
bool request(const QHostAddress &address, int timeoutMs, const QList<quint16> &tcpPorts = {443, 80});

// Whether this process may open the ICMP datagram socket.
bool icmpAvailable();

// The two ways on their own, for tests and for callers that must know.
bool icmpRequest(const QHostAddress &address, int timeoutMs, quint16 sequence);
bool tcpRequest(const QHostAddress &address, int timeoutMs, const QList<quint16> &ports);

} // namespace tarvand::echo
