#pragma once

#include <QString>

namespace tarvand {

// Keyboard layout identifiers as the screens pass them, each with its one
// trailing blank.
inline constexpr char16_t kPersianKeyboardLayout[] = u"00000429 ";
inline constexpr char16_t kEnglishKeyboardLayout[] = u"00000409 ";

// Activates a keyboard layout for the program so that Persian words and
// Latin digits can be typed without touching the layout switch. Windows:
// LoadKeyboardLayoutW with KLF_ACTIVATE. X11: locks the XKB group of the
// user's keymap whose layout is "ir" (Persian) or "us" (English), when the
// keymap has it. Elsewhere, or when the layout is missing, nothing changes
// and nothing is reported: the user can still switch by hand.
void setKeyboardLayout(const QString &layoutId);

// The layout last asked for, whether or not the system could switch to it.
QString requestedKeyboardLayout();

namespace keyboard_layout {
// XKB layout name of an identifier ("ir", "us"), "" for others.
QString xkbLayoutName(const QString &layoutId);
// Group index of `name` in an XKB layout list such as "us,ir" (the layouts
// field of _XKB_RULES_NAMES); -1 when the list lacks it.
int xkbGroupIndex(const QString &layouts, const QString &name);
} // namespace keyboard_layout

} // namespace tarvand
