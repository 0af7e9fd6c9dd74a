/*
 * Writes a text dump when the process dies of a fatal signal, std::terminate, failed allocation or
 * pure virtual call, and reads such dumps back later. installCrashHandlers() prepares beforehand
 * what a handler cannot compute: paths, UTC offset, stack ranges and a loaded unwinder. Every
 * failure then meets in writeDumpLocked(), which works in static buffers owned by the thread whose
 * ID is in g_owner, writes the dump file and appends a line to crash.flag. Ordinary code later
 * parses that line and the dump's "Call stack:" section, so the headings and the tab-separated
 * line are a format shared by writer and reader.
 */
#include "os/crash_dump.h"

#include "os/data_root.h"

#include <cxxabi.h>
#include <execinfo.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <mutex>
#include <new>
#include <sstream>

namespace os {

namespace {

// ---- state prepared by installCrashHandlers -----------------------------

constexpr size_t kPathCap = 1024;       // every path the writer builds
// Deeper stacks lose their outermost frames; the innermost ones, where the failure is, are kept.
constexpr int kMaxFrames = 128;
// The handler, its path-sized line buffer and the unwinder all have to fit in here, so large
// locals in the writer are costly.
constexpr size_t kAltStackSize = 64 * 1024;
// When this many live threads are registered, a further one still gets its alternate stack, but
// its overflow is labelled "Unhandled" instead of "overflow".
constexpr int kMaxStackThreads = 64;

// Empty until installCrashHandlers() fills it; writeDumpLocked() takes the empty text as "nowhere
// to write" and gives up.
char g_crashDir[kPathCap];              // "<crash folder>"
char g_flagPath[kPathCap];              // "<crash folder>/crash.flag"
char g_exePath[kPathCap];
char g_dayDir[kPathCap];                // scratch, used under g_owner
char g_dumpPath[kPathCap];              // scratch, used under g_owner
char g_io[8192];                        // scratch for copying /proc/self/maps
void* g_frames[kMaxFrames];

std::atomic<bool> g_installed{false};
// Cached because localtime_r() must not be called in a handler. A fatal signal therefore uses the
// offset of the last refreshUtcOffset().
std::atomic<long> g_utcOffset{0};       // seconds east of UTC
// 0 means the real clock, so the epoch itself cannot be set as a fixed time.
std::atomic<long long> g_fixedTime{0};
std::atomic<pid_t> g_owner{0};          // thread writing a dump now
std::mutex g_installMutex;

// The stack bounds of one thread, recorded while it is healthy. tid 0 marks a free slot and is
// also set while the bounds change, so a slot with a matching tid has complete bounds.
struct StackRange {
  std::atomic<pid_t> tid{0};
  std::atomic<uintptr_t> lo{0};
  std::atomic<uintptr_t> hi{0};
};
StackRange g_stacks[kMaxStackThreads];

// Alternate signal stacks belong to single threads, so each thread keeps its own mark.
thread_local bool t_altStack = false;

pid_t currentTid() { return static_cast<pid_t>(::syscall(SYS_gettid)); }

// ---- signal-safe formatting ---------------------------------------------

// Appends text into a fixed buffer, keeping it terminated; cuts what does not fit.
struct Text {
  char* buf;
  size_t cap;
  size_t len = 0;
  Text(char* b, size_t c) : buf(b), cap(c) { buf[0] = '\0'; }
  // len stays at most cap - 1, which leaves room for the terminator: with cap 4, "abcde" becomes
  // "abc". A null s adds nothing.
  Text& put(const char* s) {
    while (s && *s && len + 1 < cap) buf[len++] = *s++;
    buf[len] = '\0';
    return *this;
  }
  Text& putChar(char c) {
    if (len + 1 < cap) buf[len++] = c;
    buf[len] = '\0';
    return *this;
  }
  // width pads with zeros and counts digits only, the sign coming on top: putDec(7, 2) gives "07",
  // putDec(-7, 2) gives "-07". Digits are collected from the last to the first and then put out in
  // reverse.
  Text& putDec(long long v, int width = 0) {
    char tmp[24];
    int n = 0;
    bool neg = v < 0;
    // Negated as unsigned, because -v would overflow for the smallest long long.
    unsigned long long u = neg ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
    do {
      tmp[n++] = static_cast<char>('0' + u % 10);
      u /= 10;
    } while (u && n < 22);
    while (n < width && n < 22) tmp[n++] = '0';
    if (neg) putChar('-');
    while (n) putChar(tmp[--n]);
    return *this;
  }
  Text& putHex(unsigned long long v) {
    char tmp[20];
    int n = 0;
    do {
      tmp[n++] = "0123456789abcdef"[v & 0xF];
      v >>= 4;
    } while (v && n < 18);
    put("0x");
    while (n) putChar(tmp[--n]);
    return *this;
  }
};

// A write may be interrupted or take only part of the data, so it goes on from where it stopped.
// Other errors drop the rest silently: a handler has nobody to report to.
void writeAll(int fd, const char* data, size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, data, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return;
    }
    data += w;
    n -= static_cast<size_t>(w);
  }
}

