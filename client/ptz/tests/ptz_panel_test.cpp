// The PTZ panel, its pages and dialogs driven through their real widgets, with
// the device SDK's PTZ calls recorded (what reaches a device is the contract).
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QTableView>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "device/live/ptz_control.h"
#include "device/sdk/sdk_calls.h"
#include "function/client_types.h"
#include "ptz/mainview_ptz_widget.h"
#include "ptz/preset_dialogs.h"
#include "ptz/ptz_locate_widget.h"
#include "ptz/ptz_preset_widget.h"
#include "ptz/ptz_route_widgets.h"
#include "ptz_support_test.h"
#include "widgets/message_box.h"

namespace {

struct Sent {
  std::string via;  // "loc", "id", "idch"
  int handle = 0;
  std::string id;
  int channel = -9;
  std::string text;
};
std::vector<Sent>* g_sent = nullptr;
const char* g_refuse = nullptr;  // texts holding this are refused by the "device"

int recLoc(int handle, const char* text) {
  g_sent->push_back({"loc", handle, {}, -9, text});
  return g_refuse && std::strstr(text, g_refuse) ? -5 : 0;
}
int recId(const char* id, const char* text) {
  g_sent->push_back({"id", 0, id, -9, text});
  return 0;
}
int recIdCh(const char* id, const char* text, int ch) {
  g_sent->push_back({"idch", 0, id, ch, text});
  return 0;
}

class PtzPanel : public ::testing::Test {
 protected:
  void SetUp() override {
    g_sent = &sent;
    OrvalinkCalls c = defaultOrvalinkCalls();
    c.locSendPTZXml = &recLoc;
    c.sendPTZXml = &recId;
    c.sendPTZXmlByChannel = &recIdCh;
    setOrvalinkCalls(c);
    PtzRequestLog::instance().clear();
    DeviceHost::instance().setRegistry(&reg);
    boxes.install();
    camera = ptztest::addDevice(reg, "127.0.0.1:9001", DEV_KIND_LOCAL, 0, 11);
    nvrCh = ptztest::addDevice(reg, "127.0.0.1:9002-CH-3", DEV_KIND_LOCAL_NVR, 3, 12);
    cloud = ptztest::addDevice(reg, "CLOUDCAM1", DEV_KIND_CLOUD, 0, 0);
    panel = new MainviewPTZWidget();
    panel->setDeviceLookup([this] { return current; });
    panel->show();
  }
  void TearDown() override {
    delete panel;
    ptztest::Boxes::uninstall();
    DeviceHost::instance().setRegistry(nullptr);
    resetSdkCalls();
    g_sent = nullptr;
    g_refuse = nullptr;
  }
  QPushButton* button(const char* name) { return panel->findChild<QPushButton*>(QString::fromLatin1(name)); }
  void click(QPushButton* b) {
    ASSERT_NE(b, nullptr);
    QTest::mouseClick(b, Qt::LeftButton);
  }
  // The current device answers (device event 21), as the main window hands it on.
  void answer(QByteArray text) {
    ASSERT_NE(current, nullptr);
    answerFrom(current, text);
  }
  // A device answers, selected or not.
  void answerFrom(const ORV_DEV_INFO* dev, QByteArray text) {
    TDevMessageInfo m;
    m.loginHandle = dev->loginHandle;
    m.code = 21;
    m.text = text.data();
    panel->onPTZResponse(&m, false);
  }
  std::vector<std::string> texts() {
    std::vector<std::string> t;
    for (auto& s : sent) t.push_back(s.text);
    return t;
  }

  std::vector<Sent> sent;
  DeviceRegistry reg;
  ptztest::Boxes boxes;
  DevInfoPtr camera, nvrCh, cloud;
  ORV_DEV_INFO* current = nullptr;
  MainviewPTZWidget* panel = nullptr;
};

struct PadCase {
  const char* button;
  QByteArray pressed;
};

TEST_F(PtzPanel, EachPadButtonSendsItsTextThenStop) {
  current = camera.get();
  const PadCase cases[] = {
      {"m_btnUp", ptztext::direction("up", 5)},
      {"m_btnDown", ptztext::direction("down", 5)},
      {"m_btnLeft", ptztext::direction("left", 5)},
      {"m_btnRight", ptztext::direction("right", 5)},
      {"m_btnLeftUp", ptztext::direction("left_up", 5)},
      {"m_btnRightUp", ptztext::direction("right_up", 5)},
      {"m_btnLeftDown", ptztext::direction("left_down", 5)},
      {"m_btnRightDown", ptztext::direction("right_down", 5)},
      {"m_btnLightAdd", ptztext::zoom(DEV_KIND_LOCAL, true)},
      {"m_btnLightSub", ptztext::zoom(DEV_KIND_LOCAL, false)},
      {"m_btnFocusAdd", ptztext::focus(true)},
      {"m_btnFocusSub", ptztext::focus(false)},
      {"m_btnRangeAdd", ptztext::iris(true)},
      {"m_btnRangeSub", ptztext::iris(false)},
  };
  const std::string prefix = "<channelid>-1</channelid>\n";
  for (const PadCase& c : cases) {
    SCOPED_TRACE(c.button);
    sent.clear();
    click(button(c.button));
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].via, "loc");
    EXPECT_EQ(sent[0].handle, 11);
    EXPECT_EQ(sent[0].text, prefix + c.pressed.toStdString());
    EXPECT_EQ(sent[1].text, prefix + "<xml><cmd>stop</cmd></xml>");
  }
  // The row labels send nothing.
  sent.clear();
  click(button("m_btnLight"));
  click(button("m_btnFocus"));
  click(button("m_btnRange"));
  EXPECT_TRUE(sent.empty());
}

TEST_F(PtzPanel, ZoomDirectionFollowsTheDeviceKindAndSpeedTheSlider) {
  current = nvrCh.get();
  click(button("m_btnLightAdd"));
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].text, "<channelid>2</channelid>\n" + ptztext::zoom(1, true).toStdString());
  EXPECT_NE(sent[0].text.find("zoomwide"), std::string::npos);
  sent.clear();
  current = cloud.get();
  click(button("m_btnLightAdd"));
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].via, "id");
  EXPECT_EQ(sent[0].text, ptztext::zoom(2, true).toStdString());  // no prefix for a cloud camera
  sent.clear();
  panel->findChild<QSlider*>("m_sldSpeed")->setValue(10);
  EXPECT_TRUE(sent.empty());
  click(button("m_btnLeft"));
  EXPECT_NE(sent.at(0).text.find("<panspeed>10</panspeed>\r\n\t<tiltspeed>10</tiltspeed>"), std::string::npos);
  panel->findChild<QSlider*>("m_sldSpeed")->setValue(0);
  EXPECT_EQ(panel->speed(), 1);
}

TEST_F(PtzPanel, AutoIsKeptPerDevice) {
  // Auto on the camera, then on the NVR channel: each gets auto, neither a stop.
  current = camera.get();
  click(button("m_btnAuto"));
  current = nvrCh.get();
  EXPECT_FALSE(panel->autoScan());
  click(button("m_btnAuto"));
  EXPECT_TRUE(panel->autoScan());
  current = nullptr;
  click(button("m_btnAuto"));  // no device: nothing sent
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_NE(sent[0].text.find("<cmd>auto</cmd>"), std::string::npos);
  EXPECT_EQ(sent[0].handle, 11);
  EXPECT_NE(sent[1].text.find("<cmd>auto</cmd>"), std::string::npos);
  EXPECT_EQ(sent[1].handle, 12);
  // Back on the camera, Auto stops the camera only.
  sent.clear();
  current = camera.get();
  EXPECT_TRUE(panel->autoScan());
  click(button("m_btnAuto"));
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].text, "<channelid>-1</channelid>\n<xml><cmd>stop</cmd></xml>");
  EXPECT_EQ(sent[0].handle, 11);
  EXPECT_FALSE(panel->autoScan());
  current = nvrCh.get();
  EXPECT_TRUE(panel->autoScan());
  // A pad button's stop ends the channel's Auto as well.
  QTest::mousePress(button("m_btnUp"), Qt::LeftButton);
  QTest::mouseRelease(button("m_btnUp"), Qt::LeftButton);
  EXPECT_FALSE(panel->autoScan());
  // An auto the link refused leaves the state off.
  current = camera.get();
  g_refuse = "<cmd>auto</cmd>";
  click(button("m_btnAuto"));
  EXPECT_FALSE(panel->autoScan());
}

TEST_F(PtzPanel, RestrictedDeviceWarnsAndSendsNothing) {
  camera->FunctionLimt = 4;
  current = camera.get();
  click(button("m_btnUp"));
  click(button("m_btnPreset"));
  EXPECT_TRUE(sent.empty());
  ASSERT_EQ(boxes.warnings.size(), 2u);
  EXPECT_EQ(boxes.warnings[0].first, "Tips");
  EXPECT_EQ(boxes.warnings[0].second, "Device restriction ptz function");
}

TEST_F(PtzPanel, CloudDeviceWithoutThePtzRightIsNotSteered) {
  cloud->isBinder = 0;
  fitText(cloud->sharePermission, "001,002");
  current = cloud.get();
  click(button("m_btnUp"));
  EXPECT_TRUE(sent.empty());
}

