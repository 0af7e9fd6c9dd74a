/*
 * Builds and runs a settings page for a camera's picture: IR-cut, image values, optional advanced
 * exposure settings, the production format and one live preview. The page is laid out from the
 * capability copy on a refresh, and the same refresh fills the controls from the RemoteCfgData
 * store. Changing a control as a rule only updates the page; releasing a slider, Save and Default
 * each send the whole set as one XML text with command 524. variant() decides which of four texts
 * fits the device and the controls that were built. Rows are addressed by number in per-grid
 * tables, so layout order, the visibility code and the refresh code have to agree. The preview
 * view is picked by render kind and by the advanced capability.
 */
#include "md_video_collect_widget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTime>
#include <QTimeEdit>
#include <QTimerEvent>
#include <QVBoxLayout>

#include <algorithm>

#include "os/time_text.h"
#include "remotecfg/remote_cfg_data.h"
#include "remotecfg/rmcfg_video_view.h"
#include "widgets/push_button.h"

namespace {

// The electronic shutter items: the value sent, the 50 Hz and the 60 Hz text.
struct ShutterItem {
  int value;
  const char* hz50;
  const char* hz60;
};
// The items stand in order of exposure time and not of value: 14 and 15 sit between 3 and 4. An
// item's index is therefore not the number the device uses. Value 4, for example, is at index 6.
// Readers go through the item data (findData, currentData) instead.
const ShutterItem kShutter[] = {
    {0, QT_TRANSLATE_NOOP("QWidget", "Auto"), QT_TRANSLATE_NOOP("QWidget", "Auto")},
    {1, "1/25", "1/30"},       {2, "1/50", "1/60"},       {3, "1/100", "1/120"},     {14, "1/125", "1/125"},
    {15, "1/200", "1/200"},    {4, "1/250", "1/300"},     {5, "1/500", "1/600"},     {6, "1/1000", "1/1200"},
    {7, "1/1250", "1/1500"},   {8, "1/2000", "1/2400"},   {9, "1/3000", "1/3600"},   {10, "1/5000", "1/6000"},
    {11, "1/6000", "1/7200"},  {12, "1/8000", "1/9600"},  {13, "1/10000", "1/12000"},
};

// Selects an index the box holds; an index from the device outside the box
// leaves it as it is (an empty selection would be sent back as -1).
void setIndex(QComboBox* box, int index) {
  if (box && index >= 0 && index < box->count()) box->setCurrentIndex(index);
}

// Device times come as hours, minutes and seconds. A text that does not parse is expected to give
// an invalid QTime, which setTime checks for.
QTime parseTime(const std::string& text) { return os::timeFromText(QString::fromStdString(text), "hh:mm:ss"); }

void setTime(QTimeEdit* edit, const std::string& text) {
  // A time that cannot be read leaves the box at what it showed before.
  const QTime t = parseTime(text);
  if (t.isValid()) edit->setTime(t);
}

// Works for both view classes, which are used here only through members of the same name. A view
// that was not created is null and counts as not playing.
template <class V>
bool playing(V* view) {
  return view && view->isPlaying();
}

}  // namespace

// Only the repaint timer starts here, at 40 ms or about 25 ticks a second. The controls do not
// exist until onRefreshUI has a capability copy to build from, so code that can run earlier has to
// test for them.
MD_VideoCollect_Widget::MD_VideoCollect_Widget(ORV_DEV_INFO* dev, QWidget* parent, void*)
    : MD_MediaPage(dev, parent) {
  m_timerId = startTimer(40, Qt::CoarseTimer);
}

// The child views are deleted later, by the QObject destructor, so their pointers can still be
// used here to end the playback.
MD_VideoCollect_Widget::~MD_VideoCollect_Widget() { stopPreview(); }

void MD_VideoCollect_Widget::setDevice(ORV_DEV_INFO* dev) {
  RemoteCfg_Widget::setDevice(dev);
  sendGet(501);
}

// Returns -1 when the base does not keep the capability, and 0 otherwise. The two writes below
// change the page's own copy, so they must come after keepCapability.
int MD_VideoCollect_Widget::setDeviceInfo(DeviceCapability* cap) {
  if (keepCapability(cap) != 0) return -1;
  // The previews are given this copy as their context: no stream key of
  // the dialog's record goes with it.
  capabilityRecord()->entries[0].value = 0;
  capabilityRecord()->entries[1].value = 0;
  return 0;
}

// ---------------------------------------------------------------------------
// Building

QSlider* MD_VideoCollect_Widget::makeSlider(int max, void (MD_VideoCollect_Widget::*changed)(int),
                                            void (MD_VideoCollect_Widget::*released)()) {
  auto* s = new QSlider(Qt::Horizontal, this);
  s->setRange(0, max);
  // valueChanged also fires for values set by code and for each step of a drag, so it only updates
  // the number shown. sliderReleased fires when the user lets go of the handle, so one drag sends
  // one save.
  connect(s, &QSlider::valueChanged, this, changed);
  connect(s, &QSlider::sliderReleased, this, released);
  return s;
}

// A display for a slider's number. The user cannot type into it; the slider slots and the refresh
// code write its text.
QLineEdit* MD_VideoCollect_Widget::makeValueBox(const QString& text) {
  auto* e = new QLineEdit(text, this);
  e->setEnabled(false);
  e->setReadOnly(true);
  e->setEchoMode(QLineEdit::Normal);
  e->setMaxLength(20);
  e->setFixedWidth(50);
  return e;
}

void MD_VideoCollect_Widget::addRow(QGridLayout* grid, QVector<QVector<QWidget*>>& rows, int row,
                                    const QString& label, QWidget* control, QWidget* value) {
  // Grows the table to hold the row number asked for, so a row can be added without its
  // predecessors. Numbers left out have an empty widget list, on which setRow does nothing.
  if (rows.size() <= row) rows.resize(row + 1);
  auto* l = new QLabel(label, this);
  auto* spacer = new QLabel(this);
  // The spacer is not entered in the rows table, so setRow never shows it again.
  spacer->hide();
  grid->addWidget(l, row, 0);
  grid->addWidget(spacer, row, 1);
  grid->addWidget(control, row, 2);
  // The label always goes in first. initAdvanceUI relies on this when it takes a row's first
  // widget as its label.
  rows[row] << l << control;
  if (value) {
    grid->addWidget(value, row, 3);
    rows[row] << value;
  }
}

void MD_VideoCollect_Widget::initIrcutUI() {
  const DeviceCapability& cap = *capabilityCopy();
  c.ircutMode = new QComboBox(this);
  // m_modeValues runs parallel to the box's items and gives the device's mode for each index. The
  // two differ: without the active mode, index 0 is mode 1 and index 1 is mode 2; in the branch
  // with a single item, index 0 is mode 2. Items and values must be added together, as the lambda
  // does.
  m_modeValues.clear();
  auto mode = [this](const char* text, int value) {
    c.ircutMode->addItem(comboText(text));
    m_modeValues << value;
  };
  if (cap.ircut_yaotouji) {
    mode(QT_TRANSLATE_NOOP("QWidget", "passive"), 2);
  } else {
    if (!cap.WITHOUT_ACTIVE_IRCUT) mode(QT_TRANSLATE_NOOP("QWidget", "active"), 0);
    mode(QT_TRANSLATE_NOOP("QWidget", "day and night"), 1);
    mode(QT_TRANSLATE_NOOP("QWidget", "passive"), 2);
    mode(QT_TRANSLATE_NOOP("QWidget", "Manual mode"), 3);
    mode(QT_TRANSLATE_NOOP("QWidget", "Inverse passive"), 4);
    if (cap.Soft_Photoresistance_Sensitivity) mode(QT_TRANSLATE_NOOP("QWidget", "Soft photosensitive"), 5);
  }
  // Connected after the items are in, because adding the first item changes the current index. The
  // slot would then enable the night time boxes, which are created further down.
  connect(c.ircutMode, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &MD_VideoCollect_Widget::onClickedComboBoxWorkMode);
  c.dayModel = makeButton(tr("Day Model"), 75, 23);
  c.nightModel = makeButton(tr("Night Model"), 75, 23);
  connect(c.dayModel, &QPushButton::clicked, this, &MD_VideoCollect_Widget::onBtnDayModelClicked);
  connect(c.nightModel, &QPushButton::clicked, this, &MD_VideoCollect_Widget::onBtnNightModelClicked);
  c.softLuma = makeCombo({QT_TRANSLATE_NOOP("QWidget", "Low"), QT_TRANSLATE_NOOP("QWidget", "Center"),
                          QT_TRANSLATE_NOOP("QWidget", "High")});
  // Holds only "Disable" until refreshIrcut adds the levels the device lists.
  c.luma = makeCombo({QT_TRANSLATE_NOOP("QWidget", "Disable")});
  c.softSensitivity = makeCombo({QT_TRANSLATE_NOOP("QWidget", "Low"), QT_TRANSLATE_NOOP("QWidget", "Center"),
                                 QT_TRANSLATE_NOOP("QWidget", "High")});
  // This list starts at 0, so index and value are the same. The next one starts at 1, so its index
  // is the value less one: value 5 is index 4.
  c.delay = new QComboBox(this);
  for (int i = 0; i <= 15; ++i) c.delay->addItem(QString::number(i));
  c.softDelay = new QComboBox(this);
  for (int i = 1; i <= 15; ++i) c.softDelay->addItem(QString::number(i));
  for (QTimeEdit** e : {&c.nightStart, &c.nightEnd}) {
    *e = new QTimeEdit(QTime(0, 0, 0), this);
    (*e)->setDisplayFormat("hh:mm:ss");
  }
}