void writeText(int fd, const Text& t) { writeAll(fd, t.buf, t.len); }

void writeStr(int fd, const char* s) { writeAll(fd, s, std::strlen(s)); }

struct Civil {
  int year, month, day, hour, minute, second;
};

// Local time of a time_t without the time-zone database (safe in a handler).
Civil civilTime(long long t) {
  long long days = t / 86400;
  long long secs = t % 86400;
  // Division truncates towards zero, so times before 1970 need a correction: t = -1 gives days 0
  // and secs -1, which become day -1 and 86399, that is 23:59:59 of the day before.
  if (secs < 0) {
    secs += 86400;
    days -= 1;
  }
  // Days since 1970-01-01 to a proleptic Gregorian date.
  long long z = days + 719468;
  // An era is 400 years, 146097 days. Years run from 1 March, which puts the leap day last. Day 0
  // traced: z 719468, era 4, doe 135080, yoe 369, y 1969, doy 306, mp 10, d 1, m 1; January
  // belongs to the next calendar year, so y becomes 1970. The adjusted dividend makes the division
  // round down for negative z.
  long long era = (z >= 0 ? z : z - 146096) / 146097;
  long long doe = z - era * 146097;
  long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  long long y = yoe + era * 400;
  long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  long long mp = (5 * doy + 2) / 153;
  long long d = doy - (153 * mp + 2) / 5 + 1;
  long long m = mp < 10 ? mp + 3 : mp - 9;
  if (m <= 2) y += 1;
  Civil c;
  c.year = static_cast<int>(y);
  c.month = static_cast<int>(m);
  c.day = static_cast<int>(d);
  c.hour = static_cast<int>(secs / 3600);
  c.minute = static_cast<int>((secs % 3600) / 60);
  c.second = static_cast<int>(secs % 60);
  return c;
}

Civil crashTime() {
  long long fixed = g_fixedTime.load();
  long long now = fixed ? fixed : static_cast<long long>(::time(nullptr));
  return civilTime(now + g_utcOffset.load());
}

void refreshUtcOffset() {
  std::time_t now = std::time(nullptr);
  // The offset has to be the one in force at the fixed time, which may differ from today's through
  // daylight saving.
  if (g_fixedTime.load()) now = static_cast<std::time_t>(g_fixedTime.load());
  struct tm lt {};
  if (::localtime_r(&now, &lt)) g_utcOffset.store(lt.tm_gmtoff);
}

const char* signalName(int sig) {
  switch (sig) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    case SIGABRT: return "SIGABRT";
    default: return "";
  }
}

// ---- the dump writer (runs in the signal handler) ------------------------

