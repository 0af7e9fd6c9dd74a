#include "function/play_statistics.h"

#include <QFile>
#include <QMutexLocker>

#include "core/dev_info.h"
#include "core/error_texts.h"
#include "function/data_acquision_ctrl.h"

namespace {
int64_t nowMs() { return DataAcquisionCtrl::monotonicMs(); }

// The record's login state: 0 not logged in, 1 logged in, 2 user name or
// password rejected. A cloud device counts as logged in while it is online.
int loginState(const ORV_DEV_INFO* d) {
  if (isCloudDevice(d)) return d->devIsOnline ? 1 : (d->isCorrectPassword ? 0 : 2);
  if (d->loginHandle > 0) return 1;
  return d->isCorrectPassword ? 0 : 2;
}
}  // namespace

PlayStatistics::PlayStatistics() { m_lastFrameTick = nowMs(); }

void PlayStatistics::start(bool wakeEntered) {
  QMutexLocker lock(&m_mutex);
  m_startTick = m_lastFrameTick = nowMs();
  m_firstFrameTime = -1;
  m_longGapCount = m_longestGap = 0;
  m_lastSuspended = false;
  m_wakeEntered = wakeEntered;
}

void PlayStatistics::onFrame(bool suspended) {
  QMutexLocker lock(&m_mutex);
  if (m_startTick < 0) return;
  const int64_t now = nowMs();
  const int64_t gap = now - m_lastFrameTick;
  if (m_firstFrameTime < 0) m_firstFrameTime = static_cast<int>(qMin<int64_t>(gap, INT32_MAX));
  if (!suspended && !m_lastSuspended) {
    if (gap > kLongGapMs) ++m_longGapCount;
    if (gap > m_longestGap) m_longestGap = static_cast<int>(qMin<int64_t>(gap, INT32_MAX));
  }
  m_lastSuspended = suspended;
  m_lastFrameTick = now;
}

bool PlayStatistics::close() {
  QMutexLocker lock(&m_mutex);
  if (m_startTick < 0 || m_lastSuspended) return false;
  const int64_t now = nowMs();
  const int64_t gap = now - m_lastFrameTick;
  if (gap > kLongGapMs) ++m_longGapCount;
  if (gap > m_longestGap) m_longestGap = static_cast<int>(qMin<int64_t>(gap, INT32_MAX));
  m_duration = (now - m_startTick) / 1000;
  return true;
}

void PlayStatistics::reset() {
  QMutexLocker lock(&m_mutex);
  m_startTick = -1;
  m_lastFrameTick = nowMs();
  m_firstFrameTime = -1;
  m_longGapCount = m_longestGap = 0;
  m_lastSuspended = m_wakeEntered = false;
}

void PlayStatistics::finishRealPlay(ORV_DEV_INFO* device, int stream) {
  if (!close()) return;
  if (duration() > kMinReportSeconds) {
    if (firstFrameTime() > 0) {
      DataAcquisionCtrl::getInstance()->reportRealPlay(this, device, stream, QString());
    } else {
      const bool silent = !device || loginState(device) == 0 || (device->feature & 8u) != 0 ||
                          (device->NetWorkMode == 2 && needDataPlanRemindByState(device->remind, device->comboType));
      if (!silent) DataAcquisionCtrl::getInstance()->reportRealPlay(this, device, stream, deviceErrorText(device, stream));
    }
  }
  reset();
}

void PlayStatistics::finishPlayBack(const std::string& devId, const QString& failReason) {
  if (!close()) return;
  if (duration() > kMinReportSeconds) DataAcquisionCtrl::getInstance()->reportPlayBack(this, devId, failReason);
  reset();
}

bool PlayStatistics::running() const {
  QMutexLocker lock(&m_mutex);
  return m_startTick >= 0;
}
int PlayStatistics::firstFrameTime() const {
  QMutexLocker lock(&m_mutex);
  return m_firstFrameTime;
}
int PlayStatistics::longGapCount() const {
  QMutexLocker lock(&m_mutex);
  return m_longGapCount;
}
int PlayStatistics::longestGap() const {
  QMutexLocker lock(&m_mutex);
  return m_longestGap;
}
bool PlayStatistics::wakeEntered() const {
  QMutexLocker lock(&m_mutex);
  return m_wakeEntered;
}
int64_t PlayStatistics::duration() const {
  QMutexLocker lock(&m_mutex);
  return m_duration;
}

// ---------------------------------------------------------------------------

QString deviceErrorText(ORV_DEV_INFO* device, int stream) {
  if (!device) return QString();
  if (device->wakeState == 3) return QStringLiteral("设备唤醒失败");
  int code = 0;
  const int s = (stream == 1) ? 1 : 0;
  if (device->stream[s].iRealPlayResult != 0)
    code = device->stream[s].iRealPlayResult;
  else if (device->eWatchError != 0)
    code = device->eWatchError;
  else if (loginState(device) == 2)
    code = -301;
  return getPlayErrorText(code, -1);
}

DownloadStatistics::DownloadStatistics() { reset(); }

void DownloadStatistics::reset() {
  m_startTick = -1;
  m_span = -1;
  m_progress = -1.0;
  m_duration = -1;
  m_targetPath.clear();
  m_failReason.clear();
  m_fileSize = -1;
}

void DownloadStatistics::start(const QString& devId, int spanMs, const QString& filePath) {
  m_deviceId = devId;
  m_startTick = nowMs();
  m_span = spanMs;
  m_targetPath = filePath;
}

void DownloadStatistics::setProgress(double percent) {
  if (m_startTick >= 0) m_progress = percent;
}

void DownloadStatistics::setFailReason(const QString& text) { m_failReason = text; }

bool DownloadStatistics::isTargetReadable() const {
  QFile f(m_targetPath);
  return f.open(QIODevice::ReadOnly);
}

void DownloadStatistics::finish() {
  if (m_startTick < 0) return;
  m_duration = nowMs() - m_startTick;
  QFile f(m_targetPath);
  if (f.open(QIODevice::ReadOnly)) {
    m_fileSize = static_cast<int>(static_cast<uint32_t>(f.size() & 0xFFFFFFFF));
    f.close();
  } else {
    m_failReason = f.errorString();
  }
  DataAcquisionCtrl::getInstance()->reportDownload(this, m_deviceId.toStdString());
  const QString keep = m_deviceId;
  reset();
  m_deviceId = keep;
}
