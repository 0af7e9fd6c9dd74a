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
// titles a page wrote name nothing while the switch is off.
#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QObject>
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
  // The switch as the settings hold it now, with the periodic check while it
  // is on: taken at each start of the main window (the settings read for
  // that start, not the ones of a window before it).
  void takeStoredSwitch();
  // The stored name of the device or channel into out (empty when none is
  // stored). False when the stored names could not be read (out empty):
  // such a read is not kept, the next call reads again.
  bool getDevNameFromDB(ORV_DEV_INFO* dev, char* out, int len);
  void clearDevNameCache();
  void devInfoToDbRow(const ORV_DEV_INFO* dev, DbDevInfo* storedRow, DbDevInfo* newRow);
  void renameDevice(ORV_DEV_INFO* dev, const QString& name);
  void renameChannel(ORV_DEV_INFO* dev, const QString& name);
  // A page's own SET wrote titles (by channel index) to the NVR nvr, and the
  // NVR took that SET (the page's request's outcome): they become the names
  // of nvr's channel records. A page calls it only for its request taken.
  void nvrChannelTitlesTaken(const ORV_DEV_INFO* nvr, const QMap<int, QString>& titles);
  // The same for a camera channel's title a page wrote in a SET 525 to dev.
  void channelTitleTaken(const ORV_DEV_INFO* dev, const QString& title, int channelIndex);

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
  QList<DevNameManager*> runningManagers() const { return m_mapManager.values(); }
  QStringList channelQueue() const { return m_mapChannelQueue.keys(); }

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
  // Titles (by channel number) of dev's records that a SET dev took.
  void applyTakenTitles(const ORV_DEV_INFO* dev, const QMap<int, QString>& byChannel);

  bool m_bSynEnable = false;
  QTimer m_checkTimer;
  int m_checkInterval = 10000;
  QMap<QString, DevNameManager*> m_mapManager;
  QMap<QString, ORV_DEV_INFO*> m_mapChannelQueue;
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
