#pragma once
// Running a helper program with an argument list (never through a shell) and
// collecting its standard output, with a deadline.
#include <string>
#include <vector>

namespace os {

struct RunResult {
  bool started = false;   // the program could be started
  bool timedOut = false;  // killed at the deadline
  int exitCode = -1;      // exit status when it ended normally, else -1
  int error = 0;          // errno of a failed start
  std::string output;     // standard output (standard error is discarded), at most 64 KiB
};

// The absolute path of a program found in $PATH (or the standard folders when
// PATH is unset); empty when there is none. A name containing '/' is returned
// as it is when that file is executable.
std::string findProgram(const std::string& name);

// Runs exePath (absolute) with args, stdin from /dev/null; waits at most
// timeoutMs and kills the program (SIGKILL) when it runs longer.
RunResult runProgram(const std::string& exePath, const std::vector<std::string>& args, int timeoutMs);

}  // namespace os
