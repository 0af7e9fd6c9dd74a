#pragma once
// NW_Ethernet_Widget: the "Ethernet Setup" page. It reads the device's wired
// network settings (GET 305: LANConfig) from the data store, lets the user
// change the MAC address, DHCP, the addresses, the DNS servers and, where the
// device offers them, the all-net connection switch and the MTU, checks them
// and writes them with SET 325. The dialog answers the SET's acknowledgement
// with its wait page and this page's restartNetwork (command 1027).
#include <QString>

#include <memory>
#include <string>

#include "remotecfg/remote_cfg_widget.h"

class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class PushButton;
struct DeviceCapability;

class NW_Ethernet_Widget : public RemoteCfg_Widget {
  Q_OBJECT
 public:
  NW_Ethernet_Widget(ORV_DEV_INFO* dev, QWidget* parent);
  ~NW_Ethernet_Widget() override;

  void setDevice(ORV_DEV_INFO* dev) override;
  int setDeviceInfo(DeviceCapability* cap) override;
  void onRefreshUI() override;

  void setAddressFieldsEnabled(bool on);

  static bool isValidMac(const char* text);
  static bool isValidIp(const char* text, bool isMask);
  static bool isSubnetInconsistent(const QString& ip, const QString& gateway, const QString& mask);

  // Controls, null until the first refresh.
  QLineEdit* macEdit() const { return m_lineEditMac; }
  QComboBox* allNetBox() const { return m_cbxAllNet; }
  QComboBox* dhcpBox() const { return m_cbxDhcp; }
  QLineEdit* ipEdit() const { return m_lineEditIp; }
  QLineEdit* gatewayEdit() const { return m_lineEditGateway; }
  QLineEdit* maskEdit() const { return m_lineEditMask; }
  QLineEdit* dns1Edit() const { return m_lineEditDns1; }
  QLineEdit* dns2Edit() const { return m_lineEditDns2; }
  QLineEdit* mtuEdit() const { return m_lineEditMtu; }
  PushButton* saveButton() const { return m_btnSave; }
  QGridLayout* grid() const { return m_gridLayout; }
  bool isBuilt() const { return m_built; }

 public slots:
  void onSaveBtnClicked();
  void onClickedComboBoxStartDHCP(int index);
  void onClickedComboBoxAllNet(int index);

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void initUI();
  QLineEdit* addressEdit();
  bool refuse(const QString& message);

  std::string m_mac, m_dhcp, m_ip, m_mask, m_gateway, m_dns1, m_dns2, m_allNet, m_mtu;
  bool m_built = false;
  std::unique_ptr<DeviceCapability> m_capability;

  QLabel* m_lblEmpty = nullptr;
  QLineEdit* m_lineEditMac = nullptr;
  QComboBox* m_cbxAllNet = nullptr;
  QComboBox* m_cbxDhcp = nullptr;
  QLineEdit* m_lineEditIp = nullptr;
  QLineEdit* m_lineEditGateway = nullptr;
  QLineEdit* m_lineEditMask = nullptr;
  QLineEdit* m_lineEditDns1 = nullptr;
  QLineEdit* m_lineEditDns2 = nullptr;
  QLineEdit* m_lineEditMtu = nullptr;
  QGridLayout* m_gridLayout = nullptr;
  QGroupBox* m_grpEthernet = nullptr;
  PushButton* m_btnSave = nullptr;
};
