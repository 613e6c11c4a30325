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

struct ComposeInput {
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

// The arguments read; a message for the first thing wrong.
std::optional<QString> parse(const Arguments &args, ComposeInput &a) {
  a.db = args.value("--db");
  a.input.templateName = args.value("--template");
  a.input.date = money::latinNumerals(args.value("--date"));
  a.input.payee = args.value("--payee");
  a.input.amount = args.value("--amount");
  a.input.purpose = args.value("--purpose");
  a.input.nationalId = args.value("--national-id");
  a.printer = args.value("--printer");
  a.customGiven = args.isSet("--custom");
  a.input.customText = args.value("--custom");
  a.sets = args.values("--set");
  a.out = args.value("--out");
  a.batch = args.value("--batch");
  a.calibration = args.isSet("--calibration");
  if (args.isSet("--dpi")) {
    bool ok = false;
    a.dpi = args.value("--dpi").toInt(&ok);
    if (!ok || a.dpi < 36 || a.dpi > 1200) return QStringLiteral("--dpi takes 36 to 1200");
  }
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

int composeBatch(const ComposeInput &a, TDM_1 &dm, const ChapOptions &options) {
  if (!a.out.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
    return fail(QStringLiteral("--batch writes one PDF: --out must end in .pdf"));
  QList<printing::BatchRecord> records;
  if (const auto message = printing::batchFileRecords(a.batch, records))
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

int compose(const Arguments &args) {
  ComposeInput a;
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

// The forms: one cheque, the test sheet, a batch.
constexpr unsigned kCheque = 1, kSheet = 2, kBatch = 4;

const CommandRegistrar reg(
    {"compose",
     {"one cheque", "the test sheet: leaf outline, millimetre grid, a cross at each item",
      "one page per line: date, payee, amount[, purpose]"},
     {{"--db PATH", Need::Required, "the register: a file or a postgresql:// address"},
      {"--template NAME", Need::Required, "the cheque template, by its name"},
      {"--date D", Need::Required, "the cheque's date, yyyy/mm/dd", kCheque},
      {"--payee TEXT", Need::Required, "pay to", kCheque},
      {"--amount DIGITS", Need::Required, "the amount in rials", kCheque},
      {"--purpose TEXT", Need::Optional, "what it pays for", kCheque},
      {"--custom TEXT", Need::Optional, "the template's own text (default: Config.ini's)", kCheque | kBatch},
      {"--national-id DIGITS", Need::Optional, "the payee's national ID", kCheque | kBatch},
      {"--calibration", Need::Required, "the test sheet instead of a cheque", kSheet},
      {"--batch FILE.csv", Need::Required, "a cheque a line: date, payee, amount[, purpose]", kBatch},
      {"--set KEY=VALUE", Need::Repeated, "a [Chap] option of Config.ini, over the file's own"},
      {"--printer NAME", Need::Optional, "place the page as Config.ini corrects it for this printer"},
      {"--out FILE.pdf|FILE.png", Need::Required, "the file written, PDF or PNG by its suffix",
       kCheque | kSheet},
      {"--dpi N", Need::Optional, "a PNG's resolution, 36 to 1200 (default 150)", kCheque | kSheet},
      {"--out FILE.pdf", Need::Required, "the PDF written, a page a cheque", kBatch}},
     compose});

} // namespace
} // namespace tarvand::cli
