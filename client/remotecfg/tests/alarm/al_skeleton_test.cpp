// The analysis page skeleton (capability copy, gated requests, first-use
// build, model type, preview start and stop, repaint timer, save result) and
// the shared point and time functions.
#include <QGroupBox>

#include <gtest/gtest.h>

#include "save_answer.h"

#include <memory>

#include "al_analysis_page.h"
#include "al_item_widget_factory.h"
#include "al_page_shared.h"
#include "al_support.h"
#include "core/globals.h"
#include "device/remote_cfg_request.h"
#include "dialog_support.h"
#include "widgets/push_button.h"

namespace {

// A page built on the skeleton: GET 1407 when the copy has "FaceAnalysis".
class SkeletonPage : public AL_AnalysisPage {
 public:
  SkeletonPage(ORV_DEV_INFO* dev, int kind, bool preview) : AL_AnalysisPage(dev, nullptr, preview), m_kind(kind) {}
  int shown = 0;
  // A save as the pages send theirs.
  int save() { return m_io.saveSet(m_device, 1403, m_channel, "<SmartConfig/>", saveTexts()); }

 protected:
  void sendRequests() override {
    if (m_capability->FaceAnalysis) RemoteCfgRequest::getInstance()->getConfig(m_device, 1407, nullptr, m_channel);
  }
  int panelKind() const override { return m_kind; }
  QString groupTitle() const override { return QStringLiteral("Face recognition"); }
  void showConfig() override { ++shown; }

 private:
  int m_kind;
};

DeviceCapability faceCaps() {
  DeviceCapability c;
  c.FaceAnalysis = true;
  return c;
}

class Skeleton : public ::testing::Test {
 protected:
  DevInfoPtr dev = alt::camera(41);
};

}  // namespace

TEST_F(Skeleton, TheCapabilityCopyFollowsEveryRecord) {
  SkeletonPage page(dev.get(), 2, true);
  EXPECT_EQ(page.setDeviceInfo(nullptr), -1);
  EXPECT_EQ(page.capability(), nullptr);
  DeviceCapability cap = faceCaps();
  cap.entries[0].value = 4;
  cap.entries[1].value = 5;
  EXPECT_EQ(page.setDeviceInfo(&cap), 0);
  DeviceCapability* copy = page.capability();
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, &cap);
  EXPECT_TRUE(copy->FaceAnalysis);
  EXPECT_EQ(copy->entries[0].value, 0);
  EXPECT_EQ(copy->entries[1].value, 0);
  cap.FaceAnalysis = false;
  EXPECT_EQ(page.setDeviceInfo(&cap), 0);
  EXPECT_EQ(page.capability(), copy);  // copied into the same record
  EXPECT_FALSE(copy->FaceAnalysis);
  EXPECT_EQ(page.setDeviceInfo(nullptr), -1);
  EXPECT_FALSE(copy->FaceAnalysis);
}

TEST_F(Skeleton, RequestsGoOutOnlyWithTheCapabilityFlag) {
  alt::RequestLog rq;
  SkeletonPage page(dev.get(), 2, true);
  page.setChannel(3);
  page.setDevice(dev.get());
  EXPECT_TRUE(rq.gets.isEmpty()) << "no capability copy yet";
  DeviceCapability none;
  page.setDeviceInfo(&none);
  page.setDevice(dev.get());
  EXPECT_TRUE(rq.gets.isEmpty()) << "the flag is clear in the copy";
  DeviceCapability face = faceCaps();
  page.setDeviceInfo(&face);
  page.setDevice(dev.get());
  EXPECT_EQ(rq.gets, QStringList({"get 1407 ch3"}));
  EXPECT_EQ(page.device(), dev.get());
}

TEST_F(Skeleton, ASecondAnswerRefreshesWithoutBuildingAgain) {
  SkeletonPage page(dev.get(), 2, true);
  DeviceCapability face = faceCaps();
  page.setDeviceInfo(&face);
  EXPECT_FALSE(page.uiBuilt());
  EXPECT_EQ(page.panel(), nullptr);
  page.onRefreshUI();
  ASSERT_TRUE(page.uiBuilt());
  AL_ItemWidgetFactory* panel = page.panel();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->kind(), 2);
  EXPECT_EQ(page.groupBox()->title(), "Face recognition");
  EXPECT_EQ(page.groupBox()->styleSheet(), "QGroupBox::title{color:green;}");
  EXPECT_EQ(page.saveButton()->text(), "Save");
  EXPECT_EQ(page.defaultButton()->text(), "Default");
  EXPECT_TRUE(page.saveButton()->imageName().endsWith("/Skin/Default/MainWinodw/mw_button"));
  page.onRefreshUI();
  EXPECT_EQ(page.panel(), panel);
  EXPECT_EQ(page.findChildren<AL_ItemWidgetFactory*>().size(), 1);
  EXPECT_EQ(page.findChildren<QGroupBox*>().size(), 1);
  EXPECT_EQ(page.findChildren<PushButton*>().size(), 3);  // Save, Default and the panel's ReDrawLine
  EXPECT_EQ(page.shown, 2);
}