void MD_VideoCollect_Widget::initBasicUI() {
  c.slider[0] = makeSlider(255, &MD_VideoCollect_Widget::onSliderValueChangedBrightness,
                           &MD_VideoCollect_Widget::onSliderReleasedBrightness);
  c.slider[1] = makeSlider(255, &MD_VideoCollect_Widget::onSliderValueChangedConstrast,
                           &MD_VideoCollect_Widget::onSliderReleasedConstrast);
  c.slider[2] = makeSlider(255, &MD_VideoCollect_Widget::onSliderValueChangedSaturation,
                           &MD_VideoCollect_Widget::onSliderReleasedSaturation);
  c.slider[3] = makeSlider(255, &MD_VideoCollect_Widget::onSliderValueChangedSharpness,
                           &MD_VideoCollect_Widget::onSliderReleasedSharpness);
  c.slider[4] = makeSlider(255, &MD_VideoCollect_Widget::onSliderValueChangedBacklight,
                           &MD_VideoCollect_Widget::onSliderReleasedBacklight);
  for (int i = 0; i < 5; ++i) {
    c.value[i] = makeValueBox("128");
    // The slider's signals are blocked because its box already carries the matching text and is
    // not yet registered in m_valueBoxes.
    const QSignalBlocker quiet(c.slider[i]);
    c.slider[i]->setValue(128);
  }
  // Index 0 is 60HZ and index 1 is 50HZ. The index itself is sent as TVSystem, and index 0 selects
  // the 60 Hz shutter texts, so the order of the items matters.
  c.tvSystem = makeCombo({QT_TRANSLATE_NOOP("QWidget", "60HZ"), QT_TRANSLATE_NOOP("QWidget", "50HZ")});
  connect(c.tvSystem, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &MD_VideoCollect_Widget::onClickedComboBoxTVSystem);
  // The item order of these lists is the number sent to the device: here 0 is Night and 1 is Day.
  // Reordering the items would change what is saved.
  c.dayNight = makeCombo({QT_TRANSLATE_NOOP("QWidget", "Night"), QT_TRANSLATE_NOOP("QWidget", "Day")});
  c.whiteBalance = makeCombo({QT_TRANSLATE_NOOP("QWidget", "Auto"), QT_TRANSLATE_NOOP("QWidget", "Indoor"),
                              QT_TRANSLATE_NOOP("QWidget", "outdoor")});
  c.switch2A = makeCombo({QT_TRANSLATE_NOOP("QWidget", "Disable"), QT_TRANSLATE_NOOP("QWidget", "Enable")});
  c.binning = makeCombo({QT_TRANSLATE_NOOP("QWidget", "BINNING"), QT_TRANSLATE_NOOP("QWidget", "SKIP")});
  c.hFlip = makeCombo({QT_TRANSLATE_NOOP("QWidget", "Disable"), QT_TRANSLATE_NOOP("QWidget", "Enable")});
  c.vFlip = makeCombo({QT_TRANSLATE_NOOP("QWidget", "Disable"), QT_TRANSLATE_NOOP("QWidget", "Enable")});
  // This box exists only for devices that report rotation, so code that uses it tests the pointer
  // as well as the capability.
  if (capabilityCopy()->video_rotation)
    c.corridor = makeCombo({QT_TRANSLATE_NOOP("QWidget", "Disable"), QT_TRANSLATE_NOOP("QWidget", "Enable")});
}

void MD_VideoCollect_Widget::initAdvanceUI(const DeviceCapability& cap) {
  using W = MD_VideoCollect_Widget;
  c.aeStep = makeSlider(100, &W::onSliderValueChangedAEStep, &W::onSliderReleasedAEStep);
  c.aeTolerance = makeSlider(100, &W::onSliderValueChangedAETolerance, &W::onSliderReleasedAETolerance);
  c.exposureMode = makeCombo({QT_TRANSLATE_NOOP("QWidget", "Auto"), QT_TRANSLATE_NOOP("QWidget", "Manual"),
                              QT_TRANSLATE_NOOP("QWidget", "IDC")});
  connect(c.exposureMode, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &W::onClickedComboBoxExposureMode);
  c.shutter = new QComboBox(this);
  fillShutter(false);
  connect(c.shutter, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &W::onClickedComboBoxExposureTime);
  c.longestExposure = new QCheckBox(tr("Longest exposure time"), this);
  c.dayGain = makeSlider(100, &W::onSliderValueChangedDaySystemGain, &W::onSliderReleasedDaySystemGain);
  c.nightGain = makeSlider(100, &W::onSliderValueChangedNightSystemGain, &W::onSliderReleasedNightSystemGain);
  c.awbMode = makeCombo({QT_TRANSLATE_NOOP("QWidget", "Auto White Balance"),
                         QT_TRANSLATE_NOOP("QWidget", "Locke White Balance"),
                         QT_TRANSLATE_NOOP("QWidget", "Incandescent lamp"), QT_TRANSLATE_NOOP("QWidget", "Diurnal lamp"),
                         QT_TRANSLATE_NOOP("QWidget", "Warm light lamp"), QT_TRANSLATE_NOOP("QWidget", "Tungsten lamp"),
                         QT_TRANSLATE_NOOP("QWidget", "Manual White Balance")});
  connect(c.awbMode, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &W::onClickedComboBoxAWBmode);
  c.awbRGain = makeSlider(100, &W::onSliderValueChangedAWBRGain, &W::onSliderReleasedNightAWBRGain);
  c.awbBGain = makeSlider(100, &W::onSliderValueChangedAWBBGain, &W::onSliderReleasedNightAWBBGain);
  c.wdrMode = makeCombo({QT_TRANSLATE_NOOP("QWidget", "Auto"), QT_TRANSLATE_NOOP("QWidget", "Manual"),
                         QT_TRANSLATE_NOOP("QWidget", "According To Time")});
  connect(c.wdrMode, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &W::onClickedComboBoxDRmode);
  c.strength = makeSlider(100, &W::onSliderValueChangedStrenthTarget, &W::onSliderReleasedStrenthTarget);
  for (QTimeEdit** e : {&c.drcStart, &c.drcEnd}) {
    *e = new QTimeEdit(QTime::currentTime(), this);
    (*e)->setDisplayFormat("hh:mm:ss");
  }
  c.idcEnable = makeCombo({QT_TRANSLATE_NOOP("QWidget", "Disable"), QT_TRANSLATE_NOOP("QWidget", "Enable")});
  connect(c.idcEnable, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &W::onClickedComboBoxLDCenable);
  c.centorX = makeSlider(100, &W::onSliderValueChangedCentorX, &W::onSliderReleasedCentorX);
  c.centorY = makeSlider(100, &W::onSliderValueChangedCentorY, &W::onSliderReleasedCentorY);
  c.ratio = makeSlider(100, &W::onSliderValueChangedRatio, &W::onSliderReleasedRatio);

  auto* grid = new QGridLayout();
  grid->setAlignment(Qt::AlignTop);
  // For slider rows, slider repeats control and initial is both the start value and the text
  // beside it. Both are null for other rows.
  struct Row {
    const QString label;
    QWidget* control;
    QSlider* slider;
    const char* initial;
  };
  // The position in this table is the row number that the refresh code and the box slots use as a
  // literal: 3 to 5 are shutter and gains, 7 and 8 the white balance gains, 10 to 12 the DRC
  // values, 14 to 16 the IDC values. Inserting a row here means changing those numbers too.
  const Row rows[] = {
      {tr("AE Step"), c.aeStep, c.aeStep, "50"},
      {tr("AE Tolerance"), c.aeTolerance, c.aeTolerance, "50"},
      {tr("Exposure mode"), c.exposureMode, nullptr, nullptr},
      {tr("Electronic shutter"), c.shutter, nullptr, nullptr},
      {tr("Daytime gain intensity"), c.dayGain, c.dayGain, "50"},
      {tr("Night gain intensity"), c.nightGain, c.nightGain, "50"},
      {tr("AWB Mode"), c.awbMode, nullptr, nullptr},
      {tr("AWB Red Gain"), c.awbRGain, c.awbRGain, "50"},
      {tr("AWB Blue Gain"), c.awbBGain, c.awbBGain, "51"},
      {tr("WDR Mode"), c.wdrMode, nullptr, nullptr},
      {tr("Strenth Target"), c.strength, c.strength, "50"},
      {tr("DRC Start Time"), c.drcStart, nullptr, nullptr},
      {tr("DRC End Time"), c.drcEnd, nullptr, nullptr},
      {tr("IDC Enable"), c.idcEnable, nullptr, nullptr},
      {tr("IDC CenterX"), c.centorX, c.centorX, "0"},
      {tr("IDC CenterY"), c.centorY, c.centorY, "0"},
      {tr("IDC Ratio"), c.ratio, c.ratio, "0"},
  };
  int r = 0;
  for (const Row& row : rows) {
    QWidget* value = nullptr;
    if (row.slider) {
      auto* box = makeValueBox(row.initial);
      // Registering the box lets the slider's slot find it. Without an entry the slot finds null
      // and leaves the number unchanged.
      m_valueBoxes.insert(row.slider, box);
      const QSignalBlocker quiet(row.slider);
      row.slider->setValue(QString(row.initial).toInt());
      value = box;
    } else if (row.control == c.shutter) {
      // The check box takes the value column of the shutter row, so setRow shows and hides it
      // together with the row. Callers hide it again for devices that do not offer the choice.
      value = c.longestExposure;
    }
    addRow(grid, m_advRows, r++, row.label, row.control, value);
  }
  // Optional rows follow the 17 fixed ones, so their numbers vary. Level 2 changes only the label.
  if (cap.starlightLevel != 0) {
    c.starlight = makeCombo({QT_TRANSLATE_NOOP("QWidget", "Disable"), QT_TRANSLATE_NOOP("QWidget", "Enable")});
    addRow(grid, m_advRows, r, cap.starlightLevel == 2 ? tr("Super black light") : tr("Star light"), c.starlight,
           nullptr);
    // Reads the row just added, so r must not be advanced before this line.
    c.starlightLabel = qobject_cast<QLabel*>(m_advRows[r].first());
    ++r;
  }
  if (cap.video_defog) {
    c.defogMode = makeCombo({QT_TRANSLATE_NOOP("QWidget", "Auto"), QT_TRANSLATE_NOOP("QWidget", "Manual")});
    connect(c.defogMode, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &W::onClickedComboBoxDefogMode);
    addRow(grid, m_advRows, r++, tr("Through Fog Mode"), c.defogMode, nullptr);
    c.defogIntensity = makeSlider(255, &W::onSliderValueChangedDefogIntensity, &W::onSliderReleasedDefogIntensity);
    auto* box = makeValueBox("0");
    m_valueBoxes.insert(c.defogIntensity, box);
    // Remembers the intensity row, whose number depends on the starlight row: 18 without it and 19
    // with it. The mode row above it stays visible so that the user can switch back.
    m_defogRow = r;
    addRow(grid, m_advRows, r++, tr("Through Fog Mode"), c.defogIntensity, box);
  }

  auto* inner = new QWidget(this);
  inner->setLayout(grid);
  auto* scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  scroll->setWidget(inner);
  // As wide as its rows need at the least (their sliders and lists shrink
  // to that), so that only the height scrolls; the rows' preferred width
  // made the page wider than the window.
  scroll->setMinimumWidth(inner->minimumSizeHint().width() + scroll->verticalScrollBar()->sizeHint().width() + 4);
  c.advancedGroup = makeGroup(tr("Advaced config"));
  c.advancedGroup->setContentsMargins(0, 15, 0, 0);
  auto* box = new QVBoxLayout(c.advancedGroup);
  box->setContentsMargins(15, 15, 5, 5);
  box->addWidget(scroll);
  // Only hides the group. Its controls still exist, so the refresh and save code can use them as
  // usual.
  if (cap.iot_video_capture) c.advancedGroup->hide();
}

