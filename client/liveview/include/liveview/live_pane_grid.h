#pragma once
// LivePaneGrid: what a live pane needs of the video grid that owns it (and,
// through the grid, of the live view page, its device tree and the idle
// watcher).
//
// The video grid (MainviewVideoWidget) derives from this interface; a pane
// finds it by casting its parent widget (or is given one with
// LivePane::setGrid, which tests use with a fake grid). Every operation has a
// harmless default, so a grid overrides only what it has; a pane without a
// grid still plays, records and captures.
//
// Everything runs on the GUI thread.
#include <QString>

class QDialog;
class QObject;
class QWidget;
class LivePane;
struct ORV_DEV_INFO;

class LivePaneGrid {
 public:
  virtual ~LivePaneGrid() = default;

  // ---- sound and talk-back, arbitrated over all panes ----
  // The grid-wide sound-on flag: set while some pane plays its sound.
  virtual bool isGridSoundOn() const { return m_gridSoundOn; }
  virtual void setGridSoundOn(bool on) { m_gridSoundOn = on; }
  // Closes the sound of the pane that has it, clears the flag, stops the output.
  virtual void closeSound() {}
  virtual bool isAnyTalking() { return false; }
  // Stops the talk-back capture, then stopTalk on every talking pane.
  virtual void stopAllTalk() {}
  // The device of the first talking pane; null when none talks.
  virtual ORV_DEV_INFO* getTalkingDevice() { return nullptr; }
  // Stops the grid's talk-back microphone capture (AudioInput::stop).
  virtual void stopTalkAudioInput() {}

  // ---- selection, layout, dragging ----
  virtual void setDragging(bool) {}
  virtual void setSelectedPane(int) {}
  virtual bool isSingleScreen() const { return false; }
  virtual int getScreenNumber() const { return 9; }
  // The screen number saved by a pane's double click (0: none).
  virtual int savedScreenNumber() const { return m_savedScreenNumber; }
  virtual void setSavedScreenNumber(int n) { m_savedScreenNumber = n; }

  // ---- play state, stop all, dialogs ----
  // What plays changed (the grid's save timer stores it).
  virtual void setPlayStateChanged() {}
  // "Stop all preview": the grid emits sig_stop_all_preview.
  virtual void requestStopAllPreview() {}
  virtual bool isRemoteDialogShown() const { return false; }
  // The NVR channel manager, set to the device, its search started and its
  // view built; null when the grid has none. The pane sizes and runs it.
  virtual QDialog* prepareChannelManager(ORV_DEV_INFO*) { return nullptr; }

  // ---- the live view page and its device tree ----
  virtual bool isFullScreenMode() const { return false; }
  // Receiver of the posted layout events 1003 and 1005 (null: none posted).
  virtual QObject* liveViewPage() const { return nullptr; }
  virtual void updateDeviceStatus(ORV_DEV_INFO*) {}
  virtual void requestPtzLists(ORV_DEV_INFO*) {}

  // ---- recordings ----
  // The recording layer stopped the pane's one-click recording, or refused
  // to start it (cause, a RecordStopKind: its file could not be written, the
  // disk is full, or its folder was moved or removed; fileKept: the file
  // plays up to then, false: none was written, or it went with its folder;
  // why: the words of the cause when the kind's own say less, such as the
  // system's reason a file could not be made). true: the grid tells it, once
  // for all the panes it stopped; false: the pane says it itself.
  virtual bool tellRecordingStopped(int /*viewIndex*/, const QString& /*deviceName*/, int /*cause*/,
                                    bool /*fileKept*/, const QString& /*why*/ = QString()) {
    return false;
  }

  // The device layer cut the recording of a pane that is not drawn (another
  // page shown, another page of the grid) at a gap of its stream (silent:
  // no picture came for the silence limit; else its connection was lost);
  // the files so far are listed, and it goes on in a new file when pictures
  // come back. true: the grid tells it, once for all the panes cut while not
  // drawn; false: nobody does (the pane tells it when it is drawn).
  virtual bool tellRecordingInterrupted(int /*viewIndex*/, const QString& /*deviceName*/, bool /*silent*/) {
    return false;
  }

  // ---- the idle watcher (MouseMonitor) ----
  virtual void startIdleMonitor(QWidget* /*pane*/, int /*ms*/) {}
  virtual void stopIdleMonitor(QWidget* /*pane*/) {}

 protected:
  bool m_gridSoundOn = false;
  int m_savedScreenNumber = 0;
};
