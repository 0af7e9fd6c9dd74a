/*
 * Passes user input out as signals and takes state in through setters. The owning VideoWnd
 * connects the signals, forwards them to its playback worker and answers with calls such as
 * SetPlayButtonStatus() and SetFullScreenValue(). The setters belong on the GUI thread, which is
 * why the decoder callback queues SetPlayTime() instead of calling it directly.
 */
#pragma once
// The bar below the preview: play/pause button, time line, full-screen button.
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <vector>

#include "archive_record.h"
#include "time_line.h"

class VideoControlWidget : public QWidget {
  Q_OBJECT
 public:
  explicit VideoControlWidget(QWidget* parent);

  void SetRecords(std::vector<ArchiveRecordPtr> records, QDate date);
  // Receives the range's start from StartPlay(), then a decoded frame's time whenever that differs
  // from the last one.
  void SetPlayTime(int time);
  void SetClip(bool isClip);
  void Clear();
  void SetPlayButtonStatus(bool value);
  void SetFullScreenValue(bool value);
  void AdjustLayout();
  void Retranslate();

  // The button side for a desktop width (30, or 2 * width / 128 above 1920).
  static int ButtonSize(int desktopWidth);

  TimeLine* m_timeLine = nullptr;
  QPushButton* m_btn_Play = nullptr;
  QPushButton* m_btn_FullScreen = nullptr;
  bool m_isFullScreen = false;
  QTimer* m_fullShowTimer = nullptr;
  int m_desktopWidth = 0;

 signals:
  void sig_PausePlay();
  void sig_ResumePlay();
  void sig_FullScreen(bool value);
  // VideoWnd hands this time on to the record reader's seek, so it uses the same scale as
  // StartPlay()'s start.
  void sig_PlaySeek(long time);
  void sig_ClipSelectTime(long time1, long time2);

 private slots:
  void OnBtnPlayClicked(bool checked);
  void OnBtnFullScreenClicked(bool checked);
  void OnTimeLineRecordSelected(long time);
  void OnTimeLineClipSelectTime(long time1, long time2);
  void OnFullShowTimeout();

 protected:
  void enterEvent(QEvent* e) override;
  void leaveEvent(QEvent* e) override;

 private:
  void SetPlayLook(bool playing);
  void SetFullScreenLook(bool full);
  QString ButtonStyle(const QString& normal, const QString& hover) const;
  QString m_appDir;
};
