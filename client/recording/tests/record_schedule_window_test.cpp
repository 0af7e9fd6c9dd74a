// The recording schedule page inside the client's main window, against
// devsim: a local login whose database holds a camera, a four-channel NVR and
// a switched-on strategy recording the camera and two NVR channels. The
// window builds the page, the page starts the strategy, the engine records
// the camera into the strategy's root, and a picture of the window on the
// page goes to RECSCHED_SHOT_DIR (default: the temporary folder) as
// recording_schedule_window.png.
#include <QApplication>
#include <QDirIterator>
#include <QTemporaryDir>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "app/client_config.h"
#include "core/device_registry.h"
#include "core/globals.h"
#include "devsim_process.h"
#include "function/kalmora_client_function.h"
#include "mainwindow/main_window.h"
#include "recording/record_schedule.h"
#include "recording/record_scheme.h"
#include "recording/recording_service.h"
#include "resources/client_resources.h"
#include "widgets/tool_page.h"

namespace {

template <size_t N>
void put(char (&field)[N], const std::string &text) {
  std::memset(field, 0, N);
  std::memcpy(field, text.data(), std::min(N - 1, text.size()));
}

QStringList recordFiles(const QString &root) {
  QStringList out;
  QDirIterator it(root, {"*.mp4"}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) out << it.next();
  return out;
}

TEST(RecordScheduleWindow, TheWindowRunsTheSwitchedOnStrategyAndShowsThePage) {
  QTemporaryDir work;
  ASSERT_TRUE(work.isValid());
  oltest::fastSettings();
  const std::string pw = oltest::passwordFile("win-pass-35");
  oltest::Devsim sim;
  ASSERT_TRUE(sim.start({"--device", "id=CAM1,type=camera,main=320x240,sub=176x144,fps=5,password-file=" + pw,
                         "--device", "id=NVR1,type=nvr,channels=4,main=320x240,sub=176x144,fps=5,password-file=" + pw}));
  ASSERT_EQ(cms_db_init((g_appDirPath + "/Kalmora.db").toUtf8().constData(), CMS_DB_MODE_CREATE), 0);

  // The user's devices and a strategy left on at the last exit.
  const std::string camKey = "127.0.0.1:" + std::to_string(sim.port("CAM1"));
  const std::string nvrKey = "127.0.0.1:" + std::to_string(sim.port("NVR1"));
  struct Row {
    std::string key, id, name;
    int kind, port;
  };
  for (const Row &r : {Row{camKey, "CAM1", "Front door", 0, sim.port("CAM1")},
                       Row{nvrKey, "NVR1", "Yard NVR", 1, sim.port("NVR1")}}) {
    DbDevInfo d;
    std::memset(&d, 0, sizeof d);
    put(d.key, r.key);
    put(d.devId, r.id);
    put(d.name, r.name);
    put(d.user, "admin");
    put(d.password, "win-pass-35");
    d.type = r.kind;
    d.devPort = r.port;
    d.rtspPort = 554;
    d.channelMode = r.kind == 0 ? 1 : 0;
    ASSERT_EQ(cms_db_saveDevices("admin", &d, 1, 0), 0);
  }
  const QString root = work.filePath("drive-d");
  ASSERT_TRUE(QDir().mkpath(root));  // the drive is there
  RecordScheme s;
  RecordingService::instance().schemes().setOwnerProvider([] { return QByteArray("admin"); });
  RecordingService::instance().schemes().initRecordScheme(&s);
  recscheme::setSchemeName(&s, "Garage");
  recscheme::setStoragePaths(&s, {root});
  s.iTurnOn = 1;
  s.iTimeFile = 5;
  recscheme::setDeviceEntry(&s.devs[0], "CAM1", 0, 0, 1);
  recscheme::setDeviceEntry(&s.devs[1], "NVR1", 1, 1, 1);
  recscheme::setDeviceEntry(&s.devs[2], "NVR1", 1, 2, 1);
  s.iDevCount = 3;
  ASSERT_EQ(cms_db_saveRecordScheme("admin", &s, 1), 0);

  {
    MainWindow w;
    MainWindow::setLoginDialogFactory(nullptr);  // the stand-in local login
    TUpgradeInfo none;
    emit g_clientFunction->signalCheckUpgradeVersionResult(0, QString(), none);
    ASSERT_TRUE(waitUntil([&] {
      QCoreApplication::processEvents();
      return w.page(PAGE_RECORD_SCHEDULE) != nullptr;
    }));
    auto *page = qobject_cast<RecordSchedule *>(w.page(PAGE_RECORD_SCHEDULE));
    ASSERT_NE(page, nullptr);
    EXPECT_NE(w.pageTile(PAGE_RECORD_SCHEDULE), nullptr) << "the page has its tile";
    RecordEngine &engine = RecordingService::instance().engine();
    EXPECT_TRUE(engine.isRecordScheduleRunning("Garage")) << "started when the page was built";

    QCoreApplication::postEvent(&w, new KalmoraEvent(EVENT_SWITCH_PAGE, PAGE_RECORD_SCHEDULE, 0));
    w.resize(1600, 900);
    QCoreApplication::processEvents();
    EXPECT_EQ(w.currentPage(), PAGE_RECORD_SCHEDULE);
    EXPECT_TRUE(page->isVisible());
    // The only strategy is shown (there is no default strategy to show).
    EXPECT_EQ(page->currentSchemeName(), "Garage");
    EXPECT_EQ(page->onButton()->text(), "Stop");
    ASSERT_NE(page->deviceTable()->item(0, 0), nullptr);

    // The camera comes online and its recording starts in the strategy's root.
    const bool recorded = waitUntil([&] {
      QCoreApplication::processEvents();
      return !recordFiles(root).isEmpty();
    }, 20000);
    EXPECT_TRUE(recorded) << "no record file under " << root.toStdString();
    QTest::qWait(300);
    const QString out = qEnvironmentVariable("RECSCHED_SHOT_DIR", QDir::tempPath());
    EXPECT_TRUE(w.grab().save(out + "/recording_schedule_window.png"));

    engine.stopAllRecordSchedules();
    for (const QString &f : recordFiles(root)) EXPECT_GT(QFileInfo(f).size(), 0) << f.toStdString();
  }
  delete g_clientFunction;
  g_clientFunction = nullptr;
  MainWindow::clearFactories();
  cms_db_uninit();
}

}  // namespace
