#pragma once
// The preview window: the picture area above the control bar. A worker on its
// own thread owns the record reader; the reader's thread paces the frames of
// the selected channel to real time and feeds a Vidaplay decoder port, whose
// decoding thread hands pictures to the picture area and PCM to the audio
// output.
#include <QDate>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <vector>

#include "archive_record.h"
#include "quillmp4/quillmp4.h"
#include "vidaplay/vidaplay.h"
#include "zelrecord/zelrecord.h"

class VideoWidget_RGB;
class VideoControlWidget;
class QMouseEvent;

class PlayThreadWorkFunc : public QObject {
  Q_OBJECT
 public:
  PlayThreadWorkFunc() = default;
  ~PlayThreadWorkFunc() override;

  static int PlayCallBackFunc(RecReaderHandle hDataPopper, const RecFrameInfo* pFrameInfo, int status);
  static int DecDataCallBackFunc(int port, YuvFrameInfo* pFrameInfo, void* user);
  static void BuildMediaHeaders(VideoMediaHeader& video, AudioMediaHeader& audio, const RecFrameInfo* frame);
  // The pacing step: how long to sleep before feeding a frame with this
  // timestamp after one with `last` (0 = none); never 250 ms or more.
  static unsigned PacingDelayMs(uint64_t last, uint64_t timestamp);

 public slots:
  // playNumber: the window's number of this preview, which its events carry.
  void OnStartPlay(long tStartSeekTime, long tEndSeekTime, int playNumber);
  void OnStopPlay();
  void OnPausePlay();
  void OnResumePlay();
  void OnPlaySeek(long time);

 private:
  int CreatePlayHandle(long start, long end);
  void ReleasePlayHandle();

  RecReaderHandle m_playHandle = nullptr;
  long m_startSeekTime = 0;
  long m_endSeekTime = 0;
};

class VideoWnd : public QWidget {
  Q_OBJECT
 public:
  explicit VideoWnd(QWidget* parent);
  ~VideoWnd() override;

  void StartPlay(long tStartSeekTime, long tEndSeekTime);
  void StopPlay();
  void AdjustLayout();
  void SetClip(bool isClip);
  void SetRecords(std::vector<ArchiveRecordPtr> records, QDate date);
  void Retranslate();
  void PausePlay();
  void ResumePlay();
  void SetFullScreenValue(bool value);
  void RefreshUI();

  // The children's rectangles for a window of w x h (16:9 picture, bar below).
  static void ComputeLayout(int w, int h, QRect* bar, QRect* picture);

  bool isPlaying() const { return m_isPlaying; }
  int playNumber() const { return m_playNumber; }  // previews started
  QTimer* playEndTimer() const { return m_playEndTimer; }  // pauses the picture after an end or error
  VideoWidget_RGB* videoWidget() const { return m_videoWidget; }
  VideoControlWidget* controlWidget() const { return m_controlWidget; }

 signals:
  void sig_StartPlay(long tStartSeekTime, long tEndSeekTime, int playNumber);
  void sig_StopPlay();
  void sig_PausePlay();
  void sig_ResumePlay();
  void sig_PlaySeek(long time);
  void sig_ClipSelectTime(long time1, long time2);
  void sig_RefreshUI();
  void sig_PlayError();

 private slots:
  void OnRenderMouseMove();
  void OnFullScreen(bool value);
  void OnPlayEndTimeout();
  void OnPausePlay();
  void OnResumePlay();
  void OnPlaySeek(long time);
  void OnFullShowTimeout();
  void OnClipSelectTime(long time1, long time2);

 protected:
  void customEvent(QEvent* e) override;

 private:
  VideoWidget_RGB* m_videoWidget = nullptr;
  VideoControlWidget* m_controlWidget = nullptr;
  QThread* m_playThread = nullptr;
  PlayThreadWorkFunc* m_playWorker = nullptr;
  QTimer* m_playEndTimer = nullptr;
  bool m_isFullScreen = false;
  QTimer* m_fullShowTimer = nullptr;
  bool m_isPlaying = false;
  int m_playNumber = 0;  // previews started; the worker is given each one's
};
