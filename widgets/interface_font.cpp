/*
 * Registers the two shipped Vazirmatn files once per process, then sets the application font, at
 * 10 points, to the first candidate family that the font database lists, with the shipped face
 * tried first.
 */
#include "widgets/interface_font.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>

namespace tarvand::ui {

namespace {

QString loadShippedFace() {
  QString family;
  for (const char *file : {":/fonts/Vazirmatn-Regular.ttf", ":/fonts/Vazirmatn-Bold.ttf"}) {
    const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(file));
    // The family name comes from the first file that loads; if neither loads it stays empty.
    if (id >= 0 && family.isEmpty()) family = QFontDatabase::applicationFontFamilies(id).value(0);
  }
  return family;
}

} // namespace

QString useInterfaceFont() {
  static const QString shipped = loadShippedFace();
  QStringList candidates{shipped};
  candidates << QStringLiteral("Noto Sans Arabic UI") << QStringLiteral("Noto Sans Arabic")
             << QStringLiteral("Noto Naskh Arabic UI") << QStringLiteral("DejaVu Sans");
  const QStringList families = QFontDatabase::families();
  for (const QString &name : std::as_const(candidates)) {
    // An empty shipped name is skipped, so the Noto and DejaVu fallbacks are tried.
    if (!name.isEmpty() && families.contains(name)) {
      QGuiApplication::setFont(QFont(name, 10));
      return name;
    }
  }
  return QString();
}

} // namespace tarvand::ui
