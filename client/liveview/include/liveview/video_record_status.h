#pragma once
// VideoRecordStatus: the thin strip across the top of a video pane with the
// recording icon (blinking once a second) and its elapsed time in red, the
// talk-back icon and the sound icon. Driven only by its owner's calls.
//
// The elapsed time runs on a monotonic clock: the wall-clock start a caller
// passes only seeds it, so changing the PC's clock never makes the shown time
// jump or go negative.
#include <QWidget>

#include <functional>

class QLabel;
class QTimer;

class VideoRecordStatus : public QWidget {
  Q_OBJECT
 public:
  explicit VideoRecordStatus(QWidget* parent);
  ~VideoRecordStatus() override;

  // kind 0 all icons off (tick stopped); 1 the record icon and time (startMs:
  // the recording's wall-clock start, 0 to count from now in half-second
  // ticks); 2 the sound icon; 3 the talk icon.
  void setStatus(int kind, bool on, qint64 startMs);
  void setPaused(bool paused);
  void updateLayout() {}

  // Clocks (tests): wall clock in ms since the epoch, monotonic clock in ms.
  using Clock = std::function<qint64()>;
  void setClocks(Clock wall, Clock monotonic);
  // One tick as the 500 ms timer runs it (tests drive it directly).
  void tick();

  QLabel* m_lbStatus_Record = nullptr;
  QLabel* m_lbTime_Record = nullptr;
  QLabel* m_lbStatus_Talk = nullptr;
  QLabel* m_lbStatus_Voice = nullptr;
  QTimer* timer() const { return m_timer; }
  QString timeText() const;

  static constexpr int kTickMs = 500;

 private:
  void setupUi();
  qint64 wallNow() const;
  qint64 monoNow() const;

  qint64 m_startMs = 0;
  qint64 m_tickCount = 0;
  QTimer* m_timer = nullptr;
  bool m_paused = false;
  qint64 m_elapsedAtStart = 0;  // ms already elapsed when the display started
  qint64 m_monoStart = 0;
  Clock m_wall;
  Clock m_mono;
};
