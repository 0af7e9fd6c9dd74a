// Device answer texts and record calendars as the device access layer reads
// them: day minute maps and time slices (by login handle and by cloud
// record), record-file lists and their paging answer, time-slice texts,
// system and capability texts (by login handle and by cloud ID).
// A registry with one device logged in under handle 11 and one cloud device
// gives the parsers an entry to fill; no call leaves the process (no device
// is logged in, so the layer's device calls fail at once).
#include <QCoreApplication>
#include <QString>

#include <cstring>
#include <string>
#include <vector>

#include "cloud_devices.h"
#include "core/dev_info.h"
#include "device/playback/archive.h"
#include "device/playback/global.h"
#include "device/playback/orvalink_task.h"
#include "device/playback/playback_view.h"
#include "device/sdk/sdk_calls.h"
#include "fuzz_input.h"

namespace {

class Page : public QObject, public PlaybackPage {
 public:
  QObject *answerReceiver() override { return this; }
};

Page *g_page = nullptr;
std::shared_ptr<Global> g_global;
PlayerDevicePtr g_local, g_cloud;

DevInfoPtr record(const char *id, int kind, int handle, int channels) {
  DevInfoPtr d = makeDevInfo();
  d->type = kind;
  fitText(d->key, sizeof d->key, "127.0.0.1:9");
  fitText(d->devId, sizeof d->devId, id);
  fitText(d->devSn, sizeof d->devSn, id);
  fitText(d->devName, sizeof d->devName, id);
  d->loginHandle = handle;
  d->channelCount = channels;
  return d;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
  static int n = 1;
  static char name[] = "fuzz_device_text";
  static char *args[] = {name, nullptr};
  new QCoreApplication(n, args);
  setOrvalinkCalls(defaultOrvalinkCalls());
  g_page = new Page;
  g_global = Global::getInstance();
  g_global->setRecordWnd(g_page);
  g_global->setLocalVideoReplayWnd(g_page);
  g_global->init();
  DevInfoPtr local = record("CAM9", 0, 11, 4), cloud = record("1001", 0, 0, 0);
  g_global->addDevice(local.get());
  g_global->addDevice(cloud.get());
  g_local = g_global->findDevice("CAM9");
  g_cloud = g_global->findDevice("1001");
  static std::vector<DevInfoPtr> keep{local, cloud};
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz::Input in(data, size);
  const uint8_t mode = in.byte();
  const std::string text = in.restText();
  OrvalinkTask *task = g_global->firstTask();
  if (!task) return 0;
  if (g_local) g_local->currentDay = "20240105";
  if (g_cloud) g_cloud->currentDay = "20240105";
  switch (mode % 9) {
    case 0: task->parseDayMinuteMap(11, text.c_str()); break;
    case 1: task->parseDaySlices(11, text.c_str()); break;
    case 2: {
      // The cloud half's own answer records: the map at 36, the slices at 296.
      const auto r = orvalink::cloud::answerRecord("1001", 0, text);
      task->parseCloudDayMinuteMap(r.data(), int(r.size()));
      break;
    }
    case 3: {
      const auto r = orvalink::cloud::slicesRecord("1001", 0, text);
      task->parseCloudDaySlices(r.data(), int(r.size()));
      break;
    }
    case 4: {
      ArchiveQuery q;
      const int result = q.parseResponse(text.c_str());
      (void)q.nextPage(result, QByteArray(text.data(), int(text.size())));
      break;
    }
    case 5: {
      const size_t cut = text.find('|');
      qint64 start = 0, length = 0;
      OrvalinkTask::parseTimeSlice(QString::fromUtf8(text.substr(0, cut).c_str()),
                                   QString::fromUtf8(cut == std::string::npos ? "" : text.substr(cut + 1).c_str()),
                                   &start, &length);
      for (char c : text) (void)OrvalinkTask::recordTypeOf(c);
      break;
    }
    case 6:
      task->storeRecordFiles(11, text.c_str());
      break;
    case 7:
      task->storeDeviceConfig(11, text.c_str(), (mode >> 4) & 1 ? OrvalinkTask::Capability : OrvalinkTask::SystemConfig);
      break;
    default:
      task->storeCloudConfig(text.data(), int(text.size()),
                             (mode >> 4) & 1 ? OrvalinkTask::Capability : OrvalinkTask::SystemConfig);
      break;
  }
  QCoreApplication::sendPostedEvents();
  return 0;
}