// Opens a new dump file for kind at the crash time; -1 when none can be made.
// Fills g_dumpPath.
int openDumpFile(const char* kind, const Civil& c) {
  ::mkdir(g_crashDir, 0700);
  Text day(g_dayDir, sizeof(g_dayDir));
  day.put(g_crashDir).putChar('/').putDec(c.year, 4).putChar('-').putDec(c.month, 2).putChar('-').putDec(c.day, 2);
  // A full buffer may mean a cut path, so it counts as a failure instead of creating something
  // under a shortened name.
  if (day.len + 1 >= day.cap) return -1;
  ::mkdir(g_dayDir, 0700);
  // O_EXCL keeps earlier dumps: a second "Unhandled" crash in the same second gets "-2" before
  // ".dmp", the next "-3". Only EEXIST is worth another name; a missing or unwritable folder,
  // including one the unchecked mkdir() calls could not make, fails at the first attempt.
  for (int attempt = 1; attempt <= 999; ++attempt) {
    Text p(g_dumpPath, sizeof(g_dumpPath));
    p.put(g_dayDir).putChar('/').put(kind).putChar('-');
    p.putDec(c.year, 4).putDec(c.month, 2).putDec(c.day, 2).putChar('_');
    p.putDec(c.hour, 2).putDec(c.minute, 2).putDec(c.second, 2);
    if (attempt > 1) p.putChar('-').putDec(attempt);
    p.put(".dmp");
    if (p.len + 1 >= p.cap) return -1;
    int fd = ::open(g_dumpPath, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) return fd;
    if (errno != EEXIST) return -1;
  }
  return -1;
}

void writeRegisters(int fd, const ucontext_t* uc) {
  char line[128];
  writeStr(fd, "Registers:\n");
#if defined(__x86_64__)
  // err, trapno and cr2 describe the fault itself; for a page fault cr2 is the address that was
  // accessed.
  static const struct {
    const char* name;
    int index;
  } regs[] = {{"rip", REG_RIP}, {"rsp", REG_RSP}, {"rbp", REG_RBP}, {"rax", REG_RAX}, {"rbx", REG_RBX},
              {"rcx", REG_RCX}, {"rdx", REG_RDX}, {"rsi", REG_RSI}, {"rdi", REG_RDI}, {"r8", REG_R8},
              {"r9", REG_R9},   {"r10", REG_R10}, {"r11", REG_R11}, {"r12", REG_R12}, {"r13", REG_R13},
              {"r14", REG_R14}, {"r15", REG_R15}, {"eflags", REG_EFL}, {"err", REG_ERR},
              {"trapno", REG_TRAPNO}, {"cr2", REG_CR2}};
  for (const auto& r : regs) {
    Text t(line, sizeof(line));
    t.put(r.name).putChar(' ').putHex(static_cast<unsigned long long>(uc->uc_mcontext.gregs[r.index])).putChar('\n');
    writeText(fd, t);
  }
#elif defined(__aarch64__)
  for (int i = 0; i < 31; ++i) {
    Text t(line, sizeof(line));
    t.putChar('x').putDec(i).putChar(' ').putHex(uc->uc_mcontext.regs[i]).putChar('\n');
    writeText(fd, t);
  }
  Text t(line, sizeof(line));
  t.put("sp ").putHex(uc->uc_mcontext.sp).put("\npc ").putHex(uc->uc_mcontext.pc).put("\npstate ");
  t.putHex(uc->uc_mcontext.pstate).putChar('\n');
  writeText(fd, t);
#else
  (void)uc;
  (void)line;
  writeStr(fd, "(not recorded on this processor)\n");
#endif
}

