// The grid's NVR channel management dialog: created with the panes, prepared
// for an NVR (also from one of its channel records), hearing the NVR's
// answers from the answer router, and the remote-dialog flag it sets and
// clears.
#include <QApplication>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/device_registry.h"
#include "device/answer_router.h"
#include "device/device_host.h"
#include "device/remote_cfg_request.h"
#include "grid_test_support.h"
#include "nvrconfig/ch_channel_manage_widget.h"

namespace {

struct Sent {
  int code;
  std::string text;
};

TEST(GridChannelManager, PreparedForTheNvrAndFedByTheAnswerRouter) {
  std::vector<Sent> sent;
  RemoteCfgRequest::sdk().localGet = [&sent](int, int code, const char* text, int) {
    sent.push_back({code, text ? text : ""});
    return 0;
  };
  GridFixture f;
  DeviceRegistry registry;
  f.services->reg = &registry;
  MainChannelManageWidget::setRegistry(&registry);
  DeviceRegistry* before = DeviceHost::instance().registry();
  DeviceHost::instance().setRegistry(&registry);
  DevInfoPtr nvr = makeDevice("192.168.1.30", DEV_KIND_LOCAL_NVR);
  nvr->loginHandle = 41;
  nvr->channelCount = 4;
  registry.addDevInfo("192.168.1.30", nvr);
  DevInfoPtr channel3 = makeDevice("192.168.1.30", DEV_KIND_LOCAL_NVR, 3);
  channel3->loginHandle = 41;
  registry.addDevInfo("192.168.1.30-CH-3", channel3);

  MainChannelManageWidget* dlg = f.grid->channelManager();
  ASSERT_NE(dlg, nullptr);
  EXPECT_FALSE(dlg->isVisible());
  EXPECT_EQ(f.grid->prepareChannelManager(nullptr), nullptr);

  // A pane's channel record opens the dialog for its NVR.
  EXPECT_EQ(f.grid->prepareChannelManager(channel3.get()), dlg);
  EXPECT_EQ(dlg->device(), nvr.get());
  EXPECT_EQ(dlg->m_AddDevTableWidget->rowCount(), 4);
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.back().code, 3801);
  EXPECT_TRUE(f.grid->isRemoteDialogShown());
  EXPECT_FALSE(dlg->geometry().isEmpty());

  AnswerRouter& router = AnswerRouter::instance();
  router.deliverDeviceAnswer(41, 3803, "<ChannelInfo ChannelId=\"3\" IpAddr=\"192.168.1.52\" Protocol=\"ONVIF\" Status=\"2\"/>");
  ASSERT_NE(dlg->m_AddDevTableWidget->item(2, 1), nullptr);
  EXPECT_EQ(dlg->m_AddDevTableWidget->item(2, 1)->text(), "192.168.1.52");
  EXPECT_EQ(channel3->channelProtocol, 1);
  router.deliverDeviceAnswer(41, 3801, "<IPCINFO Protocol=\"ZEL\" IPAddress=\"192.168.1.77\"/>");
  EXPECT_EQ(dlg->searchRecords().size(), 1);
  // Another NVR's search answers are not this dialog's.
  DevInfoPtr other = makeDevice("192.168.1.31", DEV_KIND_LOCAL_NVR);
  other->loginHandle = 42;
  registry.addDevInfo("192.168.1.31", other);
  router.deliverDeviceAnswer(42, 3801, "<IPCINFO Protocol=\"ZEL\" IPAddress=\"192.168.1.78\"/>");
  EXPECT_EQ(dlg->searchRecords().size(), 1);

  dlg->onbtnCloseclicked();
  EXPECT_FALSE(f.grid->isRemoteDialogShown());
  EXPECT_EQ(dlg->m_AddDevTableWidget->rowCount(), 0);
  MainChannelManageWidget::setRegistry(nullptr);
  DeviceHost::instance().setRegistry(before);
  RemoteCfgRequest::resetSdk();
}

}  // namespace
