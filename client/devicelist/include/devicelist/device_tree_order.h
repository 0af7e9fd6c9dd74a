#pragma once
// Ordering of the device trees: the IPv4 number of a key, the group and cloud
// device comparators of the live and the playback tree, and the re-insertion
// sort that puts a row's children in the documented order.
//
// The comparators are "less than" in the sense the trees have always used:
// a sorted list is inserted at row 0 one by one, so the final order is the
// reverse of the sorted list. sortChildrenByOrder gives that final order
// directly with a stable sort:
//  - groups: ascending seq; equal seq, descending text;
//  - cloud devices: pinned first; then ascending seq; equal seq, descending text.
#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>

class QStandardItem;

// ntohl(inet_addr(text)); 4294967295 when the text is not an address.
quint32 ipv4KeyNumber(const QByteArray& text);

// Live tree rows (node records under role 257).
bool groupOrderLess(const QStandardItem* a, const QStandardItem* b);
bool cloudDeviceOrderLess(const QStandardItem* a, const QStandardItem* b);

// Playback tree group rows (role 259 group seq).
bool playbackGroupOrderLess(const QStandardItem* a, const QStandardItem* b);

using ItemLess = std::function<bool(const QStandardItem*, const QStandardItem*)>;

// The cloud device order of the playback tree with each row's device found
// through deviceOf instead of role 257: a row may outlive its device until
// the tree hears of the removal, and deviceOf then gives null (the row sorts
// by its text).
class PlayerDevice;
using ItemDeviceOf = std::function<std::shared_ptr<const PlayerDevice>(const QStandardItem*)>;
ItemLess playbackCloudDeviceOrder(ItemDeviceOf deviceOf);
// The row at which a local device of this key goes among a group's rowCount
// rows, keyAt giving each row's key: after the last row with a key not above
// key. Rows added in key order each go last; rows a user sorted otherwise get
// a place by halving, not a walk.
int localRowForKey(int rowCount, const std::function<QString(int)>& keyAt, const QString& key);
// Reorders parent's children into the reverse of the ascending order of less
// (the re-insertion order); items keep their data and subtrees.
void sortChildrenByOrder(QStandardItem* parent, const ItemLess& less);
