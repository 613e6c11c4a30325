#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tarvand {

// Old Access files and template packages come from anywhere and are read by C
// libraries (libmdb, libzip). A fault in either must not take the main
// program down with the user's unsaved work, so the main program hands such
// reading to `tarvandctl` in a child process; the child writes what it read
// into a file of ours, and only that file is trusted afterwards.
//
// The program the reading is handed to; empty (the default) reads in this
// process, as tarvandctl itself and most tests do. Tarvand sets it at start.
void setChildReader(const QString &program);
QString childReader();
// tarvandctl beside the running program; TARVAND_CTL wins (tests).
QString defaultChildReader();

// Runs childReader() with `args`, `input` on its standard input, and waits at
// most `timeoutMs`. The child's temporary files go into `workFolder`, a
// private folder of the caller's that is removed afterwards: a child that
// stops half-way leaves nothing anywhere else. Returns its standard output when it exits with status 0.
// A child that exits with another status throws Error with the child's own
// message (its last "tarvandctl: " line on standard error); one that cannot be
// started, crashes, or is still running at the timeout (it is then killed)
// throws Error(`failure`).
QByteArray runChildReader(const QStringList &args, const QByteArray &input, const QString &workFolder,
                          int timeoutMs, const QString &failure);

} // namespace tarvand
