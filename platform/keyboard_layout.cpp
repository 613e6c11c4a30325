/*
 * Records the keyboard layout the screens ask for and tries to switch the system to it: on Windows
 * by loading the layout identifier, on Linux and FreeBSD by locking the matching XKB group through
 * libX11 loaded at run time. setKeyboardLayout stores the request before trying, so
 * requestedKeyboardLayout reports it even when no switch happens. xkbLayoutName maps an identifier
 * to an XKB name, and xkbGroupIndex finds that name's position in the keymap's layout list, which
 * Xkb reads from the root window on each call.
 */
#include "platform/keyboard_layout.h"

#include <QStringList>

#if defined(Q_OS_WIN)
#include <windows.h>
#elif defined(Q_OS_LINUX) || defined(Q_OS_FREEBSD)
#include <dlfcn.h>
#define TARVAND_XKB 1
#endif

namespace tarvand {
namespace {

// A function-local static, so the stored request is created on first use rather than during static
// initialisation.
QString &requested() {
  static QString layout;
  return layout;
}

#ifdef TARVAND_XKB
// libX11 is opened at run time: the program also runs on Wayland and on
// machines without X, where switching layouts is simply not offered.
class Xkb final {
public:
  static Xkb &instance() {
    static Xkb xkb;
    return xkb;
  }

  void lockLayout(const QString &name) {
    // With no display (no DISPLAY, no libX11 or a missing symbol), an identifier that has no XKB
    // name, or a keymap without that layout, the layout is left as it is.
    if (!mDisplay || name.isEmpty()) return;
    const int group = keyboard_layout::xkbGroupIndex(layouts(), name);
    if (group < 0) return;
    mLockGroup(mDisplay, kUseCoreKeyboard, static_cast<unsigned>(group));
    mFlush(mDisplay);
  }

private:
  using Display = void;
  using OpenDisplay = Display *(*)(const char *);
  using DefaultRootWindow = unsigned long (*)(Display *);
  using InternAtom = unsigned long (*)(Display *, const char *, int);
  using GetWindowProperty = int (*)(Display *, unsigned long, unsigned long, long, long, int, unsigned long,
                                    unsigned long *, int *, unsigned long *, unsigned long *,
                                    unsigned char **);
  using Free = int (*)(void *);
  using LockGroup = int (*)(Display *, unsigned, unsigned);
  using Flush = int (*)(Display *);
  // XKB's flag for the core keyboard device; kStringAtom is X's predefined STRING atom, the
  // property type asked for below.
  static constexpr unsigned kUseCoreKeyboard = 0x0100;
  static constexpr unsigned long kStringAtom = 31;

  Xkb() {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) return;
    mLibrary = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    if (!mLibrary) return;
    auto open = reinterpret_cast<OpenDisplay>(dlsym(mLibrary, "XOpenDisplay"));
    mRoot = reinterpret_cast<DefaultRootWindow>(dlsym(mLibrary, "XDefaultRootWindow"));
    mAtom = reinterpret_cast<InternAtom>(dlsym(mLibrary, "XInternAtom"));
    mProperty = reinterpret_cast<GetWindowProperty>(dlsym(mLibrary, "XGetWindowProperty"));
    mFree = reinterpret_cast<Free>(dlsym(mLibrary, "XFree"));
    mLockGroup = reinterpret_cast<LockGroup>(dlsym(mLibrary, "XkbLockGroup"));
    mFlush = reinterpret_cast<Flush>(dlsym(mLibrary, "XFlush"));
    // mDisplay is set only when every symbol resolved, so lockLayout's single null check covers
    // all the function pointers.
    if (open && mRoot && mAtom && mProperty && mFree && mLockGroup && mFlush) mDisplay = open(nullptr);
  }

  // The layouts of the user's keymap, such as "us,ir", read each time: the
  // user may change the keymap while the program runs.
  QString layouts() const {
    // Only an atom that already exists is asked for; 0 means the server has no such property name.
    const unsigned long atom = mAtom(mDisplay, "_XKB_RULES_NAMES", 1);
    if (!atom) return {};
    unsigned long type = 0, items = 0, after = 0;
    int format = 0;
    unsigned char *data = nullptr;
    if (mProperty(mDisplay, mRoot(mDisplay), atom, 0, 1024, 0, kStringAtom, &type, &format, &items, &after,
                  &data) != 0 ||
        !data)
      return {};
    // rules, model, layouts, variants, options, separated by NULs.
    const QByteArray fields(reinterpret_cast<const char *>(data), static_cast<qsizetype>(items));
    mFree(data);
    const QList<QByteArray> parts = fields.split('\0');
    return parts.size() > 2 ? QString::fromLatin1(parts.at(2)) : QString();
  }

  void *mLibrary = nullptr;
  Display *mDisplay = nullptr;
  DefaultRootWindow mRoot = nullptr;
  InternAtom mAtom = nullptr;
  GetWindowProperty mProperty = nullptr;
  Free mFree = nullptr;
  LockGroup mLockGroup = nullptr;
  Flush mFlush = nullptr;
};
#endif

} // namespace

namespace keyboard_layout {

QString xkbLayoutName(const QString &layoutId) {
  const QString id = layoutId.trimmed();
  // Trimmed first, since the screens pass identifiers with a trailing blank.
  if (id == QLatin1String("00000429")) return QStringLiteral("ir");
  if (id == QLatin1String("00000409")) return QStringLiteral("us");
  return {};
}

int xkbGroupIndex(const QString &layouts, const QString &name) {
  const QStringList list = layouts.split(u',');
  for (int i = 0; i < list.size(); ++i) {
    // "ir(pes)" or "ir:2" name the same layout with a variant or an index.
    QString layout = list.at(i).trimmed();
    // left with -1 keeps the whole string, so a name without '(' or ':' passes unchanged, while
    // "ir(pes)" and "ir:2" both become "ir".
    layout = layout.left(layout.indexOf(u'(')).left(layout.indexOf(u':'));
    if (layout == name) return i;
  }
  return -1;
}

} // namespace keyboard_layout

void setKeyboardLayout(const QString &layoutId) {
  requested() = layoutId;
#if defined(Q_OS_WIN)
  const std::wstring id = layoutId.trimmed().toStdWString();
  LoadKeyboardLayoutW(id.c_str(), KLF_ACTIVATE);
#elif defined(TARVAND_XKB)
  Xkb::instance().lockLayout(keyboard_layout::xkbLayoutName(layoutId));
#endif
}

QString requestedKeyboardLayout() {
  return requested();
}

} // namespace tarvand
