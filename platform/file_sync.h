#pragma once

#include <QString>

namespace tarvand::platform {

// Waits until the file's bytes are on the disk, so that a rename that follows
// never puts an empty or short file under a good name after a power cut.
// Throws Error naming the file and the system's reason.
void flushFile(const QString &path);

// Makes a rename inside `folder` durable. Best effort: a folder that cannot be
// opened (or a system without the notion) is left as it is.
void flushFolder(const QString &folder);

} // namespace tarvand::platform
