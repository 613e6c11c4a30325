#include "cli/command_registry.h"
#include "core/error.h"
#include "data/database.h"
#include "platform/app_paths.h"
#include "text/date_text.h"

#include <QFileInfo>

#include <cstdio>
#include <map>
#include <string>

namespace tarvand::cli {

namespace {
std::map<std::string, Command> &registry() {
  static std::map<std::string, Command> commands;
  return commands;
}
} // namespace

CommandRegistrar::CommandRegistrar(Command command) {
  registry()[command.name] = command;
}

const Command *findCommand(const QString &name) {
  const auto it = registry().find(name.toStdString());
  return it == registry().end() ? nullptr : &it->second;
}

QList<Command> allCommands() {
  QList<Command> list;
  for (const auto &entry : registry())
    list.append(entry.second);
  return list;
}

void outRaw(const QByteArray &bytes) {
  std::fwrite(bytes.constData(), 1, bytes.size(), stdout);
}

void out(const QString &line) {
  QByteArray bytes = line.toUtf8();
  bytes.append('\n');
  outRaw(bytes);
}

int fail(const QString &message) {
  std::fflush(stdout);
  // Messages quote arguments and file contents: escaped, they cannot drive
  // the terminal; the message's own lines and direction marks stay.
  const QByteArray bytes = QStringLiteral("tarvandctl: %1\n").arg(messageLines(message)).toUtf8();
  std::fwrite(bytes.constData(), 1, bytes.size(), stderr);
  return 2;
}

bool checkedDate(const QString &flag, const QString &value) {
  const DateCheck check = checkDateText(value);
  if (check.accepted) return true;
  fail(QStringLiteral("%1 %2: %3").arg(flag, quotedInput(value), check.messages.join(QStringLiteral("; "))));
  return false;
}

bool checkedDatabase(const QString &location) {
  if (Database::isServerAddress(location) || QFileInfo::exists(location)) return true;
  fail(QStringLiteral("بانک اطلاعاتي %1 پيدا نشد.").arg(paths::quoted(location)));
  return false;
}

} // namespace tarvand::cli
