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
// Answers come from the answer router while it listens and reach
// slotDeviceAUXResponse: with the login handle and the packed code for
// devices reached by address, with -1, the code and the answer's outcome
// (negative: refused; the text led by <DevId>key</DevId>) for cloud devices.
//
// Names: client names are UTF-8 (device and channel records alike); titles
// are GBK bytes written as hexadecimal digits (title_text.h).
#include <QMap>
#include <QObject>
#include <QString>

#include <cstdint>

#include "device/answer_router.h"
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
  // A page sent the titles in a SET of setCode (525 or 2555) to the device of
  // devHandle: they become the client's names when that SET is answered, and
  // are dropped when the device refuses it. listen false: another page's
  // title write of the same code on that login still awaits its answer; the
  // answers come in sending order, so this one listens only from
  // takeTitleTurn (the coordinator's call once the earlier one ended).
  void awaitSetAnswer(int devHandle, const QMap<int, QString>& titles, int setCode, bool listen = true);
  void takeTitleTurn() { setListening(true); }
  // Stops listening while an earlier write of its login and code awaits its
  // answer; the deadline runs on.
  void holdForTurn();
  // A write ahead of this one on its login and code ended at its deadline
  // unanswered: its answer, if it still comes, comes before this one's and is
  // not taken for it.
  void oweAnswer() { ++m_owedAnswers; }
  int owedAnswers() const { return m_owedAnswers; }
  // It let an owed answer go by (which may have been its own).
  bool letOwedAnswerGo() const { return m_letOwedAnswerGo; }
  // The exchange ended at its deadline with its title SET unanswered.
  bool endedUnanswered() const { return m_endedUnanswered; }
  // The login and the code of the title write this manager awaits: the
  // page's one awaitSetAnswer was given, or the SET this exchange sent
  // (code 0: none); kept after the wait ended.
  int titleTurnHandle() const { return m_turnHandle; }
  int titleTurnCode() const { return m_turnCode; }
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
  QMap<int, QString> pendingTitles() const { return m_mapChannelTitle; }
  TTimer* responseTimer() const { return m_timer; }

  // The exchange's window: kExchangeWindowMs, or deviceAnswerDeadlineMs()
  // when that is shorter. It starts when the exchange first listens, or when
  // a page's write is awaited, and is never started again: a write held for
  // its turn behind an earlier one keeps its deadline (it ends unanswered at
  // it, held or not, and a rename says so).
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
  // This exchange sent its own title SET (titleTurnHandle, titleTurnCode)
  // and now awaits its answer.
  void signalTitleWriteSent(QString requestId);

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
  bool skippedOwedAnswer();
  // The exchange's own SET of setCode went out: its answer is awaited.
  void titleWriteSent(int setCode);
  // Asks dev for its channel titles and, once it answers, writes name as the
  // title of dev's channel there (the name is saved when the device took it).
  void beginTitleWrite(ORV_DEV_INFO* dev, const QString& name);

  QString m_requestId;
  bool m_bWaitSetResponse = false;
  // The code of the SET whose answer is awaited (525 or 2555): the one this
  // exchange sent, or the one the page sent; 0 while none was sent.
  int m_setCode = 0;
  int m_devHandle = -1;
  int m_turnHandle = -1;
  int m_turnCode = 0;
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
  int m_owedAnswers = 0;
  bool m_letOwedAnswerGo = false;
  bool m_endedUnanswered = false;
};

// The device handle by which answers of a device are matched: the login
// handle for a device reached by address, else the number its cloud device
// ID begins with.
int devNameHandleOf(const ORV_DEV_INFO* dev);
