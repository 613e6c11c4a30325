// Downloader: the companion program that fetches the advanced edition.

#include "downloader/downloader_window.h"
#include "widgets/icon_theme.h"

#include <QApplication>
#include <QFontDatabase>
#include <QStyleFactory>

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Tarvand"));
  QApplication::setLayoutDirection(Qt::RightToLeft);
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  for (const char *name : {"Vazirmatn", "Noto Sans Arabic UI", "Noto Sans Arabic", "DejaVu Sans"}) {
    if (QFontDatabase::families().contains(QString::fromLatin1(name))) {
      QApplication::setFont(QFont(QString::fromLatin1(name), 10));
      break;
    }
  }
  tarvand::ui::useShippedIcons();
  tarvand::DownloaderWindow window;
  window.show();
  return QApplication::exec();
}
