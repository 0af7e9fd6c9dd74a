#pragma once
// QSysCnfTimeSetting: the NVR time page (answer 2505, TimeConfig SET 2525):
// the NVR's time zone from a fixed list of 34, its display's date format,
// its date and time, and daylight saving time (start and end by month, week
// of the month, weekday and time of day, and the clock shift in minutes).
#include <QStringList>
#include <QWidget>

#include "nvrconfig/nvr_page_guard.h"
#include "nvrconfig/nvr_config.h"

class NvrSysPageHost;
class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimeEdit;

class QSysCnfTimeSetting : public QWidget, public NvrConfigPage, public ExchangePresenter {
  Q_OBJECT
 public:
  QSysCnfTimeSetting(int pageIndex, QWidget* parent, NvrSysPageHost* host);
  ~QSysCnfTimeSetting() override;

  void initPage() {}
  void initDateFormatCombo(bool dateFormatV2) override;
  void onTimeConfigResponse(const char* text);

  // The zone list as the NVR numbers it (untranslated texts) and the offset
  // text each entry stands for.
  static QStringList zoneTexts();
  int lastZoneIndex() const { return m_lastZoneIndex; }
  const QStringList& zoneOffsets() const { return m_zoneOffsets; }

  // The TimeConfig text that Apply sends for the current controls.
  QByteArray requestText() const;

  // NvrConfigPage
  QWidget* pageWidget() override { return this; }
  void onNvrAnswer(int code, const char* xml) override;
  void resetForDevice() override;
  void updatePageLayout() override { initPage(); }
  NvrPageGuard* guard() const { return m_guard; }
  NvrPageGuard* readGuard(int code) override { return code == 2505 ? m_guard : nullptr; }
  // ExchangePresenter: the NVR's answer to the page's save.
  void showSaveMessage(const QString& title, const QString& text) override;
  void saveReported(int code, bool succeeded) override;

 private slots:
  void DSTstateChanged(int state);
  void onSaveBtnClicked();
  void onTimeZoneChanged();

 private:
  void setupUi();
  void buildZoneOffsets(const QStringList& zoneTexts);
  void parseWeekStartTime(const char* ruleText);
  void parseWeekEndTime(const char* ruleText);
  void parseWeekRule(const char* ruleText, QComboBox* month, QComboBox* week, QComboBox* weekday, QTimeEdit* time);
  QByteArray weekRule(QComboBox* month, QComboBox* week, QComboBox* weekday, QTimeEdit* time) const;
  void setDstGroupEnabled(bool on);

  int m_lastZoneIndex = 0;
  QStringList m_zoneOffsets;

  QGridLayout* gridLayout = nullptr;
  QFrame* line_3 = nullptr;
  QComboBox* m_StartTimeWeek = nullptr;
  QTimeEdit* m_StartTimeHourMinute = nullptr;
  QLabel* m_Line1Title = nullptr;
  QComboBox* m_StartTimeOrder = nullptr;
  QTimeEdit* m_EndTimeHourMinute = nullptr;
  QComboBox* m_StartTimeMonth = nullptr;
  QComboBox* m_EndTimeOrder = nullptr;
  QLabel* m_labelEndTimeHourMinute = nullptr;
  QLabel* m_labelDateFormate = nullptr;
  QComboBox* m_EndTimeMonth = nullptr;
  QLabel* m_labelSystemTime = nullptr;
  QComboBox* m_cbxTimezoneSet = nullptr;
  QLabel* m_labelEndTime = nullptr;
  QLabel* m_labelClockAdjust = nullptr;
  QComboBox* m_EndTimeWeek = nullptr;
  QLineEdit* m_lineEditAdjust = nullptr;
  QComboBox* m_cbxClockAdjust = nullptr;
  QLabel* m_labeClockAdjustMinute = nullptr;
  QCheckBox* m_checkBoxDST = nullptr;
  QComboBox* m_cbxDateFormate = nullptr;
  QLabel* m_labelStartTimeHourMinute = nullptr;
  QDateTimeEdit* m_dateTimeEditSystemTime = nullptr;
  QLabel* m_labelStartTime = nullptr;
  QFrame* line = nullptr;
  QLabel* m_labelTimezoneSet = nullptr;
  QPushButton* m_btnSave = nullptr;
  NvrPageGuard* m_guard = nullptr;
  QFrame* line_2 = nullptr;

  int m_pageIndex;
  NvrSysPageHost* m_host;
};
