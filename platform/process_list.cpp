/*
 * On Linux, counts the current user's processes by walking /proc, keeping only numeric entries
 * owned by the caller's uid whose exe link target matches by file name or full path, without
 * letter case; other systems always report 1.
 */
#include "platform/process_list.h"

#include <QDir>
#include <QFileInfo>

#ifdef Q_OS_LINUX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tarvand {

int count_process(const QString &fileName) {
  int count = 0;
#ifdef Q_OS_LINUX
  const uid_t me = getuid();
  const QDir proc(QStringLiteral("/proc"));
  const QStringList entries = proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  for (const QString &pid : entries) {
    bool numeric = false;
    pid.toLongLong(&numeric);
    if (!numeric)
      continue;
    const QString dir = proc.filePath(pid);
    struct stat st {};
    if (::stat(QFile::encodeName(dir).constData(), &st) != 0 || st.st_uid != me)
      continue;
    const QString exe = QFileInfo(dir + QStringLiteral("/exe")).symLinkTarget();
    if (exe.isEmpty())
      continue;
    // A replaced binary reads "/path/Tarvand (deleted)".
    QString path = exe;
    if (path.endsWith(QStringLiteral(" (deleted)")))
      path.chop(10);
    if (QFileInfo(path).fileName().compare(fileName, Qt::CaseInsensitive) == 0 ||
        path.compare(fileName, Qt::CaseInsensitive) == 0)
      ++count;
  }
#else
  Q_UNUSED(fileName);
  count = 1;
#endif
  return count;
}

} // namespace tarvand
