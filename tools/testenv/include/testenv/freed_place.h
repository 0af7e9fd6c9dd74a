#pragma once
// A device record made at the place of one freed before: what a road that
// kept a record's address (not its life) would reach there. A freed
// record's place is handed out again once nothing holds its life (the
// table of lives lets go of expired ones as it grows), by the records'
// arena; under the address sanitizer the records come from the ordinary
// heap, which holds freed memory back for a while to catch late uses: it
// is let go as the records are made, so that the place comes round again as
// it does in the program.
#include <vector>

#include "core/dev_info.h"

#if defined(__SANITIZE_ADDRESS__)
#define KALMORA_TESTENV_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KALMORA_TESTENV_ASAN 1
#endif
#endif

#if defined(KALMORA_TESTENV_ASAN)
extern "C" void __sanitizer_purge_allocator();
#endif

namespace testenv {

// Makes records, kept in *made, until one is at place; returns that one, or
// null when none of a good many was.
inline DevInfoPtr madeAtFreedPlace(const ORV_DEV_INFO* place, std::vector<DevInfoPtr>* made) {
  for (int i = 0; i < 4096; ++i) {
#if defined(KALMORA_TESTENV_ASAN)
    if (i % 32 == 0) __sanitizer_purge_allocator();
#endif
    made->push_back(makeDevInfo());
    if (made->back().get() == place) return made->back();
  }
  return nullptr;
}

}  // namespace testenv
