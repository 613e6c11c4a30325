#include "core/error.h"

namespace tarvand {

Error::Error(QString message) : mMessage(std::move(message)), mUtf8(mMessage.toUtf8()) {}

} // namespace tarvand
