#include "core/dev_info_row.h"

#include <cstring>

namespace {
template <size_t N>
QByteArray rowText(const char (&field)[N]) {
  return QByteArray(field, static_cast<int>(strnlen(field, N)));
}

// A record's text into a row's column as fitText writes the field's bytes,
// through the stack (a list saves tens of thousands of rows: no allocation
// for each text of each).
template <size_t N>
void fitColumn(char* column, size_t capacity, const char (&field)[N]) {
  char text[N + 1];
  const size_t n = strnlen(field, N);
  std::memcpy(text, field, n);
  text[n] = '\0';
  fitText(column, capacity, text);
}
}  // namespace

void devInfoFromRow(const DbDevInfo& row, ORV_DEV_INFO* d, const QString& defaultGroup) {
  resetDevInfo(d);
  d->type = row.type;
  d->dbId = row.id;
  fitText(d->key, rowText(row.key));
  fitText(d->devId, rowText(row.devId));
  fitText(d->user, rowText(row.user));
  fitText(d->password, rowText(row.password));
  fitText(d->groupName, rowText(row.groupName));
  if (d->groupName[0] == '\0') fitText(d->groupName, defaultGroup.toUtf8());
  fitText(d->devName, rowText(row.name));
  d->playStatus = row.playStatus;
  d->playStatusText = rowText(row.playStatusText).toStdString();
  if (isNVRDevice(d))
    d->devPort = 555;
  else if (isOnvifOrRtspDevice(d))
    d->devPort = row.devPort;
  else
    d->devPort = 8091;
  if (row.rtspPort > 0) d->rtspPort = row.rtspPort;
  if (row.channelMode == 2) {
    d->feature = DEV_FEATURE_MULTI_CHANNEL;
    d->channelCount = 2;
  }
}

void devInfoToRow(const ORV_DEV_INFO& d, DbDevInfo* row, RowChannelMode mode) {
  std::memset(row, 0, sizeof(*row));
  row->id = d.dbId;
  fitColumn(row->key, sizeof(row->key), d.key);
  fitColumn(row->name, sizeof(row->name), d.devName);
  fitColumn(row->devId, sizeof(row->devId), d.devId);
  fitColumn(row->groupName, sizeof(row->groupName), d.groupName);
  row->type = d.type;
  fitColumn(row->user, sizeof(row->user), d.user);
  fitColumn(row->password, sizeof(row->password), d.password);
  row->playStatus = d.playStatus;
  // Up to its first NUL, as its QByteArray was cut.
  fitText(row->playStatusText, sizeof(row->playStatusText), d.playStatusText.c_str());
  row->devPort = d.devPort;
  row->rtspPort = d.rtspPort;
  if (mode == ROW_CHANNEL_MODE_ZERO_FOR_NON_SINGLE && !isSingleDevice(&d))
    row->channelMode = 0;
  else
    row->channelMode = (d.feature & DEV_FEATURE_MULTI_CHANNEL) ? 2 : 1;
}

void applyRowSaveStatus(const DbDevInfo& row, ORV_DEV_INFO* d) {
  if (row.status < 0) {
    d->addResult = -1;
  } else {
    d->addResult = 0;
    if (row.id > 0) d->dbId = row.id;
  }
}
