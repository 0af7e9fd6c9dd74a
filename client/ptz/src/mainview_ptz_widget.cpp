/*
 * Turns presses on a camera control panel into text commands for the current device, and spreads
 * the device's answers over the preset, orbit, cruise and locate pages. The current device is not
 * stored: getCurrentDevice asks m_lookup each time it is needed. Movement starts on a button's
 * press and ends on its release, while Auto is a toggle remembered per device and channel. Answers
 * enter at onPTZResponse, which checks whose they are; AnalyzeData then stores the parsed lists in
 * members, and the pages are filled from those. These members belong to the device named by
 * m_stateOwner, so resetForCurrentDevice has to run when the selection changes.
 */
#include "ptz/mainview_ptz_widget.h"

#include <QEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionButton>
#include <QLabel>
#include <QVBoxLayout>

#include "core/dev_info.h"
#include "core/error_texts.h"
#include "core/screen_utils.h"
#include "device/live/ptz_control.h"
#include "function/client_types.h"
#include "ptz/preset_dialogs.h"
#include "ptz/ptz_locate_widget.h"
#include "ptz/ptz_preset_widget.h"
#include "ptz/ptz_route_widgets.h"
#include "ptz/ptz_support.h"

// setupUi has to come first, since the rest of the constructor dereferences the buttons, slider
// and stack it creates. The event filters go on last, once m_guarded is filled.
MainviewPTZWidget::MainviewPTZWidget(QWidget* parent) : QWidget(parent) {
  setupUi();
  QPalette pal;
  // A plain child widget does not fill its own background, so the grey needs both this Window
  // brush and autoFillBackground. paintEvent draws the slider pictures on top of it.
  pal.setBrush(QPalette::Window, QBrush(QColor(236, 236, 236)));
  setAutoFillBackground(true);
  setPalette(pal);

  // One row per button with its pictures. The tip is only marked for translation in the table and
  // translated in the loop below; a null tip leaves the button without a tooltip.
  struct Skin {
    QPushButton* b;
    const char* normal;
    const char* pressed;
    const char* disabled;
    const char* tip;
  };
  const Skin skins[] = {
      {m_btnLeftUp, "ptz_leftUp.png", "ptz_leftUpA.png", "ptz_leftUpDisable.png", QT_TR_NOOP("Upper left")},
      {m_btnUp, "ptz_up.png", "ptz_upA.png", "ptz_upDisable.png", QT_TR_NOOP("Up")},
      {m_btnRightUp, "ptz_rightUp.png", "ptz_rightUpA.png", "ptz_rightUpDisable.png", QT_TR_NOOP("Upper right")},
      {m_btnLeft, "ptz_left.png", "ptz_leftA.png", "ptz_leftDisable.png", QT_TR_NOOP("Left")},
      {m_btnAuto, "ptz_auto.png", "ptz_autoA.png", "ptz_autoDisable.png", QT_TR_NOOP("Auto")},
      {m_btnRight, "ptz_right.png", "ptz_rightA.png", "ptz_rightDisable.png", QT_TR_NOOP("Right")},
      {m_btnLeftDown, "ptz_leftDown.png", "ptz_leftDownA.png", "ptz_leftDownDisable.png", QT_TR_NOOP("Left lower")},
      {m_btnDown, "ptz_down.png", "ptz_downA.png", "ptz_downDisable.png", QT_TR_NOOP("Down")},
      {m_btnRightDown, "ptz_rightDown.png", "ptz_rightDownA.png", "ptz_rightDownDisable.png",
       QT_TR_NOOP("Low right")},
      {m_btnLightAdd, "ptz_increase.png", "ptz_increaseA.png", "ptz_increaseDisable.png", QT_TR_NOOP("Exposure+")},
      {m_btnLight, "ptz_light.png", "ptz_light.png", "ptz_lightDisable.png", nullptr},
      {m_btnLightSub, "ptz_decrease.png", "ptz_decreaseA.png", "ptz_decreaseDisable.png", QT_TR_NOOP("Exposure-")},
      {m_btnFocusAdd, "ptz_increase.png", "ptz_increaseA.png", "ptz_increaseDisable.png", QT_TR_NOOP("Focus+")},
      {m_btnFocus, "ptz_focus.png", "ptz_focus.png", "ptz_focusDisable.png", nullptr},
      {m_btnFocusSub, "ptz_decrease.png", "ptz_decreaseA.png", "ptz_decreaseDisable.png", QT_TR_NOOP("Focus-")},
      {m_btnRangeAdd, "ptz_increase.png", "ptz_increaseA.png", "ptz_increaseDisable.png", QT_TR_NOOP("Aperture+")},
      {m_btnRange, "ptz_range.png", "ptz_range.png", "ptz_rangeDisable.png", nullptr},
      {m_btnRangeSub, "ptz_decrease.png", "ptz_decreaseA.png", "ptz_decreaseDisable.png", QT_TR_NOOP("Aperture-")},
  };
  for (const Skin& s : skins) {
    setButtonStyleSheet(s.b, SKIN_PTZ, QString::fromLatin1(s.normal), QString::fromLatin1(s.pressed),
                        QString::fromLatin1(s.pressed), QString(), QString::fromLatin1(s.disabled));
    if (s.tip) s.b->setToolTip(tr(s.tip));
  }

  m_btnPreset->setText(tr("Preset point"));
  m_btnOrbit->setText(tr("Orbit"));
  m_btnCruise->setText(tr("cruise"));
  m_btnAdvanced->setText(tr("Advanced"));
  QFont f = m_btnAdvanced->font();
  // Three eighths of the height, in whole pixels: a height of 30 gives 90 / 8 = 11. qMax keeps the
  // size at 1 or more, because Qt refuses a pixel size of zero.
  f.setPixelSize(qMax(1, m_btnAdvanced->height() * 3 / 8));
  m_btnAdvanced->setFont(f);
  // Kept apart from the button because fitPageButtonText may give the button a smaller font.
  // pageButtonFont returns this one, so the text can grow back when there is room again.
  m_advancedFont = f;

  m_sldSpeed->setFocusPolicy(Qt::NoFocus);
  m_sldSpeed->setRange(0, 10);
  // Raises the lower end, so the usable range is 1 to 10 and the slider cannot yield a speed of 0.
  m_sldSpeed->setMinimum(1);
  // Set before the connect below, so this call does not pass through setsldSpeedValue; m_nSpeed is
  // written from the first later change on.
  m_sldSpeed->setValue(5);
  connect(m_sldSpeed, &QSlider::valueChanged, this, &MainviewPTZWidget::setsldSpeedValue);

  // The four pages are added behind the two blank ones from setupUi, so their indexes start at 2.
  // The code selects them by pointer, which keeps it independent of that order. Adding them does
  // not change the blank page shown at first.
  m_pPresetWidget = new PTZPresetWidget(this);
  m_PTZStackedWidget->addWidget(m_pPresetWidget);
  m_pOrbitWidget = new PTZOrbitWidget(this, this);
  m_PTZStackedWidget->addWidget(m_pOrbitWidget);
  m_pCruiseWidget = new PTZCruiseWidget(this, this);
  m_PTZStackedWidget->addWidget(m_pCruiseWidget);
  m_pLocateWidget = new PTZLocateWidget(this);
  m_PTZStackedWidget->addWidget(m_pLocateWidget);

  // The buttons that send something or open a page. m_btnLight, m_btnFocus and m_btnRange are left
  // out, as they have no handler here. Being in this list also installs the filter that refits the
  // page buttons' texts on a resize, so taking a page button out would stop that too.
  m_guarded = {m_btnLeftUp,   m_btnUp,       m_btnRightUp,  m_btnLeft,     m_btnAuto,
               m_btnRight,    m_btnLeftDown, m_btnDown,     m_btnRightDown, m_btnLightAdd,
               m_btnLightSub, m_btnFocusAdd, m_btnFocusSub, m_btnRangeAdd, m_btnRangeSub,
               m_btnPreset,   m_btnOrbit,    m_btnCruise,   m_btnAdvanced};
  for (QObject* o : m_guarded) o->installEventFilter(this);
}

