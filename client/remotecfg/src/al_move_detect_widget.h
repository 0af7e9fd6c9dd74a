#pragma once
// AL_MoveDetect_Widget: the "Motion Alarm" page. It reads the device's alarm
// configuration (GET 800, then GET 700, whose record configuration it does
// not show) and writes its MotionDetectAlarm part with SET 822: the alarm
// switch, sensitivity and threshold, the block grid shown and edited on the
// live preview, night mode with its own values and time window, a weekly
// schedule of time spans and the alarm output.
//
// Block grid: BlockCount is cols x 65536 + rows, BlockConfig one character per
// block, row by row ('1' watched, '0' ignored). The block-count list depends
// on the device's cached capability record: "MOTION_DETECT_22X18_BLOCK_ADD"
// adds 22*18 to the usual 4*4 ... 1*1, "MOTION_DETECT_MORE_BLOCK_SET" offers
// 1*1 to 32*32.
//
// The schedule table is the page's own copy (rows as added, never sorted):
// column 0 the row number with the day (0 Sunday .. 6 Saturday, 7 every day)
// in Qt::UserRole + 1, column 1 the day's name, columns 2 and 3 the times.
//
// GUI thread only.
#include <QString>

#include "remotecfg/remote_cfg_widget.h"

class QComboBox;
class QDateTimeEdit;
class QEvent;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QHeaderView;
class QIntValidator;
class QLabel;
class QLineEdit;
class QModelIndex;
class QResizeEvent;
class QSlider;
class QStandardItemModel;
class QTableView;
class QTimerEvent;
class QVBoxLayout;
class OverlayEditors;
class PushButton;
class ZEL_VideoView_RmCfg;
class ZEL_VideoView_RmCfg_D3D;
struct DeviceCapability;

class AL_MoveDetect_Widget : public RemoteCfg_Widget {
  Q_OBJECT
 public:
  AL_MoveDetect_Widget(ORV_DEV_INFO* dev, QWidget* parent);
  ~AL_MoveDetect_Widget() override;

  // GET 800, then GET 700, whatever the capabilities.
  void setDevice(ORV_DEV_INFO* dev) override;
  // Null: -1. The first record is copied; later calls keep that copy (0).
  int setDeviceInfo(DeviceCapability* cap) override;
  // After a successful answer 800: builds the page on first use and fills it.
  void onRefreshUI() override;
  void startPreview() override;
  void stopPreview() override;

  // cols and rows of the current block-count entry (1 x 1 without one);
  // returns cols x rows.
  int blockGridSize(int& cols, int& rows);
  // Fills the list for the device's flags and selects the entry for the
  // received size (cols may change); returns cols x rows.
  int selectBlockCount(int& cols, int& rows);
  // The SET 822 text the controls give now (what Save sends after its check).
  QString buildRequestText();

  // The preview view of the render mode in force, its overlay editors, its playing test.
  QWidget* previewView() const;
  OverlayEditors* previewOverlay() const;
  bool isPreviewPlaying() const;
  DeviceCapability* capability() const { return m_capability; }
  bool uiBuilt() const { return m_uiBuilt; }
  // How often the repaint timer repainted a playing view; the timer's work on demand.
  int timerRepaints() const { return m_timerRepaints; }
  void repaintTick();

 public slots:
  void onCbxStartUp_currentIndexChanged(int index);
  void onCbxDaynightSwitch_currentIndexChanged(int index);
  void onCbxOutputStartUp_currentIndexChanged(int index);
  void onCbxBlockCount_currentIndexChanged(int index);
  void onSaveBtnClicked();
  // A span from the device: 1 added (or an argument null), 0 refused.
  int AddSpanTime(const char* pWeekDay, const char* pTimeStart, const char* pTimeStop);
  void onAddTimeBtnClicked();
  void onDeleteTimeBtnClicked();
  void onTableViewClicked(const QModelIndex& index);

