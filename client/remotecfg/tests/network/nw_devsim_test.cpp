// The network pages against devsim: the dialog opened the way the program
// opens it for a devsim camera, a page selected as the user selects it,
// filled from devsim's answers, changed and saved; what the save wrote is
// read back from devsim's parameter store over its control port, and the
// network restart brings the page back.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

#include "core/globals.h"
#include "device/device_request.h"
#include "devsim_process.h"  // platform/orvalink/tests
#include "hub_fixture.h"     // client/mainwindow/tests
#include "dialog_walk.h"
#include "devsim_suite.h"
#include "hw_audio_board_input_widget.h"
#include "nw_ethernet_widget.h"
#include "nw_gb28181_widget.h"
#include "nw_meida_widget.h"
#include "nw_network_status_widget.h"
#include "nw_ptz_widget.h"
#include "nw_test_support.h"
#include "widgets/ip_address_edit.h"
#include "widgets/push_button.h"

using namespace nwt;

namespace {

class NetworkPagesDevsim : public rcwalk::DevsimSuite<NetworkPagesDevsim> {
 public:
  static constexpr const char* kPassword = "pw-nw";
  static std::vector<std::string> devsimArgs(const std::string& pwFile) {
    return {"--device",
                            "id=CAMNW,type=camera,remote-config=1,cloud-id=NW0001.kalmoracloud.com,main=320x180,"
                            "sub=256x144,caps=ALL_NET_CONNECT/NETWORK_MTU_ADD/RTP_PACKET_SIZE_ADD/CLOUD_PASSWORD/"
                            "HWCFG_INFO_IPC,password-file=" + pwFile};
  }
  static constexpr bool kSkinDir = true;

 protected:
  void SetUp() override {
    DevsimSuite::SetUp();
    RemoteConfigSetting::setFactoryModeReader([] { return true; });
    // A save's outcome comes with the device's answer, inside the dialog.
    RemoteCfg_Widget::setNotifier([this](QWidget*, const QString& t, const QString& x) { told << t + "|" + x; });
  }
  void TearDown() override {
    RemoteCfg_Widget::setNotifier(nullptr);
    setDeviceAnswerDeadlineMs(0);
    RemoteConfigSetting::setFactoryModeReader(nullptr);
    DevsimSuite::TearDown();
  }
  DevInfoPtr camera() {
    const int h = rcwalk::loginCamera(*sim, "CAMNW", "pw-nw");
    handles.push_back(h);
    return addRecord(QString("127.0.0.1:%1").arg(sim->port("CAMNW")), DEV_KIND_LOCAL, h);
  }
  // Opens the dialog as the device list does and runs step every 20 ms until
  // it returns true (the dialog is then closed) or 15 s pass.
  bool openAndRun(ORV_DEV_INFO* dev, const std::function<bool(RemoteConfigSetting*)>& step) {
    return rcwalk::openAndRun(dev, step, 15000);
  }

  // The page shown once its answer is in: selected once the tree is filed
  // from devsim's capability list; null until then.
  template <typename Page>
  static Page* shown(RemoteConfigSetting* dlg, int id, bool* selected) {
    if (!*selected) {
      if (!dlg->isFiled(105) || !dlg->isFiled(id)) return nullptr;
      *selected = dlg->selectPage(id);
      return nullptr;
    }
    auto* page = qobject_cast<Page*>(dlg->page(id));
    return page && dlg->shownPage() == page ? page : nullptr;
  }
  static std::string param(int code) { return sim->control("param CAMNW " + std::to_string(code)); }
  static bool stored(int code, const std::string& piece) { return param(code).find(piece) != std::string::npos; }
  static void shot(QWidget* dlg, const QString& name) {
    const QString dir = qEnvironmentVariable("KALMORA_SCREENSHOT_DIR");
    if (dir.isEmpty()) return;
    QDir().mkpath(dir);
    dlg->resize(1100, 760);
    dlg->grab().save(dir + "/" + name);
  }

  QStringList told;
};

}  // namespace

