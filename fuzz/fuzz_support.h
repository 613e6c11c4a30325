#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

namespace tarvand::fuzz {

// What every fuzz target needs before its first input: an application object
// (offscreen, so no display is needed), a pinned locale and a private scratch
// folder that TARVAND_HOME points at, so a target never reads or writes the
// user's files. `gui`: a QGuiApplication, for readers that measure text.
void start(bool gui);

// The scratch folder of this process.
QString scratch();

// Writes `bytes` to `name` in the scratch folder (replacing it) and returns
// its path: for readers that only take a file.
QString writeScratch(const QString &name, const QByteArray &bytes);

inline QByteArray bytesOf(const uint8_t *data, size_t size) {
  return QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
}

} // namespace tarvand::fuzz
