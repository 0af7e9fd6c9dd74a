#pragma once
// MD_VideoCollect_Widget: the "Video Capture" page. It edits a camera's image
// capture (brightness, contrast, saturation, sharpness, backlight, 50/60 Hz,
// day/night, white balance, the 2A switch, binning, flips, corridor mode) and
// its IR-cut filter (mode, sensitivities, delays, night period, manual
// day/night), read from the answer to GET 501 and written with SET 524;
// the Day Model and Night Model buttons switch the filter at once (command
// 1046). Devices with the advanced media capability get a larger layout
// with the advanced image section (exposure, white balance gains, wide
// dynamic range, distortion correction, starlight, defog); devices of type
// 100 get the video-production rows instead of the ordinary image rows.
// A live preview of the camera sits beside the parameters.
//
// The controls are built at the first refresh that finds a capability copy,
// in the layout the capabilities of that moment choose. Releasing a slider
// saves the whole parameter set at once; boxes, time edits and the check box
// go out with the next save or release.
#include <QHash>
#include <QVector>

#include "md_page_frame.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QSlider;
class QTimeEdit;
class QTimerEvent;
class ZEL_VideoView_RmCfg;
class ZEL_VideoView_RmCfg_D3D;

class MD_VideoCollect_Widget : public MD_MediaPage {
  Q_OBJECT
 public:
  MD_VideoCollect_Widget(ORV_DEV_INFO* dev, QWidget* parent, void* unused = nullptr);
  ~MD_VideoCollect_Widget() override;

  void setDevice(ORV_DEV_INFO* dev) override;
  int setDeviceInfo(DeviceCapability* cap) override;
  void setIpcType(int code) override { m_ipcType = code; }
  int ipcType() const { return m_ipcType; }
  void onRefreshUI() override;
  void startPreview() override;
  void stopPreview() override;

  // The controls (null until built).
  struct Controls {
    // IR-cut grid
    QComboBox* ircutMode = nullptr;
    PushButton* dayModel = nullptr;
    PushButton* nightModel = nullptr;
    QComboBox* softLuma = nullptr;
    QComboBox* luma = nullptr;
    QComboBox* softSensitivity = nullptr;
    QComboBox* delay = nullptr;
    QComboBox* softDelay = nullptr;
    QTimeEdit* nightStart = nullptr;
    QTimeEdit* nightEnd = nullptr;
    // basic grid: Brightness, Contrast, Saturation, Sharpness, Backlight
    QSlider* slider[5] = {};
    QLineEdit* value[5] = {};
    QComboBox* tvSystem = nullptr;
    QComboBox* dayNight = nullptr;
    QComboBox* whiteBalance = nullptr;
    QComboBox* switch2A = nullptr;
    QComboBox* binning = nullptr;
    QComboBox* hFlip = nullptr;
    QComboBox* vFlip = nullptr;
    QComboBox* corridor = nullptr;  // with video_rotation
    // advanced grid
    QSlider* aeStep = nullptr;
    QSlider* aeTolerance = nullptr;
    QComboBox* exposureMode = nullptr;
    QComboBox* shutter = nullptr;
    QCheckBox* longestExposure = nullptr;
    QSlider* dayGain = nullptr;
    QSlider* nightGain = nullptr;
    QComboBox* awbMode = nullptr;
    QSlider* awbRGain = nullptr;
    QSlider* awbBGain = nullptr;
    QComboBox* wdrMode = nullptr;
    QSlider* strength = nullptr;
    QTimeEdit* drcStart = nullptr;
    QTimeEdit* drcEnd = nullptr;
    QComboBox* idcEnable = nullptr;
    QSlider* centorX = nullptr;
    QSlider* centorY = nullptr;
    QSlider* ratio = nullptr;
    QComboBox* starlight = nullptr;  // starlight level not 0
    QLabel* starlightLabel = nullptr;
    QComboBox* defogMode = nullptr;  // with video_defog
    QSlider* defogIntensity = nullptr;
    // video-production grid: Brightness, CB, CR saturation, Contrast
    QComboBox* productionFormat = nullptr;
    QSlider* production[4] = {};
    QLineEdit* productionValue[4] = {};
    QComboBox* xOffset = nullptr;
    QComboBox* yOffset = nullptr;
    // frame
    QGroupBox* ircutGroup = nullptr;
    QGroupBox* captureGroup = nullptr;
    QGroupBox* advancedGroup = nullptr;
    PushButton* defaultButton = nullptr;
    PushButton* saveButton = nullptr;
  };
  const Controls& controls() const { return c; }
  // The value box beside a slider (null for none).
  QLineEdit* valueBoxOf(QSlider* slider) const;
  // Whether a row's widgets are all visible to the page (not hidden).
  enum class Grid { Ircut, Basic, Advanced, Production };
  bool rowShown(Grid grid, int row) const;
  // The IrcutMode value of each mode-box item, in item order.
  const QVector<int>& ircutModeTable() const { return m_modeValues; }
  bool lumaListFlag() const { return m_lumaListFlag; }
  // The preview of the layout and render kind in force (null when none).
  QWidget* previewView() const;
  bool previewPlaying() const;

