#include "zelrtc_rtc_nat.h"

#include <re.h>

#include <atomic>
#include <vector>

#include "dbg.h"
#include "tmr.h"
#include "zelrtc_config.h"

namespace zelrtc {

namespace {
std::atomic<NatDetector::Factory> g_factory{nullptr};
uint64_t g_lastGather = 0;

bool ifaddr_callback_nat(const char* ifname, const struct sa* sa, void* arg) {
  std::vector<LocalNIC>* list = static_cast<std::vector<LocalNIC>*>(arg);
  char buf[128] = {0};
  if (sa_ntop(sa, buf, sizeof buf) != 0 || !buf[0]) return false;
  dbg_printf(DBG_LV_INFO, "NAT: ifname:%s inet:%s", ifname ? ifname : "", buf);
  LocalNIC n;
  n.name = ifname ? ifname : "";
  n.address = buf;
  n.family = uint16_t(sa_af(sa));
  list->push_back(n);
  return false;
}
}  // namespace

void NatDetector::SetFactory(Factory f) { g_factory = f; }
NatDetector::Factory NatDetector::GetFactory() { return g_factory.load(); }

void NatDetector::GatherNicList() {
  Config& c = Config::Instance();
  const uint64_t now = tmr_jiffies();
  if (!c.NotEnumNetworkAdapters() && g_lastGather && now - g_lastGather <= 999) return;
  std::vector<LocalNIC> list;
  net_if_apply(ifaddr_callback_nat, &list);
  c.SetNicList(list);
  g_lastGather = now ? now : 1;
}

void NatDetector::ResetNicGatheringForTests() { g_lastGather = 0; }

}  // namespace zelrtc
