#include "cli/command_registry.h"
#include "cli/acting_user.h"
#include "cli/command_texts.h"
#include "core/error.h"
#include "data/database.h"
#include "data/settings.h"
#include "platform/app_paths.h"
#include "text/date_text.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QSet>

#include <cstdio>
#include <map>
#include <optional>
#include <string>

namespace tarvand::cli {

namespace {

std::map<std::string, Command> &registry() {
  static std::map<std::string, Command> commands;
  return commands;
}

// An entry's spec read: "--name VALUE", "--name" or "NAME".
struct Spec {
  QString name; // an option's without its dashes
  QString value;
  bool option = false;
};

Spec specOf(const Entry &entry) {
  const QString spec = QString::fromUtf8(entry.spec);
  if (!spec.startsWith(QLatin1String("--"))) return {spec, {}, false};
  const qsizetype blank = spec.indexOf(u' ');
  if (blank < 0) return {spec.mid(2), {}, true};
  return {spec.mid(2, blank - 2), spec.mid(blank + 1), true};
}

bool inForm(const Entry &entry, unsigned form) {
  return entry.forms == 0 || (entry.forms & form) != 0;
}

// How an entry stands in a usage line.
QString item(const Entry &entry) {
  const Spec spec = specOf(entry);
  const QString text = QString::fromUtf8(entry.spec);
  switch (entry.need) {
  case Need::Required:
    return text;
  case Need::Optional:
    return u'[' + text + u']';
  case Need::Repeated:
    return spec.option ? u'[' + text + QStringLiteral(" ...]") : u'[' + text + QStringLiteral("...]");
  }
  return text;
}

QStringList items(const Command &command, unsigned form) {
  QStringList list;
  for (const Entry &entry : command.entries)
    if (inForm(entry, form)) list << item(entry);
  return list;
}

unsigned formBit(qsizetype index) {
  return 1u << index;
}

// The command's name and its items in the form, as `tarvandctl help` lists it.
QString synopsis(const Command &command, unsigned form) {
  return (QStringList{QString::fromUtf8(command.name)} + items(command, form)).join(u' ');
}

bool takesOptions(const Command &command) {
  for (const Entry &entry : command.entries)
    if (specOf(entry).option) return true;
  return false;
}

// The options every form requires; the others a command checks itself.
QSet<QString> requiredOptions(const Command &command) {
  std::optional<QSet<QString>> every;
  for (qsizetype f = 0; f < qsizetype(command.forms.size()); ++f) {
    QSet<QString> here;
    for (const Entry &entry : command.entries) {
      const Spec spec = specOf(entry);
      if (spec.option && entry.need == Need::Required && inForm(entry, formBit(f))) here.insert(spec.name);
    }
    every = every ? every->intersect(here) : here;
  }
  return every.value_or(QSet<QString>());
}

void printHelp(const Command &command) {
  for (qsizetype f = 0; f < qsizetype(command.forms.size()); ++f) {
    out(QStringLiteral("usage: tarvandctl ") + synopsis(command, formBit(f)));
    out(QStringLiteral("  ") + QString::fromUtf8(command.forms[f]));
  }
  QList<std::pair<QString, QString>> rows;
  for (const Entry &entry : command.entries)
    rows.append({QString::fromUtf8(entry.spec), QString::fromUtf8(entry.help)});
  if (takesOptions(command)) rows.append({QStringLiteral("--help"), QStringLiteral("this text")});
  qsizetype width = 0;
  for (const auto &row : rows)
    width = qMax(width, row.first.size());
  out(QString());
  for (const auto &[left, help] : rows)
    out(QStringLiteral("  ") + left.leftJustified(width + 2) + help);
}

// An option's name as typed, without its dashes and value.
QString bareName(const QString &arg) {
  QString name = arg.section(u'=', 0, 0);
  while (name.startsWith(u'-'))
    name.remove(0, 1);
  return name;
}

// Why the parser refused the arguments: an unknown option, a switch given a
// value, or else the last option left without its value. The option is named
// as typed.
QString parseError(const QStringList &switches, const QCommandLineParser &parser, const QStringList &args) {
  const QStringList unknown = parser.unknownOptionNames();
  for (const QString &arg : args) {
    if (arg == QLatin1String("--")) break;
    if (!arg.startsWith(u'-')) continue;
    const QString typed = quotedInput(arg.section(u'=', 0, 0));
    if (!unknown.isEmpty() && bareName(arg) == unknown.first()) return texts::kUnknownOption.arg(typed);
    if (unknown.isEmpty() && arg.contains(u'=') && switches.contains(bareName(arg)))
      return texts::kUnexpectedValue.arg(typed);
  }
  return texts::kMissingValue.arg(quotedInput(args.value(args.size() - 1)));
}

// The PostgreSQL server Config.ini names, for a command without --db: the
// program and the command line then work on the same register.
QString configuredServer() {
  try {
    const Settings settings = Settings::load(configPath());
    if (settings.database.usesServer()) return settings.database.address();
  } catch (const Error &) {
    // An unreadable Config.ini names no server; the command asks for --db.
  }
  return QString();
}

} // namespace

CommandRegistrar::CommandRegistrar(Command command) {
  registry()[command.name] = std::move(command);
}

const Command *findCommand(const QString &name) {
  const auto it = registry().find(name.toStdString());
  return it == registry().end() ? nullptr : &it->second;
}

QList<const Command *> allCommands() {
  QList<const Command *> list;
  for (const auto &entry : registry())
    list.append(&entry.second);
  return list;
}

QString Arguments::value(const char *option) const {
  const QStringList given = values(option);
  return given.isEmpty() ? QString() : given.last();
}

int Arguments::usage() const {
  return fail(QStringLiteral("usage: ") + usageLine(*mCommand));
}

QString usageLine(const Command &command) {
  QList<QStringList> forms;
  for (qsizetype f = 0; f < qsizetype(command.forms.size()); ++f)
    forms.append(items(command, formBit(f)));
  QStringList line{QString::fromUtf8(command.name)};
  if (forms.size() == 1) return (line + forms.first()).join(u' ');
  // What every form begins with is written once, the rest as alternatives:
  // "compose --db PATH --template NAME (A | B | C)".
  qsizetype head = 0;
  const auto sharedAt = [&forms](qsizetype at) {
    for (const QStringList &form : forms)
      if (at >= form.size() || form.at(at) != forms.first().at(at)) return false;
    return true;
  };
  while (sharedAt(head))
    ++head;
  QStringList alternatives;
  for (const QStringList &form : forms)
    alternatives << form.mid(head).join(u' ');
  line << forms.first().mid(0, head) << u'(' + alternatives.join(QStringLiteral(" | ")) + u')';
  return line.join(u' ');
}

QStringList commandList() {
  QStringList lines;
  for (const Command *command : allCommands()) {
    for (qsizetype f = 0; f < qsizetype(command->forms.size()); ++f) {
      const QString left = synopsis(*command, formBit(f));
      // What it does stands in a column where the usage is short, three
      // blanks after it where not.
      const QString gap = left.size() <= 24 ? QString(26 - left.size(), u' ') : QStringLiteral("   ");
      lines << QStringLiteral("  ") + left + gap + QString::fromUtf8(command->forms[f]);
    }
  }
  return lines;
}

int runCommand(const Command &command, const QStringList &given) {
  const QStringList args = takeActingUser(command, given);
  QHash<QString, QStringList> options;
  QStringList positional;
  if (!takesOptions(command)) {
    // Every argument is the command's own, also one that begins with a
    // minus ("words -5"); only a first --help asks for help.
    if (args.value(0) == QLatin1String("--help")) {
      printHelp(command);
      return 0;
    }
    positional = args;
  } else {
    QCommandLineParser parser;
    // "-db" is --db, not -d -b: a name is never cut into letters.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    QStringList names;
    QStringList switches;
    for (const Entry &entry : command.entries) {
      const Spec spec = specOf(entry);
      if (!spec.option || names.contains(spec.name)) continue;
      names << spec.name;
      if (spec.value.isEmpty()) switches << spec.name;
      parser.addOption(QCommandLineOption(spec.name, QString::fromUtf8(entry.help), spec.value));
    }
    parser.addOption(QCommandLineOption(QStringLiteral("help")));
    if (!parser.parse(QStringList{QString::fromUtf8(command.name)} + args))
      return fail(parseError(switches, parser, args));
    if (parser.isSet(QStringLiteral("help"))) {
      printHelp(command);
      return 0;
    }
    for (const QString &name : names) {
      if (!parser.isSet(name)) continue;
      options.insert(QStringLiteral("--") + name,
                     switches.contains(name) ? QStringList{QString()} : parser.values(name));
    }
    positional = parser.positionalArguments();
    const QString db = QStringLiteral("--db");
    if (names.contains(QStringLiteral("db")) && !options.contains(db)) {
      const QString server = configuredServer();
      if (!server.isEmpty()) options.insert(db, {server});
    }
  }

  qsizetype least = 0;
  qsizetype most = 0;
  for (const Entry &entry : command.entries) {
    if (specOf(entry).option) continue;
    if (entry.need == Need::Required) ++least;
    most = entry.need == Need::Repeated || most < 0 ? -1 : most + 1;
  }
  const Arguments arguments(command, std::move(options), std::move(positional));
  if (arguments.positional().size() < least || (most >= 0 && arguments.positional().size() > most))
    return arguments.usage();
  // A required option given empty is missing too.
  for (const QString &name : requiredOptions(command))
    if (arguments.value(qPrintable(QStringLiteral("--") + name)).isEmpty()) return arguments.usage();
  return command.run(arguments);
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
