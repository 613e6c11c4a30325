/*
 * Asks Qt's network information for reachability, loading the default backend when none is loaded;
 * any answer but Disconnected, or a missing backend or feature, counts as up.
 */
#include "platform/network_state.h"

#include <QNetworkInformation>

namespace tarvand {

bool internetConnectionUp() {
  if (!QNetworkInformation::instance() && !QNetworkInformation::loadDefaultBackend()) return true;
  const QNetworkInformation *info = QNetworkInformation::instance();
  if (!info || !info->supports(QNetworkInformation::Feature::Reachability)) return true;
  const auto reach = info->reachability();
  return reach != QNetworkInformation::Reachability::Disconnected;
}

} // namespace tarvand
