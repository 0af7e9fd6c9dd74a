#pragma once
// MD_AudioCollect_Widget: the "Audio Capture" page. It shows and sets the
// device's capture volume and, on devices with the AudioCfg_V1 capability,
// the play volume (1-100 each, a slider and a text field kept in step).
// Reads GET 500 (through the dialog's media record), writes SET 527.
#include "md_page_frame.h"

class QLabel;
class QLineEdit;
class QSlider;
class PushButton;

class MD_AudioCollect_Widget : public MD_MediaPage {
  Q_OBJECT
 public:
  MD_AudioCollect_Widget(ORV_DEV_INFO* dev, QWidget* parent);
  ~MD_AudioCollect_Widget() override;

  void setDevice(ORV_DEV_INFO* dev) override;
  int setDeviceInfo(DeviceCapability* cap) override;
  void onRefreshUI(MediaConfigInfo* media) override;
  void onRefreshUI(const MediaConfigInfo& info);
  // The SET 527 text of the fields.
  QString volumeText() const;

  bool isBuilt() const { return controlsBuilt(); }
  QSlider* captureSlider() const { return m_sliderCapture; }
  QLineEdit* captureEdit() const { return m_editCapture; }
  QSlider* playSlider() const { return m_sliderPlay; }
  QLineEdit* playEdit() const { return m_editPlay; }
  QLabel* playLabel() const { return m_lblPlay; }
  PushButton* saveButton() const { return m_btnSave; }

 private slots:
  void onSaveAudioCollectBtnClicked();

 private:
  void initUI();
  bool playSupported() const;

  QSlider* m_sliderCapture = nullptr;
  QLineEdit* m_editCapture = nullptr;
  QLabel* m_lblPlay = nullptr;
  QSlider* m_sliderPlay = nullptr;
  QLineEdit* m_editPlay = nullptr;
  QLabel* m_lblPlayUnit = nullptr;
  PushButton* m_btnSave = nullptr;
};
