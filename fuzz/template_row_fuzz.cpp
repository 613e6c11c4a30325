// A row of XY, the cheque templates: its values come from packages and from
// the databases of older versions, its picture bytes from anywhere. The row
// goes the way the program reads it: from the database, onto the designer's
// canvas in each of its loads, and through the composition of a cheque.

#include "core/error.h"
#include "data/database.h"
#include "data/dataset.h"
#include "data/settings.h"
#include "fuzz/fuzz_support.h"
#include "printing/cheque_composition.h"
#include "templates/cheque_canvas.h"
#include "templates/sample_template.h"
#include "templates/template_loader.h"
#include "templates/template_row.h"

#include <QSqlQuery>

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>

using namespace tarvand;

namespace {

Database *gDb = nullptr;
Dataset *gXy = nullptr;
QString gName;
QStringList gColumns; // every column but the name and the picture
QString gUpdate;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz::start(true);
  const QString path = fuzz::scratch() + QStringLiteral("/Cheek.mdb");
  templates::createDatabaseWithSample(path);
  gDb = new Database;
  gDb->open(path);
  gDb->exec(QStringLiteral("PRAGMA synchronous = OFF"));
  gXy = new Dataset(QStringLiteral("XY"), *gDb);
  QSqlQuery q = gDb->query(QStringLiteral("select Name_Bank from XY"));
  if (!q.next()) {
    std::fprintf(stderr, "no sample template\n");
    std::abort();
  }
  gName = q.value(0).toString();
  QStringList sets;
  for (const QString &column : gDb->columns(QStringLiteral("XY"))) {
    if (column.compare(QLatin1String("Name_Bank"), Qt::CaseInsensitive) == 0) continue;
    gColumns << column;
    sets << Database::quoteName(column) + QStringLiteral(" = ?");
  }
  gUpdate = QStringLiteral("update XY set %1 where Name_Bank = ?").arg(sets.join(QStringLiteral(", ")));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > 256 * 1024) return 0;
  FuzzedDataProvider in(data, size);
  QVariantList binds;
  for (const QString &column : gColumns) {
    if (column.compare(QLatin1String("Image"), Qt::CaseInsensitive) == 0) {
      binds << QByteArray::fromStdString(in.ConsumeRandomLengthString(200 * 1024));
      continue;
    }
    // An empty value stands for NULL, which old rows hold in many columns.
    const std::string value = in.ConsumeRandomLengthString(40);
    binds << (value.empty() ? QVariant() : QVariant(QString::fromStdString(value)));
  }
  binds << gName;
  gDb->exec(gUpdate, binds);

  const std::optional<templates::TemplateRow> row = templates::TemplateRow::fetch(*gXy, gName);
  if (!row) {
    std::fprintf(stderr, "the template went missing\n");
    std::abort();
  }
  (void)templates::decodePicture(row->image());
  for (const auto kind :
       {templates::LoadKind::OnShow, templates::LoadKind::OnSwitch, templates::LoadKind::OnDeclineNew}) {
    templates::ChequeCanvas canvas;
    templates::LoadContext ctx;
    ctx.fromChooser = kind == templates::LoadKind::OnShow;
    ctx.lastAmount = QStringLiteral("1,234,567");
    ctx.issueAmount = QStringLiteral("1234567");
    try {
      (void)templates::loadTemplate(*row, canvas, kind, ctx);
    } catch (const Error &) {
    }
  }

  printing::ChequeInput input;
  input.templateName = gName;
  input.date = QStringLiteral("1403/01/05");
  input.payee = QStringLiteral("fuzz");
  input.amount = QStringLiteral("1234567");
  input.purpose = QStringLiteral("test");
  templates::ChequeCanvas canvas;
  try {
    (void)printing::composeCheque(*gXy, input, ChapOptions(), canvas);
  } catch (const Error &) {
  }
  return 0;
}
