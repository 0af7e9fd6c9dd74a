// The camera's configuration pages against a devsim camera that refuses,
// garbles or never answers: for one page of each family (system, alarm,
// analysis, video, media, network) the page's GET answered with a refusal,
// with a text that does not parse, or not at all leaves the wait page
// saying that the settings could not be read, with Retry, and no SET leaves;
// a refused SET is reported as the camera's refusal. devsim's stored
// settings are the same afterwards in every case.
#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>

#include <gtest/gtest.h>

#include <string>

#include "core/globals.h"
#include "device/device_request.h"
#include "devsim_process.h"  // platform/orvalink/tests
#include "dialog_walk.h"
#include "devsim_suite.h"
#include "hub_fixture.h"  // client/mainwindow/tests
#include "remotecfg/remote_cfg_data.h"
#include "remotecfg/remote_cfg_widget.h"

namespace {

using Answer = oltest::Devsim::Answer;

struct PageCase {
  const char* family;
  int page;
  const char* getFamily;  // the family of the page's own read
  int get;                // its code, and the stored answer the save replaces
  int set;                // the save's SET code
};

// One page of each family; each reads one group and saves it with one SET.
const PageCase kPages[] = {
    {"system", 501, "get", 202, 222},     // Time Setup
    {"alarm", 201, "get", 800, 822},      // Motion Alarm
    {"analysis", 253, "get", 1407, 1408},  // Face recognition
    {"video", 302, "get", 501, 523},      // Video Encode
    {"media", 301, "get", 500, 525},      // Time and Title
    {"network", 101, "get", 305, 325},    // Ethernet Setup
};

class CameraFaultsDevsim : public rcwalk::DevsimSuite<CameraFaultsDevsim> {
 public:
  static constexpr const char* kPassword = "pw-fault";
  static std::vector<std::string> devsimArgs(const std::string& pwFile) {
    return {"--device",
                            "id=CAMF,type=camera,remote-config=1,caps=FaceAnalysis/audio_support,main=320x180,"
                            "sub=256x144,password-file=" +
                                pwFile};
  }
  static constexpr bool kSkinDir = true;

 protected:
  void SetUp() override {
    DevsimSuite::SetUp();
    RemoteConfigSetting::setFactoryModeReader([] { return false; });
    setDeviceAnswerDeadlineMs(1500);  // the silent cases
    ASSERT_TRUE(sim->clearAnswerFaults("CAMF"));
  }
  void TearDown() override {
    sim->clearAnswerFaults("CAMF");
    setDeviceAnswerDeadlineMs(0);
    RemoteConfigSetting::setFactoryModeReader(nullptr);
    DevsimSuite::TearDown();
  }
  DevInfoPtr camera() {
    const int h = rcwalk::loginCamera(*sim, "CAMF", "pw-fault");
    handles.push_back(h);
    return addRecord(QString("127.0.0.1:%1").arg(sim->port("CAMF")), DEV_KIND_LOCAL, h);
  }
  // The page's Save button (every page names it "Save").
  static QAbstractButton* saveButton(QWidget* page) {
    for (QAbstractButton* b : page->findChildren<QAbstractButton*>())
      if (b->text() == QLatin1String("Save")) return b;
    return nullptr;
  }

};

}  // namespace

TEST_F(CameraFaultsDevsim, AnUnreadPageShowsTheFailureOffersRetryAndSendsNothing) {
  const struct {
    Answer how;
    const char* says;
  } faults[] = {{Answer::Refuse, "error -1"}, {Answer::Garble, "could not be understood"},
                {Answer::Silent, "did not answer"}};
  DevInfoPtr cam = camera();
  for (const PageCase& c : kPages) {
    for (const auto& f : faults) {
      SCOPED_TRACE(std::string(c.family) + " page " + std::to_string(c.page) + ", " + f.says);
      const std::string before = sim->param("CAMF", c.get);
      ASSERT_TRUE(sim->failAnswer("CAMF", c.getFamily, c.get, f.how));
      ASSERT_TRUE(sim->clearReceived("CAMF"));
      bool selected = false, retried = false;
      QString seen;
      const bool ok = rcwalk::openAndRun(
          cam.get(),
          [&](RemoteConfigSetting* dlg) {
            if (!rcwalk::selectOnce(dlg, c.page, &selected)) return false;
            ZEL_Wait_Widge* wait = dlg->waitPage();
            if (dlg->shownPage() != wait || !wait->failureShown()) return false;
            seen = wait->waitText();
            if (!retried) {
              // Retry asks again; the camera still fails, so the failure comes back.
              retried = true;
              wait->retryButton()->click();
              EXPECT_FALSE(wait->failureShown());
              return false;
            }
            return true;
          },
          15000);
      EXPECT_TRUE(ok) << seen.toStdString();
      EXPECT_TRUE(seen.contains("could not be read")) << seen.toStdString();
      EXPECT_TRUE(seen.contains(f.says)) << seen.toStdString();
      EXPECT_GE(sim->received("CAMF", c.getFamily, c.get), 2) << "read, then read again on Retry";
      EXPECT_EQ(sim->setsReceived("CAMF"), 0) << "no SET built from values that were not read";
      EXPECT_EQ(sim->param("CAMF", c.get), before);
      ASSERT_TRUE(sim->clearAnswerFaults("CAMF"));
    }
  }
}

TEST_F(CameraFaultsDevsim, ARefusedSaveIsReportedAndChangesNothing) {
  DevInfoPtr cam = camera();
  for (const PageCase& c : kPages) {
    SCOPED_TRACE(std::string(c.family) + " page " + std::to_string(c.page));
    const std::string before = sim->param("CAMF", c.get);
    ASSERT_TRUE(sim->failAnswer("CAMF", "set", c.set, Answer::Refuse));
    ASSERT_TRUE(sim->clearReceived("CAMF"));
    bool selected = false, saved = false;
    QString restartText;
    const bool ok = rcwalk::openAndRun(
        cam.get(),
        [&](RemoteConfigSetting* dlg) {
          if (saved) {
            if (rcwalk::outcomes().isEmpty()) return false;
            restartText = dlg->waitPage()->waitText();
            return true;
          }
          if (!rcwalk::selectOnce(dlg, c.page, &selected)) return false;
          RemoteCfg_Widget* page = dlg->page(c.page);
          if (!page || dlg->shownPage() != page) return false;
          QAbstractButton* save = saveButton(page);
          if (!save) return false;
          saved = true;
          save->click();
          return false;
        },
        15000);
    EXPECT_TRUE(ok);
    ASSERT_EQ(rcwalk::outcomes().size(), 1);
    EXPECT_TRUE(rcwalk::outcomes()[0].startsWith("Error|")) << rcwalk::outcomes()[0].toStdString();
    EXPECT_TRUE(rcwalk::outcomes()[0].contains("refused the settings (error -1)")) << rcwalk::outcomes()[0].toStdString();
    EXPECT_NE(restartText, "Restarting the network, please wait...") << "no restart after a refusal";
    EXPECT_EQ(sim->received("CAMF", "set", c.set), 1);
    EXPECT_EQ(sim->param("CAMF", c.get), before);
    ASSERT_TRUE(sim->clearAnswerFaults("CAMF"));
  }
}
