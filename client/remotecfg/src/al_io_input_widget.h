#pragma once
// AL_IOInput_Widget: the "IO Input Alarm" page. It reads the device's alarm
// configuration (GET 700, then GET 800) and writes its InputAlarm part with
// SET 826: whether the alarm input raises alarms, its contact type, the
// weekly arming periods and the alarm output it drives (level, duration).
//
// The weekly schedule lives in the data store's list
// RemoteCfgData::alarmConfig.m_EnableTimeList_ac_ia_ac ("day;start;end" per
// span; day "0" Sunday .. "6" Saturday, "7" every day): the page adds to and
// removes from that list directly, and the next answer 800 replaces it.
//
// GUI thread only.
#include <QModelIndex>
#include <QString>
#include <QStringList>

#include "remotecfg/remote_cfg_widget.h"

class QComboBox;
class QDateTimeEdit;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QHeaderView;
class QLabel;
class QLineEdit;
class QResizeEvent;
class QStandardItemModel;
class QTableView;
class QVBoxLayout;
class PushButton;

class AL_IOInput_Widget : public RemoteCfg_Widget {
  Q_OBJECT
 public:
  AL_IOInput_Widget(ORV_DEV_INFO* dev, QWidget* parent);

  // GET 700, then GET 800.
  void setDevice(ORV_DEV_INFO* dev) override;
  // After a successful answer 800: builds the page on first use and fills it.
  void onRefreshUI() override;
  void initUI();
  void refreshTimeTable();
  // True when the span may be added: start before end, and no entry of the
  // same day (or of day "7", or any entry when day is "7") shares a second
  // with it; entries are compared at minute precision.
  static bool checkTimeConflict(const QString& day, const QString& start, const QString& end,
                                const QStringList& entries);
  // The SET 826 text for the controls and the store as they are now.
  QString buildRequestText() const;
  bool uiBuilt() const { return m_uiBuilt; }

 public slots:
  void onAddTimeBtnClicked();
  void onDeleteTimeBtnClicked();
  void onSaveBtnClicked();
  void onClickedComboBoxInputEnable(int index);
  void onClickedComboBoxOutputEnable(int index);
  void onTableViewClicked(QModelIndex index);

 protected:
  void resizeEvent(QResizeEvent* e) override;

 public:
  // The controls (null until the first refresh), for the tests.
  QGroupBox* m_grpInputAlarm = nullptr;
  QGridLayout* m_inputGrid = nullptr;
  QLabel* m_lblInputAlarm = nullptr;
  QComboBox* m_cbxInputEnable = nullptr;
  QLabel* m_lblInputPort = nullptr;
  QComboBox* m_cbxInputPort = nullptr;
  QLabel* m_lblTriggerType = nullptr;
  QComboBox* m_cbxTriggerType = nullptr;
  QGroupBox* m_grpAlarmTime = nullptr;
  QGridLayout* m_timeGrid = nullptr;
  QLabel* m_lblPeriod = nullptr;
  QComboBox* m_cbxWeekday = nullptr;
  QLabel* m_lblFrom = nullptr;
  QDateTimeEdit* m_dteStartTime = nullptr;
  QLabel* m_lblTo = nullptr;
  QDateTimeEdit* m_dteEndTime = nullptr;
  PushButton* m_btnAdd = nullptr;
  PushButton* m_btnDel = nullptr;
  QStandardItemModel* m_timeModel = nullptr;
  QTableView* m_timeTable = nullptr;
  QHeaderView* m_timeHeader = nullptr;
  QGroupBox* m_grpAlarmOutput = nullptr;
  QGridLayout* m_outputGrid = nullptr;
  QLabel* m_lblOutputEnable = nullptr;
  QComboBox* m_cbxOutputEnable = nullptr;
  QLabel* m_lblOutputPort = nullptr;
  QComboBox* m_cbxOutputPort = nullptr;
  QLabel* m_lblOutputType = nullptr;
  QComboBox* m_cbxOutputType = nullptr;
  QLabel* m_lblDuration = nullptr;
  QLineEdit* m_ledDuration = nullptr;
  QLabel* m_lblSeconds = nullptr;
  PushButton* m_btnSave = nullptr;
  QVBoxLayout* m_inputGroupLayout = nullptr;
  QVBoxLayout* m_timeGroupLayout = nullptr;
  QVBoxLayout* m_outputGroupLayout = nullptr;
  QGridLayout* m_inputSpareGrid = nullptr;
  QHBoxLayout* m_saveRowLayout = nullptr;
  QWidget* m_saveStrip = nullptr;
  QHBoxLayout* m_timeRowLayout = nullptr;
  QLabel* m_lblInputFiller = nullptr;
  QLabel* m_lblOutputFiller = nullptr;
  QWidget* m_bottomFiller = nullptr;
  QVBoxLayout* m_mainLayout = nullptr;

 private:
  void setInputControlsEnabled(bool on);
  void error(const QString& text);
  bool m_uiBuilt = false;
};
