#pragma once
// NW_WiFi_Widget: a device's Wi-Fi client link (GET 306, SET 326:
// WIFIConfig with WirelessEncrypt, WEPEncrypt, WPAEncrypt and
// PingWatchConfig), with the network search in its right-hand column
// (command 1050: the found access points, sortable, a click copies one into
// the settings). The dialog does not create this page; a host constructs it,
// calls setDevice, has each answer parsed into the data store and then calls
// onRefreshUI with the answer's code.
//
// The shipped key text is a setting (kalmora.ini DEFAULT_CONFIG/WifiDefaultKey,
// default 907315). The SET text is logged with its keys masked.
#include <QModelIndex>
#include <QString>

#include "remotecfg/remote_cfg_widget.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QStandardItemModel;
class QTableView;
class PushButton;

class NW_WiFi_Widget : public RemoteCfg_Widget {
  Q_OBJECT
 public:
  NW_WiFi_Widget(ORV_DEV_INFO* dev, QWidget* parent, bool showSearch = true);
  ~NW_WiFi_Widget() override;

  void setDevice(ORV_DEV_INFO* dev) override;
  void onRefreshUI(const QString& xml, int code) override { onRefreshUI(code); }
  void onRefreshUI(int code) override;
  void onReloadUI();
  void setAllControlsEnabled(bool on);
  // The SET text for the controls and the stored values ("" when a check refused it).
  // The SET text; *logged, when given, gets it with the keys as ***.
  QString buildRequest(QString* refusal, QString* logged = nullptr);

  enum Row {
    StartUp, WorkMode, Essid, MacMode, Region, Rate, Encryption, KeyType, AuthMode, SecretKey, KeyIndex, Dhcp, IpAddress,
    NetMask, Gateway, PingDog, PingAddress, PingInterval, MaxTimeout, RowCount
  };
  QWidget* control(int row) const { return row >= 0 && row < RowCount ? m_controls[row] : nullptr; }
  QComboBox* combo(int row) const;
  QLineEdit* edit(int row) const;
  QStandardItemModel* searchModel() const { return m_model; }
  QTableView* searchTable() const { return m_table; }
  PushButton* saveButton() const { return m_btnSave; }
  PushButton* searchButton() const { return m_btnSearch; }
  QLabel* moreLabel() const { return m_lblMore; }

 public slots:
  void onClickedComboBoxStartWiFi(int index);
  void onClickedComboBoxWorkMode(int) {}
  void onClickedComboBoxMacMode(int) {}
  void onClickedComboBoxChannelRegion(int) {}
  void onClickedComboBoxTrafficRate(int) {}
  void onClickedComboBoxAuthMode(int) {}
  void onClickedComboBoxKeyIndex(int) {}
  void onClickedComboBoxStartPingDog(int index);
  void onClickedComboBoxKeyType(int) {}
  void onClickedComboBoxEncryptMethod(int index);
  void onClickedComboBoxPingInterval(int) {}
  void onClickedComboBoxMaxTimeOutCount(int) {}
  void onClickedComboBoxDHCPFunc(int index);
  void onWifiSearchSort(int section);
  void onSearchWifiBtnClicked();
  void onSaveBtnClicked();
  void onTableViewClicked(const QModelIndex& index);

 private:
  void fillEncryption(int method);
  void selectStoredKeyIndex();
  void fillSearchTable();

  QWidget* m_controls[RowCount] = {};
  QStandardItemModel* m_model = nullptr;
  QTableView* m_table = nullptr;
  QLabel* m_lblHint = nullptr;
  QLabel* m_lblMore = nullptr;  // shown when the search found more than the table holds
  PushButton* m_btnSave = nullptr;
  PushButton* m_btnSearch = nullptr;
  bool m_sortAscending[4] = {true, true, true, true};
};