void MD_VideoCollect_Widget::initProductionUI() {
  using W = MD_VideoCollect_Widget;
  c.productionFormat = makeCombo({QT_TRANSLATE_NOOP("QWidget", "PAL"), QT_TRANSLATE_NOOP("QWidget", "NTSC")});
  c.production[0] = makeSlider(255, &W::onSliderValueChanged_N_Brightness, &W::onSliderReleased_N_Brightness);
  c.production[1] = makeSlider(255, &W::onSliderValueChanged_N_SaturationCb, &W::onSliderReleased_N_SaturationCb);
  c.production[2] = makeSlider(255, &W::onSliderValueChanged_N_SaturationCr, &W::onSliderReleased_N_SaturationCr);
  c.production[3] = makeSlider(255, &W::onSliderValueChanged_N_Contrast, &W::onSliderReleased_N_Contrast);
  c.xOffset = new QComboBox(this);
  // Both offset lists start at 0, so the index is the offset, and productionText sends the index.
  for (int i = 0; i <= 16; ++i) c.xOffset->addItem(QString::number(i));
  c.yOffset = new QComboBox(this);
  for (int i = 0; i <= 8; ++i) c.yOffset->addItem(QString::number(i));
  // The grid is only filled here; initUI places it in whichever layout it builds.
  m_productionGrid = new QGridLayout();
  m_productionGrid->setAlignment(Qt::AlignTop);
  addRow(m_productionGrid, m_prodRows, 0, tr("Video production"), c.productionFormat, nullptr);
  const QString labels[4] = {tr("Brightness(0-255)"), tr("CB Saturation(0-255)"), tr("CR Saturation(0-255)"),
                             tr("Contrast(0-255)")};
  for (int i = 0; i < 4; ++i) {
    c.productionValue[i] = makeValueBox("50");
    m_valueBoxes.insert(c.production[i], c.productionValue[i]);
    // The box was made with the same number, so the slot need not run.
    const QSignalBlocker quiet(c.production[i]);
    c.production[i]->setValue(50);
    addRow(m_productionGrid, m_prodRows, i + 1, labels[i], c.production[i], c.productionValue[i]);
  }
  addRow(m_productionGrid, m_prodRows, 5, tr("Horizon migration(0-16)"), c.xOffset, nullptr);
  addRow(m_productionGrid, m_prodRows, 6, tr("Vertical migration(0-8)"), c.yOffset, nullptr);
  // The rows start hidden; switchProductionUI shows them for a type-100 device.
  for (int r = 0; r < m_prodRows.size(); ++r) setRow(Grid::Production, r, false);
}

// Creates one of four possible views, chosen by render kind and layout, and leaves the other three
// pointers alone. The users of these pointers therefore accept null.
void MD_VideoCollect_Widget::initPreview(bool advanced) {
  m_previewGrid = new QGridLayout();
  m_previewGrid->setContentsMargins(0, 0, 0, 0);
  QWidget* view = nullptr;
  if (direct3dPreviews()) {
    auto* v = new ZEL_VideoView_RmCfg_D3D(this);
    v->viewIndex = 0;
    (advanced ? m_d3dAdvanced : m_d3dNormal) = v;
    view = v;
  } else {
    auto* v = new ZEL_VideoView_RmCfg(this);
    v->viewIndex = 0;
    (advanced ? m_glAdvanced : m_glNormal) = v;
    view = v;
  }
  // A first size for the normal layout, which startPreview replaces before playing. In the
  // advanced layout the width comes from the layout and only the height is set later.
  if (!advanced) view->setFixedSize(560, 420);
  m_previewGrid->addWidget(view, 0, 0);
}

