#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace tarvand::bench {

// What one run of another program cost, as the system counted it for that
// process alone.
struct ChildUsage {
  int status = -1;        // exit status; -1 when it did not exit normally
  double wallSeconds = 0; // from start to exit
  double cpuSeconds = 0;  // user and system
  double peakResidentMiB = 0;
};

// Runs `program` with `args` in `environment`, its output thrown away, and
// waits for it (wait4, so that the figures are the child's own and not those
// of every child this process ever had). One still running after two
// minutes is killed and reported with status -1.
ChildUsage runChild(const QString &program, const QStringList &args,
                    const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());

} // namespace tarvand::bench