 protected:
  void timerEvent(QTimerEvent* e) override;
  void customEvent(QEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void initUI();
  void fillScheduleTable();
  // Whether the span conflicts with a row of the table (same day, or either day 7).
  bool spanConflicts(int day, int start, int end) const;
  void appendRow(int day, const QString& start, const QString& end);
  void message(const QString& text);

 public:
  // The controls (null until the first refresh), for the tests.
  QGroupBox* m_grpMotion = nullptr;
  QGridLayout* m_motionGrid = nullptr;
  QLabel* m_lblSpacer = nullptr;
  QLabel* m_lblOutputFiller = nullptr;
  QLabel* m_lblMotionAlarm = nullptr;
  QComboBox* m_cbxStartUp = nullptr;
  QLabel* m_lblSensitivity = nullptr;
  QSlider* m_sldSensitivity = nullptr;
  QLineEdit* m_ledSensitivity = nullptr;
  QLabel* m_lblAlarmThreshold = nullptr;
  QSlider* m_sldAlarmThreshold = nullptr;
  QLineEdit* m_ledAlarmThreshold = nullptr;
  QLabel* m_lblBlockCount = nullptr;
  QComboBox* m_cbxBlockCount = nullptr;
  QLabel* m_lblDaynightSwitch = nullptr;
  QComboBox* m_cbxDaynightSwitch = nullptr;
  QLabel* m_lblNightStartTime = nullptr;
  QDateTimeEdit* m_dteNightStartTime = nullptr;
  QLabel* m_lblNightEndTime = nullptr;
  QDateTimeEdit* m_dteNightEndTime = nullptr;
  QLabel* m_lblNightSensitivity = nullptr;
  QSlider* m_sldNightSensitivity = nullptr;
  QLineEdit* m_ledNightSensitivity = nullptr;
  QLabel* m_lblNightAlarmThreshold = nullptr;
  QSlider* m_sldNightAlarmThreshold = nullptr;
  QLineEdit* m_ledNightAlarmThreshold = nullptr;
  QGridLayout* m_previewLayout = nullptr;
  ZEL_VideoView_RmCfg* m_preview = nullptr;
  ZEL_VideoView_RmCfg_D3D* m_previewD3D = nullptr;
  PushButton* m_btnSave = nullptr;
  QGroupBox* m_grpSchedule = nullptr;
  QLabel* m_lblPeriod = nullptr;
  QComboBox* m_cbxWeekday = nullptr;
  QLabel* m_lblFrom = nullptr;
  QDateTimeEdit* m_dteStartTime = nullptr;
  QLabel* m_lblTo = nullptr;
  QDateTimeEdit* m_dteEndTime = nullptr;
  PushButton* m_btnAdd = nullptr;
  PushButton* m_btnDelete = nullptr;
  QStandardItemModel* m_timeModel = nullptr;
  QTableView* m_timeTable = nullptr;
  // Says how many of the device's spans the table does not take (they
  // overlap another or do not end after they start): a save leaves them out.
  QLabel* m_lblSpansLeftOut = nullptr;
  QHeaderView* m_timeHeader = nullptr;
  QGroupBox* m_grpAlarmOutput = nullptr;
  QGridLayout* m_outputGrid = nullptr;
  QLabel* m_lblOutputEnable = nullptr;
  QComboBox* m_cbxOutputStartUp = nullptr;
  QLabel* m_lblOutputPort = nullptr;
  QComboBox* m_cbxOutputPort = nullptr;
  QLabel* m_lblOutputType = nullptr;
  QComboBox* m_cbxOutputType = nullptr;
  QLabel* m_lblDuration = nullptr;
  QLineEdit* m_ledDuration = nullptr;
  QHBoxLayout* m_timeRowLayout = nullptr;
  QHBoxLayout* m_motionRowLayout = nullptr;
  QVBoxLayout* m_scheduleLayout = nullptr;
  QHBoxLayout* m_outputRowLayout = nullptr;
  QVBoxLayout* m_mainLayout = nullptr;
  QIntValidator* m_durationValidator = nullptr;

 private:
  DeviceCapability* m_capability = nullptr;
  bool m_uiBuilt = false;
  int m_timerId = 0;
  int m_timerRepaints = 0;
};
