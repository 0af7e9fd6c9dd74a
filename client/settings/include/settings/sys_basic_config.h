#pragma once
// CSysBasicConfig: the "Basic setting" page. It edits configuration item 3
// (BasicConfig) and the video refresh interval (ini UI_CONFIG/UpdateIntervalTime).
// A save writes the configuration, announces the name-synchronisation switch
// on the signal hub and restarts a running patrol; nothing else takes effect
// at once (the notes beside the rows say when each value does).
//
// Choices of this client:
//  - a stored language that the list does not offer (3, Russian) is shown as
//    an extra entry carrying that value, so a save keeps it instead of
//    storing -1;
//  - a stored hwaccel of 1 shows the one entry "Disable" (the list offers
//    no other), so a save stores 0 rather than -1.
#include <QWidget>

#include <functional>

#include "app/client_config.h"

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QNvrWebMessageBox;

class CSysBasicConfig : public QWidget {
  Q_OBJECT
 public:
  explicit CSysBasicConfig(QWidget* parent = nullptr);
  ~CSysBasicConfig() override;

  void loadConfig(const BasicConfig* record);
  void updateLoginModeView();
  // The decoder-failure fallback: stores the record with hardware decoding off.
  void disableHardwareAccel();

  // Restarts the live view's patrol when one runs (installed by the main
  // window's page set-up; without one a save touches no patrol).
  using PatrolRestarter = std::function<void()>;
  static void setPatrolRestarter(PatrolRestarter restarter);

  // The confirmation asked when the hang-up reminder is switched off: true
  // to go on. Replaceable for tests (the default runs a modal QMessageBox).
  using ConfirmHook = std::function<bool(const QString& text)>;
  static void setConfirmHook(ConfirmHook hook);

  QNvrWebMessageBox* messageBox() const { return m_msgBox; }

 public slots:
  void OnSaveBtnClicked();
  void onHardwareAccel_currentIndexChanged(int index);
  void onHangupReminder_currentIndexChanged(int index);

 public:
  // The form (object names as the controls are known by).
  QGridLayout* gridLayout = nullptr;
  QLabel* m_lbLanguage = nullptr;
  QComboBox* m_cbxLanguage = nullptr;
  QLabel* m_lbHint = nullptr;
  QLabel* m_lbVideoOutput = nullptr;
  QComboBox* m_cbxVideoOutput = nullptr;
  QLabel* m_lbHint_2 = nullptr;
  QLabel* m_lbPlayMode = nullptr;
  QComboBox* m_cbxPlayMode = nullptr;
  QLabel* m_lbHint_3 = nullptr;
  QLabel* m_lbHwaccelMode = nullptr;
  QComboBox* m_cbxHwaccelMode = nullptr;
  QLabel* m_lbHint_4 = nullptr;
  QLabel* m_lbMultiThreadDecode = nullptr;
  QComboBox* m_cbxMultiThreadDecode = nullptr;
  QLabel* m_lbHint_5 = nullptr;
  QLabel* m_lbVideoRefreshInterval = nullptr;
  QLineEdit* m_edtVideoRefreshInterval = nullptr;
  QLabel* m_lbHint_6 = nullptr;
  QLabel* m_lbHangupReminder = nullptr;
  QComboBox* m_cbxHangupReminder = nullptr;
  QLabel* m_lbHangupReminderTips = nullptr;
  QLabel* m_lbNVRFastFrameType = nullptr;
  QComboBox* m_cbxNVRFastFrameType = nullptr;
  QLabel* m_lbNetworkAdaption = nullptr;
  QComboBox* m_cbxm_lbNetworkAdaption = nullptr;
  QLabel* m_lbNetAdaptionTips = nullptr;
  QLabel* m_lbDevNameSynDevOSD = nullptr;
  QComboBox* m_cbxm_lbDevNameSysDevOSD = nullptr;
  QLabel* m_lbDevNameSynDevOSDTips = nullptr;
  QPushButton* m_btnSave = nullptr;

 private:
  void setupUi();
  void selectLanguage(int language);
  void showMessage(const QString& text);

  QNvrWebMessageBox* m_msgBox = nullptr;
};
