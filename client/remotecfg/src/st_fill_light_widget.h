#pragma once
// MD_FillLight_Widget: the "Light setting" page. It sets the camera's fill
// light in two independent forms: the light board (light type, automatic or
// manual control, brightness; GET 1300 / SET 1301, LightConfig) and, with
// the iot_light_control capability, the IoT light switch (by light
// sensitivity, by timetable, off, on; IoT requests 1520 / 1521,
// IotLightControl). Which rows and groups exist follows the page's copy of
// the capability record when the controls are built (the first refresh).
#include "md_page_frame.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QSlider;
class QTimeEdit;
class PushButton;

class MD_FillLight_Widget : public MD_MediaPage {
  Q_OBJECT
 public:
  MD_FillLight_Widget(ORV_DEV_INFO* dev, QWidget* parent);
  ~MD_FillLight_Widget() override;

  void setDevice(ORV_DEV_INFO* dev) override;
  int setDeviceInfo(DeviceCapability* cap) override;
  // The light-board answer (1300).
  void onRefreshUI() override;
  // The IoT answer (1520): the dialog's capability refresh of this page.
  void onRefreshCapability() override { onRefreshIotUI(); }
  void onRefreshIotUI();

  // The SET 1301 and IoT 1521 texts of the controls.
  QString lightConfigText() const;
  QString iotLightText() const;

  bool isBuilt() const { return controlsBuilt(); }
  bool defaultsPending() const { return m_defaultsPending; }
  QGroupBox* lightGroup() const { return m_grpLight; }
  QGroupBox* iotGroup() const { return m_grpIot; }
  QComboBox* lightTypeBox() const { return m_cbxLightType; }
  QComboBox* lightCtrlBox() const { return m_cbxLightCtrl; }
  QSlider* brightnessSlider() const { return m_sliderBrightness; }
  QLineEdit* brightnessValue() const { return m_editBrightness; }
  QComboBox* switchBox() const { return m_cbxSwitch; }
  QSlider* onSensitivitySlider() const { return m_sliderOn; }
  QSlider* offSensitivitySlider() const { return m_sliderOff; }
  QLineEdit* onSensitivityValue() const { return m_editOn; }
  QLineEdit* offSensitivityValue() const { return m_editOff; }
  QTimeEdit* onTimeEdit() const { return m_timeOn; }
  QTimeEdit* offTimeEdit() const { return m_timeOff; }
  // Row visibility (as set on the page, whether or not it is shown).
  bool lightTypeRowShown() const;
  bool lightCtrlRowShown() const;
  bool brightnessRowShown() const;
  bool sensitivityRowsShown() const;
  bool timeRowsShown() const;
  PushButton* defaultButton() const { return m_btnDefault; }
  PushButton* saveButton() const { return m_btnSave; }

 private slots:
  void onSetLightBrightnessValue(int value);
  void onLightSwitchIndexChanged(int iSelected);
  void onSetLightOnSensitivityValue(int iValue);
  void onSetLightOffSensitivityValue(int iValue);
  void onSaveBtnClicked();
  void onDefaultBtnClicked();

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void initUI();
  bool has(bool DeviceCapability::*flag) const;

  bool m_defaultsPending = false;
  QGroupBox* m_grpLight = nullptr;
  QGroupBox* m_grpIot = nullptr;
  QLabel* m_lblLightType = nullptr;
  QComboBox* m_cbxLightType = nullptr;
  QLabel* m_lblLightCtrl = nullptr;
  QComboBox* m_cbxLightCtrl = nullptr;
  QLabel* m_lblBrightness = nullptr;
  QWidget* m_rowBrightness = nullptr;
  QSlider* m_sliderBrightness = nullptr;
  QLineEdit* m_editBrightness = nullptr;
  QComboBox* m_cbxSwitch = nullptr;
  QLabel* m_lblOn = nullptr;
  QWidget* m_rowOn = nullptr;
  QSlider* m_sliderOn = nullptr;
  QLineEdit* m_editOn = nullptr;
  QLabel* m_lblOff = nullptr;
  QWidget* m_rowOff = nullptr;
  QSlider* m_sliderOff = nullptr;
  QLineEdit* m_editOff = nullptr;
  QLabel* m_lblTimeOn = nullptr;
  QTimeEdit* m_timeOn = nullptr;
  QLabel* m_lblTimeOff = nullptr;
  QTimeEdit* m_timeOff = nullptr;
  PushButton* m_btnDefault = nullptr;
  PushButton* m_btnSave = nullptr;
};
