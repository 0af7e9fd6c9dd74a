/*
 * Shows local and cloud devices as rows under two fixed roots, with groups between root and device
 * and channel rows below their device. A row carries the address of a node record that m_nodes
 * owns, and m_byKey leads from a device's key to its row. Additions create the record, append the
 * row and then index it; removals undo the index first, then drop the rows, then free the records.
 * Device records are held as plain pointers and read again on removal, so a row must go while its
 * device record is still alive.
 */
#include "liveview/simple_device_tree.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

#include <cstring>

#include "core/dev_info.h"
#include "core/device_registry.h"
#include "device/device_host.h"
#include "device/sdk/sdk_calls.h"
#include "function/kalmora_client_function.h"

// The result is borrowed: it stays valid only as long as m_nodes holds the record. Null comes back
// for a null item and for a row on which the role was never set.
DeviceTreeNode* deviceTreeNodeOf(const QStandardItem* item) {
  if (!item) return nullptr;
  const QVariant v = item->data(kDeviceTreeNodeRole);
  if (!v.isValid()) return nullptr;
  return reinterpret_cast<DeviceTreeNode*>(static_cast<quintptr>(v.toULongLong()));
}

void setDeviceTreeNode(QStandardItem* item, DeviceTreeNode* node) {
  // The address travels as a 64-bit integer, wide enough for 32-bit and 64-bit builds;
  // deviceTreeNodeOf reverses the same casts.
  item->setData(QVariant::fromValue<quint64>(static_cast<quint64>(reinterpret_cast<quintptr>(node))),
                kDeviceTreeNodeRole);
}

namespace {
LiveViewDeviceListFactory& listFactory() {
  // Created at the first call, so a factory can be registered early in start-up without depending
  // on the order of static initialisation.
  static LiveViewDeviceListFactory f;
  return f;
}
QString keyOf(const ORV_DEV_INFO* dev) { return QString::fromUtf8(fieldBytes(dev->key)); }
// A row's identity: a local channel record keeps its device's key text.
QString rowKeyOf(const ORV_DEV_INFO* dev) {
  const QString key = keyOf(dev);
  // With key "A1", the device itself (channel 0) gives "A1" and its local channel 3 gives "A1#3".
  // A key such as "A1-CH-3" already names its channel and is used unchanged.
  if (dev->channelNo > 0 && !key.contains(QLatin1String("-CH-"))) return QStringLiteral("%1#%2").arg(key).arg(dev->channelNo);
  return key;
}
}  // namespace

void setLiveViewDeviceListFactory(LiveViewDeviceListFactory factory) { listFactory() = std::move(factory); }

LiveViewDeviceList* makeLiveViewDeviceList(QWidget* page) {
  if (listFactory()) {
    // A factory may decline by returning null; the page then gets the plain tree, just as when no
    // factory is set.
    if (LiveViewDeviceList* list = listFactory()(page)) return list;
  }
  return new SimpleDeviceTree(page);
}

