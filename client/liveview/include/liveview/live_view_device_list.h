#pragma once
// LiveViewDeviceList: what the live view page and its console bar need of the
// device list panel on the page's left.
//
// The page makes its panel through the factory installed with
// setLiveViewDeviceListFactory (the device list area installs its own);
// without one it makes a SimpleDeviceTree, which shows the registry's devices
// and channels in a drag-only tree of the same model and node records, so
// channels can be dragged onto the panes.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

class QStandardItemModel;
class QTreeView;
class QWidget;
struct ORV_DEV_INFO;
struct TDevMessageInfo;

class LiveViewDeviceList {
 public:
  virtual ~LiveViewDeviceList() = default;

  virtual QWidget* widget() = 0;
  // The drag-only tree and the model it shows (rows carry DeviceTreeNode
  // records under kDeviceTreeNodeRole).
  virtual QTreeView* treeView() = 0;
  virtual QStandardItemModel* model() = 0;

  virtual int updateDeviceStatus(ORV_DEV_INFO* dev) = 0;
  virtual void refreshPtzPanelLayout() {}
  virtual void setTreeEnabled(bool enabled) = 0;
  virtual void callPresetOnAllDevices(int preset) = 0;
  virtual void saveGroupFlags() {}
  virtual void updatePtzPanel(ORV_DEV_INFO*, bool) {}
  virtual void requestPtzLists(ORV_DEV_INFO*) {}
  virtual void selectDeviceItem(ORV_DEV_INFO*) {}
  // Online device and channel leaves in tree order (NVR parents left out).
  virtual QVector<ORV_DEV_INFO*> getAllDevices() = 0;
  virtual void clearGroupPreviewFlags() {}

  // Rows of the tree, as the main window asks for them.
  virtual void addGroupItem(const QString& name, qint64 seq, bool cloud) = 0;
  virtual void removeGroupItem(const QString& name, bool cloud) = 0;
  virtual QStringList groupNames(bool cloud) = 0;
  virtual void sortGroupRows(bool) {}
  virtual void sortGroupItems(bool) {}
  virtual void addDeviceItem(ORV_DEV_INFO* dev) = 0;
  virtual void removeDeviceItem(ORV_DEV_INFO* dev) = 0;
  virtual void updateDeviceName(ORV_DEV_INFO* dev) = 0;
  virtual void addChannelItems(ORV_DEV_INFO* dev) = 0;
  virtual void refreshChannelItems(ORV_DEV_INFO* dev) { addChannelItems(dev); }
  virtual int channelItemCount(ORV_DEV_INFO* dev) = 0;
  virtual void onDevicesRemoved(const QStringList& keys) = 0;
  virtual QList<ORV_DEV_INFO*> allDevices() = 0;
  virtual void resetCloudSection() {}

  // Device answers the page hands on to its panel: PTZ answers (event 21) for
  // the PTZ panel, NVR channel lists, and the end of a side's login row.
  virtual void onPtzResponse(const TDevMessageInfo*, bool) {}
  virtual int onLocalNvrChannelInfo(int, const QString&, bool) { return -1; }
  virtual int onCloudNvrChannelInfo(const QString&) { return -1; }
  virtual void removeLoginRow(bool) {}
};

using LiveViewDeviceListFactory = std::function<LiveViewDeviceList*(QWidget* page)>;
// Installs the factory every later live view page makes its panel with; an
// empty one restores the SimpleDeviceTree.
void setLiveViewDeviceListFactory(LiveViewDeviceListFactory factory);
LiveViewDeviceList* makeLiveViewDeviceList(QWidget* page);
