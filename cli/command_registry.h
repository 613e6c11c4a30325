#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

namespace tarvand::cli {

// How often an entry of a command's table is given.
enum class Need : unsigned char {
  Required, // an option given twice counts the last time
  Optional,
  Repeated, // any number of times, each kept
};

// One entry of a command's table: an option with its value ("--db PATH"), a
// switch ("--force") or a positional argument ("FILE"). The table is the one
// place a command's arguments are named: it parses them, checks what is
// required and how many positional arguments there are, and writes the
// command's lines in `tarvandctl help` and its `--help`.
struct Entry {
  const char *spec;
  Need need;
  const char *help;
  // A command that is called in several ways (compose) has a form each: the
  // bits of the forms this entry belongs to, 0 for every form. An option may
  // stand twice, with another value name in other forms.
  unsigned forms = 0;
};

class Arguments;
// Runs a command on its parsed arguments and returns the exit status. Bad
// input: print one line with fail() and return 2.
using CommandFn = int (*)(const Arguments &args);

struct Command {
  const char *name;
  // What the command does, one line a form.
  std::vector<const char *> forms;
  std::vector<Entry> entries;
  CommandFn run;
};

// A command's arguments as its table reads them.
class Arguments final {
public:
  Arguments(const Command &command, QHash<QString, QStringList> options, QStringList positional)
      : mCommand(&command), mOptions(std::move(options)), mPositional(std::move(positional)) {}

  // The option's value, named with its dashes ("--db"): the last one given,
  // or empty.
  QString value(const char *option) const;
  // Every value given, in order.
  QStringList values(const char *option) const { return mOptions.value(QLatin1String(option)); }
  bool isSet(const char *option) const { return mOptions.contains(QLatin1String(option)); }
  const QStringList &positional() const { return mPositional; }
  // Prints the command's usage line through fail(); returns 2.
  int usage() const;

private:
  const Command *mCommand;
  QHash<QString, QStringList> mOptions;
  QStringList mPositional;
};

// Registers a subcommand at static initialisation; the registry lives in the
// executable, so a command file only has to be listed in cli/CMakeLists.txt.
struct CommandRegistrar {
  explicit CommandRegistrar(Command command);
};

const Command *findCommand(const QString &name);
// In the order of their names.
QList<const Command *> allCommands();

// Parses `args` (after the command's name) by the command's table and runs
// it: --help prints the command's help; an unknown option, a missing value or
// a missing argument is told in one line (exit 2). A command that takes --db
// and is given none works on the PostgreSQL server Config.ini names, if any.
int runCommand(const Command &command, const QStringList &args);
// The lines of `tarvandctl help`: one a form of each command, with what it does.
QStringList commandList();
// The one-line usage of a command: its forms, the part they share written once.
QString usageLine(const Command &command);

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
