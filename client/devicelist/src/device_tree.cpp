/*
 * Shows local and, if wanted, cloud devices as a tree of groups, devices and channels behind a
 * filtering proxy. Status calls find or create a device's row by ID, then fill in its text, icon
 * and channels. Two records go with the rows: key maps with a reverse index, and weak entries that
 * lead from a row to its device. Rows must be taken out through removeRowAndSubtree, which clears
 * these records before the model deletes the items; otherwise they would point at freed rows.
 */
#include "devicelist/device_tree.h"

#include <QMouseEvent>
#include <QStandardItemModel>

#include <functional>

#include "device/playback/global.h"
#include "device_list_icons.h"
#include "devicelist/device_tree_order.h"
#include "devicelist/mainview_device_list.h"
#include "devicelist/my_sort_filter_proxy_model.h"

namespace {

// Network mode 2 counts only while the device is online, whereas the 4G status is enough by
// itself. Subtype, cloud origin and plan state must agree as well.
bool dataPlanBlock(const PlayerDevice* d) {
  return isCloudPlayerDevice(d) && ((d->online && d->NetWorkMode == 2) || d->online4g) &&
         (d->devSubType == 3 || d->devSubType == 6) && needDataPlanRemindByState(d->remind, d->comboType);
}

QString keyOf(const PlayerDevice* d) { return QString::fromStdString(d->loginInfo.keyText()); }

void setLook(QStandardItem* item, const QString& icon, bool red) {
  item->setIcon(deviceListIcon(icon));
  item->setData(icon, kIconNameRole);
  item->setForeground(QBrush(red ? QColor(Qt::red) : QColor(Qt::black), Qt::SolidPattern));
}

}  // namespace

DeviceTree::DeviceTree(QWidget* parent, bool showCloud) : QTreeView(parent), m_showCloud(showCloud) {
  m_model = new QStandardItemModel(this);
  // Role 258 holds the number made from a device's login key, and every sortChildren call here
  // sorts by it. Rows also carry 257 (device address), 259 (group sequence) and 260 (group kind).
  m_model->setSortRole(258);
  // The view works with proxy indexes and the items with source indexes. Whatever passes between
  // the two has to go through mapToSource or mapFromSource, also while no filter is set.
  m_proxyModel = new MySortFilterProxyModel(this);
  m_proxyModel->setSourceModel(m_model);
  setModel(m_proxyModel);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_localRoot = new QStandardItem(tr("Local Device"));
  m_localRoot->setEditable(false);
  m_localRoot->setIcon(deviceListIcon(QStringLiteral("icnService.png")));
  m_model->appendRow(m_localRoot);
  // Without showCloud there is no cloud root, which is why the code that adds cloud rows tests
  // m_cloudRoot first.
  if (showCloud) {
    m_cloudRoot = new QStandardItem(tr("Cloud Device"));
    m_cloudRoot->setEditable(false);
    m_cloudRoot->setIcon(deviceListIcon(QStringLiteral("icnService.png")));
    m_model->appendRow(m_cloudRoot);
  }
  expand(m_proxyModel->mapFromSource(m_localRoot->index()));
  if (m_cloudRoot) expand(m_proxyModel->mapFromSource(m_cloudRoot->index()));
}

DeviceTree::~DeviceTree() = default;

void DeviceTree::setFilterText(const QString& text) {
  m_proxyModel->setFilterFixedString(text);
  // Matches may lie inside collapsed branches, so everything is opened after each change of the
  // filter.
  expandAll();
}

QStandardItem* DeviceTree::itemFromProxyIndex(const QModelIndex& proxyIndex) const {
  return m_model->itemFromIndex(m_proxyModel->mapToSource(proxyIndex));
}

// Null for roots, groups and rows whose device has gone. The lock ends on return, so the pointer
// is good only as long as someone else owns the device.
PlayerDevice* DeviceTree::deviceData(const QModelIndex& proxyIndex) const {
  QStandardItem* item = itemFromProxyIndex(proxyIndex);
  if (!item) return nullptr;
  auto it = m_entries.find(item);
  if (it == m_entries.end()) return nullptr;
  PlayerDevicePtr dev = it.value().lock();
  return dev.get();
}

