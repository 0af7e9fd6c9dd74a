#pragma once
// MD_PrivacyHide_Widget: the "Privacy Mask" page. It plays the camera's main
// stream in a preview on which the user draws up to four rectangles that the
// camera then covers in its video. The device's rectangles (GET 500, main
// stream areas, in video pixels) are drawn once frames of at least 100 x 100
// have arrived (checked up to ten times, 100 ms apart, after each refresh);
// Save writes the drawn rectangles for both streams with SET 529 and reloads,
// Clear writes none. The rectangle editor is the preview renderer's.
#include <QTimer>

#include <functional>

#include "devname/media_config_info.h"
#include "md_page_frame.h"

class QLabel;
class PushButton;
class ZEL_VideoView_RmCfg;
class ZEL_VideoView_RmCfg_D3D;

class MD_PrivacyHide_Widget : public MD_MediaPage {
  Q_OBJECT
 public:
  static constexpr int kSlots = 16;

  MD_PrivacyHide_Widget(ORV_DEV_INFO* dev, QWidget* parent);
  ~MD_PrivacyHide_Widget() override;

  void setDevice(ORV_DEV_INFO* dev) override;
  int setDeviceInfo(DeviceCapability* cap) override;
  void onRefreshUI(MediaConfigInfo* media) override;
  void onRefreshUI(const MediaConfigInfo& info);
  void startPreview() override;
  void stopPreview() override;

  // The hint shown while the mouse is over the preview, or nothing.
  void showDrawHint(bool show);
  // The slots of "%d,%d,%d,%d;" text, the first 7 characters of each token.
  static QStringList splitMaskText(const QString& text);
  // The SET 529 text of 16 values (written for both streams).
  static QString maskText(const int values[kSlots]);

  // The view's frame size and finished rectangles; tests replace them (an
  // empty function restores the renderer's own).
  struct ViewAccess {
    std::function<bool(QWidget* view, int* width, int* height)> frameSize;
    std::function<int(QWidget* view, char* out, int size)> readMasks;
  };
  static ViewAccess& viewAccess();

  bool isBuilt() const { return controlsBuilt(); }
  bool previewRunning() const;
  QWidget* view() const;
  QLabel* hintLabel() const { return m_lblHint; }
  PushButton* clearButton() const { return m_btnClear; }
  PushButton* saveButton() const { return m_btnSave; }
  QTimer* checkTimer() { return &m_checkTimer; }
  int checkCount() const { return m_checkCount; }
  const MediaConfigInfo& settings() const { return m_settings; }
  // What the last drawing check loaded into the editor (text, area count).
  QString loadedMaskText() const { return m_loadedText; }
  int loadedMaskCount() const { return m_loadedCount; }

 private slots:
  void onClearBtnClicked();
  void onSaveBtnClicked();
  void slotCheckDrawLastMaskRect();

 protected:
  void customEvent(QEvent* e) override;
  void timerEvent(QTimerEvent* e) override;

 private:
  void initUI();
  void showMaskAreas();
  bool frameSize(int* w, int* h) const;

  MediaConfigInfo m_settings;
  bool m_settingsRead = false;  // an answer 500 filled m_settings
  char m_maskSlots[kSlots][8] = {};
  QTimer m_checkTimer;
  int m_checkCount = 0;
  int m_repaintTimer = 0;
  QString m_loadedText;
  int m_loadedCount = 0;
  QLabel* m_lblHint = nullptr;
  PushButton* m_btnClear = nullptr;
  PushButton* m_btnSave = nullptr;
  ZEL_VideoView_RmCfg* m_glView = nullptr;
  ZEL_VideoView_RmCfg_D3D* m_d3dView = nullptr;
};