TEST_F(PtzPanel, ResetShowsPagesByCapability) {
  struct Case {
    bool orbitLocusLocate, iotPtz;
    bool advancedShown, watchShown;
  } cases[] = {{true, false, true, false}, {true, true, false, true}, {false, false, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.orbitLocusLocate << c.iotPtz);
    camera->capPtzOrbitLocusLocate = c.orbitLocusLocate;
    camera->capIotPtzControl = c.iotPtz;
    current = camera.get();
    panel->switchToPage(3);
    panel->resetForCurrentDevice();
    EXPECT_EQ(panel->pageStack()->currentWidget(), panel->presetPage());
    EXPECT_EQ(button("m_btnOrbit")->isVisible(), c.advancedShown);
    EXPECT_EQ(button("m_btnCruise")->isVisible(), c.advancedShown);
    EXPECT_EQ(button("m_btnAdvanced")->isVisible(), c.advancedShown);
    EXPECT_TRUE(button("m_btnPreset")->isVisible());
    EXPECT_EQ(panel->presetPage()->m_btnPresetWatch->isVisible(), c.watchShown);
  }
  panel->setPTZEnabled(false);
  panel->enableZoomButtons();
  for (QPushButton* b : panel->findChildren<QPushButton*>()) {
    const bool zoomRow = b->objectName() == "m_btnLightAdd" || b->objectName() == "m_btnLight" ||
                         b->objectName() == "m_btnLightSub";
    EXPECT_EQ(b->isEnabled(), zoomRow) << b->objectName().toStdString();
  }
}

TEST_F(PtzPanel, PageSwitchingBeforeAnyDevice) {
  EXPECT_EQ(panel->pageStack()->currentIndex(), 1);  // the empty page
  panel->switchToPage(0);
  panel->switchToPage(5);
  EXPECT_EQ(panel->pageStack()->currentIndex(), 1);
  panel->switchToPage(2);
  EXPECT_EQ(panel->pageStack()->currentWidget(), panel->orbitPage());
  EXPECT_EQ(panel->orbitPage()->model()->rowCount(), 0);
  EXPECT_EQ(panel->orbitPage()->device(), nullptr);
}

