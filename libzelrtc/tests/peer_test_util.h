#pragma once
// Helpers of the peer-connection tests: child processes (the test servers
// and p2p-peer hosts) whose JSON-line output is collected, and network
// namespaces with NAT routers built from ip(8) and nft(8).
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace peer_test {

std::string Bin(const std::string& name);

// A child process with its stdin and stdout on pipes.
class Child {
 public:
  Child() = default;
  ~Child();
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  bool Start(const std::vector<std::string>& args);
  // Reads what the child wrote (waits up to waitMs for the first bytes).
  void Pump(int waitMs);
  bool Has(const std::string& s) const;
  int Find(const std::string& s, int from = 0) const;
  int Count(const std::string& s) const;
  // The first line holding s ("" when none).
  std::string Line(const std::string& s) const;
  bool Send(const std::string& line);
  bool Exited();
  void Kill(int sig = 15);
  std::string Dump() const;
  // Number after "key": in the first line holding key (-1 when absent).
  long Number(const std::string& key, const std::string& in = "") const;

  pid_t pid = -1;
  int status = -1;
  std::vector<std::string> lines;

 private:
  int out_ = -1;
  int in_ = -1;
  std::string buf_;
};

// The lengths of the data messages a p2p-peer host received, in the order
// they reached it, and how many arrived damaged.
struct Received {
  std::vector<long> lengths;
  int damaged = 0;
  // The sender's "sent" reports of the series, in its order (SendSeries).
  std::vector<std::string> sent;
  std::string why;  // when not all arrived or were reported sent: both hosts' output
};
Received DataReceived(const Child& host);
// Has sender send data messages of these lengths one after the other
// ("series") and waits (pumping all) until receiver got as many and the
// sender reported each sent (its output may be read after the receiver's),
// or ms pass for either.
Received SendSeries(Child& sender, Child& receiver, const std::vector<Child*>& all,
                    const std::vector<long>& lengths, int ms);

// Pumps the children until done() holds or ms pass.
bool PumpUntil(const std::vector<Child*>& children, const std::function<bool()>& done, int ms);

// A test server started and waited for ("listening" printed).
struct Servers {
  Child relay, relay2, nat, broker;
  int relayTcp = 0, relayUdp = 0, relay2Tcp = 0, natPrimary = 0, natSecond = 0, brokerPort = 0;
  std::string ns;  // network namespace of the servers ("" for this one)

  bool StartRelay(Child& c, int& tcp, int& udp, const std::string& listen,
                  const std::vector<std::string>& extra = {});
  bool StartNat(const std::string& primaryIp, const std::string& altIp, const std::string& secondIp,
                const std::vector<std::string>& extra = {});
  bool StartBroker(const std::string& listen);
};

// Wraps args in "ip netns exec NS" when ns is not empty.
std::vector<std::string> InNamespace(const std::string& ns, const std::vector<std::string>& args);

// Runs a command (argument list, no shell); its exit status.
int Run(const std::vector<std::string>& args, std::string* output = nullptr);
// Runs "ip ..." / "nft ..." inside a namespace (or here for "").
int Ip(const std::string& ns, const std::vector<std::string>& args);
int Nft(const std::string& ns, const std::string& script);

// True when network namespaces can be made here (root, ip, nft); why not in reason.
bool NamespacesAvailable(std::string& reason);

// Namespaces and links made by one test; all removed by the destructor.
class NetLab {
 public:
  explicit NetLab(const std::string& tag);
  ~NetLab();
  // A new namespace with lo up; its full name.
  std::string AddNamespace(const std::string& shortName);
  // A veth pair between two namespaces with addresses ("10.1.0.1/24").
  bool Link(const std::string& nsA, const std::string& addrA, const std::string& nsB,
            const std::string& addrB);
  bool AddAddress(const std::string& ns, const std::string& dev, const std::string& addr);
  bool Route(const std::string& ns, const std::string& via);
  bool Forwarding(const std::string& ns);
  const std::string& Prefix() const { return prefix_; }
  // The device name of the last link's end in nsB / nsA.
  std::string lastA, lastB;

 private:
  std::string prefix_;
  std::vector<std::string> namespaces_;
  int links_ = 0;
};

}  // namespace peer_test