// The pages are deleted here, while this object's members still exist, and not later by QWidget's
// own child cleanup; the orbit and cruise pages were given a pointer to this panel. Deleting a
// child detaches it from its parent, so it is not deleted twice.
MainviewPTZWidget::~MainviewPTZWidget() {
  delete m_pPresetWidget;
  m_pPresetWidget = nullptr;
  delete m_pOrbitWidget;
  m_pOrbitWidget = nullptr;
  delete m_pCruiseWidget;
  m_pCruiseWidget = nullptr;
  delete m_pLocateWidget;
  m_pLocateWidget = nullptr;
}

// Equal minimum and maximum sizes fix the button at 36 x 25 pixels. The object name must equal the
// member's name, because the slots are connected through it at the end of setupUi.
QPushButton* MainviewPTZWidget::padButton(const char* name) {
  auto* b = new QPushButton(this);
  b->setObjectName(QString::fromLatin1(name));
  b->setMinimumSize(36, 25);
  b->setMaximumSize(36, 25);
  return b;
}

// Creates the widgets and layouts and connects the named slots. Texts, pictures and the four real
// pages are added afterwards by the constructor.
void MainviewPTZWidget::setupUi() {
  if (objectName().isEmpty()) setObjectName(QStringLiteral("MainviewPTZWidget"));
  resize(229, 405);
  setWindowTitle(QStringLiteral("Form"));
  verticalLayout = new QVBoxLayout(this);
  verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
  verticalLayout->setSpacing(2);
  verticalLayout->setContentsMargins(0, 0, 0, 0);

  auto* row1 = new QHBoxLayout();
  row1->setObjectName(QStringLiteral("horizontalLayout_2"));
  row1->setSpacing(4);
  row1->setContentsMargins(0, -1, 0, -1);
  gridLayout = new QGridLayout();
  gridLayout->setObjectName(QStringLiteral("gridLayout"));
  gridLayout->setSpacing(0);
  gridLayout->setSizeConstraint(QLayout::SetDefaultConstraint);
  gridLayout_2 = new QGridLayout();
  gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));
  gridLayout_2->setSpacing(0);
  // Pointers to the members themselves, so that the loop can fill them. Each array of names must
  // keep the same order as its array of members, or a button would get another one's slots.
  QPushButton** dir[9] = {&m_btnLeftUp, &m_btnUp,       &m_btnRightUp, &m_btnLeft,     &m_btnAuto,
                          &m_btnRight,  &m_btnLeftDown, &m_btnDown,    &m_btnRightDown};
  const char* dirNames[9] = {"m_btnLeftUp", "m_btnUp",       "m_btnRightUp", "m_btnLeft",     "m_btnAuto",
                             "m_btnRight",  "m_btnLeftDown", "m_btnDown",    "m_btnRightDown"};
  QPushButton** lens[9] = {&m_btnLightAdd, &m_btnLight,    &m_btnLightSub, &m_btnFocusAdd, &m_btnFocus,
                           &m_btnFocusSub, &m_btnRangeAdd, &m_btnRange,    &m_btnRangeSub};
  const char* lensNames[9] = {"m_btnLightAdd", "m_btnLight",    "m_btnLightSub", "m_btnFocusAdd", "m_btnFocus",
                              "m_btnFocusSub", "m_btnRangeAdd", "m_btnRange",    "m_btnRangeSub"};
  for (int i = 0; i < 9; ++i) {
    *dir[i] = padButton(dirNames[i]);
    // Cells run row by row: index 5, m_btnRight, lands in row 5 / 3 = 1, column 5 % 3 = 2. The
    // lens buttons follow the same rule in the second grid.
    gridLayout->addWidget(*dir[i], i / 3, i % 3);
    *lens[i] = padButton(lensNames[i]);
    gridLayout_2->addWidget(*lens[i], i / 3, i % 3);
  }
  row1->addLayout(gridLayout, 1);
  row1->addLayout(gridLayout_2, 1);

  hLayoutSldSpeed = new QHBoxLayout();
  hLayoutSldSpeed->setObjectName(QStringLiteral("hLayoutSldSpeed"));
  // paintEvent draws the slider's background and end pictures into these margins, using the same
  // 30 and 4; change both places together.
  hLayoutSldSpeed->setContentsMargins(30, 4, 30, 4);
  m_sldSpeed = new QSlider(Qt::Horizontal, this);
  m_sldSpeed->setObjectName(QStringLiteral("m_sldSpeed"));
  hLayoutSldSpeed->addWidget(m_sldSpeed);

  auto* row3 = new QHBoxLayout();
  row3->setObjectName(QStringLiteral("horizontalLayout_3"));
  m_lblDisabledReason = new QLabel(this);
  m_lblDisabledReason->setObjectName(QStringLiteral("m_lblDisabledReason"));
  m_lblDisabledReason->setWordWrap(true);
  m_lblDisabledReason->setAlignment(Qt::AlignCenter);
  m_lblDisabledReason->hide();
  row3->addWidget(m_lblDisabledReason, 1);
  // A hidden label takes no room in a layout, so this spacer keeps the row 20 pixels high while
  // there is no reason to show.
  row3->addItem(new QSpacerItem(0, 20, QSizePolicy::Minimum, QSizePolicy::Minimum));

  // The page buttons: one row while their texts fit it, else two rows of two
  // (layoutPageButtons).
  auto* row4 = new QGridLayout();
  m_pageRow = row4;
  row4->setObjectName(QStringLiteral("horizontalLayout"));
  row4->setSpacing(2);
  auto page = [this](const char* name) {
    auto* b = new QPushButton(this);
    b->setObjectName(QString::fromLatin1(name));
    return b;
  };
  m_btnPreset = page("m_btnPreset");
  m_btnOrbit = page("m_btnOrbit");
  m_btnCruise = page("m_btnCruise");
  m_btnAdvanced = page("m_btnAdvanced");
  row4->addWidget(m_btnPreset, 0, 0);
  row4->addWidget(m_btnOrbit, 0, 1);
  row4->addWidget(m_btnCruise, 0, 2);
  row4->addWidget(m_btnAdvanced, 0, 3);
  // Relative widths of the four columns. layoutPageButtons holds the same numbers and applies them
  // again at each pass, so a change here alone does not last.
  const int stretch[4] = {3, 2, 2, 4};
  for (int c = 0; c < 4; ++c) row4->setColumnStretch(c, stretch[c]);

  auto* row5 = new QHBoxLayout();
  row5->setObjectName(QStringLiteral("horizontalLayout_4"));
  m_PTZStackedWidget = new QStackedWidget(this);
  m_PTZStackedWidget->setObjectName(QStringLiteral("m_PTZStackedWidget"));
  auto* p3 = new QWidget();
  p3->setObjectName(QStringLiteral("page_3"));
  auto* p4 = new QWidget();
  p4->setObjectName(QStringLiteral("page_4"));
  m_PTZStackedWidget->addWidget(p3);
  m_PTZStackedWidget->addWidget(p4);
  // Shows the blank page_4 until a real page is selected.
  m_PTZStackedWidget->setCurrentIndex(1);
  row5->addWidget(m_PTZStackedWidget);

  verticalLayout->addLayout(row1, 4);
  verticalLayout->addLayout(hLayoutSldSpeed, 1);
  verticalLayout->addLayout(row3, 1);
  verticalLayout->addLayout(row4, 1);
  verticalLayout->addLayout(row5, 4);
  // Connects each slot called on_<object name>_<signal> to the child of that name. It must run
  // after the buttons exist and are named; a renamed button or slot still compiles but loses its
  // connection.
  QMetaObject::connectSlotsByName(this);
}

