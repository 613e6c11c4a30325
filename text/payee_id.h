#pragma once

#include "text/national_id.h"

namespace tarvand::nationalid {

// A payee's national ID as the cheque and the customer list take it: eleven
// digits are a company's ID, anything else is checked as a person's code (so
// a wrong length is told in a person's terms, the common case).
Check checkPayee(const QString &text);

} // namespace tarvand::nationalid
