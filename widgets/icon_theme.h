#pragma once

namespace tarvand::ui {

// Makes the Breeze icons compiled into the screens' library the icon theme of
// the whole program, so that QIcon::fromTheme() gives the same picture on any
// desktop, with any icon theme or none (Windows has none). Called once at
// start, after the application exists.
void useShippedIcons();

} // namespace tarvand::ui
