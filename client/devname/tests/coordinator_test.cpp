// The name synchronisation coordinator on a test clock: its timers are
// read, not waited for, and each exchange's window is ended by hand. The
// device requests go to a recorder.
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "core/device_registry.h"
#include "devname/dev_name_management.h"
#include "devname/dev_name_manager.h"
#include "devname/title_text.h"
#include "core/ttimer.h"
#include "ostradb/cms_db.h"
#include <algorithm>
#include <cstdio>
#include <map>
#include <cstring>
#include <string>
#include <vector>
#include "app/client_config.h"
#include "clienttesting/refused_table.h"
#include "devname_test_support.h"
#include "device/device_request.h"
#include "device/playback/global.h"
#include "function/kalmora_client_function.h"

using namespace dnt;

namespace {

class Coordinator : public ::testing::Test {
 protected:
  void SetUp() override {
    sink = new HubSink();
    core = new KalmoraClientFunction(sink);
    coord = DevNameManagement::getInstance();
    coord->stopAll();
    coord->slotSetDevNameSynDevOSD(false);
    coord->clearDevNameCache();
  }
  void TearDown() override {
    coord->slotSetDevNameSynDevOSD(false);
    coord->stopAll();
    coord->clearDevNameCache();
    settle(10);  // managers handed to deferred deletion go now
    delete core;
    delete sink;
  }
  DevInfoPtr add(const QString& mapKey, int kind, int channelNo, int channelCount, uint64_t feature, int handle,
                 const char* name, int online = 1) {
    DevInfoPtr d = makeDevInfo();
    d->type = kind;
    fitText(d->key, mapKey.section(QStringLiteral("-CH-"), 0, 0).toUtf8());
    fitText(d->devId, d->key);
    fitText(d->devName, name);
    d->channelNo = channelNo;
    d->channelCount = channelCount;
    d->feature = feature;
    d->loginHandle = handle;
    d->devIsOnline = online;
    EXPECT_EQ(core->m_pDeviceRegistry->addDevInfo(mapKey, d), 0);
    return d;
  }
  // A page's title write as the pages make it: its own SET, whose outcome
  // hands the titles (by channel index) to the coordinator once the NVR
  // took it.
  std::unique_ptr<DeviceRequest> pageWrite(const DevInfoPtr& nvr, const QMap<int, QString>& titles,
                                           RequestOutcome* outcome = nullptr) {
    ORV_DEV_INFO* dev = nvr.get();
    DevNameManagement* names = coord;
    return DeviceRequest::set(dev, 2555, -1, "ChannelCount=1", [names, dev, titles, outcome](const RequestOutcome& o) {
      if (outcome) *outcome = o;
      if (o.taken()) names->nvrChannelTitlesTaken(dev, titles);
    });
  }
  // The overlay of an NVR channel (by index) as the NVR answers a read of
  // it: whole, with an empty title.
  static QByteArray channelOverlay(int index) {
    return QStringLiteral(
               "<Overlay ChannelId=\"%1\" Enable=\"1\" Transparency=\"0\">"
               "<TimeOverlay PosX=\"10\" PosY=\"20\" Format=\"1\" WeekDisplayEn=\"0\"/>"
               "<TitleOverlay PosX=\"30\" PosY=\"40\" OsdTitle=\"\"/></Overlay>")
        .arg(index)
        .toUtf8();
  }
  std::vector<Request> gets(const RequestRecorder& r) const {
    std::vector<Request> out;
    for (const Request& q : r.requests)
      if (!q.set) out.push_back(q);
    return out;
  }
  HubSink* sink = nullptr;
  KalmoraClientFunction* core = nullptr;
  DevNameManagement* coord = nullptr;
};

TEST_F(Coordinator, ChecksRepeatTenSecondsAfterTheEndOfThePreviousOne) {
  RequestRecorder rec;
  add(QStringLiteral("10.0.0.5"), 0, 0, 1, 0, 11, "Yard");
  EXPECT_FALSE(coord->checkTimer()->isActive());
  coord->slotSetDevNameSynDevOSD(true);
  EXPECT_TRUE(coord->isSynEnabled());
  EXPECT_EQ(gets(rec).size(), 1u);                       // checked at once
  EXPECT_TRUE(coord->checkTimer()->isActive());         // and again after the interval
  EXPECT_EQ(coord->checkTimer()->interval(), 10000);
  EXPECT_TRUE(coord->checkTimer()->isSingleShot());
  ASSERT_EQ(coord->runningManagers().size(), 1);
  EXPECT_EQ(coord->runningManagers().first()->responseTimer()->interval(), 5000);

  // The window ends: the manager goes; the next check comes from the timer.
  coord->runningManagers().first()->slotConnectDevResponseSignalTimeout();
  settle(5);
  EXPECT_TRUE(coord->runningManagers().isEmpty());
  coord->slotCheckAllDevNameSynDevOSDTimeout();
  EXPECT_EQ(gets(rec).size(), 2u);
  EXPECT_EQ(coord->checkTimer()->interval(), 10000);

  // The same switch value twice does nothing.
  coord->slotSetDevNameSynDevOSD(true);
  EXPECT_EQ(gets(rec).size(), 2u);
}

TEST_F(Coordinator, ChannelsOfOneCameraTakeTurns) {
  RequestRecorder rec;
  add(QStringLiteral("10.0.0.7"), 0, 0, 4, 1, 21, "Quad");
  for (int c = 1; c <= 4; ++c)
    add(DeviceRegistry::channelMapKey(QStringLiteral("10.0.0.7"), c), 0, c, 4, 1, 21, "Quad");
  coord->slotSetDevNameSynDevOSD(true);
  ASSERT_EQ(gets(rec).size(), 1u);
  EXPECT_EQ(gets(rec)[0].channel, 0);  // channel 1 runs
  EXPECT_EQ(coord->channelQueue().size(), 4);
  // A check while channel 1 runs only keeps the others waiting.
  coord->slotCheckAllDevNameSynDevOSDTimeout();
  EXPECT_EQ(gets(rec).size(), 1u);
  EXPECT_EQ(coord->channelQueue().size(), 4);
  for (int next = 1; next < 4; ++next) {
    ASSERT_EQ(coord->runningManagers().size(), 1);
    coord->runningManagers().first()->slotConnectDevResponseSignalTimeout();
    ASSERT_EQ(gets(rec).size(), static_cast<size_t>(next + 1));
    EXPECT_EQ(gets(rec).back().channel, next);
  }
  coord->runningManagers().first()->slotConnectDevResponseSignalTimeout();
  EXPECT_TRUE(coord->channelQueue().isEmpty());
}

TEST_F(Coordinator, ARefusedRequestPassesTheTurnOn) {
  RequestRecorder rec(-5);
  add(QStringLiteral("10.0.0.8"), 0, 0, 2, 1, 22, "Duo");
  for (int c = 1; c <= 2; ++c)
    add(DeviceRegistry::channelMapKey(QStringLiteral("10.0.0.8"), c), 0, c, 2, 1, 22, "Duo");
  coord->slotSetDevNameSynDevOSD(true);
  // Both channels were tried, neither keeps the other waiting, no manager stays.
  EXPECT_EQ(gets(rec).size(), 2u);
  EXPECT_TRUE(coord->channelQueue().isEmpty());
  EXPECT_TRUE(coord->runningManagers().isEmpty());
}

TEST_F(Coordinator, NvrChannelsRunTogetherAndSwitchingOffRestoresStoredNames) {
  RequestRecorder rec;
  add(QStringLiteral("10.0.0.9"), 1, 0, 2, 0, 31, "Recorder");
  DevInfoPtr ch1 = add(DeviceRegistry::channelMapKey(QStringLiteral("10.0.0.9"), 1), 1, 1, 2, 0, 31, "Taken 1");
  DevInfoPtr ch2 = add(DeviceRegistry::channelMapKey(QStringLiteral("10.0.0.9"), 2), 1, 2, 2, 0, 31, "Taken 2");
  coord->slotSetDevNameSynDevOSD(true);
  const auto g = gets(rec);
  ASSERT_EQ(g.size(), 2u);
  EXPECT_EQ(g[0].code, 2550);
  EXPECT_EQ(g[0].text, "<REQUEST_PARAM\r\nChannelId=\"0\"\r\n/>");
  EXPECT_EQ(g[1].text, "<REQUEST_PARAM\r\nChannelId=\"1\"\r\n/>");
  EXPECT_EQ(coord->runningManagers().size(), 2);

  // Each answer goes to its own exchange: channel 2's title is taken.
  AnswerRouter::instance().deliverDeviceAnswer(
      31, packed(2550),
      QByteArray("<Overlay ChannelId=\"1\" Enable=\"1\"><TitleOverlay OsdTitle=\"5061726b\"/></Overlay>"));
  settle(5);
  ASSERT_EQ(sink->renames.size(), 1u);
  EXPECT_EQ(sink->renames[0].channel, 2);
  EXPECT_EQ(sink->renames[0].name, QStringLiteral("Park"));
  EXPECT_EQ(coord->runningManagers().size(), 1);

  // Off: the running exchange is dropped, stored names come back (CH_nn when none is stored).
  sink->renames.clear();
  DbChannelName row{};
  std::strcpy(row.owner, g_localUserName);
  std::strcpy(row.devId, "10.0.0.9");
  row.channel = 1;
  std::strcpy(row.name, "Stored one");
  ASSERT_EQ(cms_db_saveNVRChannelName(&row), 0);
  coord->slotSetDevNameSynDevOSD(false);
  EXPECT_TRUE(coord->runningManagers().isEmpty());
  EXPECT_FALSE(coord->checkTimer()->isActive());
  std::map<int, QString> restored;
  for (const Rename& r : sink->renames)
    if (r.key == "10.0.0.9") restored[r.channel] = r.name;
  EXPECT_EQ(restored[1], QStringLiteral("Stored one"));
  EXPECT_EQ(restored[2], QStringLiteral("CH_02"));
  EXPECT_EQ(restored[0], QStringLiteral("10.0.0.9"));  // the device: its key when nothing is stored
}

// Stored names of every channel an NVR may have come back, not only those of
// the first 128.
TEST_F(Coordinator, SwitchingOffRestoresStoredNamesOfHighChannels) {
  RequestRecorder rec;
  const QString key = QStringLiteral("10.0.0.12");
  add(key, 1, 0, 256, 0, 32, "Big recorder");
  const int channels[] = {1, 128, 129, 200, 256};
  for (int n : channels) add(DeviceRegistry::channelMapKey(key, n), 1, n, 256, 0, 32, "Taken");
  for (int n = 1; n <= 256; ++n) {
    DbChannelName row{};
    std::strcpy(row.owner, g_localUserName);
    std::strcpy(row.devId, "10.0.0.12");
    row.channel = n;
    std::snprintf(row.name, sizeof row.name, "Stored %d", n);
    ASSERT_EQ(cms_db_saveNVRChannelName(&row), 0);
  }
  coord->restoreNamesFromDB(false);
  std::map<int, QString> restored;
  for (const Rename& r : sink->renames)
    if (r.key == "10.0.0.12") restored[r.channel] = r.name;
  for (int n : channels) EXPECT_EQ(restored[n], QStringLiteral("Stored %1").arg(n)) << "channel " << n;
}

// Switched off while the stored names cannot be read: a camera keeps its
// name instead of its address, a channel instead of "CH_nn", the failed read
// is not kept, and the names come back once they can be read.
TEST_F(Coordinator, SwitchingOffWhileStoredNamesCannotBeReadKeepsTheNamesShown) {
  setOwnerKey(g_localUserName, sizeof g_localUserName, "unread-names-owner");
  DbDevInfo row;
  std::memset(&row, 0, sizeof row);
  fitText(row.key, "10.0.0.21");
  fitText(row.devId, "10.0.0.21");
  fitText(row.name, "Stored camera");
  fitText(row.user, "admin");
  cms_db_delDevices(g_localUserName, &row, 1);  // an earlier run's row
  ASSERT_EQ(cms_db_saveDevices(g_localUserName, &row, 1, 0), 0);
  DbChannelName channelRow{};
  std::strcpy(channelRow.owner, g_localUserName);
  std::strcpy(channelRow.devId, "10.0.0.22");
  channelRow.channel = 1;
  std::strcpy(channelRow.name, "Stored channel");
  ASSERT_EQ(cms_db_saveNVRChannelName(&channelRow), 0);

  RequestRecorder rec;
  DevInfoPtr cam = add(QStringLiteral("10.0.0.21"), 0, 0, 1, 0, 51, "Title of the camera");
  add(QStringLiteral("10.0.0.22"), 1, 0, 4, 0, 52, "Recorder");
  add(DeviceRegistry::channelMapKey(QStringLiteral("10.0.0.22"), 1), 1, 1, 4, 0, 52, "Title of channel 1");
  coord->slotSetDevNameSynDevOSD(true);
  for (DevNameManager* m : coord->runningManagers()) m->slotConnectDevResponseSignalTimeout();
  settle(5);
  auto restored = [&] {
    std::map<std::pair<std::string, int>, QString> names;
    for (const Rename& r : sink->renames) names[{r.key, r.channel}] = r.name;
    return names;
  };
  const std::string db = ClientConfig::getInstance()->databasePath();
  {
    clienttesting::UnreadableTable devices(db, "devices");
    clienttesting::UnreadableTable channels(db, "channel_names");
    ASSERT_TRUE(devices.ok() && channels.ok());
    sink->renames.clear();
    coord->slotSetDevNameSynDevOSD(false);
    settle(5);
    EXPECT_TRUE(restored().empty()) << "names were replaced by " << restored().begin()->second.toStdString();
    EXPECT_TRUE(coord->restoreRetryTimer()->isActive());
    char name[264] = {};
    EXPECT_FALSE(coord->getDevNameFromDB(cam.get(), name, sizeof name));
    EXPECT_STREQ(name, "");
  }
  // Readable again: the lookup reads anew, and the retry gives the names back.
  char name[264] = {};
  EXPECT_TRUE(coord->getDevNameFromDB(cam.get(), name, sizeof name));
  EXPECT_STREQ(name, "Stored camera");
  coord->clearDevNameCache();
  coord->slotRestoreRetryTimeout();
  settle(5);
  EXPECT_EQ(restored()[std::make_pair(std::string("10.0.0.21"), 0)], QStringLiteral("Stored camera"));
  EXPECT_EQ(restored()[std::make_pair(std::string("10.0.0.22"), 1)], QStringLiteral("Stored channel"));
  EXPECT_FALSE(coord->restoreRetryTimer()->isActive());
  cms_db_delDevices(g_localUserName, &row, 1);
}

namespace {
QStringList* g_warnings = nullptr;
void keepWarning(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (g_warnings && type == QtWarningMsg) g_warnings->append(text);
}
}  // namespace

// Stored names that stay unreadable after the switch-off are read again
// less and less often (twice the wait after each failed read, up to a
// bound), and the warning is not repeated on every retry.
TEST_F(Coordinator, ARestoreThatKeepsFailingBacksOffAndSaysSoOnce) {
  setOwnerKey(g_localUserName, sizeof g_localUserName, "backoff-names-owner");
  DbDevInfo row;
  std::memset(&row, 0, sizeof row);
  fitText(row.key, "10.0.0.31");
  fitText(row.devId, "10.0.0.31");
  fitText(row.name, "Stored camera");
  fitText(row.user, "admin");
  cms_db_delDevices(g_localUserName, &row, 1);
  ASSERT_EQ(cms_db_saveDevices(g_localUserName, &row, 1, 0), 0);
  RequestRecorder rec;
  add(QStringLiteral("10.0.0.31"), 0, 0, 1, 0, 61, "Title of the camera");
  coord->slotSetDevNameSynDevOSD(true);
  for (DevNameManager* m : coord->runningManagers()) m->slotConnectDevResponseSignalTimeout();
  settle(5);
  const int first = coord->checkInterval();
  QStringList warnings;
  g_warnings = &warnings;
  const QtMessageHandler previous = qInstallMessageHandler(keepWarning);
  std::vector<int> waits;
  {
    clienttesting::UnreadableTable devices(ClientConfig::getInstance()->databasePath(), "devices");
    ASSERT_TRUE(devices.ok());
    coord->slotSetDevNameSynDevOSD(false);
    for (int i = 0; i < 10 && coord->restoreRetryTimer()->isActive(); ++i) {
      waits.push_back(coord->restoreRetryTimer()->interval());
      coord->slotRestoreRetryTimeout();
    }
  }
  qInstallMessageHandler(previous);
  g_warnings = nullptr;
  std::vector<int> expected;
  for (qint64 w = first; expected.size() < 10; w *= 2)
    expected.push_back(static_cast<int>(std::min<qint64>(w, DevNameManagement::kRestoreRetryMaxMs)));
  EXPECT_EQ(waits, expected);
  EXPECT_EQ(warnings.filter("could not be read").size(), 1) << warnings.join(" | ").toStdString();
  // Readable again: the next retry gives the name back and ends the retries;
  // a later switch-off that fails starts again from the first wait.
  coord->slotRestoreRetryTimeout();
  EXPECT_FALSE(coord->restoreRetryTimer()->isActive());
  coord->slotSetDevNameSynDevOSD(true);
  for (DevNameManager* m : coord->runningManagers()) m->slotConnectDevResponseSignalTimeout();
  {
    clienttesting::UnreadableTable devices(ClientConfig::getInstance()->databasePath(), "devices");
    ASSERT_TRUE(devices.ok());
    coord->slotSetDevNameSynDevOSD(false);
    EXPECT_EQ(coord->restoreRetryTimer()->interval(), first);
  }
  coord->slotRestoreRetryTimeout();
  cms_db_delDevices(g_localUserName, &row, 1);
}

// The stored name of a device is found wherever its row is in the owner's
// list, also past the first 1024 rows.
TEST_F(Coordinator, StoredDeviceNamesAreFoundPastTheFirstBufferOfRows) {
  setOwnerKey(g_localUserName, sizeof g_localUserName, "many-rows-owner");
  std::vector<DbDevInfo> rows(1100);
  for (size_t i = 0; i < rows.size(); ++i) {
    DbDevInfo& r = rows[i];
    std::memset(&r, 0, sizeof r);
    std::snprintf(r.key, sizeof r.key, "10.1.%zu.%zu", i / 250, i % 250 + 1);
    std::snprintf(r.devId, sizeof r.devId, "many-%04zu", i);
    std::snprintf(r.name, sizeof r.name, "Stored %zu", i);
    fitText(r.user, "admin");
  }
  cms_db_delDevices(g_localUserName, rows.data(), static_cast<int>(rows.size()));  // an earlier run's rows
  ASSERT_EQ(cms_db_saveDevices(g_localUserName, rows.data(), static_cast<int>(rows.size()), 0), 0);
  for (const int i : {0, 1023, 1024, 1099}) {
    DevInfoPtr d = makeDevInfo();
    std::snprintf(d->devId, sizeof d->devId, "many-%04d", i);
    char name[264] = {};
    coord->getDevNameFromDB(d.get(), name, sizeof name);
    EXPECT_EQ(std::string(name), "Stored " + std::to_string(i)) << "row " << i;
  }
  EXPECT_EQ(cms_db_delDevices(g_localUserName, rows.data(), static_cast<int>(rows.size())), 0);
}

TEST_F(Coordinator, WithTheSwitchOffNothingTalksToDevices) {
  RequestRecorder rec;
  DevInfoPtr cam = add(QStringLiteral("10.0.0.4"), 0, 0, 1, 0, 41, "Old");
  coord->checkAllDevNameSynDevOSD();
  coord->syncDeviceByKey("10.0.0.4");
  // Titles a page wrote name nothing.
  coord->nvrChannelTitlesTaken(cam.get(), {{-1, QStringLiteral("A")}});
  coord->channelTitleTaken(cam.get(), QStringLiteral("B"), -1);
  EXPECT_TRUE(sink->renames.empty());
  EXPECT_TRUE(rec.requests.empty());
  EXPECT_TRUE(coord->runningManagers().isEmpty());
  // A device-list rename is applied at once without the device.
  coord->renameDevice(cam.get(), QStringLiteral("New"));
  EXPECT_TRUE(rec.requests.empty());
  EXPECT_TRUE(coord->runningManagers().isEmpty());
}

}  // namespace