// Returns 0 with dev set, -1 without a lookup function and -2 without a current device. On failure
// dev is left untouched, which is why the callers start it at nullptr and test the pointer, not
// the result.
int MainviewPTZWidget::getCurrentDevice(ORV_DEV_INFO*& dev) {
  if (!m_lookup) return -1;
  ORV_DEV_INFO* d = m_lookup();
  if (!d) return -2;
  dev = d;
  return 0;
}

// The choice between one and two rows of page buttons depends on the width, so it is made again at
// each resize.
void MainviewPTZWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  layoutPageButtons();
}

namespace {
// Used both to decide whether one row is enough and as the floor when a text is shrunk. The two
// uses must agree, or a row judged to fit would still cut its texts.
constexpr int kSmallestPagePx = 8;

// What a push button's style takes of its width besides the label.
int buttonChrome(QPushButton* b) {
  // Measures the style on a trial button 200 pixels wide: if 188 of them are left for the label,
  // the result is 200 - 188 + 2 = 14. The 2 extra pixels match the 2 that fitPageButtonText takes
  // off its room.
  QStyleOptionButton opt;
  opt.initFrom(b);
  opt.text = b->text();
  opt.rect = QRect(0, 0, 200, qMax(1, b->height()));
  return 200 - b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b).width() + 2;
}
}  // namespace

// The font a button has before any shrinking. b->font() would not do, since it may already be the
// shrunk one.
QFont MainviewPTZWidget::pageButtonFont(QPushButton* b) const { return b == m_btnAdvanced ? m_advancedFont : font(); }