void MD_VideoCollect_Widget::initUI() {
  // onRefreshUI calls this at every refresh; beginBuild decides whether there is anything to
  // build.
  if (!beginBuild()) return;
  const DeviceCapability& cap = *capabilityCopy();
  // Records the layout that is really built. The capability copy can change later, but the widgets
  // cannot, so eventFilter relies on this flag.
  m_advancedLayout = cap.MEDIA_ADVANCE_CONFIG_SUPPORT;
  initIrcutUI();
  initBasicUI();
  initProductionUI();
  if (m_advancedLayout) initAdvanceUI(cap);
  initPreview(m_advancedLayout);

  // IR-cut grid: label, control, hidden spacer; the buttons share row 1 and
  // the night rows put their label across two columns.
  auto* ircutGrid = new QGridLayout();
  ircutGrid->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Rows by number: 0 mode, 1 day and night buttons, 2 and 3 the two luma lists, 4 sensitivity, 5
  // and 6 the two delays, 7 and 8 the night times. showIrcutModeUI switches rows 1 to 6 by these
  // numbers.
  m_ircutRows.resize(9);
  auto ircutRow = [&](int row, const QString& label, QWidget* control) {
    auto* l = new QLabel(label, this);
    auto* spacer = new QLabel(this);
    spacer->hide();
    ircutGrid->addWidget(l, row, 0);
    ircutGrid->addWidget(control, row, 1);
    ircutGrid->addWidget(spacer, row, 2);
    m_ircutRows[row] << l << control;
  };
  ircutRow(0, tr("IRCUT Mode"), c.ircutMode);
  ircutGrid->addWidget(c.dayModel, 1, 0);
  ircutGrid->addWidget(c.nightModel, 1, 1);
  m_ircutRows[1] << c.dayModel << c.nightModel;
  // Rows 2 and 3 carry the same label, but showIrcutModeUI never shows them together: row 2
  // belongs to the soft photosensitive mode and row 3 to the passive modes. Rows 5 and 6 share out
  // the delay in the same way.
  ircutRow(2, tr("Color to black"), c.softLuma);
  ircutRow(3, tr("Color to black"), c.luma);
  ircutRow(4, tr("Black to color"), c.softSensitivity);
  ircutRow(5, tr("IRcut Delay(0-15)"), c.delay);
  ircutRow(6, tr("IRcut Delay(1-15)"), c.softDelay);
  for (int row : {7, 8}) {
    auto* l = new QLabel(row == 7 ? tr("Start time of Night") : tr("End time of Night"), this);
    QTimeEdit* e = row == 7 ? c.nightStart : c.nightEnd;
    ircutGrid->addWidget(l, row, 0, 1, 2);
    ircutGrid->addWidget(e, row, 2);
    m_ircutRows[row] << l << e;
  }

  // Basic grid.
  auto* basicGrid = new QGridLayout();
  basicGrid->setAlignment(Qt::AlignTop);
  const QString sliderLabels[5] = {tr("Brightness(0-255)"), tr("Contrast(0-255)"), tr("Saturation(0-255)"),
                                   tr("Sharpness(0-255)"), tr("Backlight(0-255)")};
  for (int i = 0; i < 5; ++i) {
    // From here on the basic sliders' slots find their boxes. Until now valueBoxOf gave null for
    // them.
    m_valueBoxes.insert(c.slider[i], c.value[i]);
    addRow(basicGrid, m_basicRows, i, sliderLabels[i], c.slider[i], c.value[i]);
  }
  addRow(basicGrid, m_basicRows, 5, tr("Video Format"), c.tvSystem, nullptr);
  addRow(basicGrid, m_basicRows, 6, tr("Night and day"), c.dayNight, nullptr);
  addRow(basicGrid, m_basicRows, 7, tr("White balance"), c.whiteBalance, nullptr);
  addRow(basicGrid, m_basicRows, 8, tr("Automatic exposure white balance"), c.switch2A, nullptr);
  addRow(basicGrid, m_basicRows, 9, tr("Image acquisition mode"), c.binning, nullptr);
  addRow(basicGrid, m_basicRows, 10, tr("Horizon Flip"), c.hFlip, nullptr);
  addRow(basicGrid, m_basicRows, 11, tr("Vertical Flip"), c.vFlip, nullptr);
  if (c.corridor) addRow(basicGrid, m_basicRows, 12, tr("Corridor Mode"), c.corridor, nullptr);

  c.defaultButton = makeButton(tr("Default"), 105, 23);
  c.saveButton = makeButton(tr("Save"), 75, 23);
  connect(c.defaultButton, &QPushButton::clicked, this, &MD_VideoCollect_Widget::onDefualtParBtnClicked);
  connect(c.saveButton, &QPushButton::clicked, this, &MD_VideoCollect_Widget::onSaveBtnClicked);

  c.ircutGroup = makeGroup(tr("IRCut Setting"));
  c.captureGroup = makeGroup(tr("Video Capture"));
  auto* ircutBox = new QVBoxLayout(c.ircutGroup);
  ircutBox->addLayout(ircutGrid);
  ircutBox->addStretch();
  if (!m_advancedLayout) {
    ircutBox->setContentsMargins(15, 0, 15, 0);
    auto* captureRow = new QHBoxLayout(c.captureGroup);
    captureRow->addLayout(basicGrid);
    // Set only in this layout, where the preview stands beside the image rows. startPreview uses
    // it to keep the picture from taking their width.
    m_basicGrid = basicGrid;
    captureRow->addLayout(m_productionGrid);
    captureRow->addLayout(m_previewGrid);
    m_buttonGroup = makeBorderlessGroup();
    auto* buttons = new QHBoxLayout(m_buttonGroup);
    buttons->addStretch();
    buttons->addWidget(c.defaultButton);
    buttons->addWidget(c.saveButton);
    auto* page = new QVBoxLayout(this);
    page->addWidget(c.ircutGroup);
    page->addWidget(c.captureGroup);
    page->addWidget(m_buttonGroup);
    // With the IR-cut group hidden, an empty widget takes the fourth place and fills the space
    // that is left. The hidden group takes no part in the layout, so the shares are 50, 10 and 50:
    // the capture group gets at most about 45 percent of the stretch instead of being pulled over
    // the full height.
    if (!cap.ircut_setting) {
      c.ircutGroup->hide();
      page->addWidget(new QWidget(this));
      page->setStretch(0, 40);
      page->setStretch(1, 50);
      page->setStretch(2, 10);
      page->setStretch(3, 50);
    } else {
      page->setStretch(0, 30);
      page->setStretch(1, 60);
      page->setStretch(2, 10);
    }
  } else {
    ircutBox->setContentsMargins(15, 5, 15, 5);
    auto* left = new QVBoxLayout(c.captureGroup);
    left->setContentsMargins(15, 0, 15, 0);
    left->setAlignment(Qt::AlignTop);
    left->addLayout(basicGrid);
    // The production rows of a type-100 device stand below the image rows.
    left->addLayout(m_productionGrid);
    left->addLayout(m_previewGrid);
    left->addStretch(1);
    // The advanced preview's height follows the group's width.
    c.captureGroup->installEventFilter(this);
    auto* buttons = new QHBoxLayout();
    buttons->setContentsMargins(15, 0, 15, 0);
    buttons->addStretch();
    buttons->addWidget(c.defaultButton);
    buttons->addWidget(c.saveButton);
    auto* right = new QVBoxLayout();
    right->addWidget(c.ircutGroup, 2);
    right->addWidget(c.advancedGroup, 25);
    right->addStretch();
    right->addLayout(buttons);
    if (!cap.ircut_setting) c.ircutGroup->hide();
    auto* page = new QHBoxLayout(this);
    page->setContentsMargins(15, 0, 15, 10);
    page->addWidget(c.captureGroup);
    page->addLayout(right);
  }
  // Must come last, since it works on the row tables filled above. It turns the rows just laid out
  // into the set that fits the device type.
  switchProductionUI(cap, m_ipcType == 100);
}

void MD_VideoCollect_Widget::fillShutter(bool sixtyHz) {
  // Clearing and refilling the box changes its index several times, so the slot is detached until
  // the list is complete.
  disconnect(c.shutter, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
             &MD_VideoCollect_Widget::onClickedComboBoxExposureTime);
  c.shutter->clear();
  for (const ShutterItem& s : kShutter) {
    const char* text = sixtyHz ? s.hz60 : s.hz50;
    // The value stays attached to the item whichever text is shown: value 4 reads "1/250" at 50 Hz
    // and "1/300" at 60 Hz. Only "Auto" is a text to translate.
    c.shutter->addItem(s.value == 0 ? comboText(text) : QString::fromLatin1(text), s.value);
  }
  // The earlier choice is lost on a refill. A caller that wants to keep a shutter value has to
  // select it again afterwards, as refreshAdvanced does.
  c.shutter->setCurrentIndex(0);
  connect(c.shutter, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &MD_VideoCollect_Widget::onClickedComboBoxExposureTime);
}

// ---------------------------------------------------------------------------
// Row visibility

void MD_VideoCollect_Widget::setRow(Grid grid, int row, bool shown) {
  QVector<QVector<QWidget*>>* rows = grid == Grid::Ircut      ? &m_ircutRows
                                     : grid == Grid::Basic    ? &m_basicRows
                                     : grid == Grid::Advanced ? &m_advRows
                                                              : &m_prodRows;
  // Row numbers the table does not have are ignored. This lets the box slots and
  // switchProductionUI run when an optional part was never built.
  if (row < 0 || row >= rows->size()) return;
  // Acts on every widget of the row, including the value column. A widget that should stay hidden
  // must be hidden again after this call.
  for (QWidget* w : (*rows)[row]) w->setVisible(shown);
}

bool MD_VideoCollect_Widget::rowShown(Grid grid, int row) const {
  const QVector<QVector<QWidget*>>* rows = grid == Grid::Ircut      ? &m_ircutRows
                                           : grid == Grid::Basic    ? &m_basicRows
                                           : grid == Grid::Advanced ? &m_advRows
                                                                    : &m_prodRows;
  // A row without widgets counts as not shown, and one hidden widget is enough for false. The test
  // uses the widgets' own hidden flag, so the answer does not depend on whether the page is on
  // screen.
  if (row < 0 || row >= rows->size() || (*rows)[row].isEmpty()) return false;
  for (QWidget* w : (*rows)[row])
    if (w->isHidden()) return false;
  return true;
}

QLineEdit* MD_VideoCollect_Widget::valueBoxOf(QSlider* slider) const {
  // Null for a slider that was never registered; the slots check for that.
  return m_valueBoxes.value(slider);
}

