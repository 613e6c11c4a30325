// Downloader: the companion program that fetches the advanced edition.

#include "downloader/downloader_window.h"
#include "widgets/icon_theme.h"
#include "widgets/interface_font.h"
#include "widgets/qt_translation.h"

#include <QApplication>
#include <QStyleFactory>

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Tarvand"));
  QApplication::setLayoutDirection(Qt::RightToLeft);
  // Qt's own buttons («OK» of a message box) in Persian, as in the program.
  tarvand::installPersianQtTexts(app);
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  tarvand::ui::useInterfaceFont();
  tarvand::ui::useShippedIcons();
  tarvand::DownloaderWindow window;
  window.show();
  return QApplication::exec();
}
