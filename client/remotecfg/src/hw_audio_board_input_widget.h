#pragma once
// HW_Audio_Board_Input_Widget: the factory-mode "Audio board input" page. It
// reads the device's hardware configuration (hardware command 1201:
// HardwareConfig) and sets the audio input type, the light board's opening
// level, its type and its brightness (hardware command 1200). An IoT board
// (HWCFG_INFO_IOT) offers only the light board type, from the codes the
// device lists. A save asks the dialog to rebuild its light setting page
// (signalRefreshAudioBoard) and the device to report its capabilities again
// (commands 1020 and 1800).
#include <QString>

#include <memory>

#include "remotecfg/remote_cfg_widget.h"

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class PushButton;
struct DeviceCapability;

class HW_Audio_Board_Input_Widget : public RemoteCfg_Widget {
  Q_OBJECT
 public:
  HW_Audio_Board_Input_Widget(ORV_DEV_INFO* dev, QWidget* parent);
  ~HW_Audio_Board_Input_Widget() override;

  void setDevice(ORV_DEV_INFO* dev) override;
  int setDeviceInfo(DeviceCapability* cap) override;
  void onRefreshUI() override;

  int boardKind() const { return m_boardKind; }
  QComboBox* audioBox() const { return m_cbxAudio; }
  QComboBox* switchBox() const { return m_cbxSwitch; }
  QComboBox* typeBox() const { return m_cbxType; }
  QLineEdit* brightnessEdit() const { return m_lineEditBrightness; }
  PushButton* saveButton() const { return m_btnSave; }

 signals:
  void signalRefreshAudioBoard();

 public slots:
  void onSaveBtnClicked();

 private:
  // What follows a board the device took: the dialog rebuilds the light
  // page and the capabilities are asked again.
  void boardSaved();
  void initUI();

  std::unique_ptr<DeviceCapability> m_capability;
  int m_boardKind = 1;
  bool m_built = false;

  QLabel* m_lblAudio = nullptr;
  QComboBox* m_cbxAudio = nullptr;
  QLabel* m_lblSwitch = nullptr;
  QComboBox* m_cbxSwitch = nullptr;
  QLabel* m_lblType = nullptr;
  QComboBox* m_cbxType = nullptr;
  QLabel* m_lblBrightness = nullptr;
  QLineEdit* m_lineEditBrightness = nullptr;
  PushButton* m_btnSave = nullptr;
};
