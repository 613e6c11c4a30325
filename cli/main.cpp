// tarvandctl: the engine without windows, for scripting, batch work and checks.

#include "cli/command_registry.h"
#include "cli/command_texts.h"
#include "core/error.h"
#include "platform/heap_tuning.h"
#include "text/solar_calendar.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdio>
#include <memory>

using namespace tarvand;

namespace {

// The command line promises one line on standard error for bad input; Qt's
// own chatter (platform plugins, runtime folders) would break that promise.
// TARVAND_DEBUG=1 lets it through.
void quietMessages(QtMsgType type, const QMessageLogContext &, const QString &message) {
  if (type == QtFatalMsg || qEnvironmentVariableIsSet("TARVAND_DEBUG")) {
    const QByteArray bytes = message.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, bytes.size(), stderr);
  }
}

} // namespace

int main(int argc, char *argv[]) {
  platform::keepHeapFromTrimming();
  qInstallMessageHandler(quietMessages);
  static char buffer[1 << 16];
  std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);

  // Commands that lay out text need fonts (init-db lays out the sample template), so a GUI application is
  // made when a platform is available; everything else runs on a plain core application.
  std::unique_ptr<QCoreApplication> app;
  const bool wantsGui = argc > 1 && (qstrcmp(argv[1], "compose") == 0 || qstrcmp(argv[1], "init-db") == 0 ||
                                     qstrcmp(argv[1], "form") == 0);
  if (wantsGui) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    app = std::make_unique<QGuiApplication>(argc, argv);
  } else {
    app = std::make_unique<QCoreApplication>(argc, argv);
  }
  QCoreApplication::setApplicationName(QStringLiteral("Tarvand"));

  // A fixed day that is no date would silently give the clock's.
  try {
    solar::fixedToday();
  } catch (const Error &e) {
    return cli::fail(e.message());
  }

  const QStringList args = QCoreApplication::arguments();
  if (args.value(1) == QLatin1String("--version")) {
    cli::out(QStringLiteral("tarvandctl " TARVAND_VERSION));
    std::fflush(stdout);
    return 0;
  }
  if (args.size() < 2 || args.at(1) == QLatin1String("help") || args.at(1) == QLatin1String("--help")) {
    cli::out(QStringLiteral("usage: tarvandctl COMMAND [ARGS] | COMMAND --help | --version"));
    for (const QString &line : cli::commandList())
      cli::out(line);
    std::fflush(stdout);
    return args.size() < 2 ? 2 : 0;
  }
  const cli::Command *command = cli::findCommand(args.at(1));
  if (!command) return cli::fail(cli::texts::kUnknownCommand.arg(quotedInput(args.at(1))));
  int status = 0;
  try {
    status = cli::runCommand(*command, args.mid(2));
  } catch (const Error &e) {
    status = cli::fail(e.message());
  }
  std::fflush(stdout);
  return status;
}
