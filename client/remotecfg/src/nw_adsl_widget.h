#pragma once
// NW_ADSL_Widget: a device's ADSL dial-up settings (GET 310, SET 330:
// ADSLConfig): on or off, the account and its password typed twice. The
// dialog does not create this page; a caller constructs it like the others.
// The data store takes the ADSL values from the page's own answer (310) and
// from the network configuration answer (300); the caller parses either
// before onRefreshUI.
//
// NW_FTP_Widget and NW_SMTP_Widget: placeholder pages that show their name.
#include <QString>

#include "remotecfg/remote_cfg_widget.h"

class QComboBox;
class QLineEdit;
class PushButton;

class NW_ADSL_Widget : public RemoteCfg_Widget {
  Q_OBJECT
 public:
  NW_ADSL_Widget(ORV_DEV_INFO* dev, QWidget* parent);
  ~NW_ADSL_Widget() override;

  void setDevice(ORV_DEV_INFO* dev) override;
  void onRefreshUI() override;

  QLineEdit* accountEdit() const { return m_lineEditAccount; }
  QComboBox* startBox() const { return m_cbxStart; }
  QLineEdit* passwordEdit() const { return m_lineEditPassword; }
  QLineEdit* confirmEdit() const { return m_lineEditConfirm; }
  PushButton* saveButton() const { return m_btnSave; }

 public slots:
  void onSaveBtnClicked();
  void onClickedComboBoxStartADSL(int index);

 private:
  void setFieldsEnabled(bool on);

  QString m_enable;
  QLineEdit* m_lineEditAccount = nullptr;
  QComboBox* m_cbxStart = nullptr;
  QLineEdit* m_lineEditPassword = nullptr;
  QLineEdit* m_lineEditConfirm = nullptr;
  PushButton* m_btnSave = nullptr;
};

class NW_FTP_Widget : public RemoteCfg_Widget {
  Q_OBJECT
 public:
  NW_FTP_Widget(ORV_DEV_INFO* dev, QWidget* parent);
};

class NW_SMTP_Widget : public RemoteCfg_Widget {
  Q_OBJECT
 public:
  NW_SMTP_Widget(ORV_DEV_INFO* dev, QWidget* parent);
};
