/*
 * Checks a downloaded program against its NAME.sig for any version of `name`;
 * startVerifiedProgram() first tries to swap in a pending copy, then starts the program detached,
 * with the work folder as its working directory.
 */
#include "updates/program_start.h"

#include "platform/app_paths.h"
#include "updates/signature.h"
#include "updates/signed_download.h"
#include "updates/update_texts.h"

#include <QFileInfo>
#include <QProcess>

namespace tarvand {

bool isVerifiedProgram(const QString &path, const QByteArray &publicKey, const QString &name) {
  return QFileInfo(path).isFile() &&
         signature::checkFile(path, publicKey, {name, {}, {}}) == signature::Check::Good;
}

QString startVerifiedProgram(const QString &path, const QByteArray &publicKey, const QString &name) {
  // Whichever copy sits at path after the swap attempt is the one checked and started.
  SignedDownload::swapInPending(path);
  if (!QFileInfo(path).isFile()) return texts::kStartFailed;
  const signature::Check check = signature::checkFile(path, publicKey, {name, {}, {}});
  if (check != signature::Check::Good) return signature::checkMessage(check);
  if (!QProcess::startDetached(QFileInfo(path).absoluteFilePath(), {}, paths::workingFolder()))
    return texts::kStartFailed;
  return {};
}

} // namespace tarvand
