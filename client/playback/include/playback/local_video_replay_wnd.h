#pragma once
// LocalVideoReplayWnd: playback of the recordings this client wrote to the
// PC. The user picks a device or channel in the tree and a day in the
// calendar; the day's recordings (found by the playback module's local
// search, off the GUI thread) fill the time line and the first one plays in a
// view. Up to four views play at once, each at its own speed, with pause,
// single frame, previous and next recording, seeking on the time line,
// moving on at the end of a file, snapshots and sound.
//
// Choices beyond the plain behaviour:
//  - the short pause between stopping and restarting a view (end of a file,
//    a view without pictures) is a single-shot timer that checks the device
//    is still the one bound to that view, not a sleep of the GUI thread;
//  - the tree and the calendar are enabled again whenever no search was sent
//    (device gone, or not searchable);
//  - the window unregisters itself from the playback module when destroyed.
#include <QPointer>
#include <QWidget>

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "core/frame_buffer.h"
#include "device/playback/archive.h"
#include "device/playback/playback_view.h"
#include "device/playback/player_device.h"

class MyCalendar;
class TimeLine;
class VideoWnd;
class QComboBox;
class QGridLayout;
class QLabel;
class QMenu;
class QPushButton;
class QSlider;
class QTreeWidget;
class QTreeWidgetItem;
class MultipleListWidget;
class QNvrWebMessageBox;

namespace localplay {

// "1X", "%1X" (n > 0) or "1/%1X" (n < 0, with -n).
QString speedText(int speed);

}  // namespace localplay

class LocalVideoReplayWnd : public QWidget, public PlaybackPage {
  Q_OBJECT
 public:
  explicit LocalVideoReplayWnd(QWidget *parent = nullptr);
  ~LocalVideoReplayWnd() override;

  // ---- PlaybackPage ----
  QObject *answerReceiver() override { return this; }
  void devDataChange(PlayerDevicePtr oldDev, PlayerDevicePtr dev) override;
  void devDataChange() override;
  void devStatusChange(PlayerDevicePtr dev) override;
  void devStatusChange() override;
  void devSNChange(const QString &oldDevSN, PlayerDevicePtr dev) override;
  void addTreeGroup(const QString &name, int seq, bool isCloud) override;
  void delTreeGroup(const QString &name, bool isCloud) override;
  int removeDevice(PlayerDevicePtr dev) override;
  int removeDevice(const char *devId);

  // ---- replay ----
  void startReplay(int viewIndex, ArchiveRecordPtr record, qint64 time);
  void stopReplay(PlayerDevicePtr dev);
  // side: the entry's side as the notice names it (Global::LocalSide).
  void replayFinished(const char *devId, int side = 0);
  void stopAllReplay();
  void shutdown();
  void setViewDevice(int viewIndex, PlayerDevicePtr dev);
  void releaseView(int viewIndex);
  PlayerDevicePtr getViewDevice(int viewIndex);
  bool isDevicePlaying(const PlayerDevicePtr &dev);

  // ---- selection and search ----
  // A click on the tree row of the device or channel id: on the cloud or
  // the LAN side (a LAN camera and a cloud camera may have one ID), or,
  // without it, the entry of that ID (the LAN side's first).
  void onTreeDeviceClicked(const QString &devId);
  void onTreeDeviceClicked(const QString &devId, bool cloud);
  // Sends the day search (and the month marks rule); false when nothing was sent.
  bool queryRecords();
  // The same from the day's first recording (the query button, the calendar).
  bool queryDayFromStart();
  void refreshMonthMarks(const QDate &shownMonth);

  // ---- views ----
  void setViewCount(int count);  // 1 or 4
  int viewCount() const { return m_viewCount; }
  void selectView(int index);
  QWidget *viewWidget(int index) const;
  PlaybackView *playbackView(int index) const;
  void captureView(PlayerDevicePtr dev);
  // Full screen: a window of four views over the screen under the mouse
  // takes the pictures of the views that play; the page's views keep their
  // last picture, paused, until it closes (a double click or Esc in it, or
  // the button again), when they take the pictures back.
  void setFullScreen(bool on);
  // The last capture saved (empty when none); the result browser is not
  // shown when showResult is off (tests).
  QString lastCapture() const { return m_lastCapture; }
  void setShowCaptureResult(bool on) { m_showCaptureResult = on; }

  // ---- parts (tests, the page) ----
  TimeLine *timeLine() const { return m_timeLine; }
  QTreeWidget *tree() const { return m_tree; }
  QPushButton *button(const char *name) const;
  QSlider *volumeSlider() const { return m_volume; }
  PlayerDevicePtr currentDevice() const { return m_currentDev; }
  QString hintText() const;
  // The restart pause between stopping and starting a view again.
  void setRestartDelayMs(int ms) { m_restartDelayMs = ms; }