TEST_F(PtzPanel, AnswersAreTakenOnlyFromTheCurrentDevice) {
  current = camera.get();
  QByteArray list = "<GetPresetList>\n2^1^2^\n</GetPresetList>";
  TDevMessageInfo m;
  m.text = list.data();
  struct Case {
    const char* what;
    int handle, code;
    bool cloud;
    QString cloudId;
    ORV_DEV_INFO* selected;
    bool taken;
  } cases[] = {
      {"other login", 99, 21, false, {}, camera.get(), false},
      {"other event", 11, 20, false, {}, camera.get(), false},
      {"own login", 11, 21, false, {}, camera.get(), true},
      {"cloud answer while a device reached by address is selected", 0, 8197, true, {}, camera.get(), false},
      {"another cloud device", 0, 8197, true, "OTHERCAM", cloud.get(), false},
      {"the selected cloud device", 0, 8197, true, "CLOUDCAM1", cloud.get(), true},
      {"cloud answer naming no device", 0, 8197, true, {}, cloud.get(), true},
      {"no pane selected", 11, 21, false, {}, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    current = c.selected;
    panel->resetForCurrentDevice();
    m.loginHandle = c.handle;
    m.code = c.code;
    panel->onPTZResponse(&m, c.cloud, c.cloudId);
    EXPECT_EQ(panel->presets().size(), c.taken ? 2 : 0);
    EXPECT_EQ(panel->presetPage()->model()->rowCount(), c.taken ? 2 : 0);
  }
}

TEST_F(PtzPanel, AnAnswerAskedForAnotherChannelOfTheNvrIsNotShown) {
  // Channels 2 and 3 of one NVR share its login (12).
  DevInfoPtr ch2 = ptztest::addDevice(reg, "127.0.0.1:9002-CH-2", DEV_KIND_LOCAL_NVR, 2, 12);
  const char* ask = "<xml>\n<cmd>GetPresetList</cmd>\n</xml>";
  QByteArray two = "<GetPresetList>\n2^1^2^\n</GetPresetList>";
  QByteArray three = "<GetPresetList>\n3^5^6^7^\n</GetPresetList>";
  TDevMessageInfo m;
  m.loginHandle = 12;
  m.code = 21;
  auto answer = [&](QByteArray& text) {
    m.text = text.data();
    panel->onPTZResponse(&m, false);
  };
  PTZControl ptz;
  current = ch2.get();
  ASSERT_EQ(ptz.sendCommand(ch2.get(), ask), 0);
  // The user selects channel 3 before channel 2's list arrives.
  current = nvrCh.get();
  panel->resetForCurrentDevice();
  ASSERT_EQ(ptz.sendCommand(nvrCh.get(), ask), 0);
  answer(two);
  EXPECT_TRUE(panel->presets().isEmpty()) << "channel 2's list shown for channel 3";
  answer(three);
  EXPECT_EQ(panel->presets().size(), 3);
  // An answer that no sent request waits for is taken as before.
  answer(two);
  EXPECT_EQ(panel->presets().size(), 2);
  // A refused request waits for nothing.
  g_refuse = "GetPresetList";
  current = ch2.get();
  EXPECT_LT(ptz.sendCommand(ch2.get(), ask), 0);
  current = nvrCh.get();
  answer(three);
  EXPECT_EQ(panel->presets().size(), 3);
}

TEST(PtzRequestLogTest, AnswersMatchTheOldestRequestOfTheirKindAndTarget) {
  PtzRequestLog& log = PtzRequestLog::instance();
  log.clear();
  auto t = std::chrono::steady_clock::now();
  log.setClock([&t] { return t; });
  const std::string nvr = PtzRequestLog::localTarget(12), cam = PtzRequestLog::localTarget(11);
  log.noteSent(nvr, "<channelid>1</channelid>\n<xml>\n<cmd>GetPresetList</cmd>\n</xml>", 2);
  log.noteSent(nvr, "<xml>\n<cmd>GetLocateCfg</cmd>\n</xml>", 2);
  log.noteSent(nvr, "<xml>\n<cmd>GetWatchGuard</cmd>\n</xml>", 3);
  log.noteSent(nvr, "<xml>\n<cmd>up</cmd>\n</xml>", 4);  // no answer: not noted
  log.noteSent(cam, "<xml>\n<cmd>GetOrbitList</cmd>\n</xml>", 0);
  struct Case {
    const std::string& target;
    const char* answer;
    int channel;
  } cases[] = {
      {cam, "<GetPresetList>\n0^\n</GetPresetList>", -1},  // the camera asked no preset list
      {nvr, "<GetLocateCfg status=\"1\"/>", 2},
      {nvr, "<GetPresetList>\n1^7^\n</GetPresetList>", 2},
      {nvr, "<GetWatchGuard><guard>4</guard>\n0^\n</GetWatchGuard>", 3},
      {nvr, "<GetPresetList>\n1^7^\n</GetPresetList>", -1},
      {cam, "<GetOrbitList normal_line_max=\"1\"/>", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(log.takeChannel(c.target, c.answer), c.channel) << c.answer;

  // A cloud NVR's channels are one target, named without the channel part.
  EXPECT_EQ(PtzRequestLog::cloudTarget("1002-CH-3"), PtzRequestLog::cloudTarget("1002"));
  log.noteSent(PtzRequestLog::cloudTarget("1002-CH-3"), "<xml>\n<cmd>GetLocusList</cmd>\n</xml>", 3);
  EXPECT_EQ(log.takeChannel(PtzRequestLog::cloudTarget("1002"), "<GetLocusList line_max=\"4\"/>"), 3);

  // A request left unanswered is forgotten after its wait, so it does not
  // claim a later answer.
  log.noteSent(nvr, "<xml>\n<cmd>GetPresetList</cmd>\n</xml>", 2);
  t += std::chrono::milliseconds(PtzRequestLog::kMaxWaitMs + 1);
  log.noteSent(nvr, "<xml>\n<cmd>GetPresetList</cmd>\n</xml>", 3);
  EXPECT_EQ(log.takeChannel(nvr, "<GetPresetList>\n0^\n</GetPresetList>"), 3);
  log.setClock(nullptr);
  log.clear();
}

TEST_F(PtzPanel, AnswersFillThePagesData) {
  current = camera.get();
  QByteArray locate = "<GetLocateCfg status=\"1\" time_min=\"5\" time_max=\"20\" time_step=\"5\" time_now=\"10\"/>";
  EXPECT_EQ(panel->AnalyzeData(locate.data(), const_cast<VEC_PTZPRESET&>(panel->presets())), 0);
  EXPECT_EQ(camera->locateStatus, 1);
  panel->switchToPage(4);
  EXPECT_EQ(panel->locatePage()->m_cbbTrackTime->count(), 4);
  EXPECT_EQ(panel->locatePage()->m_cbbTrackTime->currentText(), "10");
  QByteArray orbit = "<GetOrbitList normal_line_max=\"2\" track_line_max=\"3\"/>\n<normal_line_data/>";
  panel->AnalyzeData(orbit.data(), const_cast<VEC_PTZPRESET&>(panel->presets()));
  panel->switchToPage(3);
  QStandardItemModel* rows = panel->cruisePage()->model();
  ASSERT_EQ(rows->rowCount(), 5);
  EXPECT_EQ(rows->item(1)->text(), "Cruise route:2");
  EXPECT_EQ(rows->item(4)->text(), "Tracking cruise:3");
  QByteArray guardOnly = "<guard>4</guard>";
  EXPECT_EQ(panel->AnalyzeData(guardOnly.data(), const_cast<VEC_PTZPRESET&>(panel->presets())), -3);
  EXPECT_EQ(panel->AnalyzeData(nullptr, const_cast<VEC_PTZPRESET&>(panel->presets())), -1);
}

// ---------------------------------------------------------------------------
// Preset page and dialogs

// A preset list the panel could not take (damaged, not whole, refused)
// changes no row shown, and the page says the rows may not be current until
// a whole list came.
TEST_F(PtzPanel, ADamagedAnswerChangesNothingShown) {
  current = camera.get();
  PTZPresetWidget* page = panel->presetPage();
  const QByteArray whole = "<GetPresetList>\n2^1^2^\n</GetPresetList>";
  const struct {
    const char* what;
    QByteArray text;
  } cases[] = {
      {"cut, then bytes that are no UTF-8", "<GetPresetList>\n1^\xff\xfe<&\x01"},
      // The presets a list shorter than its count leaves out are not shown as gone.
      {"shorter than its count", "<GetPresetList>\n3^1^\n</GetPresetList>"},
      {"a count that is no number", "<GetPresetList>\nx^1^\n</GetPresetList>"},
      {"no list", "<GetPresetList>\n</GetPresetList>"},
      {"refused", "<GetPresetList Result=\"-1\"/>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    answer(whole);
    ASSERT_EQ(page->model()->rowCount(), 2);
    EXPECT_TRUE(page->listCurrent());
    EXPECT_FALSE(page->listNote()->isVisibleTo(page));
    answer(c.text);
    EXPECT_EQ(page->model()->rowCount(), 2);
    EXPECT_EQ(panel->presets().size(), 2);
    EXPECT_FALSE(page->listCurrent());
    EXPECT_TRUE(page->listNote()->isVisibleTo(page));
    EXPECT_EQ(page->listNote()->text(), "The preset list could not be read. The presets shown may not be current.");
    panel->switchToPage(1);  // the page shown again: still the older rows
    EXPECT_TRUE(page->listNote()->isVisibleTo(page));
  }
  answer(whole);
  EXPECT_FALSE(page->listNote()->isVisibleTo(page));
  // A guard alone is no list answer: the rows stay current.
  answer("<guard>4</guard>");
  EXPECT_TRUE(page->listCurrent());
  // Another device: nothing of it read yet, nothing said; its first list
  // not read says so with no rows to keep.
  current = nvrCh.get();
  panel->resetForCurrentDevice();
  EXPECT_EQ(page->model()->rowCount(), 0);
  EXPECT_FALSE(page->listNote()->isVisibleTo(page));
  answer("<GetPresetList>\n3^1^\n</GetPresetList>");
  EXPECT_TRUE(page->listNote()->isVisibleTo(page));
  EXPECT_EQ(page->listNote()->text(), "The preset list could not be read.");
  current = camera.get();
  QByteArray orbit = "<GetOrbitList normal_line_max=\"8\" track_line_max=\"4\"/>\n<normal_line_data line_0=\"1,5\"/>";
  answer(orbit);
  answer(orbit.left(orbit.size() / 2) + "\xff\xfe<&\x01");
  EXPECT_EQ(panel->cruiseInfo().normal_line_max, 8);
  EXPECT_EQ(panel->normalLineData().size(), 1);
}

TEST_F(PtzPanel, PresetRowsHideDeviceInternalEntries) {
  VEC_PTZPRESET list;
  for (const char* e : {"1", "12", "#3", "3#", "so", "pos", "S1"}) list.append(PTZPRESET_INFO::fromText(e));
  PTZPresetWidget* page = panel->presetPage();
  page->setPresetList(list);
  QStringList rows;
  for (int r = 0; r < page->model()->rowCount(); ++r) rows << page->model()->item(r)->text();
  EXPECT_EQ(rows, QStringList({"Preset point:1", "Preset point:12", "Preset point:#3", "Preset point:S1"}));
  EXPECT_EQ(page->presets().size(), 7);
}

TEST_F(PtzPanel, CallAndDeleteTheSelectedPreset) {
  current = nvrCh.get();
  PTZPresetWidget* page = panel->presetPage();
  page->setDevice(nvrCh.get());
  VEC_PTZPRESET list{PTZPRESET_INFO::fromText("12"), PTZPRESET_INFO::fromText("#3")};
  page->setPresetList(list);
  page->listView()->setCurrentIndex(page->model()->index(1, 0));
  click(page->m_btnPresetRun);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].text, "<channelid>2</channelid>\n" + ptztext::callPreset("#3").toStdString());
  sent.clear();
  page->listView()->setCurrentIndex(page->model()->index(0, 0));
  click(page->m_btnPresetDelte);
  EXPECT_EQ(texts(), (std::vector<std::string>{"<channelid>2</channelid>\n" + ptztext::clearPreset("12").toStdString(),
                                               "<channelid>2</channelid>\n<xml>\n<cmd>GetPresetList</cmd>\n</xml>"}));
  // The row stays until the list read back no longer holds the preset.
  EXPECT_EQ(page->model()->rowCount(), 2);
  QByteArray after = "<GetPresetList>\n1^#3^\n</GetPresetList>";
  answer(after);
  ASSERT_EQ(page->model()->rowCount(), 1);
  EXPECT_EQ(page->model()->item(0)->text(), "Preset point:#3");
  EXPECT_FALSE(page->hintBox()->isVisible());
}

// A preset change whose list read back is refused or not whole is not
// confirmed either way: the page neither shows it nor says the camera
// refused it (it may well hold it).
TEST_F(PtzPanel, APresetChangeWithoutAWholeListReadBackIsNotConfirmed) {
  current = camera.get();
  PTZPresetWidget* page = panel->presetPage();
  page->setDevice(camera.get());
  const struct {
    const char* what;
    bool store;  // else a delete of the selected row
    QByteArray readBack;
    const char* hint;
  } cases[] = {
      {"a store, the list not whole", true, "<GetPresetList>\n3^5^\n</GetPresetList>",
       "The camera's answer could not be read; the change is not confirmed."},
      {"a store, the list refused", true, "<GetPresetList Result=\"-1\"/>",
       "The camera did not send its settings back; the change is not confirmed."},
      {"a delete, the list not whole", false, "<GetPresetList>\n2^\n</GetPresetList>",
       "The camera's answer could not be read; the change is not confirmed."},
      {"a delete, the list refused", false, "<GetPresetList Result=\"-1\"/>",
       "The camera did not send its settings back; the change is not confirmed."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    page->setPresetList(VEC_PTZPRESET{PTZPRESET_INFO::fromText("5")});
    page->hintBox()->hide();
    if (c.store) {
      page->storePreset(camera.get(), QStringLiteral("6"));
    } else {
      page->listView()->setCurrentIndex(page->model()->index(0, 0));
      click(page->m_btnPresetDelte);
    }
    ASSERT_TRUE(page->changePending());
    answer(c.readBack);
    EXPECT_FALSE(page->changePending());
    EXPECT_EQ(page->model()->rowCount(), 1);
    EXPECT_TRUE(page->hintBox()->isVisible());
    EXPECT_EQ(page->hintBox()->text().toStdString(), c.hint);
  }
}

TEST_F(PtzPanel, NoSelectionHintsOrOpensTheNumberDialogsForCloudDevices) {
  PTZPresetWidget* page = panel->presetPage();
  page->setDevice(camera.get());
  click(page->m_btnPresetRun);
  EXPECT_TRUE(page->hintBox()->isVisible());
  page->hintBox()->hide();
  page->setDevice(cloud.get());
  click(page->m_btnPresetDelte);
  ASSERT_TRUE(page->delDialog()->isVisible());
  page->delDialog()->m_cbxPreset->setCurrentIndex(0);
  click(page->delDialog()->m_btnDel);
  click(page->delDialog()->m_btnDel);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].via, "id");
  EXPECT_EQ(sent[0].text, "<xml><cmd>clearpreset</cmd>\n\t\t\t<preset>1</preset>\n\t\t\t<flag>1</flag></xml>");
  EXPECT_TRUE(page->delDialog()->isVisible());
  EXPECT_EQ(page->delDialog()->m_cbxPreset->count(), 255);
  sent.clear();
  click(page->m_btnPresetRun);
  ASSERT_TRUE(page->runDialog()->isVisible());
  page->runDialog()->m_cbxPreset->setCurrentIndex(254);
  click(page->runDialog()->m_btnRun);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].text, ptztext::callPreset("255").toStdString());
}

