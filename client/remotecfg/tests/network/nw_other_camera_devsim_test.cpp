// Two devsim cameras: the remote configuration dialog of one is open while
// the network configuration of the other comes in (the answer to a request
// the user gave up on). The open dialog goes on showing its own camera.
#include <QApplication>
#include <QLabel>

#include <gtest/gtest.h>

#include <string>

#include "device/answer_router.h"
#include "device/remote_cfg_request.h"
#include "devsim_suite.h"
#include "dialog_walk.h"
#include "nw_network_status_widget.h"
#include "remotecfg/remote_cfg_data.h"
#include "widgets/push_button.h"

namespace {

class OtherCameraDevsim : public rcwalk::DevsimSuite<OtherCameraDevsim> {
 public:
  static constexpr const char* kPassword = "pw-nwo";
  // The camera configured has its cloud login on; the other one has none.
  static std::vector<std::string> devsimArgs(const std::string& pwFile) {
    return {"--device",
            "id=CAMOB,type=camera,remote-config=1,cloud-id=NWOB01.kalmoracloud.com,main=320x180,sub=256x144,"
            "password-file=" + pwFile,
            "--device", "id=CAMOA,type=camera,remote-config=1,main=320x180,sub=256x144,password-file=" + pwFile};
  }
  static constexpr bool kSkinDir = true;

 protected:
  DevInfoPtr camera(const char* id) {
    const int h = rcwalk::loginCamera(*sim, id, kPassword);
    handles.push_back(h);
    return addRecord(QString("127.0.0.1:%1").arg(sim->port(id)), DEV_KIND_LOCAL, h);
  }
};

}  // namespace

// Before: the other camera's answer replaced the network configuration in
// the store, and the configured camera's status page, shown again, offered
// "Open cloud" as though that camera's cloud login were off.
TEST_F(OtherCameraDevsim, AnotherCamerasNetworkConfigurationLeavesTheOpenDialogsCameraAlone) {
  ASSERT_NE(sim->control("set-param CAMOA 300 <NetworkConfig><LANConfig MacAddress=\"00:AA:00:00:00:0A\" DHCP=\"1\" "
                         "IPAddress=\"10.9.9.9\" Netmask=\"255.255.255.0\"/><P2PConfig Enable=\"0\" SyncTime=\"0\"/>"
                         "</NetworkConfig>")
                .find("\"ok\":true"),
            std::string::npos);
  DevInfoPtr configured = camera("CAMOB");
  DevInfoPtr other = camera("CAMOA");
  const int otherHandle = other->loginHandle;
  bool otherAnswered = false;
  AnswerSubscription heard = AnswerRouter::instance().subscribe(
      QString(), {300}, [&](const DeviceAnswer& a) { otherAnswered |= a.loginHandle == otherHandle; });

  // The status page is shown again after a visit to the Ethernet page:
  // once the tree is filed (the capability record may come after the first
  // status answer) and once the other camera has answered.
  enum Step { Filed, Away, Status, Other, AwayAgain, Back } step = Filed;
  std::string macBefore, macAfter, p2pAfter, seen;
  bool offeredBefore = true, offeredAfter = true;
  const bool ok = rcwalk::openAndRun(configured.get(), [&](RemoteConfigSetting* dlg) {
    auto* status = qobject_cast<NW_NetWorkStatus_Widget*>(dlg->page(100));
    if (!status || !dlg->isFiled(105)) return false;
    const RemoteCfgData* store = RemoteCfgData::getInstance();
    switch (step) {
      case Filed:
      case Other:
        if (step == Other) {
          if (!otherAnswered) return false;
          macAfter = store->lanConfig.MacAddress;
          p2pAfter = store->p2pConfig.Enable;
        }
        if (dlg->selectPage(101)) step = step == Filed ? Away : AwayAgain;
        return false;
      case Away:
      case AwayAgain:
        if (dlg->shownPage() != dlg->page(101)) return false;
        if (dlg->selectPage(100)) step = step == Away ? Status : Back;
        return false;
      case Status:
        if (dlg->shownPage() != status) return false;
        macBefore = store->lanConfig.MacAddress;
        offeredBefore = !status->openCloudButton()->isHidden();
        // The other camera answers now, while this dialog is open.
        EXPECT_EQ(RemoteCfgRequest::getInstance()->getConfig(other.get(), 300, nullptr, -1), 0);
        step = Other;
        return false;
      case Back:
        if (dlg->shownPage() != status) return false;
        offeredAfter = !status->openCloudButton()->isHidden();
        seen = status->wiredValue(0)->text().toStdString();
        return true;
    }
    return false;
  }, 30000);
  ASSERT_TRUE(ok) << "step " << step << ", the other camera answered: " << otherAnswered;
  EXPECT_FALSE(macBefore.empty());
  EXPECT_NE(macBefore, "00:AA:00:00:00:0A");
  EXPECT_FALSE(offeredBefore) << "the configured camera's cloud login is on";
  EXPECT_EQ(macAfter, macBefore) << "the store took the other camera's network configuration";
  EXPECT_EQ(p2pAfter, "1");
  EXPECT_FALSE(offeredAfter) << "the status page shows the other camera's cloud setting";
  EXPECT_EQ(seen, macBefore);
}
