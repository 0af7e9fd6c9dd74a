#pragma once
// ModifyAllIPDlg with ModifyIPThread: new static addresses for several
// devices found by the LAN search. The user enters a start address, a mask
// and a gateway; the worker finds free addresses of that subnet upward from
// the start (free: no answer to a ping and no neighbour entry), gives them
// to the devices in list order and sends each its new settings. A 1000 ms
// timer shows the progress and accepts the dialog when every device is done.
//
// Choices of this build (each mends a fault of the plain form):
//  - every way of ending the dialog (OK's end, Cancel, the close button,
//    Escape, destruction) raises the worker's stop flag and waits for it, so
//    the worker never uses the dialog or its list after they are gone; the
//    flag also ends the free-address scan early;
//  - more devices than one subnet run can serve (253) count as a shortage:
//    the page is told and the dialog still closes;
//  - a second OK while the worker runs starts nothing; a new run starts from
//    zero;
//  - the devices that confirmed their change are known however the dialog
//    ended (changedDevices), so a run cancelled part-way still shows their
//    new addresses.
#include <QList>
#include <QThread>

#include <QStringList>

#include <atomic>
#include <mutex>
#include <vector>

#include "devicemanage/search_record.h"
#include "widgets/drop_shadow_widget.h"

class ModifyAllIPDlg;
class QLabel;
class QLineEdit;
class QPushButton;

class ModifyIPThread : public QThread {
  Q_OBJECT
 public:
  explicit ModifyIPThread(ModifyAllIPDlg* dlg) : m_dlg(dlg) {}
 protected:
  void run() override;
 private:
  ModifyAllIPDlg* m_dlg = nullptr;
};

class ModifyAllIPDlg : public DropShadowWidget {
  Q_OBJECT
 public:
  static constexpr int kMaxPerRun = 253;

  explicit ModifyAllIPDlg(QWidget* parent = nullptr);
  ~ModifyAllIPDlg() override;

  void setModifyDevices(QList<SearchedDeviceInfo> devices);
  // The devices that confirmed their new settings, as they hold them now,
  // once the run has ended (exec() returned): also those of a run cancelled
  // part-way.
  QList<SearchedDeviceInfo> changedDevices() const;
  // The body of a run; on the worker thread only.
  void modifyIPThreadFunc();

  // The progress tick (1000 ms; tests make it shorter).
  void setProgressInterval(int ms) { m_progressIntervalMs = ms; }
  // Devices that took their new address, and those that kept theirs ("ID
  // (address)": the device refused, or no free address was left), once the
  // run has ended.
  int changedCount() const { return m_changedCnt.load(); }
  QStringList keptDevices() const;
  bool workerRunning() const;
  // The editors' start values from the host's adapters (the entry with a
  // gateway first): start address "<network part>.11", mask, gateway.
  static void prefillFromAdapters(const QVector<struct TLocalIPInfo>& adapters, QString* start, QString* mask,
                                  QString* gateway);

  QLabel* m_lblTextTitle = nullptr;
  QPushButton* m_btnClose = nullptr;
  QLabel* m_lblStartIPAddr = nullptr;
  QLineEdit* m_StartIPAddrlineEdit = nullptr;
  QLabel* m_lblNetmask = nullptr;
  QLineEdit* m_NetmasklineEdit = nullptr;
  QLabel* m_lblGateway = nullptr;
  QLineEdit* m_GatewaylineEdit = nullptr;
  QLabel* m_lblTextInfo = nullptr;
  QPushButton* m_OKBtn = nullptr;
  QPushButton* m_CancelBtn = nullptr;

 signals:
  void signalModifyIPCompleted(int finishCnt, int totalCnt);

 public slots:
  void done(int result) override;

 private slots:
  void onbtnCloseclicked();
  void onbtnOkClicked();
  void onbtnCancleClicked();

 protected:
  void timerEvent(QTimerEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  friend struct ModifyAllIPDlgTestAccess;
  void setupUi();
  void stopWorker();

  QList<SearchedDeviceInfo> m_devList;
  int m_total = 0;  // devices in m_devList
  int m_progressTimerId = 0;
  std::atomic<int> m_finishCnt{0};   // devices that had their turn
  std::atomic<int> m_changedCnt{0};  // devices that took the new address
  std::vector<char> m_took;          // by m_devList index: the device took its change (the worker's)
  mutable std::mutex m_keptMutex;
  QStringList m_kept;
  static QString keptName(const ORV_SEARCH_DEV_INFO& info);
  int m_tickCnt = 0;
  ModifyIPThread* m_modifyThread = nullptr;
  std::atomic<bool> m_stop{false};
  QString m_startIp, m_mask, m_gateway;  // as OK validated them, for the worker
  int m_progressIntervalMs = 1000;
};
