#pragma once

namespace tarvand {

// Whether the system has a connection that may reach the Internet (a modem,
// a local network or a proxy), as the system's network information says.
// When the system cannot tell, the answer is yes: the download that follows
// then fails on its own with its reason.
bool internetConnectionUp();

} // namespace tarvand
