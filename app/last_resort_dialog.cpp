/*
 * Routes exceptions that escape the screens to one reporting path. notify() catches throws from
 * event handling, and the terminate handler catches what nothing else did. Both turn the active
 * exception into text with currentFaultText() and pass it to showFault(), which writes it to
 * standard error and opens a box only on the GUI thread.
 */
#include "app/last_resort_dialog.h"

#include "core/error.h"
#include "widgets/message_dialog.h"

#include <QThread>
#include <cstdio>
#include <cstdlib>
#include <exception>

namespace tarvand::ui {

namespace {

const QString kUnexpected =
    QStringLiteral("خطاي پيش بيني نشده: %1\nکار نيمه تمام انجام نشد؛ اطلاعات ثبت شده سالم است.");

void writeToStandardError(const QString &text) {
  const QByteArray bytes = text.toUtf8() + '\n';
  std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
  std::fflush(stderr);
}

void quiet(QtMsgType type, const QMessageLogContext &, const QString &message) {
  if (type == QtFatalMsg || qEnvironmentVariableIsSet("TARVAND_DEBUG")) writeToStandardError(message);
}

[[noreturn]] void onTerminate() {
  QString text = QStringLiteral("خطاي پيش بيني نشده؛ برنامه بسته مي شود.");
  if (std::current_exception()) text = currentFaultText();
  showFault(text);
  std::abort();
}

} // namespace

GuardedApplication::GuardedApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject *receiver, QEvent *event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    showFault(currentFaultText());
  }
  return false;
}

QString currentFaultText() {
  try {
    // Rethrowing the exception being handled lets the catch clauses sort it by type. Called
    // outside a catch block, this throw would call std::terminate.
    throw;
  } catch (const Error &e) {
    return e.message();
  } catch (const std::exception &e) {
    return kUnexpected.arg(QString::fromUtf8(e.what()));
  } catch (...) {
    return kUnexpected.arg(QString());
  }
}

void showFault(const QString &text) {
  writeToStandardError(text);
  // The static flag stops a fault raised while the error box is open from opening a second box
  // over it.
  static bool showing = false;
  const bool canShow = qobject_cast<QApplication *>(QCoreApplication::instance()) &&
                       QThread::currentThread() == QCoreApplication::instance()->thread();
  if (showing || !canShow) return;
  showing = true;
  try {
    showError(QApplication::activeWindow(), text);
  } catch (...) {
  }
  showing = false;
}

void installTerminateHandler() {
  std::set_terminate(onTerminate);
}

void quietQtMessages() {
  qInstallMessageHandler(quiet);
}

} // namespace tarvand::ui
