#pragma once

namespace tarvand::ui {

// Values change only when typed. A clerk scrolling a screen with the mouse
// wheel passes over spin boxes and combo boxes; Qt lets the wheel give them
// the focus and turn their value, so a cheque number became «-6» unseen and
// the next cheque was recorded with it. Once this is installed, the wheel
// turns a spin box or combo box only while it has the keyboard focus; over
// any other it scrolls the page around it instead. Called once at start,
// after the application exists; applies to every window of the program.
void keepWheelOffUnfocusedFields();

} // namespace tarvand::ui