TEST_F(PtzPanel, AddPresetNewDuplicateAndEscapedName) {
  current = camera.get();
  PTZPresetWidget* page = panel->presetPage();
  page->setDevice(camera.get());
  VEC_PTZPRESET list{PTZPRESET_INFO::fromText("5")};
  page->setPresetList(list);
  AddPresetDlg* dlg = page->addDialog();
  click(page->m_btnPresetEdit);
  ASSERT_TRUE(dlg->isVisible());
  EXPECT_TRUE(dlg->m_cbBoxPreset->isVisible());
  dlg->m_cbBoxPreset->setCurrentIndex(5);  // "6": new
  click(dlg->m_btnOK);
  EXPECT_EQ(texts(), (std::vector<std::string>{ptztext::setPreset("6").toStdString(),
                                               "<channelid>-1</channelid>\n<xml>\n<cmd>GetPresetList</cmd>\n</xml>"}));
  EXPECT_FALSE(dlg->isVisible());
  // The row comes with the list read back.
  EXPECT_EQ(page->model()->rowCount(), 1);
  QByteArray after = "<GetPresetList>\n2^5^6^\n</GetPresetList>";
  answer(after);
  ASSERT_EQ(page->model()->rowCount(), 2);
  EXPECT_EQ(page->model()->item(1)->text(), "Preset point:6");

  // A duplicate asks first; No sends nothing and keeps the dialog open.
  sent.clear();
  click(page->m_btnPresetEdit);
  dlg->m_cbBoxPreset->setCurrentIndex(4);
  boxes.answerYes = false;
  click(dlg->m_btnOK);
  EXPECT_EQ(boxes.questions.size(), 1u);
  EXPECT_TRUE(sent.empty());
  EXPECT_TRUE(dlg->isVisible());
  boxes.answerYes = true;
  click(dlg->m_btnOK);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].text, ptztext::overwritePreset("5").toStdString());  // no prefix: an action on a camera
  EXPECT_FALSE(dlg->isVisible());

  // An ONVIF channel names its preset; the name cannot change the command.
  sent.clear();
  nvrCh->channelProtocol = 1;
  page->setDevice(nvrCh.get());
  click(page->m_btnPresetEdit);
  ASSERT_TRUE(dlg->m_lineEditPreset->isVisible());
  dlg->m_lineEditPreset->setText(QStringLiteral("a</preset>&"));
  QTest::keyClick(dlg, Qt::Key_Return);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].text, "<channelid>2</channelid>\n<xml><cmd>setpreset</cmd>\n\t\t\t<preset>a&lt;/preset&gt;&amp;"
                          "</preset>\n\t\t\t<flag>1</flag></xml>");

  // Empty name: the message line, nothing sent.
  sent.clear();
  click(page->m_btnPresetEdit);
  dlg->m_lineEditPreset->clear();
  click(dlg->m_btnOK);
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(dlg->m_lblTextInfo->text(), "The Preset point can not be empty");
  // Esc closes it as its close button does.
  QTest::keyClick(dlg, Qt::Key_Escape);
  EXPECT_FALSE(dlg->isVisible());
  EXPECT_TRUE(sent.empty());
}

// Each non-modal preset dialog, opened for a device that is then removed from
// the registry: acting on it sends nothing, says so once and closes (the
// dialog keeps the device's key, not the record, so nothing dangles).
struct GoneCase {
  const char* name;
  std::function<QWidget*(PTZPresetWidget*)> open;  // returns the open dialog
  std::function<void(QWidget*)> act;
};

TEST_F(PtzPanel, DialogsOfARemovedDeviceSayItAndClose) {
  const GoneCase cases[] = {
      {"add",
       [this](PTZPresetWidget* p) {
         click(p->m_btnPresetEdit);
         return p->addDialog();
       },
       [this](QWidget* d) { click(static_cast<AddPresetDlg*>(d)->m_btnOK); }},
      {"delete",
       [this](PTZPresetWidget* p) {
         click(p->m_btnPresetDelte);
         return p->delDialog();
       },
       [this](QWidget* d) { click(static_cast<DelPresetDlg*>(d)->m_btnDel); }},
      {"call",
       [this](PTZPresetWidget* p) {
         click(p->m_btnPresetRun);
         return p->runDialog();
       },
       [this](QWidget* d) { click(static_cast<RunPresetDlg*>(d)->m_btnRun); }},
      {"watch get",
       [this](PTZPresetWidget* p) {
         click(p->m_btnPresetWatch);
         return p->watchDialog();
       },
       [this](QWidget* d) { click(static_cast<WatchPresetDlg*>(d)->m_btnGet); }},
      {"watch set",
       [this](PTZPresetWidget* p) {
         p->setPresetList({PTZPRESET_INFO::fromText("3")});
         click(p->m_btnPresetWatch);
         WatchPresetDlg* w = p->watchDialog();
         w->m_listview->setCurrentIndex(w->model()->index(0, 0));
         return w;
       },
       [this](QWidget* d) { click(static_cast<WatchPresetDlg*>(d)->m_btnSet); }},
  };
  for (const GoneCase& c : cases) {
    SCOPED_TRACE(c.name);
    cloud = ptztest::addDevice(reg, "CLOUDCAM2", DEV_KIND_CLOUD, 0, 0);
    PTZPresetWidget* page = panel->presetPage();
    page->setPresetList({});
    page->setDevice(cloud.get());
    QWidget* dlg = c.open(page);
    ASSERT_TRUE(dlg->isVisible());
    reg.delDevInfo("CLOUDCAM2");
    cloud.reset();  // the last holder: the record is gone
    sent.clear();
    boxes.warnings.clear();
    c.act(dlg);
    EXPECT_TRUE(sent.empty());
    ASSERT_EQ(boxes.warnings.size(), 1u);
    EXPECT_EQ(boxes.warnings[0].second, "The device has been removed.");
    EXPECT_FALSE(dlg->isVisible());
  }
}

TEST_F(PtzPanel, DialogReachesTheRecordThatReplacedItsDevice) {
  // The device is edited while the delete dialog is open: the registry holds a
  // new record under the same key, and the dialog sends to it.
  PTZPresetWidget* page = panel->presetPage();
  page->setDevice(cloud.get());
  click(page->m_btnPresetDelte);
  ASSERT_TRUE(page->delDialog()->isVisible());
  reg.delDevInfo("CLOUDCAM1");
  cloud = ptztest::addDevice(reg, "CLOUDCAM1", DEV_KIND_CLOUD, 0, 0);  // the old record is gone
  click(page->delDialog()->m_btnDel);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].id, "CLOUDCAM1");
  EXPECT_EQ(page->delDialog()->device(), cloud.get());
  EXPECT_TRUE(boxes.warnings.empty());
}

TEST_F(PtzPanel, WatchPositionSetMarksTheRow) {
  PTZPresetWidget* page = panel->presetPage();
  page->setDevice(camera.get());
  VEC_PTZPRESET list{PTZPRESET_INFO::fromText("3"), PTZPRESET_INFO::fromText("4")};
  page->setPresetList(list);
  click(page->m_btnPresetWatch);
  WatchPresetDlg* w = page->watchDialog();
  ASSERT_TRUE(w->isVisible());
  EXPECT_EQ(texts().back(), "<xml>\n<cmd>GetWatchGuard</cmd>\n</xml>");
  page->setGuardPreset(4);
  EXPECT_EQ(w->model()->item(1)->text(), "Preset point:4(watch postion)");
  sent.clear();
  w->m_listview->setCurrentIndex(w->model()->index(0, 0));
  click(w->m_btnSet);
  EXPECT_EQ(texts(), (std::vector<std::string>{"<xml>\n<cmd>DeleteWatchGuard</cmd>\n</xml>",
                                               ptztext::setWatchGuard("3").toStdString(),
                                               "<xml>\n<cmd>GetWatchGuard</cmd>\n</xml>"}));
  // The mark moves when the camera reports the new watch position.
  EXPECT_EQ(w->model()->item(1)->text(), "Preset point:4(watch postion)");
  page->setGuardPreset(3);
  EXPECT_EQ(w->model()->item(0)->text(), "Preset point:3(watch postion)");
  EXPECT_EQ(w->model()->item(1)->text(), "Preset point:4");
  // The device refuses the delete: the mark stays, and Set still names the preset alone.
  sent.clear();
  g_refuse = "DeleteWatchGuard";
  click(w->m_btnSet);
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[1].text, ptztext::setWatchGuard("3").toStdString());
  // Delete: the mark goes when the camera reports no watch position.
  g_refuse = nullptr;
  sent.clear();
  click(w->m_btnDelete);
  EXPECT_EQ(texts(), (std::vector<std::string>{"<xml>\n<cmd>DeleteWatchGuard</cmd>\n</xml>",
                                               "<xml>\n<cmd>GetWatchGuard</cmd>\n</xml>"}));
  EXPECT_EQ(w->model()->item(0)->text(), "Preset point:3(watch postion)");
  page->setGuardPreset(-1);
  EXPECT_EQ(w->model()->item(0)->text(), "Preset point:3");
}

// The mark goes on the row of the preset the camera names, never on another
// whose number holds its digits (a camera lists presets in its own order, and
// the watch position 2 is not preset 12, nor is 0 preset 10).
TEST_F(PtzPanel, TheWatchMarkGoesOnThePresetOfThatNumberOnly) {
  PTZPresetWidget* page = panel->presetPage();
  page->setDevice(camera.get());
  VEC_PTZPRESET list{PTZPRESET_INFO::fromText("12"), PTZPRESET_INFO::fromText("10"), PTZPRESET_INFO::fromText("2")};
  page->setPresetList(list);
  click(page->m_btnPresetWatch);
  WatchPresetDlg* w = page->watchDialog();
  ASSERT_TRUE(w->isVisible());
  const auto rows = [w] {
    QStringList r;
    for (int i = 0; i < w->model()->rowCount(); ++i) r << w->model()->item(i)->text();
    return r.join('|').toStdString();
  };
  page->setGuardPreset(2);
  EXPECT_EQ(rows(), "Preset point:12|Preset point:10|Preset point:2(watch postion)");
  page->setGuardPreset(0);
  EXPECT_EQ(rows(), "Preset point:12|Preset point:10|Preset point:2");
  page->setGuardPreset(1);
  EXPECT_EQ(rows(), "Preset point:12|Preset point:10|Preset point:2");
}

// A preset name may hold ':' (an ONVIF channel names its presets): every road
// that acts on a row takes the row's own entry, never the text after the last
// ':' of what it shows. With "Gate:1" and "1" listed, the row of "Gate:1"
// reaches "Gate:1" alone.
struct ColonRoad {
  const char* road;
  std::function<void(PTZPresetWidget*)> act;  // on the selected first row
  QByteArray expected;                         // the command that names the preset
};

