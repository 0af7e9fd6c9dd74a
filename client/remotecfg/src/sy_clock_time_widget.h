#pragma once
// SY_ClockTime_Widget: the "Time Setup" page. It reads the device's clock
// settings (GET 202: TimeConfig with NTPConfig and DST), shows the update
// mode, time zone, NTP server, the time to set by hand and the
// daylight-saving rule, and on Save sets the clock (command 1005) and stores
// the settings (SET 222). The zone list is the half-hour list for devices
// with "timezone_halfhour", else the whole-hour list; the DST element is
// sent only to devices with "dst_support".
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

#include "remotecfg/remote_cfg_widget.h"

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QVBoxLayout;
class PushButton;

class SY_ClockTime_Widget : public RemoteCfg_Widget {
  Q_OBJECT
 public:
  // cap: the dialog's capability record, copied; while the controls are not
  // built yet each setDevice copies the parent dialog's record again, so a
  // record that arrives after the dialog opened still picks the zone list.
  SY_ClockTime_Widget(ORV_DEV_INFO* dev, QWidget* parent, DeviceCapability* cap);
  ~SY_ClockTime_Widget() override;

  void setDevice(ORV_DEV_INFO* dev) override;
  void onRefreshUI(const QString& xml, int code) override;

  // The daylight-saving rule text of a row's four controls, and its parse.
  static QString buildDstRule(int monthIndex, int weekIndex, int weekdayIndex, const QString& time);
  // The minutes sent for each entry of the zone box.
  QList<int> zoneMinutes() const { return m_zoneMinutes; }

  // The controls, for tests (null until the first answer).
  QComboBox* modeBox() const { return m_cbxMode; }
  QComboBox* zoneBox() const { return m_cbxTimeZone; }
  QLineEdit* serverEdit() const { return m_lineEditServer; }
  QLineEdit* portEdit() const { return m_lineEditPort; }
  QLineEdit* intervalEdit() const { return m_lineEditInterval; }
  QDateTimeEdit* timeField() const { return m_dateTimeEdit; }
  QCheckBox* syncBox() const { return m_chkBoxSync; }
  QComboBox* dstBox() const { return m_cbxDst; }
  QComboBox* startMonth() const { return m_cbxStartMonth; }
  QComboBox* startWeek() const { return m_cbxStartWeek; }
  QComboBox* startWeekday() const { return m_cbxStartDay; }
  QDateTimeEdit* startTime() const { return m_timeStart; }
  QComboBox* endMonth() const { return m_cbxEndMonth; }
  QComboBox* endWeek() const { return m_cbxEndWeek; }
  QComboBox* endWeekday() const { return m_cbxEndDay; }
  QDateTimeEdit* endTime() const { return m_timeEnd; }
  QComboBox* offsetBox() const { return m_cbxOffset; }
  PushButton* saveButton() const { return m_btnSave; }
  // The labels of the NTP rows and of the Time row.
  QLabel* serverLabel() const { return m_lblServer; }
  QLabel* timeLabel() const { return m_lblTime; }

 public slots:
  void onClickedComboBoxRefreshMode(int index);
  void onClickedComboBoxDSTEnable(int index);
  void onSaveBtnClicked();
  void onCheckBoxClicked(bool bClicked);

 protected:
  void timerEvent(QTimerEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void initUI();
  void applyDstRule(const QString& rule, QComboBox* month, QComboBox* week, QComboBox* weekday, QDateTimeEdit* time);
  void setDstControlsEnabled(bool on);
  QLabel* caption(int row, const QString& text);

  std::unique_ptr<DeviceCapability> m_capability;
  // The zone-only clock command of a save outside Manual mode.
  std::unique_ptr<DeviceRequest> m_zoneSync;
  bool m_built = false;
  int m_timerId = 0;
  QStringList m_zoneLabels;
  QList<int> m_zoneMinutes;

  QVBoxLayout* verticalLayout = nullptr;
  QGroupBox* m_grpTime = nullptr;
  QGridLayout* gridLayout = nullptr;
  QLabel* m_lblMode = nullptr;
  QComboBox* m_cbxMode = nullptr;
  QLabel* m_lblZone = nullptr;
  QComboBox* m_cbxTimeZone = nullptr;
  QLabel* m_lblServer = nullptr;
  QLineEdit* m_lineEditServer = nullptr;
  QLabel* m_lblPort = nullptr;
  QLineEdit* m_lineEditPort = nullptr;
  QLabel* m_lblInterval = nullptr;
  QLineEdit* m_lineEditInterval = nullptr;
  QLabel* m_lblTime = nullptr;
  QDateTimeEdit* m_dateTimeEdit = nullptr;
  QCheckBox* m_chkBoxSync = nullptr;
  QLabel* m_lblDst = nullptr;
  QComboBox* m_cbxDst = nullptr;
  QComboBox* m_cbxStartMonth = nullptr;
  QComboBox* m_cbxStartWeek = nullptr;
  QComboBox* m_cbxStartDay = nullptr;
  QDateTimeEdit* m_timeStart = nullptr;
  QComboBox* m_cbxEndMonth = nullptr;
  QComboBox* m_cbxEndWeek = nullptr;
  QComboBox* m_cbxEndDay = nullptr;
  QDateTimeEdit* m_timeEnd = nullptr;
  QComboBox* m_cbxOffset = nullptr;
  PushButton* m_btnSave = nullptr;
};
