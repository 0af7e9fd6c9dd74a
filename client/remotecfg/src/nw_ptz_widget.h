#pragma once
// NW_Ptz_Widget: the "Cloudhost Config" page (GET 315, SET 335: P2PConfig).
// Cloud login and time synchronisation on or off, and, on devices with a
// cloud password, that password (8 to 16 ASCII letters and digits, both
// kinds, typed twice). After the SET's acknowledgement the dialog takes the
// typed password into the store and restarts the device's network.
#include <QString>

#include <memory>
#include <string>

#include "remotecfg/remote_cfg_widget.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QVBoxLayout;
class PushButton;
class RemoteConfigSetting;
struct DeviceCapability;

class NW_Ptz_Widget : public RemoteCfg_Widget {
  Q_OBJECT
 public:
  NW_Ptz_Widget(ORV_DEV_INFO* dev, QWidget* parent);
  ~NW_Ptz_Widget() override;

  void setDevice(ORV_DEV_INFO* dev) override;
  int setDeviceInfo(DeviceCapability* cap) override;
  void onRefreshUI() override;
  void copyPasswordText(std::string& out) override { getPassword(out); }

  int checkPassword(const std::string& password, const std::string& confirmation);
  static bool hasLettersAndDigits(const std::string& text);
  void setPasswordWidgetsHidden(bool hidden);
  void setPasswordWidgetsEnabled(bool enabled);
  void getPassword(std::string& out) const;

  static QString ruleText();

  QComboBox* loginBox() const { return m_cbxLogin; }
  QComboBox* syncBox() const { return m_cbxSync; }
  QLineEdit* passwordEdit() const { return m_lineEditPassword; }
  QLineEdit* confirmEdit() const { return m_lineEditConfirm; }
  QLabel* hintLabel() const { return m_lblHint; }
  QLabel* noticeLabel() const { return m_lblNotice; }
  QGroupBox* passwordGroup() const { return m_grpPassword; }
  PushButton* saveButton() const { return m_btnSave; }
  bool passwordGroupShown() const { return m_passwordShown; }

 public slots:
  void onSaveBtnClicked();
  void onClickedComboBoxLoginCloudMng(int index);
  void onClickedComboBoxSyncTime(int index);

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void initUI(const DeviceCapability* cap);
  QList<QWidget*> passwordWidgets() const;

  RemoteConfigSetting* m_dialog = nullptr;
  std::string m_enable, m_syncTime;
  bool m_built = false;
  std::unique_ptr<DeviceCapability> m_capability;
  bool m_passwordShown = false;

  QVBoxLayout* m_layout = nullptr;
  QLabel* m_lblNotice = nullptr;
  QGroupBox* m_grpCloud = nullptr;
  QComboBox* m_cbxLogin = nullptr;
  QComboBox* m_cbxSync = nullptr;
  QGroupBox* m_grpPassword = nullptr;
  QLabel* m_lblPassword = nullptr;
  QLineEdit* m_lineEditPassword = nullptr;
  QLabel* m_lblConfirm = nullptr;
  QLineEdit* m_lineEditConfirm = nullptr;
  QLabel* m_lblHint = nullptr;
  PushButton* m_btnSave = nullptr;
};
