#pragma once
// The LAN search of the device SDK and the changes made to searched devices
// (network parameters, factory restore), as the pages reach them.
//
// A change of a searched device proves a password to the device (the SDK's
// search credential, an HMAC over the change): this layer proves the
// client's default device password (defaultDevicePassword(), a setting), so
// the pages never see or pass a password. The SDK entries sit in a table that
// tests replace with recording fakes.
#include <QStringList>

#include "orvalink/orvalink.h"

struct LanSearchCalls {
  int (*startLanSearch)();
  int (*startLanSearchEx)(const OL_LAN_ADAPTER* adapters, int count, int reserved1, int reserved2);
  int (*stopLanSearch)();
  unsigned char (*isSearching)();
  int (*getSearchCount)();
  int (*getSearchResult)(int index, OL_SEARCH_DEV_INFO* out);
  int (*modifyNetParam)(int index, const OL_SEARCH_DEV_INFO* record, const void* paramBlock);
  int (*restoreSearchedDevice)(int index, const OL_SEARCH_DEV_INFO* record);
  int (*setSearchCredential)(const char* deviceId, const char* password);
};

// The table in use (the SDK's own entries unless a test set others).
const LanSearchCalls& lanSearchCalls();
void setLanSearchCalls(const LanSearchCalls& calls);
void resetLanSearchCalls();

namespace lan {

int startSearch();
// Starts the SDK search on these adapter addresses (OL_StartLanSearchEx with
// the constants 1 and 50); the texts are copied for the call and freed after.
int startSearchOn(const QStringList& adapterAddresses);
int stopSearch();
bool isSearching();
int searchCount();
// Zero-fills out first; 0 when the result exists.
int searchResult(int index, OL_SEARCH_DEV_INFO* out);
// Sends record's network settings to the device of result index; the record's
// own parameter block is the SDK's change token. 0 when the device took them.
int modifyNetParam(int index, const OL_SEARCH_DEV_INFO* record);
// Factory restore of a searched device; 0 when the device confirmed.
int restoreSearchedDevice(int index, const OL_SEARCH_DEV_INFO* record);

}  // namespace lan
