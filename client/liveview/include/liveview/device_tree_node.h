#pragma once
// The node record every row of the live view's device tree carries, and the
// role it is found under.
//
// Each root, group, device and channel row owns one heap record; the item
// holds its address as an unsigned 64-bit integer under kDeviceTreeNodeRole.
// The record lives as long as its item. It is the tree's own in-memory
// record (it holds a pointer), never stored: the group row of the database
// (ostradb's DevGroupInfo) has its own layout.
#include <QtGlobal>

struct ORV_DEV_INFO;
class QStandardItem;
class QModelIndex;

// Qt::UserRole + 1.
constexpr int kDeviceTreeNodeRole = 257;

enum DeviceTreeNodeType {
  NODE_CLOUD_ROOT = 0,
  NODE_LOCAL_ROOT = 1,
  NODE_CLOUD_GROUP = 2,
  NODE_LOCAL_GROUP = 3,
  NODE_CLOUD_DEVICE = 4,  // cloud device or channel
  NODE_LOCAL_DEVICE = 5,  // local device or channel
};

struct DeviceTreeNode {
  int nodeType = 0;
  int seq = 0;
  char name[128] = {};
  ORV_DEV_INFO* dev = nullptr;  // device and channel rows only
  quint8 isAllRecording = 0;
  quint8 isAllPreviewing = 0;
};

// The node record of an item, or null when it carries none.
DeviceTreeNode* deviceTreeNodeOf(const QStandardItem* item);
// Stores node's address under kDeviceTreeNodeRole (the item does not own it).
void setDeviceTreeNode(QStandardItem* item, DeviceTreeNode* node);