// Chooses one row or two for the visible page buttons, places all four anew, applies the geometry
// and then fits the texts. It can be repeated at will, as each pass starts from the unshrunk fonts
// and clears the old cells.
void MainviewPTZWidget::layoutPageButtons() {
  if (!m_pageRow) return;
  QPushButton* const all[4] = {m_btnPreset, m_btnOrbit, m_btnCruise, m_btnAdvanced};
  const int stretch[4] = {3, 2, 2, 4};
  // Indexes of the buttons not explicitly hidden. isHidden is used because isVisible is also false
  // for each button while the panel itself is not on screen.
  QList<int> shown;
  for (int i = 0; i < 4; ++i)
    if (!all[i]->isHidden()) shown << i;
  // The width each text needs in the smallest font still read with ease.
  auto need = [this](QPushButton* b) {
    // Measured at 8 pixels, or at the font's own size if that is smaller already, so the estimate
    // does not enlarge a small font.
    QFont f = pageButtonFont(b);
    f.setPixelSize(qMin(kSmallestPagePx, qMax(1, QFontInfo(f).pixelSize())));
    return QFontMetrics(f).horizontalAdvance(b->text()) + buttonChrome(b);
  };
  const QMargins m = verticalLayout ? verticalLayout->contentsMargins() : QMargins();
  // The width comes from the panel and not from the row, whose own geometry may still be that of
  // the previous layout.
  const int room = width() - m.left() - m.right();
  // Gaps lie between buttons only: four buttons with a spacing of 2 take 3 * 2 = 6 pixels. qMax
  // keeps this at 0 when no button is shown.
  int wanted = m_pageRow->horizontalSpacing() * qMax(0, static_cast<int>(shown.size()) - 1);
  for (int i : shown) wanted += need(all[i]);
  // A language whose words are long (the page texts of Russian or Turkish)
  // gets two rows of two buttons rather than texts cut short.
  const bool twoRows = shown.size() > 1 && wanted > room;
  // removeWidget takes the button out of its cell without deleting or hiding it. It has to leave
  // the old cell before it is placed in a new one.
  for (QPushButton* b : all) m_pageRow->removeWidget(b);
  // A stretch stays with its column even when the column is empty, so columns 2 and 3 would still
  // claim width after a change to two rows.
  for (int c = 0; c < 4; ++c) m_pageRow->setColumnStretch(c, 0);
  const int columns = twoRows ? 2 : 4;
  // The shown buttons in their order, then the hidden ones (each keeps a cell).
  QList<int> order = shown;
  for (int j = 0; j < 4; ++j)
    if (!shown.contains(j)) order << j;
  // Position k counts places and i names the button put there. With two columns, k = 2 goes to row
  // 1, column 0. In one row the stretch follows the button: if only preset and advanced are shown,
  // columns 0 and 1 get 3 and 4.
  for (int k = 0; k < 4; ++k) {
    const int i = order[k];
    m_pageRow->addWidget(all[i], k / columns, k % columns);
    if (k < shown.size()) m_pageRow->setColumnStretch(k % columns, twoRows ? 1 : stretch[i]);
    // The widest a button may insist on: with a room of 229 and a spacing of 2, two rows give (229
    // - 2) / 2 = 113 each. The minimum width is capped at this, so that one long text does not
    // push the panel wider.
    const int cell = twoRows ? (room - m_pageRow->horizontalSpacing()) / 2 : room;
    all[i]->setMinimumWidth(qMin(need(all[i]), qMax(0, cell)));
  }
  // Applies the new cells at once. Without it the fitting below would measure the widths from
  // before the change.
  m_pageRow->activate();
  if (layout()) layout()->activate();
  for (QPushButton* b : all) fitPageButtonText(b);
}

// Shrinks the text to the button's present width, and puts the full text in the tooltip for the
// case where even the smallest size is cut off.
void MainviewPTZWidget::fitPageButtonText(QPushButton* b) {
  b->setToolTip(b->text());
  // The room is what the style leaves for the label (its frame and padding
  // taken off), at the button's width now: the row's widths change when the
  // page buttons of another camera are shown or hidden, not only with the panel.
  QStyleOptionButton opt;
  // initFrom copies the button's current rectangle and state, so the style answers for its real
  // size and not for a trial size as in buttonChrome.
  opt.initFrom(b);
  opt.text = b->text();
  const int room = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b).width() - 2;
  // Starts again from the unshrunk font and goes down one pixel at a time, stopping at the first
  // size that fits or at kSmallestPagePx.
  QFont f = pageButtonFont(b);
  int px = QFontInfo(f).pixelSize();
  while (px > kSmallestPagePx && QFontMetrics(f).horizontalAdvance(b->text()) > room) f.setPixelSize(--px);
  // Setting a font can start another layout pass, and eventFilter calls this method on a resize;
  // an unchanged font is therefore not set again.
  if (f != b->font()) b->setFont(f);
}

// Brings the panel to the device now selected, which may be none. The presets are dropped each
// time, the other cached lists only when the device or its channel has changed.
void MainviewPTZWidget::resetForCurrentDevice() {
  m_vecPreset.clear();
  m_pPresetWidget->setListCurrent(true);  // nothing read of this device yet
  ORV_DEV_INFO* dev = nullptr;
  getCurrentDevice(dev);
  // The routes, tracks and locate settings read from one device are never
  // shown for another: until the new one lists its own, its pages are empty.
  const QString owner = dev ? scanKey(dev) : QString();
  // Without a device the owner is an empty string, so losing the selection clears the old state as
  // well. m_autoScanning is not cleared, because its entries carry their own device and channel
  // and must survive a switch away and back.
  if (owner != m_stateOwner) {
    m_stateOwner = owner;
    m_nLocusLineMax = 0;
    m_locusInfo = PTZLOCUS_INFO();
    m_cruiseInfo = PTZCRUISE_INFO();
    m_locateInfo = PTZLOCATE_INFO();
    // Tells switchToPage that m_locateInfo holds defaults and not settings read from the device,
    // so it clears the locate page instead of showing them.
    m_locateKnown = false;
    m_vecNormalLineData.clear();
    m_vecTrackLineData.clear();
    m_vecLocusLineData.clear();
    m_pPresetWidget->setRoutePoints(m_vecNormalLineData, m_vecTrackLineData);
    m_pOrbitWidget->setOrbitRouteCount(0);
    m_pCruiseWidget->setCruiseRoutes(m_cruiseInfo);
    m_pLocateWidget->clearLocateConfig();
  }
  m_PTZStackedWidget->setCurrentWidget(m_pPresetWidget);
  m_pPresetWidget->setDevice(dev);
  m_pPresetWidget->setPresetList(m_vecPreset);
  // With no device the page buttons keep the visibility they had; the preset page has been given a
  // null device and an empty list by now.
  if (!dev) return;
  // These three pages need the orbit and locate capability on a device without capIotPtzControl;
  // other devices are left with the preset page alone.
  const bool advanced = dev->capPtzOrbitLocusLocate && !dev->capIotPtzControl;
  m_btnOrbit->setVisible(advanced);
  m_btnCruise->setVisible(advanced);
  m_btnAdvanced->setVisible(advanced);
  m_btnPreset->setVisible(true);
  m_pPresetWidget->m_btnPresetWatch->setVisible(PTZPresetWidget::offersWatch(dev));
  layoutPageButtons();  // another set of page buttons shares the row
}

