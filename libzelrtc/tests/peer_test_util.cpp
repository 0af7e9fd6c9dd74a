/*
 * Runs the helper programs of the tests and builds the virtual networks they talk over. Child
 * spawns a process with its stdin and stdout on pipes; Pump turns its output into lines, which the
 * search methods then read, so nothing new is seen until someone pumps. PumpUntil does that for
 * several children at once, and the Servers starters and SendSeries wait through it. Run is the
 * blocking counterpart for short commands, and NetLab, Ip and Nft build on it, reporting failure
 * through exit statuses.
 */
#include "peer_test_util.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include "testenv/temp_path.h"

extern char** environ;

namespace peer_test {

std::string Bin(const std::string& name) { return std::string(KALMORA_BIN_DIR) + "/" + name; }

Child::~Child() { Kill(); }

// The object can be started again: Kill comes first because it needs the old pid and descriptors,
// which are overwritten below. args must hold at least the program name, which is looked up on
// PATH when it has no slash.
bool Child::Start(const std::vector<std::string>& args) {
  Kill();
  status = -1;
  pid = -1;
  lines.clear();
  buf_.clear();
  int out[2], in[2];
  if (pipe(out) != 0) return false;
  if (pipe(in) != 0) {
    close(out[0]);
    close(out[1]);
    return false;
  }
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, out[1], 1);
  posix_spawn_file_actions_adddup2(&fa, in[0], 0);
  // The child must not keep the test's ends: holding the write end of its own stdin, it would
  // never see end of file there.
  posix_spawn_file_actions_addclose(&fa, out[0]);
  posix_spawn_file_actions_addclose(&fa, in[1]);
  std::vector<char*> argv;
  // The pointers borrow from args, which outlives the spawn call.
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const int r = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  close(out[1]);
  close(in[0]);
  out_ = out[0];
  in_ = in[1];
  // Pump reads until nothing is left; on a blocking pipe its last read would hang instead of
  // returning.
  fcntl(out_, F_SETFL, O_NONBLOCK);
  // Children spawned later must not inherit these ends, or a sibling would keep this child's stdin
  // open after the test closes it.
  fcntl(in_, F_SETFD, FD_CLOEXEC);
  fcntl(out_, F_SETFD, FD_CLOEXEC);
  if (r != 0) pid = -1;
  return r == 0;
}

// Text after the last newline waits in buf_ for a later call: reading "ab\ncd" adds the line "ab"
// and keeps "cd". After Kill there is no pipe and the call does nothing.
void Child::Pump(int waitMs) {
  if (out_ < 0) return;
  pollfd pf{out_, POLLIN, 0};
  if (poll(&pf, 1, waitMs) <= 0) return;
  char tmp[65536];
  for (;;) {
    const ssize_t n = read(out_, tmp, sizeof tmp);
    if (n <= 0) break;
    buf_.append(tmp, size_t(n));
  }
  size_t nl;
  while ((nl = buf_.find('\n')) != std::string::npos) {
    lines.push_back(buf_.substr(0, nl));
    buf_.erase(0, nl + 1);
  }
}

bool Child::Has(const std::string& s) const { return Find(s) >= 0; }

// A negative from counts as 0, and one past the end finds nothing.
int Child::Find(const std::string& s, int from) const {
  for (size_t i = size_t(from < 0 ? 0 : from); i < lines.size(); ++i)
    if (lines[i].find(s) != std::string::npos) return int(i);
  return -1;
}

int Child::Count(const std::string& s) const {
  int n = 0;
  for (const auto& l : lines)
    if (l.find(s) != std::string::npos) ++n;
  return n;
}

std::string Child::Line(const std::string& s) const {
  const int i = Find(s);
  return i < 0 ? std::string() : lines[size_t(i)];
}

// A non-empty in picks the first line holding that text instead of the first holding the key. In
// {"tcp":4001,"udp":4002} the key udp gives 4002, as atol stops at the brace; a value in quotes
// gives 0.
long Child::Number(const std::string& key, const std::string& in) const {
  const std::string l = in.empty() ? Line("\"" + key + "\":") : Line(in);
  const std::string k = "\"" + key + "\":";
  const size_t p = l.find(k);
  if (p == std::string::npos) return -1;
  return atol(l.c_str() + p + k.size());
}

