#pragma once

#include "core/error.h"

#include <QString>

namespace tarvand {

// Why a call to an outside service did not give its answer. Callers show
// their own fixed message; `detail` is for the technical text and never holds
// an argument of the call, so no password reaches a message box or a log.
struct ServiceFailure {
  enum class Kind {
    Transport, // no connection, reset, time-out, TLS refused
    Http,      // the server answered with an error status and no SOAP fault
    Fault,     // the service answered with a SOAP fault
    Reply,     // the reply could not be read
  };
  Kind kind = Kind::Transport;
  QString detail;

  // The program's one exception type, carrying the detail.
  Error error() const { return Error(detail); }
};

} // namespace tarvand
