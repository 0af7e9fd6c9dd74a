#pragma once
// QSysCnfGeneralSetting: the NVR general page (answer 2500, GeneralConfig
// SET 2520): transparency, device ID (shown only), resolution from the NVR's
// list and the start-up wizard; the NVR's language is kept and sent back.
#include <QByteArray>
#include <QWidget>

#include "nvrconfig/nvr_page_guard.h"
#include "nvrconfig/nvr_config.h"

class NvrSysPageHost;
class QComboBox;
class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

class QSysCnfGeneralSetting : public QWidget, public NvrConfigPage, public ExchangePresenter {
  Q_OBJECT
 public:
  QSysCnfGeneralSetting(int pageNumber, QWidget* parent, NvrSysPageHost* host);
  ~QSysCnfGeneralSetting() override;

  void parseGeneralConfig(const char* xml);
  void updateForDevice() {}
  int pageNumber() const { return m_pageNumber; }
  QByteArray language() const { return m_language; }

  // The GeneralConfig text that Apply sends for the page's current values.
  QByteArray requestText() const;

  // NvrConfigPage
  QWidget* pageWidget() override { return this; }
  void onNvrAnswer(int code, const char* xml) override;
  void resetForDevice() override;
  void updatePageLayout() override { updateForDevice(); }
  NvrPageGuard* guard() const { return m_guard; }
  NvrPageGuard* readGuard(int code) override { return code == 2500 ? m_guard : nullptr; }
  // ExchangePresenter: the NVR's answer to the page's save.
  void showSaveMessage(const QString& title, const QString& text) override;
  void saveReported(int code, bool succeeded) override;

 private slots:
  void onSaveBtnClicked();

 private:
  void setupUi();
  void fillResolutionList(const char* list);
  // The resolutions offered before an NVR's answer brings its own list.
  void fillFirstResolutions();

  QGridLayout* gridLayout = nullptr;
  QLabel* m_labelTransparency = nullptr;
  QComboBox* m_cbxTransparency = nullptr;
  QLabel* m_labelDeviceID = nullptr;
  QLineEdit* m_lineEditDeviceID = nullptr;
  QLabel* m_labelResolution = nullptr;
  QComboBox* m_cbxResolution = nullptr;
  QLabel* m_labelBootWizard = nullptr;
  QComboBox* m_cbxBootWizard = nullptr;
  QFrame* line = nullptr;
  QHBoxLayout* horizontalLayout = nullptr;
  QPushButton* m_btnSave = nullptr;

  int m_pageNumber;
  NvrSysPageHost* m_host;
  QByteArray m_language;  // at most 15 bytes
  QString m_resolution;
  NvrPageGuard* m_guard = nullptr;
};
