#pragma once
// Helpers shared by the device management page's source files.
#include <QString>

#include "core/dev_info.h"
#include "devicemanage/search_record.h"

class QStandardItem;

class DeviceRegistry;

namespace devmanage {

// The client core's device registry, or null before the core exists.
DeviceRegistry* registry();
// Sort key of an address or name cell: the host-order number of a dotted
// IPv4 text, 4294967295 for any other text.
unsigned int addressSortKey(const QString& text);
// True for the channel records of NVRs and multi-channel devices.
bool isChannelRecord(const ORV_DEV_INFO* dev);
// The added-device table's texts by kind.
QString addedTypeText(int kind);
QString addedProtocolText(int kind, bool fromSearchBatch);
// The connection column's text of a connection state (1 online, 0 failed, 2
// refused login, which shows only withPasswordError).
QString connectStateText(int state, bool withPasswordError);
// A search row's address cell shows info's address with the port the client
// logs in on, and sorts by the address.
void showSearchedAddress(QStandardItem* cell, const ORV_SEARCH_DEV_INFO& info);

}  // namespace devmanage
