#include "devicelist/device_tree_order.h"

#include <QList>
#include <QStandardItem>

#include <arpa/inet.h>

#include <algorithm>

#include "core/dev_info.h"
#include "device/playback/player_device.h"
#include "liveview/device_tree_node.h"

quint32 ipv4KeyNumber(const QByteArray& text) {
  const QByteArray z = text + '\0';
  return ntohl(inet_addr(z.constData()));
}

bool groupOrderLess(const QStandardItem* a, const QStandardItem* b) {
  const DeviceTreeNode* ra = deviceTreeNodeOf(a);
  const DeviceTreeNode* rb = deviceTreeNodeOf(b);
  if (ra && rb && ra->seq != rb->seq) return ra->seq > rb->seq;
  return a->text() < b->text();
}

bool cloudDeviceOrderLess(const QStandardItem* a, const QStandardItem* b) {
  const DeviceTreeNode* ra = deviceTreeNodeOf(a);
  const DeviceTreeNode* rb = deviceTreeNodeOf(b);
  if (ra && rb && ra->dev && rb->dev) {
    if (ra->dev->isTop != rb->dev->isTop) return rb->dev->isTop;
    if (ra->dev->seq != rb->dev->seq) return ra->dev->seq > rb->dev->seq;
  }
  return a->text() < b->text();
}

bool playbackGroupOrderLess(const QStandardItem* a, const QStandardItem* b) {
  const int sa = a->data(259).toInt();
  const int sb = b->data(259).toInt();
  if (sa != sb) return sa > sb;
  return a->text() < b->text();
}

namespace {
bool cloudDeviceLess(const QStandardItem* a, const PlayerDevice* da, const QStandardItem* b, const PlayerDevice* db) {
  if (da && db) {
    if (da->isTop != db->isTop) return db->isTop;
    if (da->seq != db->seq) return da->seq > db->seq;
  }
  return a->text() < b->text();
}
}  // namespace

ItemLess playbackCloudDeviceOrder(ItemDeviceOf deviceOf) {
  return [deviceOf = std::move(deviceOf)](const QStandardItem* a, const QStandardItem* b) {
    const std::shared_ptr<const PlayerDevice> da = deviceOf(a);
    const std::shared_ptr<const PlayerDevice> db = deviceOf(b);
    return cloudDeviceLess(a, da.get(), b, db.get());
  };
}

int localRowForKey(int rowCount, const std::function<QString(int)>& keyAt, const QString& key) {
  int lo = 0, hi = rowCount;
  if (hi == 0 || keyAt(hi - 1) < key) return hi;
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    if (key < keyAt(mid))
      hi = mid;
    else
      lo = mid + 1;
  }
  return lo;
}

void sortChildrenByOrder(QStandardItem* parent, const ItemLess& less) {
  if (!parent || parent->rowCount() < 2) return;
  QList<QStandardItem*> items;
  while (parent->rowCount() > 0) {
    QList<QStandardItem*> row = parent->takeRow(0);
    if (!row.isEmpty()) items.append(row.first());
  }
  // Descending by less: the order the row-0 re-insertion of an ascending
  // list gives, made stable so ties keep their order.
  std::stable_sort(items.begin(), items.end(),
                   [&](const QStandardItem* x, const QStandardItem* y) { return less(y, x); });
  for (QStandardItem* it : items) parent->appendRow(it);
}
