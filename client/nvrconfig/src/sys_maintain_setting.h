#pragma once
// QSynCnfMaintainSetting: the NVR maintenance page: the weekly automatic
// reboot (answer 3020, command 3025), the simple recovery (command 3022)
// and the full recovery (the SDK's factory restore of an NVR reached by
// address).
#include <QWidget>

#include <functional>

#include "nvrconfig/nvr_page_guard.h"
#include "nvrconfig/nvr_config.h"

class NvrSysPageHost;
class QNvrWebMessageBox;
class QComboBox;
class QFrame;
class QGridLayout;
class QLabel;
class QPushButton;
class QTimeEdit;
class TiXmlElement;

class QSynCnfMaintainSetting : public QWidget, public NvrConfigPage, public ExchangePresenter {
  Q_OBJECT
 public:
  QSynCnfMaintainSetting(int pageNumber, QWidget* parent, NvrSysPageHost* host);
  ~QSynCnfMaintainSetting() override;

  void updateRecoveryButtons();
  void parseMaintainConfig(const char* xml);
  int pageNumber() const { return m_pageNumber; }

  // The schedule request that Apply sends for the current controls.
  QByteArray requestText() const;

  // The factory restore by login handle (OL_Loc_RestoreFactory); tests may
  // replace it (an empty function restores the SDK's).
  static void setRestoreFactory(std::function<int(int handle)> call);

  // NvrConfigPage
  QWidget* pageWidget() override { return this; }
  void onNvrAnswer(int code, const char* xml) override;
  void resetForDevice() override;
  void updatePageLayout() override { updateRecoveryButtons(); }
  void afterPageRequests(ORV_DEV_INFO*, int) override { updateRecoveryButtons(); }
  NvrPageGuard* guard() const { return m_guard; }
  NvrPageGuard* readGuard(int code) override { return code == 3020 ? m_guard : nullptr; }
  // ExchangePresenter: the NVR's answer to the page's save.
  void showSaveMessage(const QString& title, const QString& text) override;
  void saveReported(int code, bool succeeded) override;
  // The question asked before a recovery (shown without blocking).
  QNvrWebMessageBox* questionBox() const { return m_question; }

 private slots:
  void onSaveBtnClicked();
  void onBtnSimpleRecoveryClicked();
  void onBtnFullRecoveryClicked();

 private:
  void setupUi();
  void setRebootTime(const QByteArray& time);
  // Whether the day and time of a schedule answer read as the NVR's: a day
  // the box holds, a time that is a clock time (or none).
  static bool scheduleReadable(const TiXmlElement* root);
  bool checkLogin();
  void ask(int recovery, const QString& question);
  void runRecovery();

  QGridLayout* gridLayout = nullptr;
  QLabel* m_labelSystemManage = nullptr;
  QWidget* widget_RobotSetup = nullptr;
  QGridLayout* gridLayout_2 = nullptr;
  QFrame* line = nullptr;
  QLabel* m_labelSetTimeReboot = nullptr;
  QComboBox* m_cbxSetTimeReboot = nullptr;
  QTimeEdit* m_timeEditHourMinute = nullptr;
  QLabel* m_labelHourMinute = nullptr;
  QPushButton* m_btnSave = nullptr;
  QFrame* line_2 = nullptr;
  QPushButton* m_btnSimpleRecovery = nullptr;
  QLabel* m_labelSimpleRecovery = nullptr;
  QPushButton* m_btnFullRecovery = nullptr;
  QLabel* m_labelFullRecovery = nullptr;

  int m_pageNumber;
  NvrSysPageHost* m_host;
  NvrPageGuard* m_guard = nullptr;
  QNvrWebMessageBox* m_question = nullptr;
  int m_askedRecovery = 0;  // 1 simple, 2 full: what the question's OK runs
};
