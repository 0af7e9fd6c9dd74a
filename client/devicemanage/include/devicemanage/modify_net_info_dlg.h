#pragma once
// ModifyNetInfoDlg: new network settings (address, mask, gateway, two DNS
// servers) for one device found by the LAN search. OK checks the input in a
// fixed order (the first refusal shows in m_lblTextInfo and the dialog stays
// open), then writes the settings into the caller's record, switches its
// DHCP off and sends the record to the device. Accepted only when the device
// took the change; a refused change is reported and the record is left as
// it was.
#include "devicemanage/search_record.h"
#include "widgets/drop_shadow_widget.h"

class QFormLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

class ModifyNetInfoDlg : public DropShadowWidget {
  Q_OBJECT
 public:
  explicit ModifyNetInfoDlg(QWidget* parent = nullptr);
  ~ModifyNetInfoDlg() override;

  void setDeviceInfo(ORV_SEARCH_DEV_INFO* record, int searchIndex);

  QLabel* m_lblTextTitle = nullptr;
  QPushButton* m_btnClose = nullptr;
  QLabel* m_lblIPAddr = nullptr;
  QLineEdit* m_IPAddrlineEdit = nullptr;
  QLabel* m_lblNetmask = nullptr;
  QLineEdit* m_NetmasklineEdit = nullptr;
  QLabel* m_lblGateway = nullptr;
  QLineEdit* m_GatewaylineEdit = nullptr;
  QLabel* m_lblDNS1 = nullptr;
  QLineEdit* m_DNS1lineEdit = nullptr;
  QLabel* m_lblDNS2 = nullptr;
  QLineEdit* m_DNS2lineEdit = nullptr;
  QLabel* m_lblTextInfo = nullptr;
  QPushButton* m_OKBtn = nullptr;
  QPushButton* m_CancelBtn = nullptr;

 private slots:
  void onbtnCloseclicked();
  void onbtnOkClicked();
  void onbtnCancleClicked();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void setupUi();
  ORV_SEARCH_DEV_INFO* m_record = nullptr;
  int m_searchIndex = 0;
};
