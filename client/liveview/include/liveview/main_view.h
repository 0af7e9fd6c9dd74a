#pragma once
// MainView: the live view page: the device panel on the left (hidden with the
// "<" button), the video grid and the console bar under it.
//
// It takes channels dropped from the device tree onto panes, moves and
// exchanges panes dragged onto each other, carries the grid into full screen
// and into the floating window and back, and restarts the live view after a
// decoder failure. The main window reaches it through LiveViewPageIf.
//
// Choices beyond the plain page:
//  - the floating window is never deleted with the grid inside it: the grid
//    is taken back first (a new request, the page's destruction), and full
//    screen is entered only from the docked grid;
//  - the pane-drag flag is cleared whenever the grid changes window, on
//    every press that reaches the page and on a refused release, and only a
//    left-button release moves or exchanges panes;
//  - a pane exchange or move swaps the recording previews only once both
//    panes passed their checks, stops a running talk-back first (its handle
//    does not move) and hands over the idle picture a held pane shows;
//  - after a decoder failure a running patrol starts again with its scheme,
//    the periodic save of the play state is restarted and the cloud panes are
//    restored as well when a cloud account is signed in;
//  - split requests with a screen number outside the fourteen layouts are
//    ignored;
//  - a drop is taken only from the page's own tree, and the node's device
//    record must still be one of the registry's records;
//  - the drop never accepts the event: the tree keeps its rows.
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

#include "device/answer_router.h"
#include "pageif/main_window_views.h"

class FloatingWindow;
class LiveViewDeviceList;
class MainViewConsoleForm;
class MainviewVideoWidget;
class QGridLayout;
class QHBoxLayout;
class QNvrWebMessageBox;
class QPushButton;
class GridServices;
struct DeviceTreeNode;

class MainView : public QWidget, public LiveViewPageIf {
  Q_OBJECT
 public:
  // mainWindow: the window hidden while the grid floats (null: the page's window).
  // services null: the page's own forwarding services.
  explicit MainView(QWidget* mainWindow, QWidget* parent = nullptr, std::shared_ptr<GridServices> services = nullptr);
  ~MainView() override;

  // ---- the form ----
  QGridLayout* gridLayout_4 = nullptr;
  QHBoxLayout* horizontalLayout = nullptr;
  QPushButton* m_btnLeftShow = nullptr;
  QGridLayout* gridLayout_video = nullptr;
  QWidget* widget = nullptr;
  QGridLayout* gridLayout_5 = nullptr;
  QGridLayout* gridLayout_ConsoleForm = nullptr;
  QWidget* widget_2 = nullptr;
  QGridLayout* gridLayout_6 = nullptr;
  QGridLayout* gridLayout_deviceList = nullptr;

  // ---- the parts ----
  LiveViewDeviceList* m_deviceList = nullptr;
  MainviewVideoWidget* m_videoWidget = nullptr;
  MainViewConsoleForm* m_consoleForm = nullptr;
  FloatingWindow* floatingWindow() const { return m_floatingWindow; }
  bool isFloating() const;
  QNvrWebMessageBox* hintBox() const { return m_hintBox; }

  // ---- layout and state ----
  void refreshPageLayout();
  void stopLiveView() override;
  bool isFullScreenMode() const { return m_fullScreen; }
  bool takeFullScreenSwitchFlag();
  void setPaneDragging(bool dragging) { m_paneDragging = dragging; }
  bool paneDragging() const { return m_paneDragging; }
  bool exchangeEnabled() const { return m_exchangeEnabled; }
  void updateChannelDevInfos(ORV_DEV_INFO* dev);
  void updateOverlays();

  // ---- dropping channels ----
  enum class DropRefusal {
    None,
    NotFromTree,     // 1
    NoNode,          // 2
    NotDevice,       // 3 root or group
    NoDevice,        // 4 no record, or an NVR itself
    MultiParent,     // 5 a multi-channel device itself
    AlreadyPlaying,  // 6
    NoPermission,    // 7 shared cloud device without the preview right
    NoPane,          // 8
    Offline,         // 9
    Gone,            // the node's record is no longer registered
  };
  // The checks on the node record alone (steps 2 to 7).
  static DropRefusal checkDropNode(const DeviceTreeNode* node);
  // The stream a dropped device plays in a layout of paneCount panes.
  static int dropStream(const ORV_DEV_INFO* dev, int paneCount);
  // Whether channel names follow the devices' on-screen titles, asked of the
  // setting's owner (the main window) when an NVR lists its channels.
  using NameSyncSource = std::function<bool()>;
  void setNameSyncSource(NameSyncSource source) { m_nameSync = std::move(source); }
  // The drop logic: source the drag's source, pagePos in page coordinates.
  DropRefusal handleTreeDrop(QObject* source, const QPoint& pagePos);

