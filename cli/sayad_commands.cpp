// National IDs and Sayad IDs checked from the command line. (The Sayad
// registration sheet is written by export_commands.cpp, beside the register's
// export it shares its search with.)

#include "cli/command_registry.h"
#include "core/error.h"
#include "text/national_id.h"

#include <QTextStream>
#include <cstdio>

namespace tarvand::cli {
namespace {

// One line per text: the text, its kind and the verdict, tab-separated so
// that a script can cut the columns; a refusal carries its reason.
bool reportId(const QString &text) {
  const nationalid::Check c = nationalid::classify(text);
  QString line = quotedInput(text) + u'\t' + nationalid::kindName(c.kind) + u'\t' +
                 (c.valid ? QStringLiteral("valid") : QStringLiteral("invalid"));
  if (!c.valid) line += u'\t' + c.message;
  out(line);
  return c.valid;
}

int checkId(const Arguments &args) {
  bool allValid = true;
  if (!args.positional().isEmpty()) {
    for (const QString &text : args.positional())
      allValid = reportId(text) && allValid;
    return allValid ? 0 : 1;
  }
  QTextStream in(stdin);
  in.setEncoding(QStringConverter::Utf8);
  QString line;
  bool any = false;
  while (in.readLineInto(&line)) {
    any = true;
    if (line.endsWith(u'\r')) line.chop(1);
    allValid = reportId(line) && allValid;
  }
  if (!any) return args.usage();
  return allValid ? 0 : 1;
}

const CommandRegistrar
    checkIdReg({"check-id",
                {"kind (national ID of a person or a company, Sayad ID) and validity of each "
                 "text, or of each line of standard input"},
                {{"TEXT", Need::Repeated, "a text to check; none: one a line from standard input"}},
                checkId});

} // namespace
} // namespace tarvand::cli