uintptr_t contextPc(const ucontext_t* uc) {
#if defined(__x86_64__)
  return static_cast<uintptr_t>(uc->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
  return static_cast<uintptr_t>(uc->uc_mcontext.pc);
#else
  (void)uc;
  // Matches no frame, so the call stack is then printed from its first entry, this handler's
  // frames included.
  return 0;
#endif
}

void copyMaps(int fd) {
  // Without the maps the dump is still useful, so a failure here only leaves that section empty.
  int in = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
  if (in < 0) return;
  for (;;) {
    ssize_t n = ::read(in, g_io, sizeof(g_io));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    writeAll(fd, g_io, static_cast<size_t>(n));
  }
  ::close(in);
}

// Writes the whole dump and the crash flag line. Caller holds g_owner.
// Returns true when a dump file was written (g_dumpPath names it).
bool writeDumpLocked(const char* kind, int sig, const siginfo_t* info, const ucontext_t* uc) {
  if (!g_crashDir[0]) return false;
  Civil c = crashTime();
  int fd = openDumpFile(kind, c);
  if (fd < 0) return false;

  char line[kPathCap + 64];
  writeStr(fd, "Kalmora crash dump\n");
  {
    Text t(line, sizeof(line));
    t.put("kind: ").put(kind).put("\nsignal: ").putDec(sig);
    if (sig) t.put(" (").put(signalName(sig)).putChar(')');
    t.put("\ncode: ").putDec(info ? info->si_code : 0);
    t.put("\naddress: ").putHex(info ? reinterpret_cast<uintptr_t>(info->si_addr) : 0);
    t.put("\npid: ").putDec(::getpid()).put("\ntid: ").putDec(currentTid());
    t.put("\ntime: ").putDec(c.year, 4).putChar('-').putDec(c.month, 2).putChar('-').putDec(c.day, 2);
    t.putChar(' ').putDec(c.hour, 2).putChar(':').putDec(c.minute, 2).putChar(':').putDec(c.second, 2);
    t.put("\nexecutable: ").put(g_exePath).putChar('\n');
    writeText(fd, t);
  }
  if (uc) writeRegisters(fd, uc);

  writeStr(fd, "Call stack:\n");
  int n = ::backtrace(g_frames, kMaxFrames);
  int first = 0;
  // If no frame equals the program counter, first stays 0 and the whole stack is printed, since
  // extra frames do less harm than missing ones.
  if (uc) {
    // Start at the faulting frame; the frames above it are this handler's.
    uintptr_t pc = contextPc(uc);
    for (int i = 0; i < n; ++i) {
      if (reinterpret_cast<uintptr_t>(g_frames[i]) == pc) {
        first = i;
        break;
      }
    }
  } else if (n > 2) {
    first = 2;  // this writer and its caller inside this file
  }
  // The _fd variant writes straight to the file; backtrace_symbols() would call malloc(), whose
  // heap may be the very thing that broke.
  if (n > first) ::backtrace_symbols_fd(g_frames + first, n - first, fd);

  writeStr(fd, "Memory maps:\n");
  copyMaps(fd);
  writeStr(fd, "End of dump\n");
  ::fsync(fd);
  ::close(fd);

  // The flag never through a link: O_NOFOLLOW refuses a symbolic one, and
  // what opens as a file of other names too (a user's file hard-linked at
  // the name) or as anything but a plain file takes nothing.
  int flag = ::open(g_flagPath, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
  struct stat flagSt {};
  // O_NONBLOCK matters for a named pipe at this path: without it the open would wait for a reader
  // and hang the dying process.
  if (flag >= 0 && (::fstat(flag, &flagSt) != 0 || !S_ISREG(flagSt.st_mode) || flagSt.st_nlink != 1)) {
    ::close(flag);
    flag = -1;
  }
  if (flag >= 0) {
    // The line always fits: the kind has at most 31 characters and openDumpFile() has limited the
    // path to 1022, while the buffer has 64 bytes more than kPathCap. The dump is already closed
    // here, so the flag never names a file still being written.
    Text t(line, sizeof(line));
    t.put(kind).putChar('\t').put(g_dumpPath).putChar('\n');
    writeText(flag, t);
    ::fsync(flag);
    ::close(flag);
  }
  return true;
}

// Takes the writer for this thread. False when this thread already holds it
// (a failure inside the writer). Waits for the process to end when another
// thread holds it.
bool takeWriter() {
  pid_t self = currentTid();
  // No thread has ID 0, so it can stand for "free". A failed exchange leaves the current owner in
  // expected, which the next test relies on.
  pid_t expected = 0;
  if (g_owner.compare_exchange_strong(expected, self)) return true;
  if (expected == self) return false;
  for (;;) ::pause();
}

// Tells an overflow by how near the faulting address is to the low end of this thread's stack.
// With lo at 0x7f0000100000, addresses from 0x7f0000000000 up to, but not including,
// 0x7f0000110000 count. A thread that never registered gets false.
bool isStackOverflow(const siginfo_t* info) {
  if (!info) return false;
  uintptr_t addr = reinterpret_cast<uintptr_t>(info->si_addr);
  pid_t self = currentTid();
  for (auto& s : g_stacks) {
    if (s.tid.load() != self) continue;
    uintptr_t lo = s.lo.load();
    // The guard area below the lowest usable address, and the first pages of
    // the stack itself (the kernel may refuse to grow it short of the limit).
    return addr + (1u << 20) >= lo && addr < lo + 64 * 1024;
  }
  return false;
}

void onFatalSignal(int sig, siginfo_t* info, void* context) {
  int savedErrno = errno;
  if (!takeWriter()) ::_exit(1);
  char kind[32];
  Text k(kind, sizeof(kind));
  // Positive codes come from the kernel, for a real fault; kill() and tgkill() give zero or
  // negative ones. abort() therefore ends up as "signal_6", and so does any other SIGABRT.
  bool fromKernel = info && info->si_code > 0 && sig != SIGABRT;
  if (fromKernel && sig == SIGSEGV && isStackOverflow(info)) {
    k.put("overflow");
  } else if (fromKernel) {
    k.put("Unhandled");
  } else {
    k.put("signal_").putDec(sig);
  }
  writeDumpLocked(kind, sig, info, static_cast<const ucontext_t*>(context));
  errno = savedErrno;
  ::_exit(1);
}

// Keeps g_owner until the process ends, so other failing threads stay parked in takeWriter() and
// cannot exit before the dump is finished. A failure inside the writer skips the dump and only
// exits.
[[noreturn]] void failNow(const char* kind) {
  if (takeWriter()) writeDumpLocked(kind, 0, nullptr, nullptr);
  ::_exit(1);
}

void onTerminate() { failNow("terminate"); }

void onNewFailed() { failNow("new_failed"); }

// Records the calling thread's stack ahead of time, because pthread_getattr_np() is not meant for
// signal handlers.
bool registerStack() {
  pthread_attr_t attr;
  if (::pthread_getattr_np(::pthread_self(), &attr) != 0) return false;
  void* addr = nullptr;
  size_t size = 0;
  int rc = ::pthread_attr_getstack(&attr, &addr, &size);
  ::pthread_attr_destroy(&attr);
  if (rc != 0) return false;
  pid_t self = currentTid();
  // Reuse a slot of this thread id, else an empty one, else one of a thread
  // that no longer exists.
  StackRange* slot = nullptr;
  for (auto& s : g_stacks) {
    if (s.tid.load() == self) {
      slot = &s;
      break;
    }
  }
  // The first pass takes free slots, the second those whose thread is gone: tgkill() with signal 0
  // sends nothing and only tests that the thread exists. The exchange keeps two threads from
  // taking the same slot.
  for (int pass = 0; !slot && pass < 2; ++pass) {
    for (auto& s : g_stacks) {
      pid_t t = s.tid.load();
      if (pass == 0 ? t == 0 : ::syscall(SYS_tgkill, ::getpid(), t, 0) != 0) {
        pid_t expected = t;
        if (s.tid.compare_exchange_strong(expected, self)) {
          slot = &s;
          break;
        }
      }
    }
  }
  if (!slot) return false;
  // The order matters: clear tid, store the bounds, set tid again. A fault in between finds no
  // slot for this thread, not one with a dead thread's bounds.
  slot->tid.store(0);
  slot->lo.store(reinterpret_cast<uintptr_t>(addr));
  slot->hi.store(reinterpret_cast<uintptr_t>(addr) + size);
  slot->tid.store(self);
  return true;
}

bool fitsInto(const std::string& s, size_t cap) { return s.size() + 1 <= cap; }

std::vector<PendingCrash> parseFlagText(const std::string& text) {
  std::vector<PendingCrash> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    size_t tab = line.find('\t');
    // Lines without a kind, a tab or a path are skipped, which also makes reading dumpPath[0]
    // below valid. The split is at the first tab, so a path may itself contain tabs.
    if (tab == std::string::npos || tab == 0 || tab + 1 >= line.size()) continue;
    PendingCrash p;
    p.kind = line.substr(0, tab);
    p.dumpPath = line.substr(tab + 1);
    if (p.dumpPath[0] != '/') continue;
    out.push_back(std::move(p));
  }
  return out;
}

std::string readWhole(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  // A missing file reads like an empty one; for the flag both mean that no crash is pending.
  if (!f) return std::string();
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

std::string hexText(unsigned long v) {
  char buf[24];
  std::snprintf(buf, sizeof(buf), "0x%lx", v);
  return buf;
}

}  // namespace

bool installCrashHandlers(const std::string& folder, int* folderError) {
  std::lock_guard<std::mutex> lock(g_installMutex);
  if (folderError) *folderError = 0;
  // The 64 spare characters are for the day folder and the dump's file name; openDumpFile() still
  // checks the real length.
  if (folder.empty() || !fitsInto(folder + "/crash.flag", kPathCap) || folder.size() + 64 > kPathCap)
    return false;
  std::string dir = folder;
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  // A folder that cannot be made or written is only reported through folderError. The handlers are
  // installed all the same, and openDumpFile() tries to make the folder again at crash time.
  int error = 0;
  if (!makePath(dir, 0700))
    error = errno != 0 ? errno : ENOENT;
  else if (::access(dir.c_str(), W_OK | X_OK) != 0)
    error = errno;
  if (folderError) *folderError = error;

  // Publish the paths while no handler can read them half-written.
  pid_t expected = 0;
  pid_t self = currentTid();
  // A failed exchange overwrites expected, with the owner's ID or, after a spurious failure, with
  // 0, so it is reset before each new try.
  while (!g_owner.compare_exchange_weak(expected, self)) {
    expected = 0;
    ::usleep(1000);
  }
  std::snprintf(g_crashDir, sizeof(g_crashDir), "%s", dir.c_str());
  std::snprintf(g_flagPath, sizeof(g_flagPath), "%s/crash.flag", dir.c_str());
  ssize_t n = ::readlink("/proc/self/exe", g_exePath, sizeof(g_exePath) - 1);
  // readlink() does not terminate its result, hence the byte held back above; on failure the path
  // becomes empty.
  g_exePath[n > 0 ? n : 0] = '\0';
  refreshUtcOffset();
  g_owner.store(0);

  // A later call only changes the folder and the offset; the handlers read those from the globals
  // and need no second installation.
  if (g_installed.load()) return true;

  // backtrace() loads the unwinder on its first call; do that here, not in a handler.
  ::backtrace(g_frames, kMaxFrames);
  installCrashAltStack();

  struct sigaction sa {};
  sa.sa_sigaction = onFatalSignal;
  // SA_ONSTACK is what makes an overflow reportable: on the exhausted stack the handler could not
  // even start. The empty mask lets a different fatal signal raised inside the writer reach
  // onFatalSignal() again, where takeWriter() returns false and the process exits.
  sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&sa.sa_mask);
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
    if (::sigaction(sig, &sa, nullptr) != 0) return false;
  }
  std::set_terminate(onTerminate);
  // From here on a plain new that runs out of memory ends the process with a dump; it no longer
  // throws std::bad_alloc, so code catching that is not reached.
  std::set_new_handler(onNewFailed);
  g_installed.store(true);
  return true;
}

