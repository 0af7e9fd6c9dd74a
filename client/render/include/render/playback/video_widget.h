#pragma once
// VideoWidget (on OpenglRender2) and VideoWidget_D3D (on D3DRender2): the
// views of the playback pages. Over the picture each shows the selection
// border, a status overlay telling why a device cannot play (asleep, offline,
// bad password, factory reset) or its 4G data-plan state with a purchase
// button, a manual-recording strip, and a message label (idle-stop countdown,
// wake-up failure). For battery-powered cloud devices they run the wake-up
// procedure before a replay. The Direct3D view also zooms digitally with the
// mouse wheel.
//
// Linux form: the Direct3D view draws through its paint event, so its
// overlays stay ordinary children (no tool windows) and are shown whenever
// the view is.
#include <QLabel>
#include <QPushButton>

#include "render/playback/d3d_render2.h"
#include "render/playback/opengl_render2.h"
#include "render/playback/playback_view_services.h"

class QPainter;
class QTimer;

// The status and data-plan overlay: a text and a purchase button, centred.
class PlaybackRemindWidget : public QWidget {
  Q_OBJECT
 public:
  explicit PlaybackRemindWidget(QWidget* parent);
  void setRemindVisible(bool on);
  void setRemindText(const QString& text);
  void updatePosition();
  QString text() const { return m_label->text(); }
 signals:
  void signalPurchaseBtnClicked();

 private:
  QLabel* m_label;
  QPushButton* m_button;
};

// The manual-recording strip: a red mark and the recorded time.
class PlaybackRecordStrip : public QWidget {
  Q_OBJECT
 public:
  explicit PlaybackRecordStrip(QWidget* parent);
  void setStatus(int kind, bool on, qint64 startMs);
  void setPaused(bool paused);
  void updateLayout() {}
  bool recording() const { return m_on; }
  int elapsedSeconds() const { return m_elapsedHalfSeconds / 2; }

 private:
  void tick();
  QLabel* m_label;
  QTimer* m_timer;
  bool m_on = false, m_paused = false;
  int m_elapsedHalfSeconds = 0;
};

// What both views share; T is the renderer.
class PlaybackViewCore {
 public:
  bool userPaused = false;
  QWidget* pageWindow = nullptr;
  bool manualRecord = false;
  PlaybackRecordStrip* recordStatus = nullptr;
  PlaybackRemindWidget* remindWidget = nullptr;
  QLabel* monitorLabel = nullptr;

 protected:
  // The device of that ID this view shows (see findDeviceShownIn).
  PlaybackViewDevicePtr device(const QString& id) const;
  void setupOverlays(QWidget* view);
  // The status overlay for the device; false when nothing is shown.
  void paintStatus(const QString& id, bool d3d);
  bool startWake(QWidget* view, const QString& id, const char* slot);
  void wakeTimeout(QWidget* view, const QString& id, const char* logName);
  void showMessage(QWidget* view, const QString& text, bool d3d);

 private:
  const PlaybackView* m_self = nullptr;  // this view, as the devices know it
};

class VideoWidget : public OpenglRender2, public PlaybackViewCore {
  Q_OBJECT
 public:
  explicit VideoWidget(QWidget* parent = nullptr);
  ~VideoWidget() override;

  void setPlayPaused(bool p);
  bool isPlayPaused() const { return userPaused; }
  void setStopRender(bool stop) override;
  void setManualRecord(bool on);
  void setRecordTimePaused(bool paused);
  void showMonitorMessage(const QString& text);
  void hideMonitorMessage();
  bool isLowPowerDevice() const;
  bool watchIdle();
  bool startWakeLowPower();

 signals:
  void signalPurchaseBtnClicked(int viewIndex, QString devName, QString devSN, QString devId);

 public slots:
  void onWakeLowPowerTimeOut();
  void slotPurchaseBtnClicked();

 protected:
  void paintOverlays(QPainter& painter) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void relayoutOverlays();
};

class VideoWidget_D3D : public D3DRender2, public PlaybackViewCore {
  Q_OBJECT
 public:
  explicit VideoWidget_D3D(QWidget* parent = nullptr);
  ~VideoWidget_D3D() override;

  void setPlayPaused(bool p);
  bool isPlayPaused() const { return userPaused; }
  void setStopRender(bool stop) override;
  void setManualRecord(bool on);
  void setRecordTimePaused(bool paused);
  void showMonitorMessage(const QString& text);
  void hideMonitorMessage();
  bool isLowPowerDevice() const;
  bool watchIdle();
  bool startWakeLowPower();
  void setDigitalZoom(bool on);
  void updateOverlays();
  void setOsdText(const QString& text) override;
  // One wheel step at (x, y) in view pixels (in: zoom in).
  void zoomStep(int x, int y, bool in);

  QString osdText;
  QTimer* checkShownTimer = nullptr;

 signals:
  void signalPurchaseBtnClicked(int viewIndex, QString devName, QString devSN, QString devId);

 public slots:
  void slotCheckShown();
  void onWakeLowPowerTimeOut();
  void slotPurchaseBtnClicked();

 protected:
  void wheelEvent(QWheelEvent* event) override;
  void paintOverlays(QPainter& painter) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void relayoutOverlays();
};
