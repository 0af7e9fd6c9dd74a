#pragma once
// NW_DDNS_Widget: a device's dynamic-DNS settings (GET 311, SET 331:
// DDNSConfig): on or off, the provider among the first two the device
// offers, its server, the domain, the update interval and the account. The
// dialog does not create this page; a caller constructs it, calls setDevice
// and, once the answer is in the data store, onRefreshUI.
#include <QString>

#include "remotecfg/remote_cfg_widget.h"

class QComboBox;
class QLineEdit;
class PushButton;

class NW_DDNS_Widget : public RemoteCfg_Widget {
  Q_OBJECT
 public:
  NW_DDNS_Widget(ORV_DEV_INFO* dev, QWidget* parent);
  ~NW_DDNS_Widget() override;

  void setDevice(ORV_DEV_INFO* dev) override;
  void onRefreshUI() override;

  QComboBox* startBox() const { return m_cbxStart; }
  QComboBox* providerBox() const { return m_cbxProvider; }
  QLineEdit* serverEdit() const { return m_lineEditServer; }
  QLineEdit* domainEdit() const { return m_lineEditDomain; }
  QComboBox* intervalBox() const { return m_cbxInterval; }
  QLineEdit* accountEdit() const { return m_lineEditAccount; }
  QLineEdit* passwordEdit() const { return m_lineEditPassword; }
  QLineEdit* confirmEdit() const { return m_lineEditConfirm; }
  PushButton* saveButton() const { return m_btnSave; }
  QList<QWidget*> followers() const;

 public slots:
  void onSaveBtnClicked();
  void onClickedComboBoxStartDDNS(int index);
  void onClickedComboBoxChangeDDNS(int index);

 private:
  void fillProviders(const QString& list);
  void selectInterval(const QString& stored);
  void setFollowersEnabled(bool on);

  struct Provider {
    QString name, server;
    bool present = false;
  };
  Provider m_provider[2];
  QString m_enable;
  QComboBox* m_cbxStart = nullptr;
  QComboBox* m_cbxProvider = nullptr;
  QLineEdit* m_lineEditServer = nullptr;
  QLineEdit* m_lineEditDomain = nullptr;
  QComboBox* m_cbxInterval = nullptr;
  QLineEdit* m_lineEditAccount = nullptr;
  QLineEdit* m_lineEditPassword = nullptr;
  QLineEdit* m_lineEditConfirm = nullptr;
  PushButton* m_btnSave = nullptr;
};