bool crashHandlersInstalled() { return g_installed.load(); }

std::string crashFolder() {
  std::lock_guard<std::mutex> lock(g_installMutex);
  return g_crashDir;
}

// Has to be called on the thread it is meant for, since both sigaltstack() and registerStack() act
// on the caller. Repeated calls on one thread do nothing.
bool installCrashAltStack() {
  if (t_altStack) return true;
  long page = ::sysconf(_SC_PAGESIZE);
  size_t pageSize = page > 0 ? static_cast<size_t>(page) : 4096;
  // One page more than the stack needs: the lowest becomes the guard, so a handler that overruns
  // its stack faults instead of overwriting neighbouring memory.
  void* mem = ::mmap(nullptr, kAltStackSize + pageSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mem == MAP_FAILED) return false;
  ::mprotect(mem, pageSize, PROT_NONE);  // guard page below the stack
  stack_t ss {};
  ss.ss_sp = static_cast<char*>(mem) + pageSize;
  ss.ss_size = kAltStackSize;
  ss.ss_flags = 0;
  if (::sigaltstack(&ss, nullptr) != 0) {
    ::munmap(mem, kAltStackSize + pageSize);
    return false;
  }
  // The result is not needed: without a slot only the "overflow" label is lost.
  registerStack();
  t_altStack = true;
  return true;
}

