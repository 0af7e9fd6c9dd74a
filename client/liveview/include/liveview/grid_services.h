#pragma once
// GridServices: the video grid's neighbours, reached through one object.
//
// The grid calls the device list, the console bar, the live view page, the
// main window, the analytics, the configuration, the device registry, the
// talk-back capture, the result and purchase dialogs and the pane factory
// only through these members. The defaults reach the process-wide objects
// where they exist (analytics, configuration, the client core's registry and
// live-stream manager, the main window for the patrol tick and its suspended
// live view); the live view page installs a subclass that forwards to its
// device list and console bar. Tests install their own.
#include <QList>
#include <QPixmap>
#include <QString>

#include <functional>

#include "app/client_config.h"

class AudioInput;
class DeviceRegistry;
class GridPane;
class MainviewVideoWidget;
class QWidget;
struct ORV_DEV_INFO;
struct TalkAudioParam;

// One entry of a result list (snapshots kind 0, recordings kind 1).
struct BatchPathInfo {
  int viewIndex = 0;
  QString filePath;   // empty for a failure
  QString errorText;  // shown instead of a file
  QPixmap preview;    // null: the dialog loads the picture itself
};

class GridServices {
 public:
  virtual ~GridServices() = default;

  // The panes of the grid: a VideoForm (d3d false) or VideoForm_D3D (d3d true)
  // for that index, with the grid as parent; null when none can be made.
  virtual GridPane* createPane(MainviewVideoWidget* grid, int index, bool d3d);

  // Device list.
  virtual void updatePtzPanel(ORV_DEV_INFO*, bool) {}
  virtual void selectDeviceItem(ORV_DEV_INFO*) {}
  virtual void requestPtzLists(ORV_DEV_INFO*) {}
  virtual void updateDeviceStatus(ORV_DEV_INFO*) {}
  // Console bar.
  virtual void updateSplitState(int) {}
  // Live view page.
  virtual bool isFullScreenMode() { return false; }
  // Reads and clears the page's full-screen-switch flag.
  virtual bool takeFullScreenSwitchFlag() { return false; }
  virtual void setDragging(bool) {}
  // Main window.
  // The main window's suspended live view (PageHostIf::liveRestorePending of
  // g_mainWindow), the one answer of every grid and of the clear without a
  // grid: while it holds, the play state is neither saved nor cleared.
  bool liveRestorePending() const;
  // PageHostIf::restoreAwaited of g_mainWindow: the record's stored panes
  // are still to be played (null: the view's own settings, until the start's
  // restore ran); the grid's save keeps them. False without a main window.
  bool restoreAwaited(const ORV_DEV_INFO* dev) const;
  virtual void postPatrolTick();
  // The enabled patrol scheme's interval in seconds.
  virtual int enabledSchemeInterval();
  // Analytics.
  virtual void setScreenMode(int screenNumber);
  virtual void setPatrolState(bool patrolling);
  virtual void addTurnPageCount();
  // Configuration.
  virtual bool readLiveViewConfig(LiveViewConfig* out);
  virtual void writeLiveViewConfig(const LiveViewConfig& in);
  virtual int updateIntervalTime();
  virtual void setAppAliveTime();
  // Device registry of the client core.
  virtual DeviceRegistry* registry();
  // Owner keys of the database rows.
  virtual QByteArray localOwner();
  virtual QByteArray cloudOwner();
  // Talk-back capture and live sound.
  virtual int startTalkCapture(AudioInput* input, const TalkAudioParam& param);
  virtual void stopTalkCapture(AudioInput* input);
  virtual void stopAudioPlay();
  // Runs the result dialog modally with the list (kind 0 pictures, 1 videos).
  virtual void runResultDialog(QWidget* parent, int kind, const QList<BatchPathInfo>& items);
  // Runs the purchase guidance dialog modally for the device.
  virtual void runPurchaseDialog(QWidget* parent, const QString& devName, const QString& devSN, const QString& devId);

  // What the default runPurchaseDialog runs (the program installs the
  // purchase guidance dialog; without one nothing opens).
  using PurchaseDialogRunner =
      std::function<void(QWidget* parent, const QString& devName, const QString& devSN, const QString& devId)>;
  static void setPurchaseDialogRunner(PurchaseDialogRunner runner);

  // What the default runResultDialog runs: the program installs the result
  // browser of the playback module, which the grid (the parent) keeps once
  // made. Without one no dialog opens; the files are saved all the same.
  using ResultDialogRunner = std::function<void(QWidget* parent, int kind, const QList<BatchPathInfo>& items)>;
  static void setResultDialogRunner(ResultDialogRunner runner);
};
