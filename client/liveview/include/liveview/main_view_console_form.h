#pragma once
// MainViewConsoleForm: the console bar under the live view's grid.
//
// Left: full screen, display mode, stop all, the patrol scheme and patrol
// toggle, electronic zoom (Direct3D panes only), one-click capture and
// recording, the patrol / capture message and, in factory mode, the preset
// call. Middle: the page arrows and the page text with its page list. Right:
// the floating window and the split buttons with the "more" layouts popup.
// Layout, full-screen and preset requests are posted to the live view page as
// events; paging goes to the grid by signals.
//
// Choices beyond the plain bar:
//  - the 10-second guard of one-click recording holds only a stop: a start is
//    never refused;
//  - one-click recording counts the panes it will really record (rendering
//    panes of the page shown) and stays unchecked when there are none;
//  - after a stop, the button stays checked (and keeps listening for ended
//    recordings) until no pane records any more;
//  - startPatrol / stopPatrol are idempotent and read the grid's state, so
//    the bar and the grid cannot disagree about a running patrol;
//  - the scheme dialog takes its size and place from one screen.
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <functional>

class MainView;
class MainviewVideoWidget;
class MultipleListWidget;
class PatrolConfigDlg;
class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class SplitScreenConsoleWidget;

class MainViewConsoleForm : public QWidget {
  Q_OBJECT
 public:
  // page: the live view page (events go to it; its grid and device list are read).
  explicit MainViewConsoleForm(MainView* page, QWidget* parent = nullptr);
  ~MainViewConsoleForm() override;

  void adjustControlSizes();
  void setFloatingWindowButtonVisible(int screenNumber);
  void startPatrol();
  void stopPatrol();
  bool isPatrolling() const { return m_patrolling; }
  bool isCustomDisplay() const { return m_customDisplay; }
  bool isZooming() const { return m_zooming; }
  bool recordStopAllowed() const { return m_recordStopAllowed; }

  // Pure rules, exposed for tests.
  static int pageCountFor(int panesPerPage);
  static double sizeScale(int screenWidth);
  static QPoint splitPopupPos(QPoint gridBottomRight, QSize popup);
  static QPoint pagePopupPos(QPoint gridBottomCentreLeft, int popupHeight);
  static QRect schemeDialogGeometry(const QRect& screen, const QRect& available);
  // The tooltip suffix naming the enabled patrol scheme.
  static QString schemeSuffix();

  // The electronic zoom also switches the views of the playback pages: the
  // program installs what does that (true: start, false: stop), called after
  // the grid's own switch.
  using PlaybackZoomHook = std::function<void(bool on)>;
  static void setPlaybackZoomHook(PlaybackZoomHook hook);

  // How long a one-click recording runs before it may be stopped (ms).
  void setRecordGuardMs(int ms) { m_recordGuardMs = ms; }
  void setCaptureMessageMs(int ms) { m_captureMessageMs = ms; }

  // Written by callers that force the toggle's direction.
  bool m_patrolling = false;

  // The widgets, for the page and tests.
  QPushButton* m_btnFull = nullptr;
  QPushButton* m_btnDisplayMode = nullptr;
  QPushButton* m_btnStop = nullptr;
  QPushButton* m_btnPatrolConfig = nullptr;
  QPushButton* m_btnPatrol = nullptr;
  QPushButton* m_btnZoom = nullptr;
  QPushButton* m_btnCapture = nullptr;
  QPushButton* m_btnRecord = nullptr;
  QLabel* m_labPatrol = nullptr;
  QLabel* lb_Preset = nullptr;
  QComboBox* m_CmbPreset = nullptr;
  QPushButton* m_BtnCall = nullptr;
  QWidget* m_widgetPageBackground = nullptr;
  QPushButton* m_btnPreviousPage = nullptr;
  QPushButton* m_btnPageInfo = nullptr;
  QPushButton* m_btnNextPage = nullptr;
  QPushButton* m_btnFloatingWindow = nullptr;
  QPushButton* m_btn1 = nullptr;
  QPushButton* m_btn4 = nullptr;
  QPushButton* m_btn9 = nullptr;
  QPushButton* m_btn16 = nullptr;
  QPushButton* m_btnMore = nullptr;
  MultipleListWidget* m_pageListWidget = nullptr;
  SplitScreenConsoleWidget* m_splitWidget = nullptr;
  PatrolConfigDlg* m_patrolConfigDlg = nullptr;

 signals:
  void sigFloatingWindow();
  void sigOneClickCapture();
  void sigOneClickRecord(bool isRecord);
  void sigPreviousPage();
  void sigNextPage();
  void sigSkipPage(int pageNumber);
  void slotLowPowerDeviceSleep(QString devId);

 public slots:
  void onUpdatePageInfo(int currentPage, int pageCount);
  // The one-click capture's results: the message says what was taken, or
  // that nothing was.
  void onOneClickCaptureFinished(int taken, int failed);
  void updatePatrolToolTips();
  void on_m_btnFull_clicked();
  void on_m_btnDisplayMode_clicked();
  void on_m_btnStop_clicked();
  void on_m_btnPatrolConfig_clicked();
  void on_m_btnPatrol_clicked();
  void on_m_btnZoom_clicked();
  void on_m_btnCapture_clicked();
  void on_m_btnRecord_clicked(bool checked);
  void on_m_BtnCall_clicked();
  void on_m_btnFloatingWindow_clicked();
  void on_m_btnPreviousPage_clicked();
  void on_m_btnNextPage_clicked();
  void slotSwitchSplitScreen(int screenNumber);
  void slotPageClicked(QString text, int value);
  void onCheckManualRecordVideoCount();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void setupUi();
  QPushButton* newButton(const char* name, const QString& tip);
  void postToPage(int type, qint64 param1);
  void showPopup(QWidget* popup, QPoint pos);
  void placeSplitPopup();
  void placePagePopup();
  void patrolStopBranch();
  void patrolStartBranch();
  int recordablePaneCount() const;
  MainviewVideoWidget* grid() const;
  bool d3d() const;

  MainView* m_page = nullptr;
  bool m_customDisplay = false;
  bool m_zooming = false;
  bool m_recordStopAllowed = true;
  bool m_listeningForRecordEnd = false;
  int m_recordGuardMs = 10000;
  int m_captureMessageMs = 2000;
  int m_captureSerial = 0;
};
