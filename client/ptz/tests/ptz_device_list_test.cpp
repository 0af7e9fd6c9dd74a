// The PTZ panel as the live view's device list opens it for a devsim camera:
// the camera's capability list read after login sets its PTZ flags, the user
// selects its playing pane and presses "PTZ Control", then the panel's
// buttons. A camera with digital zoom only keeps a working zoom row in a panel
// that is otherwise grey; a camera with PTZ control gets the whole panel.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <string>

#include "core/device_registry.h"
#include "core/globals.h"
#include "device/answer_router.h"
#include "device/device_host.h"
#include "device/device_record_answers.h"
#include "device/live/video_management.h"
#include "device_list_fixture.h"  // client/devicelist/tests
#include "devsim_process.h"       // platform/orvalink/tests
#include "orvalink/orvalink.h"
#include "ptz/mainview_ptz_widget.h"
#include "ptz_support_test.h"

namespace {

// The device answers reach the answer router on the GUI thread, as the main
// window hands them on.
int routeMessage(int handle, int packed, const char* text, void*) {
  QMetaObject::invokeMethod(
      qApp, [handle, packed, answer = QByteArray(text ? text : "")] {
        AnswerRouter::instance().deliverDeviceAnswer(handle, packed, answer);
      },
      Qt::QueuedConnection);
  return 0;
}

class PtzDeviceList : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home.isValid());
    ASSERT_EQ(cms_db_init((home.path() + "/Kalmora.db").toUtf8().constData(), CMS_DB_MODE_CREATE), 0);
    std::strcpy(g_localUserName, "admin");
    oltest::fastSettings();
    const std::string pw = oltest::passwordFile("zoom-pass-41");
    const std::string common = ",main=320x240,sub=176x144,fps=5,password-file=" + pw;
    // The capability tokens of caps= are listed by a camera with remote-config=1.
    ASSERT_TRUE(sim.start({"--device", "id=ZOOM1,type=camera,ptz=0,remote-config=1,caps=iot_ptz_dig_scale" + common,
                           "--device", "id=PTZ1,type=camera,ptz=1" + common}));
    DeviceHost::instance().setRegistry(&registry);
    DeviceRecordAnswers::instance().start();
    OL_SetDevMessageCallBack(&routeMessage, nullptr);
    grid = std::make_shared<dlt::FakeGrid>();
    MainviewDeviceList::Services s;
    s.registry = &registry;
    s.grid = grid;
    s.prompts = std::make_shared<dlt::FakePrompts>();
    s.eventTarget = &sink;
    list = std::make_unique<MainviewDeviceList>(nullptr, s);
    list->removeLoginRow(false);
    list->resize(240, 900);
    list->show();
  }
  void TearDown() override {
    list.reset();
    for (const DevInfoPtr& d : logins) vm.logout(d.get());
    OL_SetDevMessageCallBack(nullptr, nullptr);
    DeviceRecordAnswers::instance().stop();
    DeviceHost::instance().setRegistry(nullptr);
    OL_Cleanup();
    cms_db_uninit();
  }

  // Logs the camera in and reads its capability list, as the main window
  // does once a device is logged in.
  DevInfoPtr login(const char* id) {
    DevInfoPtr d = makeDevInfo();
    d->type = DEV_KIND_LOCAL;
    const int port = sim.port(id);
    fitText(d->key, ("127.0.0.1:" + std::to_string(port)).c_str());
    fitText(d->devId, id);
    fitText(d->user, "admin");
    fitText(d->password, "zoom-pass-41");
    d->devPort = port;
    EXPECT_EQ(registry.addDevInfo(fieldText(d->key), d), 0);
    EXPECT_EQ(vm.login(d.get()), 0);
    EXPECT_TRUE(waitUntil([&] { return OL_Loc_IsLoggedIn(d->loginHandle) == 1; }, 10000));
    d->devIsOnline = 1;
    logins.push_back(d);
    EXPECT_EQ(OL_Loc_SendCommand(d->loginHandle, 1020, 0, "", -1), 0);
    return d;
  }
  std::string ptzState(const char* id) { return sim.control(std::string("ptz ") + id + " 0"); }
  long long ptzValue(const char* id, const char* key) {
    const std::string s = ptzState(id);
    const orvalink::wire::Json j = orvalink::wire::Json::parse(s.data(), s.size());
    return j.getInt(key, -1);
  }
  long long ptzCommands(const char* id) { return ptzValue(id, "commands"); }
  // Waits until the camera has taken every PTZ text the client sent it (the
  // panel's opening asks for its preset list): devsim reads the connection on
  // a thread of its own, so a count read at once may still miss the last.
  bool cameraHasAllSent(const char* id, const DevInfoPtr& d) {
    return waitUntil([&] { return sim.stat(id, "ptz") == sends.sent(d->loginHandle); }, 5000);
  }
  QPushButton* button(const char* name) {
    return list->ptzWidget()->findChild<QPushButton*>(QString::fromLatin1(name));
  }

  QTemporaryDir home;
  ptztest::PtzSends sends;
  oltest::Devsim sim;
  DeviceRegistry registry;
  VideoManagement vm;
  dlt::EventSink sink;
  std::shared_ptr<dlt::FakeGrid> grid;
  std::unique_ptr<MainviewDeviceList> list;
  std::vector<DevInfoPtr> logins;
};

