// A recording stand-in for the device SDK's LAN search calls: results the
// test puts in, and every change and restore sent, with the results the
// test chose for them.
#pragma once

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "device/lan_search.h"
#include "devicemanage/search_record.h"

namespace dmt {

struct FakeLan {
  std::vector<OL_SEARCH_DEV_INFO> results;
  std::vector<std::pair<int, OL_SEARCH_DEV_INFO>> modifies;
  std::vector<int> restores;
  std::deque<int> modifyAnswers;   // front first; empty: 0
  std::deque<int> restoreAnswers;  // front first; empty: 0
  std::vector<std::string> credentials;
  bool searching = false;
  int starts = 0, stops = 0;
  int startResult = 0;  // what a search start returns (negative: it did not start)

  static FakeLan& get() {
    static FakeLan f;
    return f;
  }
  static void install() {
    get() = FakeLan();
    setLanSearchCalls(LanSearchCalls{
        [] {
          ++get().starts;
          get().searching = get().startResult == 0;
          return get().startResult;
        },
        [](const OL_LAN_ADAPTER*, int, int, int) {
          ++get().starts;
          get().searching = get().startResult == 0;
          return get().startResult;
        },
        [] { ++get().stops; get().searching = false; return 0; },
        []() -> unsigned char { return get().searching ? 1 : 0; },
        [] { return static_cast<int>(get().results.size()); },
        [](int i, OL_SEARCH_DEV_INFO* out) {
          if (i < 0 || i >= static_cast<int>(get().results.size())) return -1;
          *out = get().results[static_cast<size_t>(i)];
          return 0;
        },
        [](int i, const OL_SEARCH_DEV_INFO* r, const void*) {
          get().modifies.emplace_back(i, *r);
          int rc = 0;
          if (!get().modifyAnswers.empty()) {
            rc = get().modifyAnswers.front();
            get().modifyAnswers.pop_front();
          }
          return rc;
        },
        [](int i, const OL_SEARCH_DEV_INFO*) {
          get().restores.push_back(i);
          int rc = 0;
          if (!get().restoreAnswers.empty()) {
            rc = get().restoreAnswers.front();
            get().restoreAnswers.pop_front();
          }
          return rc;
        },
        [](const char* id, const char* pw) {
          get().credentials.push_back(std::string(id) + "=" + (pw ? pw : ""));
          return 0;
        }});
  }
};

// A search answer as a device sends it.
inline OL_SEARCH_DEV_INFO answer(const char* id, const char* ip, const char* model = "IPC-SIM",
                                 const char* mask = "255.0.0.0") {
  OL_SEARCH_DEV_INFO r;
  std::memset(&r, 0, sizeof r);
  std::strcpy(r.deviceId, id);
  std::strcpy(r.model, model);
  std::strcpy(r.ip, ip);
  std::strcpy(r.mask, mask);
  std::strcpy(r.gateway, "127.0.0.1");
  std::strcpy(r.fsVersion, "V1.0.0");
  return r;
}

}  // namespace dmt
