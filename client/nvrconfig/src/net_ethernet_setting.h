#pragma once
// QSysCnfEthernetSetting: the LAN page of the NVR configuration window
// (item 8). It shows the NVR's LAN settings (GET 2005: LANConfig, the second
// interface LAN1Config and the NetworkLanMode), the cloud ID and login state,
// and in multiple-IP mode the second interface and the default route; Apply
// checks the input and sends the whole configuration (SET 2025). The page owns
// the cloud password dialog, whose parser takes every answer 2515.
#include <QWidget>

#include "nvrconfig/nvr_page_guard.h"
#include "nvrconfig/nvr_config.h"

class CNVRConfig;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QEthernetCloudPwSet;

// One LAN as the page keeps it.
struct TNVR_LanInfo {
  int dhcp = 0;
  char ipAddress[64] = {};
  char netmask[64] = {};
  char gateway[64] = {};
  char macAddress[32] = {};
  int mtu = 0;
  int conflictSelfAda = 0;
};

class QSysCnfEthernetSetting : public QWidget, public NvrConfigPage, public ExchangePresenter {
  Q_OBJECT
 public:
  QSysCnfEthernetSetting(int pageId, QWidget* parent);
  ~QSysCnfEthernetSetting() override;

  // NvrConfigPage
  QWidget* pageWidget() override { return this; }
  void onNvrAnswer(int code, const char* xml) override;
  void resetForDevice() override;
  void updatePageLayout() override { updateLayout(); }
  NvrPageGuard* guard() const { return m_guard; }
  NvrPageGuard* readGuard(int code) override { return code == 2005 ? m_guard : nullptr; }
  // ExchangePresenter: the NVR's answer to the page's save.
  void showSaveMessage(const QString& title, const QString& text) override;
  void saveReported(int code, bool succeeded) override;

  void parseResponse(const char* xml);
  void updateLayout() {}
  bool isValidIP(const QString& text);

  const TNVR_LanInfo& lanInfo(int i) const { return m_lanInfo[i == 0 ? 0 : 1]; }
  QEthernetCloudPwSet* cloudPasswordDialog() const { return m_cloudPwSetDlg; }
  CNVRConfig* nvrConfig() const { return m_nvrConfig; }

  // The form.
  QLabel* m_labelMultipleIP = nullptr;
  QCheckBox* m_MultipleIPChkBox = nullptr;
  QComboBox* m_cbxLanMode = nullptr;
  QLabel* m_labelAutoGetIP = nullptr;
  QCheckBox* m_AutoGetIPChkBox = nullptr;
  QLabel* m_labelConflictSelfAda = nullptr;
  QCheckBox* m_ConflictSelfAdaChkBox = nullptr;
  QLabel* m_labelIPAddress = nullptr;
  QLineEdit* m_lineEditIPAddress = nullptr;
  QLabel* m_labelSubnetMask = nullptr;
  QLineEdit* m_lineEditSubnetMask = nullptr;
  QLabel* m_labelGateway = nullptr;
  QLineEdit* m_lineEditGateway = nullptr;
  QLabel* m_labelMacAddress = nullptr;
  QLineEdit* m_lineEditMacAddress = nullptr;
  QLabel* m_labelFirstDNS = nullptr;
  QLineEdit* m_lineEditFirstDNS = nullptr;
  QLabel* m_labelSecondDNS = nullptr;
  QLineEdit* m_lineEditSecondDNS = nullptr;
  QLabel* m_labelMTUSet = nullptr;
  QLineEdit* m_lineEditMTUSet = nullptr;
  QLabel* m_labelMTUInfo = nullptr;
  QLabel* m_labelCloudID = nullptr;
  QLineEdit* m_lineEditCloudID = nullptr;
  QPushButton* m_btnCloudPwSet = nullptr;
  QLabel* m_labelCloudState = nullptr;
  QLineEdit* m_lineEditCloudState = nullptr;
  QLabel* m_labelDefaultRoute = nullptr;
  QComboBox* m_cbxDefaultRoute = nullptr;
  QLabel* m_lblTextInfo = nullptr;
  QPushButton* m_btnSave = nullptr;

 public slots:
  void onSaveBtnClicked();
  void onCloudPwSetBtnClicked();
  void ChkBoxAutoGetIP();
  void ChkBoxMultipleIP();
  void ChkBoxConflictSelfAda();
  void CmbBoxLanModeChanged();
  void FinishIPAddrEdit();
  void FinishSubnetMaskEdit();
  void FinishGatewayEdit();

 private:
  void setupUi();
  bool loggedIn();
  TNVR_LanInfo& shownRecord();
  void setAddressControlsEnabled(bool on);
  void hint(const QString& text);
  // "" when the record passes the subnet rule, else the message's index (1
  // inconsistent, 2 host part invalid).
  static int subnetFault(const TNVR_LanInfo& lan);

  CNVRConfig* m_nvrConfig = nullptr;
  QEthernetCloudPwSet* m_cloudPwSetDlg = nullptr;
  QGridLayout* gridLayout = nullptr;
  int m_pageId = 0;
  TNVR_LanInfo m_lanInfo[2];
  NvrPageGuard* m_guard = nullptr;
  int m_savedMode = 0;  // the LAN mode of the save awaiting its answer
  NvrRequests m_cloudReads;  // the cloud-password dialog's reads (2515)
};