TEST_F(Skeleton, TheModelTypeReachesThePanelOnlyWhenItIsBuilt) {
  SkeletonPage page(dev.get(), 5, true);
  EXPECT_EQ(page.devModelType(), 100);
  page.setDevMType(101);  // the dialog's answer 1030
  DeviceCapability cap;
  cap.OfflinePushMsg = true;
  page.setDeviceInfo(&cap);
  page.onRefreshUI();
  EXPECT_EQ(page.panel()->devModelType(), 101);
  EXPECT_EQ(page.panel()->m_pushColumn, 3);
  page.setDevMType(100);
  EXPECT_EQ(page.devModelType(), 100);
  EXPECT_EQ(page.panel()->devModelType(), 101);
  // The panel keeps the record it was built with.
  cap.OfflinePushMsg = false;
  page.setDeviceInfo(&cap);
  EXPECT_TRUE(page.panel()->capability()->OfflinePushMsg);
}

TEST_F(Skeleton, PreviewStartsOnceAndStopsWhilePlaying) {
  alt::StreamStub streams;
  SkeletonPage page(dev.get(), 2, true);
  page.startPreview();  // no panel yet
  page.stopPreview();
  DeviceCapability face = faceCaps();
  page.setDeviceInfo(&face);
  page.onRefreshUI();
  page.startPreview();
  page.startPreview();  // already playing
  EXPECT_EQ(streams.calls, QStringList({"start 1"}));
  EXPECT_TRUE(page.panel()->isPreviewPlaying());
  page.stopPreview();
  page.stopPreview();  // no longer playing
  EXPECT_EQ(streams.calls, QStringList({"start 1", "stop 1"}));
  // Without a device nothing starts.
  SkeletonPage orphan(nullptr, 2, true);
  orphan.setDeviceInfo(&face);
  orphan.onRefreshUI();
  orphan.startPreview();
  EXPECT_EQ(streams.calls.size(), 2);
  // Kinds without a preview never start or stop a view.
  for (int kind : {4, 7}) {
    SkeletonPage none(dev.get(), kind, false);
    none.setDeviceInfo(&face);
    none.onRefreshUI();
    none.startPreview();
    none.stopPreview();
    EXPECT_EQ(none.panel()->previewView(), nullptr);
  }
  EXPECT_EQ(streams.calls.size(), 2);
}

TEST_F(Skeleton, TheTimerRepaintsOnlyAPlayingOpenGLView) {
  alt::StreamStub streams;
  const int mode = g_renderMode.load();
  SkeletonPage page(dev.get(), 2, true);
  page.repaintTick();  // no capability copy
  DeviceCapability face = faceCaps();
  page.setDeviceInfo(&face);
  page.onRefreshUI();
  page.repaintTick();  // not playing
  EXPECT_EQ(page.timerRepaints(), 0);
  page.startPreview();
  page.repaintTick();
  EXPECT_EQ(page.timerRepaints(), 1);
  g_renderMode = 1;  // the Direct3D view presents each frame itself
  page.repaintTick();
  EXPECT_EQ(page.timerRepaints(), 1);
  g_renderMode = mode;
  page.stopPreview();
}

// A send that failed is reported at once; a sent save waits for the
// device's answer, whose result decides.
TEST_F(Skeleton, SaveResultsAreReportedWhenTheDeviceAnswers) {
  alt::MessageCatcher boxes;
  SkeletonPage page(dev.get(), 2, true);
  int sendResult = -5;
  RemoteCfgRequest::sdk().localSet = [&](int, int, const char*, int) { return sendResult; };
  EXPECT_LT(page.save(), 0);
  EXPECT_EQ(boxes.shown, QStringList({"Error|Configuration failure"}));
  sendResult = 0;
  const struct {
    int answer;
    const char* shown;
  } cases[] = {{0, "Successe|Configuration successe"}, {3, "Successe|Configuration successe"},
               {-1, "Error|Configuration failure\nThe device refused the settings (error -1)."}};
  for (const auto& c : cases) {
    boxes.shown.clear();
    EXPECT_EQ(page.save(), 0);
    EXPECT_TRUE(boxes.shown.isEmpty()) << "nothing before the answer";
    EXPECT_FALSE(rcsave::answerSave(&page, 1402, 0));
    EXPECT_TRUE(rcsave::answerSave(&page, 1403, c.answer));
    EXPECT_EQ(boxes.shown, QStringList({c.shown}));
  }
  RemoteCfgRequest::resetSdk();
}

TEST(AlarmShared, NormalizeTimeText) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {{"8:5:3", "08:05:03"}, {"8::3", "08:00:03"}, {"8:5", "8:5"},         {"", ""},
               {"x:5:7", "00:05:07"}, {"23:59:59:12", "23:59:59"}, {"08:00:00", "08:00:00"}};
  for (const auto& c : cases) {
    QString t = c.in;
    normalizeTimeText(t);
    EXPECT_EQ(t, c.out) << c.in;
  }
}

TEST(AlarmShared, ValuesAreEscapedForTheirAttribute) {
  EXPECT_EQ(alXmlValue(QString("a\"b<c>&d")), "a&quot;b&lt;c&gt;&amp;d");
  EXPECT_EQ(alXmlValue(std::string("15")), "15");
}
