#pragma once

#include <QString>
#include <QStringList>

namespace tarvand::cli {

// A subcommand gets its arguments (without the program and command names) and
// returns the exit status. Bad input: print one line with fail() and return 2.
using CommandFn = int (*)(const QStringList &args);

struct Command {
  const char *name;
  const char *usage; // shown by `tarvandctl help`
  CommandFn run;
};

// Registers a subcommand at static initialisation; the registry lives in the
// executable, so a command file only has to be listed in cli/CMakeLists.txt.
struct CommandRegistrar {
  explicit CommandRegistrar(Command command);
};

const Command *findCommand(const QString &name);
QList<Command> allCommands();

// Buffered UTF-8 output: one line each, "\n" appended.
void out(const QString &line);
void outRaw(const QByteArray &bytes);
// One line on standard error, prefixed with "tarvandctl: ", control
// characters escaped (see quotedInput). Returns 2.
int fail(const QString &message);
// A date from the command line, checked as a date field checks it; a
// refusal is told with fail() under the option's name.
bool checkedDate(const QString &flag, const QString &value);
// A --db that names a file must exist (a server address is only known to be
// there when connecting); a refusal is told with fail().
bool checkedDatabase(const QString &location);

} // namespace tarvand::cli
