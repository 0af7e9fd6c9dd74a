/*
 * Builds and runs a settings panel for one detection kind, fixed at construction. setupItems
 * creates the widgets that kind needs, fills them and builds the time slot table and preview;
 * layoutItems then arranges whatever exists. Widgets a kind does not need stay null, and later
 * code tests for null instead of checking the kind again. The capability copy and model type must
 * be set before setupItems, because they decide the table's columns. Afterwards, combos and
 * sliders drive the panel through slots, while the page reads and writes values through the
 * accessor methods.
 */
#include "al_item_widget_factory.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QTableWidget>
#include <QTime>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <algorithm>

#include "al_analysis_page.h"
#include "al_edit_time_slot_widget.h"
#include "core/globals.h"
#include "core/screen_utils.h"
#include "remotecfg/device_capability.h"
#include "remotecfg/remote_cfg_data.h"
#include "remotecfg/rmcfg_video_view.h"
#include "widgets/push_button.h"

// ---------------------------------------------------------------------------
// MyLabel

MyLabel::MyLabel(QWidget* parent) : QLabel(parent) {}

// Emits clicked on release of any mouse button, without looking at the event or the pointer
// position. The time slot labels use this to open the editor.
void MyLabel::mouseReleaseEvent(QMouseEvent*) { emit clicked(); }

// ---------------------------------------------------------------------------
// Kinds and their rows

namespace {

// Text of an unset slot end. timeSlotText compares against this exact text, so new cells must
// start with it for an untouched slot to count as empty.
const char* const kEmptySlot = "00:00:00";

bool isKind(int kind, std::initializer_list<int> kinds) {
  for (int k : kinds)
    if (k == kind) return true;
  return false;
}
// Kind 8 lies in the gap and is rejected like any number outside 0 to 11; setupItems and
// layoutItems then both return without doing anything.
bool validKind(int k) { return (k >= 0 && k <= 7) || (k >= 9 && k <= 11); }
bool isRegionKind(int k) { return isKind(k, {HumanRegion, HumanRegionV1, VehicleRegion}); }
bool isLineKind(int k) { return isKind(k, {HumanCrossLine, HumanCrossLineV1, VehicleCrossLine}); }
// Kinds with a preview also get the redraw button and its hint, so this test decides the whole
// right-hand block except its caption row layout.
bool hasPreview(int k) { return validKind(k) && !isKind(k, {HumanDetection, IotHumanoidAlarm}); }
// These plain numbers are the same kind values as the named enumerators, here and in the isKind
// lists below. Renumbering an enumerator would silently give a kind another set of rows.
bool hasTable(int k) { return isKind(k, {2, 3, 4, 5, 6, 7, 10, 11}); }

// Returns the untranslated source text. QT_TRANSLATE_NOOP only marks the literals for extraction,
// so the caller still has to pass the result through tr, as configureItems does.
const char* titleText(int kind) {
  switch (kind) {
    case HumanRegion:
    case HumanRegionV1:
    case VehicleRegion: return QT_TRANSLATE_NOOP("AL_ItemWidgetFactory", "Region");
    case HumanCrossLine:
    case HumanCrossLineV1:
    case VehicleCrossLine: return QT_TRANSLATE_NOOP("AL_ItemWidgetFactory", "CrossBroundary");
    case FaceRecognition: return QT_TRANSLATE_NOOP("AL_ItemWidgetFactory", "Face recognition");
    case LicensePlate: return QT_TRANSLATE_NOOP("AL_ItemWidgetFactory", "License Plate Recognition");
    case HumanDetection: return QT_TRANSLATE_NOOP("AL_ItemWidgetFactory", "Human");
    case IotHumanoidAlarm: return QT_TRANSLATE_NOOP("AL_ItemWidgetFactory", "humanoid alarm");
    case HighParabola: return QT_TRANSLATE_NOOP("AL_ItemWidgetFactory", "High altitude parabola");
    default: return "";
  }
}

// Takes the member by reference and fills it only while it is null, so an existing widget is never
// replaced. The parent given here owns the new widget.
template <class T>
T* make(T*& member, QWidget* parent) {
  if (!member) member = new T(parent);
  return member;
}

QString buttonPicture() { return g_appDirPath + "/Skin/Default/MainWinodw/" + "mw_button"; }

// A read-only value field wide enough for the longest text it shows.
void fitValueField(QLineEdit* e, std::initializer_list<QString> texts) {
  if (!e) return;
  int w = 0;
  for (const QString& t : texts) w = std::max(w, e->fontMetrics().horizontalAdvance(t));
  // The 14 extra pixels leave room around the text. If the widest text measures 30 pixels, the
  // field gets a minimum width of 44.
  e->setMinimumWidth(w + 14);
}

// Gives null for a null cell, a cell without a layout and a cell whose layout is not a
// QHBoxLayout, so callers need a single test.
QHBoxLayout* cellLayout(QWidget* cell) { return cell ? qobject_cast<QHBoxLayout*>(cell->layout()) : nullptr; }

// Looks a cell's child up by its position in the layout. A null cell, a missing layout, an index
// out of range or a layout item that is not a widget all give null.
QWidget* itemWidget(QWidget* cell, int item) {
  QLayout* l = cell ? cell->layout() : nullptr;
  if (!l || item < 0 || item >= l->count()) return nullptr;
  QLayoutItem* it = l->itemAt(item);
  return it ? it->widget() : nullptr;
}

}  // namespace

// The page is stored for later calls but is not made the parent; the QWidget base starts without
// one.
AL_ItemWidgetFactory::AL_ItemWidgetFactory(int kind, QWidget* page, int channel)
    : QWidget(nullptr), m_page(page), m_kind(kind), m_channel(channel) {}

// Only the capability copy needs deleting by hand, because it is not a QObject child. Qt deletes
// the child widgets along with the panel.
AL_ItemWidgetFactory::~AL_ItemWidgetFactory() {
  delete m_capability;
  m_capability = nullptr;
}

// Keeps a private copy, so the caller's object may go away afterwards. A null argument leaves an
// earlier copy in place. Call it before setupItems, since the table's optional columns are chosen
// from this copy once.
void AL_ItemWidgetFactory::setCapability(const DeviceCapability* capability) {
  if (!capability) return;
  if (!m_capability) m_capability = new DeviceCapability();
  *m_capability = *capability;
  // The first two entry values are cleared in the copy only; the caller's structure keeps its own.
  m_capability->entries[0].value = 0;
  m_capability->entries[1].value = 0;
}

// setupTimeSlotTable compares this type when choosing the push column, so a value set after
// setupItems no longer changes the table.
void AL_ItemWidgetFactory::setDevModelType(int type) { m_devModelType = type; }

// ---------------------------------------------------------------------------
// setupItems

void AL_ItemWidgetFactory::setupItems() {
  // Once: a second call would fill the combos and the table again.
  if (!validKind(m_kind) || m_itemsDone) return;
  // The order of the steps below matters: configuring, the table and the preview all work on
  // widgets that createItemsOfKind has made. Configuring also runs while the table is still empty,
  // so the arming slots it triggers find no cells to change.
  m_itemsDone = true;
  createItemsOfKind();
  configureItems();
  if (hasTable(m_kind)) setupTimeSlotTable();
  if (hasPreview(m_kind)) setupPreviewBlock();
}

