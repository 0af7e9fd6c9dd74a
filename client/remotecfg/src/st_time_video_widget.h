#pragma once
// ST_TimeVideo_Widget: the scheduled recording page of the storage family.
// It sets whether the device records on a weekly schedule, what it takes
// then (main stream, sub stream or snapshots at an interval), the file
// format and media type, the snapshot uploads, and up to 24 weekly spans
// (one weekday or every day each). It edits the ScheduleRecord element and
// its span list in RemoteCfgData in place (GET 700) and sends the whole
// recording configuration with SET 720; a span may not collide with a
// listed one, nor, while scheduled recording is on and motion detection is
// armed, with the motion detection arming times (GET 800).
#include "remotecfg/remote_cfg_widget.h"

class QComboBox;
class QLineEdit;
class QModelIndex;
class QStandardItemModel;
class QTableView;
class QTimeEdit;
class PushButton;

class ST_TimeVideo_Widget : public RemoteCfg_Widget {
  Q_OBJECT
 public:
  static constexpr int kMaxSpans = 24;

  ST_TimeVideo_Widget(ORV_DEV_INFO* dev, QWidget* parent);
  ~ST_TimeVideo_Widget() override;

  void setDevice(ORV_DEV_INFO* dev) override;
  int setDeviceInfo(DeviceCapability* cap) override;
  void refresh();
  void onRefreshUI() override { refresh(); }
  void fillTimeTable();
  static bool checkTimeSpan(const QString& day, const QString& start, const QString& end, const QStringList& spans);

  QComboBox* enableBox() const { return m_cbxEnable; }
  QComboBox* recordTypeBox() const { return m_cbxType; }
  QComboBox* formatBox() const { return m_cbxFormat; }
  QComboBox* mediaBox() const { return m_cbxMedia; }
  QLineEdit* intervalEdit() const { return m_editInterval; }
  QComboBox* ftpBox() const { return m_cbxFtp; }
  QComboBox* emailBox() const { return m_cbxEmail; }
  QComboBox* weekdayBox() const { return m_cbxDay; }
  QTimeEdit* startEdit() const { return m_timeStart; }
  QTimeEdit* endEdit() const { return m_timeEnd; }
  QTableView* table() const { return m_table; }
  QStandardItemModel* tableModel() const { return m_model; }
  PushButton* addButton() const { return m_btnAdd; }
  PushButton* deleteButton() const { return m_btnDelete; }
  PushButton* saveButton() const { return m_btnSave; }

 private slots:
  void onAddTimeBtnClicked();
  void onDeleteTimeBtnClicked();
  void onSaveBtnClicked();
  void onClickedComboBoxEnable(int index);
  void onClickedComboBoxTimeRecordEnable(int index);
  void onTableViewClicked(const QModelIndex& index);

 private:
  QList<QWidget*> controlsBelowEnable() const;
  bool motionCheckApplies() const;

  DeviceCapability* m_cap = nullptr;
  QComboBox* m_cbxEnable = nullptr;
  QComboBox* m_cbxType = nullptr;
  QComboBox* m_cbxFormat = nullptr;
  QComboBox* m_cbxMedia = nullptr;
  QLineEdit* m_editInterval = nullptr;
  QComboBox* m_cbxFtp = nullptr;
  QComboBox* m_cbxEmail = nullptr;
  QComboBox* m_cbxDay = nullptr;
  QTimeEdit* m_timeStart = nullptr;
  QTimeEdit* m_timeEnd = nullptr;
  QTableView* m_table = nullptr;
  QStandardItemModel* m_model = nullptr;
  PushButton* m_btnAdd = nullptr;
  PushButton* m_btnDelete = nullptr;
  PushButton* m_btnSave = nullptr;
};
