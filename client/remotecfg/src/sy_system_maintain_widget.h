#pragma once
// SY_SystemMaintain_Widget: the "System Maintain" page. It restores the
// device's parameters simply (network and password kept; 1096, or 1801 for
// devices that keep their binding) or fully (1002), reboots it (1007) and, in
// factory mode, restores its hardware defaults: in repair mode on a device
// with "support_maintian_restore" and neither the face nor the licence-plate
// function as the single hardware command 1206, otherwise as 1002 and 1100
// (one save) and, once the device took both, 1007. The device's function codes come from command 1700, asked for only
// in repair mode on such a device. The dialog reboots the device through
// onRebootBtnClicked after a recovery the device took (the recovery's save
// outcome). The reboot is a save of its own (a refusal or no answer is
// said; a reboot taken shows nothing), and the 1206 answer's result is shown
// in the label and a box, then the device reboots.
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

#include "remotecfg/remote_cfg_widget.h"

class QGridLayout;
class QGroupBox;
class QLabel;
class PushButton;

class SY_SystemMaintain_Widget : public RemoteCfg_Widget {
  Q_OBJECT
 public:
  SY_SystemMaintain_Widget(ORV_DEV_INFO* dev, QWidget* parent);
  ~SY_SystemMaintain_Widget() override;

  void setDevice(ORV_DEV_INFO* dev) override;
  int setDeviceInfo(DeviceCapability* cap) override;
  void onRefreshUI(const QString& xml, int code) override;
  void setStatusText(const QString& text) override { setHardwareDefaultsRecoveryText(text); }
  bool waitsForAnswer() const override { return false; }

  void setHardwareDefaultsRecoveryText(const QString& text);
  // The reboot command, reported from its answer; 0 when it left.
  int reboot();

  // The confirmation asked before the hardware defaults of a device with the
  // face or licence-plate function are restored; tests may replace it (an
  // empty function restores the question box).
  using Confirm = std::function<bool(QWidget* parent, const QString& text)>;
  static void setConfirm(Confirm confirm);

  QStringList functionCodes() const { return m_funcCodes; }
  PushButton* simpleButton() const { return m_btnSimple; }
  PushButton* fullButton() const { return m_btnFull; }
  PushButton* rebootButton() const { return m_btnReboot; }
  PushButton* hardwareButton() const { return m_btnHardware; }
  QLabel* simpleLabel() const { return m_lblSimple; }
  QLabel* fullLabel() const { return m_lblFull; }
  QLabel* hardwareLabel() const { return m_lblHardware; }
  QLabel* warningLabel() const { return m_lblWarning; }
  QGridLayout* grid() const { return gridLayout; }

 public slots:
  void onSimpleRecoveryBtnClicked();
  // The Reboot button: asks first, then sends the reboot.
  void onRebootAsked();
  void onFullRecoveryBtnClicked();
  // Sends 1007 (the dialog calls it after a recovery answer too).
  void onRebootBtnClicked() override { reboot(); }
  void onHardwareDefaultsRecoveryBtnClicked();
  // After the hardware defaults were taken (1100): the reboot.
  void saveReported(int code, bool succeeded) override;

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void initUI();
  bool oneStepHardwareRestore() const;
  void factoryResetAnswered(const RequestOutcome& outcome);
  void showFactoryResetResult(int result);
  bool confirm(const QString& text);
  void sendRecovery(int code);

  std::unique_ptr<DeviceCapability> m_capability;
  QStringList m_funcCodes;
  std::unique_ptr<DeviceRequest> m_factoryReset;  // the one-step hardware recovery (1206)
  bool m_factoryMode = false;

  QGroupBox* m_grpMaintain = nullptr;
  QGridLayout* gridLayout = nullptr;
  PushButton* m_btnSimple = nullptr;
  QLabel* m_lblSimple = nullptr;
  PushButton* m_btnFull = nullptr;
  QLabel* m_lblFull = nullptr;
  PushButton* m_btnReboot = nullptr;
  PushButton* m_btnHardware = nullptr;
  QLabel* m_lblHardware = nullptr;
  QLabel* m_lblWarning = nullptr;
};
