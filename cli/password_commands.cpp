#include "cli/command_registry.h"
#include "core/password_hash.h"

#include <cstdio>
#include <string>

namespace tarvand::cli {
namespace {

// Reads one password line from standard input (so it stays out of the process
// list) and prints its stored form, for writing Install.ini.
int hashPasswordCommand(const Arguments &) {
  char buffer[1024];
  if (!std::fgets(buffer, sizeof buffer, stdin)) return fail(QStringLiteral("no password on standard input"));
  QString password = QString::fromUtf8(buffer);
  while (password.endsWith(QLatin1Char('\n')) || password.endsWith(QLatin1Char('\r')))
    password.chop(1);
  if (password.isEmpty()) return fail(QStringLiteral("empty password"));
  out(hashPassword(password));
  return 0;
}

const CommandRegistrar
    reg({"hash-password", {"stored form of a password read from stdin"}, {}, hashPasswordCommand});

} // namespace
} // namespace tarvand::cli