void MD_VideoCollect_Widget::showIrcutModeUI(int mode) {
  if (!c.ircutMode) return;
  // Takes the device's mode number, not the box index. All rows start as hidden and each case
  // turns on its own, so the loop below also clears what the previous mode showed. Index 0 is
  // unused.
  bool shown[7] = {};  // rows 1 to 6
  bool nightEnabled = false;
  switch (mode) {
    case 0: break;
    case 1: nightEnabled = true; break;
    case 2:
    case 4:
      // The level list is shown only when the device sent one. refreshIrcut therefore sets
      // m_lumaListFlag before it calls this method.
      shown[3] = m_lumaListFlag;
      shown[5] = true;
      break;
    case 3: shown[1] = true; break;
    // Reached by mode 5, the soft photosensitive one, which has its own luma, sensitivity and
    // delay rows.
    default:
      shown[2] = shown[4] = true;
      shown[6] = capabilityCopy() && capabilityCopy()->SoftRes_Delay_Time;
      break;
  }
  for (int r = 1; r <= 6; ++r) setRow(Grid::Ircut, r, shown[r]);
  // The night times stay visible in every mode and can be edited only in mode 1.
  c.nightStart->setEnabled(nightEnabled);
  c.nightEnd->setEnabled(nightEnabled);
}

void MD_VideoCollect_Widget::switchProductionUI(const DeviceCapability& cap, bool production) {
  // Rows 6 to 9 (night and day, white balance, automatic exposure, acquisition mode) appear only
  // on the plain layout. This depends on the device type and capability, not on the production
  // argument.
  const bool hideModes = m_ipcType == 100 || cap.MEDIA_ADVANCE_CONFIG_SUPPORT;
  for (int r : {6, 7, 8, 9}) setRow(Grid::Basic, r, !hideModes);
  for (int r = 0; r < m_prodRows.size(); ++r) setRow(Grid::Production, r, production);
  for (int r : {0, 1, 2, 3, 4, 5, 10, 11}) setRow(Grid::Basic, r, !production);
  // Must follow the loop above, which has just shown row 4, the backlight.
  if (!production && cap.iot_video_capture) setRow(Grid::Basic, 4, false);
}

// ---------------------------------------------------------------------------
// Refresh

void MD_VideoCollect_Widget::onRefreshUI() {
  // Without a capability copy neither the layout nor the set of controls can be decided, so
  // nothing is built.
  if (!capabilityCopy()) return;
  initUI();
  const DeviceCapability& cap = *capabilityCopy();
  const RemoteCfgData* d = RemoteCfgData::getInstance();
  // Runs before the type is looked at, so a type-100 device with IR-cut settings gets them
  // refreshed as well.
  if (cap.ircut_setting) refreshIrcut();
  if (m_ipcType == 100) {
    refreshProduction();
    return;
  }
  // Any other device type gets no further refresh, and variant() gives None for it, so it cannot
  // be saved either.
  if (m_ipcType != 101 && m_ipcType != 102) return;
  switchProductionUI(cap, false);
  const RcCapture& k = d->capture;
  const int values[5] = {k.Brightness, k.Contrast, k.Saturation, k.Sharpness, k.BackLight};
  for (int i = 0; i < 5; ++i) {
    c.slider[i]->setValue(values[i]);
    // Written directly because setValue sends no signal when the value is unchanged. Reading the
    // number back from the slider shows the limited value: 300 from the device becomes 255 in both
    // places.
    c.value[i]->setText(QString::number(c.slider[i]->value()));
  }
  setIndex(c.tvSystem, k.TVSystem);
  setIndex(c.dayNight, k.DayNight);
  setIndex(c.whiteBalance, k.WhiteBalance);
  setIndex(c.switch2A, k.Switch2A);
  setIndex(c.binning, k.BinningSkip);
  setIndex(c.hFlip, k.HFlip);
  setIndex(c.vFlip, k.VFlip);
  // The box only knows off and on: 0 shows Disable and any other angle Enable. writeCapture sends
  // 0 or 90 in return.
  if (cap.video_rotation && c.corridor) c.corridor->setCurrentIndex(k.Rotation != 0 ? 1 : 0);
  // The pointer test covers a record that gained the advanced capability after the page was built
  // without those controls.
  if (cap.MEDIA_ADVANCE_CONFIG_SUPPORT && c.aeStep) refreshAdvanced();
}

void MD_VideoCollect_Widget::refreshIrcut() {
  const DeviceCapability& cap = *capabilityCopy();
  const RcCapture& k = RemoteCfgData::getInstance()->capture;
  if (cap.IRCUT_LUMA_CTL && !k.IrcutLumaList.empty()) {
    // Every part followed by a comma is a level; the text after the last
    // comma is not.
    const QStringList parts = QString::fromStdString(k.IrcutLumaList).split(',');
    // Rebuilt at each refresh so that old levels do not pile up. "Disable" is put back first,
    // which keeps index 0 for off and puts the first level at index 1.
    c.luma->clear();
    c.luma->addItem(comboText("Disable"));
    // For example, "10,20,30," splits into four parts, the last one empty, and gives the three
    // levels 10, 20 and 30. "10,20" gives only 10.
    for (int i = 0; i + 1 < parts.size(); ++i) c.luma->addItem(parts[i]);
    m_lumaListFlag = true;
  } else {
    m_lumaListFlag = false;
  }
  // Translates the device's mode into the position it has in this device's list. -1 means that the
  // list does not offer the mode.
  int index = m_modeValues.indexOf(k.IrcutMode);
  if (index < 0) index = 0;
  {
    // The signal is blocked because the rows are set explicitly below. That call is needed in any
    // case, since selecting the index already shown would send no signal.
    const QSignalBlocker quiet(c.ircutMode);
    c.ircutMode->setCurrentIndex(index);
  }
  // The rows follow the mode the box shows (a mode the box does not offer
  // shows as its first item, with that item's rows).
  const int shownMode = m_modeValues.value(c.ircutMode->currentIndex(), 2);
  showIrcutModeUI(shownMode);
  setIndex(c.softLuma, k.soft_pr_luma_day_to_night);
  if (m_lumaListFlag) setIndex(c.luma, k.IrcutLuma);
  setIndex(c.softSensitivity, k.SoftPhotoresistanceSensitivity);
  setIndex(c.delay, k.IrcutDelayValue);
  // The list starts at 1, so a delay of 5 selects index 4. A value of 0 gives -1, which setIndex
  // ignores.
  setIndex(c.softDelay, k.SoftResDelayValue - 1);
  setTime(c.nightStart, k.IrcutNightStartTime);
  setTime(c.nightEnd, k.IrcutNightEndTime);
  c.nightStart->setEnabled(shownMode == 1);
  c.nightEnd->setEnabled(shownMode == 1);
}

void MD_VideoCollect_Widget::refreshAdvanced() {
  const DeviceCapability& cap = *capabilityCopy();
  const RemoteCfgData* d = RemoteCfgData::getInstance();
  // Comes before the shutter value is selected, because refilling sets the box back to Auto.
  fillShutter(d->capture.TVSystem == 0);
  c.aeStep->setValue(d->aeConfig.AEStep);
  c.aeTolerance->setValue(d->aeConfig.AETolerance);
  const RcExposureConfig& x = d->exposureConfig;
  setIndex(c.exposureMode, x.ExposureMode);
  // The rows are set here as well as in the box's slot, because setIndex causes no signal when the
  // mode has not changed.
  if (x.ExposureMode == 1) {
    setRow(Grid::Advanced, 3, true);
    // Needed after setRow, which has just shown the check box along with its row.
    c.longestExposure->setVisible(cap.EXPSOURE_SEMIAUTO_MODE_2);
    if (cap.EXPSOURE_SEMIAUTO_MODE_2) c.longestExposure->setChecked(x.SemiautoMode != 0);
    setRow(Grid::Advanced, 4, true);
    setRow(Grid::Advanced, 5, true);
  } else {
    for (int r : {3, 4, 5}) setRow(Grid::Advanced, r, false);
  }
  // ExposureTime is a value and not an index: 14 is found at index 4. A value the table lacks
  // leaves the box on Auto.
  const int shutter = c.shutter->findData(x.ExposureTime);
  if (shutter >= 0) c.shutter->setCurrentIndex(shutter);
  c.dayGain->setValue(x.DaySystemGain);
  c.nightGain->setValue(x.NightSystemGain);
  setIndex(c.awbMode, d->awbConfig.AWBMode);
  c.awbRGain->setValue(d->awbConfig.AWBRGain);
  c.awbBGain->setValue(d->awbConfig.AWBBGain);
  // Mode 6 is the manual white balance, the only one in which the two gains can be set by hand.
  setRow(Grid::Advanced, 7, d->awbConfig.AWBMode == 6);
  setRow(Grid::Advanced, 8, d->awbConfig.AWBMode == 6);
  const RcDrcConfig& w = d->drcConfig;
  setIndex(c.wdrMode, w.Mode);
  c.strength->setValue(w.StrenthTarget);
  setTime(c.drcStart, w.DRCStartTime);
  setTime(c.drcEnd, w.DRCEndTime);
  if (w.Mode == 0)
    for (int r : {10, 11, 12}) setRow(Grid::Advanced, r, false);
  else if (w.Mode == 1 || w.Mode == 2)
    for (int r : {10, 11, 12}) setRow(Grid::Advanced, r, true);
  const RcLdcConfig& l = d->ldcConfig;
  setIndex(c.idcEnable, l.enable);
  c.centorX->setValue(l.centorX);
  c.centorY->setValue(l.centorY);
  c.ratio->setValue(l.ratio);
  for (int r : {14, 15, 16}) setRow(Grid::Advanced, r, l.enable != 0);
  if (cap.video_defog && c.defogMode) {
    setIndex(c.defogMode, d->defogConfig.DefogMode);
    c.defogIntensity->setValue(d->defogConfig.DefogValue);
    setRow(Grid::Advanced, m_defogRow, d->defogConfig.DefogMode != 0);
  }
  if (cap.starlightLevel != 0 && c.starlight) setIndex(c.starlight, d->starlightConfig.enable);
}