// Two title writes of one code on one login (a page saved twice, or two
// pages): each takes the answer to its own SET, in sending order, and a
// refused SET's titles never become names on the next write's answer.
TEST_F(Coordinator, TitleWritesOfOneCodeOnOneLoginTakeTheirAnswersInOrder) {
  RequestRecorder rec;
  DevInfoPtr nvr = add(QStringLiteral("10.0.0.7"), 1, 0, 2, 0, 37, "Recorder");
  add(DeviceRegistry::channelMapKey(QStringLiteral("10.0.0.7"), 1), 1, 1, 2, 0, 37, "One");
  add(DeviceRegistry::channelMapKey(QStringLiteral("10.0.0.7"), 2), 1, 2, 2, 0, 37, "Two");
  coord->slotSetDevNameSynDevOSD(true);
  coord->stopAll();  // the switch's own check: not this case's
  const struct {
    const char* what;
    int first, second;  // the results of the two answers, in order
    std::vector<std::pair<int, const char*>> names;  // (channel, name) stored, in order
  } cases[] = {
      {"both taken", 0, 0, {{1, "Gate"}, {2, "Yard"}}},
      {"the first refused", -1, 0, {{2, "Yard"}}},
      {"the second refused", 0, -1, {{1, "Gate"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    sink->renames.clear();
    const auto first = pageWrite(nvr, {{0, QStringLiteral("Gate")}});
    const auto second = pageWrite(nvr, {{1, QStringLiteral("Yard")}});
    AnswerRouter::instance().deliverDeviceAnswer(37, packed(2555, c.first), QByteArray("<RESPONSE_PARAM/>"));
    settle(5);
    std::vector<std::pair<int, QString>> seen;
    for (const Rename& r : sink->renames) seen.emplace_back(r.channel, r.name);
    // After the first answer only the first write may have ended.
    for (const auto& s : seen) EXPECT_EQ(s.second, QStringLiteral("Gate")) << "the first answer taken for the second write";
    AnswerRouter::instance().deliverDeviceAnswer(37, packed(2555, c.second), QByteArray("<RESPONSE_PARAM/>"));
    settle(5);
    seen.clear();
    for (const Rename& r : sink->renames) seen.emplace_back(r.channel, r.name);
    std::vector<std::pair<int, QString>> expected;
    for (const auto& n : c.names) expected.emplace_back(n.first, QString::fromUtf8(n.second));
    EXPECT_EQ(seen, expected);
    EXPECT_FALSE(first->pending() || second->pending()) << "each write ended with its own answer";
  }
}

// The check writes a camera's or an NVR channel's title back with the other
// display settings it read: only from an overlay read whole. One that lacks
// a part, or whose numbers are garbled, is not written back (its zeros and
// blanks would move or blank the time and title on the picture).
TEST_F(Coordinator, ATitleIsWrittenOnlyWithAnOverlayReadWhole) {
  RequestRecorder rec;
  add(QStringLiteral("10.0.0.9"), 0, 0, 1, 0, 71, "Porch");
  add(QStringLiteral("10.0.0.10"), 1, 0, 2, 0, 72, "Recorder");
  const QString nvrChannel = DeviceRegistry::channelMapKey(QStringLiteral("10.0.0.10"), 1);
  add(nvrChannel, 1, 1, 2, 0, 72, "Gate");
  coord->slotSetDevNameSynDevOSD(true);
  coord->stopAll();  // the switch's own check: not this case's
  const QString time = "<TimeOverlay PosX=\"10\" PosY=\"20\" Format=\"1\" WeekDisplayEn=\"0\"/>";
  const QString title = "<TitleOverlay PosX=\"30\" PosY=\"40\" %1=\"\"/>";
  const struct {
    const char* what;
    QString overlay;  // attributes of Overlay, then its children (%1: the title attribute)
    bool written;
  } cases[] = {
      {"whole", "Enable=\"1\" Transparency=\"0\">" + time + title, true},
      {"no time overlay", "Enable=\"1\" Transparency=\"0\">" + title, false},
      {"a garbled position", "Enable=\"1\" Transparency=\"0\">" + QString(time).replace("\"10\"", "\"1x\"") + title,
       false},
      {"no transparency", "Enable=\"1\">" + time + title, false},
      {"a garbled week switch", "Enable=\"1\" Transparency=\"0\">" + QString(time).replace("WeekDisplayEn=\"0\"", "WeekDisplayEn=\"?\"") + title,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The camera (GET 501, SET 525).
    rec.requests.clear();
    coord->syncDeviceByKey("10.0.0.9");
    ASSERT_EQ(rec.requests.size(), 1u);
    AnswerRouter::instance().deliverDeviceAnswer(
        71, packed(501), ("<Video><Overlay " + c.overlay.arg("Title") + "</Overlay></Video>").toUtf8());
    EXPECT_EQ(rec.requests.size(), c.written ? 2u : 1u) << "the camera";
    if (c.written && rec.requests.size() == 2) EXPECT_EQ(rec.requests[1].code, 525);
    coord->stopAll();
    // The NVR channel (2550, 2555).
    rec.requests.clear();
    coord->syncDeviceByKey(nvrChannel.toUtf8().constData());
    ASSERT_EQ(rec.requests.size(), 1u);
    AnswerRouter::instance().deliverDeviceAnswer(
        72, packed(2550), ("<Overlay ChannelId=\"0\" " + c.overlay.arg("OsdTitle") + "</Overlay>").toUtf8());
    EXPECT_EQ(rec.requests.size(), c.written ? 2u : 1u) << "the NVR channel";
    if (c.written && rec.requests.size() == 2) EXPECT_EQ(rec.requests[1].code, 2555);
    coord->stopAll();
  }
}

// The check's own title SET keeps its own deadline, that of its exchange's
// window (begun at its read, not again at the SET), while a page's write of
// its login and code sent before it still waits: it ends at that deadline
// (the rename is told it did not take), the page's write takes its own
// answer after it, and the SET's late answer names nothing.
TEST_F(Coordinator, ATitleWriteKeepsItsOwnDeadlineWhileAnEarlierOneWaits) {
  uint32_t now = 1000;
  TTimerManager::setTickSource([&now] { return now; });
  struct TickBack {
    ~TickBack() { TTimerManager::setTickSource(nullptr); }
  } tickBack;
  RequestRecorder rec;
  rec.giveIds(true);
  DevInfoPtr nvr = add(QStringLiteral("10.0.0.8"), 1, 0, 3, 0, 38, "Recorder");
  std::vector<DevInfoPtr> channels;
  for (int n = 1; n <= 3; ++n)
    channels.push_back(add(DeviceRegistry::channelMapKey(QStringLiteral("10.0.0.8"), n), 1, n, 3, 0, 38, "Old"));
  coord->slotSetDevNameSynDevOSD(true);
  coord->stopAll();  // the switch's own check: not this case's
  QSignalSpy failed(coord, &DevNameManagement::signalRenameFailed);
  const int window = DevNameManager::responseWindowMs();
  auto names = [&] {
    QStringList out;
    for (const Rename& r : sink->renames) out << QString::number(r.channel) + ":" + r.name;
    return out;
  };
  auto answer = [](quint32 id) {
    AnswerRouter::instance().deliverDeviceAnswer(38, packed(2555), QByteArray("<RESPONSE_PARAM/>"), id);
    settle(5);
  };
  RequestOutcome pageOutcome;
  const auto page = pageWrite(nvr, {{0, QStringLiteral("Gate")}}, &pageOutcome);
  const quint32 pageId = rec.requests.back().id;
  coord->renameChannel(channels[1].get(), QStringLiteral("Yard"));
  ASSERT_EQ(coord->runningManagers().size(), 1);
  DevNameManager* rename = coord->runningManagers().first();
  now += window / 2;
  AnswerRouter::instance().deliverDeviceAnswer(38, packed(2550), channelOverlay(1));
  ASSERT_TRUE(rename->waitsForSetAnswer()) << "the rename's SET did not go out";
  ASSERT_EQ(rec.requests.back().code, 2555);
  const quint32 renameId = rec.requests.back().id;
  const TTimer* timer = rename->responseTimer();
  EXPECT_EQ(timer->interval() - static_cast<int>(now - static_cast<uint32_t>(timer->startTick())), window - window / 2)
      << "the window began again at the SET";
  // The rename ends at its deadline while the page's write still waits.
  rename->slotConnectDevResponseSignalTimeout();
  settle(5);
  ASSERT_EQ(failed.count(), 1);
  EXPECT_EQ(failed.at(0).at(0).toString(), QStringLiteral("Yard"));
  EXPECT_TRUE(page->pending());
  // The rename's late answer names nothing; the page's own is the page's.
  answer(renameId);
  EXPECT_TRUE(names().isEmpty()) << names().join(",").toStdString();
  EXPECT_TRUE(page->pending()) << "the rename's late answer taken for the page's";
  answer(pageId);
  EXPECT_TRUE(pageOutcome.taken());
  EXPECT_EQ(names(), QStringList({"1:Gate"}));
  EXPECT_EQ(failed.count(), 1);
  EXPECT_TRUE(coord->runningManagers().isEmpty());
}

// A title write that ended unanswered at its deadline leaves its answer to
// nobody: the next write of its login and code, begun after it ended, takes
// its own answer, whether the late one comes (taken or refused) or never
// does. So for the check's own write (a rename, whose failure is told) and
// for a page's. A device that names the request it answers is paired by that
// name; one that names none, by the order of sending (only the case where the
// late answer never comes is told apart then).
TEST_F(Coordinator, AWriteBegunAfterOneThatEndedUnansweredLetsItsLateAnswerGoBy) {
  RequestRecorder rec;
  struct Nvr {
    int handle;
    DevInfoPtr record;
    std::vector<DevInfoPtr> channels;
  } naming{39, nullptr, {}}, silent{40, nullptr, {}};
  for (Nvr* n : {&naming, &silent}) {
    const QString key = QStringLiteral("10.0.0.%1").arg(n->handle == 39 ? 11 : 13);
    n->record = add(key, 1, 0, 2, 0, n->handle, "Recorder");
    for (int c = 1; c <= 2; ++c)
      n->channels.push_back(add(DeviceRegistry::channelMapKey(key, c), 1, c, 2, 0, n->handle, "Old"));
  }
  coord->slotSetDevNameSynDevOSD(true);
  coord->stopAll();  // the switch's own check: not this case's
  QSignalSpy failed(coord, &DevNameManagement::signalRenameFailed);
  struct DeadlineBack {
    ~DeadlineBack() { setDeviceAnswerDeadlineMs(0); }
  } deadlineBack;
  auto names = [&] {
    QStringList out;
    for (const Rename& r : sink->renames) out << QString::number(r.channel) + ":" + r.name;
    return out;
  };
  const struct {
    const char* what;
    bool rename;     // the writes are renames (else a page's)
    bool namesIds;   // the NVR names the request it answers
    bool lateComes;
    int lateResult;  // the result of the first write's late answer
  } cases[] = {
      {"rename, late answer taken", true, true, true, 0},
      {"rename, late answer refused", true, true, true, -1},
      {"rename, no late answer", true, true, false, 0},
      {"rename, no late answer, the NVR names no request", true, false, false, 0},
      {"page, late answer taken", false, true, true, 0},
      {"page, late answer refused", false, true, true, -1},
      {"page, no late answer", false, true, false, 0},
      {"page, no late answer, the NVR names no request", false, false, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    sink->renames.clear();
    failed.clear();
    const Nvr& nvr = c.namesIds ? naming : silent;
    rec.giveIds(c.namesIds);
    auto answer = [&](int result, quint32 id) {
      AnswerRouter::instance().deliverDeviceAnswer(nvr.handle, packed(2555, result), QByteArray("<RESPONSE_PARAM/>"),
                                                   id);
      settle(5);
    };
    // A write of title to the channel of index: a rename (its read
    // answered, its SET sent), or a page's SET; the identity of its request.
    std::unique_ptr<DeviceRequest> page;
    RequestOutcome pageOutcome;
    auto write = [&](int index, const QString& title) -> quint32 {
      if (c.rename) {
        coord->renameChannel(nvr.channels[index].get(), title);
        AnswerRouter::instance().deliverDeviceAnswer(nvr.handle, packed(2550), channelOverlay(index));
        EXPECT_EQ(rec.requests.back().code, 2555) << "the rename's SET did not go out";
      } else {
        pageOutcome = RequestOutcome();
        page = pageWrite(nvr.record, {{index, title}}, &pageOutcome);
      }
      return rec.requests.back().id;
    };
    auto secondWaits = [&] {
      return c.rename ? coord->runningManagers().size() == 1 && coord->runningManagers().first()->waitsForSetAnswer()
                      : page && page->pending();
    };
    // The first write ends at its deadline unanswered.
    if (!c.rename) setDeviceAnswerDeadlineMs(50);
    const quint32 first = write(0, QStringLiteral("Gate"));
    setDeviceAnswerDeadlineMs(0);
    if (c.rename) {
      ASSERT_EQ(coord->runningManagers().size(), 1);
      coord->runningManagers().first()->slotConnectDevResponseSignalTimeout();
      settle(5);
      ASSERT_TRUE(coord->runningManagers().isEmpty()) << "the first write ended at its deadline";
      ASSERT_EQ(failed.count(), 1) << "the first rename's failure was not told";
      EXPECT_EQ(failed.at(0).at(0).toString(), QStringLiteral("Gate"));
    } else {
      ASSERT_TRUE(waitUntil([&] { return !page->pending(); })) << "the first write never reached its deadline";
      EXPECT_EQ(pageOutcome.kind, RequestOutcome::NoAnswer);
    }
    const quint32 second = write(1, QStringLiteral("Yard"));
    ASSERT_TRUE(secondWaits());
    if (c.lateComes) {
      answer(c.lateResult, first);
      EXPECT_TRUE(names().isEmpty()) << "the first's late answer taken: " << names().join(",").toStdString();
      EXPECT_TRUE(secondWaits()) << "the first's late answer ended the second";
    }
    answer(0, second);
    EXPECT_EQ(names(), QStringList({"2:Yard"})) << "the second's own answer was not taken";
    EXPECT_EQ(failed.count(), c.rename ? 1 : 0) << "a write the NVR took was told it did not take";
    EXPECT_FALSE(secondWaits());
    EXPECT_TRUE(coord->runningManagers().isEmpty());
  }
}

// The check's own title SET and a page's title write of the same code on one
// login, one of each in flight: each takes the answer to its own SET, in
// sending order, whichever went first.
TEST_F(Coordinator, TheChecksOwnTitleWriteAndAPagesTakeTheirAnswersInOrder) {
  RequestRecorder rec;
  add(QStringLiteral("10.0.0.6"), 0, 0, 2, 1, 23, "Duo");
  const QString ch1 = DeviceRegistry::channelMapKey(QStringLiteral("10.0.0.6"), 1);
  DevInfoPtr channel = add(ch1, 0, 1, 2, 1, 23, "Duo");
  // The camera page's write of channel 1's title: its own SET 525, the title
  // handed to the coordinator once the camera took it.
  auto pageWrite = [&] {
    ORV_DEV_INFO* dev = channel.get();
    DevNameManagement* names = coord;
    return DeviceRequest::set(dev, 525, 0, "<Overlay/>", [names, dev](const RequestOutcome& o) {
      if (o.taken()) names->channelTitleTaken(dev, QStringLiteral("Gate"), 0);
    });
  };
  add(DeviceRegistry::channelMapKey(QStringLiteral("10.0.0.6"), 2), 0, 2, 2, 1, 23, "Duo");
  coord->slotSetDevNameSynDevOSD(true);
  coord->stopAll();  // the switch's own check: not this case's
  // Channel 1 shows no title: the check writes the client's name.
  const QByteArray noTitle =
      "<Video ChannelId=\"0\"><Overlay Enable=\"1\" Transparency=\"0\">"
      "<TimeOverlay PosX=\"0\" PosY=\"0\" Format=\"1\" WeekDisplayEn=\"0\"/>"
      "<TitleOverlay PosX=\"0\" PosY=\"9\" Title=\"\"/></Overlay></Video>";
  const struct {
    const char* what;
    bool pageFirst;
    int first, second;                                // the results of the two answers, in order
    std::vector<const char*> afterFirst, afterBoth;  // channel 1's names stored
  } cases[] = {
      {"the check's first, both taken", false, 0, 0, {"Duo"}, {"Duo", "Gate"}},
      {"the check's first, the page's refused", false, 0, -1, {"Duo"}, {"Duo"}},
      {"the check's first and refused", false, -1, 0, {}, {"Gate"}},
      {"the page's first, both taken", true, 0, 0, {"Gate"}, {"Gate", "Duo"}},
      {"the page's first, the check's refused", true, 0, -1, {"Gate"}, {"Gate"}},
      {"the page's first and refused", true, -1, 0, {}, {"Duo"}},
  };
  auto names = [&] {
    std::vector<std::string> out;
    for (const Rename& r : sink->renames) {
      EXPECT_EQ(r.channel, 1);
      out.push_back(r.name.toStdString());
    }
    return out;
  };
  auto expect = [](const std::vector<const char*>& v) { return std::vector<std::string>(v.begin(), v.end()); };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    sink->renames.clear();
    const size_t sent = rec.requests.size();
    std::unique_ptr<DeviceRequest> page;
    if (c.pageFirst) page = pageWrite();
    coord->syncDeviceByKey(ch1.toUtf8().constData());
    AnswerRouter::instance().deliverDeviceAnswer(23, packed(501), noTitle);
    if (!c.pageFirst) page = pageWrite();
    ASSERT_EQ(rec.requests.size(), sent + 3) << "the check's GET and its SET, and the page's SET";
    EXPECT_EQ(rec.requests.back().code, 525);
    AnswerRouter::instance().deliverDeviceAnswer(23, packed(525, c.first), QByteArray("<RESPONSE_PARAM/>"));
    settle(5);
    EXPECT_EQ(names(), expect(c.afterFirst)) << "the first answer taken for the second write";
    AnswerRouter::instance().deliverDeviceAnswer(23, packed(525, c.second), QByteArray("<RESPONSE_PARAM/>"));
    settle(5);
    EXPECT_EQ(names(), expect(c.afterBoth));
    EXPECT_TRUE(coord->runningManagers().isEmpty() && !page->pending()) << "each write ended with its own answer";
  }
}

// A two-channel LAN camera and a two-channel cloud camera of one ID: the new
// name of one goes to its own channels' playback entries (the LAN camera's
// key is its address, not the ID they go by), not to the other's.
TEST(DeviceNameToPlayback, TheRenamedCamerasChannelsTakeTheNameAndTheTwinsKeepTheirs) {
  auto g = Global::getInstance();
  auto record = [](int kind, const char *key) {
    DevInfoPtr d = makeDevInfo();
    d->type = kind;
    fitText(d->key, key);
    fitText(d->devId, "M500");
    fitText(d->devName, "old");
    d->channelCount = 2;
    d->feature = DEV_FEATURE_MULTI_CHANNEL;
    return d;
  };
  const DevInfoPtr lan = record(DEV_KIND_LOCAL, "127.0.0.1:7201");
  const DevInfoPtr cloud = record(DEV_KIND_CLOUD, "M500");
  g->addDevice(lan.get());
  g->addDevice(cloud.get());
  const PlayerDevicePtr lanCh = g->findDevice("M500-CH-1", false), cloudCh = g->findDevice("M500-CH-1", true);
  ASSERT_TRUE(lanCh);
  ASSERT_TRUE(cloudCh);
  ASSERT_NE(lanCh, cloudCh);
  lanCh->name = cloudCh->name = "old";
  struct Case {
    const DevInfoPtr &renamed;
    PlayerDevicePtr own, twin;
    const char *name;
  } cases[] = {{lan, lanCh, cloudCh, "gate"}, {cloud, cloudCh, lanCh, "yard"}};
  for (const Case &c : cases) {
    const std::string twinName = c.twin->name;
    DevNameManager::publishDeviceName(c.renamed.get(), QString::fromUtf8(c.name));
    EXPECT_EQ(c.own->name, c.name);
    EXPECT_EQ(c.twin->name, twinName) << "renamed to " << c.name;
  }
  g->delDevice(cloud.get());
  g->delDevice(lan.get());
}
