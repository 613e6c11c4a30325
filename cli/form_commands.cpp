// Filling a receipt or payment order without its screen: the working copy of
// the form's template (made, and recovered when damaged, by the same rule as
// the screens) filled from the command line and written as PDF or PNG.

#include "cli/command_registry.h"
#include "core/error.h"
#include "data/database.h"
#include "data/document_counter.h"
#include "data/settings.h"
#include "forms/form_fill.h"
#include "forms/form_kind.h"
#include "forms/form_templates.h"
#include "forms/form_texts.h"
#include "forms/report_renderer.h"
#include "platform/app_paths.h"
#include "templates/font_substitution.h"

#include <QFile>
#include <QSqlQuery>

namespace tarvand::cli {
namespace {

// The company row, as the screens put it in the form's header.
forms::Company company(const QString &db) {
  Database database;
  database.open(db, Database::Mode::ReadOnly);
  QSqlQuery q = database.query(QStringLiteral("select ComanyN, Logo from Logo"));
  forms::Company c;
  if (q.next()) {
    c.present = true;
    c.name = q.value(0).toString();
    c.logo = q.value(1).toByteArray();
  }
  return c;
}

int form(const Arguments &args) {
  const QString db = args.value("--db");
  const QString out = args.value("--out");
  const QString formName = args.value("--form");
  int copies = 0;
  if (args.isSet("--copies")) {
    bool ok = false;
    copies = args.value("--copies").toInt(&ok);
    if (!ok || copies < 1 || copies > 99) return fail(QStringLiteral("--copies takes 1 to 99"));
  }
  forms::FormFields fields;
  for (const QString &field : args.values("--field")) {
    const qsizetype eq = field.indexOf(QLatin1Char('='));
    if (eq <= 0) return fail(QStringLiteral("--field takes NAME=TEXT: %1").arg(quotedInput(field)));
    fields.insert(field.left(eq), field.mid(eq + 1));
  }
  forms::FormKind kind;
  if (!forms::formKindFromName(formName, kind))
    return fail(QStringLiteral("--form takes RSP, RSN or DSOne, not %1").arg(quotedInput(formName)));
  const bool pdf = out.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive);
  if (!pdf && !out.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
    return fail(QStringLiteral("--out must end in .pdf or .png"));
  if (!checkedDatabase(db)) return 2;

  // The document number the screens would show: on a server the clerks'
  // shared counter, on a file the larger of Config.ini's and the one the
  // programs sharing the file claim in it.
  const QString config = configPath();
  if (!fields.contains(QStringLiteral("shsanad"))) {
    Database shared;
    shared.open(db, Database::Mode::ReadOnly);
    if (Database::isServerAddress(db)) {
      fields.insert(QStringLiteral("shsanad"), QString::number(DocumentCounter(shared, nullptr).next()));
    } else if (QFile::exists(config) || shared.hasTable(DocumentCounter::tableName())) {
      qint64 local = QFile::exists(config) ? Settings::load(config).shsanad : 0;
      fields.insert(QStringLiteral("shsanad"), QString::number(DocumentCounter(shared, &local).next()));
    }
  }

  fonts::loadWorkingFolderFonts();
  const forms::FormTemplates templates(paths::workingFolder());
  templates.ensureFallback(kind);
  forms::FormLoad load = templates.loadForPrint(kind);
  if (load.recovered) {
    // The screen's notice first, then where the damaged file went and why
    // it could not be used.
    QString message = forms::texts::kRecovered;
    if (!load.keptAs.isEmpty())
      message += QStringLiteral("؛ فايل خراب با نام %1 نگه داشته شد").arg(paths::quoted(load.keptAs));
    return fail(message + u'\n' + load.reason);
  }
  forms::Report &report = *load.report;
  forms::fillForm(report, kind, fields, company(db));
  if (copies == 0) copies = report.page.copies;
  if (pdf)
    forms::writeReportPdf(report, nullptr, out, copies);
  else
    forms::writeReportPng(report, nullptr, out);
  return 0;
}

const CommandRegistrar
    reg({"form",
         {"fill a receipt or payment order from Rep/"},
         {{"--db PATH", Need::Required, "the register: a file or a postgresql:// address"},
          {"--form RSP|RSN|DSOne", Need::Required, "the form, by its template Rep/NAME.fr3"},
          {"--field NAME=TEXT", Need::Repeated, "a field of the form and its text"},
          {"--copies N", Need::Optional, "copies on the page, 1 to 99 (default: the form's)"},
          {"--out FILE.pdf|FILE.png", Need::Required, "the file written, PDF or PNG by its suffix"}},
         form});

} // namespace
} // namespace tarvand::cli