void MD_VideoCollect_Widget::refreshProduction() {
  switchProductionUI(*capabilityCopy(), true);
  const RcVideoFormatCapture& v = RemoteCfgData::getInstance()->videoFormatCapture;
  // The list is replaced by the one format the device reports, so productionText sends that same
  // text back.
  c.productionFormat->clear();
  c.productionFormat->addItem(QString::fromStdString(v.VideoFormat));
  const int values[4] = {v.Brightness, v.SaturationCb, v.SaturationCr, v.Contrast};
  for (int i = 0; i < 4; ++i) {
    c.production[i]->setValue(values[i]);
    c.productionValue[i]->setText(QString::number(c.production[i]->value()));
  }
  // Looks the offset up by its text. One outside the list, such as 20, leaves the selection
  // unchanged.
  const int x = c.xOffset->findText(QString::number(v.XOffset));
  if (x >= 0) c.xOffset->setCurrentIndex(x);
  const int y = c.yOffset->findText(QString::number(v.YOffset));
  if (y >= 0) c.yOffset->setCurrentIndex(y);
}

// ---------------------------------------------------------------------------
// Saving

MD_VideoCollect_Widget::Variant MD_VideoCollect_Widget::variant() const {
  const DeviceCapability* cap = capabilityCopy();
  // None stands for a page that cannot be saved: no capability copy, controls not built yet or,
  // below, an unknown device type. The save and default code both stop on it, which protects their
  // use of the control pointers.
  if (!cap || !controlsBuilt()) return Variant::None;
  if (m_ipcType == 100) return Variant::Production;
  if (m_ipcType != 101 && m_ipcType != 102) return Variant::None;
  // The advanced text needs the advanced controls: a record that gained the
  // capability after the page was built saves as the layout it has.
  if (cap->MEDIA_ADVANCE_CONFIG_SUPPORT && c.aeStep) return Variant::Advanced;
  // The second condition is reached when the record says advanced but the page lacks the advanced
  // controls. Such a page is saved with the IR-cut values and without the advanced part.
  if (cap->ircut_setting || cap->MEDIA_ADVANCE_CONFIG_SUPPORT) return Variant::Ircut;
  return Variant::Plain;
}

void MD_VideoCollect_Widget::writeCapture(MdXmlText& t, bool withIrcut) const {
  const DeviceCapability& cap = *capabilityCopy();
  // Leaves the Video element open after closing Capture, so that writeAdvanced can follow inside
  // it. Whoever calls this must see that it is closed.
  t.line("<Video>").open("Capture");
  static const char* const names[4] = {"Brightness", "Contrast", "Saturation", "Sharpness"};
  for (int i = 0; i < 4; ++i) t.attr(names[i], c.slider[i]->value());
  t.attr("DayNight", c.dayNight->currentIndex());
  t.attr("BackLight", c.slider[4]->value());
  t.attr("WhiteBalance", c.whiteBalance->currentIndex());
  t.attr("Switch2A", c.switch2A->currentIndex());
  t.attr("BinningSkip", c.binning->currentIndex());
  t.attr("TVSystem", c.tvSystem->currentIndex());
  t.attr("HFlip", c.hFlip->currentIndex());
  t.attr("VFlip", c.vFlip->currentIndex());
  if (cap.video_rotation && c.corridor) t.attr("Rotation", c.corridor->currentIndex() != 0 ? "90" : "0");
  if (cap.Prevent_Overexposure) t.attr("PreventOverexposure", "0");
  t.attr("XOffset", "").attr("YOffset", "");
  if (withIrcut) {
    const int index = c.ircutMode->currentIndex();
    // Sends the mode number and not the index. If nothing is selected, the passive mode, 2, is
    // sent.
    t.attr("IrcutMode", index >= 0 && index < m_modeValues.size() ? m_modeValues[index] : 2);
    // The level is left out when the device gave no list, since the box then has no current levels
    // to choose from.
    if (m_lumaListFlag) t.attr("IrcutLuma", c.luma->currentIndex());
    if (cap.soft_pr_luma_day_to_night) t.attr("soft_pr_luma_day_to_night", c.softLuma->currentIndex());
    if (cap.Soft_Photoresistance_Sensitivity)
      t.attr("SoftPhotoresistanceSensitivity", c.softSensitivity->currentIndex());
    // Reverses the shift made in refreshIrcut: index 4 is sent as 5.
    if (cap.SoftRes_Delay_Time) t.attr("SoftResDelayValue", c.softDelay->currentIndex() + 1);
    t.attr("IrcutNightStartTime", os::timeText(c.nightStart->time(), QStringLiteral("hh:mm:ss")));
    t.attr("IrcutNightEndTime", os::timeText(c.nightEnd->time(), QStringLiteral("hh:mm:ss")));
    t.attr("IrcutDelayValue", c.delay->currentIndex());
    t.attr("IrcutKeepColor", "0");
  }
  t.close();
}

void MD_VideoCollect_Widget::writeAdvanced(MdXmlText& t, bool withSemiauto) const {
  const DeviceCapability& cap = *capabilityCopy();
  // Expects the Video element left open by writeCapture and closes it at the end, so callers must
  // not close it again. The tag and attribute names are what the device receives, so their
  // spelling is not free to change here.
  t.line("<AdvacedMediaConfig>");
  t.open("AEConfig").attr("AEStep", c.aeStep->value()).attr("AETolerance", c.aeTolerance->value()).close();
  t.open("ExposureConfig")
      .attr("ExposureMode", c.exposureMode->currentIndex())
      .attr("ExposureTime", c.shutter->currentData().toInt())
      .attr("DaySystemGain", c.dayGain->value())
      .attr("NightSystemGain", c.nightGain->value());
  // Save passes the device's capability here; Default passes false and so leaves the attribute
  // out.
  if (withSemiauto) t.attr("SemiautoMode", c.longestExposure->isChecked() ? "1" : "0");
  t.close();
  t.open("AWBConfig")
      .attr("AWBMode", c.awbMode->currentIndex())
      .attr("AWBRGain", c.awbRGain->value())
      .attr("AWBBGain", c.awbBGain->value())
      .close();
  t.open("DRCConfig")
      .attr("Mode", c.wdrMode->currentIndex())
      .attr("StrenthTarget", c.strength->value())
      .attr("DRCStartTime", os::timeText(c.drcStart->time(), QStringLiteral("hh:mm:ss")))
      .attr("DRCEndTime", os::timeText(c.drcEnd->time(), QStringLiteral("hh:mm:ss")))
      .close();
  t.open("LDCConfig")
      .attr("enable", c.idcEnable->currentIndex())
      .attr("centorX", c.centorX->value())
      .attr("centorY", c.centorY->value())
      .attr("ratio", c.ratio->value())
      .close();
  // The capability and the pointer are both tested, because the record may have changed since the
  // controls were built.
  if (cap.starlightLevel != 0 && c.starlight) t.open("StarlightConfig").attr("enable", c.starlight->currentIndex()).close();
  if (cap.video_defog && c.defogMode)
    t.open("DefogConfig")
        .attr("DefogMode", c.defogMode->currentIndex())
        .attr("DefogValue", c.defogIntensity->value())
        .close();
  t.line("</AdvacedMediaConfig>").line("</Video>");
}

QByteArray MD_VideoCollect_Widget::productionText() const {
  MdXmlText t;
  // A complete text of its own that opens and closes Video and shares nothing with writeCapture.
  // The four values follow the order of the sliders in c.production.
  t.line("<Video>").open("Capture").attr("VideoFormat", c.productionFormat->currentText());
  static const char* const names[4] = {"Brightness", "SaturationCb", "SaturationCr", "Contrast"};
  for (int i = 0; i < 4; ++i) t.attr(names[i], c.production[i]->value());
  t.attr("XOffset", c.xOffset->currentIndex()).attr("YOffset", c.yOffset->currentIndex()).close().line("</Video>");
  return t.bytes();
}

QByteArray MD_VideoCollect_Widget::captureText() const {
  MdXmlText t;
  // Each case has to end with Video closed exactly once: writeAdvanced does it for the advanced
  // text, and the other two cases do it themselves.
  switch (variant()) {
    case Variant::None: return QByteArray();
    case Variant::Production: return productionText();
    case Variant::Advanced:
      writeCapture(t, true);
      writeAdvanced(t, capabilityCopy()->EXPSOURE_SEMIAUTO_MODE_2);
      break;
    case Variant::Ircut:
      writeCapture(t, true);
      t.line("</Video>");
      break;
    case Variant::Plain:
      writeCapture(t, false);
      t.line("</Video>");
      break;
  }
  return t.bytes();
}

