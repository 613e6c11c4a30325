// Composing cheques without the screen: one cheque to PDF or PNG, or a CSV
// file of cheques to one PDF. Nothing is recorded in the register.

#include "cli/command_registry.h"
#include "core/error.h"
#include "data/database.h"
#include "data/ini_file.h"
#include "data/settings.h"
#include "data/tdm_1.h"
#include "printing/batch_csv.h"
#include "printing/calibration_page.h"
#include "printing/cheque_composition.h"
#include "printing/composition_texts.h"
#include "printing/page_renderer.h"
#include "printing/printer_correction.h"
#include "templates/cheque_canvas.h"
#include "templates/font_substitution.h"
#include "templates/template_row.h"
#include "text/date_text.h"
#include "text/money_text.h"

#include <QFile>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <unistd.h>

namespace tarvand::cli {
namespace {

const char *const kUsage =
    "usage: compose --db PATH --template NAME (--date D --payee TEXT --amount DIGITS "
    "[--purpose TEXT] [--custom TEXT] [--national-id DIGITS] | --batch FILE.csv | "
    "--calibration) [--set KEY=VALUE ...] [--printer NAME] --out FILE.pdf|FILE.png [--dpi N]";

struct Arguments {
  QString db;
  QString batch;
  QString out;
  printing::ChequeInput input;
  bool customGiven = false;
  bool calibration = false;
  // The printer whose correction (Config.ini) the file gets; none without.
  QString printer;
  QStringList sets;
  int dpi = 150; // of a PNG
};

// Parses the arguments; a message for the first thing wrong.
std::optional<QString> parse(const QStringList &args, Arguments &a) {
  for (qsizetype i = 0; i < args.size(); ++i) {
    const QString &flag = args.at(i);
    if (flag == QLatin1String("--calibration")) {
      a.calibration = true;
      continue;
    }
    if (i + 1 >= args.size()) return QStringLiteral("%1 needs a value").arg(flag);
    const QString value = args.at(++i);
    if (flag == QLatin1String("--db"))
      a.db = value;
    else if (flag == QLatin1String("--template"))
      a.input.templateName = value;
    else if (flag == QLatin1String("--date"))
      a.input.date = money::latinNumerals(value);
    else if (flag == QLatin1String("--payee"))
      a.input.payee = value;
    else if (flag == QLatin1String("--amount"))
      a.input.amount = value;
    else if (flag == QLatin1String("--purpose"))
      a.input.purpose = value;
    else if (flag == QLatin1String("--national-id"))
      a.input.nationalId = value;
    else if (flag == QLatin1String("--printer"))
      a.printer = value;
    else if (flag == QLatin1String("--custom")) {
      a.input.customText = value;
      a.customGiven = true;
    } else if (flag == QLatin1String("--set"))
      a.sets << value;
    else if (flag == QLatin1String("--out"))
      a.out = value;
    else if (flag == QLatin1String("--batch"))
      a.batch = value;
    else if (flag == QLatin1String("--dpi")) {
      bool ok = false;
      a.dpi = value.toInt(&ok);
      if (!ok || a.dpi < 36 || a.dpi > 1200) return QStringLiteral("--dpi takes 36 to 1200");
    } else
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

// Progress on standard error: rewritten in place on a terminal, one line each
// (at most a hundred) in a log, so that a log holds whole lines.
class Progress final {
public:
  explicit Progress(qsizetype total) : mTotal(total), mTerminal(isatty(fileno(stderr)) != 0) {}
  Progress(const Progress &) = delete;
  Progress &operator=(const Progress &) = delete;

  void composed(qsizetype count) {
    if (mTerminal) {
      std::fprintf(stderr, "\rcomposed %lld of %lld", static_cast<long long>(count),
                   static_cast<long long>(mTotal));
      mOpenLine = true;
      if (count == mTotal) endLine();
      return;
    }
    const qsizetype percent = count * 100 / mTotal;
    if (count != mTotal && percent == mLastPercent) return;
    mLastPercent = percent;
    std::fprintf(stderr, "composed %lld of %lld\n", static_cast<long long>(count),
                 static_cast<long long>(mTotal));
  }
  // Before a message: the message starts on a line of its own.
  void endLine() {
    if (mOpenLine) std::fputc('\n', stderr);
    mOpenLine = false;
  }

private:
  qsizetype mTotal;
  bool mTerminal;
  bool mOpenLine = false;
  qsizetype mLastPercent = -1;
};

int composeBatch(const Arguments &a, TDM_1 &dm, const ChapOptions &options) {
  if (!a.out.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
    return fail(QStringLiteral("--batch writes one PDF: --out must end in .pdf"));
  QFile file(a.batch);
  if (!file.open(QIODevice::ReadOnly)) return fail(QStringLiteral("%1: %2").arg(a.batch, file.errorString()));
  QList<printing::BatchRecord> records;
  if (const auto message = printing::batchRecords(file.readAll(), records))
    return fail(QStringLiteral("%1 %2").arg(a.batch, *message));
  if (records.isEmpty()) return fail(QStringLiteral("%1: no cheques").arg(a.batch));

  // Every record is checked before the first page is composed: a bad last
  // line must not be found after hours of composing.
  QList<printing::ChequeInput> inputs;
  inputs.reserve(records.size());
  qsizetype bad = 0;
  QString firstBad;
  for (const printing::BatchRecord &record : records) {
    printing::ChequeInput input;
    if (const auto message = printing::recordInput(record, a.input, options, input)) {
      if (bad++ == 0) firstBad = QStringLiteral("%1 سطر %2: %3").arg(a.batch).arg(record.line).arg(*message);
    } else {
      inputs.append(input);
    }
  }
  if (bad == 1) return fail(firstBad);
  if (bad > 1) return fail(QStringLiteral("%1 (و %2 سطر نادرست ديگر)").arg(firstBad).arg(bad - 1));

  // Every line is on the template named on the command line: its row is
  // read once, not once a cheque.
  const std::optional<templates::TemplateRow> row =
      templates::TemplateRow::fetch(*dm.xy(), a.input.templateName);
  if (!row) return fail(printing::texts::kNoSuchTemplate.arg(quotedInput(a.input.templateName)));
  // Like the screen printing one cheque after another on its one canvas.
  templates::ChequeCanvas canvas;
  // Page by page: a long batch holds one cheque at a time, and a failure
  // leaves no file behind.
  printing::PdfBook book(a.out);
  const IniFile settings = a.printer.isEmpty() ? IniFile() : IniFile::load(configPath());
  Progress progress(inputs.size());
  for (qsizetype k = 0; k < inputs.size(); ++k) {
    try {
      book.add(printing::forPrinter(printing::composeCheque(*row, inputs.at(k), options, canvas), settings,
                                    a.printer));
    } catch (const Error &e) {
      progress.endLine();
      return fail(QStringLiteral("%1 سطر %2: %3").arg(a.batch).arg(records.at(k).line).arg(e.message()));
    }
    progress.composed(book.pageCount());
  }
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
  if (!checkedDatabase(a.db)) return 2;
  fonts::loadWorkingFolderFonts();
  TDM_1 dm;
  dm.connectTo(a.db, Database::Mode::ReadOnly);
  // A printer's correction as that printer would get it; a file for no
  // printer in particular is placed as the options say.
  const IniFile settings = a.printer.isEmpty() ? IniFile() : IniFile::load(configPath());
  if (a.calibration) {
    if (!a.batch.isEmpty()) return fail(QStringLiteral("--calibration and --batch exclude one another"));
    const printing::CalibrationPage page = printing::forPrinter(
        printing::calibrationPage(*dm.xy(), a.input.templateName, options), settings, a.printer);
    if (pdf)
      printing::writeCalibrationPdf(page, a.out);
    else
      printing::writeCalibrationPng(page, a.out, a.dpi);
    return 0;
  }
  if (!a.batch.isEmpty()) return composeBatch(a, dm, options);
  if (!isDateForm(a.input.date)) return fail(printing::notADate(a.input.date));

  const printing::PlacedPage page =
      printing::forPrinter(printing::composeCheque(dm, a.input, options), settings, a.printer);
  if (a.out.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
    printing::writePdf({page}, a.out);
  else
    printing::writePng(page, a.out, a.dpi);
  return 0;
}

const CommandRegistrar
    reg({"compose",
         "compose --db PATH --template NAME --date D --payee TEXT --amount DIGITS [--purpose TEXT] "
         "[--custom TEXT] [--national-id DIGITS] [--set KEY=VALUE ...] [--printer NAME] "
         "--out FILE.pdf|FILE.png [--dpi N]\n"
         "  compose --db PATH --template NAME --calibration [--set KEY=VALUE ...] [--printer NAME] "
         "--out FILE.pdf|FILE.png   the test sheet: leaf outline, millimetre grid, a cross at each item\n"
         "  compose --db PATH --template NAME --batch FILE.csv [--set KEY=VALUE ...] --out FILE.pdf"
         "   one page per line: date, payee, amount[, purpose]",
         compose});

} // namespace
} // namespace tarvand::cli
