#pragma once
// CAutoModifyIPDlg: after the automatic LAN add's search, gives devices of
// another network segment or with a conflicting address free addresses of
// the PC's own networks, one device after another on a worker thread (a
// pause of 2.5 s after each), and writes each new address into the matching
// device record (by device ID) of the caller's array. A 1000 ms timer shows
// the seconds and "Total:NFinish:M" and accepts the dialog when every
// device is done.
//
// Choices of this build (each mends a fault of the plain form):
//  - the worker starts when setModifyDevices has stored the devices, never
//    before;
//  - every way of ending the dialog (accept, the close button, Escape,
//    destruction) raises the stop flag, cuts the address scan and the pause
//    short and waits for the worker, so exec() returns only after the worker
//    is gone and the caller may free its records;
//  - a device whose record is missing, or that the scan could not serve,
//    counts as done (not changed), so the dialog still closes by itself; the
//    number of changed devices is kept (changedCount).
#include <QList>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "devicemanage/search_record.h"
#include "widgets/drop_shadow_widget.h"

class QLabel;
class QPushButton;
class QTimer;
struct ORV_DEV_INFO;

class CAutoModifyIPDlg : public DropShadowWidget {
  Q_OBJECT
 public:
  static constexpr int kMaxPerRun = 253;

  explicit CAutoModifyIPDlg(QWidget* parent = nullptr);
  ~CAutoModifyIPDlg() override;

  void setTitleText(const QString& text);
  void setModifyDevices(QList<SearchedDeviceInfo> devices, ORV_DEV_INFO* records, int count);

  // The pause after each device (2500 ms) and the progress tick (1000 ms);
  // tests make them shorter. Set before setModifyDevices.
  void setPauseMs(int ms) { m_pauseMs = ms; }
  void setTickInterval(int ms);
  int changedCount() const { return m_changedCount.load(); }
  // The devices that kept their address ("ID (address)": refused, no free
  // address, or no record), once exec() has returned.
  QStringList keptDevices() const;

  QLabel* m_titleLb = nullptr;
  QPushButton* m_btnClose = nullptr;
  QLabel* m_lblModifyInfo = nullptr;
  QLabel* m_lblFinshInfo = nullptr;

 public slots:
  void done(int result) override;

 private slots:
  void onbtnCloseclicked();
  void OnModifyIPTimer();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  static int modifyIPThreadProc(CAutoModifyIPDlg* dlg);
  void stopWorker();
  bool pause(int ms);

  QList<SearchedDeviceInfo> m_devList;
  int m_devInfoCount = 0;
  int m_tickCount = 0;
  std::atomic<int> m_finishCount{0};
  std::atomic<int> m_changedCount{0};
  QStringList m_kept;  // guarded by m_pauseMutex
  void noteKept(const ORV_SEARCH_DEV_INFO& info);
  int m_totalCount = 0;
  QTimer* m_timer = nullptr;
  ORV_DEV_INFO* m_devInfos = nullptr;
  std::atomic<bool> m_stopFlag{false};
  mutable std::mutex m_pauseMutex;
  std::condition_variable m_pauseCv;
  std::thread m_worker;
  int m_pauseMs = 2500;
};
