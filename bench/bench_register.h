#pragma once

#include <QString>

namespace tarvand::bench {

constexpr int kCheques = 100000;

// A database of 100,000 issued cheques, built once per process: the cheques
// spread over five years of due dates and a few templates, the way a
// long-used register looks.
const QString &registerPath();
// The same register made at `path`.
void makeRegister(const QString &path);

} // namespace tarvand::bench