Received DataReceived(const Child& host) {
  Received r;
  const std::string k = "\"length\":";
  for (const std::string& l : host.lines) {
    if (l.find("\"ev\":\"data\"") == std::string::npos) continue;
    const size_t p = l.find(k);
    // A missing length is stored as -1, so lengths keeps one entry per data event.
    r.lengths.push_back(p == std::string::npos ? -1 : atol(l.c_str() + p + k.size()));
    if (l.find("\"intact\":true") == std::string::npos) ++r.damaged;
  }
  return r;
}

Received SendSeries(Child& sender, Child& receiver, const std::vector<Child*>& all,
                    const std::vector<long>& lengths, int ms) {
  std::string command = "series";
  for (long n : lengths) command += " " + std::to_string(n);
  const std::string sentEvent = "\"ev\":\"sent\"";
  // Both starting points are taken before the command goes out, so earlier series do not count:
  // with 2 data events present and 3 lengths sent, the wait is for 5.
  const int before = receiver.Count("\"ev\":\"data\"");
  const size_t sentFrom = sender.lines.size();
  sender.Send(command);
  const int n = int(lengths.size());
  const bool all_in = PumpUntil(
      all, [&] { return receiver.Count("\"ev\":\"data\"") >= before + n; }, ms);
  auto sentLines = [&] {
    std::vector<std::string> out;
    for (size_t i = sentFrom; i < sender.lines.size(); ++i)
      if (sender.lines[i].find(sentEvent) != std::string::npos) out.push_back(sender.lines[i]);
    return out;
  };
  // Once the receiver has timed out, the wait of 0 ms only collects what is already there, so a
  // failure does not cost ms twice.
  const bool all_sent =
      PumpUntil(all, [&] { return int(sentLines().size()) >= n; }, all_in ? ms : 0);
  // lengths and damaged cover everything the receiver got since its Start, while sent holds this
  // series alone.
  Received r = DataReceived(receiver);
  r.sent = sentLines();
  if (!all_in || !all_sent)
    r.why = std::string(all_in ? "" : "not all received; ") +
            (all_sent ? "" : "not all reported sent; ") + "sender:\n" + sender.Dump() +
            "receiver:\n" + receiver.Dump();
  return r;
}

// False when the child has no pipe or the line was not written whole.
bool Child::Send(const std::string& line) {
  if (in_ < 0) return false;
  const std::string l = line + "\n";
  return write(in_, l.data(), l.size()) == ssize_t(l.size());
}

// A process can be reaped only once, so its result is stored in status and later calls answer from
// there. Death by a signal is stored as 128 plus its number, 143 for SIGTERM. A child that was not
// started counts as exited.
bool Child::Exited() {
  if (status != -1) return true;
  if (pid <= 0) return true;
  int st = 0;
  if (waitpid(pid, &st, WNOHANG) == pid) {
    status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    return true;
  }
  return false;
}

// Asks with sig, allows 5 seconds, then forces the end with SIGKILL. A stored status keeps a
// repeated call from signalling a pid the system may have reused.
void Child::Kill(int sig) {
  if (pid > 0 && !Exited()) {
    kill(pid, sig);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!Exited() && std::chrono::steady_clock::now() < end) {
      // Keeps draining, since a child blocked on a full stdout pipe could not get to its exit.
      Pump(10);
    }
    if (!Exited()) {
      kill(pid, SIGKILL);
      int st;
      waitpid(pid, &st, 0);
      // 128 + 9, the form Exited uses for SIGKILL.
      status = 137;
    }
  }
  // Takes the last output before the pipe closes; lines and status stay readable afterwards.
  Pump(0);
  if (out_ >= 0) close(out_);
  if (in_ >= 0) close(in_);
  out_ = in_ = -1;
}

std::string Child::Dump() const {
  std::string s;
  for (const auto& l : lines) s += l.substr(0, 400) + "\n";
  return s;
}

// done is tested after a pumping round, and once more after the deadline, so ms = 0 still gives
// one look without waiting.
bool PumpUntil(const std::vector<Child*>& children, const std::function<bool()>& done, int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    // The waits add up over the children: three silent ones take about 6 ms a round.
    for (Child* c : children) c->Pump(children.size() > 1 ? 2 : 5);
    if (done()) return true;
  }
  for (Child* c : children) c->Pump(0);
  return done();
}

std::vector<std::string> InNamespace(const std::string& ns, const std::vector<std::string>& args) {
  if (ns.empty()) return args;
  std::vector<std::string> out{"ip", "netns", "exec", ns};
  out.insert(out.end(), args.begin(), args.end());
  return out;
}

