#pragma once
// NW_PlatformJoin_Widget: a device's access to a management platform (GET
// 650: PlatformConfig/OndrixConfig, SET 670): on or off, the server's
// address and port, the account and its password. A new page offers the
// usual values; its password is the client's default device password (a
// setting). The dialog does not create this page.
#include <QString>

#include "remotecfg/remote_cfg_widget.h"

class QComboBox;
class QLineEdit;
class PushButton;

class NW_PlatformJoin_Widget : public RemoteCfg_Widget {
  Q_OBJECT
 public:
  NW_PlatformJoin_Widget(ORV_DEV_INFO* dev, QWidget* parent);
  ~NW_PlatformJoin_Widget() override;

  void setDevice(ORV_DEV_INFO* dev) override;
  void onRefreshUI() override;

  QComboBox* loginBox() const { return m_cbxLogin; }
  QLineEdit* serverEdit() const { return m_lineEditServer; }
  QLineEdit* portEdit() const { return m_lineEditPort; }
  QLineEdit* accountEdit() const { return m_lineEditAccount; }
  QLineEdit* passwordEdit() const { return m_lineEditPassword; }
  PushButton* saveButton() const { return m_btnSave; }
  QString enableValue() const { return m_enable; }

 public slots:
  void onSaveBtnClicked();
  void onClickedComboBoxChangeAuth(int index);

 private:
  void setFieldsEnabled(bool on);

  QString m_enable, m_server, m_port, m_user, m_password;
  QComboBox* m_cbxLogin = nullptr;
  QLineEdit* m_lineEditServer = nullptr;
  QLineEdit* m_lineEditPort = nullptr;
  QLineEdit* m_lineEditAccount = nullptr;
  QLineEdit* m_lineEditPassword = nullptr;
  PushButton* m_btnSave = nullptr;
};
