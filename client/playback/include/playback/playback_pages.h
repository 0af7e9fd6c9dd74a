#pragma once
// The main window's playback pages. CLocalVideoPlayback (page 2) hosts the
// local playback window and forwards to it while it exists.
#include <QPointer>
#include <QWidget>

#include "pageif/main_window_views.h"

#include "playback/local_video_replay_wnd.h"

class CLocalVideoPlayback : public QWidget, public PlaybackPageIf {
  Q_OBJECT
 public:
  explicit CLocalVideoPlayback(QWidget *parent = nullptr);
  ~CLocalVideoPlayback() override;

  LocalVideoReplayWnd *replayWindow() const { return m_wnd; }

  // ---- PlaybackPageIf ----
  void stopAllPlayback() override;
  void closeReplayWindow() override;
  bool isDownloading() override { return false; }
  void endDownload() override {}
  void sortGroupItems(bool cloud) override;
  void updateDataPlanState(ORV_DEV_INFO *) override {}
  void onCapabilityChanged(const QString &) override {}
  void syncDeviceState(ORV_DEV_INFO *) override;
  void startDigitalZoom() override;
  void stopDigitalZoom() override;

 private:
  QPointer<LocalVideoReplayWnd> m_wnd;
};
