#pragma once
// NW_NetWorkStatus_Widget: the read-only "Network Status" page. It asks the
// device for its network status (command 1026) and shows the wired and (when
// reported) wireless network state, the cloud login status and the cloud ID,
// which it copies to the clipboard. A button opens the Cloudhost Config page
// with cloud login preselected, and a QR code for the phone app carries the
// scrambled login text "admin:<cloud password>@<cloud ID>".
//
// The button shows when the camera's cloud login is off, which the cloud
// host answer (GET 315) says: with that page filed, the dialog reads it with
// the status, and an answer whose login switch is missing or not a number
// is not read (the read failure shows, and Retry reads both again).
//
// Settings (kalmora.ini, section DEFAULT_CONFIG): AppDownloadAddress, the
// app-download address whose last query parameter takes the scrambled text;
// CloudDomainSuffix, the cloud domain suffix that the ID label and the copy
// strip.
#include <QString>

#include <memory>

#include "remotecfg/remote_cfg_widget.h"

class QGroupBox;
class QLabel;
class PushButton;
class RemoteConfigSetting;
struct DeviceCapability;

class NW_NetWorkStatus_Widget : public RemoteCfg_Widget {
  Q_OBJECT
 public:
  NW_NetWorkStatus_Widget(ORV_DEV_INFO* dev, QWidget* parent);
  ~NW_NetWorkStatus_Widget() override;

  void setDevice(ORV_DEV_INFO* dev) override;
  int setDeviceInfo(DeviceCapability* cap) override;
  void onRefreshUI() override;
  bool acceptsAnswer(const QString& xml, int code) const override;

  void showCloudQRCode(const char* cloudId, const char* password);
  static int scrambleLoginText(const char* cloudId, const char* user, const char* password, QByteArray* out);
  void drawQRCode(const QString& text);

  // The scramble's constants (the phone app reads the text with the same).
  static constexpr double kScrambleStep = 1.7;
  static constexpr double kScrambleScale = 211.0;
  static constexpr int kScrambleCycle = 5;
  static const char kScrambleAlphabet[65];

  // The settings above, with their defaults.
  static QString appDownloadAddress();
  static QString cloudDomainSuffix();
  // The cloud ID as the label shows it (the part before the suffix).
  static QString shownCloudId(const QString& id);

  int deviceMainType() const { return m_devMType; }
  QString lastQrText() const { return m_qrText; }
  QLabel* qrLabel() const { return m_lblQrCode; }
  QLabel* wiredValue(int row) const { return row >= 0 && row < 8 ? m_wiredValues[row] : nullptr; }
  QLabel* wirelessValue(int row) const { return row >= 0 && row < 13 ? m_wirelessValues[row] : nullptr; }
  QGroupBox* wirelessGroup() const { return m_grpWireless; }
  QLabel* loginStatusValue() const { return m_lblLoginStatus; }
  QLabel* cloudIdValue() const { return m_lblCloudId; }
  PushButton* openCloudButton() const { return m_btnOpenCloud; }
  PushButton* copyButton() const { return m_btnCopy; }

 public slots:
  void onCopyBtnClicked();
  void onOpenCloudClicked();
  void onShowUI(int ipcType) override;

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void initUI();
  void initWirelessUI();

  RemoteConfigSetting* m_dialog = nullptr;
  bool m_built = false;
  std::unique_ptr<DeviceCapability> m_capability;
  int m_devMType = 100;
  QString m_qrText;

  QGroupBox* m_grpWired = nullptr;
  QGroupBox* m_grpWireless = nullptr;
  QGroupBox* m_grpCloud = nullptr;
  QLabel* m_wiredValues[8] = {};
  QLabel* m_wirelessValues[13] = {};
  QLabel* m_lblQrCode = nullptr;
  QLabel* m_lblLoginStatus = nullptr;
  QLabel* m_lblCloudId = nullptr;
  PushButton* m_btnOpenCloud = nullptr;
  PushButton* m_btnCopy = nullptr;
};
