#include "device/lan_search.h"

#include <QMutex>
#include <QMutexLocker>

#include <cstring>
#include <string>
#include <vector>

#include "device/device_host.h"

namespace {

LanSearchCalls sdkCalls() {
  return LanSearchCalls{OL_StartLanSearch, OL_StartLanSearchEx, OL_StopLanSearch,
                        OL_IsSearching,    OL_GetSearchCount,   OL_GetSearchResult,
                        OL_ModifyNetParam, OL_RestoreSearchedDevice, OL_SetSearchCredential};
}

QMutex g_callsMutex;
LanSearchCalls g_calls = sdkCalls();

LanSearchCalls calls() {
  QMutexLocker l(&g_callsMutex);
  return g_calls;
}

// The device's ID as the SDK takes it (the record's field, terminated).
std::string deviceIdOf(const OL_SEARCH_DEV_INFO* r) {
  return std::string(r->deviceId, strnlen(r->deviceId, sizeof r->deviceId));
}

void proveDefaultPassword(const LanSearchCalls& c, const OL_SEARCH_DEV_INFO* r) {
  const std::string id = deviceIdOf(r);
  if (!id.empty() && c.setSearchCredential) c.setSearchCredential(id.c_str(), defaultDevicePassword().c_str());
}

}  // namespace

const LanSearchCalls& lanSearchCalls() {
  QMutexLocker l(&g_callsMutex);
  return g_calls;
}

void setLanSearchCalls(const LanSearchCalls& c) {
  QMutexLocker l(&g_callsMutex);
  g_calls = c;
}

void resetLanSearchCalls() { setLanSearchCalls(sdkCalls()); }

namespace lan {

int startSearch() { return calls().startLanSearch(); }

int startSearchOn(const QStringList& adapterAddresses) {
  std::vector<QByteArray> texts;
  texts.reserve(static_cast<size_t>(adapterAddresses.size()));
  for (const QString& a : adapterAddresses) texts.push_back(a.toUtf8());
  std::vector<OL_LAN_ADAPTER> entries;
  for (const QByteArray& t : texts) entries.push_back(OL_LAN_ADAPTER{t.constData(), 0});
  return calls().startLanSearchEx(entries.data(), static_cast<int>(entries.size()), 1, 50);
}

int stopSearch() { return calls().stopLanSearch(); }
bool isSearching() { return calls().isSearching() != 0; }
int searchCount() { return calls().getSearchCount(); }

int searchResult(int index, OL_SEARCH_DEV_INFO* out) {
  if (!out) return OL_ERR_ARG;
  std::memset(out, 0, sizeof *out);
  return calls().getSearchResult(index, out);
}

// The record as sent: the caller's settings with the SDK's current change
// token of that result (a device takes a new token after every change, so
// a page's older copy of the record would be refused).
OL_SEARCH_DEV_INFO withCurrentToken(const LanSearchCalls& c, int index, const OL_SEARCH_DEV_INFO* record) {
  OL_SEARCH_DEV_INFO out = *record;
  OL_SEARCH_DEV_INFO current;
  std::memset(&current, 0, sizeof current);
  if (c.getSearchResult(index, &current) == 0 &&
      std::strncmp(current.deviceId, record->deviceId, sizeof current.deviceId) == 0)
    std::memcpy(out.paramBlock, current.paramBlock, sizeof out.paramBlock);
  return out;
}

int modifyNetParam(int index, const OL_SEARCH_DEV_INFO* record) {
  if (!record) return OL_ERR_ARG;
  const LanSearchCalls c = calls();
  proveDefaultPassword(c, record);
  const OL_SEARCH_DEV_INFO sent = withCurrentToken(c, index, record);
  return c.modifyNetParam(index, &sent, sent.paramBlock);
}

int restoreSearchedDevice(int index, const OL_SEARCH_DEV_INFO* record) {
  if (!record) return OL_ERR_ARG;
  const LanSearchCalls c = calls();
  proveDefaultPassword(c, record);
  const OL_SEARCH_DEV_INFO sent = withCurrentToken(c, index, record);
  return c.restoreSearchedDevice(index, &sent);
}

}  // namespace lan
