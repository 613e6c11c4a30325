#pragma once

class QWidget;

namespace tarvand::ui {

// Ends the process at once, with status 0 and nothing saved, as soon as
// `window` has been painted for the first time. Start-up is timed with it
// (bench_startup starts Tarvand with TARVAND_EXIT_AT_LOGIN set and counts
// until the process ends): the login window on screen is what a user waits
// for, and the exit adds nothing after it.
void exitAfterFirstPaint(QWidget *window);

} // namespace tarvand::ui
