#pragma once
// DeviceTree: the device tree of the playback pages. Up to four levels: the
// roots ("Local Device", and "Cloud Device" when built with showCloud), the
// groups of each side, their devices, and the channels of NVRs and
// multi-channel devices. It mirrors the playback module's PlayerDevice
// entries; a page feeds it through the slots and reads role 257 (the
// PlayerDevice address) of a clicked row. A filtering proxy
// (MySortFilterProxyModel) stands between the model and the view.
//
// Roles: 257 qulonglong PlayerDevice address (device and channel rows);
// 258 uint IPv4 number of the device key (device rows, the sort role);
// 259 int group seq; 260 int 2 cloud / 3 local group. kIconNameRole (266)
// names the row's status picture.
//
// Sound forms: a row keeps a weak reference to its entry, and a refresh
// reads the entry only through it (a channel entry that left its device is
// never read again); removing a row drops the map entries of its subtree;
// channel keys are re-keyed exactly ("<id>-CH-<n>"), never by substring; a
// right press on a device row toggles its packet trace instead of raising
// it for the rest of the run.
#include <QMap>
#include <QTreeView>

#include <functional>
#include <memory>

#include "device/playback/player_device.h"

class MySortFilterProxyModel;
class QStandardItem;
class QStandardItemModel;

class DeviceTree : public QTreeView {
  Q_OBJECT
 public:
  explicit DeviceTree(QWidget* parent = nullptr, bool showCloud = false);
  ~DeviceTree() override;

  QStandardItemModel* sourceModel() const { return m_model; }
  MySortFilterProxyModel* proxyModel() const { return m_proxyModel; }
  QStandardItem* localRoot() const { return m_localRoot; }
  QStandardItem* cloudRoot() const { return m_cloudRoot; }

  void setFilterText(const QString& text);
  QStandardItem* itemFromProxyIndex(const QModelIndex& proxyIndex) const;
  // The role-257 value of a view index as a device (null when none).
  PlayerDevice* deviceData(const QModelIndex& proxyIndex) const;
  QStandardItem* findItem(const QString& key, bool cloud) const;
  QStandardItem* findGroupItem(const QString& name, bool cloud) const;
  QStandardItem* findDeviceItem(const PlayerDevice* dev) const;

  void sortCloudGroups(bool cloud);
  void sortGroupChildren(bool cloud);
  void selectDevice(PlayerDevicePtr dev);

 public slots:
  void onAddGroupItem(const QString& name, int seq, bool cloud);
  void onDelGroupItem(const QString& name, bool cloud);
  void onGroupAscOrder();
  void onGroupDesOrder();
  void onMenuCloudOrder();
  void onDataChange();
  void onStatusChange();
  void onRemoveItem(const char* text);
  void onRemoveItem(PlayerDevicePtr dev);
  void onUpdateItem(QStandardItem* item, PlayerDevice* dev);
  void onUpdateItem(PlayerDevicePtr dev);
  void onUpdateItem(PlayerDevicePtr oldDev, PlayerDevicePtr dev);
  void onUpdateItemSN(QString oldDevSN, PlayerDevicePtr dev);

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QStandardItem* groupRow(const QString& name, bool cloud, bool create);
  void forgetSubtree(QStandardItem* item);
  // Enters item under key in map; a row leaves its map by the key it was
  // entered under, without a walk of the map.
  void indexRow(QMap<QString, QStandardItem*>& map, const QString& key, QStandardItem* item);
  void unindexRow(QStandardItem* item);
  // Where a local device row of key goes in group: in key order, the order
  // a start adds them in.
  int localDeviceRowFor(QStandardItem* group, const QString& key) const;
  void removeRowAndSubtree(QStandardItem* item);
  void refreshItemTree(QStandardItem* item);
  void styleEntry(QStandardItem* item, PlayerDevice* dev, PlayerDevice* parent);
  void sortRow(QStandardItem* item, Qt::SortOrder order);
  std::function<bool(const QStandardItem*, const QStandardItem*)> cloudDeviceOrder() const;
  QMap<QString, QStandardItem*>& deviceMap(bool cloud) { return cloud ? m_cloudDeviceItems : m_localDeviceItems; }

  QStandardItemModel* m_model = nullptr;
  MySortFilterProxyModel* m_proxyModel = nullptr;
  QStandardItem* m_localRoot = nullptr;
  QStandardItem* m_cloudRoot = nullptr;
  QMap<QString, QStandardItem*> m_localGroupItems;
  QMap<QString, QStandardItem*> m_cloudGroupItems;
  QMap<QString, QStandardItem*> m_localDeviceItems;
  QMap<QString, QStandardItem*> m_cloudDeviceItems;
  QHash<QStandardItem*, std::weak_ptr<PlayerDevice>> m_entries;
  // The row of each entry, for a look-up without a walk of m_entries.
  QHash<const PlayerDevice*, QStandardItem*> m_rowOfEntry;
  void setEntry(QStandardItem* row, const PlayerDevicePtr& dev);
  struct Indexed {
    QMap<QString, QStandardItem*>* map = nullptr;
    QString key;
  };
  QHash<QStandardItem*, Indexed> m_indexed;
  bool m_showCloud = false;
};
