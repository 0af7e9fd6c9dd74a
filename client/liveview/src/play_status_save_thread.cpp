#include "liveview/play_status_save_thread.h"

#include <QDebug>
#include <QMutexLocker>

#include <cstring>

#include "core/dev_info.h"
#include "core/log_categories.h"

void PlayStatusJob::set(const QByteArray& owner, const char* key, const char* devId, int playStatus,
                        const QByteArray& text) {
  OwnerRows* target = nullptr;
  for (OwnerRows& o : owners) {
    if (o.owner == owner) target = &o;
  }
  if (target == nullptr) {
    owners.append(OwnerRows{owner, {}});
    target = &owners.last();
  }
  DbPlayStatus row;
  std::memset(&row, 0, sizeof row);
  fitText(row.key, key);
  fitText(row.devId, devId);
  row.playStatus = playStatus;
  fitText(row.playStatusText, text);
  for (DbPlayStatus& r : target->rows) {
    if (std::strcmp(r.key, row.key) == 0 && std::strcmp(r.devId, row.devId) == 0) {
      r = row;
      return;
    }
  }
  target->rows.push_back(row);
}

bool PlayStatusJob::isEmpty() const { return rowCount() == 0; }

int PlayStatusJob::rowCount() const {
  int n = 0;
  for (const OwnerRows& o : owners) n += static_cast<int>(o.rows.size());
  return n;
}

PlayStatusSaveThread::PlayStatusSaveThread() = default;

PlayStatusSaveThread::~PlayStatusSaveThread() { wait(); }

bool PlayStatusSaveThread::setJob(PlayStatusJob job) {
  if (isRunning()) return false;
  QMutexLocker lock(&m_mutex);
  m_job = std::move(job);
  return true;
}

int PlayStatusSaveThread::writeJob(PlayStatusJob& job) {
  int result = 0;
  for (PlayStatusJob::OwnerRows& o : job.owners) {
    if (o.rows.empty() || o.owner.isEmpty()) continue;
    const int rc = cms_db_setDevicePlayStatus(o.owner.constData(), o.rows.data(), static_cast<int>(o.rows.size()));
    if (rc != 0) {
      qCWarning(lcLiveView, "cms_db_setDevicePlayStatus return error code=%d,", rc);
      result = rc;
    }
  }
  return result;
}

void PlayStatusSaveThread::run() {
  PlayStatusJob job;
  {
    QMutexLocker lock(&m_mutex);
    job = std::move(m_job);
    m_job = PlayStatusJob();
  }
  m_lastResult = writeJob(job);
}
