#pragma once

#include <QString>

namespace tarvand::paths {

// Gives `path` the hidden attribute where the file system has one (Windows);
// elsewhere a name is hidden only by a leading dot, which a documented folder
// name cannot take, so nothing happens. Failures are ignored: the folder works
// the same either way.
void setHidden(const QString &path);

} // namespace tarvand::paths
