// The video grid's NVR channel management dialog: the grid creates the one
// dialog with its panes and keeps it; the dialog reaches the grid through
// ChannelManageHost (stopping the pane of a deleted channel, the
// remote-dialog flag, the NVR configuration window on its "Network" group),
// and the grid's answer relays (ChannelManageSink) hand it the NVR's answers.
#include <QDialog>
#include <QPointer>

#include "core/dev_info.h"
#include "core/device_registry.h"
#include "liveview/grid_services.h"
#include "liveview/main_view.h"
#include "liveview/mainview_video_widget.h"
#include "nvrconfig/ch_channel_manage_widget.h"
#include "nvrconfig/nvr_config.h"

class GridChannelManageLink : public QObject, public ChannelManageHost, public ChannelManageSink {
 public:
  explicit GridChannelManageLink(MainviewVideoWidget* grid) : QObject(grid), m_grid(grid) {}
  void setDialog(MainChannelManageWidget* dialog) { m_dialog = dialog; }

  // ChannelManageHost
  int stopDevicePreview(ORV_DEV_INFO* channelRecord) override { return m_grid->stopDevicePreview(channelRecord); }
  void setRemoteDialogShown(bool shown) override { m_grid->setRemoteDialogShown(shown); }
  void runNvrConfig(ORV_DEV_INFO* device, int channel, int group, const QRect& geometry) override {
    CNVRConfig* window = m_grid->nvrConfig();
    if (window == nullptr) return;
    window->setDevice(device, channel);
    window->setCurrentGroupIndex(-1);
    window->selectGroup(group);
    window->setGeometry(geometry);
    window->exec();
  }

  // ChannelManageSink
  int onSearchDevResponse(int handle, const char* xml) override {
    return m_dialog ? m_dialog->onSearchDevResponse(handle, xml) : 0;
  }
  int onChannelListResponse(ORV_DEV_INFO* device, const QString& xml) override {
    return m_dialog ? m_dialog->onChannelListResponse(device, xml) : 0;
  }
  int onModifyIPResponse(ORV_DEV_INFO* device, const char* xml) override {
    return m_dialog ? m_dialog->onModifyIPResponse(device, xml) : 0;
  }
  int onBatchModifyIPResponse(int handle, const char* xml) override {
    return m_dialog ? m_dialog->onBatchModifyIPResponse(handle, xml) : 0;
  }
  int onChannelOsdResponse(ORV_DEV_INFO* device, const char* xml) override {
    return m_dialog ? m_dialog->onChannelOsdResponse(device, xml) : 0;
  }

 private:
  MainviewVideoWidget* m_grid;
  QPointer<MainChannelManageWidget> m_dialog;
};

void MainviewVideoWidget::createChannelManager() {
  if (m_channelManager != nullptr) return;
  auto* link = new GridChannelManageLink(this);
  m_channelManager = new MainChannelManageWidget(this, link);
  link->setDialog(m_channelManager);
  m_channelManager->hide();
  setChannelManage(link);
}

QDialog* MainviewVideoWidget::prepareChannelManager(ORV_DEV_INFO* device) {
  if (m_channelManager == nullptr || device == nullptr) return nullptr;
  // A pane shows an NVR's channel record; the dialog manages the NVR itself.
  if (device->channelNo > 0) {
    ORV_DEV_INFO* nvr = nullptr;
    DeviceRegistry* reg = m_services ? m_services->registry() : nullptr;
    if (reg == nullptr || reg->getDevInfo(fieldText(device->key), &nvr) != 0 || nvr == nullptr) return nullptr;
    device = nvr;
  }
  m_channelManager->setDevice(device);
  m_channelManager->onSearchDevBtnClicked();
  m_channelManager->initView();
  m_channelManager->setGeometry(m_channelManager->openingGeometry());
  setRemoteDialogShown(true);
  return m_channelManager;
}

bool MainView::channelManagerVisible() {
  return m_videoWidget && m_videoWidget->channelManager() && m_videoWidget->channelManager()->isVisible();
}
