// The main window's device and cloud answers: the answers of logged-in
// devices (the commands the window asks and the events it takes), the cloud's
// answers (device list, share permissions, capabilities, tokens, data plans)
// and NVR channel events, handed to a main window with stand-in pages as the
// event hub hands them, and the same answers through the answer router (the
// device records and the network configuration that opens the remote
// configuration hear them there). The window must never crash, leak or hang
// on them.
//
// Input: a sequence of answers, each a kind byte, a code byte, a result byte
// and a text chunk (2-byte length).
#include <QApplication>
#include <QTemporaryDir>

#include <cstdlib>
#include <cstring>

#include "app/client_config.h"
#include "core/globals.h"
#include "device/answer_router.h"
#include "function/client_types.h"
#include "fuzz_input.h"
#include "hub_fixture.h"
#include "resources/client_resources.h"

namespace {

// The command codes the window handles in device answers.
const int kDeviceCodes[] = {207,  300,  501,  1001, 1009, 1012, 1019, 1020, 1022, 1030, 1112, 1205, 1206,
                            1428, 1529, 1549, 1700, 1800, 2550, 3000, 3801, 3803, 3804, 3805, 3809, 3810,
                            3811, 3902, 4,    5,    6};
// The answer types of the cloud half (8240, the session's end, asks the user
// and is left out: it reads nothing from the answer).
const int kCloudTypes[] = {AUX_CLOUD_DEVICE_LIST, AUX_WATCH_ANSWER, AUX_4G_SERVICE, AUX_SHARE_PERMISSION,
                           AUX_TOKEN_ANSWER,      AUX_IOT_TOKEN,    300,            501,
                           1012,                  1020,             1112,           1529,
                           2550,                  8197,             8198,           8199,
                           8202,                  8205,             8206,           8207,
                           8208,                  8209,             8215,           8280};
// Login handles of the records made below.
const int kHandles[] = {70, 71, 72, 0};

class Harness : public HubTest {
 public:
  void TestBody() override {}
  void start() {
    SetUp();
    addRecord("10.0.0.70", DEV_KIND_LOCAL, 70);
    addRecord("10.0.0.71", DEV_KIND_LOCAL_NVR, 71, 4);
    addRecord("1001", DEV_KIND_CLOUD, 0);
    addRecord("1002", DEV_KIND_CLOUD_NVR, 0, 4);
    addRecord("10.0.0.72", DEV_KIND_LOCAL, 72, 0, 1);
  }
  MainWindow* window() { return w_.get(); }
};

Harness* g_harness = nullptr;

void setUp() {
  if (g_harness) return;
  static QTemporaryDir* home = new QTemporaryDir();
  ::setenv("KALMORA_HOME", home->path().toUtf8().constData(), 1);
  ::setenv("KALMORA_LOCK_DIR", home->path().toUtf8().constData(), 1);
  ::setenv("KALMORA_CLOUD_URL", "http://127.0.0.1:1", 1);
  ::setenv("KALMORA_ANALYTICS_URL", "http://127.0.0.1:1", 1);
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static int argc = 1;
  static char name[] = "fuzz_main_window";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);
  initClientResources();
  g_appDirPath = home->path();
  initClientConfig(home->path().toStdString());
  KalmoraClientFunction::setPinger([](const QString&, int) { return false; });
  g_harness = new Harness();
  g_harness->start();
}

char* copyText(const std::vector<uint8_t>& bytes) {
  char* text = new char[bytes.size() + 1];
  if (!bytes.empty()) std::memcpy(text, bytes.data(), bytes.size());
  text[bytes.size()] = 0;
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  setUp();
  MainWindow* w = g_harness->window();
  fuzz::Input in(data, size);
  for (int n = 0; n < 8 && in.left() > 0; ++n) {
    const uint8_t kind = in.byte() % 3;
    const uint8_t code = in.byte();
    const uint8_t result = in.byte();
    const std::vector<uint8_t> text = in.chunk();
    const int handle = kHandles[result % (sizeof kHandles / sizeof kHandles[0])];
    if (kind == 0) {
      const int command = kDeviceCodes[code % (sizeof kDeviceCodes / sizeof kDeviceCodes[0])];
      auto* m = new TDevMessageInfo();
      m->loginHandle = handle;
      m->code = (command & 0xFFFFFF) | (static_cast<int>(result & 0x80 ? result : 0) << 24);
      m->text = copyText(text);
      const int packed = m->code;
      w->onDeviceAuxResponse(m);
      AnswerRouter::instance().deliverDeviceAnswer(
          handle, packed, QByteArray(reinterpret_cast<const char*>(text.data()), static_cast<int>(text.size())));
    } else if (kind == 1) {
      const int type = kCloudTypes[code % (sizeof kCloudTypes / sizeof kCloudTypes[0])];
      w->onCloudDeviceAuxResponse(makeAuxResponseInfo(type, reinterpret_cast<const char*>(text.data()),
                                                      static_cast<int>(text.size())));
      AnswerRouter::instance().deliverCloudAnswer(
          type, QByteArray(reinterpret_cast<const char*>(text.data()), static_cast<int>(text.size())));
    } else {
      auto* e = new TDevEventInfo();
      e->loginHandle = handle;
      e->eventCode = code % 16;
      e->value = result;
      e->data = copyText(text);
      // Posted as the device layer posts it: the hub frees it on every path.
      QCoreApplication::postEvent(w, new KalmoraEvent(EVENT_NVR_CHANNELS, payloadParam(e), 0));
    }
  }
  QCoreApplication::processEvents();
  return 0;
}