  // ---- pane mouse handling ----
  // Ends a pane drag released at pagePos (page coordinates).
  void handlePaneRelease(Qt::MouseButton button, const QPoint& pagePos);

  // ---- LiveViewPageIf ----
  void updateDeviceStatus(ORV_DEV_INFO* dev) override;
  void updateLayout() override { refreshPageLayout(); }
  void setFullScreen(bool on) override;
  void onDecoderFailure(int event) override;
  void copyStateToChannels(ORV_DEV_INFO* dev) override { updateChannelDevInfos(dev); }
  void repaintDevicePane(const QString& key) override;
  void repaintDevicePanes(ORV_DEV_INFO* dev) override;
  void addGroupItem(const QString& name, qint64 seq, bool cloud) override;
  void removeGroupItem(const QString& name, bool cloud) override;
  QStringList groupNames(bool cloud) override;
  void sortGroupRows(bool cloud) override;
  void sortGroupItems(bool cloud) override;
  void addDeviceItem(ORV_DEV_INFO* dev) override;
  void removeDeviceItem(ORV_DEV_INFO* dev) override;
  void updateDeviceName(ORV_DEV_INFO* dev) override;
  void addChannelItems(ORV_DEV_INFO* dev) override;
  void refreshChannelItems(ORV_DEV_INFO* dev) override;
  int channelItemCount(ORV_DEV_INFO* dev) override;
  void onDevicesRemoved(const QStringList& keys) override;
  QList<ORV_DEV_INFO*> allDevices() override;
  QList<ORV_DEV_INFO*> patrolDevices() override;
  void setTreeEnabled(bool enabled) override;
  void showHint(const QString& text) override;
  void onAccountLoggedIn(bool cloud) override;
  void resetCloudSection() override;
  void openGroupPreview(const QString& group) override;
  void stopDevicePreview(ORV_DEV_INFO* dev) override;
  void stopAllPreview(const QString& group, int flag) override;
  void resetPatrolPosition() override;
  void patrolNext(const QList<ORV_DEV_INFO*>& devices) override;
  bool isPatrolling() override;
  void restoreLocalPlayStatus(bool force) override;
  void restoreCloudPlayStatus(bool force) override;
  void showCloudSignInNotes(const QList<QByteArray>& owners) override;
  void restoreDevicePlayStatus(ORV_DEV_INFO* dev) override;
  void stopPanesWithoutPreviewRight() override;
  void repaintVisiblePanes() override;
  bool firstPicturePending() override;
  void onDeviceTalkEvent(ORV_DEV_INFO* dev, int eventCode, const char* text) override;
  void replayDevicePane(const QString& key) override;
  void togglePatrol() override;
  void setPatrolRunningFlag(bool running) override;
  void toggleDisplayMode() override;

 signals:
  // A login row of the device list was pressed: the main window offers the
  // login of the account not signed in yet.
  void sigLoginAnother();

 public slots:
  void doFloatingWindow();
  void doOneClickCapture();
  void doOneClickRecord(bool isRecord);
  void on_m_btnLeftShow_clicked();
  void on_stop_all_preview();

 protected:
  void customEvent(QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  void setupUi();
  // The NVR channel lists (3803) for the tree, the PTZ results (cloud answer
  // 8197, device event 21) for its PTZ panel and the cloud talk-back answers
  // (8198, 8199) for the grid.
  void onRoutedAnswer(const DeviceAnswer& answer);
  void returnFromFloating();
  void forwardToPane(QMouseEvent* event);
  bool cameThroughPane(const QPoint& pagePos) const;
  void exchangePanes(int target, int source);
  void movePane(int target, int source);
  bool isRegistered(const ORV_DEV_INFO* dev) const;

  QWidget* m_mainWindow = nullptr;
  FloatingWindow* m_floatingWindow = nullptr;
  QNvrWebMessageBox* m_hintBox = nullptr;
  bool m_leftShown = true;
  bool m_fullScreen = false;
  bool m_fullScreenSwitching = false;
  bool m_paneDragging = false;
  bool m_exchangeEnabled = true;
  bool m_forwarding = false;
  AnswerSubscription m_answers;
  AnswerSubscription m_events;
  NameSyncSource m_nameSync;
};
