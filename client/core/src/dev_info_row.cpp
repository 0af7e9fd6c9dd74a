#include "core/dev_info_row.h"

#include <cstring>

namespace {
template <size_t N>
QByteArray rowText(const char (&field)[N]) {
  return QByteArray(field, static_cast<int>(strnlen(field, N)));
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
  fitText(row->key, sizeof(row->key), fieldBytes(d.key));
  fitText(row->name, sizeof(row->name), fieldBytes(d.devName));
  fitText(row->devId, sizeof(row->devId), fieldBytes(d.devId));
  fitText(row->groupName, sizeof(row->groupName), fieldBytes(d.groupName));
  row->type = d.type;
  fitText(row->user, sizeof(row->user), fieldBytes(d.user));
  fitText(row->password, sizeof(row->password), fieldBytes(d.password));
  row->playStatus = d.playStatus;
  fitText(row->playStatusText, sizeof(row->playStatusText), QByteArray::fromStdString(d.playStatusText));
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
