#include "widgets/icon_theme.h"

#include <QIcon>

namespace tarvand::ui {

void useShippedIcons() {
  // Only our own copy is searched: a desktop's theme of the same name could
  // otherwise give other pictures, or lack some.
  QIcon::setThemeSearchPaths({QStringLiteral(":/icons")});
  QIcon::setFallbackSearchPaths({});
  QIcon::setThemeName(QStringLiteral("breeze"));
}

} // namespace tarvand::ui
