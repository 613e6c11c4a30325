#include "data/child_reader.h"

#include "core/error.h"
#include "platform/app_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

namespace tarvand {

namespace {

QString &program() {
  static QString name;
  return name;
}

// The child's own message: tarvandctl prefixes its first line, and its
// detail lines follow; libmdb may have written lines of its own before it.
QString childMessage(const QByteArray &err) {
  const QByteArray prefix = "tarvandctl: ";
  const qsizetype after = err.lastIndexOf("\n" + prefix);
  const qsizetype at = after >= 0 ? after + 1 : err.startsWith(prefix) ? 0 : -1;
  if (at < 0) return QString();
  return QString::fromUtf8(err.mid(at + prefix.size())).trimmed();
}

} // namespace

void setChildReader(const QString &name) {
  program() = name;
}

QString childReader() {
  return program();
}

QString defaultChildReader() {
  const QString env = qEnvironmentVariable("TARVAND_CTL");
  if (!env.isEmpty()) return env;
  return QDir(QCoreApplication::applicationDirPath())
      .filePath(paths::programFileName(QStringLiteral("tarvandctl")));
}

QByteArray runChildReader(const QStringList &args, const QByteArray &input, const QString &workFolder,
                          int timeoutMs, const QString &failure) {
  QProcess child;
  child.setProcessChannelMode(QProcess::SeparateChannels);
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char *name : {"TMPDIR", "TMP", "TEMP"})
    environment.insert(QString::fromLatin1(name), QDir::toNativeSeparators(workFolder));
  child.setProcessEnvironment(environment);
  child.start(program(), args);
  if (!child.waitForStarted()) throw Error(failure);
  child.write(input);
  child.closeWriteChannel();
  if (!child.waitForFinished(timeoutMs)) {
    // Still reading after the time any good file needs: a loop in the
    // library, not a slow disk.
    child.kill();
    child.waitForFinished();
    throw Error(failure);
  }
  if (child.exitStatus() != QProcess::NormalExit) throw Error(failure);
  if (child.exitCode() != 0) {
    const QString message = childMessage(child.readAllStandardError());
    throw Error(message.isEmpty() ? failure : message);
  }
  return child.readAllStandardOutput();
}

} // namespace tarvand