  // The text a save sends for the current controls (empty for a device type
  // that has no save).
  QByteArray captureText() const;

 private slots:
  void onClickedComboBoxWorkMode(int index);
  void onDefualtParBtnClicked();
  void onSaveBtnClicked();
  void onSliderValueChangedBrightness(int value);
  void onSliderValueChangedConstrast(int value);
  void onSliderValueChangedSaturation(int value);
  void onSliderValueChangedSharpness(int value);
  void onSliderValueChangedBacklight(int value);
  void onSliderReleasedBrightness();
  void onSliderReleasedConstrast();
  void onSliderReleasedSaturation();
  void onSliderReleasedSharpness();
  void onSliderReleasedBacklight();
  void onSliderValueChangedAEStep(int value);
  void onSliderReleasedAEStep();
  void onSliderValueChangedAETolerance(int value);
  void onSliderReleasedAETolerance();
  void onSliderValueChangedDaySystemGain(int value);
  void onSliderReleasedDaySystemGain();
  void onSliderValueChangedNightSystemGain(int value);
  void onSliderReleasedNightSystemGain();
  void onSliderValueChangedAWBRGain(int value);
  void onSliderReleasedNightAWBRGain();
  void onSliderValueChangedAWBBGain(int value);
  void onSliderReleasedNightAWBBGain();
  void onSliderValueChangedStrenthTarget(int value);
  void onSliderReleasedStrenthTarget();
  void onSliderValueChangedCentorX(int value);
  void onSliderReleasedCentorX();
  void onSliderValueChangedCentorY(int value);
  void onSliderReleasedCentorY();
  void onSliderValueChangedRatio(int value);
  void onSliderReleasedRatio();
  void onClickedComboBoxExposureMode(int index);
  void onClickedComboBoxExposureTime(int index);
  void onClickedComboBoxAWBmode(int index);
  void onClickedComboBoxDRmode(int index);
  void onClickedComboBoxLDCenable(int index);
  void onClickedComboBoxTVSystem(int index);
  void onSliderValueChanged_N_Brightness(int value);
  void onSliderReleased_N_Brightness();
  void onSliderValueChanged_N_SaturationCb(int value);
  void onSliderReleased_N_SaturationCb();
  void onSliderValueChanged_N_SaturationCr(int value);
  void onSliderReleased_N_SaturationCr();
  void onSliderValueChanged_N_Contrast(int value);
  void onSliderReleased_N_Contrast();
  void onClickedComboBoxDefogMode(int index);
  void onSliderValueChangedDefogIntensity(int value);
  void onSliderReleasedDefogIntensity();
  void onBtnDayModelClicked();
  void onBtnNightModelClicked();

 protected:
  void timerEvent(QTimerEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  enum class Variant { None, Production, Advanced, Ircut, Plain };
  Variant variant() const;
  void initUI();
  void initIrcutUI();
  void initBasicUI();
  void initAdvanceUI(const DeviceCapability& cap);
  void initProductionUI();
  void initPreview(bool advanced);
  void switchProductionUI(const DeviceCapability& cap, bool production);
  void showIrcutModeUI(int mode);
  void refreshIrcut();
  void refreshAdvanced();
  void refreshProduction();
  void fillShutter(bool sixtyHz);
  void setRow(Grid grid, int row, bool shown);
  void saveCaptureConfig();
  void writeCapture(MdXmlText& t, bool withIrcut) const;
  void writeAdvanced(MdXmlText& t, bool withSemiauto) const;
  QByteArray productionText() const;
  void sendDayNight(const char* mode);
  QSlider* makeSlider(int max, void (MD_VideoCollect_Widget::*changed)(int),
                      void (MD_VideoCollect_Widget::*released)());
  QLineEdit* makeValueBox(const QString& text);
  void addRow(QGridLayout* grid, QVector<QVector<QWidget*>>& rows, int row, const QString& label, QWidget* control,
              QWidget* value);

  int m_ipcType = 101;
  bool m_lumaListFlag = false;
  bool m_advancedLayout = false;
  QVector<int> m_modeValues;
  QVector<QVector<QWidget*>> m_ircutRows, m_basicRows, m_advRows, m_prodRows;
  Controls c;
  QGroupBox* m_buttonGroup = nullptr;
  QGridLayout* m_productionGrid = nullptr;
  QGridLayout* m_previewGrid = nullptr;
  QGridLayout* m_basicGrid = nullptr;  // the layout without the advanced capability
  QHash<QSlider*, QLineEdit*> m_valueBoxes;
  int m_defogRow = -1;
  ZEL_VideoView_RmCfg* m_glNormal = nullptr;
  ZEL_VideoView_RmCfg* m_glAdvanced = nullptr;
  ZEL_VideoView_RmCfg_D3D* m_d3dNormal = nullptr;
  ZEL_VideoView_RmCfg_D3D* m_d3dAdvanced = nullptr;
  int m_timerId = 0;
};