// Decides which rows a kind has purely by creating their widgets. Label, control and value field
// of a row are made together, because later steps skip a row when one of its parts is null.
void AL_ItemWidgetFactory::createItemsOfKind() {
  const int k = m_kind;
  // The humanoid detection answer decides once whether kind 4 has a push schedule.
  const bool humanPush = k == HumanDetection && RemoteCfgData::getInstance()->humanDetectAlarmPushTime.present;
  make(m_enableLabel, this);
  make(m_enableCombo, this);
  if (k == LicensePlate) {
    make(m_detectModeLabel, this);
    make(m_detectModeCombo, this);
  }
  if (isRegionKind(k) || isLineKind(k)) {
    make(m_directionLabel, this);
    make(m_directionCombo, this);
  }
  // License plates have no sensitivity row; they get a detection mode and a strong light slider
  // instead.
  if (k != LicensePlate) {
    make(m_sensitivityLabel, this);
    make(m_sensitivitySlider, this);
    make(m_sensitivityEdit, this);
  }
  if (isKind(k, {0, 1})) {
    make(m_alarmTimeLabel, this);
    make(m_alarmStartTimeEdit, this);
    make(m_alarmTimeDashLabel, this);
    make(m_alarmEndTimeEdit, this);
  }
  if (k != HighParabola) {
    make(m_lightAlarmLabel, this);
    make(m_lightAlarmCombo, this);
    make(m_audioAlarmLabel, this);
    make(m_audioAlarmCombo, this);
  }
  if (isKind(k, {0, 1, 2, 3})) {
    make(m_alarmDurationLabel, this);
    make(m_alarmDurationSlider, this);
    make(m_alarmDurationEdit, this);
  }
  // These kinds arm light and audio separately, so each gets an amount slider and an arming combo.
  // The arming combos control columns of the time slot table.
  if (isKind(k, {4, 5, 6, 7, 10, 11})) {
    make(m_lightDurationLabel, this);
    make(m_lightDurationSlider, this);
    make(m_lightDurationEdit, this);
    make(m_lightArmingLabel, this);
    make(m_lightArmingCombo, this);
    make(m_audioTimesLabel, this);
    make(m_audioTimesSlider, this);
    make(m_audioTimesEdit, this);
    make(m_audioArmingLabel, this);
    make(m_audioArmingCombo, this);
  }
  // For human detection the push row exists only if the device reported a push schedule;
  // setupTimeSlotTable tests the same flag for the matching column.
  if (isKind(k, {5, 6, 7, 10, 11}) || humanPush) {
    make(m_pushArmingLabel, this);
    make(m_pushArmingCombo, this);
  }
  if (k == LicensePlate) {
    make(m_strongLightLabel, this);
    make(m_strongLightSlider, this);
    make(m_strongLightEdit, this);
  }
  if (isKind(k, {5, 6, 7})) {
    make(m_redBlueArmingLabel, this);
    make(m_redBlueArmingCombo, this);
    make(m_trackArmingLabel, this);
    make(m_trackArmingCombo, this);
  }
  if (k == IotHumanoidAlarm) {
    make(m_iotTrackLabel, this);
    make(m_iotTrackCombo, this);
    make(m_iotTraceLabel, this);
    make(m_iotTraceCombo, this);
    make(m_iotRedBlueLabel, this);
    make(m_iotRedBlueCombo, this);
    make(m_iotPushLabel, this);
    make(m_iotPushCombo, this);
  }
  if (hasTable(k)) make(m_timeSlotTable, this);
  if (hasPreview(k)) {
    make(m_previewCaption, this);
    // Only one of the two view classes is created. previewView, previewOverlay and the play
    // methods ask direct3DViews again, so its answer must stay the same while the panel lives, or
    // they would pick the null member.
    if (direct3DViews()) {
      if (!m_previewViewD3D) m_previewViewD3D = new ZEL_VideoView_RmCfg_D3D(this);
    } else {
      if (!m_previewView) m_previewView = new ZEL_VideoView_RmCfg(this);
    }
    make(m_redrawButton, this);
    make(m_redrawHintLabel, this);
  }
  if (isKind(k, {0, 1, 2, 4, 5, 6, 9, 10, 11})) make(m_showBoxCheck, this);
  if (isKind(k, {0, 1, 2, 3, 5, 6, 9, 10, 11})) make(m_showLineCheck, this);
  if (isKind(k, {5, 6})) {
    make(m_humanoidTrackCheck, this);
    make(m_redBlueLightCheck, this);
    make(m_humanoidCenterCheck, this);
  }
  // The push checkbox follows the same humanPush condition as the arming combo, though its list of
  // kinds leaves out 7.
  if (isKind(k, {5, 6, 10, 11}) || humanPush) make(m_alarmPushCheck, this);
}

