#include "test_util.h"

#include "core/globals.h"
#include "core/kalmora_event.h"
#include "testenv/test_main.h"

namespace wtest {

namespace {
// The program's start: the skin files are placed beside the programs by the build.
const testenv::StartStep kSkins(testenv::StartPhase::AfterApplication,
                                [](int&, char**) { g_appDirPath = QStringLiteral(KALMORA_BIN_DIR); });
}  // namespace

void EventSink::customEvent(QEvent* e) {
  auto* k = static_cast<KalmoraEvent*>(e);
  seen.push_back({int(e->type()), k->param1(), k->param2()});
}

}  // namespace wtest