std::string writeCrashDump(const char* kind) {
  if (!kind || !*kind) return std::string();
  char safeKind[32];
  Text k(safeKind, sizeof(safeKind));
  // The kind becomes part of a file name and of a tab-separated line, so anything but ASCII
  // letters, digits and '_' turns into '_': "my/kind" gives "my_kind". It is cut to 31 characters.
  for (const char* p = kind; *p; ++p) {
    char c = *p;
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    k.putChar(ok ? c : '_');
  }
  refreshUtcOffset();
  pid_t self = currentTid();
  pid_t expected = 0;
  // Unlike takeWriter(), this does not wait: the program is meant to go on, so with a dump already
  // under way it returns an empty path.
  if (!g_owner.compare_exchange_strong(expected, self)) return std::string();
  std::string path;
  // Copied before g_owner is released, because the next writer reuses g_dumpPath.
  if (writeDumpLocked(safeKind, 0, nullptr, nullptr)) path = g_dumpPath;
  g_owner.store(0);
  return path;
}

void setCrashDumpTimeForTests(std::time_t fixedTime) {
  g_fixedTime.store(static_cast<long long>(fixedTime));
  refreshUtcOffset();
}

std::vector<PendingCrash> readPendingCrashes(const std::string& folder) {
  return parseFlagText(readWhole(folder + "/crash.flag"));
}