void AL_ItemWidgetFactory::configureItems() {
  const int k = m_kind;
  // Needed for texts held in a const char pointer, such as the result of titleText; the lookup
  // uses this class as the translation context.
  auto tr2 = [](const char* t) { return AL_ItemWidgetFactory::tr(t); };
  // The index is the value: 0 is off and 1 is on. onCrossBroundaryEnable_currentindexChanged
  // relies on 0 meaning off.
  auto onOff = [&](QComboBox* c) {
    c->insertItem(0, tr("Forbidden"));
    c->insertItem(1, tr("Enable"));
  };
  // Index 2 must remain the custom mode, because the arming slots enable a table column exactly
  // when they receive 2.
  auto arming = [&](QComboBox* c) {
    c->insertItem(0, tr("All day arming"));
    c->insertItem(1, tr("Night arming"));
    c->insertItem(2, tr("Custom arming"));
  };
  // The starting text is passed in because each caller connects valueChanged only afterwards. It
  // has to match lo, or the field would show a wrong value until the slider first moves.
  auto slider = [](QSlider* s, QLineEdit* e, int lo, int hi, const QString& text) {
    s->setOrientation(Qt::Horizontal);
    s->setRange(lo, hi);
    s->setValue(lo);
    e->setText(text);
    e->setReadOnly(true);
  };
  using Combo = void (QComboBox::*)(int);
  // QOverload picks the int version of the signal, which is ambiguous in Qt versions where
  // currentIndexChanged also has a QString overload.
  const Combo changed = QOverload<int>::of(&QComboBox::currentIndexChanged);

  if (m_enableLabel && m_enableCombo) {
    m_enableLabel->setText(tr2(titleText(k)));
    onOff(m_enableCombo);
    // Inserting the first item made index 0 current. Going back to no selection ensures that a
    // later setCurrentIndex(0) is a real change and emits the signal; otherwise the controls of a
    // switched-off detection would stay enabled.
    m_enableCombo->setCurrentIndex(-1);
    connect(m_enableCombo, changed, this, &AL_ItemWidgetFactory::onCrossBroundaryEnable_currentindexChanged);
    if (k == HumanCrossLine) {
      // At least 50 and 80, and never narrower than the texts.
      m_enableLabel->setMinimumWidth(std::max(50, m_enableLabel->minimumSizeHint().width()));
      m_enableCombo->setMinimumWidth(std::max(80, m_enableCombo->minimumSizeHint().width()));
    }
  }
  if (m_detectModeLabel && m_detectModeCombo) {
    m_detectModeLabel->setText(tr("Detection mode"));
    m_detectModeCombo->insertItem(0, tr("Real-time mode"));
    m_detectModeCombo->insertItem(1, tr("Coil mode"));
    m_detectModeCombo->setCurrentIndex(0);
  }
  if (m_directionLabel && m_directionCombo) {
    m_directionLabel->setText(tr("Direction"));
    m_directionCombo->insertItem(0, tr("Bothway"));
    // The meaning of index 1 depends on the kind: entering for a region, one way for a line. Index
    // 0 is both ways in either case.
    if (isRegionKind(k)) {
      m_directionCombo->insertItem(1, tr("Enter"));
      m_directionCombo->insertItem(2, tr("Leave"));
    } else {
      m_directionCombo->insertItem(1, tr("One way"));
    }
    m_directionCombo->setCurrentIndex(0);
    connect(m_directionCombo, changed, this, &AL_ItemWidgetFactory::onDerection_currentindexChanged);
  }
  setupSensitivityRow();
  if (m_alarmTimeLabel && m_alarmStartTimeEdit && m_alarmEndTimeEdit && m_alarmTimeDashLabel) {
    m_alarmTimeLabel->setText(tr("AlarmTime"));
    m_alarmTimeDashLabel->setText(QStringLiteral("-"));
    // Both ends start at midnight. The display format itself goes through tr, so a translation can
    // change how the time is shown.
    for (QTimeEdit* e : {m_alarmStartTimeEdit, m_alarmEndTimeEdit}) {
      e->setDisplayFormat(tr("hh:mm:ss"));
      e->setTime(QTime(0, 0, 0));
    }
  }
  if (m_lightAlarmLabel && m_lightAlarmCombo) {
    m_lightAlarmLabel->setText(tr("LightAlarm"));
    onOff(m_lightAlarmCombo);
    m_lightAlarmCombo->setCurrentIndex(0);
  }
  if (m_audioAlarmLabel && m_audioAlarmCombo) {
    m_audioAlarmLabel->setText(tr("AudioAlarm"));
    onOff(m_audioAlarmCombo);
    m_audioAlarmCombo->setCurrentIndex(0);
  }
  if (m_alarmDurationLabel && m_alarmDurationSlider && m_alarmDurationEdit) {
    m_alarmDurationLabel->setText(tr("AlarmDuration"));
    // The range is 1 to 60 and the field starts as "1 s"; onSetAlarmDurationValue rewrites it on
    // each slider change.
    slider(m_alarmDurationSlider, m_alarmDurationEdit, 1, 60, tr("%1 s").arg(1));
    connect(m_alarmDurationSlider, &QSlider::valueChanged, this, &AL_ItemWidgetFactory::onSetAlarmDurationValue);
  }
  if (m_lightDurationLabel && m_lightDurationSlider && m_lightDurationEdit) {
    m_lightDurationLabel->setText(tr("Light Alarm Duration"));
    slider(m_lightDurationSlider, m_lightDurationEdit, 1, 60, tr("%1 s").arg(1));
    connect(m_lightDurationSlider, &QSlider::valueChanged, this, &AL_ItemWidgetFactory::onSetLightAlarmDurationValue);
  }
  if (m_lightArmingLabel && m_lightArmingCombo) {
    m_lightArmingLabel->setText(tr("LightAlarmArmingMode"));
    arming(m_lightArmingCombo);
    // The slot is connected before index 2 is chosen, so it does fire, but the table has no rows
    // yet and nothing changes. The cells built later start enabled, which agrees with custom
    // arming.
    connect(m_lightArmingCombo, changed, this, &AL_ItemWidgetFactory::onLightAlarmArmingModeChanged);
    m_lightArmingCombo->setCurrentIndex(2);
  }
  if (m_audioTimesLabel && m_audioTimesSlider && m_audioTimesEdit) {
    m_audioTimesLabel->setText(tr("AudioAlarmTimes"));
    slider(m_audioTimesSlider, m_audioTimesEdit, 1, 10, QStringLiteral("1"));
    // The default page step of 10 would jump across the whole range of 1 to 10 with one click
    // beside the handle.
    m_audioTimesSlider->setPageStep(1);
    connect(m_audioTimesSlider, &QSlider::valueChanged, this, &AL_ItemWidgetFactory::onSetAudioAlarmTimesValue);
  }
  if (m_audioArmingLabel && m_audioArmingCombo) {
    m_audioArmingLabel->setText(tr("AudioAlarmArmingMode"));
    arming(m_audioArmingCombo);
    connect(m_audioArmingCombo, changed, this, &AL_ItemWidgetFactory::onAudioAlarmArmingModeChanged);
    m_audioArmingCombo->setCurrentIndex(2);
  }
  if (m_pushArmingLabel && m_pushArmingCombo) {
    m_pushArmingLabel->setText(tr("AlarmPushArmingMode"));
    arming(m_pushArmingCombo);
    // The two branches differ only in whether the slot fires for the initial choice. With no table
    // rows at this stage, both end in the same state.
    if (k == HumanDetection) {
      m_pushArmingCombo->setCurrentIndex(2);
      connect(m_pushArmingCombo, changed, this, &AL_ItemWidgetFactory::onAlarmPushArmingModeChanged);
    } else {
      connect(m_pushArmingCombo, changed, this, &AL_ItemWidgetFactory::onAlarmPushArmingModeChanged);
      m_pushArmingCombo->setCurrentIndex(2);
    }
  }
  if (m_strongLightLabel && m_strongLightSlider && m_strongLightEdit) {
    m_strongLightLabel->setText(tr("Strong light suppression"));
    slider(m_strongLightSlider, m_strongLightEdit, 1, 100, QStringLiteral("1"));
    connect(m_strongLightSlider, &QSlider::valueChanged, this, &AL_ItemWidgetFactory::onSetStrongLightSupprSensValue);
  }
  if (m_redBlueArmingLabel && m_redBlueArmingCombo) {
    m_redBlueArmingLabel->setText(tr("RedBlueLightAlarmArmingMode"));
    arming(m_redBlueArmingCombo);
    m_redBlueArmingCombo->setCurrentIndex(0);
    connect(m_redBlueArmingCombo, changed, this, &AL_ItemWidgetFactory::onRedBlueLightAlarmArmingModeChanged);
  }
  if (m_trackArmingLabel && m_trackArmingCombo) {
    m_trackArmingLabel->setText(tr("TrackAlarmArmingMode"));
    arming(m_trackArmingCombo);
    m_trackArmingCombo->setCurrentIndex(0);
    connect(m_trackArmingCombo, changed, this, &AL_ItemWidgetFactory::onTrackAlarmArmingModeChanged);
  }
  // QT_TR_NOOP keeps the literals untranslated in this table while marking them for translation;
  // the loop below translates them and passes over rows whose widgets were not created.
  const struct {
    QLabel* label;
    QComboBox* combo;
    const char* text;
  } iotRows[] = {
      {m_iotTrackLabel, m_iotTrackCombo, QT_TR_NOOP("humanoid track")},
      {m_iotTraceLabel, m_iotTraceCombo, QT_TR_NOOP("humanoid trace")},
      {m_iotRedBlueLabel, m_iotRedBlueCombo, QT_TR_NOOP("red and blue lights alarm")},
      {m_iotPushLabel, m_iotPushCombo, QT_TR_NOOP("alarm push")},
  };
  for (const auto& r : iotRows) {
    if (!r.label || !r.combo) continue;
    r.label->setText(tr(r.text));
    r.combo->addItem(tr("forbidden"));
    r.combo->addItem(tr("enable"));
    r.combo->setCurrentIndex(0);
  }
  // Each field is measured with the longest value its slider can give, so it does not have to grow
  // while the slider moves. Fields that were not created are ignored.
  fitValueField(m_alarmDurationEdit, {tr("%1 s").arg(60)});
  fitValueField(m_lightDurationEdit, {tr("%1 s").arg(60)});
  fitValueField(m_audioTimesEdit, {QStringLiteral("10")});
  fitValueField(m_strongLightEdit, {QStringLiteral("100")});
  // High parabola uses this same checkbox member under another text, so code reading it has to
  // take the kind into account.
  if (m_showBoxCheck) m_showBoxCheck->setText(k == HighParabola ? tr("ShowTrackLine") : tr("ShowIdentifyBox"));
  if (m_showLineCheck) m_showLineCheck->setText(tr("ShowWarningLine"));
  if (m_humanoidTrackCheck) m_humanoidTrackCheck->setText(tr("humanoid track"));
  if (m_alarmPushCheck) m_alarmPushCheck->setText(tr("alarm push"));
  if (m_redBlueLightCheck) m_redBlueLightCheck->setText(tr("red and blue lights alarm"));
  if (m_humanoidCenterCheck) m_humanoidCenterCheck->setText(tr("humanoid center"));
}

