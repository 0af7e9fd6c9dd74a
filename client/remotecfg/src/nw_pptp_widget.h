#pragma once
// NW_PPTP_Widget: a device's PPTP client (GET 314, SET 314: PPTPConfig):
// on or off, the server, the account, its password and the tunnel's MTU.
// The dialog does not create this page; a caller constructs it like the others.
#include <QString>

#include "remotecfg/remote_cfg_widget.h"

class QComboBox;
class QLineEdit;
class PushButton;

class NW_PPTP_Widget : public RemoteCfg_Widget {
  Q_OBJECT
 public:
  NW_PPTP_Widget(ORV_DEV_INFO* dev, QWidget* parent);
  ~NW_PPTP_Widget() override;

  void setDevice(ORV_DEV_INFO* dev) override;
  void onRefreshUI() override;

  QComboBox* loginBox() const { return m_cbxLogin; }
  QLineEdit* serverEdit() const { return m_lineEditServer; }
  QLineEdit* accountEdit() const { return m_lineEditAccount; }
  QLineEdit* passwordEdit() const { return m_lineEditPassword; }
  QLineEdit* mtuEdit() const { return m_lineEditMtu; }
  PushButton* saveButton() const { return m_btnSave; }

 public slots:
  void onSaveBtnClicked();
  void onClickedComboBoxStartServer(int index);

 private:
  void setFieldsEnabled(bool on);

  QString m_enable, m_server, m_user, m_password, m_mtu;
  QComboBox* m_cbxLogin = nullptr;
  QLineEdit* m_lineEditServer = nullptr;
  QLineEdit* m_lineEditAccount = nullptr;
  QLineEdit* m_lineEditPassword = nullptr;
  QLineEdit* m_lineEditMtu = nullptr;
  PushButton* m_btnSave = nullptr;
};
