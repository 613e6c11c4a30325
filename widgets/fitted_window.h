#pragma once

class QWidget;

namespace tarvand::ui {

// Clerks work on 1366 × 768 laptops beside larger office screens, and a window
// that once sat on a second screen, or that a screen made taller than the
// laptop's, must still open with every button in reach. A window that does not
// fit the available area of its screen (without the task bar) is shrunk as far
// as its layout allows and moved inside, its frame included.
void fitWindowToScreen(QWidget *window);

// Fits `window` (as above) with its frame in the middle of the available area:
// where the program's first windows open.
void centerOnScreen(QWidget *window);

// Fits every top-level window of the program, ours and Qt's own dialogs alike,
// each time it is shown: nothing a window remembers from an earlier showing
// can open it off screen. Called once at start, after the application exists.
void keepWindowsOnScreen();

} // namespace tarvand::ui
