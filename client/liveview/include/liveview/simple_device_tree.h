#pragma once
// SimpleDeviceTree: the live view page's device panel while the program is
// built without the full device list: the local and cloud roots, the groups,
// the devices and their channels from the device registry, in a drag-only
// QTreeView over a QStandardItemModel whose rows carry DeviceTreeNode records
// under kDeviceTreeNodeRole, so dragging a row onto a pane plays it.
// Its icons stand for the online state only (bold black online, grey
// offline); there is no PTZ panel and no context menu.
#include <QHash>
#include <QWidget>

#include <memory>
#include <vector>

#include "liveview/device_tree_node.h"
#include "liveview/live_view_device_list.h"

class QStandardItem;
class QStandardItemModel;
class QTreeView;
class DeviceRegistry;

class SimpleDeviceTree : public QWidget, public LiveViewDeviceList {
  Q_OBJECT
 public:
  // registry null: the client core's.
  explicit SimpleDeviceTree(QWidget* parent, DeviceRegistry* registry = nullptr);
  ~SimpleDeviceTree() override;

  QWidget* widget() override { return this; }
  QTreeView* treeView() override { return m_tree; }
  QStandardItemModel* model() override { return m_model; }

  int updateDeviceStatus(ORV_DEV_INFO* dev) override;
  void setTreeEnabled(bool enabled) override;
  void callPresetOnAllDevices(int preset) override;
  void selectDeviceItem(ORV_DEV_INFO* dev) override;
  QVector<ORV_DEV_INFO*> getAllDevices() override;

  void addGroupItem(const QString& name, qint64 seq, bool cloud) override;
  void removeGroupItem(const QString& name, bool cloud) override;
  QStringList groupNames(bool cloud) override;
  void addDeviceItem(ORV_DEV_INFO* dev) override;
  void removeDeviceItem(ORV_DEV_INFO* dev) override;
  void updateDeviceName(ORV_DEV_INFO* dev) override;
  void addChannelItems(ORV_DEV_INFO* dev) override;
  int channelItemCount(ORV_DEV_INFO* dev) override;
  void onDevicesRemoved(const QStringList& keys) override;
  QList<ORV_DEV_INFO*> allDevices() override;

  // The row of a device or channel record (null when it has none).
  QStandardItem* itemOf(const ORV_DEV_INFO* dev) const;
  // The text of the preset call sent to each local single device.
  static QByteArray callPresetXml(int preset);

 private:
  QStandardItem* newItem(const QString& text, int nodeType, ORV_DEV_INFO* dev);
  QStandardItem* groupItem(const QString& name, bool cloud, bool create);
  void removeItem(QStandardItem* item);
  void forgetItem(QStandardItem* item);
  void styleItem(QStandardItem* item, const ORV_DEV_INFO* dev);
  DeviceRegistry* registry() const;

  DeviceRegistry* m_registry = nullptr;
  QTreeView* m_tree = nullptr;
  QStandardItemModel* m_model = nullptr;
  QStandardItem* m_localRoot = nullptr;
  QStandardItem* m_cloudRoot = nullptr;
  QHash<QStandardItem*, std::shared_ptr<DeviceTreeNode>> m_nodes;
  QHash<QString, QStandardItem*> m_byKey;
};