TEST_F(PtzPanel, APresetNameHoldingAColonIsActedOnWhole) {
  current = camera.get();
  PTZPresetWidget* page = panel->presetPage();
  const ColonRoad roads[] = {
      {"call", [this](PTZPresetWidget* p) { click(p->m_btnPresetRun); }, ptztext::callPreset("Gate:1")},
      {"delete", [this](PTZPresetWidget* p) { click(p->m_btnPresetDelte); }, ptztext::clearPreset("Gate:1")},
      {"watch set",
       [this](PTZPresetWidget* p) {
         click(p->m_btnPresetWatch);
         WatchPresetDlg* w = p->watchDialog();
         w->m_listview->setCurrentIndex(w->model()->index(0, 0));
         sent.clear();
         click(w->m_btnSet);
         w->hide();
       },
       ptztext::setWatchGuard("Gate:1")},
  };
  for (const ColonRoad& r : roads) {
    SCOPED_TRACE(r.road);
    panel->resetForCurrentDevice();
    answer("<GetPresetList>\n2^Gate:1^1^\n</GetPresetList>");
    ASSERT_EQ(page->model()->rowCount(), 2);
    ASSERT_EQ(page->model()->item(0)->text(), "Preset point:Gate:1");
    page->listView()->setCurrentIndex(page->model()->index(0, 0));
    sent.clear();
    r.act(page);
    bool named = false;
    for (const std::string& t : texts()) {
      EXPECT_EQ(t.find("<preset>1</preset>"), std::string::npos) << "the other preset reached: " << t;
      EXPECT_EQ(t.find("<guard>1</guard>"), std::string::npos) << "the other preset reached: " << t;
      if (t.find(r.expected.toStdString()) != std::string::npos) named = true;
    }
    EXPECT_TRUE(named) << "the row's own preset was not sent";
  }
  // The watch position 1 marks the row of preset 1, not that of "Gate:1".
  click(page->m_btnPresetWatch);
  WatchPresetDlg* w = page->watchDialog();
  page->setGuardPreset(1);
  EXPECT_EQ(w->model()->item(0)->text(), "Preset point:Gate:1");
  EXPECT_EQ(w->model()->item(1)->text(), "Preset point:1(watch postion)");
  w->hide();
  // Adding preset 1 where only "Gate:1" is listed is no overwrite: nothing asked.
  answer("<GetPresetList>\n1^Gate:1^\n</GetPresetList>");
  sent.clear();
  click(page->m_btnPresetEdit);
  page->addDialog()->m_cbBoxPreset->setCurrentIndex(0);
  click(page->addDialog()->m_btnOK);
  EXPECT_TRUE(boxes.questions.empty());
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent[0].text, ptztext::setPreset("1").toStdString());
}

// The camera refuses to report its watch position after its preset list was
// read whole: the list is current, and the watch dialog says what it lacks.
TEST_F(PtzPanel, ARefusedWatchReadConcernsTheWatchDialogOnly) {
  current = camera.get();
  panel->resetForCurrentDevice();
  PTZPresetWidget* page = panel->presetPage();
  answer("<GetPresetList>\n2^3^4^\n</GetPresetList>");
  ASSERT_EQ(page->model()->rowCount(), 2);
  click(page->m_btnPresetWatch);
  WatchPresetDlg* w = page->watchDialog();
  answer("<GetWatchGuard Result=\"-1\"/>");
  EXPECT_TRUE(page->listCurrent());
  EXPECT_FALSE(page->listNote()->isVisibleTo(page)) << page->listNote()->text().toStdString();
  EXPECT_TRUE(w->note()->isVisibleTo(w));
  EXPECT_EQ(w->note()->text(), "The camera did not report its watch position.");
  // The camera's next report marks the row and ends the note.
  answer("<GetWatchGuard>\n<guard>4</guard>\n</GetWatchGuard>");
  EXPECT_EQ(w->model()->item(1)->text(), "Preset point:4(watch postion)");
  EXPECT_FALSE(w->note()->isVisibleTo(w));
  // A refused preset list still says so on the page.
  answer("<GetPresetList Result=\"-1\"/>");
  EXPECT_FALSE(page->listCurrent());
  w->hide();
}

// Only a camera with IoT PTZ control has a watch position: the button the
// reset hid stays hidden on every road that hands the page its device again.
struct WatchRoad {
  const char* road;
  std::function<void()> act;
};

TEST_F(PtzPanel, TheWatchButtonFollowsTheCamerasFlagOnEveryRoad) {
  current = camera.get();
  camera->capPtzOrbitLocusLocate = true;
  const WatchRoad roads[] = {
      {"preset list", [this] { answer("<GetPresetList>\n1^2^\n</GetPresetList>"); }},
      {"locate settings", [this] { answer("<GetLocateCfg status=\"1\" time_min=\"5\" time_max=\"10\" time_step=\"5\" time_now=\"5\"/>"); }},
      {"preset page button", [this] { click(button("m_btnPreset")); }},
      {"locate page then preset page", [this] {
         click(button("m_btnAdvanced"));
         click(button("m_btnPreset"));
       }},
  };
  for (const bool flag : {false, true}) {
    camera->capIotPtzControl = flag;
    for (const WatchRoad& r : roads) {
      SCOPED_TRACE(std::string(r.road) + (flag ? " with the flag" : " without the flag"));
      panel->resetForCurrentDevice();
      ASSERT_EQ(panel->presetPage()->m_btnPresetWatch->isVisible(), flag);
      r.act();
      EXPECT_EQ(panel->presetPage()->m_btnPresetWatch->isVisible(), flag);
    }
  }
  // An ONVIF camera has none, flag or not.
  camera->type = DEV_KIND_ONVIF;
  panel->resetForCurrentDevice();
  EXPECT_FALSE(panel->presetPage()->m_btnPresetWatch->isVisible());
  camera->type = DEV_KIND_LOCAL;
}

// A camera with digital zoom only keeps its zoom row when the panel is grey
// for want of PTZ; every other disabled case stays wholly grey.
TEST_F(PtzPanel, OnlyAPlayingDigitalZoomCameraKeepsItsZoomRow) {
  struct Case {
    const char* what;
    int kind;
    bool digScale, playing;
    const char* rights;  // a shared cloud device's rights
    bool zoomRow;
  } cases[] = {
      {"a local camera with digital zoom", DEV_KIND_LOCAL, true, true, "", true},
      {"a local camera without it", DEV_KIND_LOCAL, false, true, "", false},
      {"digital zoom, nothing playing", DEV_KIND_LOCAL, true, false, "", false},
      {"an NVR channel", DEV_KIND_LOCAL_NVR, true, true, "", false},
      {"a shared cloud camera with the right", DEV_KIND_CLOUD, true, true, "001,005", true},
      {"a shared cloud camera without the right", DEV_KIND_CLOUD, true, true, "001", false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string key = "ZOOMCAM" + std::to_string(++n);
    DevInfoPtr d = ptztest::addDevice(reg, key.c_str(), c.kind, 0, 20 + n);
    d->capIotPtzDigScale = c.digScale;
    d->isBinder = 0;
    fitText(d->sharePermission, c.rights);
    current = c.playing ? d.get() : nullptr;
    panel->resetForCurrentDevice();
    panel->setPTZEnabled(false, QStringLiteral("This camera does not support PTZ"));
    for (QPushButton* b : panel->findChildren<QPushButton*>()) {
      const QString n = b->objectName();
      const bool zoom = n == "m_btnLightAdd" || n == "m_btnLight" || n == "m_btnLightSub";
      EXPECT_EQ(b->isEnabled(), zoom && c.zoomRow) << n.toStdString();
    }
    EXPECT_EQ(panel->disabledReason().toStdString(), c.zoomRow ? "Only the zoom of this camera can be controlled"
                                                               : "This camera does not support PTZ");
    if (c.zoomRow) {
      sent.clear();
      QTest::mousePress(button("m_btnLightAdd"), Qt::LeftButton);
      QTest::mouseRelease(button("m_btnLightAdd"), Qt::LeftButton);
      ASSERT_EQ(sent.size(), 2u);
      EXPECT_NE(sent[0].text.find("zoomtele"), std::string::npos) << sent[0].text;
      EXPECT_NE(sent[1].text.find("<cmd>stop</cmd>"), std::string::npos) << sent[1].text;
    }
    panel->setPTZEnabled(true);
    reg.delDevInfo(QString::fromStdString(key));
  }
}

// ---------------------------------------------------------------------------
// Cruise and track pages

// A cruise route visits presets by number: a named preset (an ONVIF
// channel's "Gate:1") is refused with a word, never sent as preset 0.
TEST_F(PtzPanel, ACruiseRouteVisitsNumberedPresetsOnly) {
  current = camera.get();
  answer("<GetOrbitList time_min=\"1\" time_max=\"60\" preset_max=\"4\" normal_line_max=\"1\"/>\n"
         "<normal_line_data line_1=\"\"/>");
  answer("<GetPresetList>\n2^Gate:1^3^\n</GetPresetList>");
  panel->switchToPage(3);
  PTZCruiseWidget* page = panel->cruisePage();
  click(page->m_btnCruiseEdit);
  PTZCruiseEditWidget* ed = page->editor();
  ASSERT_EQ(ed->m_cbbAddPreset->count(), 2);
  ed->m_leStayTime->setText("10");
  sent.clear();
  ed->m_cbbAddPreset->setCurrentIndex(0);
  click(ed->m_btnAdd);
  EXPECT_TRUE(sent.empty()) << sent.front().text;
  EXPECT_TRUE(ed->hintBox()->isVisible());
  EXPECT_EQ(ed->hintBox()->text(), "Preset point Gate:1 has no number a cruise route can visit.");
  ed->hintBox()->hide();
  ed->m_cbbAddPreset->setCurrentIndex(1);
  click(ed->m_btnAdd);
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent[0].text, ptztext::addOrbit(1, 1, 3, 10).toStdString());
  ed->close();
}