// The slider holds a level from 0 to 4, not a percentage; levelToSensitivity and
// sensitivityToLevel convert between the two.
void AL_ItemWidgetFactory::setupSensitivityRow() {
  if (m_sensitivityLabel) m_sensitivityLabel->setText(tr("Sensitivity"));
  if (m_sensitivitySlider) {
    m_sensitivitySlider->setOrientation(Qt::Horizontal);
    m_sensitivitySlider->setRange(0, 4);
    // Level 1 matches the fallback in sensitivityLevelText. The change slot is not connected yet,
    // so the field text is set explicitly further down.
    m_sensitivitySlider->setValue(1);
    m_sensitivitySlider->setTickInterval(1);
    m_sensitivitySlider->setSingleStep(1);
    m_sensitivitySlider->setPageStep(1);
    m_sensitivitySlider->setTickPosition(QSlider::TicksAbove);
    connect(m_sensitivitySlider, &QSlider::valueChanged, this, &AL_ItemWidgetFactory::onSetSensitivityValue,
            Qt::UniqueConnection);
  }
  if (m_sensitivityEdit) {
    m_sensitivityEdit->setText(sensitivityLevelText());
    m_sensitivityEdit->setReadOnly(true);
    // All five level names are measured, because in translation any of them may be the longest.
    fitValueField(m_sensitivityEdit, {tr("low"), tr("standard-"), tr("standard"), tr("standard+"), tr("high")});
  }
}

// Collects the headers first, since their number and order fix the column indexes, then sizes the
// table and fills four rows. Column 0 holds the row number and the others hold time slot cells.
void AL_ItemWidgetFactory::setupTimeSlotTable() {
  QTableWidget* t = m_timeSlotTable;
  if (!t) return;
  QStringList headers;
  headers << tr("Time slot");
  const int k = m_kind;
  // The index is taken before the text is appended, so it is the new column's own position. After
  // "Time slot", light and audible, the size is 3: push gets column 3 and IO column 4, but without
  // push, IO gets column 3.
  auto addOptional = [&](const QString& text, int* column) {
    *column = headers.size();
    headers << text;
  };
  // A recognition column goes in at index 1 and moves the light and audible periods to columns 2
  // and 3.
  if (k == FaceRecognition) headers << tr("Face recognition period");
  if (k == LicensePlate) headers << tr("License plate recognition period");
  headers << tr("Light alarm period") << tr("Audible alarm period");
  if (k == HumanDetection) {
    if (RemoteCfgData::getInstance()->humanDetectAlarmPushTime.present)
      addOptional(tr("Alarm push peroid"), &m_pushColumn);
  } else if (isKind(k, {5, 6, 7})) {
    // Without a capability copy, the table keeps just the slot number, light and audible columns.
    if (m_capability) {
      // The push column needs both the capability flag and model type 101; the two columns after
      // it depend on one flag each.
      if (m_capability->OfflinePushMsg && m_devModelType == 101) addOptional(tr("Alarm push peroid"), &m_pushColumn);
      if (m_capability->SUPPORT_IOALARM) addOptional(tr("IO alarm period"), &m_ioColumn);
      if (m_capability->iot_ptz_track) addOptional(tr("Track alram period"), &m_trackColumn);
    }
  } else if (isKind(k, {10, 11})) {
    addOptional(tr("Alarm push peroid"), &m_pushColumn);
  }
  // The column count comes first because labels are applied only to columns that already exist.
  t->setColumnCount(headers.size());
  t->setHorizontalHeaderLabels(headers);
  t->setEditTriggers(QAbstractItemView::NoEditTriggers);
  t->horizontalHeader()->setHighlightSections(false);
  t->verticalHeader()->setVisible(false);
  t->setSelectionBehavior(QAbstractItemView::SelectRows);
  t->setSelectionMode(QAbstractItemView::SingleSelection);
  t->setStyleSheet(QStringLiteral("selection-background-color:lightblue;"));
  t->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  // Must follow the call for all sections, which would otherwise overwrite this exception. Column
  // 0 then takes only the width its content needs and the others share the rest.
  t->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  t->verticalHeader()->setDefaultSectionSize(21);
  if (isKind(k, {2, 3, 4})) t->verticalHeader()->setStretchLastSection(true);
  // Wide enough for every header text: the stretched sections share the
  // width equally, so each needs the room of the widest.
  int widest = 0;
  // Starts at 1 because column 0 is not stretched and is added to the width separately.
  for (int c = 1; c < headers.size(); ++c) widest = std::max(widest, t->fontMetrics().horizontalAdvance(headers[c]));
  // Allows 16 pixels beyond the text in each column. With a frame of 1, a first header of 50, a
  // widest header of 100 and four columns, this gives 2 + 50 + 16 + 3 * 116 = 416.
  t->setMinimumWidth(2 * t->frameWidth() + t->fontMetrics().horizontalAdvance(headers[0]) + 16 +
                     (headers.size() - 1) * (widest + 16));
  // All four slots stay in view under the header.
  t->setMinimumHeight(2 * t->frameWidth() + t->horizontalHeader()->sizeHint().height() + 4 * 21);
  t->clearContents();
  t->setRowCount(0);
  // The loop over columns is the outer one, so the pass for column 0 inserts all four rows before
  // any cell widget is set in them.
  for (int c = 0; c < t->columnCount(); ++c) {
    for (int r = 0; r < 4; ++r) {
      if (c == 0) {
        t->insertRow(r);
        auto* item = new QTableWidgetItem(QString::number(r + 1));
        item->setTextAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        t->setItem(r, 0, item);
      } else if (QWidget* cell = makeTimeSlotCell()) {
        // The table takes ownership of the cell widget from here on.
        t->setCellWidget(r, c, cell);
      }
    }
  }
}