 public slots:
  void onBtnPlayClicked(bool checked);
  void onBtnStopClicked(bool checked = false);
  void onBtnFrameSkipClicked(bool checked = false);
  void onBtnPrevClicked(bool checked = false);
  void onBtnNextClicked(bool checked = false);
  void onBtnCaptureClicked(bool checked = false);
  void onBtnVolumeClicked(bool checked);
  void onVolumeChanged(int value);
  void onVolumeEnable(bool enable);
  void onTimeLineRecordSelected(ArchiveRecordPtr record, int index, int64_t time);
  void slotMultipleItemClicked(QString name, int speed);
  void onRenderTimeout(int index);
  void onCaptured(QString path, FrameBufferPtr frameData, int viewIndex);
  void onUpdatePlayButtons();
  void onUpdateSurface();
  void onCalendarClicked(const QDate &date);
  void onCalendarPageChanged(int year, int month);

 signals:
  void removeDev(PlayerDevicePtr dev);

 protected:
  void customEvent(QEvent *e) override;
  void timerEvent(QTimerEvent *e) override;
  void paintEvent(QPaintEvent *e) override;
  void resizeEvent(QResizeEvent *e) override;
  void closeEvent(QCloseEvent *e) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void buildForm();
  void rebuildTree();
  // The tree's row of that ID on that side (Global::LocalSide; not said:
  // the first of that ID).
  QTreeWidgetItem *deviceItem(const QString &id, int side = 0) const;
  // The entry of that ID the page means: on the side said, else the device
  // it shows or plays (while the registry holds it on its side), else the
  // registry's by ID.
  PlayerDevicePtr entryOf(const std::string &id, int side = 0);
  // Moves dev's local replay to seconds into record (time: that moment).
  // False when the file could not go there: the replay plays on where it
  // is, time is set to that moment and the user is told.
  bool seekLocalReplay(const PlayerDevicePtr &dev, const ArchiveRecordPtr &record, int seconds, int64_t &time);
  void setSearchControlsEnabled(bool on);
  void showCaption(const PlayerDevicePtr &dev);
  void elideCaption();
  void selectTreeDevice(const QString &devId, int side);
  void onDayAnswer(const QString &devId, const QString &scannedDay, int side);
  void onMonthAnswer(const QString &devId, const QString &firstDay, int side);
  int chooseView(const PlayerDevicePtr &dev);
  void clearOsd(const PlayerDevicePtr &dev);
  void unbindViews(const PlayerDevicePtr &dev);
  // The view a replay in view index draws into: the full-screen window's
  // while that view's pictures are handed to it, else the page's own.
  QWidget *drawingView(int index) const;
  // Esc or a double click in the full-screen window, or its closing.
  void leaveFullScreen();
  void bindView(const PlayerDevicePtr &dev, QWidget *view);
  void updateSpeedButton();
  void showHint(const QString &title, const QString &text);
  // Stops dev, then restarts it in its view at time after the restart pause.
  void restartLater(PlayerDevicePtr dev, ArchiveRecordPtr rec, qint64 time, int speed);
  void layoutViews();
  void applyWideRule();

  MyCalendar *m_calendar = nullptr;
  QLabel *m_caption = nullptr;
  QWidget *m_leftPanel = nullptr;
  QComboBox *m_sourceCombo = nullptr, *m_typeCombo = nullptr, *m_mediaCombo = nullptr, *m_streamCombo = nullptr;
  QTreeWidget *m_tree = nullptr;
  TimeLine *m_timeLine = nullptr;
  QWidget *m_viewArea = nullptr;
  QGridLayout *m_viewGrid = nullptr;
  QWidget *m_views[4] = {nullptr, nullptr, nullptr, nullptr};
  // The full-screen window while it is shown.
  VideoWnd *m_fullWnd = nullptr;
  QPushButton *m_speedBtn = nullptr;
  MultipleListWidget *m_speedList = nullptr;
  QSlider *m_volume = nullptr;
  QNvrWebMessageBox *m_msgBox = nullptr;
  QMenu *m_groupMenu = nullptr;

  int m_expandTimer = 0;
  int m_refreshTimer = 0;
  int m_selectedView = 0;
  int m_viewCount = 4;
  qint64 m_timeLinePos = 0;
  std::string m_selectedDevId;
  int m_selectedSide = 0;  // Global::LocalSide of the tree's choice
  PlayerDevicePtr m_currentDev;
  PlayerDevicePtr m_treeDev;
  PlayerDevicePtr m_menuDev;
  std::map<qint64, PlayerDevicePtr> m_viewMap;
  std::mutex m_viewMapMutex;
  int m_captureFormat = 0;
  bool m_showCaptureResult = true;
  QString m_lastCapture;
  int m_restartDelayMs = 300;
  bool m_d3d = false;
  bool m_shutDown = false;
};