// Devices are looked up before groups: where an ID equals a group name, the device row is
// returned.
QStandardItem* DeviceTree::findItem(const QString& key, bool cloud) const {
  if (QStandardItem* d = (cloud ? m_cloudDeviceItems : m_localDeviceItems).value(key, nullptr)) return d;
  return findGroupItem(key, cloud);
}

QStandardItem* DeviceTree::findGroupItem(const QString& name, bool cloud) const {
  return (cloud ? m_cloudGroupItems : m_localGroupItems).value(name, nullptr);
}

QStandardItem* DeviceTree::findDeviceItem(const PlayerDevice* dev) const {
  if (!dev) return nullptr;
  // The row noted for the entry, while that entry is still the live one (an
  // entry gone leaves no row to a new one at its address).
  const auto noted = m_rowOfEntry.constFind(dev);
  if (noted == m_rowOfEntry.constEnd()) return nullptr;  // never given a row
  if (noted.value() && m_entries.value(noted.value()).lock().get() == dev) return noted.value();
  // Reached when the note is emptied or its row now holds something else. If rows A and B share a
  // device and the noted B is removed, this walk still finds A.
  for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it) {
    if (it.value().lock().get() == dev) return it.key();
  }
  return nullptr;
}

// Returns the existing group if there is one, so repeated calls never double it. Null comes back
// when create is false or the root does not exist.
QStandardItem* DeviceTree::groupRow(const QString& name, bool cloud, bool create) {
  QMap<QString, QStandardItem*>& map = cloud ? m_cloudGroupItems : m_localGroupItems;
  if (QStandardItem* g = map.value(name, nullptr)) return g;
  QStandardItem* root = cloud ? m_cloudRoot : m_localRoot;
  if (!create || !root) return nullptr;
  auto* g = new QStandardItem(name);
  g->setEditable(false);
  g->setIcon(deviceListIcon(QStringLiteral("icnGroup.png")));
  // 2 marks a cloud group and 3 a local one.
  g->setData(cloud ? 2 : 3, 260);
  root->appendRow(g);
  indexRow(map, name, g);
  return g;
}

void DeviceTree::onAddGroupItem(const QString& name, int seq, bool cloud) {
  if (name.isEmpty() || (cloud && !m_cloudRoot)) return;
  const bool existed = findGroupItem(name, cloud) != nullptr;
  QStandardItem* g = groupRow(name, cloud, true);
  g->setData(seq, 259);
  // Only a new group is opened; one already there keeps the state the user left it in and just
  // gets the new sequence number.
  if (!existed) expand(m_proxyModel->mapFromSource(g->index()));
}

// Keeps both directions in step: one key per row and one row per key. Moving row R from "A" to "B"
// erases "A" and enters "B"; a different row that held "B" loses its reverse record but stays in
// the tree.
void DeviceTree::indexRow(QMap<QString, QStandardItem*>& map, const QString& key, QStandardItem* item) {
  if (QStandardItem* before = map.value(key, nullptr))
    if (before != item) m_indexed.remove(before);
  unindexRow(item);
  map.insert(key, item);
  m_indexed.insert(item, Indexed{&map, key});
}

// The map entry goes only if it still names this row, because the key may have passed to another
// one. A row that was never indexed is left alone.
void DeviceTree::unindexRow(QStandardItem* item) {
  auto at = m_indexed.find(item);
  if (at == m_indexed.end()) return;
  auto entry = at.value().map->find(at.value().key);
  if (entry != at.value().map->end() && entry.value() == item) at.value().map->erase(entry);
  m_indexed.erase(at);
}

// Walks the children first and needs them still attached, so it has to run before the model drops
// the row.
void DeviceTree::forgetSubtree(QStandardItem* item) {
  for (int i = 0; i < item->rowCount(); ++i) forgetSubtree(item->child(i));
  unindexRow(item);
  auto e = m_entries.find(item);
  if (e != m_entries.end()) {
    // Another row may hold the entry too: the note stays, emptied, so that
    // a look-up walks the rows for it.
    auto r = m_rowOfEntry.find(e.value().lock().get());
    if (r != m_rowOfEntry.end() && r.value() == item) r.value() = nullptr;
    m_entries.erase(e);
  }
}