TEST_F(PtzPanel, CruiseRunStopAndEdit) {
  current = camera.get();
  QByteArray orbit =
      "<GetOrbitList time_min=\"1\" time_max=\"60\" track_time_min=\"2\" track_time_max=\"6\" tarck_time_step=\"2\" "
      "preset_max=\"2\" normal_line_max=\"2\" track_line_max=\"3\"/>\n<normal_line_data line_1=\"9,15\"/>";
  panel->AnalyzeData(orbit.data(), const_cast<VEC_PTZPRESET&>(panel->presets()));
  QByteArray presets = "x\n2^7^8^\ny";
  panel->AnalyzeData(presets.data(), const_cast<VEC_PTZPRESET&>(panel->presets()));
  panel->switchToPage(3);
  PTZCruiseWidget* page = panel->cruisePage();
  click(page->m_btnCruiseRun);  // no selection: hint
  EXPECT_TRUE(page->hintBox()->isVisible());
  EXPECT_TRUE(sent.empty());
  page->listView()->setCurrentIndex(page->model()->index(3, 0));
  click(page->m_btnCruiseRun);
  page->listView()->setCurrentIndex(page->model()->index(1, 0));
  click(page->m_btnCruiseRun);
  click(page->m_btnCruiseStop);
  const std::string p = "<channelid>-1</channelid>\n";  // list requests
  const std::string a;                                  // actions on a camera: no prefix
  EXPECT_EQ(texts(), (std::vector<std::string>{a + ptztext::autoOrbit(2, 2).toStdString(),
                                               a + ptztext::autoOrbit(2, 1).toStdString(),
                                               a + "<xml><cmd>StopOrbit</cmd></xml>"}));

  sent.clear();
  click(page->m_btnCruiseEdit);
  PTZCruiseEditWidget* ed = page->editor();
  ASSERT_TRUE(ed->isVisible());
  ASSERT_EQ(ed->m_cbblCruiseRoute->count(), 5);
  ed->m_cbblCruiseRoute->setCurrentIndex(1);  // route 2 holds one point
  EXPECT_EQ(ed->pointModel()->rowCount(), 1);
  ed->m_cbbAddPreset->setCurrentIndex(1);
  ed->m_leStayTime->setText("30");
  click(ed->m_btnAdd);
  EXPECT_EQ(texts(), (std::vector<std::string>{a + ptztext::addOrbit(2, 1, 8, 30).toStdString(),
                                               p + "<xml>\n<cmd>GetOrbitList</cmd>\n</xml>"}));
  // The point shows once the route list read back holds it.
  EXPECT_EQ(ed->pointModel()->rowCount(), 1);
  QByteArray added =
      "<GetOrbitList time_min=\"1\" time_max=\"60\" track_time_min=\"2\" track_time_max=\"6\" tarck_time_step=\"2\" "
      "preset_max=\"2\" normal_line_max=\"2\" track_line_max=\"3\"/>\n<normal_line_data line_1=\"9,15;8,30\"/>";
  answer(added);
  EXPECT_EQ(ed->pointModel()->rowCount(), 2);
  EXPECT_FALSE(ed->hintBox()->isVisible());
  sent.clear();
  click(ed->m_btnAdd);  // preset_max 2 reached
  EXPECT_TRUE(sent.empty());
  EXPECT_TRUE(ed->hintBox()->isVisible());
  ed->m_tbvCruisePreset->selectRow(0);
  ed->hintBox()->hide();
  click(ed->m_btnDelete);
  EXPECT_EQ(texts().front(), a + ptztext::clearOrbit(2, 1, 1).toStdString());
  EXPECT_EQ(ed->pointModel()->rowCount(), 2);
  QByteArray removed =
      "<GetOrbitList time_min=\"1\" time_max=\"60\" track_time_min=\"2\" track_time_max=\"6\" tarck_time_step=\"2\" "
      "preset_max=\"2\" normal_line_max=\"2\" track_line_max=\"3\"/>\n<normal_line_data line_1=\"8,30\"/>";
  answer(removed);
  ASSERT_EQ(ed->pointModel()->rowCount(), 1);
  EXPECT_EQ(ed->pointModel()->item(0, 0)->text(), "8");
  // A tracking cruise takes its stay time from the list.
  sent.clear();
  ed->m_cbblCruiseRoute->setCurrentIndex(2);
  ed->m_leStayTime->setText("1");
  ed->m_cbbStayTime->setCurrentIndex(2);
  click(ed->m_btnAdd);
  EXPECT_EQ(texts().front(), a + ptztext::addOrbit(1, 2, 8, 6).toStdString());
}

TEST_F(PtzPanel, TrackRunStopAndRecord) {
  current = camera.get();
  QByteArray locus = "<GetLocusList line_max=\"2\"/>\n<line_data line_0=\"2,1,2\"/>";
  panel->AnalyzeData(locus.data(), const_cast<VEC_PTZPRESET&>(panel->presets()));
  panel->switchToPage(2);
  PTZOrbitWidget* page = panel->orbitPage();
  ASSERT_EQ(page->model()->rowCount(), 2);
  page->listView()->setCurrentIndex(page->model()->index(1, 0));
  click(page->m_btnOrbitRun);
  click(page->m_btnOrbitStop);
  const std::string p;  // actions on a camera carry no channel prefix
  EXPECT_EQ(texts(), (std::vector<std::string>{p + ptztext::startLocus(2).toStdString(),
                                               p + "<xml><cmd>StopLocus</cmd></xml>"}));
  sent.clear();
  click(page->m_btnOrbitEdit);
  PTZOrbitEditWidget* ed = page->editor();
  ASSERT_TRUE(ed->isVisible());
  ed->m_cbbOrbitRoute->setCurrentIndex(1);  // track 2 may use humanoid tracking and has it on
  EXPECT_TRUE(ed->m_ckbTrack->isVisible());
  EXPECT_TRUE(ed->m_ckbTrack->isChecked());
  sent.clear();
  answer("<GetLocusList line_max=\"2\" recording=\"0\"/>\n<line_data line_0=\"2,1,2\"/>");  // the Edit's list
  click(ed->m_btnRecord);
  const std::string list = "<channelid>-1</channelid>\n<xml>\n<cmd>GetLocusList</cmd>\n</xml>";
  EXPECT_EQ(texts(), (std::vector<std::string>{p + ptztext::recordLocus(2).toStdString(), list}));
  // Recording once the camera's track list says so.
  EXPECT_FALSE(ed->isRecording());
  EXPECT_FALSE(ed->m_btnRecord->isEnabled());
  QByteArray recording = "<GetLocusList line_max=\"2\" recording=\"2\"/>\n<line_data line_0=\"2,1,2\"/>";
  answer(recording);
  EXPECT_TRUE(ed->isRecording());
  EXPECT_EQ(ed->m_btnRecord->text(), "Stop record");
  EXPECT_FALSE(ed->m_cbbOrbitRoute->isEnabled());
  click(ed->m_btnClose);  // refused while recording
  EXPECT_TRUE(ed->isVisible());
  // Edit again while the camera records: the state and the close guard stay.
  click(page->m_btnOrbitEdit);
  answer(recording);  // its list: still recording track 2
  EXPECT_TRUE(ed->isRecording());
  EXPECT_EQ(ed->m_btnRecord->text(), "Stop record");
  EXPECT_EQ(ed->m_cbbOrbitRoute->currentIndex(), 1);
  EXPECT_FALSE(ed->m_cbbOrbitRoute->isEnabled());
  click(ed->m_btnClose);
  EXPECT_TRUE(ed->isVisible());
  sent.clear();
  click(ed->m_btnRecord);
  EXPECT_EQ(texts(), (std::vector<std::string>{p + ptztext::stopRecordLocus(2).toStdString(), list}));
  EXPECT_TRUE(ed->isRecording());
  QByteArray stopped = "<GetLocusList line_max=\"2\" recording=\"0\"/>\n<line_data line_0=\"2,1,2\"/>";
  answer(stopped);
  EXPECT_FALSE(ed->isRecording());
  EXPECT_EQ(ed->m_btnRecord->text(), "Start record");
  click(ed->m_btnClose);
  EXPECT_FALSE(ed->isVisible());
}

