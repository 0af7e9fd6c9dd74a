#pragma once
// NW_GB28181_Widget: the "GB28181 Setup" page: the device's registration
// with a video platform by GB28181 (GET 316, SET 336, both addressed to the
// device itself, channel -1). Enabled, the save checks every field and sends
// the whole group; disabled, it sends Enable="0" alone. The dialog then
// restarts the device's network (command 1027, on the page's channel).
#include <QString>

#include <memory>

#include "remotecfg/remote_cfg_widget.h"

class QCheckBox;
class QComboBox;
class QCtmIPAddressEdit;
class QFormLayout;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLineEdit;
class PushButton;
struct DeviceCapability;

class NW_GB28181_Widget : public RemoteCfg_Widget {
  Q_OBJECT
 public:
  NW_GB28181_Widget(ORV_DEV_INFO* dev, QWidget* parent);
  ~NW_GB28181_Widget() override;

  void setDevice(ORV_DEV_INFO* dev) override;
  int setDeviceInfo(DeviceCapability* cap) override;
  void onRefreshUI() override;

  void setFieldsEnabled(bool on);

  QCheckBox* enableBox() const { return m_chkBoxEnable; }
  QLineEdit* localPortEdit() const { return m_lineEditLocalPort; }
  QLineEdit* serverIdEdit() const { return m_lineEditServerId; }
  QLineEdit* serverDomainEdit() const { return m_lineEditServerDomain; }
  QCtmIPAddressEdit* serverIpEdit() const { return m_editServerIp; }
  QLineEdit* serverPortEdit() const { return m_lineEditServerPort; }
  QLineEdit* userNameEdit() const { return m_lineEditUserName; }
  QLineEdit* idEdit() const { return m_lineEditId; }
  QLineEdit* passwordEdit() const { return m_lineEditPassword; }
  QLineEdit* passwordAgainEdit() const { return m_lineEditPasswordAgain; }
  QLineEdit* expiresEdit() const { return m_lineEditExpires; }
  QLineEdit* heartbeatEdit() const { return m_lineEditHeartbeat; }
  QLineEdit* heartbeatTimesEdit() const { return m_lineEditHeartbeatTimes; }
  QComboBox* streamBox() const { return m_cbxStream; }
  QLineEdit* alarmIdEdit() const { return m_lineEditAlarmId; }
  PushButton* saveButton() const { return m_btnSave; }
  // The fourteen fields the enable box switches, in row order.
  QList<QWidget*> fields() const;

 public slots:
  void on_28181Enable_stateChanged(int iState);
  void on_btnSave_clicked();

 private:
  bool initUI();

  std::unique_ptr<DeviceCapability> m_capability;
  bool m_built = false;

  QGridLayout* gridLayout = nullptr;
  QGroupBox* m_grpGb = nullptr;
  QFormLayout* formLayout = nullptr;
  QHBoxLayout* horizontalLayout = nullptr;
  QCheckBox* m_chkBoxEnable = nullptr;
  QLineEdit* m_lineEditLocalPort = nullptr;
  QLineEdit* m_lineEditServerId = nullptr;
  QLineEdit* m_lineEditServerDomain = nullptr;
  QCtmIPAddressEdit* m_editServerIp = nullptr;
  QLineEdit* m_lineEditServerPort = nullptr;
  QLineEdit* m_lineEditUserName = nullptr;
  QLineEdit* m_lineEditId = nullptr;
  QLineEdit* m_lineEditPassword = nullptr;
  QLineEdit* m_lineEditPasswordAgain = nullptr;
  QLineEdit* m_lineEditExpires = nullptr;
  QLineEdit* m_lineEditHeartbeat = nullptr;
  QLineEdit* m_lineEditHeartbeatTimes = nullptr;
  QComboBox* m_cbxStream = nullptr;
  QLineEdit* m_lineEditAlarmId = nullptr;
  PushButton* m_btnSave = nullptr;
};