// With several rows for one device the note names the latest. A null device gets no note, so null
// is never a key in m_rowOfEntry.
void DeviceTree::setEntry(QStandardItem* row, const PlayerDevicePtr& dev) {
  m_entries.insert(row, dev);
  if (dev) m_rowOfEntry.insert(dev.get(), row);
}

// Lets localRowForKey read the key of each row in the group through the reverse index; a row
// without one reads as an empty string.
int DeviceTree::localDeviceRowFor(QStandardItem* group, const QString& key) const {
  return localRowForKey(group->rowCount(), [&](int row) -> QString {
    const auto it = m_indexed.constFind(group->child(row));
    return it == m_indexed.constEnd() ? QString() : it.value().key;
  }, key);
}

// Null and the two roots are ignored, so callers can pass a look-up's result straight in. The
// records are cleared first because removeRow deletes the item and its children.
void DeviceTree::removeRowAndSubtree(QStandardItem* item) {
  if (!item || item == m_localRoot || item == m_cloudRoot) return;
  forgetSubtree(item);
  if (QStandardItem* p = item->parent()) p->removeRow(item->row());
  else m_model->removeRow(item->row());
}

void DeviceTree::onDelGroupItem(const QString& name, bool cloud) { removeRowAndSubtree(findGroupItem(name, cloud)); }

// The chosen order applies to the direct children only; the level below is always ascending, so a
// descending group still lists each device's channels upwards.
void DeviceTree::sortRow(QStandardItem* item, Qt::SortOrder order) {
  if (!item) return;
  item->sortChildren(0, order);
  for (int i = 0; i < item->rowCount() && item->child(i); ++i) item->child(i)->sortChildren(0, Qt::AscendingOrder);
}

void DeviceTree::onGroupAscOrder() { sortRow(itemFromProxyIndex(currentIndex()), Qt::AscendingOrder); }
void DeviceTree::onGroupDesOrder() { sortRow(itemFromProxyIndex(currentIndex()), Qt::DescendingOrder); }

// Rows reach their devices through the weak entries: a device may be gone
// before the tree hears of it.
ItemLess DeviceTree::cloudDeviceOrder() const {
  return playbackCloudDeviceOrder([this](const QStandardItem* item) -> std::shared_ptr<const PlayerDevice> {
    auto it = m_entries.find(const_cast<QStandardItem*>(item));
    return it == m_entries.end() ? nullptr : it.value().lock();
  });
}

void DeviceTree::onMenuCloudOrder() {
  QStandardItem* item = itemFromProxyIndex(currentIndex());
  if (!item) return;
  sortChildrenByOrder(item, cloudDeviceOrder());
}

// Despite the name it sorts the groups under either root, as the flag says, and then opens them
// all.
void DeviceTree::sortCloudGroups(bool cloud) {
  QStandardItem* root = cloud ? m_cloudRoot : m_localRoot;
  if (!root) return;
  sortChildrenByOrder(root, playbackGroupOrderLess);
  for (int i = 0; i < root->rowCount(); ++i) expand(m_proxyModel->mapFromSource(root->child(i)->index()));
}

void DeviceTree::sortGroupChildren(bool cloud) {
  for (QStandardItem* g : (cloud ? m_cloudGroupItems : m_localGroupItems)) {
    sortChildrenByOrder(g, cloudDeviceOrder());
    for (int i = 0; i < g->rowCount(); ++i) g->child(i)->sortChildren(0, Qt::AscendingOrder);
  }
}

