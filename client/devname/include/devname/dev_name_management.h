#pragma once
// DevNameManagement: the process-wide coordinator of name synchronisation.
// While the switch (basic settings, "Device name synchronization OSD") is on
// it checks every local device 10000 ms after the end of the previous check
// and every cloud device when the main window asks, one DevNameManager
// exchange per device or channel; the channels of one multi-channel camera
// take their turn one after the other. Switched off, the names stored in the
// local database come back in place of the titles taken from the devices.
// It also serves renames from the device list, titles written by
// configuration pages, the stored-name lookup (with a cache) and the name of
// a device found by the LAN search.
//
// Choices of this client: a manager whose GET the SDK refused is discarded
// at once (and a waiting channel of the same camera gets its turn), and
// setNVRChannelTitles / setChannelTitle make no manager while the switch is
// off.
#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QSet>
#include <QString>
#include <QTimer>

#include "ostradb/cms_db.h"

class DevNameManager;
struct ORV_DEV_INFO;

class DevNameManagement : public QObject {
  Q_OBJECT
 public:
  static DevNameManagement* getInstance();
  ~DevNameManagement() override;

  void checkAllDevNameSynDevOSD();
  void syncDeviceByKey(const char* key);
  void removeDevice(ORV_DEV_INFO* dev);
  void stopAll();
  // The stored name of the device or channel into out (empty when none is
  // stored). False when the stored names could not be read (out empty):
  // such a read is not kept, the next call reads again.
  bool getDevNameFromDB(ORV_DEV_INFO* dev, char* out, int len);
  void clearDevNameCache();
  QString searchResultName(const void* searchRecord);
  void devInfoToDbRow(const ORV_DEV_INFO* dev, DbDevInfo* storedRow, DbDevInfo* newRow);
  void renameDevice(ORV_DEV_INFO* dev, const QString& name);
  void renameChannel(ORV_DEV_INFO* dev, const QString& name);
  // A page wrote titles (by channel index) to the NVR of devHandle in a SET
  // of setCode (2555, or 525 for a cloud NVR); they become the channels'
  // names once the NVR answers that SET.
  void setNVRChannelTitles(int devHandle, const QMap<int, QString>& titles, int setCode);
  // A page wrote a camera channel's title in a SET 525.
  void setChannelTitle(int devHandle, const QString& title, int channelIndex);

  DevNameManager* createManager();
  void syncDevice(ORV_DEV_INFO* dev);
  // Gives the records of that kind their stored names (switch off). A record
  // whose stored names could not be read keeps its name; false then.
  bool restoreNamesFromDB(bool cloud);

  // State, for the main window and tests.
  bool isSynEnabled() const { return m_bSynEnable; }
  QTimer* checkTimer() { return &m_checkTimer; }
  // Runs while stored names that could not be read at the switch-off wait to
  // be read again: first checkInterval after the switch-off, then twice as
  // long after each read that failed again, up to kRestoreRetryMaxMs.
  QTimer* restoreRetryTimer() { return &m_restoreRetry; }
  static constexpr int kRestoreRetryMaxMs = 5 * 60 * 1000;
  int checkInterval() const { return m_checkInterval; }
  void setCheckInterval(int ms) { m_checkInterval = ms; }
  QList<DevNameManager*> runningManagers() const { return m_mapManager.values(); }
  QStringList channelQueue() const { return m_mapChannelQueue.keys(); }
  // Answers still owed on (devHandle, setCode) by title writes that ended
  // unanswered, not yet handed to a write that listens after them.
  int owedTitleAnswers(int devHandle, int setCode) const;

 signals:
  // A rename of renameDevice / renameChannel did not become the device's
  // (DevNameManager::signalRenameFailed), or the cloud did not take a cloud
  // device's or a cloud NVR channel's new name (reason: the cloud's or the
  // push link's text); the page that asked says so.
  void signalRenameFailed(QString name, QString reason);

 public slots:
  void slotSetDevNameSynDevOSD(bool bEnable);
  void slotCheckAllDevNameSynDevOSDTimeout();
  void slotDevNameOperationFinished(QString requestId);
  void slotRestoreRetryTimeout();

 private:
  DevNameManagement();
  void destroyManager(DevNameManager* m);
  void startChannelExchange(ORV_DEV_INFO* dev);
  // A channel of a multi-channel recorder leaves the queue; the next queued
  // channel of the same recorder starts its exchange.
  void passChannelTurn(ORV_DEV_INFO* dev);
  // A page's title write: a manager that awaits the SET's answer, behind an
  // earlier write of the same code on the same login that still awaits its own.
  void awaitTitleWrite(int devHandle, const QMap<int, QString>& titles, int setCode);
  bool titleWriteAwaited(int devHandle, int setCode, const DevNameManager* except = nullptr) const;
  // A title write of (devHandle, setCode) other than except awaits its answer
  // or is held for its turn.
  bool titleWriteAhead(int devHandle, int setCode, const DevNameManager* except) const;
  // A manager's exchange sent its own title SET: held behind an earlier write.
  void slotTitleWriteSent(QString requestId);
  // The earliest write held behind one of (devHandle, setCode) listens now.
  void passTitleTurn(int devHandle, int setCode);
  // m starts listening on its login and code: the answers still owed there
  // become its to let go by.
  void handOwedTitleAnswers(DevNameManager* m);

  bool m_bSynEnable = false;
  QTimer m_checkTimer;
  int m_checkInterval = 10000;
  QMap<QString, DevNameManager*> m_mapManager;
  QMap<QString, ORV_DEV_INFO*> m_mapChannelQueue;
  // Title writes held behind an earlier one of their login and code, oldest first.
  QList<DevNameManager*> m_titleTurns;
  // (login, code): answers owed by title writes that ended unanswered, and
  // when the last of them was owed (on the m_titleSeq count).
  struct OwedTitleAnswers {
    int count = 0;
    quint64 since = 0;
  };
  QMap<QPair<int, int>, OwedTitleAnswers> m_owedTitleAnswers;
  // Counts managers made and writes that ended owing an answer, in order;
  // the count each running manager was made at.
  quint64 m_titleSeq = 0;
  QHash<QString, quint64> m_managerSeq;
  // The stored display name of each device ID (its first row's), per owner
  // kind, read whole once until clearDevNameCache.
  QHash<QByteArray, QByteArray> m_localDevNames;
  bool m_localLoaded = false;
  QHash<QByteArray, QByteArray> m_cloudDevNames;
  bool m_cloudLoaded = false;
  QMap<QString, DbChannelName*> m_mapChannelNames;
  // The kinds (cloud: true) whose stored names the switch-off could not read.
  QSet<bool> m_restoreUnread;
  QTimer m_restoreRetry;
  int m_restoreRetryMs = 0;  // the wait before the next retry
  void startRestoreRetry(bool firstAfterSwitchOff);
  bool m_localUnreadTold = false;
  bool m_cloudUnreadTold = false;
};

// The sync key of a channel of a multi-channel camera and its parent key.
QString devNameSyncKey(const ORV_DEV_INFO* dev);
QString devNameParentKey(const QString& syncKey);