// The ports come from the server's own output and both must be positive. On failure the child is
// not stopped here; its next Start or its destructor does that.
bool Servers::StartRelay(Child& c, int& tcp, int& udp, const std::string& listen,
                         const std::vector<std::string>& extra) {
  std::vector<std::string> a{Bin("relay-server"), "--listen", listen};
  a.insert(a.end(), extra.begin(), extra.end());
  if (!c.Start(InNamespace(ns, a))) return false;
  if (!PumpUntil({&c}, [&] { return c.Has("listening"); }, 5000)) return false;
  tcp = int(c.Number("tcp"));
  udp = int(c.Number("udp"));
  return tcp > 0 && udp > 0;
}

// Ports are passed as 0 and the real ones read back from the output. Only the primary decides
// success; natSecond is -1 when the server reports none.
bool Servers::StartNat(const std::string& primaryIp, const std::string& altIp,
                       const std::string& secondIp, const std::vector<std::string>& extra) {
  std::vector<std::string> a{Bin("nat-server"), "--primary", primaryIp + ":0", "--alt-port", "0"};
  if (!altIp.empty()) {
    a.push_back("--alt-ip");
    a.push_back(altIp);
  }
  if (!secondIp.empty()) {
    a.push_back("--second");
    a.push_back(secondIp + ":0");
  }
  a.insert(a.end(), extra.begin(), extra.end());
  if (!nat.Start(InNamespace(ns, a))) return false;
  if (!PumpUntil({&nat}, [&] { return nat.Has("listening"); }, 5000)) return false;
  natPrimary = int(nat.Number("primary"));
  natSecond = int(nat.Number("second"));
  return natPrimary > 0;
}

bool Servers::StartBroker(const std::string& listen) {
  if (!broker.Start(InNamespace(ns, {Bin("p2p-broker"), "--listen", listen}))) return false;
  if (!PumpUntil({&broker}, [&] { return broker.Has("listening"); }, 5000)) return false;
  // The awaited word is also the key that holds the port.
  brokerPort = int(broker.Number("listening"));
  return brokerPort > 0;
}

// stdout and stderr share one pipe. Returns -1 when the command could not be spawned or died by a
// signal; output is set only if it was spawned.
int Run(const std::vector<std::string>& args, std::string* output) {
  int p[2];
  if (pipe(p) != 0) return -1;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, p[1], 1);
  posix_spawn_file_actions_adddup2(&fa, p[1], 2);
  posix_spawn_file_actions_addclose(&fa, p[0]);
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int r = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  // With this copy of the write end open, the loop below would never reach end of file.
  close(p[1]);
  std::string out;
  char tmp[4096];
  for (;;) {
    // Reading comes before waitpid: a command that fills the pipe would otherwise block while the
    // test waits for its exit.
    const ssize_t n = read(p[0], tmp, sizeof tmp);
    if (n <= 0) break;
    out.append(tmp, size_t(n));
  }
  close(p[0]);
  if (r != 0) return -1;
  int st = 0;
  waitpid(pid, &st, 0);
  if (output) *output = out;
  const int rc = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  // Failures are printed only on request, as some callers expect them, such as the probes in
  // NamespacesAvailable.
  if (rc != 0 && !output && getenv("PEER_TEST_VERBOSE")) {
    std::string cmd;
    for (const auto& a : args) cmd += a + " ";
    fprintf(stderr, "command failed (%d): %s\n%s", rc, cmd.c_str(), out.c_str());
  }
  return rc;
}

int Ip(const std::string& ns, const std::vector<std::string>& args) {
  std::vector<std::string> a{"ip"};
  if (!ns.empty()) {
    a.push_back("-n");
    a.push_back(ns);
  }
  a.insert(a.end(), args.begin(), args.end());
  return Run(a);
}

// Run offers no stdin, so the script goes through a temporary file, removed whether or not nft
// succeeds. A script not written in full is not run and gives -1.
int Nft(const std::string& ns, const std::string& script) {
  std::string pathPath = testenv::tempPath("zelrtc-nft-XXXXXX");
  // mkstemp replaces the X characters in place, so it needs the string's own buffer.
  char* path = &pathPath[0];
  const int fd = mkstemp(path);
  if (fd < 0) return -1;
  const ssize_t w = write(fd, script.data(), script.size());
  close(fd);
  int r = -1;
  if (w == ssize_t(script.size())) r = Run(InNamespace(ns, {"nft", "-f", path}));
  unlink(path);
  return r;
}