TEST_F(PtzPanel, RouteEditorsOfARemovedDeviceSayItAndClose) {
  current = camera.get();
  QByteArray orbit =
      "<GetOrbitList time_min=\"1\" time_max=\"60\" track_time_min=\"2\" track_time_max=\"6\" tarck_time_step=\"2\" "
      "preset_max=\"4\" normal_line_max=\"2\" track_line_max=\"3\"/>\n<normal_line_data line_1=\"9,15\"/>";
  panel->AnalyzeData(orbit.data(), const_cast<VEC_PTZPRESET&>(panel->presets()));
  QByteArray presets = "x\n2^7^8^\ny";
  panel->AnalyzeData(presets.data(), const_cast<VEC_PTZPRESET&>(panel->presets()));
  QByteArray locus = "<GetLocusList line_max=\"2\"/>\n<line_data line_0=\"2,1,2\"/>";
  panel->AnalyzeData(locus.data(), const_cast<VEC_PTZPRESET&>(panel->presets()));

  // The cruise editor: Add after the camera is gone.
  panel->switchToPage(3);
  click(panel->cruisePage()->m_btnCruiseEdit);
  PTZCruiseEditWidget* cruise = panel->cruisePage()->editor();
  ASSERT_TRUE(cruise->isVisible());
  cruise->m_cbblCruiseRoute->setCurrentIndex(1);
  cruise->m_cbbAddPreset->setCurrentIndex(1);
  cruise->m_leStayTime->setText("30");
  // The track editor, recording when the camera goes.
  panel->switchToPage(2);
  click(panel->orbitPage()->m_btnOrbitEdit);
  PTZOrbitEditWidget* track = panel->orbitPage()->editor();
  ASSERT_TRUE(track->isVisible());
  answer("<GetLocusList line_max=\"2\" recording=\"0\"/>\n<line_data line_0=\"2,1,2\"/>");  // the Edit's list
  click(track->m_btnRecord);
  QByteArray recording = "<GetLocusList line_max=\"2\" recording=\"1\"/>\n<line_data line_0=\"2,1,2\"/>";
  answer(recording);
  ASSERT_TRUE(track->isRecording());

  reg.delDevInfo("127.0.0.1:9001");
  current = nullptr;
  camera.reset();
  sent.clear();
  click(cruise->m_btnAdd);
  click(track->m_btnRecord);
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(boxes.warnings.size(), 2u);
  for (const auto& w : boxes.warnings) EXPECT_EQ(w.second, "The device has been removed.");
  EXPECT_FALSE(cruise->isVisible());
  EXPECT_FALSE(track->isVisible());
  EXPECT_FALSE(track->isRecording());
  EXPECT_TRUE(track->m_cbbOrbitRoute->isEnabled());
}

// The live view's selection moves to another camera while a route editor is
// open on the first: the editor keeps to its own camera, taking none of the
// other's lists and still hearing its own camera's answers.
TEST_F(PtzPanel, RouteEditorsKeepToTheirCameraWhenTheSelectionMoves) {
  const QByteArray orbitHead =
      "<GetOrbitList time_min=\"1\" time_max=\"60\" track_time_min=\"2\" track_time_max=\"6\" tarck_time_step=\"2\" "
      "preset_max=\"4\" normal_line_max=\"2\" track_line_max=\"1\"/>\n";
  auto orbit = [&](const char* line0) { return orbitHead + "<normal_line_data line_0=\"" + line0 + "\"/>"; };
  auto locus = [](int recording) {
    return "<GetLocusList line_max=\"2\" recording=\"" + QByteArray::number(recording) +
           "\"/>\n<line_data line_0=\"1,0,1\"/>";
  };
  current = camera.get();
  panel->resetForCurrentDevice();
  QByteArray presets = "x\n2^7^8^\ny";
  panel->AnalyzeData(presets.data(), const_cast<VEC_PTZPRESET&>(panel->presets()));
  answer(orbit("7,10"));
  answer(locus(0));

  // The track editor of the camera, recording track 1.
  panel->switchToPage(2);
  click(panel->orbitPage()->m_btnOrbitEdit);
  PTZOrbitEditWidget* track = panel->orbitPage()->editor();
  answer(locus(0));  // the Edit's list
  click(track->m_btnRecord);
  answer(locus(1));
  ASSERT_TRUE(track->isRecording());
  // The cruise editor of the camera, adding preset 8 to route 1.
  panel->switchToPage(3);
  click(panel->cruisePage()->m_btnCruiseEdit);
  PTZCruiseEditWidget* cruise = panel->cruisePage()->editor();
  cruise->m_cbbAddPreset->setCurrentIndex(1);
  cruise->m_leStayTime->setText("20");
  click(cruise->m_btnAdd);
  ASSERT_TRUE(cruise->changePending());

  // The user selects the NVR channel; it lists its own routes and tracks.
  current = nvrCh.get();
  panel->resetForCurrentDevice();
  answer(orbit("3,5;4,5;5,5"));
  answer(locus(0));
  EXPECT_TRUE(cruise->changePending()) << "another camera's route list taken as the read back of this one's change";
  EXPECT_EQ(cruise->pointModel()->rowCount(), 1) << "another camera's points shown for this one";
  EXPECT_TRUE(track->isRecording()) << "another camera's track list said this one stopped recording";
  EXPECT_EQ(track->m_btnRecord->text(), "Stop record");

  // The camera's own answers still reach its editors.
  answerFrom(camera.get(), orbit("7,10;8,20"));
  EXPECT_FALSE(cruise->changePending());
  EXPECT_FALSE(cruise->hintBox()->isVisible()) << cruise->hintBox()->text().toStdString();
  ASSERT_EQ(cruise->pointModel()->rowCount(), 2);
  EXPECT_EQ(cruise->pointModel()->item(1, 0)->text(), "8");
  sent.clear();
  click(track->m_btnRecord);
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.front().handle, camera->loginHandle);
  EXPECT_EQ(sent.front().text, ptztext::stopRecordLocus(1).toStdString());
  answerFrom(camera.get(), locus(0));
  EXPECT_FALSE(track->changePending());
  EXPECT_FALSE(track->isRecording());
  EXPECT_FALSE(track->hintBox()->isVisible()) << track->hintBox()->text().toStdString();
}

// Calling or stopping a route: the camera answers nothing when it takes the
// command, so what the user is told of is a send that failed and the
// camera's refusal of the command the page sent.
struct RouteActionCase {
  int page;            // 2 orbit, 3 cruise
  bool run;            // Call (the first row), else Stop
  const char* refusal;  // the camera's answer
  const char* hint;
};

const RouteActionCase kRouteActionCases[] = {
    {3, true, "<AutoOrbit Result=\"-1\"/>", "The camera did not start the cruise route."},
    {3, false, "<StopOrbit Result=\"-1\"/>", "The camera did not stop the cruise route."},
    {2, true, "<StartLocus Result=\"-1\"/>", "The camera did not start the orbit route."},
    {2, false, "<StopLocus Result=\"-1\"/>", "The camera did not stop the orbit route."},
};

TEST_F(PtzPanel, ARouteCallOrStopTheCameraRefusedOrThatWasNotSentIsSaid) {
  const auto& cases = kRouteActionCases;
  current = camera.get();
  panel->resetForCurrentDevice();
  answer("<GetOrbitList time_min=\"1\" time_max=\"60\" preset_max=\"4\" normal_line_max=\"2\" track_line_max=\"1\"/>\n<normal_line_data/>");
  answer("<GetLocusList line_max=\"2\" recording=\"0\"/>\n<line_data/>");
  for (const RouteActionCase& c : cases) {
    SCOPED_TRACE(c.refusal);
    panel->switchToPage(c.page);
    QListView* list = c.page == 3 ? panel->cruisePage()->listView() : panel->orbitPage()->listView();
    QPushButton* run = c.page == 3 ? panel->cruisePage()->m_btnCruiseRun : panel->orbitPage()->m_btnOrbitRun;
    QPushButton* stop = c.page == 3 ? panel->cruisePage()->m_btnCruiseStop : panel->orbitPage()->m_btnOrbitStop;
    QNvrWebMessageBox* box = c.page == 3 ? panel->cruisePage()->hintBox() : panel->orbitPage()->hintBox();
    list->setCurrentIndex(list->model()->index(0, 0));
    box->hide();
    sent.clear();
    click(c.run ? run : stop);
    ASSERT_EQ(sent.size(), 1u);
    // Another command's refusal, or a taken command, is not this one's word.
    answer("<AddOrbit Result=\"-1\"/>");
    answer(QByteArray(c.refusal).replace("-1", "0"));
    EXPECT_FALSE(box->isVisible()) << box->text().toStdString();
    answer(c.refusal);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->text().toStdString(), c.hint);
    // A refusal that arrives once the page works on another camera is not its.
    click(c.run ? run : stop);
    box->hide();
    current = nvrCh.get();
    panel->resetForCurrentDevice();
    panel->switchToPage(c.page);
    answer(c.refusal);
    EXPECT_FALSE(box->isVisible()) << "a refusal taken for a command the page did not send this camera";
    current = camera.get();
    panel->resetForCurrentDevice();
    answer("<GetOrbitList time_min=\"1\" time_max=\"60\" preset_max=\"4\" normal_line_max=\"2\" track_line_max=\"1\"/>\n<normal_line_data/>");
    answer("<GetLocusList line_max=\"2\" recording=\"0\"/>\n<line_data/>");
    panel->switchToPage(c.page);
    list->setCurrentIndex(list->model()->index(0, 0));
    // The command does not leave: said at once.
    g_refuse = "Orbit";
    if (c.page == 2) g_refuse = "Locus";
    click(c.run ? run : stop);
    g_refuse = nullptr;
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->text().toStdString(), "The command could not be sent to the camera.");
  }
}

