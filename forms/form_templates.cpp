#include "forms/form_templates.h"

#include "core/error.h"
#include "forms/builtin_forms.h"
#include "forms/form_kind.h"
#include "forms/form_texts.h"
#include "forms/report_file.h"
#include "platform/app_paths.h"
#include "platform/atomic_file.h"
#include "platform/bounded_file.h"
#include "platform/file_texts.h"
#include "platform/hidden_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tarvand::forms {
namespace {

void makeFolder(const QString &path) {
  if (!QDir().mkpath(path)) throw Error(filetexts::cannotCreateFolder(path));
}

// A name beside `path` that holds nothing yet.
QString keepName(const QString &path) {
  QString name = path + QStringLiteral(".damaged");
  for (int n = 2; QFileInfo::exists(name) || QFileInfo(name).isSymLink(); ++n)
    name = path + QStringLiteral(".damaged.%1").arg(n);
  return name;
}

} // namespace

FormTemplates::FormTemplates(QString workingFolder) : mFolder(std::move(workingFolder)) {}

QString FormTemplates::workingCopy(FormKind kind) const {
  return QDir(mFolder).filePath(texts::kRep + QLatin1Char('/') + templateFileName(kind));
}

QString FormTemplates::fallbackCopy(FormKind kind) const {
  return QDir(mFolder).filePath(texts::kTempRep + QLatin1Char('/') + templateFileName(kind));
}

void FormTemplates::ensureFallback(FormKind kind) const {
  const QString folder = QDir(mFolder).filePath(texts::kTempRep);
  const bool hadFolder = QFileInfo(folder).isDir();
  if (!hadFolder) makeFolder(folder);
  const QString path = fallbackCopy(kind);
  if (!QFileInfo::exists(path)) saveReport(builtinForm(kind), path);
  if (!hadFolder) paths::setHidden(folder);
}

void FormTemplates::ensureWorkingCopy(FormKind kind) const {
  makeFolder(QDir(mFolder).filePath(texts::kRep));
  const QString path = workingCopy(kind);
  if (!QFileInfo::exists(path)) saveReport(builtinForm(kind), path);
}

FormLoad FormTemplates::loadForPrint(FormKind kind) const {
  ensureWorkingCopy(kind);
  const QString path = workingCopy(kind);
  // A FIFO or a device put where the working copy belongs is refused here,
  // and never kept as a damaged copy: it is no file of ours to rename.
  const std::optional<QByteArray> bytes = readReportFile(path);

  FormLoad result;
  try {
    Report report = parseReportFile(bytes, path);
    const QStringList gone = report.missing(requiredNames(kind));
    if (gone.isEmpty()) {
      result.report = std::move(report);
      return result;
    }
    result.reason = QStringLiteral("الگوي گزارش %1 خانه هاي لازم را ندارد.\n%2")
                        .arg(paths::quoted(path), gone.join(QStringLiteral(", ")));
  } catch (const Error &e) {
    result.reason = e.message();
  }
  result.recovered = true;

  // The fallback copy goes over the working copy, but only once the user's
  // file is safe beside it: a redesign is never lost for good.
  const platform::BoundedFile fallback =
      platform::readBoundedFile(fallbackCopy(kind), platform::ReadKind::ReportTemplate);
  if (fallback.outcome != platform::BoundedRead::Read) return result;
  const QByteArray &good = fallback.bytes;
  const QString kept = keepName(path);
  if (!QFile::rename(path, kept)) return result;
  result.keptAs = kept;
  platform::writeFileAtomically(path, good);
  return result;
}

Report FormTemplates::loadForDesign(FormKind kind) const {
  ensureWorkingCopy(kind);
  return loadReport(workingCopy(kind));
}

} // namespace tarvand::forms