// The first state that applies decides the picture. For a channel the parent's data plan, password
// and connection come before its own; a row without a parent tests the password before the data
// plan. Play is the only stream state shown here.
void DeviceTree::styleEntry(QStandardItem* item, PlayerDevice* d, PlayerDevice* parent) {
  // Family: 0 camera, 1 gun (channel 0 of a multi-channel device), 2 ball.
  const bool multiChannel = d->isMultiChannelChannel();
  const int family = multiChannel ? (d->channel == 0 ? 1 : 2) : 0;
  if (parent) {
    if (dataPlanBlock(parent)) return setLook(item, deviceIconName(family, DevIconState::Dormancy), false);
    if (!parent->passwordCorrect) return setLook(item, deviceIconName(family, DevIconState::ErrPw), false);
    if (!parent->online && !parent->online4g) return setLook(item, deviceIconName(family, DevIconState::Offline), false);
  } else {
    if (!d->passwordCorrect) return setLook(item, deviceIconName(family, DevIconState::ErrPw), false);
    if (dataPlanBlock(d)) return setLook(item, deviceIconName(family, DevIconState::Dormancy), false);
  }
  if (!d->online && !d->online4g) return setLook(item, deviceIconName(family, DevIconState::Offline), false);
  // Read once from the atomic, since other threads may change it.
  const bool playing = d->isLive.load();
  if (playing) return setLook(item, deviceIconName(family, DevIconState::Play), false);
  setLook(item, deviceIconName(family, DevIconState::Online), false);
}

// Refreshes a row already in the tree, and for an NVR or multi-channel device its channels too,
// creating rows for those that have none. Group and position are not touched.
void DeviceTree::onUpdateItem(QStandardItem* item, PlayerDevice* dev) {
  if (!item || !dev) return;
  if (dev->isNvr() || dev->isMultiChannelDevice()) {
    const bool multi = dev->isMultiChannelDevice();
    if (dataPlanBlock(dev)) {
      item->setIcon(deviceListIcon(QStringLiteral("icn4GGunBallDormancy.png")));
      item->setData(QStringLiteral("icn4GGunBallDormancy.png"), kIconNameRole);
    } else if (!dev->passwordCorrect) {
      setLook(item, multi ? QStringLiteral("icnGunBallErrPw.png") : QStringLiteral("icnErrPwNvrDev.png"), false);
    } else if (!dev->online && !dev->online4g) {
      // Offline, as its channels show (a device kept from its stored row
      // that no list named is offline too).
      setLook(item, multi ? QStringLiteral("icnGunBallOffline.png") : QStringLiteral("icnNvrDevOffline.png"), false);
    } else {
      setLook(item, multi ? QStringLiteral("icnGunBall.png") : QStringLiteral("icnNvrDev.png"), false);
    }
    const QString text = QString::fromStdString(dev->getDisplayName());
    item->setText(text);
    item->setToolTip(text.toHtmlEscaped());
    const bool cloud = isCloudPlayerDevice(dev);
    for (const auto& entry : dev->getChannels()) {
      PlayerDevicePtr ch = entry.second;
      if (!ch) continue;
      const QString key = QString::fromStdString(ch->getDevId());
      QStandardItem* row = deviceMap(cloud).value(key, nullptr);
      if (!row) {
        // The channel's row under its former ID is taken over.
        for (int i = 0; i < item->rowCount() && !row; ++i)
          if (m_entries.value(item->child(i)).lock() == ch) row = item->child(i);
        // Indexing under the new ID also drops the former key, so the row is not reachable by
        // both.
        if (row) indexRow(deviceMap(cloud), key, row);
      }
      if (!row) {
        row = new QStandardItem();
        row->setEditable(false);
        item->appendRow(row);
        indexRow(deviceMap(cloud), key, row);
      }
      // The raw address may outlast the device. This class stores it but never reads it back, and
      // reaches devices through the weak entry set next.
      row->setData(QVariant::fromValue<qulonglong>(reinterpret_cast<quintptr>(ch.get())), 257);
      setEntry(row, ch);
      // The channel's own name comes first; the display name only fills in when it is empty.
      QString name = ch->channelName;
      if (name.isEmpty()) name = QString::fromStdString(ch->getDisplayName());
      row->setText(name);
      row->setToolTip(name.toHtmlEscaped());
      styleEntry(row, ch.get(), dev);
    }
    return;
  }
  QString text = QString::fromStdString(dev->getDisplayName());
  // An empty display name leaves the text the row already has.
  if (!text.isEmpty()) {
    item->setText(text);
    item->setToolTip(text.toHtmlEscaped());
  }
  styleEntry(item, dev, nullptr);
}