bool MainviewPTZWidget::zoomOnly(const ORV_DEV_INFO* dev) {
  // A camera with digital zoom keeps its zoom row where the panel is grey for
  // want of PTZ; an NVR's channels are steered by the NVR, and a shared
  // cloud camera without the PTZ right is not steered at all.
  return dev && dev->capIotPtzDigScale && !isNVRDevice(dev) && hasSharePermission(dev, QStringLiteral("005"));
}

// Each child is switched on its own and the panel itself stays enabled. Disabling the panel would
// keep the zoom buttons disabled too, as Qt disables a child along with its parent. The reason
// label is skipped so that it stays readable.
void MainviewPTZWidget::setPTZEnabled(bool enabled, const QString& reason) {
  for (QWidget* w : findChildren<QWidget*>())
    if (w != m_lblDisabledReason) w->setEnabled(enabled);
  QString shown = enabled ? QString() : reason;
  if (!enabled) {
    // Only a playing camera is the current device.
    ORV_DEV_INFO* dev = nullptr;
    getCurrentDevice(dev);
    if (zoomOnly(dev)) {
      // Must follow the loop above, which has just disabled these buttons with the rest. The
      // caller's reason is replaced by one that fits the part still working.
      enableZoomButtons();
      shown = tr("Only the zoom of this camera can be controlled");
    }
  }
  // Written even when empty: disabledReason reads the label back, so an enabled panel must not
  // keep an old reason there.
  m_lblDisabledReason->setText(shown);
  m_lblDisabledReason->setVisible(!shown.isEmpty());
  setToolTip(shown);
}

QString MainviewPTZWidget::disabledReason() const { return m_lblDisabledReason->text(); }

// The light buttons are the zoom row: their pressed handlers send ptztext::zoom.
void MainviewPTZWidget::enableZoomButtons() {
  m_btnLight->setEnabled(true);
  m_btnLightAdd->setEnabled(true);
  m_btnLightSub->setEnabled(true);
}

// Pages 1 to 4 are preset, orbit, cruise and locate; another number does nothing. Each page is
// told its device, possibly null, before it gets the panel's cached data. If a list has not
// arrived yet, refreshShownPage fills the orbit, cruise or locate page later.
void MainviewPTZWidget::switchToPage(int page) {
  ORV_DEV_INFO* dev = nullptr;
  switch (page) {
    case 1:
      m_PTZStackedWidget->setCurrentWidget(m_pPresetWidget);
      getCurrentDevice(dev);
      m_pPresetWidget->setDevice(dev);
      m_pPresetWidget->setPresetList(m_vecPreset);
      break;
    case 2:
      if (!m_pOrbitWidget) return;
      m_PTZStackedWidget->setCurrentWidget(m_pOrbitWidget);
      getCurrentDevice(dev);
      m_pOrbitWidget->setDevice(dev);
      m_pOrbitWidget->setOrbitRouteCount(m_nLocusLineMax);
      break;
    case 3:
      if (!m_pCruiseWidget) return;
      m_PTZStackedWidget->setCurrentWidget(m_pCruiseWidget);
      getCurrentDevice(dev);
      m_pCruiseWidget->setDevice(dev);
      m_pCruiseWidget->setCruiseRoutes(m_cruiseInfo);
      break;
    case 4:
      if (!m_pLocateWidget) return;
      m_PTZStackedWidget->setCurrentWidget(m_pLocateWidget);
      getCurrentDevice(dev);
      m_pLocateWidget->setDevice(dev);
      if (m_locateKnown)
        m_pLocateWidget->setLocateConfig(m_locateInfo);
      else
        m_pLocateWidget->clearLocateConfig();
      break;
    default:
      break;
  }
}

// These four slots, like the button slots below, are reached through connectSlotsByName, so a
// search for callers finds none.
void MainviewPTZWidget::on_m_btnPreset_clicked() { switchToPage(1); }
void MainviewPTZWidget::on_m_btnOrbit_clicked() { switchToPage(2); }
void MainviewPTZWidget::on_m_btnCruise_clicked() { switchToPage(3); }
void MainviewPTZWidget::on_m_btnAdvanced_clicked() { switchToPage(4); }

// m_nSpeed is read when a direction or Auto command is built. Moving the slider during a movement
// therefore takes effect with the next command.
void MainviewPTZWidget::setsldSpeedValue(int) { m_nSpeed = m_sldSpeed->value(); }

// ---------------------------------------------------------------------------
// Motion commands

QString MainviewPTZWidget::scanKey(const ORV_DEV_INFO* dev) {
  // Channel 2 of a device with key "abc" gives "abc#2", which keeps the channels of one recorder
  // apart. dev must not be null.
  return fieldText(dev->key) + QLatin1Char('#') + QString::number(dev->channelNo);
}

// Answers for the current device alone; a scan running on another device does not count.
bool MainviewPTZWidget::autoScan() const {
  ORV_DEV_INFO* dev = m_lookup ? m_lookup() : nullptr;
  return dev && m_autoScanning.contains(scanKey(dev));
}

