#pragma once
// QSysCnfSystemInfo: the NVR system information page: model, cloud ID,
// serial number, versions and telnet port (answers 3000 and 3030), copy
// buttons for four of them, and the QR code that leads a phone to the app
// and carries the NVR's login.
#include <QWidget>

#include "nvrconfig/nvr_config.h"

class NvrSysPageHost;
class QClipboard;
class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

// The app-download payload "user:password@deviceId" scrambled for the
// phone app: a six-character byte-sum prefix, then two characters a byte.
// out holds 1024 bytes; returns the length of the text written (0 and an
// empty text when the payload does not fit).
int scrambleQrPayload(const char* deviceId, const char* user, const char* password, char* out);
// The 64 characters of the scrambled text's alphabet, by index.
const char* qrPayloadAlphabet();
// The app-download address that carries a scrambled text.
QString appDownloadAddress(const char* scrambled);

class QSysCnfSystemInfo : public QWidget, public NvrConfigPage {
  Q_OBJECT
 public:
  QSysCnfSystemInfo(int pageIndex, QWidget* parent, NvrSysPageHost* host);
  ~QSysCnfSystemInfo() override;

  void initPage();
  void onSystemInfoResponse(const char* text);
  void onCloudSystemInfoResponse(const char* text);
  void showAppQrCode(const char* deviceId, const char* password);
  void drawQrCode(QString text);

  // The address of the last QR code drawn (empty before the first).
  QString lastQrText() const { return m_lastQrText; }

  // NvrConfigPage
  QWidget* pageWidget() override { return this; }
  void onNvrAnswer(int code, const char* xml) override;
  void resetForDevice() override;
  void updatePageLayout() override { initPage(); }

 public slots:
  void onbtnCloudIdCopyClicked();
  void onBtnSnCopyClicked();
  void onBtnSoftVersionClicked();
  void onBtnTelnetPortClicked();

 private:
  void setupUi();
  void decideQr(const QByteArray& deviceId);

  QGridLayout* gridLayout = nullptr;
  QLineEdit* m_lineEditMoreData = nullptr;
  QLabel* m_labelBaseInfo = nullptr;
  QLineEdit* m_lineEditWeChatKalmora = nullptr;
  QLabel* m_labelProductSerialNum = nullptr;
  QLabel* m_labelProductModel = nullptr;
  QLineEdit* m_lineEditProductSerialNum = nullptr;
  QPushButton* m_btnSoftVersion = nullptr;
  QFrame* line_2 = nullptr;
  QLineEdit* m_lineEditCloudIDNum = nullptr;
  QPushButton* m_btnSnCopy = nullptr;
  QLabel* m_labelSoftVersion = nullptr;
  QPushButton* m_btnCloudIdCopy = nullptr;
  QLineEdit* m_lineEditProductModel = nullptr;
  QLabel* m_labelWeChatKalmora = nullptr;
  QLabel* m_labelMoreData = nullptr;
  QLineEdit* m_lineEditTelnetPort = nullptr;
  QLabel* m_labelMobilSurveillance = nullptr;
  QLineEdit* m_lineEditSoftVersion = nullptr;
  QLabel* m_labelTelnetPort = nullptr;
  QLabel* m_labelHardVersion = nullptr;
  QPushButton* m_btnTelnetPort = nullptr;
  QLabel* m_labelCloudIDNum = nullptr;
  QLineEdit* m_lineEditHardVersion = nullptr;
  QFrame* line = nullptr;
  QLabel* m_labelQRcodeTip = nullptr;
  QLabel* label = nullptr;

  int m_pageIndex;
  NvrSysPageHost* m_host;
  QClipboard* m_pClipboard = nullptr;
  bool m_connected = false;
  QString m_lastQrText;
};