// The entry point for a status: a channel is passed on to its parent, a known row is reused, and
// otherwise a row is made in the device's group, which is created if needed. Cloud devices are
// dropped when the tree has no cloud root.
void DeviceTree::onUpdateItem(PlayerDevicePtr dev) {
  if (!dev) return;
  // A channel stands under its device: its row comes with the device's (a
  // channel's status that came first made a row of its own beside it).
  if (dev->parentDevice && dev->parentDevice != dev &&
      (dev->parentDevice->isNvr() || dev->parentDevice->isMultiChannelDevice())) {
    onUpdateItem(dev->parentDevice);
    return;
  }
  const bool cloud = isCloudPlayerDevice(dev.get());
  if (cloud && !m_cloudRoot) return;
  const QString key = QString::fromStdString(dev->getDevId());
  QMap<QString, QStandardItem*>& map = deviceMap(cloud);
  QStandardItem* row = map.value(key, nullptr);
  if (!row) {
    // The same device under the ID it had before its login (its re-keying
    // may come later): its row is taken over, not listed twice.
    if (QStandardItem* known = findDeviceItem(dev.get())) {
      indexRow(map, key, known);
      row = known;
    }
  }
  if (!row) {
    QStandardItem* g = groupRow(QString::fromStdString(dev->groupName), cloud, true);
    row = new QStandardItem();
    row->setEditable(false);
    row->setData(QVariant::fromValue<qulonglong>(reinterpret_cast<quintptr>(dev.get())), 257);
    row->setData(QVariant::fromValue<uint>(ipv4KeyNumber(keyOf(dev.get()).toUtf8())), 258);
    // Cloud rows go to the end, to be ordered by the sort calls, while local rows go straight to
    // their place. That place is worked out from the rows already indexed, so the new one is
    // indexed only afterwards.
    if (cloud) g->appendRow(row);
    else g->insertRow(localDeviceRowFor(g, key), row);
    indexRow(map, key, row);
    setEntry(row, dev);
    if (!m_proxyModel->filterRegExp().isEmpty()) m_proxyModel->invalidate();
  }
  onUpdateItem(row, dev.get());
}

// Here dev serves only for comparing the group; the row is drawn from oldDev. A null dev therefore
// means a plain refresh.
void DeviceTree::onUpdateItem(PlayerDevicePtr oldDev, PlayerDevicePtr dev) {
  if (!oldDev) return;
  QStandardItem* row = findDeviceItem(oldDev.get());
  if (!dev) {
    if (row) onUpdateItem(row, oldDev.get());
    else onUpdateItem(oldDev);
    return;
  }
  if (row && dev->groupName != oldDev->groupName) {
    // A group change takes the row out; the new group's row comes with the
    // next status of the device.
    removeRowAndSubtree(row);
    return;
  }
  if (row) onUpdateItem(row, oldDev.get());
  else onUpdateItem(oldDev);
}

void DeviceTree::onDataChange() {
  for (const auto& entry : Global::getInstance()->getDevices(false))
    if (entry.second) onUpdateItem(entry.second);
}

// Children come before the row itself, because updating a parent may append channel rows. Groups
// have no entry and stop at the look-up.
void DeviceTree::refreshItemTree(QStandardItem* item) {
  for (int i = 0; i < item->rowCount(); ++i) refreshItemTree(item->child(i));
  auto it = m_entries.find(item);
  if (it == m_entries.end()) return;
  PlayerDevicePtr dev = it.value().lock();
  if (!dev) return;  // the entry is gone: the row is never read through it
  // Rows with a channel number of 0 or more are skipped, as their parent's update draws them.
  if (dev->channel < 0) onUpdateItem(item, dev.get());
}

void DeviceTree::onStatusChange() {
  for (int i = 0; i < m_model->rowCount(); ++i) refreshItemTree(m_model->item(i));
}