std::vector<PendingCrash> takePendingCrashes(const std::string& folder) {
  // Move the flag aside first, so that a crash flagged meanwhile starts a new file.
  const std::string flag = folder + "/crash.flag";
  const std::string taken = flag + ".taken." + std::to_string(::getpid());
  // The rename also decides between several readers: only one of them succeeds, and the others get
  // an empty list, just as when there is no flag.
  if (::rename(flag.c_str(), taken.c_str()) != 0) return {};
  std::vector<PendingCrash> out = parseFlagText(readWhole(taken));
  ::unlink(taken.c_str());
  return out;
}

// These are the two kinds onFatalSignal() gives to faults raised by the kernel, so the spelling
// here must match the one there.
bool exceptionInfoKind(const std::string& kind) { return kind == "Unhandled" || kind == "overflow"; }

// Reads a line as backtrace_symbols_fd() writes it: "/opt/app(_Z3foov+0x1f) [0x401234]" gives
// symbol "_Z3foov", offset 0x1f and pc 0x401234. Without a symbol, as in "(+0x1f)", the symbol is
// empty. The outputs may be null and are set only on success.
bool parseFrameLine(const std::string& line, std::string* symbol, unsigned long* offset, unsigned long* pc) {
  size_t open = line.rfind('[');
  if (open == std::string::npos) return false;
  size_t close = line.find(']', open);
  if (close == std::string::npos) return false;
  std::string pcText = line.substr(open + 1, close - open - 1);
  if (pcText.rfind("0x", 0) != 0 || pcText.size() < 3) return false;
  char* end = nullptr;
  unsigned long pcValue = std::strtoul(pcText.c_str() + 2, &end, 16);
  if (!end || *end != '\0') return false;
  std::string sym;
  unsigned long off = 0;
  // Searched backwards from the address, so that parentheses in the program's own path are not
  // taken for the symbol's.
  size_t lp = line.rfind('(', open);
  size_t rp = lp == std::string::npos ? std::string::npos : line.find(')', lp);
  if (lp != std::string::npos && rp != std::string::npos && rp < open) {
    std::string inside = line.substr(lp + 1, rp - lp - 1);
    size_t plus = inside.rfind('+');
    std::string offText;
    if (plus != std::string::npos) {
      sym = inside.substr(0, plus);
      offText = inside.substr(plus + 1);
    } else {
      sym = inside;
    }
    if (offText.rfind("0x", 0) == 0 && offText.size() > 2) {
      off = std::strtoul(offText.c_str() + 2, &end, 16);
      if (!end || *end != '\0') off = 0;
    }
  }
  if (symbol) *symbol = sym;
  if (offset) *offset = off;
  if (pc) *pc = pcValue;
  return true;
}

