#pragma once
// AL_ItemWidgetFactory: the settings panel every smart-analysis page embeds,
// one instance per analysis. The kind given to the constructor decides which
// rows the panel has (title switch, direction, detection mode, sensitivity in
// five levels, alarm actions with their durations and arming modes, the weekly
// time-slot table, the live preview with its overlay, display check boxes).
//
// A page builds it in this order: constructor (kind, page, channel),
// setCapability, setDevModelType, setupItems, layoutItems; it then puts the
// panel into its group box or tab and reads and writes the member controls
// directly (every member is null for a kind without that row).
//
// Time-slot cells: each schedule cell of the table is a QWidget whose
// horizontal layout holds exactly four items: 0 start label, 1 separator
// label "-", 2 end label (all MyLabel), 3 the 16 x 16 add button. An empty
// slot ("00:00:00" - "00:00:00") shows only the add button; a filled one the
// three labels. A click on any item opens EditTimeSlotWidget for the cell.
//
// Wire forms of a schedule column:
//  - period text: "[start-end]," per filled row, in row order (timeSlotText);
//  - slot value list: "start,end," per row, empty rows included (timeSlotValues).
//
// GUI thread only.
#include <QLabel>
#include <QString>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSlider;
class QTableWidget;
class QTimeEdit;
class QResizeEvent;
class OverlayEditors;
class PushButton;
class ZEL_VideoView_RmCfg;
class ZEL_VideoView_RmCfg_D3D;
struct DeviceCapability;
struct ORV_DEV_INFO;

// A label that reports a release of any mouse button as clicked().
class MyLabel : public QLabel {
  Q_OBJECT
 public:
  explicit MyLabel(QWidget* parent = nullptr);

 signals:
  void clicked();

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override;
};

// The analysis kinds (the constructor's kind argument). 8 and any other
// value give an empty panel.
enum AnalysisKind {
  HumanRegion = 0,       // humanoid region intrusion (no "RegionDet_V1")
  HumanCrossLine = 1,    // humanoid line crossing (no "CrossDet_V1")
  FaceRecognition = 2,
  LicensePlate = 3,
  HumanDetection = 4,
  HumanRegionV1 = 5,     // with alarm actions ("RegionDet_V1")
  HumanCrossLineV1 = 6,  // with alarm actions ("CrossDet_V1")
  IotHumanoidAlarm = 7,
  HighParabola = 9,
  VehicleRegion = 10,
  VehicleCrossLine = 11,
};

class AL_ItemWidgetFactory : public QWidget {
  Q_OBJECT
 public:
  AL_ItemWidgetFactory(int kind, QWidget* page, int channel);
  ~AL_ItemWidgetFactory() override;

  // Null: nothing. Else the panel's own copy follows the record (the leading
  // integer of both entries cleared in the copy).
  void setCapability(const DeviceCapability* capability);
  void setDevModelType(int type);
  // Creates and configures the rows of the kind (once; a second call adds nothing).
  void setupItems();
  // Builds and installs the panel's layout from the rows that exist.
  void layoutItems();

  // The preview view of the render mode in force (ZEL_VideoView_RmCfg_D3D
  // when g_renderMode is 1, else ZEL_VideoView_RmCfg); null without preview.
  QWidget* previewView() const;
  // The same view's overlay editors, playing test, start and stop (null, false
  // or -1 without a view).
  OverlayEditors* previewOverlay() const;
  bool isPreviewPlaying() const;
  int startPreviewPlay(ORV_DEV_INFO* dev, void* userData, int stream);
  int stopPreviewPlay(ORV_DEV_INFO* dev, int stream);

  // Sensitivity in percent: levels 0..4 are 3, 9, 25, 65, 100; a percent up to
  // 3 reads as level 0, up to 9 as 1, up to 25 as 2, up to 70 as 3, above as 4.
  int sensitivity() const;
  void setSensitivity(int percent);
  bool hasSensitivity() const;
  QString sensitivityLevelText() const;
  void setupSensitivityRow();
  static int sensitivityToLevel(int percent);
  static int levelToSensitivity(int level);

  void setAlarmActionRowsVisible(bool visible);
  void setTrackRowsVisible(bool visible);

  // Time-slot cell access (independent of the panel's state).
  static void setTimeSlotLabel(QWidget* cell, int item, const QString& text);
  static QString timeSlotLabel(QWidget* cell, int item);
  static QWidget* showTimeSlotEmpty(QWidget* cell);
  static QWidget* showTimeSlotFilled(QWidget* cell);
  // The period text of a column and its filled-row count (null without table;
  // *count then untouched).
  QString timeSlotText(int column, int* count) const;
  // The slot value list of rows 0 .. rows - 1 (null without table).
  QString timeSlotValues(int column, int rows) const;
  // The cell widget of (row, column), or null.
  QWidget* timeSlotCell(int row, int column) const;

  int kind() const { return m_kind; }
  int channel() const { return m_channel; }
  int devModelType() const { return m_devModelType; }
  const DeviceCapability* capability() const { return m_capability; }

