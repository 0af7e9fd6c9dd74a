#pragma once
// The preview's picture area: decoded pictures are copied into a pool of three
// buffers on the decoding thread, and a GUI timer at the stream's frame rate
// converts the waiting one to RGB (QImage), scales it to the label and shows
// it. No Direct3D or OpenGL: a QLabel with a pixmap.
#include <QLabel>
#include <QMutex>
#include <QTimer>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

struct YuvFrameInfo;

struct FrameBuffer {
  bool isFree = true;
  bool isThreePlane = true;
  int width = 0;
  int height = 0;
  int lineSize[4] = {0, 0, 0, 0};
  std::string data;
};

class VideoWidget_RGB : public QLabel {
  Q_OBJECT
 public:
  explicit VideoWidget_RGB(QWidget* parent);
  ~VideoWidget_RGB() override;

  void displayFrame(const YuvFrameInfo* frame, bool threePlane);
  void setPaused(bool paused);
  void clearFrames();
  void setFullScreen(bool value) { m_fullScreen = value; }

  // For tests.
  std::vector<std::shared_ptr<FrameBuffer>> buffersForTest();
  int frameRate();
  int timerInterval() const { return m_updateTimer->isActive() ? m_updateTimer->interval() : -1; }
  int shownCount() const { return m_shown; }

 signals:
  void sig_fullScreen(bool value);
  void sig_mouseMove();
  void sig_frameRateChanged();

 protected slots:
  long YUV2RGB(int width, int height, int* pLineSize, char* pYuvBuffer, char* pRgbBuffer, int nBits);
  void onUpdateSurface();

 protected:
  bool event(QEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  std::vector<std::shared_ptr<FrameBuffer>> m_frameBuffers;
  QMutex m_frameMutex;
  std::atomic<bool> m_fullScreen{false};
  int m_frameRate = 0;
  QTimer* m_updateTimer = nullptr;
  std::atomic<bool> m_isPaused{false};
  int m_shown = 0;
};