void MD_VideoCollect_Widget::saveCaptureConfig() {
  const QByteArray text = captureText();
  // Empty text is captureText's answer when there is nothing that can be saved, so no command goes
  // out.
  if (text.isEmpty()) return;
  saveSet(524, text, ResultStyle::Capture);
}

void MD_VideoCollect_Widget::onSaveBtnClicked() { saveCaptureConfig(); }

void MD_VideoCollect_Widget::onDefualtParBtnClicked() {
  const Variant v = variant();
  if (v == Variant::None) return;
  if (v == Variant::Production) {
    // Setting a slider by code fires valueChanged but not sliderReleased. The numbers beside the
    // sliders follow, and only the one save below is sent.
    for (int i = 0; i < 4; ++i) c.production[i]->setValue(128);
    c.xOffset->setCurrentIndex(0);
    c.yOffset->setCurrentIndex(0);
    saveSet(524, productionText(), ResultStyle::Capture);
    return;
  }
  const DeviceCapability& cap = *capabilityCopy();
  for (QSlider* s : c.slider) s->setValue(128);
  // These four boxes belong to the rows that switchProductionUI hides when the device has the
  // advanced capability.
  if (v != Variant::Advanced) {
    c.dayNight->setCurrentIndex(1);
    c.whiteBalance->setCurrentIndex(0);
    c.switch2A->setCurrentIndex(1);
    c.binning->setCurrentIndex(0);
  }
  // Index 1 is 50HZ. On the advanced layout a change here refills the shutter list through the
  // slot, which is harmless because the shutter is set to Auto further down.
  c.tvSystem->setCurrentIndex(1);
  c.hFlip->setCurrentIndex(0);
  c.vFlip->setCurrentIndex(0);
  if (v != Variant::Plain) {
    // Index 4 stands for a delay of 5, the value written as text below. The two have to be changed
    // together.
    c.softDelay->setCurrentIndex(4);
    c.nightStart->setTime(QTime(18, 0, 0));
    c.nightEnd->setTime(QTime(7, 0, 0));
    // Looked up because the position of the passive mode varies: index 2 in the full list, 1
    // without the active mode, 0 when it is the only item. The signal is left on so that the slot
    // shows the rows of this mode.
    const int passive = m_modeValues.indexOf(2);
    if (passive >= 0) c.ircutMode->setCurrentIndex(passive);
  }
  if (v == Variant::Advanced) {
    if (c.corridor) c.corridor->setCurrentIndex(0);
    c.luma->setCurrentIndex(0);
    c.delay->setCurrentIndex(0);
    c.aeStep->setValue(50);
    c.aeTolerance->setValue(50);
    c.exposureMode->setCurrentIndex(0);
    c.shutter->setCurrentIndex(0);
    c.dayGain->setValue(50);
    c.nightGain->setValue(50);
    c.awbMode->setCurrentIndex(0);
    c.awbRGain->setValue(50);
    c.awbBGain->setValue(50);
    c.wdrMode->setCurrentIndex(0);
    c.strength->setValue(50);
    c.drcStart->setTime(QTime(0, 0, 0));
    c.drcEnd->setTime(QTime(0, 0, 0));
    c.idcEnable->setCurrentIndex(0);
    c.centorX->setValue(0);
    c.centorY->setValue(0);
    c.ratio->setValue(0);
    if (c.starlight) c.starlight->setCurrentIndex(0);
    if (c.defogMode) {
      c.defogMode->setCurrentIndex(0);
      // One default intensity for the slider and the text alike.
      c.defogIntensity->setValue(0);
    }
  }
  MdXmlText t;
  // The Capture part is written from fixed texts and not read from the controls. A new default
  // must therefore be entered twice, at the control above and in the text here.
  t.line("<Video>").open("Capture");
  for (const char* n : {"Brightness", "Contrast", "Saturation", "Sharpness"}) t.attr(n, "128");
  t.attr("DayNight", "1").attr("BackLight", "128").attr("WhiteBalance", "0").attr("Switch2A", "1");
  t.attr("BinningSkip", "0").attr("TVSystem", "1").attr("HFlip", "0").attr("VFlip", "0");
  if (v != Variant::Plain && cap.SoftRes_Delay_Time) t.attr("SoftResDelayValue", "5");
  if (v == Variant::Advanced && cap.video_rotation) t.attr("Rotation", "0");
  if (v == Variant::Advanced && cap.Prevent_Overexposure) t.attr("PreventOverexposure", "0");
  const char* offset = v == Variant::Plain ? "0" : "";
  t.attr("XOffset", offset).attr("YOffset", offset);
  if (v != Variant::Plain) {
    t.attr("IrcutMode", "2").attr("IrcutNightStartTime", "18:00:00").attr("IrcutNightEndTime", "07:00:00");
    t.attr("IrcutKeepColor", "0");
  }
  t.close();
  // Unlike the Capture part, the advanced part is read from the controls, so they must already
  // hold their defaults at this point.
  if (v == Variant::Advanced)
    writeAdvanced(t, false);
  else
    t.line("</Video>");
  saveSet(524, t.bytes(), ResultStyle::Capture);
}

void MD_VideoCollect_Widget::sendDayNight(const char* mode) {
  // The word is put between the quotes unchanged, so it must not contain characters that XML would
  // need escaped. Both callers pass a fixed word. This goes out as command 1046 and leaves the
  // settings text alone.
  const QByteArray text = QByteArray("<REQUEST_PARAM Mode=\"") + mode + "\" />";
  saveCommand(1046, text, ResultStyle::Capture);
}

void MD_VideoCollect_Widget::onBtnDayModelClicked() { sendDayNight("DayMode"); }
void MD_VideoCollect_Widget::onBtnNightModelClicked() { sendDayNight("NightMode"); }

// ---------------------------------------------------------------------------
// Boxes and sliders

void MD_VideoCollect_Widget::onClickedComboBoxWorkMode(int index) {
  // The index is turned into the device's mode number here. The range test covers -1, which the
  // box reports when it has no selection.
  if (index >= 0 && index < m_modeValues.size()) showIrcutModeUI(m_modeValues[index]);
}

void MD_VideoCollect_Widget::onClickedComboBoxExposureMode(int index) {
  const bool manual = index == 1;
  // Also shows the check box in the row's value column. The hiding below must stay after this
  // call.
  setRow(Grid::Advanced, 3, manual);
  // The longest exposure time is a choice only of devices that take it.
  if (manual && !(capabilityCopy() && capabilityCopy()->EXPSOURE_SEMIAUTO_MODE_2)) c.longestExposure->hide();
  setRow(Grid::Advanced, 4, manual);
  setRow(Grid::Advanced, 5, manual);
}

// Choosing a shutter time changes nothing else on the page; writeAdvanced reads the item's value
// when the settings are saved.
void MD_VideoCollect_Widget::onClickedComboBoxExposureTime(int) {}

void MD_VideoCollect_Widget::onClickedComboBoxAWBmode(int index) {
  setRow(Grid::Advanced, 7, index == 6);
  setRow(Grid::Advanced, 8, index == 6);
}

void MD_VideoCollect_Widget::onClickedComboBoxDRmode(int index) {
  setRow(Grid::Advanced, 10, index == 1 || index == 2);
  setRow(Grid::Advanced, 11, index == 2);
  setRow(Grid::Advanced, 12, index == 2);
}

void MD_VideoCollect_Widget::onClickedComboBoxLDCenable(int index) {
  // Index 1 is Enable. The centre and ratio rows make sense only while the function is on.
  for (int r : {14, 15, 16}) setRow(Grid::Advanced, r, index == 1);
}

void MD_VideoCollect_Widget::onClickedComboBoxDefogMode(int index) {
  // Only the intensity row is switched; in mode 0, Auto, there is nothing to set by hand.
  if (capabilityCopy() && capabilityCopy()->video_defog && m_defogRow >= 0) setRow(Grid::Advanced, m_defogRow, index != 0);
}

void MD_VideoCollect_Widget::onClickedComboBoxTVSystem(int index) {
  // The shutter texts depend on the mains frequency, so the list is refilled, and with that the
  // shutter goes back to Auto. Index 0 is 60HZ.
  if (capabilityCopy() && capabilityCopy()->MEDIA_ADVANCE_CONFIG_SUPPORT && c.shutter) fillShutter(index == 0);
}

// Defines a slot that copies a slider's value into its box. The box is looked up at each call, so
// a new slider needs an entry in m_valueBoxes as well as a line below.
#define MD_VALUE_SLOT(name, slider)                                                  \
  void MD_VideoCollect_Widget::name(int value) {                                     \
    if (QLineEdit* box = valueBoxOf(slider)) box->setText(QString::number(value));   \
  }