TEST_F(NetworkPagesDevsim, StatusPageShowsTheCamerasNetworkAndCloud) {
  // The camera has a cloud password, so its QR code needs one set.
  ASSERT_NE(sim->control("set-param CAMNW 315 <P2PConfig Enable=\"1\" SyncTime=\"1\" Passwd=\"qrpass12\"/>")
                .find("\"ok\":true"),
            std::string::npos);
  DevInfoPtr cam = camera();
  QString seen, qrText;
  bool reselected = false, qrShown = false;
  const bool ok = openAndRun(cam.get(), [&](RemoteConfigSetting* dlg) {
    auto* page = qobject_cast<NW_NetWorkStatus_Widget*>(dlg->page(100));
    if (!page || !dlg->isFiled(105)) return false;
    if (!reselected) {
      // The capability record came after the first status answer (this
      // client had none cached): the user opens the page again.
      reselected = dlg->selectPage(101) && dlg->selectPage(100);
      return false;
    }
    if (dlg->shownPage() != page || !page->wiredValue(2)) return false;
    seen = page->wiredValue(2)->text() + "|" + page->wiredValue(1)->text() + "|" + page->loginStatusValue()->text() +
           "|" + page->cloudIdValue()->text();
    qrShown = !page->qrLabel()->isHidden();
    qrText = page->lastQrText();
    shot(dlg, "remote_config_network_status.png");
    return true;
  });
  EXPECT_TRUE(ok) << seen.toStdString();
  EXPECT_EQ(seen, "127.0.0.1|Static IP|Online|NW0001");
  EXPECT_TRUE(qrShown);
  EXPECT_TRUE(qrText.startsWith(NW_NetWorkStatus_Widget::appDownloadAddress())) << qrText.toStdString();
  QByteArray scrambled;
  NW_NetWorkStatus_Widget::scrambleLoginText("NW0001.kalmoracloud.com", "admin", "qrpass12", &scrambled);
  EXPECT_TRUE(qrText.endsWith(QString::fromLatin1(scrambled))) << "the whole cloud ID and the P2P password";
}

// The camera garbles its cloud host answer: the status page is not shown
// with an open-cloud button that guesses the login switch (it offered
// "Enable" for a camera whose cloud login is on). The read failure says why;
// Retry, once the camera answers whole, reads both and shows the page.
TEST_F(NetworkPagesDevsim, AGarbledCloudLoginAnswerKeepsTheStatusPageUnreadUntilRetry) {
  ASSERT_TRUE(sim->failAnswer("CAMNW", "get", 315, oltest::Devsim::Answer::Garble));
  struct Clear {
    ~Clear() { sim->clearAnswerFaults("CAMNW"); }
  } clear;
  DevInfoPtr cam = camera();
  ASSERT_TRUE(sim->clearReceived("CAMNW"));
  QString failure;
  bool retried = false, shownUnread = false, offered = true;
  const bool ok = openAndRun(cam.get(), [&](RemoteConfigSetting* dlg) {
    auto* page = qobject_cast<NW_NetWorkStatus_Widget*>(dlg->page(100));
    // The tree is filed from the capability record, which may come after
    // the first status answer: the page is read again then.
    if (!page || !dlg->isFiled(105)) return false;
    ZEL_Wait_Widge* wait = dlg->waitPage();
    if (!retried) {
      shownUnread |= dlg->shownPage() == page;
      if (dlg->shownPage() != wait || !wait->failureShown()) return false;
      failure = wait->waitText();
      sim->clearAnswerFaults("CAMNW");
      retried = true;
      wait->retryButton()->click();
      return false;
    }
    if (dlg->shownPage() != page) return false;
    offered = !page->openCloudButton()->isHidden();
    return true;
  });
  EXPECT_TRUE(ok) << "retried: " << retried << ", failure: " << failure.toStdString();
  EXPECT_FALSE(shownUnread) << "the status page was shown with the cloud login switch unread";
  EXPECT_TRUE(failure.contains("could not be understood")) << failure.toStdString();
  EXPECT_FALSE(offered) << "the camera's cloud login is on";
  EXPECT_GE(sim->received("CAMNW", "get", 315), 2) << "read, then read again on Retry";
}

