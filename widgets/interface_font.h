#pragma once

#include <QString>

namespace tarvand::ui {

// The interface face of every screen: Vazirmatn (SIL Open Font Licence),
// compiled into the screens' library so that every desktop shows the same
// Persian letters, with the Latin digits the screens have always shown.
// Where it cannot be loaded, the first of Noto Sans Arabic UI, Noto Sans
// Arabic, Noto Naskh Arabic UI and DejaVu Sans that the system has. Printed
// cheques and forms keep their templates' faces. Called once at start, after
// the application exists; returns the family it chose ("" when none).
QString useInterfaceFont();

} // namespace tarvand::ui