// Removes every row whose whole text equals the given one, ignoring case, be it a group, device or
// channel.
void DeviceTree::onRemoveItem(const char* text) {
  if (!text) return;
  const QList<QStandardItem*> found =
      m_model->findItems(QString::fromUtf8(text), Qt::MatchFixedString | Qt::MatchRecursive);
  // Deepest rows first, and never a root.
  QList<QPersistentModelIndex> rows;
  // Persistent indexes follow their rows as others are removed, and turn invalid once a row has
  // gone.
  for (QStandardItem* it : found) rows << QPersistentModelIndex(it->index());
  // Depth is the number of ancestors: 0 for a root, 1 for a group, 2 for a device, 3 for a
  // channel.
  std::sort(rows.begin(), rows.end(), [](const QPersistentModelIndex& a, const QPersistentModelIndex& b) {
    int da = 0, db = 0;
    for (QModelIndex p = a.parent(); p.isValid(); p = p.parent()) ++da;
    for (QModelIndex p = b.parent(); p.isValid(); p = p.parent()) ++db;
    return da > db;
  });
  for (const QPersistentModelIndex& i : rows) {
    if (!i.isValid()) continue;
    removeRowAndSubtree(m_model->itemFromIndex(i));
  }
}

void DeviceTree::onRemoveItem(PlayerDevicePtr dev) {
  if (!dev) return;
  QStandardItem* row = deviceMap(isCloudPlayerDevice(dev.get())).value(QString::fromStdString(dev->getDevId()), nullptr);
  // Covers a row still filed under an earlier ID; if this finds nothing either, the removal below
  // ignores the null.
  if (!row) row = findDeviceItem(dev.get());
  removeRowAndSubtree(row);
}

// Moves the index from the old ID to the new one without touching the rows' text or place. It
// expects dev to carry its new ID already.
void DeviceTree::onUpdateItemSN(QString oldDevSN, PlayerDevicePtr dev) {
  if (!dev || oldDevSN.isEmpty()) return;
  QMap<QString, QStandardItem*>& map = deviceMap(isCloudPlayerDevice(dev.get()));
  const QString newId = QString::fromStdString(dev->getDevId());
  if (QStandardItem* row = map.value(oldDevSN, nullptr)) {
    unindexRow(row);
    // Taken over already by a status under the new ID: nothing to move.
    if (!map.contains(newId)) indexRow(map, newId, row);
  }
  // Exactly "<old>-CH-<n>": another device's key that merely contains the
  // old ID is not touched.
  for (int n = 1; n <= 256; ++n) {
    // With "A1" becoming "B2", the row under "A1-CH-3" moves to "B2-CH-3". Numbers without a row
    // are passed over, so gaps do no harm.
    const QString oldKey = QStringLiteral("%1-CH-%2").arg(oldDevSN).arg(n);
    if (QStandardItem* row = map.value(oldKey, nullptr)) {
      unindexRow(row);
      indexRow(map, QStringLiteral("%1-CH-%2").arg(newId).arg(n), row);
    }
  }
}

void DeviceTree::selectDevice(PlayerDevicePtr dev) {
  if (!dev) {
    clearSelection();
    return;
  }
  // By its ID; a row that kept the device under another ID (its re-keying
  // still to come) by the device itself.
  QStandardItem* row = findItem(QString::fromStdString(dev->getDevId()), isCloudPlayerDevice(dev.get()));
  // The entry is checked because findItem may return a group whose name equals the ID, or a row
  // that now holds another device.
  if (!row || m_entries.value(row).lock() != dev) row = findDeviceItem(dev.get());
  if (row) setCurrentIndex(m_proxyModel->mapFromSource(row->index()));
}

// A right press where there is no device is swallowed, so the base class does not change the
// selection. On a device it switches the trace flag and then goes on as an ordinary press.
void DeviceTree::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    const QModelIndex at = indexAt(event->pos());
    PlayerDevice* dev = at.isValid() ? deviceData(at) : nullptr;
    if (!dev) {
      event->accept();
      return;
    }
    // Per-packet logging of this device: on, and off at the next right press.
    dev->traceFlag.store(dev->traceFlag.load() ? 0 : 1);
  }
  QTreeView::mousePressEvent(event);
}
