/*
 * Works out who acts for a command: the name comes from TARVAND_USER, or from a --user argument,
 * which then overrides it and is removed from the arguments returned. The password comes from
 * TARVAND_PASSWORD, or from standard input when that is unset, and both go to rights::setClaim.
 */
#include "cli/acting_user.h"

#include "cli/command_registry.h"
#include "data/rights.h"

#include <cstdio>
#include <cstring>

namespace tarvand::cli {

namespace {

// The prefix "--user " includes the blank, so it matches only an entry that takes a value, such as
// "--user NAME".
bool namesOwnUser(const Command &command) {
  for (const Entry &entry : command.entries)
    if (std::strncmp(entry.spec, "--user ", 7) == 0) return true;
  return false;
}

QString passwordFromInput() {
  // A line longer than 1023 bytes is read only in part.
  char buffer[1024];
  if (!std::fgets(buffer, sizeof buffer, stdin)) return QString();
  QString password = QString::fromUtf8(buffer);
  while (password.endsWith(QLatin1Char('\n')) || password.endsWith(QLatin1Char('\r')))
    password.chop(1);
  return password;
}

} // namespace

QStringList takeActingUser(const Command &command, const QStringList &args) {
  QStringList rest = args;
  QString name = qEnvironmentVariable("TARVAND_USER");
  if (!namesOwnUser(command)) {
    for (qsizetype i = 0; i < rest.size(); ++i) {
      // Only the first --user is taken. A trailing --user with no value stays in the arguments.
      if (rest.at(i) == QLatin1String("--user") && i + 1 < rest.size()) {
        name = rest.at(i + 1);
        rest.remove(i, 2);
        break;
      }
      if (rest.at(i).startsWith(QLatin1String("--user="))) {
        name = rest.at(i).mid(7);
        rest.remove(i);
        break;
      }
    }
  }
  if (name.isEmpty()) return rest;
  QString password = qEnvironmentVariable("TARVAND_PASSWORD");
  // A TARVAND_PASSWORD that is set but empty is used as the empty password, and standard input is
  // not read.
  if (!qEnvironmentVariableIsSet("TARVAND_PASSWORD")) password = passwordFromInput();
  rights::setClaim({name, password});
  return rest;
}

} // namespace tarvand::cli
