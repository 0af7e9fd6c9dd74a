#pragma once
// Test support of the grid tests: a pane that records what the grid asks of
// it, services that record the neighbours' calls, and device records.
#include <functional>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <sys/stat.h>
#include <vector>

#include "core/dev_info.h"
#include "liveview/grid_pane.h"
#include "liveview/grid_services.h"
#include "liveview/mainview_video_widget.h"

// The grid's repaint timer.
struct MainviewVideoWidgetTestAccess {
  template <class Grid>
  static int refreshTimerId(const Grid& grid) { return grid->m_refreshTimerId; }
};
#include "render/audio/audio_input.h"

class FakePane : public QWidget, public GridPane {
  Q_OBJECT
 public:
  FakePane(QWidget* parent, int index) : QWidget(parent), index(index) {}

  QWidget* widget() override { return this; }
  void connectToGrid(MainviewVideoWidget* grid) override {
    connect(this, &FakePane::sigIsRealPlaying, grid, &MainviewVideoWidget::onVideoFormRealPlayingChanged);
    connect(this, &FakePane::sigCaptured, grid, &MainviewVideoWidget::onCaptured, Qt::QueuedConnection);
    connect(this, &FakePane::sigManualRecord, grid, &MainviewVideoWidget::onManualRecordFinished);
  }
  ORV_DEV_INFO* device() override { return dev; }
  QString pictureRoot() override { return root; }
  int streamIndex() override { return stream; }
  bool isRealPlay() override { return realPlay; }
  bool isRenderingFrames() override { return frames; }
  bool drewPictureWithin(int ms) override {
    askedWithinMs = ms;
    return freshPicture;
  }
  bool isChecked() override { return checked; }
  void setChecked(bool c) override { checked = c; }
  int startRealPlay(ORV_DEV_INFO* d, int s) override {
    if (refuseStart) return -1;
    dev = d;
    stream = s;
    realPlay = true;
    log << QString("start %1").arg(s);
    return 0;
  }
  int stopRealPlay(int flag) override {
    if (!realPlay) return -1;
    log << QString("stop %1").arg(flag);
    realPlay = false;
    frames = false;
    dev = nullptr;
    return 0;
  }
  int stopCurrentStream() override {
    realPlay = false;
    return 0;
  }
  int switchStream(int s) override {
    if (dev == nullptr || s == stream) return -1;
    if (s == 1 && (dev->feature & DEV_FEATURE_MAIN_STREAM_ONLY)) return -1;
    stream = s;
    log << QString("switch %1").arg(s);
    return 0;
  }
  void requestReplay() override { log << "replay"; }
  void relayoutOverlays() override {}
  void hidePurchaseButton(bool hide) override { purchaseHidden = hide; }
  void setDisplayMode(int mode) override { displayMode = mode; }
  void setDigitalZoom(bool on) override { digitalZoom = on; }
  bool isIdleStopDevice() override { return realPlay && idleStop; }
  void showMonitorMessage(const QString& text) override { message = text; }
  void hideMonitorMessage() override { message.clear(); }
  int talkChannel() override { return talkCh; }
  bool isTalking() override { return dev != nullptr && dev->talkState != 0; }
  int setTalkStatus(bool on) override {
    log << QString("talk %1").arg(on ? 1 : 0);
    if (on) {
      if (dev) dev->talkState = 3;
    } else {
      talkCh = -1;
      if (dev) dev->talkState = 0;
    }
    return 0;
  }
  int stopTalk() override {
    log << "stopTalk";
    if (dev && dev->talkState == 3) dev->talkState = 1;
    return 0;
  }
  bool isSoundOn() override { return sound; }
  int closeSound() override {
    sound = false;
    log << "closeSound";
    return 0;
  }
  void initLogo() override { log << "initLogo"; }
  void setRealPlayResult(int code) override { log << QString("result %1").arg(code); }
  int snapShot(bool hint, QString* path, int* failure) override {
    log << QString("snap %1").arg(hint ? 1 : 0);
    if (snapRefused) {
      if (failure) *failure = snapRefusal;
      return -1;
    }
    if (path) *path = QString("/p/%1.%2").arg(index).arg(snapFormat);
    return 0;
  }
  QString snapFormat = "jpg";  // the picture format set ("yuv": a raw dump)
  bool snapRefused = false;  // the pane cannot take a picture at all
  int snapRefusal = 0;       // why (a SnapshotFailure)
  int manualRecord(bool start, QString* out, int) override {
    log << QString("record %1").arg(start ? 1 : 0);
    if (start && refuseRecord) return -1;
    if (dev) dev->stream[stream].bManualRecord = start;
    if (out) *out = QString("/rec/%1.mp4").arg(index);
    if (!start && stopped) stopped(index);
    return 0;
  }
  // Called within a stop, as a pane whose recording ends there lists it.
  std::function<void(int)> stopped;
  bool isManualRecording() override { return dev && (dev->stream[stream].bManualRecord || waitsToRecord); }
  bool waitsToRecord = false;  // its recording was cut by an outage and goes on when the device is back

