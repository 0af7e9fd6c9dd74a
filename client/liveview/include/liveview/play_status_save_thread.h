#pragma once
// PlayStatusSaveThread: writes the recently played state of the video grid.
//
// The grid collects what its panes play on the GUI thread and hands the
// thread a job: the play-state columns of the device rows, per owner. run()
// writes each owner's rows in one transaction (cms_db_setDevicePlayStatus),
// never any other column, and nothing else of the grid is touched from this
// thread. One save per start; QThread::start does nothing while a save runs.
#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QThread>

#include <vector>

#include "ostradb/cms_db.h"

class MainviewVideoWidget;

struct PlayStatusJob {
  struct OwnerRows {
    QByteArray owner;
    std::vector<DbPlayStatus> rows;
  };
  QList<OwnerRows> owners;

  // The row of (owner, key, devId) set to the state; a later set of the same
  // row replaces the earlier one.
  void set(const QByteArray& owner, const char* key, const char* devId, int playStatus, const QByteArray& text);
  bool isEmpty() const;
  int rowCount() const;
};

class PlayStatusSaveThread : public QThread {
  Q_OBJECT
 public:
  PlayStatusSaveThread();
  ~PlayStatusSaveThread() override;

  MainviewVideoWidget* m_videoWidget = nullptr;

  // Hands the next job over; false while a save still runs.
  bool setJob(PlayStatusJob job);
  // Writes a job on the calling thread (the forced save at shutdown).
  static int writeJob(PlayStatusJob& job);
  // Result of the last write (0 when every owner's batch was stored).
  int lastResult() const { return m_lastResult; }

 protected:
  void run() override;

 private:
  QMutex m_mutex;
  PlayStatusJob m_job;
  int m_lastResult = 0;
};
