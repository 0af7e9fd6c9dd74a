#pragma once
// Drive-away: some IoT cameras run a deterrent alarm for a number of seconds
// on command. One DriveAwayManager runs the drive-away of one device: it asks
// the device how long a drive-away still runs (1529), starts or joins it
// (1528 with IotAlarmStart 1), counts down once a second, asks again every ten
// seconds, stops it and draws the "driving away" banner. DriveAwayManagement
// keeps one manager per device key, shared by every pane that shows the
// device, and deletes a manager ten seconds after the last pane let go.
//
// Differences from the plain manager, on purpose:
//  - the manager never holds the device record itself: it keeps a weak
//    reference from the device registry, so a removed device leaves it
//    without a device (it stops) instead of reading a freed record;
//    DriveAwayManagement::removeDevice drops its manager at once;
//  - every waiting state ends: a start whose command the device refuses, and
//    an attach-time query answered with something unexpected, return to idle
//    instead of staying pending for good;
//  - a cloud answer is matched on the device ID without its channel part, so
//    the answers of cloud NVR channels and dual-lens channels are taken.
//
// GUI thread only (the answers arrive through the signal hub on it).
#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

#include "device/answer_router.h"

class QPainter;
class QWidget;
struct ORV_DEV_INFO;

class DriveAwayManager : public QObject {
  Q_OBJECT
 public:
  DriveAwayManager(ORV_DEV_INFO* device, QObject* parent);
  ~DriveAwayManager() override;

  bool isActive() const { return m_active; }
  bool isQueryPending() const { return m_queryPending; }
  bool isStartRequested() const { return m_startRequested; }
  bool isListening() const { return m_listening; }
  // A start sent to a device reached by address, awaiting its answer: the
  // drive-away is shown once the device took it.
  bool isStartSent() const { return m_startSent; }
  // The device refused the start asked here: the pane says so for
  // kRefusalNoticeMs instead of the banner.
  bool showsRefusal() const { return m_refusalTimer.isActive(); }
  static QString refusalText();
  int remainSeconds() const { return m_remainSeconds; }
  int userCount() const { return m_userCount; }
  // The device record while it is still registered (null once removed).
  ORV_DEV_INFO* device() const;

  bool canDriveAway() const;
  void syncOnAttach();
  void requestStart();
  void stop();
  bool sendDriveAwayCommand(bool start);
  void queryRemainTime();
  void listenForResponse(bool on);
  void paintStatus(QPainter* painter, QWidget* pane);
  // A pane detaches (the user count drops; the deletion delay may start).
  void releaseUser();
  void addUser();
  // The device left the registry: stop and serve no record any more.
  void detachDevice();
  // Serve another record under the same key (a device added again).
  void rebind(ORV_DEV_INFO* device);

  QTimer& responseTimer() { return m_responseTimer; }
  QTimer& deleteTimer() { return m_deleteTimer; }
  QTimer& refusalTimer() { return m_refusalTimer; }

  static constexpr int kDefaultSeconds = 60;
  static constexpr int kTickMs = 1000;
  static constexpr int kDeleteDelayMs = 10000;
  static constexpr int kAnswerTimeoutMs = 5000;
  static constexpr int kSlowAnswerTimeoutMs = 30000;
  static constexpr int kRefusalNoticeMs = 4000;

 signals:
  void signalUpdateDriveAwayStatus();
  void signalDelectDriveAwayMgrTimeout();

 public slots:
  void slotRemainingCheckTimeout();
  void slotConnectDevResponseSignalTimeout();
  void slotCloundDeviceAUXResponse(int responseType, QByteArray response);
  void slotDeviceAUXResponse(int devLoginId, int responseType, QByteArray response);

 private:
  friend struct DriveAwayManagerTestAccess;
  void handleResponse(const QByteArray& xml);
  void join(int seconds);
  void maybeScheduleDelete();
  // The answer to the start sent here (address road): result is the
  // device's result byte.
  void onStartAnswer(int result, const QByteArray& text);

  std::weak_ptr<ORV_DEV_INFO> m_weakDevice;
  ORV_DEV_INFO* m_rawDevice = nullptr;  // used only when no registry holds it
  bool m_active = false;
  bool m_queryPending = false;
  bool m_startRequested = false;
  bool m_startedHere = false;
  bool m_startSent = false;
  QTimer m_refusalTimer;
  int m_remainSeconds = kDefaultSeconds;
  QTimer m_remainTimer;
  bool m_listening = false;
  AnswerSubscription m_answers;  // while m_listening
  QTimer m_responseTimer;
  int m_userCount = 0;
  QTimer m_deleteTimer;
};

class DriveAwayManagement : public QObject {
  Q_OBJECT
 public:
  static DriveAwayManagement* getInstance();
  ~DriveAwayManagement() override;

  // The manager of a device's key (the device ID, or the map key for NVR
  // kinds), created on first use; each call counts one more user. Null for a
  // null device or an empty key.
  DriveAwayManager* getManager(ORV_DEV_INFO* device);
  // The key a device's manager is stored under.
  static QString managerKey(const ORV_DEV_INFO* device);
  // Drops (stops and deletes) the manager of a device that is being removed.
  void removeDevice(const ORV_DEV_INFO* device);
  DriveAwayManager* find(const QString& key) const { return m_managers.value(key, nullptr); }
  int count() const { return m_managers.size(); }
  // Deletes every manager (tests).
  void clear();

 protected slots:
  void slotDelectDriveAwayMgrTimeout();

 private:
  DriveAwayManagement() = default;
  QMap<QString, DriveAwayManager*> m_managers;
};
