#pragma once

#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>

namespace tarvand {
class Dataset;
}

namespace tarvand::templates {

namespace packagetexts {
// Statuses and messages of the package installer, as users know them.
inline const QString kRecognised = QStringLiteral("فايل شناسايي شد ");
inline const QString kExtracted = QStringLiteral("فايل استخراج شد");
inline const QString kExtractFailed = QStringLiteral("استخراج فايل با مشکل رو برو شد");
inline const QString kReadingData = QStringLiteral("فايل در حال استخراج اطلاعات");
inline const QString kSavedAlert = QStringLiteral("اطلاعات با موفقيت ثبت شد");
inline const QString kSavedStatus = QStringLiteral("اطلاعات با موفيقت ثبت شد");
inline const QString kAlreadyInstalled = QStringLiteral("اين قالب قبلا ثبت شده است");
// Why a package installed nothing: the first line for the clerk, the names
// that tell what was wrong after it.
inline const QString kNoDatabase =
    QStringLiteral("بانک اطلاعاتي قالب از بسته بيرون آورده نشد: رمز بسته درست نيست يا بسته آن را ندارد؛ "
                   "قالبي نصب نشد.\n%1");
inline const QString kNoTemplate = QStringLiteral("جدول XY بسته هيچ قالبي ندارد؛ قالبي نصب نشد.");
inline const QString kTooFewColumns =
    QStringLiteral("جدول XY بسته %1 ستون دارد و يک قالب %2 ستون مي خواهد؛ قالبي نصب نشد.");
inline const QString kReaderAnswerCut =
    QStringLiteral("پاسخ برنامه خواندن بسته ناقص است؛ قالبي نصب نشد.\n%1");
} // namespace packagetexts

// An entry of a package that was not written, and why.
struct SkippedEntry {
  QString name;   // as the archive spells it (control characters escaped)
  QString reason; // in Persian, for the status line: outside the folder, a link, too large
};

// What an installation came to. A package that cannot be read at all (no
// database in it, no table XY, too few columns) throws Error instead.
struct PackageInstall {
  QString templateName;
  bool installed = false;        // false: the name was already installed
  bool extractionFailed = false; // the archive or its database entry was unreadable
  QList<SkippedEntry> skipped;   // never written
};

// Progress of an installation: percent (10, 37, 63, 100) and the status text.
// `name` is reported once, as soon as the template's name is known.
struct InstallObserver {
  std::function<void(int percent, const QString &status)> progress;
  std::function<void(const QString &name)> name;
};

// Entries larger than this, or compressed more than kMaxRatio times, are never
// unpacked: a few kilobytes must not be able to fill the disk.
inline constexpr qint64 kMaxEntrySize = 64LL * 1024 * 1024;
inline constexpr qint64 kMaxRatio = 200;

// Unpacks the package's database (the archive's name with its extension, in
// any case, replaced by ".mdb"; Access or SQLite) into a private temporary
// folder that is removed afterwards whatever happens, and inserts the first
// row of its table XY, read by column position, into `xy` (the template
// dataset) unless a template of that name exists. Nothing is written beside
// the package or anywhere outside the temporary folder.
PackageInstall installPackage(Dataset &xy, const QString &packagePath, const QString &password,
                              const InstallObserver &observer = {});

// What a package holds, read without touching any database of ours: the
// reading half of installPackage, which the main program has a child process
// do (see data/child_reader.h).
struct PackageRead {
  QVariantList row;              // XY's first row by position; empty when `error` is set
  QString error;                 // why no row could be read, as the user is told
  bool extractionFailed = false; // the archive or its database entry was unreadable
  QList<SkippedEntry> skipped;   // never written
};
// `extracted` is told the extraction's outcome while the unpacked database is
// still there, before its row is read.
PackageRead readPackage(const QString &packagePath, const QString &password,
                        const std::function<void(const PackageRead &)> &extracted = {});
// A PackageRead kept in a new SQLite file `file` of ours, and read back from
// it. loadPackageRead throws Error when the file is not one writePackageRead made.
void writePackageRead(const PackageRead &read, const QString &file);
PackageRead loadPackageRead(const QString &file);

// The columns a package's XY holds, by position: (position, our column). The
// positions not listed are never read, nor any after kPackageColumns - 1.
QList<QPair<int, QString>> packagePositions();
inline constexpr int kPackageColumns = 64;

// The status line that names skipped entries after the extraction status.
QString skippedStatus(const QList<SkippedEntry> &skipped);

} // namespace tarvand::templates
