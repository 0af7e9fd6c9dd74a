#pragma once
// QEthernetCloudPwSet: the NVR cloud password dialog that the LAN page owns.
// OK checks the password and its confirmation (8 to 16 ASCII letters and
// digits, both kinds) and sends SET 2535 (CloudConfig). Its parser takes
// every answer 2515: the password goes into both fields and into the
// window's stored cloud password, which the system information page reads.
#include <QString>

#include "nvrconfig/nvr_page_guard.h"
#include "widgets/drop_shadow_widget.h"

class QLabel;
class QLineEdit;
class QNvrWebMessageBox;
class QPushButton;
class QSysCnfEthernetSetting;

class QEthernetCloudPwSet : public DropShadowWidget, public ExchangePresenter {
  Q_OBJECT
 public:
  explicit QEthernetCloudPwSet(QSysCnfEthernetSetting* parent);
  ~QEthernetCloudPwSet() override;

  // ExchangePresenter: the NVR's answer to the password.
  void showSaveMessage(const QString& title, const QString& text) override;
  void saveReported(int code, bool succeeded) override;

  void setTipText(QString text);
  void parseCloudConfig(const char* xml);
  // The window took another NVR: fields emptied, no wait, dialog closed.
  void reset();
  int checkInput(QString password, QString confirm);
  static bool hasLettersAndDigits(QString text);

  QNvrWebMessageBox* messageBox() const { return m_msgBox; }

  QLineEdit* m_lineEditPassword = nullptr;
  QLabel* m_labelPassword = nullptr;
  QLabel* m_labelPasswordComfirm = nullptr;
  QLineEdit* m_lineEditPasswordComfirm = nullptr;
  QPushButton* m_btnOK = nullptr;
  QPushButton* m_btnCancel = nullptr;
  QLabel* m_labelTip = nullptr;
  QPushButton* m_btnClose = nullptr;

 public slots:
  void onOKBtnClicked();
  void onCloseBtnClicked();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void setupUi();
  // The SET 2535: the NVR's answer comes back to it through the answer
  // router and is reported here; only a password the NVR took closes the
  // dialog.
  PageExchange m_io;

  QSysCnfEthernetSetting* m_ethernetPage = nullptr;
  QNvrWebMessageBox* m_msgBox = nullptr;
};
