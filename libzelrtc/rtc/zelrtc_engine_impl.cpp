/*
 * Runs the libre loop on the calling thread and lets it be cancelled from outside; small helpers
 * classify address texts and socket errors.
 */
#include "zelrtc_engine_impl.h"

#include <arpa/inet.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "dbg.h"
#include "main.h"

namespace zelrtc {

int zelrtc_engine_init(EngineHandler init, EngineHandler start, void* arg) {
  if (libre_running()) {
    if (init) init(arg);
    return 0;
  }
  const int err = libre_init();
  if (err) {
    dbg_printf(DBG_LV_ALERT, "zelrtc-impl: Kernel init failed");
    if (start) start(arg);
    return -1;
  }
  if (init) init(arg);
  // re_main blocks while the loop runs, so init has to be called before it.
  re_main(start, arg);
  dbg_printf(DBG_LV_ALERT, "zelrtc-impl: Kernel terminated");
  if (start) start(arg);
  return -1;
}

void zelrtc_engine_destroy() {
  re_cancel();
  dbg_printf(DBG_LV_INFO, "zelrtc-impl: Kernel destroy");
}

int zelrtc_engine_sa_family(const char* text) {
  if (!text || !*text) return EINVAL;
  unsigned char buf[16];
  if (inet_pton(AF_INET, text, buf) == 1) return AF_INET;
  // inet_pton takes no zone, so it is cut off first: fe80::1%eth0 is tried as fe80::1. The IPv4
  // attempt above sees the whole text.
  std::string t(text);
  const size_t pct = t.find('%');
  if (pct != std::string::npos) t.resize(pct);
  if (inet_pton(AF_INET6, t.c_str(), buf) == 1) return AF_INET6;
  return EINVAL;
}

unsigned int zelrtc_engine_get_mtu_size() { return 1500; }

bool zelrtc_engine_is_broken_link(int err) {
  return err == 22 || err == EPIPE || err == ECONNRESET || err == ENOTCONN || err == ECONNABORTED;
}

}  // namespace zelrtc
