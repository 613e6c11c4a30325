// Composing cheques without the screen: one cheque to PDF or PNG, or a CSV
// file of cheques to one PDF. Nothing is recorded in the register.

#include "cli/command_registry.h"
#include "core/error.h"
#include "data/database.h"
#include "data/settings.h"
#include "data/tdm_1.h"
#include "printing/cheque_composition.h"
#include "printing/page_renderer.h"
#include "templates/cheque_canvas.h"
#include "templates/font_substitution.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <optional>

namespace tarvand::cli {
namespace {

const char *const kUsage = "usage: compose --db PATH --template NAME (--date D --payee TEXT --amount DIGITS "
                           "[--purpose TEXT] [--custom TEXT] | --batch FILE.csv) [--set KEY=VALUE ...] "
                           "--out FILE.pdf|FILE.png";

struct Arguments {
  QString db;
  QString batch;
  QString out;
  printing::ChequeInput input;
  bool customGiven = false;
  QStringList sets;
};

// Parses the arguments; a message for the first thing wrong.
std::optional<QString> parse(const QStringList &args, Arguments &a) {
  for (qsizetype i = 0; i < args.size(); ++i) {
    const QString &flag = args.at(i);
    if (i + 1 >= args.size()) return QStringLiteral("%1 needs a value").arg(flag);
    const QString value = args.at(++i);
    if (flag == QLatin1String("--db"))
      a.db = value;
    else if (flag == QLatin1String("--template"))
      a.input.templateName = value;
    else if (flag == QLatin1String("--date"))
      a.input.date = value;
    else if (flag == QLatin1String("--payee"))
      a.input.payee = value;
    else if (flag == QLatin1String("--amount"))
      a.input.amount = value;
    else if (flag == QLatin1String("--purpose"))
      a.input.purpose = value;
    else if (flag == QLatin1String("--custom")) {
      a.input.customText = value;
      a.customGiven = true;
    } else if (flag == QLatin1String("--set"))
      a.sets << value;
    else if (flag == QLatin1String("--out"))
      a.out = value;
    else if (flag == QLatin1String("--batch"))
      a.batch = value;
    else
      return QStringLiteral("unknown option %1").arg(flag);
  }
  if (a.db.isEmpty() || a.input.templateName.isEmpty() || a.out.isEmpty()) return QString::fromLatin1(kUsage);
  return std::nullopt;
}

// The options as the screen would have them: the working folder's Config.ini
// when there is one, then each --set on top.
std::optional<QString> chapOptions(const QStringList &sets, ChapOptions &options) {
  if (QFile::exists(configPath())) options = Settings::load(configPath()).chap;
  for (const QString &set : sets) {
    const qsizetype eq = set.indexOf(QLatin1Char('='));
    if (eq <= 0 || !options.set(set.left(eq), set.mid(eq + 1)))
      return QStringLiteral("--set %1: not a [Chap] key with a value of its type").arg(set);
  }
  return std::nullopt;
}

// One line of CSV: fields separated by ",", a field in double quotes may
// hold "," and doubled quotes. nullopt for an unterminated quote.
std::optional<QStringList> csvFields(const QString &line) {
  QStringList fields;
  QString field;
  bool quoted = false;
  bool wasQuoted = false;
  for (qsizetype i = 0; i < line.size(); ++i) {
    const QChar c = line.at(i);
    if (quoted) {
      if (c == QLatin1Char('"')) {
        if (i + 1 < line.size() && line.at(i + 1) == QLatin1Char('"')) {
          field += c;
          ++i;
        } else {
          quoted = false;
        }
      } else {
        field += c;
      }
    } else if (c == QLatin1Char('"') && field.trimmed().isEmpty() && !wasQuoted) {
      quoted = wasQuoted = true;
      field.clear();
    } else if (c == QLatin1Char(',')) {
      fields << field;
      field.clear();
      wasQuoted = false;
    } else if (!wasQuoted) {
      field += c;
    } else if (!c.isSpace()) {
      return std::nullopt; // text after a closing quote
    }
  }
  if (quoted) return std::nullopt;
  fields << field;
  return fields;
}

int composeBatch(const Arguments &a, TDM_1 &dm, const ChapOptions &options) {
  if (!a.out.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
    return fail(QStringLiteral("--batch writes one PDF: --out must end in .pdf"));
  QFile file(a.batch);
  if (!file.open(QIODevice::ReadOnly)) return fail(QStringLiteral("%1: %2").arg(a.batch, file.errorString()));
  QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
  if (!lines.isEmpty() && lines.first().startsWith(QChar(0xFEFF))) lines.first().remove(0, 1);
  qsizetype total = 0;
  for (const QString &line : lines)
    if (!line.trimmed().isEmpty()) ++total;
  if (total == 0) return fail(QStringLiteral("%1: no cheques").arg(a.batch));

  // Like the screen printing one cheque after another on its one canvas.
  templates::ChequeCanvas canvas;
  // Page by page: a long batch holds one cheque at a time, and a bad line
  // leaves no file behind.
  printing::PdfBook book(a.out);
  for (qsizetype n = 0; n < lines.size(); ++n) {
    QString line = lines.at(n);
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    if (line.trimmed().isEmpty()) continue;
    const std::optional<QStringList> fields = csvFields(line);
    if (!fields || fields->size() < 3 || fields->size() > 4) {
      std::fputc('\n', stderr);
      return fail(
          QStringLiteral("%1 line %2: expected date, payee, amount[, purpose]").arg(a.batch).arg(n + 1));
    }
    printing::ChequeInput input = a.input;
    input.date = fields->at(0).trimmed();
    input.payee = fields->at(1);
    input.amount = fields->at(2).trimmed();
    input.purpose = fields->value(3);
    try {
      book.add(printing::composeCheque(dm, input, options, canvas));
    } catch (const Error &e) {
      std::fputc('\n', stderr);
      return fail(QStringLiteral("%1 line %2: %3").arg(a.batch).arg(n + 1).arg(e.message()));
    }
    std::fprintf(stderr, "\rcomposed %lld of %lld", static_cast<long long>(book.pageCount()),
                 static_cast<long long>(total));
  }
  std::fputc('\n', stderr);
  book.commit();
  return 0;
}

int compose(const QStringList &args) {
  Arguments a;
  if (const auto message = parse(args, a)) return fail(*message);
  ChapOptions options;
  if (const auto message = chapOptions(a.sets, options)) return fail(*message);
  if (a.customGiven)
    options.mtn_str = a.input.customText;
  else
    a.input.customText = options.mtn_str;
  const bool pdf = a.out.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive);
  if (!pdf && !a.out.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
    return fail(QStringLiteral("--out must end in .pdf or .png"));
  if (!QFileInfo::exists(a.db)) return fail(QStringLiteral("%1: no such database").arg(a.db));
  fonts::loadWorkingFolderFonts();
  TDM_1 dm;
  dm.connectTo(a.db, Database::Mode::ReadOnly);
  if (!a.batch.isEmpty()) return composeBatch(a, dm, options);

  const printing::PlacedPage page = printing::composeCheque(dm, a.input, options);
  if (a.out.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
    printing::writePdf({page}, a.out);
  else
    printing::writePng(page, a.out);
  return 0;
}

const CommandRegistrar
    reg({"compose",
         "compose --db PATH --template NAME --date D --payee TEXT --amount DIGITS [--purpose TEXT] "
         "[--custom TEXT] [--set KEY=VALUE ...] --out FILE.pdf|FILE.png\n"
         "  compose --db PATH --template NAME --batch FILE.csv [--set KEY=VALUE ...] --out FILE.pdf"
         "   one page per line: date, payee, amount[, purpose]",
         compose});

} // namespace
} // namespace tarvand::cli