std::string callStackText(const std::string& dumpPath) {
  std::string text = "Call stack:";
  std::istringstream in(readWhole(dumpPath));
  std::string line;
  bool inStack = false;
  int frame = 0;
  while (std::getline(in, line)) {
    if (!inStack) {
      if (line == "Call stack:") inStack = true;
      continue;
    }
    if (line == "Memory maps:" || line == "End of dump") break;
    std::string sym;
    unsigned long off = 0, pc = 0;
    // Lines that are no frames are skipped without using up a number.
    if (!parseFrameLine(line, &sym, &off, &pc)) continue;
    text += '\n';
    text += std::to_string(frame++);
    if (!sym.empty()) {
      int status = 0;
      char* demangled = abi::__cxa_demangle(sym.c_str(), nullptr, nullptr, &status);
      // Names that are not mangled C++, such as those of C functions, fail to demangle and are
      // shown as they are; free() accepts the null pointer this leaves.
      std::string name = (status == 0 && demangled) ? demangled : sym;
      std::free(demangled);
      // pc - off is where the function starts: 0x401234 with offset 0x1f is shown as 0x401215.
      // Frames without a symbol show the pc itself.
      text += ": " + name + " (" + hexText(pc - off) + ")";
    } else {
      text += ": Unknown function (" + hexText(pc) + ")";
    }
  }
  return text;
}

}  // namespace os

// A pure virtual call: dumped as "purecall" once the handlers are installed;
// before that, the usual message and std::terminate.
extern "C" void __cxa_pure_virtual() {
  // Checked before std::terminate() is reached, since onTerminate() would label the same failure
  // "terminate".
  if (os::crashHandlersInstalled()) os::failNow("purecall");
  static const char msg[] = "pure virtual method called\n";
  ssize_t ignored = ::write(2, msg, sizeof(msg) - 1);
  (void)ignored;
  std::terminate();
}
