#pragma once
// An act on a file (os::ownfiles::actOnOwnFile) of a process of its own that
// stops right after it took whatever was at the name into the folder's own
// folder, and is then killed (SIGKILL): what a crash or a power loss between
// the take and the act leaves. For the programs that link the os layer.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QString>

#include <string>

#include "os/own_files.h"

namespace testenv {

// A child acting on name of folder, stopped in its act right after the take
// (it holds the act's lock, as a live act does). Its pid; -1 when it took
// nothing within ten seconds (nothing at the name) or could not start.
inline pid_t startActStoppedAfterTake(const std::string &folder, const std::string &name) {
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) return -1;
  const pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    ::close(pipeFds[0]);
    const int w = pipeFds[1];
    const int at = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    os::ownfiles::ownFileHooks().taken = [w](int, const QString &) {
      const char c = 't';
      if (::write(w, &c, 1) != 1) ::_exit(2);
      for (;;) ::pause();
    };
    os::ownfiles::actOnOwnFile(at, QString::fromStdString(name), 0, 0);
    ::_exit(1);
  }
  ::close(pipeFds[1]);
  pollfd p{pipeFds[0], POLLIN, 0};
  char c = 0;
  const bool took = ::poll(&p, 1, 10000) == 1 && ::read(pipeFds[0], &c, 1) == 1 && c == 't';
  ::close(pipeFds[0]);
  if (!took) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return -1;
  }
  return pid;
}

// The child killed and reaped: its pid runs no process any more.
inline void killAct(pid_t pid) {
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
}

// The same in one: what an act killed after its take leaves in folder's own
// folder (an entry "<pid>-<serial>-<name>" of a pid that runs no more).
// False when nothing was taken.
inline bool leaveTakenByKilledAct(const std::string &folder, const std::string &name) {
  const pid_t pid = startActStoppedAfterTake(folder, name);
  if (pid < 0) return false;
  killAct(pid);
  return true;
}

}  // namespace testenv
