/*
 * Runs another program and measures it. The program and its arguments are turned into
 * null-terminated char arrays whose bytes live in vectors until the spawn. Its stdout and stderr
 * are opened on /dev/null. It is then polled with wait4 until it exits or two minutes pass, and
 * the usage is filled from that child's rusage.
 */
#include "bench/child_process.h"

#include <QFile>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace tarvand::bench {

ChildUsage runChild(const QString &program, const QStringList &args, const QProcessEnvironment &environment) {
  std::vector<QByteArray> argBytes{QFile::encodeName(program)};
  for (const QString &a : args)
    argBytes.push_back(a.toLocal8Bit());
  std::vector<char *> argv;
  for (QByteArray &a : argBytes)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<QByteArray> envBytes;
  for (const QString &e : environment.toStringList())
    envBytes.push_back(e.toLocal8Bit());
  std::vector<char *> envp;
  for (QByteArray &e : envBytes)
    envp.push_back(e.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);

  ChildUsage usage;
  const auto started = std::chrono::steady_clock::now();
  pid_t pid = 0;
  // posix_spawn does no PATH search, so program must be a path. If the spawn fails, the default
  // usage with status -1 is returned.
  const int spawned = posix_spawn(&pid, argv.front(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return usage;
  // A program that never ends (a dialog waiting for an answer offscreen) is
  // stopped after two minutes and counts as failed.
  int status = 0;
  struct rusage r {};
  for (;;) {
    // WNOHANG returns 0 while the child runs; each poll then sleeps 200 µs.
    const pid_t done = wait4(pid, &status, WNOHANG, &r);
    if (done == pid) break;
    if (done < 0) return usage;
    if (std::chrono::steady_clock::now() - started > std::chrono::minutes(2)) {
      kill(pid, SIGKILL);
      // Reaps the killed child so no zombie is left.
      wait4(pid, &status, 0, &r);
      return usage;
    }
    usleep(200);
  }
  usage.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  // A child ended by a signal reports -1.
  usage.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // User 1.5 s plus system 0.25 s gives 1 + 0 + 750000 / 1e6 = 1.75.
  usage.cpuSeconds =
      double(r.ru_utime.tv_sec + r.ru_stime.tv_sec) + (r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
  // On Linux ru_maxrss is in kilobytes, so 20480 becomes 20 MiB.
  usage.peakResidentMiB = r.ru_maxrss / 1024.0;
  return usage;
}

} // namespace tarvand::bench