SimpleDeviceTree::SimpleDeviceTree(QWidget* parent, DeviceRegistry* registry)
    : QWidget(parent), m_registry(registry) {
  setObjectName(QStringLiteral("SimpleDeviceTree"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  m_tree = new QTreeView(this);
  m_tree->setObjectName(QStringLiteral("m_treeView"));
  m_model = new QStandardItemModel(this);
  m_tree->setModel(m_model);
  m_tree->header()->hide();
  m_tree->setDragEnabled(true);
  m_tree->setDragDropMode(QAbstractItemView::DragOnly);
  m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
  layout->addWidget(m_tree);
  // Both roots must exist before the registry is read below, because addDeviceItem hangs its rows
  // on them.
  m_localRoot = newItem(tr("Local Device"), NODE_LOCAL_ROOT, nullptr);
  m_cloudRoot = newItem(tr("Cloud Device"), NODE_CLOUD_ROOT, nullptr);
  m_model->appendRow(m_localRoot);
  m_model->appendRow(m_cloudRoot);
  m_tree->expandAll();
  // The devices registered before the page was made.
  if (DeviceRegistry* reg = this->registry()) {
    for (bool cloud : {false, true}) {
      DeviceRegistry::DevInfoPtrMap map;
      reg->getDevInfoPtrMap(&map, cloud);
      for (const auto& dev : map) {
        // Only whole devices are added here; addDeviceItem fetches the channels of a device
        // itself, so taking channel records too would add them as devices of their own.
        if (dev && dev->channelNo == 0) addDeviceItem(dev.get());
      }
    }
  }
}

// The view is deleted by hand so that it is gone before m_nodes is destroyed; the model, a child
// of this widget, is deleted later still and for that short time holds addresses of freed records.
SimpleDeviceTree::~SimpleDeviceTree() {
  // The model goes with the widget; the node records go with m_nodes.
  delete m_tree;
  m_tree = nullptr;
}

DeviceRegistry* SimpleDeviceTree::registry() const {
  // A registry given to the constructor wins, then the client core's, then the device layer's.
  // Callers still test the result for null.
  if (m_registry) return m_registry;
  if (g_clientFunction && g_clientFunction->m_pDeviceRegistry) return g_clientFunction->m_pDeviceRegistry;
  // The device layer's registry (hosts without a client core).
  return DeviceHost::instance().registry();
}

QStandardItem* SimpleDeviceTree::newItem(const QString& text, int nodeType, ORV_DEV_INFO* dev) {
  auto* item = new QStandardItem(text);
  item->setEditable(false);
  item->setToolTip(text);
  auto node = std::make_shared<DeviceTreeNode>();
  node->nodeType = nodeType;
  // The cap counts UTF-8 bytes, not characters, so a name of three-byte characters is cut after
  // about 42 of them. The copy brings no terminator, so the record has to start out zeroed.
  const QByteArray bytes = text.toUtf8().left(127);
  std::memcpy(node->name, bytes.constData(), static_cast<size_t>(bytes.size()));
  node->dev = dev;
  setDeviceTreeNode(item, node.get());
  // This entry keeps the record alive once the local pointer goes; the row itself holds only the
  // bare address.
  m_nodes.insert(item, node);
  // Only device and channel rows are dragged.
  item->setDragEnabled(nodeType == NODE_CLOUD_DEVICE || nodeType == NODE_LOCAL_DEVICE);
  return item;
}

QStandardItem* SimpleDeviceTree::groupItem(const QString& name, bool cloud, bool create) {
  QStandardItem* root = cloud ? m_cloudRoot : m_localRoot;
  // An existing row with this name is reused, so asking twice does not make a second group. With
  // create false an unknown name gives null, which removeItem accepts.
  for (int i = 0; i < root->rowCount(); ++i) {
    if (root->child(i)->text() == name) return root->child(i);
  }
  if (!create) return nullptr;
  QStandardItem* g = newItem(name, cloud ? NODE_CLOUD_GROUP : NODE_LOCAL_GROUP, nullptr);
  root->appendRow(g);
  m_tree->expand(g->index());
  return g;
}

// Clears the lookups for a row and everything below it but leaves the rows in the model. The node
// is read before its m_nodes entry is removed, since that may free it.
void SimpleDeviceTree::forgetItem(QStandardItem* item) {
  for (int i = 0; i < item->rowCount(); ++i) forgetItem(item->child(i));
  if (DeviceTreeNode* node = deviceTreeNodeOf(item)) {
    if (node->dev) {
      auto it = m_byKey.find(rowKeyOf(node->dev));
      // Inserting a key that is already indexed replaces the entry, so it may belong to a newer
      // row by now; only an entry that still points here is erased.
      if (it != m_byKey.end() && it.value() == item) m_byKey.erase(it);
    }
  }
  m_nodes.remove(item);
}

// Null is accepted, so callers can pass the result of a lookup straight in.
void SimpleDeviceTree::removeItem(QStandardItem* item) {
  if (!item) return;
  // The records are dropped after the rows, so nothing reads a freed one.
  QList<std::shared_ptr<DeviceTreeNode>> keep;
  // Held in a std::function because the lambda has to call itself for the child rows.
  std::function<void(QStandardItem*)> collect = [&](QStandardItem* it) {
    for (int i = 0; i < it->rowCount(); ++i) collect(it->child(i));
    keep.append(m_nodes.value(it));
  };
  // Must run before forgetItem, which empties the m_nodes entries that are copied here.
  collect(item);
  forgetItem(item);
  // Qt reports no parent for a top-level row, so such a row is taken from the model instead.
  QStandardItem* parent = item->parent();
  if (parent) parent->removeRow(item->row());
  else m_model->removeRow(item->row());
}

void SimpleDeviceTree::styleItem(QStandardItem* item, const ORV_DEV_INFO* dev) {
  // A null device is styled like one that is offline.
  const bool online = dev && dev->devIsOnline;
  item->setForeground(online ? QColor(0, 0, 0) : QColor(150, 150, 150));
  QFont f = item->font();
  f.setBold(online);
  item->setFont(f);
}

int SimpleDeviceTree::updateDeviceStatus(ORV_DEV_INFO* dev) {
  if (!dev) return -1;
  // A device without a row is not an error: only a null pointer gives -1.
  if (QStandardItem* item = itemOf(dev)) styleItem(item, dev);
  return 0;
}

void SimpleDeviceTree::setTreeEnabled(bool enabled) { m_tree->setEnabled(enabled); }

QByteArray SimpleDeviceTree::callPresetXml(int preset) {
  return QStringLiteral(
             "<xml><cmd>callpreset</cmd>\n\t\t\t\t\t\t\t   \t<preset>%1</preset>\n\t\t\t\t\t\t\t\t<flag>1</flag></xml>")
      .arg(preset)
      .toLatin1();
}

void SimpleDeviceTree::callPresetOnAllDevices(int preset) {
  DeviceRegistry* reg = registry();
  if (!reg) return;
  DeviceRegistry::DevInfoPtrMap local;
  reg->getDevInfoPtrMap(&local, false);
  // Kept in a local variable so that the bytes handed to the SDK stay valid for the whole loop.
  const QByteArray xml = callPresetXml(preset);
  for (const auto& dev : local) {
    // The call's result is not looked at, so a device that fails does not keep the remaining ones
    // from getting the command.
    if (dev && isSingleDevice(dev.get())) ol().locSendPTZXml(dev->loginHandle, xml.constData());
  }
}

void SimpleDeviceTree::selectDeviceItem(ORV_DEV_INFO* dev) {
  // A device without a row leaves the current selection as it is.
  if (QStandardItem* item = itemOf(dev)) m_tree->setCurrentIndex(item->index());
}

QVector<ORV_DEV_INFO*> SimpleDeviceTree::getAllDevices() {
  QVector<ORV_DEV_INFO*> out;
  std::function<void(QStandardItem*)> walk = [&](QStandardItem* it) {
    DeviceTreeNode* node = deviceTreeNodeOf(it);
    // Only online rows without children count, so a device with channel rows is represented by its
    // channels: a recorder with four channel rows, two of them online, yields those two. A
    // recorder that has no channel rows yet yields nothing, while another online device without
    // them yields itself.
    if (node && node->dev && it->rowCount() == 0 && node->dev->devIsOnline &&
        !(isNVRDevice(node->dev) && node->dev->channelNo == 0))
      out.append(node->dev);
    for (int i = 0; i < it->rowCount(); ++i) walk(it->child(i));
  };
  for (int i = 0; i < m_model->rowCount(); ++i) walk(m_model->item(i));
  return out;
}

void SimpleDeviceTree::addGroupItem(const QString& name, qint64 seq, bool cloud) {
  if (name.isEmpty()) return;
  // Finds the group or makes it, so a repeated call only renews the sequence number.
  QStandardItem* g = groupItem(name, cloud, true);
  if (DeviceTreeNode* node = deviceTreeNodeOf(g)) node->seq = static_cast<int>(seq);
}

// The device rows inside the group go with it, together with their key entries; itemOf then finds
// nothing for them until they are added again.
void SimpleDeviceTree::removeGroupItem(const QString& name, bool cloud) { removeItem(groupItem(name, cloud, false)); }

QStringList SimpleDeviceTree::groupNames(bool cloud) {
  QStringList names;
  QStandardItem* root = cloud ? m_cloudRoot : m_localRoot;
  for (int i = 0; i < root->rowCount(); ++i) names << root->child(i)->text();
  return names;
}

QStandardItem* SimpleDeviceTree::itemOf(const ORV_DEV_INFO* dev) const {
  return dev ? m_byKey.value(rowKeyOf(dev), nullptr) : nullptr;
}

void SimpleDeviceTree::addDeviceItem(ORV_DEV_INFO* dev) {
  // A device that already has a row is left alone, so the same device may be reported more than
  // once. A repeated call does not move the row to another group either.
  if (!dev || itemOf(dev)) return;
  const bool cloud = isCloudDevice(dev);
  const QString group = QString::fromUtf8(fieldBytes(dev->groupName));
  QStandardItem* parent = group.isEmpty() ? (cloud ? m_cloudRoot : m_localRoot) : groupItem(group, cloud, true);
  QString name = QString::fromUtf8(fieldBytes(dev->devName));
  if (name.isEmpty()) name = keyOf(dev);
  QStandardItem* item = newItem(name, cloud ? NODE_CLOUD_DEVICE : NODE_LOCAL_DEVICE, dev);
  styleItem(item, dev);
  parent->appendRow(item);
  // The key has to be indexed before the channels are added, because addChannelItems finds its
  // parent row through itemOf.
  m_byKey.insert(rowKeyOf(dev), item);
  if (isNVRDevice(dev) || isMultiChannelDevice(dev)) addChannelItems(dev);
}

void SimpleDeviceTree::removeDeviceItem(ORV_DEV_INFO* dev) { removeItem(itemOf(dev)); }

void SimpleDeviceTree::updateDeviceName(ORV_DEV_INFO* dev) {
  QStandardItem* item = itemOf(dev);
  if (!item) return;
  const QString name = QString::fromUtf8(fieldBytes(dev->devName));
  item->setText(name);
  item->setToolTip(name);
}

void SimpleDeviceTree::addChannelItems(ORV_DEV_INFO* dev) {
  QStandardItem* parent = itemOf(dev);
  DeviceRegistry* reg = registry();
  if (!parent || !reg) return;
  // Rebuilt in channel order.
  while (parent->rowCount() > 0) removeItem(parent->child(parent->rowCount() - 1));
  const bool cloud = isCloudDevice(dev);
  // Channel numbers start at 1, and channel 2 of device "A1" is looked up as "A1-CH-2". A channel
  // the registry does not know is skipped without a placeholder: with only 1 and 3 registered,
  // channel 3 sits in row 1, so a row's position does not tell its channel number.
  for (int n = 1; n <= dev->channelCount; ++n) {
    ORV_DEV_INFO* ch = nullptr;
    if (reg->getDevInfo(QStringLiteral("%1-CH-%2").arg(keyOf(dev)).arg(n), &ch) != 0 || !ch) continue;
    QString name = QString::fromUtf8(fieldBytes(ch->devName));
    if (name.isEmpty()) name = tr("Channel %1").arg(n);
    QStandardItem* item = newItem(name, cloud ? NODE_CLOUD_DEVICE : NODE_LOCAL_DEVICE, ch);
    styleItem(item, ch);
    parent->appendRow(item);
    m_byKey.insert(rowKeyOf(ch), item);
  }
  m_tree->expand(parent->index());
}

int SimpleDeviceTree::channelItemCount(ORV_DEV_INFO* dev) {
  QStandardItem* item = itemOf(dev);
  // Zero means either no channel rows or no row for the device at all.
  return item ? item->rowCount() : 0;
}

void SimpleDeviceTree::onDevicesRemoved(const QStringList& keys) {
  // Registry keys: a device's key, or "<device key>-CH-<n>" for a channel.
  for (const QString& key : keys) {
    const int ch = key.lastIndexOf(QLatin1String("-CH-"));
    QStandardItem* item = m_byKey.value(key, nullptr);
    // A local channel is indexed by its device's key, so "A1-CH-3" is split into "A1" and "3" and
    // tried again as "A1#3"; the 4 is the length of "-CH-". If the device's own key came earlier
    // in the list, its channel rows are already gone, the lookup gives null and removeItem ignores
    // it.
    if (!item && ch > 0) item = m_byKey.value(QStringLiteral("%1#%2").arg(key.left(ch), key.mid(ch + 4)), nullptr);
    removeItem(item);
  }
}

QList<ORV_DEV_INFO*> SimpleDeviceTree::allDevices() {
  QList<ORV_DEV_INFO*> out;
  // Unlike getAllDevices this includes offline devices and leaves out channels. The order follows
  // the item addresses in m_nodes, not the rows on screen.
  for (auto it = m_nodes.cbegin(); it != m_nodes.cend(); ++it) {
    if (it.value()->dev && it.value()->dev->channelNo == 0) out.append(it.value()->dev);
  }
  return out;
}