// Builds one cell as start label, dash, end label and add button. These layout positions, 0 to 3,
// are a contract: the show, read and write methods for slots find the parts by index alone.
QWidget* AL_ItemWidgetFactory::makeTimeSlotCell() {
  auto* cell = new QWidget(this);
  auto* layout = new QHBoxLayout(cell);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* start = new MyLabel(this);
  auto* dash = new MyLabel(this);
  auto* end = new MyLabel(this);
  auto* add = new QPushButton(this);
  start->setText(QLatin1String(kEmptySlot));
  start->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  dash->setText(QStringLiteral("-"));
  dash->setAlignment(Qt::AlignCenter);
  end->setText(QLatin1String(kEmptySlot));
  end->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  add->setFixedSize(16, 16);
  setButtonStyleSheet(add, SKIN_MAINWINDOW, QStringLiteral("add.png"), QStringLiteral("addA.png"),
                      QStringLiteral("addA.png"), QString(), QString());
  // Adding the widgets to the layout makes the cell their parent in place of the panel.
  // onTimeSoltEditWidgetClicked depends on this, as it finds the cell through parentWidget.
  for (QWidget* w : std::initializer_list<QWidget*>{start, dash, end, add}) layout->addWidget(w, 0, Qt::AlignCenter);
  // A new cell is in its empty state, with only the add button showing; showTimeSlotFilled swaps
  // the two groups.
  for (QWidget* w : std::initializer_list<QWidget*>{start, dash, end}) w->setHidden(true);
  // The labels open the same editor as the button, so a filled slot can still be changed once its
  // add button is hidden.
  for (MyLabel* l : {start, dash, end})
    connect(l, &MyLabel::clicked, this, &AL_ItemWidgetFactory::onTimeSoltEditWidgetClicked);
  connect(add, &QPushButton::clicked, this, &AL_ItemWidgetFactory::onTimeSoltEditWidgetClicked);
  return cell;
}

void AL_ItemWidgetFactory::setupPreviewBlock() {
  if (m_previewCaption) m_previewCaption->setText(tr("DrawLine Region"));
  // The shape is shown but locked at first. Editing is switched on in onReDrawLineBtnClicked, so
  // clicks on the preview do not alter the shape by accident.
  if (OverlayEditors* o = previewOverlay()) {
    const int k = m_kind;
    if (isRegionKind(k)) {
      o->setRegionVisible(1);
      o->setRegionEditable(0);
    } else if (isLineKind(k)) {
      o->setCrossLineVisible(1);
      o->setCrossLineEditable(0);
    } else if (k == FaceRecognition) {
      o->setFaceAreaVisible(1);
      o->setFaceAreaEditable(0);
    } else if (k == LicensePlate) {
      o->setPlateAreaVisible(1);
      o->setPlateAreaEditable(0);
    } else if (k == HighParabola) {
      o->setParabolaAreaVisible(1);
      o->setParabolaAreaEditable(0);
    }
  }
  if (m_redrawButton) {
    m_redrawButton->setImageName(buttonPicture());
    m_redrawButton->setText(tr("ReDrawLine"));
    connect(m_redrawButton, &QPushButton::clicked, this, &AL_ItemWidgetFactory::onReDrawLineBtnClicked,
            Qt::UniqueConnection);
  }
  // A line is drawn with two points and the other shapes with four corners, hence the two hints.
  if (m_redrawHintLabel)
    m_redrawHintLabel->setText(
        isLineKind(m_kind)
            ? tr("After clicking \"ReDrawLine\", Click the start and end \nof the boundary in the line drawing area")
            : tr("After clicking \"ReDrawLine\", click the four \ncorners of the target area in the line drawing area"));
}

// ---------------------------------------------------------------------------
// layoutItems

