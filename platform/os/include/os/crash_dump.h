#pragma once
// Crash handler and dump files.
//
// installCrashHandlers() installs, once per process, handlers for the fatal
// signals SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT (on an alternate signal
// stack, so a stack overflow is caught too), a std::terminate handler, a
// new-handler and the pure-virtual-call hook. When one of them fires it writes
// one dump file, appends one line to the crash flag file and ends the process
// with _exit(1). Nothing else happens in the failing process: no Qt, no heap,
// no formatting that allocates, no network. Reporting a crash (the ini's crash
// flag, analytics) is the next start's job (takePendingCrashes), or the
// watchdog's.
//
// Files, below the crash folder given to installCrashHandlers (the client
// passes <data root>/CrashDir):
//   <crash folder>/<yyyy-MM-dd>/<kind>-<yyyyMMdd>_<HHmmss>.dmp
//       one per crash, mode 0600, local time of the crash. A second crash in
//       the same second gets "-2", "-3", ... before ".dmp"; no dump ever
//       replaces another.
//   <crash folder>/crash.flag
//       the crash flag: one line "<kind>\t<dump path>\n" per crash not yet
//       reported (mode 0600, appended). takePendingCrashes() reads and removes
//       it.
//
// Kind texts:
//   "Unhandled"  a fault raised by the processor (SIGSEGV, SIGBUS, SIGFPE,
//                SIGILL sent by the kernel): the dump holds the registers of
//                the faulting thread and its call stack from the fault on;
//   "overflow"   a SIGSEGV whose address lies in the guard area just below the
//                stack of a thread that installed the alternate stack
//                (installCrashAltStack), i.e. a stack overflow;
//   "signal_<n>" a fatal signal sent by a program (raise, kill, abort) and every
//                SIGABRT, n being the Linux signal number (SIGABRT is 6);
//   "terminate"  std::terminate (an uncaught exception, a throwing noexcept);
//   "new_failed" operator new could not allocate;
//   "purecall"   a pure virtual function was called.
// Only "Unhandled" and "overflow" stand for a fault of the program itself
// (what a crash report calls an unhandled exception); exceptionInfoKind()
// tells them apart. Every signal dump holds the registers at the signal.
//
// Dump file (text, so it can be read without tools):
//   "Kalmora crash dump" line, then "kind:", "signal:", "code:", "address:",
//   "pid:", "tid:", "time:" (yyyy-MM-dd hh:mm:ss) and "executable:" lines;
//   "Registers:" and one "name 0x<hex>" line per register (signal kinds only);
//   "Call stack:" and one line per frame, innermost first, in the form that
//   glibc's backtrace_symbols_fd writes ("<module>(<symbol>+0x<off>) [0x<pc>]");
//   "Memory maps:" and a copy of /proc/self/maps (load addresses, so that the
//   frames can be resolved offline with addr2line);
//   "End of dump" as the last line.
//
// Threads: the handlers may fire on any thread. The first failing thread
// writes the dump; a second thread that fails meanwhile waits for the process
// to end, and a fault inside the dump writer ends the process at once. Every
// buffer the writer needs is allocated by installCrashHandlers.
//
// Local time in file names: the offset from UTC is taken when the handlers
// are installed and again by every writeCrashDump() call (the signal path
// cannot read the time zone safely), so a change of daylight saving time
// during a run may shift the names of a later signal dump by an hour.
#include <ctime>
#include <string>
#include <vector>

namespace os {

// Installs the handlers (first call) and sets the crash folder (every call).
// The folder and its parents are created (mode 0700) when missing. Also gives the calling
// thread an alternate signal stack. False when the folder is empty or longer
// than the writer's path buffer, or a handler cannot be installed.
// *folderError (when given) is 0 when the folder is in place and writable,
// else the errno of why not: the handlers are installed all the same, but a
// crash would leave no dump.
bool installCrashHandlers(const std::string& crashFolder, int* folderError = nullptr);

// True once installCrashHandlers() succeeded in this process.
bool crashHandlersInstalled();

// The crash folder in force; empty before installCrashHandlers().
std::string crashFolder();

// Gives the calling thread its own alternate signal stack (64 KiB, mapped with
// a guard page), so that a stack overflow on this thread is dumped as
// "overflow". Idempotent per thread; the stack is never freed (a thread may
// end while a signal is being delivered on it). False when it cannot be made.
bool installCrashAltStack();

// Writes a dump of the calling thread now, for a failure found outside a
// signal handler (kind as above, or another plain word); returns the dump
// path, empty when no file could be written. Appends to the crash flag as a
// real crash does. Does not end the process.
std::string writeCrashDump(const char* kind);

// For tests: file names and day folders use this time instead of the clock
// (0 restores the clock).
void setCrashDumpTimeForTests(std::time_t fixedTime);

struct PendingCrash {
  std::string kind;      // kind text, as above
  std::string dumpPath;  // absolute path of the dump file
};

// Reads the crash flag of a crash folder and removes it: the crashes not yet
// reported, oldest first. An empty list when there is no flag. Lines that do
// not have the form above are skipped.
std::vector<PendingCrash> takePendingCrashes(const std::string& crashFolder);

// Reads the crash flag without removing it.
std::vector<PendingCrash> readPendingCrashes(const std::string& crashFolder);

// True for the kinds that carry fault information ("Unhandled", "overflow").
bool exceptionInfoKind(const std::string& kind);

// The call-stack text of a dump file:
//   "Call stack:" then, per frame, a line feed and
//   "<n>: <symbol> (0x<symbol start>)" when the frame resolves to a symbol
//   (C++ names demangled), else "<n>: Unknown function (0x<pc>)";
// frame numbers from 0, lowercase hexadecimal without leading zeros, no line
// feed after the last line. "Call stack:" alone when the file has no frames or
// cannot be read.
std::string callStackText(const std::string& dumpPath);

// Parses one frame line of the "Call stack:" section (exposed for tests):
// fills *symbol (mangled, may be empty), *offset and *pc; false when the line
// has no "[0x...]" program counter.
bool parseFrameLine(const std::string& line, std::string* symbol, unsigned long* offset,
                    unsigned long* pc);

}  // namespace os
