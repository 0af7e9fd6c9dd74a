#pragma once
// MainviewPTZWidget: the pan-tilt-zoom panel of the live view.
//
// A 3 x 3 direction pad with Auto in the middle, a 3 x 3 lens pad (zoom,
// focus, iris), a speed slider 1..10 and four page buttons over a stack with
// the preset, orbit (track), cruise and locate pages. Pressing a pad button
// sends its command to the current device, releasing it sends stop.
//
// The current device is the device of the selected live pane while that pane
// plays. The owner tells the panel how to find it (setDeviceLookup); the panel
// looks it up anew for every press, release and answer and never keeps it.
//
// Device answers (event 21) are taken only from the current device's login;
// cloud answers only when the current device is a cloud device and, when the
// answer names its device, only for that device. An answer to a list request
// that was sent for another channel of the same NVR (PtzRequestLog) is not
// the current channel's and is dropped.
#include <QFont>
#include <QSet>
#include <QWidget>

#include <functional>

#include "ptz/ptz_texts.h"

class QGridLayout;
class QHBoxLayout;
class QPushButton;
class QSlider;
class QStackedWidget;
class QLabel;
class QVBoxLayout;
struct ORV_DEV_INFO;
struct TDevMessageInfo;
class PTZPresetWidget;
class PTZOrbitWidget;
class PTZCruiseWidget;
class PTZLocateWidget;

class MainviewPTZWidget : public QWidget {
  Q_OBJECT
 public:
  // The device of the selected, playing live pane; null when there is none.
  using DeviceLookup = std::function<ORV_DEV_INFO*()>;

  explicit MainviewPTZWidget(QWidget* parent = nullptr);
  ~MainviewPTZWidget() override;

  void setDeviceLookup(DeviceLookup lookup) { m_lookup = std::move(lookup); }

  // 0 found (dev written); -1 no lookup; -2 no selected playing pane.
  int getCurrentDevice(ORV_DEV_INFO*& dev);
  void resetForCurrentDevice();
  // Greys every control out or in; a reason, when given, is shown above the
  // page buttons (and as the tooltip) while the controls are grey. A playing
  // camera with digital zoom only (zoomOnly) keeps its zoom row usable.
  void setPTZEnabled(bool enabled, const QString& reason = QString());
  static bool zoomOnly(const ORV_DEV_INFO* dev);
  QString disabledReason() const;
  void enableZoomButtons();
  // 1 preset, 2 orbit, 3 cruise, 4 locate; anything else does nothing.
  void switchToPage(int page);
  void showPage(int page) { switchToPage(page); }

  // A candidate PTZ answer: a device event (cloud false) or a cloud AUX
  // answer 8197 (cloud true). cloudDevId, when known, names the cloud device
  // that answered (with or without its "-CH-n" part).
  void onPTZResponse(const TDevMessageInfo* answer, bool cloud, const QString& cloudDevId = QString());

  // The data kept for the pages (read by the route pages at each Edit click).
  const VEC_PTZPRESET& presets() const { return m_vecPreset; }
  int locusLineMax() const { return m_nLocusLineMax; }
  const PTZLOCUS_INFO& locusInfo() const { return m_locusInfo; }
  const PTZCRUISE_INFO& cruiseInfo() const { return m_cruiseInfo; }
  const PTZLOCATE_INFO& locateInfo() const { return m_locateInfo; }
  const VEC_PTZCRUISE_POINT& normalLineData() const { return m_vecNormalLineData; }
  const VEC_PTZCRUISE_POINT& trackLineData() const { return m_vecTrackLineData; }
  const VEC_PTZLOCUS_POINT& locusLineData() const { return m_vecLocusLineData; }
  int speed() const { return m_nSpeed; }
  // Whether Auto runs on the current device (each device keeps its own).
  bool autoScan() const;

  PTZPresetWidget* presetPage() const { return m_pPresetWidget; }
  PTZOrbitWidget* orbitPage() const { return m_pOrbitWidget; }
  PTZCruiseWidget* cruisePage() const { return m_pCruiseWidget; }
  PTZLocateWidget* locatePage() const { return m_pLocateWidget; }
  QStackedWidget* pageStack() const { return m_PTZStackedWidget; }

 public slots:
  int AnalyzeData(char* pData, VEC_PTZPRESET& vecPreset);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  // The page buttons share a narrow row: a text wider than its button is
  // drawn in a smaller font (down to 8 pixels) instead of being cut.
  void resizeEvent(QResizeEvent* event) override;