// A camera that took a call or stop answers nothing: once the deadline has
// passed, a refusal is another command's (or a late one), not this click's.
TEST_F(PtzPanel, ARouteCallOrStopRefusalAfterTheDeadlineIsNotTold) {
  struct DeadlineReset {
    ~DeadlineReset() { PtzChangeWait::setDeadlineMs(0); }
  } reset;
  PtzChangeWait::setDeadlineMs(100);
  current = camera.get();
  panel->resetForCurrentDevice();
  answer("<GetOrbitList time_min=\"1\" time_max=\"60\" preset_max=\"4\" normal_line_max=\"2\" track_line_max=\"1\"/>\n<normal_line_data/>");
  answer("<GetLocusList line_max=\"2\" recording=\"0\"/>\n<line_data/>");
  for (const RouteActionCase& c : kRouteActionCases) {
    SCOPED_TRACE(c.refusal);
    panel->switchToPage(c.page);
    const bool cruise = c.page == 3;
    QListView* list = cruise ? panel->cruisePage()->listView() : panel->orbitPage()->listView();
    QPushButton* run = cruise ? panel->cruisePage()->m_btnCruiseRun : panel->orbitPage()->m_btnOrbitRun;
    QPushButton* stop = cruise ? panel->cruisePage()->m_btnCruiseStop : panel->orbitPage()->m_btnOrbitStop;
    QNvrWebMessageBox* box = cruise ? panel->cruisePage()->hintBox() : panel->orbitPage()->hintBox();
    auto watched = [&] { return cruise ? panel->cruisePage()->actionWatched() : panel->orbitPage()->actionWatched(); };
    list->setCurrentIndex(list->model()->index(0, 0));
    box->hide();
    click(c.run ? run : stop);
    EXPECT_TRUE(watched());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !watched(); }, 5000)) << "the watch never ended";
    answer(c.refusal);
    EXPECT_FALSE(box->isVisible()) << "a late refusal told as this click's: " << box->text().toStdString();
  }
}

// A route list cut after its summary holds none of the camera's points: it
// is no word on a change, and the points last read whole stay.
TEST_F(PtzPanel, ARouteListCutAfterItsSummaryIsNotTakenAsWhole) {
  const QByteArray head =
      "<GetOrbitList time_min=\"1\" time_max=\"60\" preset_max=\"4\" normal_line_max=\"2\" track_line_max=\"1\"/>\n";
  current = camera.get();
  panel->resetForCurrentDevice();
  QByteArray presets = "x\n2^7^8^\ny";
  panel->AnalyzeData(presets.data(), const_cast<VEC_PTZPRESET&>(panel->presets()));
  answer(head + "<normal_line_data line_0=\"7,10\"/>\n<track_line_data/>");
  panel->switchToPage(3);
  click(panel->cruisePage()->m_btnCruiseEdit);
  PTZCruiseEditWidget* ed = panel->cruisePage()->editor();
  ed->m_cbbAddPreset->setCurrentIndex(1);
  ed->m_leStayTime->setText("20");
  click(ed->m_btnAdd);
  ASSERT_TRUE(ed->changePending());
  answer(head);
  EXPECT_FALSE(ed->changePending());
  EXPECT_EQ(ed->hintBox()->text().toStdString(), "The camera's answer could not be read; the change is not confirmed.");
  EXPECT_EQ(ed->pointModel()->rowCount(), 1);
  EXPECT_EQ(panel->normalLineData().size(), 1) << "the camera's points taken as gone";
  EXPECT_EQ(panel->cruiseInfo().normal_line_max, 2);
  // A camera without routes lists no points.
  answer("<GetOrbitList time_min=\"1\" time_max=\"60\" preset_max=\"4\" normal_line_max=\"0\" track_line_max=\"0\"/>");
  EXPECT_EQ(panel->cruiseInfo().normal_line_max, 0);
  EXPECT_TRUE(panel->normalLineData().isEmpty());
}

// Opening the track editor, or choosing a track, shows the humanoid tracking
// the camera listed for it; only the user's own click on the box changes it.
TEST_F(PtzPanel, ShowingATracksHumanoidTrackingSendsNothing) {
  current = camera.get();
  panel->resetForCurrentDevice();
  answer("<GetLocusList line_max=\"2\" recording=\"0\"/>\n<line_data line_0=\"1,1,2;2,1,1\"/>");
  panel->switchToPage(2);
  sent.clear();
  click(panel->orbitPage()->m_btnOrbitEdit);
  PTZOrbitEditWidget* ed = panel->orbitPage()->editor();
  EXPECT_TRUE(ed->m_ckbTrack->isChecked());
  ed->m_cbbOrbitRoute->setCurrentIndex(1);
  EXPECT_FALSE(ed->m_ckbTrack->isChecked());
  ed->m_cbbOrbitRoute->setCurrentIndex(0);
  EXPECT_TRUE(ed->m_ckbTrack->isChecked());
  for (const Sent& s : sent) EXPECT_EQ(s.text.find("SetLocus"), std::string::npos) << s.text;
}

// A click on the humanoid tracking box: the box shows what the camera's
// track list read back says, whatever the camera did with the change.
struct HumanoidCase {
  const char* answer;  // what follows the SetLocus (empty: nothing)
  bool checkedAfter;
  const char* hint;  // empty: none
};

TEST_F(PtzPanel, HumanoidTrackingShowsWhatTheCameraListsAfterAClick) {
  PtzChangeWait::setDeadlineMs(200);
  const HumanoidCase cases[] = {
      {"<GetLocusList line_max=\"2\" recording=\"0\"/>\n<line_data line_0=\"1,1,1;2,1,1\"/>", false, ""},
      {"<SetLocus Result=\"-1\"/>", true, "The camera did not turn humanoid tracking off for the track."},
      {"<GetLocusList line_max=\"2\" recording=\"0\"/>\n<line_data line_0=\"1,1,2;2,1,1\"/>", true,
       "The camera did not turn humanoid tracking off for the track."},
      {"<GetLocusList line_max=\"2\" recording=\"0\"/>\n<line_data line_0=\"1,1", true,
       "The camera's answer could not be read; the change is not confirmed."},
      {"<GetLocusList line_max=\"2\" recording=\"0\"/>\n", true,
       "The camera's answer could not be read; the change is not confirmed."},
      {"", true, "The camera did not answer; the change is not confirmed."},
  };
  for (const HumanoidCase& c : cases) {
    SCOPED_TRACE(c.answer);
    current = camera.get();
    panel->resetForCurrentDevice();
    answer("<GetLocusList line_max=\"2\" recording=\"0\"/>\n<line_data line_0=\"1,1,2;2,1,1\"/>");
    panel->switchToPage(2);
    click(panel->orbitPage()->m_btnOrbitEdit);
    PTZOrbitEditWidget* ed = panel->orbitPage()->editor();
    answer("<GetLocusList line_max=\"2\" recording=\"0\"/>\n<line_data line_0=\"1,1,2;2,1,1\"/>");  // the Edit's list
    ASSERT_TRUE(ed->m_ckbTrack->isChecked());
    ed->hintBox()->hide();
    sent.clear();
    QTest::mouseClick(ed->m_ckbTrack, Qt::LeftButton);
    ASSERT_EQ(texts(), (std::vector<std::string>{ptztext::setLocus(1, 1).toStdString(),
                                                 "<channelid>-1</channelid>\n<xml>\n<cmd>GetLocusList</cmd>\n</xml>"}));
    EXPECT_TRUE(ed->m_ckbTrack->isChecked()) << "shown off before the camera said so";
    EXPECT_FALSE(ed->m_ckbTrack->isEnabled());
    if (*c.answer)
      answer(c.answer);
    else
      EXPECT_TRUE(QTest::qWaitFor([&] { return !ed->changePending(); }, 5000));
    EXPECT_FALSE(ed->changePending());
    EXPECT_TRUE(ed->m_ckbTrack->isEnabled());
    EXPECT_EQ(ed->m_ckbTrack->isChecked(), c.checkedAfter);
    EXPECT_EQ(panel->locusLineData().size(), 2) << "the tracks' entries taken as gone";
    EXPECT_EQ(ed->hintBox()->isVisible(), *c.hint != 0);
    if (*c.hint) EXPECT_EQ(ed->hintBox()->text().toStdString(), c.hint);
    // What the box shows stays with the track.
    ed->m_cbbOrbitRoute->setCurrentIndex(1);
    ed->m_cbbOrbitRoute->setCurrentIndex(0);
    EXPECT_EQ(ed->m_ckbTrack->isChecked(), c.checkedAfter);
    ed->close();
  }
  PtzChangeWait::setDeadlineMs(0);
}

// A locate save awaits the camera's settings read back; the selection moves
// to another camera meanwhile, which lists its own settings.
TEST_F(PtzPanel, ALocateSaveIsConfirmedOnlyByItsOwnCamera) {
  auto locate = [](int status) {
    return "<GetLocateCfg status=\"" + QByteArray::number(status) +
           "\" time_min=\"5\" time_max=\"20\" time_step=\"5\" time_now=\"10\"/>";
  };
  current = camera.get();
  panel->resetForCurrentDevice();
  answer(locate(0));
  panel->switchToPage(4);
  PTZLocateWidget* page = panel->locatePage();
  page->m_cbbLocateStatus->setCurrentIndex(1);
  click(page->m_btnSave);
  ASSERT_TRUE(page->changePending());

  current = nvrCh.get();
  panel->resetForCurrentDevice();
  answer(locate(1));
  EXPECT_TRUE(page->changePending()) << "another camera's settings taken as this camera's read back";
  EXPECT_FALSE(page->messageBox()->isVisible()) << page->messageBox()->text().toStdString();
  EXPECT_EQ(camera->locateStatus, 0);
  answerFrom(camera.get(), locate(1));
  EXPECT_FALSE(page->changePending());
  EXPECT_EQ(page->messageBox()->text().toStdString(), "Successfully saved");
  EXPECT_EQ(camera->locateStatus, 1);
}

}  // namespace
