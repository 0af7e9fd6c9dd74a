/*
 * Connects the device list's abstract services to the real widgets and SDK calls. One adapter
 * forwards preview requests to the video grid, another shows message boxes and a selector dialog,
 * and a constant table supplies the device commands. The list works through these interfaces
 * alone, so other implementations can take their place. The factories return new objects, while
 * the grid and parent widget they wrap stay owned elsewhere and must outlive them.
 */
#include "devicelist/device_list_services.h"

#include <QMessageBox>

#include "core/dev_info.h"
#include "device/remote_cfg_request.h"
#include "liveview/grid_pane.h"
#include "liveview/mainview_video_widget.h"
#include "orvalink/orvalink.h"
#include "orvalink/orvalink_cloud.h"
#include "widgets/list_selector_dialog.h"

namespace {

class GridAdapter : public DeviceListGrid {
 public:
  explicit GridAdapter(MainviewVideoWidget* grid) : m_grid(grid) {}
  int startPreview(ORV_DEV_INFO* dev) override { return m_grid->startPreview(dev); }
  // Gives -1 for an index without a pane or a null device; otherwise the result is that of the
  // pane's startRealPlay, on the stream the grid chooses for this device and pane.
  int previewInPane(ORV_DEV_INFO* dev, int index) override {
    GridPane* pane = m_grid->pane(index);
    if (!pane || !dev) return -1;
    return pane->startRealPlay(dev, m_grid->chooseStream(dev, index));
  }
  int selectPaneOfDevice(ORV_DEV_INFO* dev) override { return m_grid->selectPaneOfDevice(dev); }
  QDialog* prepareChannelManager(ORV_DEV_INFO* dev) override { return m_grid->prepareChannelManager(dev); }
  int stopAllPreview(const QString& group, int flag) override { return m_grid->stopAllPreview(group, flag); }
  void clearRecentlyPlayStatus(int mode, int kinds, const QString& group) override {
    MainviewVideoWidget::clearRecentlyPlayStatus(mode, kinds, group);
  }
  int paneCount() override { return m_grid->getPaneCount(); }
  // Counts the panes that exist and are not in real play; an index for which the grid has no pane
  // counts as neither idle nor busy.
  int idlePaneCount() override {
    int n = 0;
    for (int i = 0; i < m_grid->getPaneCount(); ++i) {
      GridPane* p = m_grid->pane(i);
      if (p && !p->isRealPlay()) ++n;
    }
    return n;
  }
  // Asking for the present pane count does nothing, which spares the grid a needless new layout.
  void setSplitScreen(int panes) override {
    if (panes != m_grid->getPaneCount()) m_grid->setSplitScreen(panes, true);
  }
  void relayoutPaneOverlays() override { m_grid->relayoutPaneOverlays(); }
  void setPlayStateChanged() override { m_grid->setPlayStateChanged(); }
  // Null unless a pane is selected and in real play: a selected pane that is not playing does not
  // count.
  ORV_DEV_INFO* selectedPlayingDevice() override {
    QWidget* w = nullptr;
    int index = -1;
    if (m_grid->getSelectedPane(&w, &index) != 0) return nullptr;
    GridPane* p = m_grid->pane(index);
    return p && p->isRealPlay() ? p->device() : nullptr;
  }

 private:
  MainviewVideoWidget* m_grid;
};

class DialogPrompts : public DeviceListPrompts {
 public:
  explicit DialogPrompts(QWidget* parent) : m_parent(parent) {}
  // No is the default button, so pressing Enter without choosing does not confirm.
  bool ask(const QString& title, const QString& text) override {
    return QMessageBox::question(m_parent, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
           QMessageBox::Yes;
  }
  void info(const QString& title, const QString& text) override { QMessageBox::information(m_parent, title, text); }
  bool choose(const QString& title, const QString& prompt, const QStringList& items, const QString& current,
              QString* out) override {
    UniversalListSelectorDialog dlg;
    dlg.setTitleAndPrompt(title, prompt);
    dlg.setItems(items);
    dlg.setCurrentText(current);
    // 1 is QDialog::Accepted. On any other result *out keeps its former value, so the caller must
    // go by the return value.
    if (dlg.exec() != 1) return false;
    if (out) *out = dlg.getCurrentText();
    return true;
  }

 private:
  QWidget* m_parent;
};

}  // namespace

// A null grid gives a null adapter, so whoever receives it has to test for that before calling.
DeviceListGrid* makeGridAdapter(MainviewVideoWidget* grid) { return grid ? new GridAdapter(grid) : nullptr; }

DeviceListPrompts* makeDialogPrompts(QWidget* parent) { return new DialogPrompts(parent); }

// The configuration reads note the identity the SDK gave them (the main
// window awaits the answer of the one the list sends by it).
const DeviceListCommands& defaultDeviceListCommands() {
  // The entries are matched to the struct's fields by position alone, so a field added or moved
  // there needs the same change here. The table is built once, and the returned reference stays
  // valid while the program runs.
  static const DeviceListCommands c = {
      OL_Loc_Reboot,      OL_Loc_RestoreFactory,   OL_Loc_SendIotCommand, RemoteCfgRequest::localGetNoted,
      OL_Loc_SendCommand, OL_Loc_SendHardwareCommand, OL_SendCommand,     OL_SendCommandByChannel,
      OL_Loc_SendPTZXml,  OL_SendPTZXml,           OL_SendPTZXmlByChannel, OL_WakeLowPowerDevice,
      RemoteCfgRequest::cloudGetNoted,
  };
  return c;
}