  int index;
  bool freshPicture = false;  // what drewPictureWithin answers
  int askedWithinMs = 0;
  int paints = 0;
  ORV_DEV_INFO* dev = nullptr;
  int stream = 0;
  bool realPlay = false;
  bool frames = false;
  bool checked = false;
  bool refuseStart = false;
  bool refuseRecord = false;  // a recording cannot start (its folder cannot be made)
  bool purchaseHidden = false;
  bool digitalZoom = false;
  bool idleStop = false;
  bool sound = false;
  int talkCh = -1;
  int displayMode = 3;
  QString message;
  QString root;  // the picture root the pane names
  QStringList log;

 signals:
  void sigIsRealPlaying(QWidget* videoForm, bool isRealPlaying);
  void sigCaptured(bool success, QString path, int viewIndex, bool hintSnapShotResult, int failure = 0,
                   SavedFile saved = SavedFile());
  void sigManualRecord(QString path, int viewIndex, bool hintSnapShotResult);

 protected:
  void paintEvent(QPaintEvent*) override { ++paints; }
};

class FakeServices : public GridServices {
 public:
  GridPane* createPane(MainviewVideoWidget* grid, int index, bool) override { return new FakePane(grid, index); }
  void updatePtzPanel(ORV_DEV_INFO* d, bool s) override { ptz.append(qMakePair(static_cast<void*>(d), s)); }
  void selectDeviceItem(ORV_DEV_INFO* d) override { selected.append(d); }
  void updateSplitState(int n) override { splitStates.append(n); }
  bool takeFullScreenSwitchFlag() override {
    const bool f = fullScreenSwitch;
    fullScreenSwitch = false;
    return f;
  }
  void postPatrolTick() override { ++ticks; }
  int enabledSchemeInterval() override { return interval; }
  void setScreenMode(int n) override { screenModes.append(n); }
  void setPatrolState(bool p) override { patrolStates.append(p); }
  void addTurnPageCount() override { ++turns; }
  bool readLiveViewConfig(LiveViewConfig* out) override {
    *out = liveView;
    return true;
  }
  void writeLiveViewConfig(const LiveViewConfig& in) override {
    liveView = in;
    ++liveViewWrites;
  }
  int updateIntervalTime() override { return 40; }
  void setAppAliveTime() override {}
  DeviceRegistry* registry() override { return reg; }
  QByteArray localOwner() override { return "admin"; }
  QByteArray cloudOwner() override { return "cloud@test"; }
  int startTalkCapture(AudioInput*, const TalkAudioParam& p) override {
    if (captureResult != 0) return captureResult;
    captures.push_back(p);
    return 0;
  }
  void stopTalkCapture(AudioInput*) override { ++captureStops; }
  void stopAudioPlay() override { ++audioStops; }
  void runResultDialog(QWidget*, int kind, const QList<BatchPathInfo>& items) override {
    dialogs.append(qMakePair(kind, items));
    if (onDialog) onDialog();
  }

  QList<QPair<void*, bool>> ptz;
  QList<ORV_DEV_INFO*> selected;
  QList<int> splitStates;
  QList<int> screenModes;
  QList<bool> patrolStates;
  bool fullScreenSwitch = false;
  int ticks = 0;
  int interval = 20;
  int turns = 0;
  LiveViewConfig liveView{0, 0, 0};
  int liveViewWrites = 0;
  DeviceRegistry* reg = nullptr;
  std::vector<TalkAudioParam> captures;
  int captureResult = 0;  // what a capture start gives (-1: no microphone)
  int captureStops = 0;
  int audioStops = 0;
  QList<QPair<int, QList<BatchPathInfo>>> dialogs;
  std::function<void()> onDialog;
};

// A grid of fake panes in a 1000 x 600 page.
struct GridFixture {
  GridFixture() {
    page.resize(1000, 600);
    services = std::make_shared<FakeServices>();
    grid = new MainviewVideoWidget(&page, services, false);
    grid->setGeometry(0, 0, 1000, 600);
  }
  FakePane* pane(int i) { return static_cast<FakePane*>(grid->pane(i)); }
  // The preview picture of pane i's recording comes in: the pane records
  // while it is answered (a picture of a pane that does not record is no
  // one's preview), and no longer after.
  // A picture that is there is answered as the file written (its folder
  // the picture root, its identity what lstat says), as a pane answers
  // what its renderer wrote.
  void previewAnswered(int i, const QString& path) {
    FakePane* p = pane(i);
    if (p->dev == nullptr) {
      previewDevices.push_back(makeDevInfo());
      p->dev = previewDevices.back().get();
    }
    SavedFile saved;
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) == 0) {
      saved = SavedFile{path, static_cast<quint64>(st.st_dev), static_cast<quint64>(st.st_ino), QString()};
      p->root = QFileInfo(path).path();
    }
    p->waitsToRecord = true;
    grid->onCaptured(true, path, i, false, 0, saved);
    p->waitsToRecord = false;
  }

  std::vector<DevInfoPtr> previewDevices;  // outlive the panes that name them
  QWidget page;
  std::shared_ptr<FakeServices> services;
  MainviewVideoWidget* grid = nullptr;
};

// A device record of a kind, online.
inline DevInfoPtr makeDevice(const char* key, int kind = DEV_KIND_LOCAL, int channel = 0) {
  DevInfoPtr d = makeDevInfo();
  d->type = kind;
  fitText(d->key, key);
  fitText(d->devId, key);
  d->channelNo = channel;
  d->devIsOnline = 1;
  return d;
}
