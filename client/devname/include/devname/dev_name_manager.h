#pragma once
// DevNameManager: one title exchange with one device record (a device, or a
// channel of an NVR or of a multi-channel camera). It asks the device for its
// overlay settings (GET 501 for cameras, 2550 for NVR channels reached by
// address), compares the title with the client's name, writes a title (SET
// 525 or 2555) where needed, waits for the answer to the SET, stores the
// names and ends with signalFinished(requestId) or its time-out. The GET
// answer, the SET and the SET answer share one window: 5000 ms, or the
// device answer deadline (device/device_request.h) when that is shorter, so
// tests shorten it where they shorten every device answer's.
//
// The GET's answers come from the answer router while it listens and reach
// slotDeviceAUXResponse: with the login handle and the packed code for
// devices reached by address, with -1, the code and the answer's outcome
// (negative: refused; the text led by <DevId>key</DevId>) for cloud devices.
// The SET is a DeviceRequest: only its own answer (or its deadline) ends
// the wait, and once the window ended without it, its late answer is
// nobody's.
//
// Names: client names are UTF-8 (device and channel records alike); titles
// are GBK bytes written as hexadecimal digits (title_text.h).
#include <QMap>
#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>

#include "device/answer_router.h"
#include "device/device_request.h"
#include "devname/media_config_info.h"

class TTimer;
struct ORV_DEV_INFO;
struct OsdOverlayInfo;
struct DbChannelName;

class DevNameManager : public QObject {
  Q_OBJECT
 public:
  DevNameManager(const QString& requestId, bool synEnable);
  ~DevNameManager() override;

  int startExchange(ORV_DEV_INFO* dev);
  void setChannelName(ORV_DEV_INFO* dev, const QString& name, bool save);
  void setDeviceName(ORV_DEV_INFO* dev, const QString& name, bool save);
  void saveChannelName(ORV_DEV_INFO* dev, const QString& name);
  void saveDeviceName(ORV_DEV_INFO* dev, const QString& name);
  // The name for the pages (the record, the players of its channels).
  static void publishDeviceName(ORV_DEV_INFO* dev, const QString& name);

  void setListening(bool on);
  int requestOverlay(ORV_DEV_INFO* dev);

  QString requestId() const { return m_requestId; }
  ORV_DEV_INFO* boundDevice() const { return m_pDevInfo; }
  bool isListening() const { return m_bConnected; }
  bool waitsForSetAnswer() const { return m_bWaitSetResponse; }
  TTimer* responseTimer() const { return m_timer; }

  // The exchange's window: kExchangeWindowMs, or deviceAnswerDeadlineMs()
  // when that is shorter. It starts when the exchange first listens and is
  // never started again.
  static constexpr int kExchangeWindowMs = 5000;
  static int responseWindowMs();

 signals:
  void signalFinished(QString requestId);
  // A rename asked with setChannelName / setDeviceName that did not become
  // the client's: the device refused it or did not answer within the
  // window, the request could not be sent, or the device took it and the
  // database refused to store it; reason, when known, is the peer's own
  // text or the database's refusal. The name is not stored then.
  void signalRenameFailed(QString name, QString reason);

 public slots:
  void slotConnectDevResponseSignalTimeout();
  void slotDeviceAUXResponse(int devLoginId, int responseType, QByteArray response, int cloudResult = 0);

 private:
  void onMediaAnswer(const QByteArray& text);
  void onChannelOsdAnswer(const QByteArray& text);
  void onSetAnswer();
  void onSetRefused();
  // The overlay read for a title write is not whole: nothing is written, the
  // exchange ends (a rename says so).
  void overlayUnread();
  // saveChannelName of a cloud NVR's channel: asks the cloud, and stores and
  // shows the name once the cloud took it.
  void saveCloudChannelName(ORV_DEV_INFO* dev, const DbChannelName& row, const QString& name);
  QString clientNameForCompare(const ORV_DEV_INFO* dev) const;
  void finish();
  // The exchange's own SET of setCode (sent: the send call's result) went
  // out: its answer is awaited.
  void titleWriteSent(int setCode, int channel, int sent);
  void onSetOutcome(const RequestOutcome& outcome);
  // Asks dev for its channel titles and, once it answers, writes name as the
  // title of dev's channel there (the name is saved when the device took it).
  void beginTitleWrite(ORV_DEV_INFO* dev, const QString& name);

  QString m_requestId;
  bool m_bWaitSetResponse = false;
  // The code of the SET whose answer is awaited (525 or 2555); 0 while none
  // was sent.
  int m_setCode = 0;
  int m_devHandle = -1;
  ORV_DEV_INFO* m_pDevInfo = nullptr;
  bool m_bSynEnable = false;
  bool m_bSaveName = false;
  QMap<int, QString> m_mapChannelTitle;
  // A rename of setChannelName / setDeviceName waits for the device's word.
  bool m_renameAsked = false;
  QString m_renameName;
  bool m_bConnected = false;
  AnswerSubscription m_answers;  // while m_bConnected
  TTimer* m_timer = nullptr;
  std::unique_ptr<DeviceRequest> m_setRequest;  // the SET awaiting its answer
};

// Shows a record's new name on the pages without storing it: a channel's on
// its record, a device's also on the players of its channels (as
// DevNameManager::publishDeviceName). What the save methods do once the name
// is stored, or when it is not to be stored.
void publishRecordName(ORV_DEV_INFO* dev, const QString& name, bool channel);
