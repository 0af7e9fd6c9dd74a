#pragma once
// QSysCnfPeripheralSetting: the NVR disk page. It lists the NVR's disks
// (answer 3500) with used space, capacity and state, sets what the NVR does
// when they are full (answer 3502, SET 3503), formats the ticked disks
// (command 3501) and then polls the disk states every two seconds until no
// disk waits for or undergoes a format.
#include <QMap>
#include <QWidget>

#include <functional>

#include "nvrconfig/nvr_page_guard.h"
#include "nvrconfig/nvr_config.h"

class NvrSysPageHost;
class QComboBox;
class QGridLayout;
class QLabel;
class QPushButton;
class QTableWidget;
class QTimer;

struct NvrDiskInfo {
  int devIndex = 0;
  int verifyMark = 0;
  char devName[64] = {};
  int mounted = 0;
  int totalMB = 0;
  int usedMB = 0;
  int status = 0;
};

class QSysCnfPeripheralSetting : public QWidget, public NvrConfigPage, public ExchangePresenter {
  Q_OBJECT
 public:
  QSysCnfPeripheralSetting(int pageIndex, QWidget* parent, NvrSysPageHost* host);
  ~QSysCnfPeripheralSetting() override;

  void initPage() {}
  void updateFormatButton(ORV_DEV_INFO* nvr);
  // The NVR's disk list as the page's read brings it (answer 3500).
  void onDiskStatusResponse(const char* xml);
  void onStoragePolicyResponse(const char* xml);

  bool isFormatWatchRunning() const { return m_bFormatWatch; }
  QTimer* statusTimer() const { return m_diskStatusTimer; }
  // Whether a poll of the disk states awaits its answer.
  bool isPollWaiting() const { return m_statusReads.pending(); }

  // The display texts of the disk table's cells.
  static QString deviceName(const QByteArray& devName);
  static QString sizeText(const QByteArray& megabytes);
  static QString stateText(int status);

  // The 50 ms pause after each format command runs on a timer, not as a
  // sleep: the page keeps painting and taking input while the commands go
  // out one by one; each command is a device request, and the NVR's answers
  // that come meanwhile are counted (the format is judged once every command
  // has gone out).
  // Tests may replace the format confirmation (true: the user confirmed) and
  // the pauses' lengths (length maps the one asked for to the one run; 0 or
  // less: no pause; empty: the real ones).
  void setConfirm(std::function<bool()> confirm) { m_confirm = std::move(confirm); }
  void setPauseLength(std::function<int(int ms)> length) { m_pauseLength = std::move(length); }
  bool isSendingFormat() const { return m_formatSending; }
  // The text Format reads while a format waits.
  static QString formatWaitingText();
  QTimer* formatPauseTimer() const { return m_formatPauseTimer; }

  // NvrConfigPage
  QWidget* pageWidget() override { return this; }
  void onNvrAnswer(int code, const char* xml) override;
  void updatePageLayout() override { initPage(); }
  void afterPageRequests(ORV_DEV_INFO* device, int) override { updateFormatButton(device); }
  void resetForDevice() override;
  // The window's read of the disk list (3500) was refused or not answered.
  void onNvrReadFailed(int code, int result) override;
  NvrPageGuard* guard() const { return m_guard; }
  NvrPageGuard* readGuard(int code) override { return code == 3502 ? m_guard : nullptr; }
  // ExchangePresenter: the NVR's answer to the page's save.
  void showSaveMessage(const QString& title, const QString& text) override;
  void saveReported(int code, bool succeeded) override;

 public slots:
  void onFormatBtnClicked();
  void onComboBoxChangeHardDiskFull(int index);
  void OnGetDiskStatusTimer();

 private:
  friend struct QSysCnfPeripheralSettingTestAccess;
  void setupUi();
  // The disk list of an answer 3500: the page's read's (pageRead) or a
  // format poll's.
  void takeDiskList(const char* xml, bool pageRead);
  void stopFormatWatch();
  void sendNextFormat();    // the next format command, or the end of the sends
  void endFormatSends();
  void onFormatAnswer(int result);
  void endFormat();
  // While a format's commands go out or await their answers, Format is
  // disabled and reads "Formatting…" (a press meanwhile sends nothing);
  // else it is itself again.
  void showFormatWaiting();
  void showPolicy(int policy);
  // The page's read brought no list of the NVR's disks: none is listed, and
  // the user is told (with the reason when the NVR did not answer).
  void listNotRead(int result);
  // A poll of the disk states during a format's watch brought none.
  void pollFailed(int result);

  QGridLayout* gridLayout = nullptr;
  QLabel* m_labelHardDiskFull = nullptr;
  QPushButton* m_btnFormat = nullptr;
  QTableWidget* m_TableWidget = nullptr;
  QComboBox* m_cbxHardDiskFull = nullptr;

  int m_pageIndex;
  NvrSysPageHost* m_host;
  bool m_bUpdating = false;
  QTimer* m_diskStatusTimer = nullptr;
  bool m_bFormatWatch = false;
  QMap<int, NvrDiskInfo> m_diskInfoMap;
  bool m_listUnread = false;    // the page's last read of the disk list failed
  bool m_pollFailTold = false;  // a format poll's failure was told (until one is answered)
  std::function<bool()> m_confirm;
  std::function<int(int)> m_pauseLength;
  NvrPageGuard* m_guard = nullptr;  // the storage policy (3502 / 3503)
  int m_savedPolicy = -1;           // the policy of the save awaiting its answer
  int m_policy = -1;                // the policy the NVR last reported or took
  NvrRequests m_formatRequests;  // the format commands awaiting their answers
  NvrRequests m_statusReads;     // the disk-state polls
  int m_formatLeft = 0;          // format answers still awaited
  int m_formatResult = 0;        // the first refusal among them (0: none)
  // The format commands still to go out, one per pause, to m_formatDevice.
  QTimer* m_formatPauseTimer = nullptr;
  bool m_formatSending = false;
  ORV_DEV_INFO* m_formatDevice = nullptr;
  QList<QByteArray> m_formatTexts;
  int m_formatSent = 0;
  int m_formatLastSend = -1;      // the last command's send result
};