MD_VALUE_SLOT(onSliderValueChangedBrightness, c.slider[0])
MD_VALUE_SLOT(onSliderValueChangedConstrast, c.slider[1])
MD_VALUE_SLOT(onSliderValueChangedSaturation, c.slider[2])
MD_VALUE_SLOT(onSliderValueChangedSharpness, c.slider[3])
MD_VALUE_SLOT(onSliderValueChangedBacklight, c.slider[4])
MD_VALUE_SLOT(onSliderValueChangedAEStep, c.aeStep)
MD_VALUE_SLOT(onSliderValueChangedAETolerance, c.aeTolerance)
MD_VALUE_SLOT(onSliderValueChangedDaySystemGain, c.dayGain)
MD_VALUE_SLOT(onSliderValueChangedNightSystemGain, c.nightGain)
MD_VALUE_SLOT(onSliderValueChangedAWBRGain, c.awbRGain)
MD_VALUE_SLOT(onSliderValueChangedAWBBGain, c.awbBGain)
MD_VALUE_SLOT(onSliderValueChangedStrenthTarget, c.strength)
MD_VALUE_SLOT(onSliderValueChangedCentorX, c.centorX)
MD_VALUE_SLOT(onSliderValueChangedCentorY, c.centorY)
MD_VALUE_SLOT(onSliderValueChangedRatio, c.ratio)
MD_VALUE_SLOT(onSliderValueChanged_N_Brightness, c.production[0])
MD_VALUE_SLOT(onSliderValueChanged_N_SaturationCb, c.production[1])
MD_VALUE_SLOT(onSliderValueChanged_N_SaturationCr, c.production[2])
MD_VALUE_SLOT(onSliderValueChanged_N_Contrast, c.production[3])
MD_VALUE_SLOT(onSliderValueChangedDefogIntensity, c.defogIntensity)
#undef MD_VALUE_SLOT

// Every release saves the whole parameter set.
void MD_VideoCollect_Widget::onSliderReleasedBrightness() { saveCaptureConfig(); }
void MD_VideoCollect_Widget::onSliderReleasedConstrast() { saveCaptureConfig(); }
void MD_VideoCollect_Widget::onSliderReleasedSaturation() { saveCaptureConfig(); }
void MD_VideoCollect_Widget::onSliderReleasedSharpness() { saveCaptureConfig(); }
void MD_VideoCollect_Widget::onSliderReleasedBacklight() { saveCaptureConfig(); }
void MD_VideoCollect_Widget::onSliderReleasedAEStep() { saveCaptureConfig(); }
void MD_VideoCollect_Widget::onSliderReleasedAETolerance() { saveCaptureConfig(); }
void MD_VideoCollect_Widget::onSliderReleasedDaySystemGain() { saveCaptureConfig(); }
void MD_VideoCollect_Widget::onSliderReleasedNightSystemGain() { saveCaptureConfig(); }
void MD_VideoCollect_Widget::onSliderReleasedNightAWBRGain() { saveCaptureConfig(); }
void MD_VideoCollect_Widget::onSliderReleasedNightAWBBGain() { saveCaptureConfig(); }
void MD_VideoCollect_Widget::onSliderReleasedStrenthTarget() { saveCaptureConfig(); }
void MD_VideoCollect_Widget::onSliderReleasedCentorX() { saveCaptureConfig(); }
void MD_VideoCollect_Widget::onSliderReleasedCentorY() { saveCaptureConfig(); }
void MD_VideoCollect_Widget::onSliderReleasedRatio() { saveCaptureConfig(); }
// The production sliders use the same call as the others, because captureText chooses the
// production text by device type.
void MD_VideoCollect_Widget::onSliderReleased_N_Brightness() { saveCaptureConfig(); }
void MD_VideoCollect_Widget::onSliderReleased_N_SaturationCb() { saveCaptureConfig(); }
void MD_VideoCollect_Widget::onSliderReleased_N_SaturationCr() { saveCaptureConfig(); }
void MD_VideoCollect_Widget::onSliderReleased_N_Contrast() { saveCaptureConfig(); }
void MD_VideoCollect_Widget::onSliderReleasedDefogIntensity() { saveCaptureConfig(); }

// ---------------------------------------------------------------------------
// Preview

QWidget* MD_VideoCollect_Widget::previewView() const {
  const DeviceCapability* cap = capabilityCopy();
  if (!cap) return nullptr;
  // The same choice, by capability and render kind, is made in previewPlaying and startPreview,
  // and the three have to stay in step. The result is null if that view was not created.
  const bool adv = cap->MEDIA_ADVANCE_CONFIG_SUPPORT;
  if (direct3dPreviews()) return adv ? static_cast<QWidget*>(m_d3dAdvanced) : m_d3dNormal;
  return adv ? static_cast<QWidget*>(m_glAdvanced) : m_glNormal;
}

bool MD_VideoCollect_Widget::previewPlaying() const {
  const DeviceCapability* cap = capabilityCopy();
  if (!cap) return false;
  const bool adv = cap->MEDIA_ADVANCE_CONFIG_SUPPORT;
  // Works on the typed pointers, because the QWidget that previewView returns has no isPlaying.
  if (direct3dPreviews()) return playing(adv ? m_d3dAdvanced : m_d3dNormal);
  return playing(adv ? m_glAdvanced : m_glNormal);
}

void MD_VideoCollect_Widget::startPreview() {
  DeviceCapability* cap = capabilityRecord();
  // captureGroup is null until the page is built, and its width is needed for the size of the
  // picture.
  if (!cap || !m_device || !c.captureGroup) return;
  const bool adv = cap->MEDIA_ADVANCE_CONFIG_SUPPORT;
  const int w = c.captureGroup->width();
  // A generic lambda, so that the same steps serve both view classes.
  auto start = [&](auto* view) {
    // A view that is already playing is neither resized nor restarted, so repeated calls do no
    // harm.
    if (!view || view->isPlaying()) return;
    if (adv) {
      // Gives a 16:9 picture after taking 10 pixels off the width: a group 650 wide gives 640 * 9
      // / 16 = 360. The lower bound keeps a very narrow group from asking for a negative height.
      view->setFixedHeight(std::max(0, (w - 10) * 9 / 16));
    } else {
      // Starts from three fifths of the group. With a group 1000 wide and image rows that need
      // 450, this is 600, the room is 1000 - 450 - 40 = 510, and so the view becomes 510 wide and
      // 500 * 9 / 16 = 281 high.
      int width = 3 * w / 5;
      // The picture never pushes the image rows out of the group.
      if (m_basicGrid) {
        // The production grid counts only while its rows are shown. If no room is left at all, the
        // three fifths stay.
        const int room = w - m_basicGrid->minimumSize().width() -
                         (c.productionFormat->isHidden() ? 0 : m_productionGrid->minimumSize().width()) - 40;
        if (room > 0 && room < width) width = room;
      }
      view->setFixedSize(width, std::max(0, (width - 10) * 9 / 16));
    }
    view->startPlay(m_device, cap, 0);
  };
  if (direct3dPreviews())
    start(adv ? m_d3dAdvanced : m_d3dNormal);
  else
    start(adv ? m_glAdvanced : m_glNormal);
}

bool MD_VideoCollect_Widget::eventFilter(QObject* watched, QEvent* e) {
  // Only the advanced layout follows the group, and only while playing; before that, startPreview
  // sets the size itself.
  if (watched == c.captureGroup && e->type() == QEvent::Resize && m_advancedLayout && previewPlaying()) {
    QWidget* view = previewView();
    const int height = (c.captureGroup->width() - 10) * 9 / 16;
    // Uses the same formula as startPreview. Setting the height only when it differs keeps a
    // resize from causing another one without need.
    if (view && height > 0 && view->height() != height) view->setFixedHeight(height);
  }
  // The event is always passed on, so the group still handles its own resize.
  return MD_MediaPage::eventFilter(watched, e);
}

void MD_VideoCollect_Widget::stopPreview() {
  if (!m_device) return;
  auto stop = [this](auto* view) {
    if (playing(view)) view->stopPlay(m_device, 0);
  };
  // Stops both views of the render kind and not only the one the capability points to, since the
  // record may have changed since the start. Null and idle views are skipped, so this can be
  // called at any time, also from the destructor.
  if (direct3dPreviews()) {
    stop(m_d3dAdvanced);
    stop(m_d3dNormal);
  } else {
    stop(m_glAdvanced);
    stop(m_glNormal);
  }
}

void MD_VideoCollect_Widget::timerEvent(QTimerEvent* e) {
  // Timers other than the page's own belong to the base class.
  if (e->timerId() != m_timerId) return MD_MediaPage::timerEvent(e);
  // Only the views of the other render kind are repainted from this timer. Their update() merely
  // queues a repaint, so a slow one is not repeated for every tick.
  if (direct3dPreviews() || !capabilityCopy()) return;
  ZEL_VideoView_RmCfg* view = capabilityCopy()->MEDIA_ADVANCE_CONFIG_SUPPORT ? m_glAdvanced : m_glNormal;
  if (playing(view)) view->update();
}
