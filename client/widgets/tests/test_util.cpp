#include "test_util.h"

#include "core/kalmora_event.h"

namespace wtest {

void EventSink::customEvent(QEvent* e) {
  auto* k = static_cast<KalmoraEvent*>(e);
  seen.push_back({int(e->type()), k->param1(), k->param2()});
}

}  // namespace wtest