void AL_ItemWidgetFactory::layoutItems() {
  // Call setupItems first. Rows whose widgets are missing are skipped without notice, and the flag
  // below prevents a second attempt from adding them later.
  if (m_layoutDone || !validKind(m_kind)) return;  // a kind without rows stays empty
  m_layoutDone = true;
  auto* grid = new QGridLayout();
  grid->setSpacing(10);
  // A blank label takes row 0 as space above the settings, so the real rows count from 1.
  grid->addWidget(new QLabel(this), 0, 0);
  int row = 1;
  // The row number advances only when something was placed, so rows a kind lacks leave no gap. If
  // direction is missing, the next existing row moves up directly below enable.
  auto pair = [&](QWidget* label, QWidget* control) {
    if (!label || !control) return;
    grid->addWidget(label, row, 0);
    grid->addWidget(control, row, 1);
    ++row;
  };
  // Puts several controls into one grid cell; the number paired with each is its stretch factor.
  // The controls become children of the new box, which belongs to the panel.
  auto container = [&](std::initializer_list<std::pair<QWidget*, int>> parts) {
    auto* box = new QWidget(this);
    auto* l = new QHBoxLayout(box);
    l->setContentsMargins(0, 0, 0, 0);
    for (const auto& p : parts) l->addWidget(p.first, p.second);
    return box;
  };
  // Slider and field share the width 9 to 1. All three parts must exist, otherwise the row is left
  // out and the number is not used up.
  auto sliderRow = [&](QWidget* label, QSlider* s, QLineEdit* e) -> QWidget* {
    if (!label || !s || !e) return nullptr;
    QWidget* box = container({{s, 9}, {e, 1}});
    grid->addWidget(label, row, 0);
    grid->addWidget(box, row, 1);
    ++row;
    return box;
  };
  // The order of these calls is the order on screen; each one does nothing for a row the kind does
  // not have.
  pair(m_enableLabel, m_enableCombo);
  pair(m_directionLabel, m_directionCombo);
  pair(m_detectModeLabel, m_detectModeCombo);
  sliderRow(m_sensitivityLabel, m_sensitivitySlider, m_sensitivityEdit);
  if (m_alarmTimeLabel && m_alarmStartTimeEdit && m_alarmTimeDashLabel && m_alarmEndTimeEdit) {
    grid->addWidget(m_alarmTimeLabel, row, 0);
    grid->addWidget(container({{m_alarmStartTimeEdit, 4}, {m_alarmTimeDashLabel, 1}, {m_alarmEndTimeEdit, 4}}), row, 1);
    ++row;
  }
  pair(m_lightAlarmLabel, m_lightAlarmCombo);
  sliderRow(m_lightDurationLabel, m_lightDurationSlider, m_lightDurationEdit);
  pair(m_lightArmingLabel, m_lightArmingCombo);
  pair(m_audioAlarmLabel, m_audioAlarmCombo);
  sliderRow(m_audioTimesLabel, m_audioTimesSlider, m_audioTimesEdit);
  pair(m_audioArmingLabel, m_audioArmingCombo);
  pair(m_pushArmingLabel, m_pushArmingCombo);
  pair(m_redBlueArmingLabel, m_redBlueArmingCombo);
  pair(m_trackArmingLabel, m_trackArmingCombo);
  // Unlike sliderRow, this row is placed even when its label is missing, and the same goes for the
  // strong light row below.
  if (m_alarmDurationSlider && m_alarmDurationEdit) {
    if (m_alarmDurationLabel) grid->addWidget(m_alarmDurationLabel, row, 0);
    grid->addWidget(container({{m_alarmDurationSlider, 9}, {m_alarmDurationEdit, 1}}), row, 1);
    ++row;
  }
  if (m_strongLightSlider && m_strongLightEdit) {
    if (m_strongLightLabel) {
      // At least 50; no maximum of 100, which cut the text in most fonts.
      m_strongLightLabel->setMinimumWidth(50);
      grid->addWidget(m_strongLightLabel, row, 0);
    }
    QWidget* box = container({{m_strongLightSlider, 9}, {m_strongLightEdit, 1}});
    box->setMinimumWidth(80);
    box->setMaximumWidth(200);
    grid->addWidget(box, row, 1);
    ++row;
  }

  auto* left = new QVBoxLayout();
  left->addLayout(grid);
  // The stretch takes up spare height, which keeps the rows together at the top.
  left->addStretch(4);

  auto* right = new QVBoxLayout();
  right->setSpacing(5);
  auto* captionRow = new QHBoxLayout();
  captionRow->addStretch();
  if (m_previewCaption) captionRow->addWidget(m_previewCaption);
  captionRow->addStretch();
  right->addLayout(captionRow, 1);
  // The view gets 8 parts of the height against 1 each for the caption and button rows and 3 for
  // the empty space below.
  if (QWidget* view = previewView()) right->addWidget(view, 8);
  if (m_redrawButton) {
    auto* buttonRow = new QHBoxLayout();
    buttonRow->addStretch();
    buttonRow->addWidget(m_redrawButton);
    buttonRow->addStretch();
    right->addLayout(buttonRow, 1);
    if (m_redrawHintLabel) right->addWidget(m_redrawHintLabel);
    right->addStretch(3);
  }

  auto* top = new QHBoxLayout();
  top->addLayout(left);
  top->addStretch();
  top->addLayout(right);
  top->addStretch();

  auto* tableGrid = new QGridLayout();
  if (m_timeSlotTable) tableGrid->addWidget(m_timeSlotTable, 0, 0, 1, 2);

  // Created without a parent, so nothing owns this grid until it is added to the bottom layout. If
  // no checkbox or combo was placed, it is deleted there instead.
  auto* checks = new QGridLayout();
  // Holds the last row used in column 0. For kind 5, track goes to (0,1), center to (1,1), box to
  // (2,0), push to (2,1), line to (3,0) and the red and blue lights to (3,1).
  int r = 0;
  bool anyCheck = false;
  auto place = [&](QWidget* w, int rr, int cc) {
    if (!w) return;
    checks->addWidget(w, rr, cc);
    anyCheck = true;
  };
  if (m_humanoidTrackCheck) place(m_humanoidTrackCheck, 0, 1);
  if (m_humanoidCenterCheck) {
    place(m_humanoidCenterCheck, 1, 1);
    r = 1;
  }
  if (m_showBoxCheck) {
    place(m_showBoxCheck, r + 1, 0);
    r = r + 1;
  }
  // Does not advance r, so the push checkbox sits beside the box checkbox in the same row; place
  // ignores a null widget.
  place(m_alarmPushCheck, r, 1);
  if (m_showLineCheck) {
    place(m_showLineCheck, r + 1, 0);
    r = r + 1;
  }
  place(m_redBlueLightCheck, r, 1);
  const struct {
    QLabel* label;
    QComboBox* combo;
  } iotRows[] = {{m_iotTrackLabel, m_iotTrackCombo},
                 {m_iotTraceLabel, m_iotTraceCombo},
                 {m_iotPushLabel, m_iotPushCombo},
                 {m_iotRedBlueLabel, m_iotRedBlueCombo}};
  bool firstIot = true;
  for (const auto& iot : iotRows) {
    if (!iot.label || !iot.combo) continue;
    // The first row goes below the checkboxes, or into row 0 if they left r at 0. With r at 2 the
    // four rows take 3 to 6, otherwise 0 to 3.
    if (firstIot) {
      if (r != 0) r = r + 1;
      firstIot = false;
    } else {
      r = r + 1;
    }
    place(iot.label, r, 0);
    place(iot.combo, r, 1);
    // The blank label fills column 2, which also gets a stretch factor, so the combos do not
    // spread over the full width.
    checks->addWidget(new QLabel(this), r, 2);
  }
  if (m_iotPushCombo) {
    checks->setColumnStretch(0, 1);
    checks->setColumnStretch(1, 2);
    checks->setColumnStretch(2, 2);
  } else if (m_timeSlotTable) {
    checks->setColumnStretch(0, 1);
    checks->setColumnStretch(1, 2);
  } else {
    checks->setColumnStretch(0, 1);
    checks->setColumnStretch(1, 2);
    checks->setColumnStretch(2, 2);
    // Without a table or these combos, a blank label holds the table's place in the grid.
    tableGrid->addWidget(new QLabel(this), 0, 0, 1, 2);
  }
  checks->setContentsMargins(5, 0, 0, 0);

  auto* bottom = new QVBoxLayout();
  bottom->addLayout(tableGrid);
  if (anyCheck)
    bottom->addLayout(checks);
  else
    delete checks;

  auto* panelLayout = new QVBoxLayout();
  panelLayout->addLayout(top);
  panelLayout->addLayout(bottom);
  panelLayout->addStretch();
  // Installing the outer layout also makes the panel the owner of the nested layouts and the
  // parent of the widgets placed directly in them.
  setLayout(panelLayout);
}

// ---------------------------------------------------------------------------
// Values

QWidget* AL_ItemWidgetFactory::previewView() const {
  // Repeats the choice made in createItemsOfKind. The result is null for kinds without a preview
  // and before setupItems has run.
  if (direct3DViews()) return m_previewViewD3D;
  return m_previewView;
}

// Returns the same object as previewView, but through the drawing interface both view classes
// share, so callers need not know which one is in use.
OverlayEditors* AL_ItemWidgetFactory::previewOverlay() const {
  if (direct3DViews()) return m_previewViewD3D;
  return m_previewView;
}

// A panel without a preview counts as not playing.
bool AL_ItemWidgetFactory::isPreviewPlaying() const {
  if (direct3DViews()) return m_previewViewD3D && m_previewViewD3D->isPlaying();
  return m_previewView && m_previewView->isPlaying();
}

// Returns -1 when there is no view, otherwise whatever the view's own startPlay returns.
int AL_ItemWidgetFactory::startPreviewPlay(ORV_DEV_INFO* dev, void* userData, int stream) {
  if (direct3DViews()) return m_previewViewD3D ? m_previewViewD3D->startPlay(dev, userData, stream) : -1;
  return m_previewView ? m_previewView->startPlay(dev, userData, stream) : -1;
}

int AL_ItemWidgetFactory::stopPreviewPlay(ORV_DEV_INFO* dev, int stream) {
  if (direct3DViews()) return m_previewViewD3D ? m_previewViewD3D->stopPlay(dev, stream) : -1;
  return m_previewView ? m_previewView->stopPlay(dev, stream) : -1;
}

// Levels outside 0 to 4 are clamped before the lookup, so the array index stays in range: -2 gives
// 3 and 9 gives 100.
int AL_ItemWidgetFactory::levelToSensitivity(int level) {
  static const int kPercent[5] = {3, 9, 25, 65, 100};
  if (level < 0) level = 0;
  if (level > 4) level = 4;
  return kPercent[level];
}

// Each percentage from levelToSensitivity maps back to its own level, but other values do not
// survive the round trip: 50 becomes level 3, which reads back as 65. The upper bound of level 3
// is 70, above its own value of 65.
int AL_ItemWidgetFactory::sensitivityToLevel(int percent) {
  if (percent <= 3) return 0;
  if (percent <= 9) return 1;
  if (percent <= 25) return 2;
  if (percent <= 70) return 3;
  return 4;
}

