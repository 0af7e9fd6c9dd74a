// The video grid's NVR channel management dialog: the grid creates the one
// dialog with its panes and keeps it; the dialog reaches the grid through
// ChannelManageHost (stopping the pane of a deleted channel, the
// remote-dialog flag, the NVR configuration window on its "Network" group);
// it hears the NVR's answers from the answer router.
#include <QDialog>
#include <QPointer>

#include "core/dev_info.h"
#include "core/device_registry.h"
#include "liveview/grid_services.h"
#include "liveview/main_view.h"
#include "liveview/mainview_video_widget.h"
#include "nvrconfig/ch_channel_manage_widget.h"
#include "nvrconfig/nvr_config.h"

class GridChannelManageLink : public QObject, public ChannelManageHost {
 public:
  explicit GridChannelManageLink(MainviewVideoWidget* grid) : QObject(grid), m_grid(grid) {}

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

 private:
  MainviewVideoWidget* m_grid;
};

void MainviewVideoWidget::createChannelManager() {
  if (m_channelManager != nullptr) return;
  auto* link = new GridChannelManageLink(this);
  m_channelManager = new MainChannelManageWidget(this, link);
  m_channelManager->hide();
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