 private slots:
  void on_m_btnUp_pressed();
  void on_m_btnUp_released();
  void on_m_btnLeftUp_pressed();
  void on_m_btnLeftUp_released();
  void on_m_btnRightUp_pressed();
  void on_m_btnRightUp_released();
  void on_m_btnLeft_pressed();
  void on_m_btnLeft_released();
  void on_m_btnAuto_clicked();
  void on_m_btnRight_pressed();
  void on_m_btnRight_released();
  void on_m_btnLeftDown_pressed();
  void on_m_btnLeftDown_released();
  void on_m_btnDown_pressed();
  void on_m_btnDown_released();
  void on_m_btnRightDown_pressed();
  void on_m_btnRightDown_released();
  void on_m_btnLightAdd_pressed();
  void on_m_btnLightAdd_released();
  void on_m_btnLightSub_pressed();
  void on_m_btnLightSub_released();
  void on_m_btnFocusAdd_pressed();
  void on_m_btnFocusAdd_released();
  void on_m_btnFocusSub_pressed();
  void on_m_btnFocusSub_released();
  void on_m_btnRangeAdd_pressed();
  void on_m_btnRangeAdd_released();
  void on_m_btnRangeSub_pressed();
  void on_m_btnRangeSub_released();
  void on_m_btnPreset_clicked();
  void on_m_btnOrbit_clicked();
  void on_m_btnCruise_clicked();
  void on_m_btnAdvanced_clicked();
  void setsldSpeedValue(int value);

 private:
  void setupUi();
  void sendToCurrent(const QByteArray& text);
  void sendDirection(const char* cmd);
  void sendStop();
  QPushButton* padButton(const char* name);
  // Hands an answer to the pages that wait for the camera's word on a change.
  // Places the shown page buttons (one row, or two where their texts need
  // it) and fits each text to its button.
  void layoutPageButtons();
  void fitPageButtonText(QPushButton* b);
  QFont pageButtonFont(QPushButton* b) const;
  void answerToPages(const QByteArray& text);
  // Shows the data just read on page when it is the page in front and serves
  // the current device.
  void refreshShownPage(QWidget* page);
  static QString scanKey(const ORV_DEV_INFO* dev);

  PTZPresetWidget* m_pPresetWidget = nullptr;
  PTZOrbitWidget* m_pOrbitWidget = nullptr;
  PTZCruiseWidget* m_pCruiseWidget = nullptr;
  PTZLocateWidget* m_pLocateWidget = nullptr;
  VEC_PTZPRESET m_vecPreset;
  int m_nLocusLineMax = 0;
  PTZLOCUS_INFO m_locusInfo;
  PTZCRUISE_INFO m_cruiseInfo;
  PTZLOCATE_INFO m_locateInfo;
  bool m_locateKnown = false;  // m_locateInfo was read from the device
  VEC_PTZCRUISE_POINT m_vecNormalLineData;
  VEC_PTZCRUISE_POINT m_vecTrackLineData;
  VEC_PTZLOCUS_POINT m_vecLocusLineData;
  // The device (key and channel) the data above was read from.
  QString m_stateOwner;

  // The form.
  QVBoxLayout* verticalLayout = nullptr;
  QGridLayout* gridLayout = nullptr;
  QGridLayout* gridLayout_2 = nullptr;
  QHBoxLayout* hLayoutSldSpeed = nullptr;
  QSlider* m_sldSpeed = nullptr;
  QPushButton *m_btnLeftUp = nullptr, *m_btnUp = nullptr, *m_btnRightUp = nullptr;
  QPushButton *m_btnLeft = nullptr, *m_btnAuto = nullptr, *m_btnRight = nullptr;
  QPushButton *m_btnLeftDown = nullptr, *m_btnDown = nullptr, *m_btnRightDown = nullptr;
  QPushButton *m_btnLightAdd = nullptr, *m_btnLight = nullptr, *m_btnLightSub = nullptr;
  QPushButton *m_btnFocusAdd = nullptr, *m_btnFocus = nullptr, *m_btnFocusSub = nullptr;
  QPushButton *m_btnRangeAdd = nullptr, *m_btnRange = nullptr, *m_btnRangeSub = nullptr;
  QPushButton *m_btnPreset = nullptr, *m_btnOrbit = nullptr, *m_btnCruise = nullptr, *m_btnAdvanced = nullptr;
  QStackedWidget* m_PTZStackedWidget = nullptr;
  QGridLayout* m_pageRow = nullptr;
  QFont m_advancedFont;
  QLabel* m_lblDisabledReason = nullptr;
  QList<QObject*> m_guarded;

  DeviceLookup m_lookup;
  int m_nSpeed = 5;
  // The devices (key and channel) Auto was started on and not stopped since.
  QSet<QString> m_autoScanning;
};
