// Template packages: zip archives from the vendor's site, e-mail or a USB
// stick, read through libzip, with the template database inside.

#include "core/error.h"
#include "data/database.h"
#include "data/dataset.h"
#include "fuzz/fuzz_support.h"
#include "templates/sample_template.h"
#include "templates/template_package.h"

#include <QFile>
#include <QRegularExpression>

using namespace tarvand;

namespace {

Database *gDb = nullptr;
Dataset *gXy = nullptr;
// The one password of the packages the seeds come from.
const QString kPassword = QStringLiteral("Pkg-Test-2026");

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  // The installed row's fonts are looked up, which needs the font database.
  fuzz::start(true);
  const QString path = fuzz::scratch() + QStringLiteral("/Cheek.mdb");
  templates::createDatabaseWithSample(path);
  gDb = new Database;
  gDb->open(path);
  gDb->exec(QStringLiteral("PRAGMA synchronous = OFF"));
  gXy = new Dataset(QStringLiteral("XY"), *gDb);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > 512 * 1024) return 0;
  const QByteArray bytes = fuzz::bytesOf(data, size);
  // The installer looks for the database named after the package, so the
  // package is named after the first database name in its bytes.
  static const QRegularExpression entry(QStringLiteral("([A-Za-z0-9_-]{1,32})\\.[mM][dD][bB]"));
  const QRegularExpressionMatch m = entry.match(QString::fromLatin1(bytes));
  const QString name = m.hasMatch() ? m.captured(1) : QStringLiteral("package");
  const QString path = fuzz::writeScratch(name + QStringLiteral(".zip"), bytes);
  try {
    const templates::PackageInstall result = templates::installPackage(*gXy, path, kPassword);
    (void)templates::skippedStatus(result.skipped);
    // Each input starts from the sample alone.
    if (result.installed)
      gDb->exec(QStringLiteral("delete from XY where Name_Bank = ?"), {result.templateName});
  } catch (const Error &) {
  }
  QFile::remove(path);
  return 0;
}