// Does nothing without a current device. The result of the send is dropped, so this suits commands
// after which the panel has no state to change.
void MainviewPTZWidget::sendToCurrent(const QByteArray& text) {
  ORV_DEV_INFO* dev = nullptr;
  getCurrentDevice(dev);
  if (!dev) return;
  ptzsend::command(dev, text);
}

void MainviewPTZWidget::sendDirection(const char* cmd) { sendToCurrent(ptztext::direction(cmd, m_nSpeed)); }

void MainviewPTZWidget::sendStop() {
  ORV_DEV_INFO* dev = nullptr;
  getCurrentDevice(dev);
  if (!dev) return;
  // A stop that reached the device ends its Auto too.
  if (ptzsend::command(dev, ptztext::stop()) == 0) m_autoScanning.remove(scanKey(dev));
}

// Each direction is a pair: the press starts the movement and the release stops it. A new
// direction button needs both slots, or the camera would be sent no stop when the button is let
// go.
void MainviewPTZWidget::on_m_btnUp_pressed() { sendDirection("up"); }
void MainviewPTZWidget::on_m_btnUp_released() { sendStop(); }
void MainviewPTZWidget::on_m_btnLeftUp_pressed() { sendDirection("left_up"); }
void MainviewPTZWidget::on_m_btnLeftUp_released() { sendStop(); }
void MainviewPTZWidget::on_m_btnRightUp_pressed() { sendDirection("right_up"); }
void MainviewPTZWidget::on_m_btnRightUp_released() { sendStop(); }
void MainviewPTZWidget::on_m_btnLeft_pressed() { sendDirection("left"); }
void MainviewPTZWidget::on_m_btnLeft_released() { sendStop(); }
void MainviewPTZWidget::on_m_btnRight_pressed() { sendDirection("right"); }
void MainviewPTZWidget::on_m_btnRight_released() { sendStop(); }
void MainviewPTZWidget::on_m_btnLeftDown_pressed() { sendDirection("left_down"); }
void MainviewPTZWidget::on_m_btnLeftDown_released() { sendStop(); }
void MainviewPTZWidget::on_m_btnDown_pressed() { sendDirection("down"); }
void MainviewPTZWidget::on_m_btnDown_released() { sendStop(); }
void MainviewPTZWidget::on_m_btnRightDown_pressed() { sendDirection("right_down"); }
void MainviewPTZWidget::on_m_btnRightDown_released() { sendStop(); }

void MainviewPTZWidget::on_m_btnAuto_clicked() {
  ORV_DEV_INFO* dev = nullptr;
  getCurrentDevice(dev);
  if (!dev) return;
  // Each device keeps its own Auto: a click stops only the device it started on.
  const QString key = scanKey(dev);
  const bool scanning = m_autoScanning.contains(key);
  // The mark changes only after the command went through. If a start fails, the device stays
  // unmarked and the next click tries the start again.
  if (ptzsend::command(dev, scanning ? ptztext::stop() : ptztext::direction("auto", m_nSpeed)) != 0) return;
  if (scanning)
    m_autoScanning.remove(key);
  else
    m_autoScanning.insert(key);
}

// The zoom text depends on the device's type, so the device is looked up here instead of going
// through sendToCurrent. Zoom takes no speed from the slider.
void MainviewPTZWidget::on_m_btnLightAdd_pressed() {
  ORV_DEV_INFO* dev = nullptr;
  getCurrentDevice(dev);
  if (dev) ptzsend::command(dev, ptztext::zoom(dev->type, true));
}
void MainviewPTZWidget::on_m_btnLightAdd_released() { sendStop(); }
void MainviewPTZWidget::on_m_btnLightSub_pressed() {
  ORV_DEV_INFO* dev = nullptr;
  getCurrentDevice(dev);
  if (dev) ptzsend::command(dev, ptztext::zoom(dev->type, false));
}
void MainviewPTZWidget::on_m_btnLightSub_released() { sendStop(); }
// Focus and iris texts are the same for each device type and need only the direction, so
// sendToCurrent is enough.
void MainviewPTZWidget::on_m_btnFocusAdd_pressed() { sendToCurrent(ptztext::focus(true)); }
void MainviewPTZWidget::on_m_btnFocusAdd_released() { sendStop(); }
void MainviewPTZWidget::on_m_btnFocusSub_pressed() { sendToCurrent(ptztext::focus(false)); }
void MainviewPTZWidget::on_m_btnFocusSub_released() { sendStop(); }
void MainviewPTZWidget::on_m_btnRangeAdd_pressed() { sendToCurrent(ptztext::iris(true)); }
void MainviewPTZWidget::on_m_btnRangeAdd_released() { sendStop(); }
void MainviewPTZWidget::on_m_btnRangeSub_pressed() { sendToCurrent(ptztext::iris(false)); }
void MainviewPTZWidget::on_m_btnRangeSub_released() { sendStop(); }

// ---------------------------------------------------------------------------
// Guard and painting

