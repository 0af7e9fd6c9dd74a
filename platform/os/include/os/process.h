#pragma once
// Process list and process control on Linux.
//
// - The process list comes from /proc. By default it holds only processes of the
//   calling user (real or effective UID equal to ours), so nothing here ever
//   looks at, or acts on, another user's programs.
// - A zombie (state Z) or a dead task (state X) is not alive: it has ended and
//   only waits to be reaped by its parent.
// - Processes are ended by PID only. killProcessWithExe() additionally checks
//   the executable path through a pidfd, so a PID that was reused by another
//   program in the meantime is never signalled.
// - spawnDetached() starts a program by absolute path with an argument list
//   (no shell) in a new session. The child is still our child: whoever spawns
//   must reap it (reapChild() for one PID, or reapChildren() in a program that
//   owns all of its children, such as the watchdog).
#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace os {

struct ProcessInfo {
  pid_t pid = 0;
  uid_t uid = 0;          // real UID
  char state = '?';       // the state letter of /proc/<pid>/stat (R, S, D, T, t, Z, X, ...)
  std::string exePath;    // target of /proc/<pid>/exe; empty when unreadable (zombies,
                          // kernel threads); " (deleted)" stripped, see exeDeleted
  bool exeDeleted = false;  // the executable file was replaced or removed since start
  std::string name;       // file name of exePath, or the kernel's command name when
                          // exePath is unreadable (that one is cut to 15 characters)
};

enum class ListScope { SameUser, AllUsers };

// Every process in /proc, in ascending PID order. With SameUser (the default)
// only processes whose real or effective UID is ours are listed.
// Zombies are listed with state 'Z'; use isAliveState() to skip them.
std::vector<ProcessInfo> listProcesses(ListScope scope = ListScope::SameUser);

// One process; false when it does not exist (or its /proc entry cannot be read).
bool readProcess(pid_t pid, ProcessInfo* out);

// True for the states of a running or stopped process, false for Z and X.
bool isAliveState(char state);

// The process exists and is neither a zombie nor dead. A stopped process
// (SIGSTOP) is alive, and so is one whose main thread has ended while other
// threads of it are still running or ending (they still hold its files).
bool isAlive(pid_t pid);

// The absolute path of the executable of a process, "" when it cannot be read
// (no such process, not ours, a zombie). A " (deleted)" suffix is removed.
std::string processExePath(pid_t pid);

// When the process started, in clock ticks since boot (field 22 of
// /proc/<pid>/stat); 0 when it cannot be read. With the PID it names one
// process for good: a recycled PID has another start time.
unsigned long long processStartTicks(pid_t pid);

// The value of one variable in the environment a process of our user was
// started with (/proc/<pid>/environ); false when it is not set or cannot be read.
bool processEnvironmentValue(pid_t pid, const std::string& name, std::string* value);

// Processes of our user, alive, whose executable path equals exePath exactly.
std::vector<pid_t> findByExePath(const std::string& exePath);

// Sends a signal to one process. Refuses pid <= 1 (process groups, "everyone",
// init) and returns false; also false when kill() fails (errno is kept).
bool killProcess(pid_t pid, int signal);

// Sends a signal to pid only when it is still the program at exePath and,
// with startTicks other than 0, still the process that started then (see
// processStartTicks). The pidfd is opened before these checks and the signal
// goes through it, so a PID recycled at any moment is never signalled.
// False when the PID is gone, belongs to another program or process, or the
// signal fails.
bool killProcessWithExe(pid_t pid, const std::string& exePath, int signal, unsigned long long startTicks = 0);

// Sends a signal to pid only while it is a child of this process that has not
// been reaped (running, stopped, or ended and not yet waited for): until its
// parent reaps it, a PID cannot be handed to another process, while a PID kept
// from a child that was reaped may name anyone's process by now. The check and
// the signal go through one pidfd, so a child reaped meanwhile (by another
// thread) is not signalled either. False, with errno ECHILD, when pid is not
// such a child of ours; EINVAL for pid <= 1 (a QProcess's processId() is 0
// once it has reaped its program, and kill(0) would signal our own group).
bool signalChild(pid_t pid, int signal);

// Waits until the process is no longer alive (ended, or a zombie), polling;
// true when that happened within the time-out. Reaps it when it is our child.
bool waitForExit(pid_t pid, std::chrono::milliseconds timeout);

// Ends a process: SIGTERM, then SIGKILL when it is still alive after grace.
// A stopped process gets SIGCONT with the SIGTERM so that it can act on it.
// True when it is no longer alive afterwards.
bool terminateProcess(pid_t pid, std::chrono::milliseconds grace);

struct SpawnOptions {
  std::string workingDir;     // empty: the caller's working directory
  bool nullStdin = true;      // stdin from /dev/null
  bool nullStdout = false;    // stdout and stderr to /dev/null (else inherited)
};

struct SpawnResult {
  pid_t pid = -1;             // > 0 on success
  int error = 0;              // errno of the failure, 0 on success
};

// Starts the program at the absolute path exePath with the given arguments
// (argv[0] is exePath; args follow) in a new session (setsid), with default
// signal dispositions and an empty signal mask, and with every file
// descriptor above 2 closed in the child. The environment is ours.
// Fails with ENOENT when the file is missing, EACCES when it is not executable,
// EINVAL when the path is not absolute.
SpawnResult spawnDetached(const std::string& exePath, const std::vector<std::string>& args,
                          const SpawnOptions& options = SpawnOptions());

// Reaps one child when it has ended (waitpid WNOHANG). True when it was reaped
// now; *status receives the wait status when given.
bool reapChild(pid_t pid, int* status = nullptr);

// Reaps every ended child of this process (waitpid(-1, WNOHANG) until none is
// left); returns how many were reaped. Only for programs that own all of their
// children: it also takes children that another part of the program waits for.
int reapChildren();

// True when name is a plain file name: not empty, no "/", not "." or "..",
// no ".." inside, no control characters, at most 255 bytes.
bool isPlainFileName(const std::string& name);

}  // namespace os
