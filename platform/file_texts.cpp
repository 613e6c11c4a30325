/*
 * Builds the Persian messages shown when one of the program's files or folders cannot be read,
 * made, moved or replaced, each naming its path through paths::quoted. Messages that carry a
 * system reason go through withReason, which puts that reason on a second line only when it is not
 * empty. tooLarge states its limit through sizeText.
 */
#include "platform/file_texts.h"

#include "platform/app_paths.h"

namespace tarvand::filetexts {

namespace {

// An empty reason leaves the sentence alone, so no blank second line appears: a sentence with
// reason "denied" becomes the sentence, a newline and "denied", while an empty reason returns the
// sentence unchanged.
QString withReason(const QString &sentence, const QString &why) {
  return why.isEmpty() ? sentence : sentence + u'\n' + why;
}

} // namespace

QString notFound(const QString &path) {
  return QStringLiteral("فايل %1 پيدا نشد.").arg(paths::quoted(path));
}

QString cannotRead(const QString &path) {
  return QStringLiteral("فايل %1 خوانده نشد.").arg(paths::quoted(path));
}

QString notARegularFile(const QString &path) {
  return QStringLiteral("فايل %1 خوانده نمي شود: يک فايل معمولي نيست و دست نخورده ماند.")
      .arg(paths::quoted(path));
}

QString tooLarge(const QString &path, qint64 limit) {
  return QStringLiteral(
             "فايل %1 خوانده نمي شود: بزرگتر از %2 است، که بيشترين اندازه مجاز آن است، و دست نخورده ماند.")
      .arg(paths::quoted(path), sizeText(limit));
}

// Picks the largest unit that divides the size exactly, so no fraction is ever shown: 16777216
// gives 16 megabytes, 4096 gives 4 kilobytes, while 1536 is a whole number of neither and stays
// 1536 bytes; sizes under 1024 always stay in bytes.
QString sizeText(qint64 bytes) {
  constexpr qint64 kKiB = 1024;
  constexpr qint64 kMiB = 1024 * kKiB;
  if (bytes >= kMiB && bytes % kMiB == 0) return QStringLiteral("%1 مگابايت").arg(bytes / kMiB);
  if (bytes >= kKiB && bytes % kKiB == 0) return QStringLiteral("%1 کيلوبايت").arg(bytes / kKiB);
  return QStringLiteral("%1 بايت").arg(bytes);
}

QString alreadyExists(const QString &path) {
  return QStringLiteral("فايل %1 از قبل وجود دارد و دست نخورده ماند.").arg(paths::quoted(path));
}

QString cannotCreate(const QString &path) {
  return QStringLiteral("فايل %1 ساخته نشد.").arg(paths::quoted(path));
}

QString cannotCreateFolder(const QString &folder) {
  return QStringLiteral("پوشه %1 ساخته نشد.").arg(paths::quoted(folder));
}

QString cannotWriteIn(const QString &folder, const QString &why) {
  return withReason(QStringLiteral("در پوشه %1 نمي توان نوشت؛ چيزي تغيير نکرد.").arg(paths::quoted(folder)),
                    why);
}

QString cannotMove(const QString &from, const QString &to, const QString &why) {
  return withReason(QStringLiteral("فايل %1 به %2 منتقل نشد؛ هر دو دست نخورده ماندند.")
                        .arg(paths::quoted(from), paths::quoted(to)),
                    why);
}

QString cannotKeep(const QString &file, const QString &keptAs, const QString &why) {
  return withReason(QStringLiteral("نسخه فايل %1 با نام %2 نگه داشته نشد؛ چيزي تغيير نکرد.")
                        .arg(paths::quoted(file), paths::quoted(keptAs)),
                    why);
}

QString cannotReplace(const QString &file, const QString &why) {
  return withReason(
      QStringLiteral("فايل %1 جايگزين نشد؛ فايل قبلي دست نخورده باقي ماند.").arg(paths::quoted(file)), why);
}

// The header gives `why` an empty default, so this may return the sentence alone.
QString noTemporaryFolder(const QString &why) {
  return withReason(QStringLiteral("پوشه موقت ساخته نشد؛ چيزي تغيير نکرد."), why);
}

} // namespace tarvand::filetexts