// Without a slider the result is 0, a value no level produces; hasSensitivity tells the two cases
// apart directly.
int AL_ItemWidgetFactory::sensitivity() const {
  return m_sensitivitySlider ? levelToSensitivity(m_sensitivitySlider->value()) : 0;
}

// Only the level is kept, so sensitivity may return another number than was set. The text field
// follows through the slider's valueChanged signal.
void AL_ItemWidgetFactory::setSensitivity(int percent) {
  if (m_sensitivitySlider) m_sensitivitySlider->setValue(sensitivityToLevel(percent));
}

bool AL_ItemWidgetFactory::hasSensitivity() const { return m_sensitivitySlider != nullptr; }

// Level 4 is covered by the default branch. Without a slider the text is that of level 1, the
// slider's own starting value.
QString AL_ItemWidgetFactory::sensitivityLevelText() const {
  const int level = m_sensitivitySlider ? m_sensitivitySlider->value() : 1;
  switch (level) {
    case 0: return tr("low");
    case 1: return tr("standard-");
    case 2: return tr("standard");
    case 3: return tr("standard+");
    default: return tr("high");
  }
}

// Covers the light and audio rows and the whole table, but not the push arming or alarm duration
// rows. Slider and field are hidden one by one, because the box around them is not kept in a
// member.
void AL_ItemWidgetFactory::setAlarmActionRowsVisible(bool visible) {
  for (QWidget* w : std::initializer_list<QWidget*>{
           m_lightAlarmLabel, m_lightAlarmCombo, m_lightDurationLabel, m_lightDurationSlider, m_lightDurationEdit,
           m_lightArmingLabel, m_lightArmingCombo, m_audioAlarmLabel, m_audioAlarmCombo, m_audioTimesLabel,
           m_audioTimesSlider, m_audioTimesEdit, m_audioArmingLabel, m_audioArmingCombo, m_timeSlotTable})
    if (w) w->setVisible(visible);
}

void AL_ItemWidgetFactory::setTrackRowsVisible(bool visible) {
  for (QWidget* w : std::initializer_list<QWidget*>{m_iotTrackLabel, m_iotTrackCombo, m_iotTraceLabel, m_iotTraceCombo})
    if (w) w->setVisible(visible);
}

// Items 0, 1 and 2 are the start, dash and end labels. Item 3 is a button, so the cast fails and
// nothing is written; a null cell is ignored in the same way.
void AL_ItemWidgetFactory::setTimeSlotLabel(QWidget* cell, int item, const QString& text) {
  if (auto* label = qobject_cast<QLabel*>(itemWidget(cell, item))) label->setText(text);
}

QString AL_ItemWidgetFactory::timeSlotLabel(QWidget* cell, int item) {
  if (auto* label = qobject_cast<QLabel*>(itemWidget(cell, item))) return label->text();
  return QString();
}

// Changes only what is visible and returns the add button, or null for an unsuitable cell. The
// label texts stay as they are, and timeSlotText reads texts, so clearing a slot also means
// setting both ends back to 00:00:00.
QWidget* AL_ItemWidgetFactory::showTimeSlotEmpty(QWidget* cell) {
  QHBoxLayout* l = cellLayout(cell);
  if (!l || l->count() < 4) return nullptr;
  QWidget* w[4] = {itemWidget(cell, 0), itemWidget(cell, 1), itemWidget(cell, 2), itemWidget(cell, 3)};
  if (w[0] && w[1] && w[2]) {
    if (w[3]) w[3]->setHidden(false);
    for (int i = 0; i < 3; ++i) w[i]->setHidden(true);
  }
  return w[3];
}

// The reverse of showTimeSlotEmpty: it shows the three labels and hides the add button. The times
// have to be written separately with setTimeSlotLabel.
QWidget* AL_ItemWidgetFactory::showTimeSlotFilled(QWidget* cell) {
  QHBoxLayout* l = cellLayout(cell);
  if (!l || l->count() < 4) return nullptr;
  QWidget* w[4] = {itemWidget(cell, 0), itemWidget(cell, 1), itemWidget(cell, 2), itemWidget(cell, 3)};
  if (w[0] && w[1] && w[2]) {
    if (w[3]) w[3]->setHidden(true);
    for (int i = 0; i < 3; ++i) w[i]->setHidden(false);
  }
  return w[3];
}

// Column 0 holds plain table items rather than widgets, so it gives null, as does a position
// outside the table.
QWidget* AL_ItemWidgetFactory::timeSlotCell(int row, int column) const {
  return m_timeSlotTable ? m_timeSlotTable->cellWidget(row, column) : nullptr;
}

// Joins the filled slots of one column, for example "[08:00:00-18:00:00],[20:00:00-22:00:00],".
// Every entry ends with a comma, including the last.
QString AL_ItemWidgetFactory::timeSlotText(int column, int* count) const {
  if (!m_timeSlotTable) return QString();
  QString result = QLatin1String("");
  int filled = 0;
  for (int row = 0; row < 4; ++row) {
    QWidget* cell = timeSlotCell(row, column);
    auto* a = qobject_cast<QLabel*>(itemWidget(cell, 0));
    auto* b = qobject_cast<QLabel*>(itemWidget(cell, 1));
    auto* c = qobject_cast<QLabel*>(itemWidget(cell, 2));
    if (!a || !b || !c) continue;
    // A slot is skipped only if both ends are 00:00:00. One from 00:00:00 to 06:00:00 still
    // counts.
    if (a->text() == QLatin1String(kEmptySlot) && c->text() == QLatin1String(kEmptySlot)) continue;
    result += QLatin1Char('[') + a->text() + b->text() + c->text() + QLatin1String("],");
    ++filled;
  }
  // The count is optional. It is left unwritten when the table does not exist, because the method
  // returns earlier, so callers should initialise it.
  if (count) *count = filled;
  return result;
}

// Unlike timeSlotText, keeps empty slots, so positions stay aligned with rows. One filled and one
// empty row give "08:00:00,18:00:00,00:00:00,00:00:00,". Rows past the end of the table have no
// cell and add nothing.
QString AL_ItemWidgetFactory::timeSlotValues(int column, int rows) const {
  if (!m_timeSlotTable) return QString();
  QString result = QLatin1String("");
  for (int row = 0; row < rows; ++row) {
    QWidget* cell = timeSlotCell(row, column);
    auto* a = qobject_cast<QLabel*>(itemWidget(cell, 0));
    auto* c = qobject_cast<QLabel*>(itemWidget(cell, 2));
    if (!a || !c) continue;
    result += a->text() + QLatin1Char(',') + c->text() + QLatin1Char(',');
  }
  return result;
}

// ---------------------------------------------------------------------------
// Slots

void AL_ItemWidgetFactory::onSetSensitivityValue(int) {
  // The argument is ignored; the text is worked out again from the slider, which already holds the
  // new value when the signal arrives. The other value slots work the same way.
  if (m_sensitivityEdit) m_sensitivityEdit->setText(sensitivityLevelText());
}

void AL_ItemWidgetFactory::onSetAlarmDurationValue(int) {
  if (m_alarmDurationEdit && m_alarmDurationSlider)
    m_alarmDurationEdit->setText(tr("%1 s").arg(m_alarmDurationSlider->value()));
}

