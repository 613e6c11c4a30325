// Tarvand: entry of the program.

#include "app/last_resort_dialog.h"
#include "app/login_window.h"
#include "app/main_window.h"
#include "app/shell_texts.h"
#include "app/startup.h"
#include "core/common_texts.h"
#include "core/error.h"
#include "data/child_reader.h"
#include "data/install_settings.h"
#include "data/settings.h"
#include "data/tdm_1.h"
#include "platform/app_paths.h"
#include "platform/heap_tuning.h"
#include "platform/process_list.h"
#include "text/solar_calendar.h"
#include "widgets/first_paint_widget.h"
#include "widgets/fitted_window.h"
#include "widgets/icon_theme.h"
#include "widgets/interface_font.h"
#include "widgets/message_dialog.h"
#include "widgets/qt_translation.h"
#include "widgets/wheel_guard_widget.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QFontDatabase>
#include <QMessageBox>
#include <QPainter>
#include <QSplashScreen>
#include <QTimer>

using namespace tarvand;

namespace {

// Fonts the user put into fonts/ of the working folder win over the system's.
void loadWorkingFolderFonts() {
  QDirIterator it(
      paths::inWorkingFolder(QStringLiteral("fonts")),
      {QStringLiteral("*.ttf"), QStringLiteral("*.otf"), QStringLiteral("*.TTF"), QStringLiteral("*.OTF")},
      QDir::Files);
  while (it.hasNext())
    QFontDatabase::addApplicationFont(it.next());
}

QPixmap splashPicture() {
  QPixmap pixmap(420, 220);
  pixmap.fill(QColor(0x1f, 0x4e, 0x79));
  QPainter p(&pixmap);
  p.setPen(Qt::white);
  QFont f = QApplication::font();
  f.setPointSize(26);
  f.setBold(true);
  p.setFont(f);
  p.drawText(pixmap.rect().adjusted(0, 0, 0, -50), Qt::AlignCenter, QStringLiteral("ترونـد"));
  f.setPointSize(12);
  f.setBold(false);
  p.setFont(f);
  p.drawText(pixmap.rect().adjusted(0, 80, 0, 0), Qt::AlignCenter, texts::kMainCaption);
  return pixmap;
}

int run(QApplication &app) {
  QApplication::setApplicationName(QStringLiteral("Tarvand"));
  // The installed menu entry (packaging/): Wayland desktops match its name to
  // the window to show its icon and name.
  QGuiApplication::setDesktopFileName(QStringLiteral("ir.tarvand.Tarvand"));
  QApplication::setLayoutDirection(Qt::RightToLeft);
  installPersianQtTexts(app);
  ui::useShippedIcons();
  ui::keepWindowsOnScreen();
  ui::keepWheelOffUnfocusedFields();

  // One copy per user: this copy plus another one means another is running.
  const QString exe = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
  if (count_process(exe) >= 2) {
    QMessageBox box(QMessageBox::Critical, tarvand::texts::kProgramTitle, texts::kSecondCopy,
                    QMessageBox::Ok);
    box.exec();
    return 0;
  }

  // A new working folder gets the manual, the alarm sound, the starting
  // settings and a database with the sample template; what is there already
  // stays. What could not be read or made is told before the login.
  // Old registers and template packages are read by tarvandctl in a child
  // process from here on: a file that upsets libmdb or libzip ends the child
  // and is reported as a failed import or installation.
  setChildReader(defaultChildReader());
  StartPreparation start = prepareStart(paths::shippedDataFolder());
  loadWorkingFolderFonts();
  ui::useInterfaceFont();
  try {
    solar::fixedToday();
  } catch (const Error &e) {
    start.messages << e.message();
  }
  try {
    start.messages << InstallSettings::load().problems;
  } catch (const Error &) {
    // An unreadable Install.ini is told where a setting of it is needed.
  }
  for (const QString &message : std::as_const(start.messages))
    ui::showError(nullptr, message);

  // Creation order: data module, login, main window (which connects the
  // database), then the other screens.
  TDM_1 dm;
  Settings &settings = start.settings;
  TLogin login(dm);
  TFmenue menu(dm, settings);
  login.setMainWindow(&menu);
  // Ends this program only; other copies on the machine are not touched.
  QObject::connect(
      &login, &TLogin::programEnd, &app, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
  QObject::connect(
      &menu, &TFmenue::programEnd, &app, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);

  QSplashScreen splash(splashPicture());
  splash.show();
  QTimer::singleShot(2000, &splash, &QWidget::close);

  login.show();
  if (qEnvironmentVariableIsSet("TARVAND_EXIT_AT_LOGIN")) ui::exitAfterFirstPaint(&login);
  return app.exec();
}

} // namespace

int main(int argc, char *argv[]) {
  platform::keepHeapFromTrimming();
  ui::installTerminateHandler();
  ui::quietQtMessages();
  ui::GuardedApplication app(argc, argv);
  // Whatever escapes start or the screens is shown, never a bare abort.
  try {
    return run(app);
  } catch (...) {
    ui::showFault(ui::currentFaultText());
  }
  return 1;
}