bool MainviewPTZWidget::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type t = event->type();
  if (t == QEvent::Resize &&
      (watched == m_btnPreset || watched == m_btnOrbit || watched == m_btnCruise || watched == m_btnAdvanced))
    fitPageButtonText(static_cast<QPushButton*>(watched));
  // A fast second press arrives as a double click instead of a press, and the keyboard can work a
  // button too; each would get past a check of single presses alone.
  if (t == QEvent::MouseButtonPress || t == QEvent::MouseButtonDblClick || t == QEvent::KeyPress) {
    if (m_guarded.contains(watched)) {
      ORV_DEV_INFO* dev = nullptr;
      getCurrentDevice(dev);
      // Without a device the text stays empty and the event goes on to the button, whose command
      // handlers then do nothing for want of a device.
      const QString text = dev ? getPtzRestrictionText(dev) : QString();
      if (!text.isEmpty()) {
        ptzui::warning(tr("Tips"), text);
        // Swallows the event before the button sees it, so neither pressed nor clicked is emitted
        // and no command goes out.
        return true;
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}

void MainviewPTZWidget::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  QPainter p(this);
  if (!p.isActive()) return;
  // The pictures follow the slider's place after layout. With x = 30 and w = 169 the background
  // spans 0 to 229, 30 pixels beyond the slider on both sides.
  const QRect g = m_sldSpeed->geometry();
  const QString dir = skinFolderPrefix(SKIN_PTZ);
  const int x = g.x(), y = g.y(), w = g.width(), h = g.height();
  const QImage bk(dir + QStringLiteral("ptz_speedg_bk.png"));
  const QImage sub(dir + QStringLiteral("ptz_speedg_bkSub.png"));
  const QImage add(dir + QStringLiteral("ptz_speedg_bkAdd.png"));
  // The background comes first because the two end pictures are drawn over it. A picture that
  // cannot be loaded is skipped and the others are still drawn.
  if (!bk.isNull()) p.drawImage(QRect(x - 30, y - 4, w + 60, h + 8), bk);
  if (!sub.isNull()) p.drawImage(QRect(x - 30, y - 4, 30, h + 8), sub);
  if (!add.isNull()) p.drawImage(QRect(x + w - 1, y - 4, 30, h + 8), add);
}

// ---------------------------------------------------------------------------
// Answers

void MainviewPTZWidget::onPTZResponse(const TDevMessageInfo* answer, bool cloud, const QString& cloudDevId) {
  // An answer passes three steps: find the channel it was asked for, offer it to an editor or
  // locate page still working on another device, then give it to AnalyzeData if it is the current
  // device's.
  if (!answer || !answer->text) return;
  // The channel the answer was asked for, taken whoever is selected now, so
  // that answers of other devices do not stay waiting either.
  PtzRequestLog& log = PtzRequestLog::instance();
  // Stays -1 when no logged request matches, and the channel is then not checked. If channel 3 had
  // asked, a device on channel 1 is refused below even though both share a login.
  int askedChannel = -1;
  if (!cloud && answer->code == 21)
    askedChannel = log.takeChannel(PtzRequestLog::localTarget(answer->loginHandle), answer->text);
  else if (cloud && !cloudDevId.isEmpty())
    askedChannel = log.takeChannel(PtzRequestLog::cloudTarget(cloudDevId.toUtf8().constData()), answer->text);
  // Whether the answer is one of dev's.
  auto answeredBy = [&](const ORV_DEV_INFO* d) {
    if (!d) return false;
    // An NVR's channels share its login: an answer asked for another channel
    // of it is not this one's.
    if (askedChannel >= 0 && askedChannel != d->channelNo) return false;
    if (cloud) {
      // Only a cloud device's own answers: never one of another camera applied
      // to the selected one, nor a cloud answer to a device reached by address.
      if (!isCloudDevice(d)) return false;
      // An answer without a device id is accepted for any cloud device. Otherwise the ids are
      // compared without their channel part, as the channel was checked above.
      return cloudDevId.isEmpty() ||
             getDevIdWithoutChannel(cloudDevId.toUtf8().constData()) == getDevIdWithoutChannel(d->devId);
    }
    // The test for a nonzero handle keeps a device without a login from matching an answer whose
    // handle is 0 as well.
    return answer->code == 21 && !isCloudDevice(d) && d->loginHandle != 0 && d->loginHandle == answer->loginHandle;
  };
  ORV_DEV_INFO* dev = nullptr;
  getCurrentDevice(dev);
  // A route editor left open on the device shown before, or a locate save
  // sent to it, still hears that device's answers to its own changes (a cloud answer that names no device
  // can only be taken as the current device's).
  if (!cloud || !cloudDevId.isEmpty()) {
    const QByteArray text(answer->text);
    // The editor's device is looked up only for an editor left on another one.
    auto toEditor = [&](auto* editor, auto lockOwn) {
      // An editor on the current device is skipped here because it gets the answer through
      // AnalyzeData and answerToPages; without this test it would hear the answer twice.
      if (!editor || editor->servesDevice(dev)) return;
      const DevInfoPtr own = lockOwn(editor);
      if (own && answeredBy(own.get())) editor->onDeviceAnswer(text);
    };
    // The editors give their device through device(), the locate page through lockDevice(), so
    // toEditor takes the way to get it as a parameter.
    auto ownDevice = [](auto* editor) { return editor->device(); };
    if (m_pCruiseWidget) toEditor(m_pCruiseWidget->editor(), ownDevice);
    if (m_pOrbitWidget) toEditor(m_pOrbitWidget->editor(), ownDevice);
    if (m_pLocateWidget) toEditor(m_pLocateWidget, [](PTZLocateWidget* w) { return w->lockDevice(); });
  }
  // Answers of other devices end here, so they cannot change the lists held for the current one.
  if (!answeredBy(dev)) return;
  AnalyzeData(answer->text, m_vecPreset);
}

void MainviewPTZWidget::refreshShownPage(QWidget* page) {
  // A page opened before its camera's list came shows that list once it is
  // in, not only at the next switch; a page shown for another device waits.
  if (!page || m_PTZStackedWidget->currentWidget() != page) return;
  ORV_DEV_INFO* dev = nullptr;
  getCurrentDevice(dev);
  if (!dev) return;
  // Shows what the members hold, so a caller must store the newly parsed data before it calls this
  // method.
  if (page == m_pOrbitWidget && m_pOrbitWidget->servesDevice(dev)) {
    m_pOrbitWidget->setOrbitRouteCount(m_nLocusLineMax);
  } else if (page == m_pCruiseWidget && m_pCruiseWidget->servesDevice(dev)) {
    m_pCruiseWidget->setCruiseRoutes(m_cruiseInfo);
  } else if (page == m_pLocateWidget && m_pLocateWidget->servesDevice(dev)) {
    m_pLocateWidget->setLocateConfig(m_locateInfo);
  }
}

// Passes the raw answer on so that pages and editors can confirm or refuse their pending changes.
// AnalyzeData calls it after storing the parsed data, so a page that reacts finds the panel's
// members up to date.
void MainviewPTZWidget::answerToPages(const QByteArray& text) {
  m_pPresetWidget->onDeviceAnswer(text);
  // The route editors take the current device's answers only while they work
  // on it: another camera's track list never says what theirs records.
  ORV_DEV_INFO* dev = nullptr;
  getCurrentDevice(dev);
  if (m_pCruiseWidget && m_pCruiseWidget->servesDevice(dev)) m_pCruiseWidget->onDeviceAnswer(text);
  if (m_pOrbitWidget && m_pOrbitWidget->servesDevice(dev)) m_pOrbitWidget->onDeviceAnswer(text);
  if (m_pCruiseWidget && m_pCruiseWidget->editor()->servesDevice(dev)) m_pCruiseWidget->editor()->onDeviceAnswer(text);
  if (m_pOrbitWidget && m_pOrbitWidget->editor()->servesDevice(dev)) m_pOrbitWidget->editor()->onDeviceAnswer(text);
  if (m_pLocateWidget && m_pLocateWidget->servesDevice(dev)) m_pLocateWidget->onDeviceAnswer(text);
}

// Sorts an answer by kind, stores what it holds and informs the pages. Returns -1 for null, -4 for
// an unreadable text or a cut route list, the reader's own code for a preset list, and 0
// otherwise. onPTZResponse passes m_vecPreset as vecPreset; the page is filled from that member,
// so another vector would be filled but not shown.
int MainviewPTZWidget::AnalyzeData(char* pData, VEC_PTZPRESET& vecPreset) {
  if (!pData) return -1;
  const QByteArray text(pData);
  // A damaged answer changes nothing shown; a change waiting for it stays unconfirmed.
  // A preset list that could not be taken leaves the rows shown, said to
  // be possibly not current.
  if (!ptzanswer::readable(text)) {
    if (ptzanswer::namesPresetList(text)) m_pPresetWidget->setListCurrent(false);
    answerToPages(text);
    return -4;
  }
  ORV_DEV_INFO* dev = nullptr;
  switch (ptzanswer::kindOf(text)) {
    case ptzanswer::Kind::Result:  // a refused command: the page that sent it says so
    {
      QString name;
      int result = 0;
      // A refused watch position read concerns the watch dialog alone: the
      // preset list itself was read.
      if (ptzanswer::parseResult(text, &name, &result) && result != 0) {
        if (name == QLatin1String("GetPresetList"))
          m_pPresetWidget->setListCurrent(false);
        else if (name == QLatin1String("GetWatchGuard"))
          m_pPresetWidget->watchDialog()->onWatchReadRefused();
      }
      // The refusal goes on to the pages whatever its name is, since the one waiting for it may be
      // any of them.
      answerToPages(text);
      return 0;
    }
    case ptzanswer::Kind::Locate:
    {
      bool ok = false;
      m_locateInfo = ptzanswer::parseLocate(text, &ok);
      // A failed parse still overwrites m_locateInfo, but this flag then keeps switchToPage from
      // showing it.
      m_locateKnown = ok;
      getCurrentDevice(dev);
      if (dev && ok) {
        m_pPresetWidget->setDevice(dev);
        // Also written to the device itself, where it outlasts the reset of m_locateInfo on a
        // change of device.
        dev->locateStatus = m_locateInfo.status;
      }
      // A locate save waits for these settings read back.
      if (m_pLocateWidget && m_pLocateWidget->servesDevice(dev)) m_pLocateWidget->onDeviceAnswer(text);
      if (ok) refreshShownPage(m_pLocateWidget);
      return 0;
    }
    case ptzanswer::Kind::Locus:
      // The number of tracks is taken even from a cut list, while the tracks' entries are replaced
      // only by a whole one.
      m_nLocusLineMax = ptzanswer::parseLocusLineMax(text);
      m_locusInfo.line_max = m_nLocusLineMax;
      // A list cut after its summary keeps the tracks' entries last read whole.
      if (ptzanswer::locusListWhole(text)) m_vecLocusLineData = ptzanswer::parseLocusPoints(text);
      answerToPages(text);
      refreshShownPage(m_pOrbitWidget);
      return 0;
    case ptzanswer::Kind::Orbit:
      // A list cut short keeps the routes last read whole (a change waiting
      // for it stays unconfirmed).
      if (!ptzanswer::orbitListWhole(text)) {
        answerToPages(text);
        return -4;
      }
      // Reached with a whole list only, so the routes and both sets of points are replaced
      // together from one text and stay consistent.
      m_cruiseInfo = ptzanswer::parseOrbit(text);
      ptzanswer::parseOrbitPoints(text, &m_vecNormalLineData, &m_vecTrackLineData);
      m_pPresetWidget->setRoutePoints(m_vecNormalLineData, m_vecTrackLineData);
      answerToPages(text);
      refreshShownPage(m_pCruiseWidget);
      return 0;
    case ptzanswer::Kind::PresetList:
      // Leaves the switch; the preset list is handled below it, while the other cases return from
      // within.
      break;
  }
  const ptzanswer::PresetListRead presets = ptzanswer::readPresetList(text);
  // The guard preset is taken whenever the answer carries one, even if the list itself could not
  // be read.
  if (presets.hasGuard) m_pPresetWidget->setGuardPreset(presets.guard);
  if (presets.rc == 0) {
    vecPreset = presets.list;
    // A preset list that was read brings the preset page to the front, whichever page was open
    // before.
    m_PTZStackedWidget->setCurrentWidget(m_pPresetWidget);
    getCurrentDevice(dev);
    m_pPresetWidget->setDevice(dev);
    m_pPresetWidget->setPresetList(m_vecPreset);
    m_pPresetWidget->setListCurrent(true);
  } else if (presets.unread) {
    // An answer that is neither a good list nor marked unread leaves the rows and their mark as
    // they were.
    m_pPresetWidget->setListCurrent(false);
  }
  answerToPages(text);
  return presets.rc;
}