bool NamespacesAvailable(std::string& reason) {
  if (geteuid() != 0) {
    reason = "network namespaces need root";
    return false;
  }
  if (Run({"ip", "-V"}) != 0) {
    reason = "ip(8) (iproute2) is not installed";
    return false;
  }
  if (Run({"nft", "--version"}) != 0) {
    reason = "nft(8) (nftables) is not installed";
    return false;
  }
  // The pid keeps test processes running at the same time from probing with the same name.
  const std::string probe = "zpprobe" + std::to_string(getpid());
  if (Run({"ip", "netns", "add", probe}) != 0) {
    reason = "ip netns add failed (no CAP_SYS_ADMIN or no namespace support)";
    return false;
  }
  Run({"ip", "netns", "del", probe});
  return true;
}

namespace {
// Tells apart the labs made within one process.
std::atomic<int> g_lab{0};
}

NetLab::NetLab(const std::string& tag) {
  // For pid 123456, the second lab and the tag "natrouter" this gives "zp23456x1natrou".
  prefix_ = "zp" + std::to_string(getpid() % 100000) + "x" + std::to_string(g_lab.fetch_add(1)) +
            tag.substr(0, 6);
}

// Processes are killed first because a namespace lives on, without its name, while one still runs
// in it. The veth links go with their namespaces.
NetLab::~NetLab() {
  for (const std::string& ns : namespaces_) {
    std::string pids;
    Run({"ip", "netns", "pids", ns}, &pids);
    size_t p = 0;
    while (p < pids.size()) {
      const long pid = strtol(pids.c_str() + p, nullptr, 10);
      // Text that is no number parses as 0, and kill with 0 would hit the test's own process
      // group.
      if (pid > 0) kill(pid_t(pid), SIGKILL);
      const size_t nl = pids.find('\n', p);
      if (nl == std::string::npos) break;
      p = nl + 1;
    }
    Run({"ip", "netns", "del", ns});
  }
}

// Returns "" on failure. Callers must check it, since Ip and InNamespace take "" as the current
// namespace. Only namespaces really made are recorded for the destructor.
std::string NetLab::AddNamespace(const std::string& shortName) {
  const std::string ns = prefix_ + "-" + shortName;
  if (Run({"ip", "netns", "add", ns}) != 0) return std::string();
  namespaces_.push_back(ns);
  Ip(ns, {"link", "set", "lo", "up"});
  return ns;
}

bool NetLab::Link(const std::string& nsA, const std::string& addrA, const std::string& nsB,
                  const std::string& addrB) {
  // Linux limits device names to 15 characters, hence the shortened pid: pid 123456 and the first
  // link give "zv23456n0a" and "zv23456n0b".
  const std::string base = "zv" + std::to_string(getpid() % 100000) + "n" + std::to_string(links_++);
  const std::string a = base + "a", b = base + "b";
  if (Run({"ip", "link", "add", a, "netns", nsA, "type", "veth", "peer", "name", b, "netns", nsB}) != 0)
    return false;
  // Set before the addresses, so the names are known even if a later step fails.
  lastA = a;
  lastB = b;
  return AddAddress(nsA, a, addrA) && AddAddress(nsB, b, addrB) &&
         Ip(nsA, {"link", "set", a, "up"}) == 0 && Ip(nsB, {"link", "set", b, "up"}) == 0;
}

bool NetLab::AddAddress(const std::string& ns, const std::string& dev, const std::string& addr) {
  // An empty address is no error, which lets Link make an end without one.
  if (addr.empty()) return true;
  return Ip(ns, {"addr", "add", addr, "dev", dev}) == 0;
}

// The kernel refuses a gateway it cannot reach, so the link towards via must be up and addressed
// first.
bool NetLab::Route(const std::string& ns, const std::string& via) {
  return Ip(ns, {"route", "add", "default", "via", via}) == 0;
}

// The setting belongs to each network namespace, so sysctl has to run inside ns. It covers IPv4
// only.
bool NetLab::Forwarding(const std::string& ns) {
  return Run(InNamespace(ns, {"sysctl", "-q", "-w", "net.ipv4.ip_forward=1"})) == 0;
}

}  // namespace peer_test