TEST_F(PtzDeviceList, ADigitalZoomCameraKeepsAWorkingZoomRowOnly) {
  DevInfoPtr cam = login("ZOOM1");
  ASSERT_TRUE(waitUntil([&] { return cam->capIotPtzDigScale; }, 10000)) << "the capability list was not read";
  ASSERT_FALSE(cam->capIotPtzControl || cam->capIotPtz232 || cam->capPtzOrbitLocusLocate);

  // The user selects the camera's playing pane and opens the PTZ panel.
  grid->playing = cam.get();
  list->ptzButton()->click();
  ASSERT_TRUE(list->ptzShown());
  MainviewPTZWidget* panel = list->ptzWidget();
  ASSERT_TRUE(panel->isVisible());
  for (QPushButton* b : panel->findChildren<QPushButton*>()) {
    const QString n = b->objectName();
    const bool zoom = n == "m_btnLightAdd" || n == "m_btnLight" || n == "m_btnLightSub";
    EXPECT_EQ(b->isEnabled(), zoom) << n.toStdString();
  }
  auto* reason = panel->findChild<QLabel*>("m_lblDisabledReason");
  ASSERT_NE(reason, nullptr);
  EXPECT_TRUE(reason->isVisible());
  EXPECT_EQ(reason->text(), "Only the zoom of this camera can be controlled");

  // Zoom in while held: the camera zooms, and stops on release. The count
  // is taken once the camera has what the opening sent (its preset list
  // request), else that request, counted after it, is taken for the press's.
  ASSERT_TRUE(cameraHasAllSent("ZOOM1", cam)) << sim.control("stats ZOOM1") << " of " << sends.sent(cam->loginHandle);
  const long long sentBefore = sends.sent(cam->loginHandle);
  const long long before = ptzCommands("ZOOM1");
  const long long zoomBefore = ptzValue("ZOOM1", "zoom");
  QTest::mousePress(button("m_btnLightAdd"), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return ptzState("ZOOM1").find("\"motion\":\"zoomtele\"") != std::string::npos; }, 5000))
      << ptzState("ZOOM1");
  QTest::mouseRelease(button("m_btnLightAdd"), Qt::LeftButton);
  EXPECT_EQ(sends.sent(cam->loginHandle), sentBefore + 2) << "the press and the release send one text each";
  ASSERT_TRUE(waitUntil([&] { return ptzCommands("ZOOM1") == before + 2; }, 5000)) << ptzState("ZOOM1");
  EXPECT_NE(ptzState("ZOOM1").find("\"motion\":\"\""), std::string::npos) << ptzState("ZOOM1");
  EXPECT_GT(ptzValue("ZOOM1", "zoom"), zoomBefore) << ptzState("ZOOM1");
  // The grey direction pad sends nothing.
  QTest::mouseClick(button("m_btnUp"), Qt::LeftButton);
  QTest::mouseClick(button("m_btnAuto"), Qt::LeftButton);
  EXPECT_EQ(sends.sent(cam->loginHandle), sentBefore + 2) << "the grey pad sent a text";
  EXPECT_FALSE(waitUntil([&] { return ptzCommands("ZOOM1") != before + 2; }, 500));

  // A camera with PTZ control gets the whole panel, reason gone.
  DevInfoPtr ptz = login("PTZ1");
  ASSERT_TRUE(waitUntil([&] { return ptz->capIotPtzControl; }, 10000));
  grid->playing = ptz.get();
  list->updatePtzPanel(ptz.get(), true);
  EXPECT_TRUE(button("m_btnUp")->isEnabled());
  EXPECT_TRUE(button("m_btnLightAdd")->isEnabled());
  EXPECT_FALSE(reason->isVisible());
  // Back on the zoom camera, its pane no longer playing: wholly grey.
  grid->playing = nullptr;
  list->updatePtzPanel(cam.get(), false);
  EXPECT_FALSE(button("m_btnLightAdd")->isEnabled());
}

}  // namespace