 public slots:
  void onSetSensitivityValue(int value);
  void onSetAlarmDurationValue(int value);
  void onSetStrongLightSupprSensValue(int value);
  void onSetLightAlarmDurationValue(int value);
  void onSetAudioAlarmTimesValue(int value);
  void onLightAlarmArmingModeChanged(int iIndex);
  void onAudioAlarmArmingModeChanged(int iIndex);
  void onAlarmPushArmingModeChanged(int iIndex);
  void onRedBlueLightAlarmArmingModeChanged(int iIndex);
  void onTrackAlarmArmingModeChanged(int iIndex);
  void onReDrawLineBtnClicked();
  void onDerection_currentindexChanged(int index);
  void onCrossBroundaryEnable_currentindexChanged(int index);
  void onTimeSoltEditWidgetClicked();

 protected:
  void resizeEvent(QResizeEvent* e) override;

 public:
  // The rows, read and written by the pages (null when the kind lacks them).
  QWidget* m_page = nullptr;
  int m_kind = -1;
  QLabel* m_enableLabel = nullptr;
  QComboBox* m_enableCombo = nullptr;
  QLabel* m_detectModeLabel = nullptr;
  QComboBox* m_detectModeCombo = nullptr;
  QLabel* m_directionLabel = nullptr;
  QComboBox* m_directionCombo = nullptr;
  QLabel* m_sensitivityLabel = nullptr;
  QSlider* m_sensitivitySlider = nullptr;
  QLineEdit* m_sensitivityEdit = nullptr;
  QLabel* m_alarmTimeLabel = nullptr;
  QTimeEdit* m_alarmStartTimeEdit = nullptr;
  QLabel* m_alarmTimeDashLabel = nullptr;
  QTimeEdit* m_alarmEndTimeEdit = nullptr;
  QLabel* m_lightAlarmLabel = nullptr;
  QComboBox* m_lightAlarmCombo = nullptr;
  QLabel* m_audioAlarmLabel = nullptr;
  QComboBox* m_audioAlarmCombo = nullptr;
  QLabel* m_alarmDurationLabel = nullptr;
  QSlider* m_alarmDurationSlider = nullptr;
  QLineEdit* m_alarmDurationEdit = nullptr;
  QLabel* m_lightDurationLabel = nullptr;
  QSlider* m_lightDurationSlider = nullptr;
  QLineEdit* m_lightDurationEdit = nullptr;
  QLabel* m_lightArmingLabel = nullptr;
  QComboBox* m_lightArmingCombo = nullptr;
  QLabel* m_audioTimesLabel = nullptr;
  QSlider* m_audioTimesSlider = nullptr;
  QLineEdit* m_audioTimesEdit = nullptr;
  QLabel* m_audioArmingLabel = nullptr;
  QComboBox* m_audioArmingCombo = nullptr;
  QLabel* m_pushArmingLabel = nullptr;
  QComboBox* m_pushArmingCombo = nullptr;
  QLabel* m_strongLightLabel = nullptr;
  QSlider* m_strongLightSlider = nullptr;
  QLineEdit* m_strongLightEdit = nullptr;
  QLabel* m_redBlueArmingLabel = nullptr;
  QComboBox* m_redBlueArmingCombo = nullptr;
  QLabel* m_trackArmingLabel = nullptr;
  QComboBox* m_trackArmingCombo = nullptr;
  QTableWidget* m_timeSlotTable = nullptr;
  QLabel* m_previewCaption = nullptr;
  ZEL_VideoView_RmCfg* m_previewView = nullptr;
  ZEL_VideoView_RmCfg_D3D* m_previewViewD3D = nullptr;
  PushButton* m_redrawButton = nullptr;
  QLabel* m_redrawHintLabel = nullptr;
  QCheckBox* m_showBoxCheck = nullptr;
  QCheckBox* m_showLineCheck = nullptr;
  QCheckBox* m_humanoidTrackCheck = nullptr;
  QCheckBox* m_alarmPushCheck = nullptr;
  QCheckBox* m_redBlueLightCheck = nullptr;
  QCheckBox* m_humanoidCenterCheck = nullptr;
  QLabel* m_iotTrackLabel = nullptr;
  QComboBox* m_iotTrackCombo = nullptr;
  QLabel* m_iotTraceLabel = nullptr;
  QComboBox* m_iotTraceCombo = nullptr;
  QLabel* m_iotRedBlueLabel = nullptr;
  QComboBox* m_iotRedBlueCombo = nullptr;
  QLabel* m_iotPushLabel = nullptr;
  QComboBox* m_iotPushCombo = nullptr;
  DeviceCapability* m_capability = nullptr;
  int m_devModelType = 100;
  int m_channel = -1;
  int m_pushColumn = -1;
  int m_ioColumn = -1;
  int m_trackColumn = -1;

 private:
  void createItemsOfKind();
  void configureItems();
  void setupTimeSlotTable();
  QWidget* makeTimeSlotCell();
  void setupPreviewBlock();
  void setColumnEnabled(int column, bool enabled);
  bool m_itemsDone = false;
  bool m_layoutDone = false;
};