// The camera refuses its cloud host answer and does not answer the status
// request: Retry, pressed while that status request still waits, reads both
// again, and the page shows once the camera answers both (it waited out the
// deadline and said "did not answer" though both answers came).
TEST_F(NetworkPagesDevsim, RetryWhileTheStatusReadStillWaitsShowsThePageOnceBothAreAnswered) {
  setDeviceAnswerDeadlineMs(5000);
  ASSERT_TRUE(sim->failAnswer("CAMNW", "cmd", 1026, oltest::Devsim::Answer::Silent));
  ASSERT_TRUE(sim->failAnswer("CAMNW", "get", 315, oltest::Devsim::Answer::Refuse));
  struct Clear {
    ~Clear() { sim->clearAnswerFaults("CAMNW"); }
  } clear;
  DevInfoPtr cam = camera();
  QString failure, after;
  bool retried = false;
  const bool ok = openAndRun(cam.get(), [&](RemoteConfigSetting* dlg) {
    auto* page = qobject_cast<NW_NetWorkStatus_Widget*>(dlg->page(100));
    if (!page || !dlg->isFiled(105)) return false;
    ZEL_Wait_Widge* wait = dlg->waitPage();
    if (!retried) {
      if (dlg->shownPage() != wait || !wait->failureShown()) return false;
      failure = wait->waitText();
      if (!page->readingCodes().contains(1026)) return true;  // the status request is no longer waiting
      sim->clearAnswerFaults("CAMNW");
      retried = true;
      wait->retryButton()->click();
      return false;
    }
    if (wait->failureShown()) {
      after = wait->waitText();
      return true;
    }
    return dlg->shownPage() == page;
  });
  EXPECT_TRUE(ok);
  EXPECT_TRUE(retried) << "no Retry while the status request waited: " << failure.toStdString();
  EXPECT_TRUE(failure.contains("cloud host settings")) << failure.toStdString();
  EXPECT_TRUE(failure.contains("error -1")) << failure.toStdString();
  EXPECT_TRUE(after.isEmpty()) << "after Retry: " << after.toStdString();
  EXPECT_GE(sim->received("CAMNW", "cmd", 1026), 2) << "asked, then asked again on Retry";
}

TEST_F(NetworkPagesDevsim, EthernetSaveRestartsTheNetwork) {
  DevInfoPtr cam = camera();
  bool selected = false, saved = false;
  QString seen;
  NW_Ethernet_Widget* page = nullptr;
  const bool ok = openAndRun(cam.get(), [&](RemoteConfigSetting* dlg) {
    if (!saved) {
      page = shown<NW_Ethernet_Widget>(dlg, 101, &selected);
      if (!page || !page->isBuilt() || page->ipEdit()->text().isEmpty()) return false;
      seen = page->ipEdit()->text() + "|" + page->maskEdit()->text() + "|" + page->mtuEdit()->text();
      page->dns2Edit()->setText("8.8.4.4");
      page->mtuEdit()->setText("1400");
      page->allNetBox()->setCurrentIndex(1);
      shot(dlg, "remote_config_ethernet.png");
      saved = true;
      page->saveButton()->click();
      return false;
    }
    // Saved, restarted, and shown again.
    return dlg->shownPage() == page && dlg->waitPage()->waitText() == "Restarting the network, please wait..." &&
           stored(305, "DNS2=\\\"8.8.4.4\\\"");
  });
  EXPECT_TRUE(ok);
  EXPECT_EQ(seen, "127.0.0.1|255.0.0.0|1500");
  EXPECT_TRUE(stored(305, "MTU=\\\"1400\\\"")) << param(305);
  EXPECT_TRUE(stored(305, "AllNetConnectEnable=\\\"1\\\"")) << param(305);
}

