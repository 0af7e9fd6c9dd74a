#pragma once
// PurchaseGuidanceDlg: buy a data plan or cloud package for one device by
// scanning a QR code with a phone. It asks the client core for the device's
// purchase link, shows it as a QR code for the validity the cloud grants and
// offers a retry when fetching failed or the code expired. Closed outside
// retry mode it tells the client that a purchase may have been made
// (ModuleSignalCtrl::signalDevice4GPurchased).
//
// The core's purchase-link answers name no device: the dialog takes only the
// answer to its own latest request (PurchaseAnswerLedger numbers them), so a
// late answer for a dialog that was closed, or for an earlier try, never
// shows another device's code.
#include <QDialog>

class PurchaseAnswerLedger;
class QLabel;
class QPushButton;
class QRCodeWidget;
class QWidget;

class PurchaseGuidanceDlg : public QDialog {
  Q_OBJECT
 public:
  explicit PurchaseGuidanceDlg(QWidget* parent = nullptr);

  void setDeviceInfo(const QString& devName, const QString& devSN, const QString& devId);
  bool isRetryMode() const { return m_retry; }

  QWidget* topWt = nullptr;
  QPushButton* btnClose = nullptr;
  QLabel* titleLabel = nullptr;
  QWidget* qrCodeWt = nullptr;
  QRCodeWidget* widget = nullptr;
  QLabel* devNameLb = nullptr;
  QLabel* devSNLb = nullptr;
  QPushButton* okBtn = nullptr;
  QLabel* errorHintLb = nullptr;

 public slots:
  void slotQRCodeTimeout();
  void slotCloseBtnClicked();
  void slotGetPurchaseGuidanceQRCodeResult(int code, QString msg, QString strH5PurchaseQRCode, int effectiveDuration);
  void slotOKBtnClicked();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  friend class PurchaseAnswerLedger;
  // The answer to the request numbered ticket, from the ledger.
  void takeAnswer(quint64 ticket, int code, const QString& msg, const QString& link, int effectiveDuration);

  quint64 m_ticket = 0;  // the number of this dialog's latest request (0: none)
  bool m_retry = false;
  bool m_firstShow = true;
  QString m_devName, m_devSN, m_devId;
};
