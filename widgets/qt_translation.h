#pragma once

class QCoreApplication;

namespace tarvand {

// Qt's own texts in Persian: the buttons of message boxes, the print dialog,
// the print preview and its toolbar. Loads Qt's Persian translation
// (qtbase_fa, Debian's qt6-translations-l10n; else the copy in "translations"
// of the program's shipped files) and, over it, our own texts for the few
// that it lacks. Returns false when qtbase_fa was not found; our own texts
// are installed either way.
bool installPersianQtTexts(QCoreApplication &app);

} // namespace tarvand
