#pragma once
// SY_VersionInfor_Widget: the read-only "Device Info" page. It asks the
// device for its versions (1012), serial number (1019), hardware
// configuration (1201, not for cloud devices) and function codes (1700), and
// shows each answer as it comes, in any order. The page parses the answers
// itself; the copy buttons put the file system version or the serial number
// on the clipboard.
#include <QString>
#include <QStringList>

#include <memory>

#include "remotecfg/remote_cfg_widget.h"

class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QVBoxLayout;
class PushButton;

class SY_VersionInfor_Widget : public RemoteCfg_Widget {
  Q_OBJECT
 public:
  SY_VersionInfor_Widget(ORV_DEV_INFO* dev, QWidget* parent);
  ~SY_VersionInfor_Widget() override;

  void setDevice(ORV_DEV_INFO* dev) override;
  int setDeviceInfo(DeviceCapability* cap) override;
  void onRefreshUI(const QString& xml, int code) override;

  // The names shown for a function-code list ("1,2,99" gives "PTZ,PUSH,(99)").
  QString functionCodeNames(const QString& codes) const;

  // The controls, for the dialog's tests (null until the first answer).
  QLineEdit* kernelField() const { return m_lineEditKernel; }
  QLineEdit* fileSystemField() const { return m_lineEditFileSystem; }
  QLineEdit* serialField() const { return m_lineEditSerial; }
  PushButton* fileSystemCopyButton() const { return m_btnFileCopy; }
  PushButton* serialCopyButton() const { return m_btnSeqCopy; }
  QGroupBox* hardwareGroup() const { return m_grpHardware; }
  QLineEdit* audioField() const { return m_lineEditAudio; }
  QLineEdit* lightTypeField() const { return m_lineEditLightType; }
  QLineEdit* brightnessField() const { return m_lineEditBrightness; }
  QLineEdit* hardwareVersionField() const { return m_lineEditHwVersion; }
  QLabel* audioLabel() const { return m_lblAudio; }
  QLabel* lightTypeLabel() const { return m_lblLightType; }
  QLabel* hardwareVersionLabel() const { return m_lblHwVersion; }
  QGroupBox* functionGroup() const { return m_grpFunction; }
  QLabel* authorisedLabel() const { return m_lblAuthorised; }
  QLineEdit* authorisedField() const { return m_lineEditAuthorised; }
  QLabel* supportedLabel() const { return m_lblSupported; }
  QLineEdit* supportedField() const { return m_lineEditSupported; }

 public slots:
  void onSEQInfoCopyBtnClicked();
  void onFileInfoCopyBtnClicked();

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void initUI();
  void showVersions(const QString& xml);
  void showSerial(const QString& xml);
  void showHardware(const QString& xml);
  void showFunctionCodes(const QString& xml);
  void copyToClipboard(const QString& text, const QString& message);
  QLabel* addRow(QGridLayout* grid, int row, const QString& text, QLineEdit** field);

  bool m_built = false;
  QStringList m_audioNames;
  QStringList m_lightNamesIot;    // HWCFG_INFO_IOT set
  QStringList m_lightNamesPlain;  // HWCFG_INFO_IOT not set
  QStringList m_funcNames;
  std::unique_ptr<DeviceCapability> m_capability;

  QVBoxLayout* verticalLayout = nullptr;
  QGroupBox* m_grpSystem = nullptr;
  QLabel* m_lblKernel = nullptr;
  QLineEdit* m_lineEditKernel = nullptr;
  QLabel* m_lblFileSystem = nullptr;
  QLineEdit* m_lineEditFileSystem = nullptr;
  PushButton* m_btnFileCopy = nullptr;
  QLabel* m_lblSerial = nullptr;
  QLineEdit* m_lineEditSerial = nullptr;
  PushButton* m_btnSeqCopy = nullptr;
  QGroupBox* m_grpHardware = nullptr;
  QLabel* m_lblAudio = nullptr;
  QLineEdit* m_lineEditAudio = nullptr;
  QLabel* m_lblLightType = nullptr;
  QLineEdit* m_lineEditLightType = nullptr;
  QLabel* m_lblBrightness = nullptr;
  QLineEdit* m_lineEditBrightness = nullptr;
  QLabel* m_lblHwVersion = nullptr;
  QLineEdit* m_lineEditHwVersion = nullptr;
  QGroupBox* m_grpFunction = nullptr;
  QLabel* m_lblAuthorised = nullptr;
  QLineEdit* m_lineEditAuthorised = nullptr;
  QLabel* m_lblSupported = nullptr;
  QLineEdit* m_lineEditSupported = nullptr;
  QWidget* m_filler = nullptr;
};