TEST_F(NetworkPagesDevsim, MediaStreamAndGb28181SaveIntoTheStore) {
  DevInfoPtr cam = camera();
  bool selectedMedia = false, selectedGb = false, savedMedia = false, savedGb = false;
  QString box, state;
  const bool ok = openAndRun(cam.get(), [&](RemoteConfigSetting* dlg) {
    if (!savedMedia) {
      auto* page = shown<NW_Meida_Widget>(dlg, 108, &selectedMedia);
      if (!page || !page->webPortEdit() || page->webPortEdit()->text().isEmpty()) return false;
      EXPECT_EQ(page->mediaPortEdit()->text(), "554");
      page->webPortEdit()->setText("8080");
      page->rtpSizeEdit()->setText("9000");
      shot(dlg, "remote_config_media_stream.png");
      savedMedia = true;
      box = boxOf([&] { page->saveButton()->click(); });
      return false;
    }
    if (!savedGb) {
      state = QString("media saved, shown %1 wait '%2' current %3 stored %4")
                  .arg(dlg->shownPage() ? dlg->shownPage()->metaObject()->className() : "none")
                  .arg(dlg->waitPage()->waitText())
                  .arg(dlg->currentPage() ? dlg->currentPage()->metaObject()->className() : "none")
                  .arg(stored(600, "WEBPort=\\\"8080\\\""));
      if (!selectedGb && (!stored(600, "WEBPort=\\\"8080\\\"") || dlg->shownPage() != dlg->page(108))) return false;
      auto* page = shown<NW_GB28181_Widget>(dlg, 111, &selectedGb);
      state = QString("gb selected %1 page %2").arg(selectedGb).arg(page != nullptr);
      if (!page || !page->enableBox()) return false;
      page->enableBox()->setChecked(true);
      page->userNameEdit()->setText("cam \"north\"");
      page->idEdit()->setText("34020000001320000007");
      page->passwordEdit()->setText("sip&pw");
      page->passwordAgainEdit()->setText("sip&pw");
      shot(dlg, "remote_config_gb28181.png");
      savedGb = true;
      state = "gb saving: " + boxOf([&] { page->saveButton()->click(); });
      return false;
    }
    return stored(316, "DevID=\\\"34020000001320000007\\\"") && dlg->shownPage() == dlg->page(111);
  });
  EXPECT_TRUE(ok) << state.toStdString();
  EXPECT_EQ(box, "") << "nothing is reported before the device answers";
  EXPECT_EQ(rcwalk::outcomes(), QStringList({"Successe|Configuration successe"}));
  EXPECT_TRUE(stored(600, "RTPPacketSize=\\\"9000\\\"")) << param(600);
  EXPECT_TRUE(stored(316, "Enable=\\\"1\\\"")) << param(316);
  EXPECT_TRUE(stored(316, "DevName=\\\"cam &quot;north&quot;\\\"")) << param(316);
  EXPECT_TRUE(stored(316, "Passwd=\\\"sip&amp;pw\\\"")) << param(316);
}

TEST_F(NetworkPagesDevsim, CloudPasswordAndAudioBoard) {
  DevInfoPtr cam = camera();
  bool selectedCloud = false, selectedBoard = false, savedCloud = false, savedBoard = false;
  QString box;
  const bool ok = openAndRun(cam.get(), [&](RemoteConfigSetting* dlg) {
    if (!savedCloud) {
      auto* page = shown<NW_Ptz_Widget>(dlg, 105, &selectedCloud);
      if (!page || !page->passwordEdit()) return false;
      page->passwordEdit()->setText("cloudpw12");
      page->confirmEdit()->setText("cloudpw12");
      shot(dlg, "remote_config_cloud_host.png");
      savedCloud = true;
      page->saveButton()->click();
      return false;
    }
    if (!savedBoard) {
      if (!selectedBoard &&
          (RemoteCfgData::getInstance()->p2pConfig.Passwd != "cloudpw12" || dlg->shownPage() != dlg->page(105)))
        return false;
      auto* page = shown<HW_Audio_Board_Input_Widget>(dlg, 700, &selectedBoard);
      if (!page || !page->brightnessEdit()) return false;
      EXPECT_EQ(page->brightnessEdit()->text(), "50");
      page->brightnessEdit()->setText("80");
      page->audioBox()->setCurrentIndex(1);
      shot(dlg, "remote_config_audio_board.png");
      savedBoard = true;
      // The outcome is reported once the device answered the command.
      RemoteCfg_Widget::setNotifier([&box](QWidget*, const QString& t, const QString& x) { box = t + "|" + x; });
      page->saveButton()->click();
      return false;
    }
    return !box.isEmpty() && stored(1201, "LightVal=\\\"80\\\"");
  });
  RemoteCfg_Widget::setNotifier(nullptr);
  EXPECT_TRUE(ok);
  EXPECT_TRUE(stored(315, "Passwd=\\\"cloudpw12\\\"")) << param(315);
  EXPECT_EQ(box, "Successe|Configuration successe");
  EXPECT_TRUE(stored(1201, "AudioInputType=\\\"1\\\"")) << param(1201);
}