void AL_ItemWidgetFactory::onSetStrongLightSupprSensValue(int) {
  if (m_strongLightEdit && m_strongLightSlider)
    m_strongLightEdit->setText(QStringLiteral("%1").arg(m_strongLightSlider->value()));
}

void AL_ItemWidgetFactory::onSetLightAlarmDurationValue(int) {
  if (m_lightDurationEdit && m_lightDurationSlider)
    m_lightDurationEdit->setText(tr("%1 s").arg(m_lightDurationSlider->value()));
}

void AL_ItemWidgetFactory::onSetAudioAlarmTimesValue(int) {
  if (m_audioTimesEdit && m_audioTimesSlider)
    m_audioTimesEdit->setText(QStringLiteral("%1").arg(m_audioTimesSlider->value()));
}

// A negative column is ignored, so callers can pass on the index of a column that was never added.
// Only the cells change; the header and other columns keep their state.
void AL_ItemWidgetFactory::setColumnEnabled(int column, bool enabled) {
  if (!m_timeSlotTable || column < 0) return;
  for (int r = 0; r < m_timeSlotTable->rowCount(); ++r)
    if (QWidget* cell = m_timeSlotTable->cellWidget(r, column)) cell->setEnabled(enabled);
}

// Columns 1 and 2 are the light and audible periods when no recognition column precedes them.
// Slots can be edited only under custom arming, index 2.
void AL_ItemWidgetFactory::onLightAlarmArmingModeChanged(int iIndex) { setColumnEnabled(1, iIndex == 2); }
void AL_ItemWidgetFactory::onAudioAlarmArmingModeChanged(int iIndex) { setColumnEnabled(2, iIndex == 2); }
// The push, IO and track columns vary with the device, so their slots use the indexes recorded by
// setupTimeSlotTable instead of fixed numbers.
void AL_ItemWidgetFactory::onAlarmPushArmingModeChanged(int iIndex) { setColumnEnabled(m_pushColumn, iIndex == 2); }
void AL_ItemWidgetFactory::onRedBlueLightAlarmArmingModeChanged(int iIndex) {
  setColumnEnabled(m_ioColumn, iIndex == 2);
}
void AL_ItemWidgetFactory::onTrackAlarmArmingModeChanged(int iIndex) { setColumnEnabled(m_trackColumn, iIndex == 2); }

// Unlocks the shape on the preview, clears the drawn one and then has the page reset its own
// geometry, so both start again together. Without a page nothing happens at all; with a page of
// another class only the preview is changed.
void AL_ItemWidgetFactory::onReDrawLineBtnClicked() {
  if (!m_page) return;
  OverlayEditors* o = previewOverlay();
  auto* page = qobject_cast<AL_AnalysisPage*>(m_page);
  const int k = m_kind;
  if (isRegionKind(k)) {
    if (o) {
      o->setRegionEditable(1);
      o->clearRegion();
    }
    if (page) page->resetRegionToFullFrame();
  } else if (isLineKind(k)) {
    if (o) {
      o->setCrossLineEditable(1);
      o->clearCrossLine();
    }
    // A line falls back to a default position, while regions and areas are reset to the full
    // frame.
    if (page) page->resetLineToDefault();
  } else if (k == FaceRecognition || k == LicensePlate || k == HighParabola) {
    if (o) {
      if (k == FaceRecognition) {
        o->setFaceAreaEditable(1);
        o->clearFaceArea();
      } else if (k == LicensePlate) {
        o->setPlateAreaEditable(1);
        o->clearPlateArea();
      } else {
        o->setParabolaAreaEditable(1);
        o->clearParabolaArea();
      }
    }
    if (page) page->resetAreaToFullFrame();
  }
}

// Only these two kinds pass the index to the preview, where 0 is both ways and 1 is one way. For
// the others the choice stays in the combo.
void AL_ItemWidgetFactory::onDerection_currentindexChanged(int index) {
  if (m_kind != HumanCrossLine && m_kind != HumanCrossLineV1) return;
  if (OverlayEditors* o = previewOverlay()) o->setCrossLineDirection(index);
}

// Any index other than 0 enables the controls, including -1 for no selection. The enable combo
// itself is not in the list, as it must stay usable to switch the detection back on. Cells
// disabled by an arming mode stay disabled when the table is enabled again, because Qt remembers
// an explicit setEnabled(false).
void AL_ItemWidgetFactory::onCrossBroundaryEnable_currentindexChanged(int index) {
  const bool enabled = index != 0;
  for (QWidget* w : std::initializer_list<QWidget*>{
           m_directionCombo,     m_detectModeCombo,    m_sensitivitySlider,   m_sensitivityEdit,
           m_alarmStartTimeEdit, m_alarmEndTimeEdit,   m_lightAlarmCombo,     m_lightDurationSlider,
           m_lightDurationEdit,  m_lightArmingCombo,   m_audioAlarmCombo,     m_audioTimesSlider,
           m_audioTimesEdit,     m_audioArmingCombo,   m_pushArmingCombo,     m_redBlueArmingCombo,
           m_trackArmingCombo,   m_alarmDurationSlider, m_alarmDurationEdit,  m_strongLightSlider,
           m_strongLightEdit,    m_redrawButton,       m_timeSlotTable,       m_humanoidTrackCheck,
           m_humanoidCenterCheck, m_showBoxCheck,      m_alarmPushCheck,      m_showLineCheck,
           m_redBlueLightCheck,  m_iotTrackCombo,      m_iotTraceCombo,       m_iotPushCombo,
           m_iotRedBlueCombo})
    if (w) w->setEnabled(enabled);
}

void AL_ItemWidgetFactory::onTimeSoltEditWidgetClicked() {
  // sender is valid only while the slot runs from a signal. Called directly, it gives null and the
  // method returns without opening an editor.
  QObject* s = sender();
  QWidget* source = qobject_cast<QPushButton*>(s);
  if (!source) source = qobject_cast<MyLabel*>(s);
  if (!source) return;
  // The clicked label or button is a direct child of its cell, which is how the editor learns
  // which slot to change.
  QWidget* cell = source->parentWidget();
  if (!cell) return;
  // A child of the panel, released with it; only one lives at a time.
  auto* editor = new EditTimeSlotWidget(cell, this);
  editor->exec();
  // Frees the editor once control is back in the event loop; otherwise each click would leave
  // another one alive until the panel is destroyed.
  editor->deleteLater();
}

void AL_ItemWidgetFactory::resizeEvent(QResizeEvent*) {
  const int w = width();
  // Dividing before multiplying rounds down to whole steps. A width of 1003 gives 200 * 2 = 400
  // and a height of 100 * 3 = 300, so the view takes about two fifths of the panel at 4:3.
  const int viewWidth = (w / 5) * 2;
  const int viewHeight = (viewWidth / 4) * 3;
  if (QWidget* view = previewView()) view->setFixedSize(viewWidth, viewHeight);
  if (m_redrawButton) {
    // Screens at least 2560 wide get the larger button; the text width plus 12 can still widen
    // either size.
    QSize size = getCursorScreenWidth() >= 2560 ? QSize(120, 30) : QSize(75, 23);
    // Never narrower than its text.
    size.setWidth(std::max(size.width(), m_redrawButton->fontMetrics().horizontalAdvance(m_redrawButton->text()) + 12));
    m_redrawButton->setFixedSize(size);
  }
}
