/*
 * Loads up to four mask rectangles from the device into the preview's editor and writes them back
 * as text. onRefreshUI stores the settings; a check event then runs slotCheckDrawLastMaskRect,
 * which waits for a usable frame size, puts the fitting rectangles into m_maskSlots and hands them
 * to the view through showMaskAreas. Save takes the rectangles from the view while the preview
 * runs and from the stored settings otherwise. After a successful save from the preview it reloads
 * through setDevice. initUI creates either the OpenGL or the Direct3D view, so the methods that
 * touch the view handle both kinds.
 */
#include "st_privacy_hide_widget.h"

#include <algorithm>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QTimerEvent>
#include <QVBoxLayout>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/globals.h"
#include "core/kalmora_event.h"
#include "function/client_types.h"
#include "remotecfg/device_capability.h"
#include "remotecfg/rmcfg_video_view.h"
#include "render/render_switches.h"
#include "st_support.h"
#include "widgets/push_button.h"

namespace {
// Returns false and leaves the outputs unwritten when the view is null or of neither type, so
// callers must initialise them.
bool rendererFrameSize(QWidget* view, int* w, int* h) {
  if (auto* gl = dynamic_cast<ZEL_VideoView_RmCfg*>(view)) {
    *w = gl->frameWidth;
    *h = gl->frameHeight;
    return true;
  }
  if (auto* d3d = dynamic_cast<ZEL_VideoView_RmCfg_D3D*>(view)) {
    // Written by the frame-delivery thread; a read gives the last size written.
    *w = d3d->presenter.surfaceWidth();
    *h = d3d->presenter.surfaceHeight();
    return true;
  }
  return false;
}
// Gives -1 for a view of neither type; Save treats every result other than 0 as nothing drawn.
int rendererMasks(QWidget* view, char* out, int size) {
  if (auto* gl = dynamic_cast<ZEL_VideoView_RmCfg*>(view)) return gl->getMaskAreas(out, size);
  if (auto* d3d = dynamic_cast<ZEL_VideoView_RmCfg_D3D*>(view)) return d3d->getMaskAreas(out, size);
  return -1;
}
}  // namespace

// One instance serves all pages, so a replacement function affects each of them until it is
// emptied.
MD_PrivacyHide_Widget::ViewAccess& MD_PrivacyHide_Widget::viewAccess() {
  static ViewAccess a;
  return a;
}

MD_PrivacyHide_Widget::MD_PrivacyHide_Widget(ORV_DEV_INFO* dev, QWidget* parent) : MD_MediaPage(dev, parent) {
  // Single shot, so each retry has to be started again by the slot, which is where the tries are
  // counted.
  m_checkTimer.setSingleShot(true);
  connect(&m_checkTimer, &QTimer::timeout, this, &MD_PrivacyHide_Widget::slotCheckDrawLastMaskRect);
}

// The preview is stopped while the view, a child widget, still exists; children are deleted later,
// in the QWidget destructor. The device must still be valid here, since stopPlay receives it.
MD_PrivacyHide_Widget::~MD_PrivacyHide_Widget() {
  stopPreview();
}

void MD_PrivacyHide_Widget::setDevice(ORV_DEV_INFO* dev) {
  RemoteCfg_Widget::setDevice(dev);
  requestMediaConfig();
}

int MD_PrivacyHide_Widget::setDeviceInfo(DeviceCapability* cap) {
  if (keepCapability(cap) != 0) return -1;  // copies the record and stops the preview
  // Cleared after the copy, which would otherwise bring the caller's values back. startPreview
  // passes this record to startPlay.
  capabilityRecord()->entries[0].value = 0;  // the stream keys of the play context
  capabilityRecord()->entries[1].value = 0;
  return 0;
}

// Null until initUI has run; callers have to check.
QWidget* MD_PrivacyHide_Widget::view() const {
  if (renderWithDirect3D) return m_d3dView;
  return m_glView;
}

void MD_PrivacyHide_Widget::initUI() {
  if (!beginBuild()) return;
  auto* page = new QVBoxLayout(this);
  QGroupBox* bar = makeBorderlessGroup();
  auto* grid = new QGridLayout(bar);
  grid->setContentsMargins(0, 0, 0, 0);
  m_lblHint = new QLabel(this);
  m_lblHint->setAlignment(Qt::AlignCenter);
  m_lblHint->setWordWrap(true);
  m_btnClear = makeButton(tr("Clear"));
  m_btnSave = makeButton(tr("Save"));
  grid->addWidget(m_lblHint, 0, 0);
  grid->addWidget(m_btnClear, 0, 1);
  grid->addWidget(m_btnSave, 0, 2);
  grid->setRowStretch(0, 5);
  grid->setRowStretch(1, 1);
  grid->setColumnStretch(0, 1);
  connect(m_btnClear, &QPushButton::clicked, this, &MD_PrivacyHide_Widget::onClearBtnClicked);
  connect(m_btnSave, &QPushButton::clicked, this, &MD_PrivacyHide_Widget::onSaveBtnClicked);

  auto* previewBox = new QGroupBox(this);
  auto* row = new QHBoxLayout(previewBox);
  if (!direct3DViews()) {
    m_glView = new ZEL_VideoView_RmCfg(this);
    m_glView->viewIndex = 1;
    row->addWidget(m_glView);
  } else {
    m_d3dView = new ZEL_VideoView_RmCfg_D3D(this);
    m_d3dView->viewIndex = 1;
    row->addWidget(m_d3dView);
  }
  page->addWidget(bar, 20);
  page->addWidget(previewBox, 200);
  page->addWidget(new QLabel(this), 20);
  setButtonFixedSize(m_btnClear);
  setButtonFixedSize(m_btnSave);
  // Fires every 40 ms, about 25 times a second. The id is kept so that timerEvent can recognise
  // this timer.
  m_repaintTimer = startTimer(40);
}

void MD_PrivacyHide_Widget::onRefreshUI(MediaConfigInfo* media) {
  if (media) onRefreshUI(*media);
}

void MD_PrivacyHide_Widget::onRefreshUI(const MediaConfigInfo& info) {
  if (!takeAnswer()) return;
  m_settings = info;
  m_settingsRead = true;
  initUI();
  // A new answer gets its full ten tries, and a retry still pending from the previous one is
  // dropped. Nothing is drawn here; that waits for the check event.
  m_checkCount = 0;
  m_checkTimer.stop();
}

// True only when the view plays, is not full screen and its stream has a nonzero handle on the
// device. Save uses this to decide where the rectangles come from, and Clear to decide whether to
// reload.
bool MD_PrivacyHide_Widget::previewRunning() const {
  QWidget* v = view();
  if (!v || !m_device) return false;
  if (m_glView && v == m_glView)
    return m_glView->isPlaying() && !m_glView->isFullScreenView() &&
           m_device->stream[m_glView->streamIndex()].iStreamHandle != 0;
  if (m_d3dView && v == m_d3dView)
    return m_d3dView->isPlaying() && !m_d3dView->isFullScreenView() &&
           m_device->stream[m_d3dView->streamIndex()].iStreamHandle != 0;
  return false;
}

// Does nothing without a device, a capability record or a built view, or when the view already
// plays, so repeated calls do no harm.
void MD_PrivacyHide_Widget::startPreview() {
  DeviceCapability* context = capabilityRecord();
  if (!m_device || !context) return;
  if (!direct3DViews()) {
    if (m_glView && !m_glView->isPlaying()) m_glView->startPlay(m_device, context, 0);
  } else if (m_d3dView && !m_d3dView->isPlaying()) {
    m_d3dView->startPlay(m_device, context, 0);
  }
}

void MD_PrivacyHide_Widget::stopPreview() {
  if (!m_device) return;
  if (!direct3DViews()) {
    if (m_glView && m_glView->isPlaying()) {
      // Rendering is told to stop before the stream is ended; the Direct3D branch keeps the same
      // order.
      m_glView->setStopRender(true);
      m_glView->stopPlay(m_device, 0);
    }
  } else if (m_d3dView && m_d3dView->isPlaying()) {
    m_d3dView->setStopRender(true);
    m_d3dView->stopPlay(m_device, 0);
  }
}

void MD_PrivacyHide_Widget::showDrawHint(bool show) {
  if (!m_lblHint) return;
  m_lblHint->setText(show ? tr("Left-click and drag to draw the occlusion area, (up to 4 areas) \nLeft-click the "
                               "selected area to cancel the area and reselect")
                          : QString());
}

bool MD_PrivacyHide_Widget::frameSize(int* w, int* h) const {
  QWidget* v = view();
  if (!v) return false;
  const ViewAccess& a = viewAccess();
  return a.frameSize ? a.frameSize(v, w, h) : rendererFrameSize(v, w, h);
}

// Runs on the check event and on each retry. The settings must already be stored, because the
// rectangles are taken from m_settings.
void MD_PrivacyHide_Widget::slotCheckDrawLastMaskRect() {
  QWidget* v = view();
  if (!v) return;
  int fw = 0, fh = 0;
  frameSize(&fw, &fh);
  // Also keeps a zero size away from the divisions below. The first failed check sets the count to
  // 1 and starts the timer; the tenth sets it to 10 and does not, so the tries end after nine
  // waits.
  if (fw < 100 || fh < 100) {
    ++m_checkCount;
    if (m_checkCount < 10) m_checkTimer.start(100);
    return;
  }
  // Emptied first, so that areas failing the test below leave blank slots instead of values from
  // an earlier refresh.
  std::memset(m_maskSlots, 0, sizeof m_maskSlots);
  const int vw = v->width(), vh = v->height();
  // Factors from video pixels to view pixels. With a 960 x 540 view and a 1920 x 1080 frame both
  // are 0.5, so X 200 and W 300 give x 100 and right 250.
  const double sx = double(vw) / fw, sy = double(vh) / fh;
  const int32_t* areas[4][4] = {
      {&m_settings.m_mArea1PosX, &m_settings.m_mArea1PosY, &m_settings.m_mArea1Width, &m_settings.m_mArea1Height},
      {&m_settings.m_mArea2PosX, &m_settings.m_mArea2PosY, &m_settings.m_mArea2Width, &m_settings.m_mArea2Height},
      {&m_settings.m_mArea3PosX, &m_settings.m_mArea3PosY, &m_settings.m_mArea3Width, &m_settings.m_mArea3Height},
      {&m_settings.m_mArea4PosX, &m_settings.m_mArea4PosY, &m_settings.m_mArea4Width, &m_settings.m_mArea4Height}};
  for (int i = 0; i < 4; ++i) {
    const int X = *areas[i][0], Y = *areas[i][1], W = *areas[i][2], H = *areas[i][3];
    // Truncated like integers, but kept in floating point: a device's value
    // scaled beyond the int range must not overflow.
    const double x = std::trunc(X * sx), y = std::trunc(Y * sy);
    const double right = std::trunc(W * sx) + x, bottom = std::trunc(H * sy) + y;
    // An unused area, stored as zeros, fails x > 0 and is left out.
    if (x > 0 && x < vw && y > 0 && y < vh && right > 0 && right < vw && bottom > 0 && bottom < vh) {
      // The unscaled video values are stored; scaling serves only the test. Area i fills slots 4i
      // to 4i + 3, and each slot holds seven characters and the terminator.
      const int values[4] = {X, Y, W, H};
      for (int k = 0; k < 4; ++k) std::snprintf(m_maskSlots[i * 4 + k], 8, "%d", values[k]);
    }
  }
  showMaskAreas();
}

// Joins the slots from the front up to the first one that is empty or not positive. A single area
// gives text such as "10,20,300,200;" with four slots counted, hence one area.
void MD_PrivacyHide_Widget::showMaskAreas() {
  QString text;
  int count = 0;
  for (int i = 0; i < kSlots; ++i) {
    if (std::atoi(m_maskSlots[i]) <= 0) break;
    text += QString::fromLatin1(m_maskSlots[i]) + ((i % 4 == 3) ? ";" : ",");
    ++count;
  }
  m_loadedText = text;
  m_loadedCount = count / 4;
  // The pointer handed to the view stays valid only until this method returns.
  const QByteArray bytes = text.toLatin1();
  if (m_glView && view() == m_glView) {
    m_glView->setMaskEditMode(1);
    // Clearing comes before setting, so the loaded areas replace those already in the editor.
    m_glView->clearMaskAreas();
    m_glView->setMaskAreas(bytes.constData(), count / 4);
  } else if (m_d3dView && view() == m_d3dView) {
    m_d3dView->setMaskEditMode(1);
    m_d3dView->clearMaskAreas();
    m_d3dView->setMaskAreas(bytes.constData(), count / 4);
  }
}

// "10,20,300,200;" gives four tokens, as the empty one after the semicolon is skipped. The limit
// of 16 also protects Save, which writes one array element per token.
QStringList MD_PrivacyHide_Widget::splitMaskText(const QString& text) {
  QStringList out;
  for (const QString& t : text.split(QRegExp("[,;]"), QString::SkipEmptyParts)) {
    if (out.size() >= kSlots) break;
    out << t.left(7);
  }
  return out;
}

// Needs 16 values in the order PosX, PosY, Width, Height for each area. Index 5 becomes Area2PosY:
// 5 / 4 + 1 is 2, and 5 % 4 picks the second name.
QString MD_PrivacyHide_Widget::maskText(const int values[kSlots]) {
  static const char* const parts[4] = {"PosX", "PosY", "Width", "Height"};
  QStringList stream;
  for (int i = 0; i < kSlots; ++i)
    stream << QString("Area%1%2=\"%3\"").arg(i / 4 + 1).arg(parts[i % 4]).arg(values[i]);
  const QString areas = stream.join('\n') + "/>";
  return QStringLiteral("<Mask>\n<MainStream\n") + areas + "\n<SubStream\n" + areas + "\n</Mask>";
}

void MD_PrivacyHide_Widget::onSaveBtnClicked() {
  if (!controlsBuilt()) return;
  // Starts at zero, so with one rectangle drawn, areas 2 to 4 are sent as zeros.
  int values[kSlots] = {};
  const bool running = previewRunning();
  if (running) {
    // The areas on the picture: those read and those drawn.
    char buffer[128] = {};
    const ViewAccess& a = viewAccess();
    const int r = a.readMasks ? a.readMasks(view(), buffer, sizeof buffer) : rendererMasks(view(), buffer, sizeof buffer);
    // Returning here matters: going on would send 16 zeros, which is what Clear sends.
    if (r != 0) {
      showMessage(tr("Error"), tr("No mask area is drawn on the picture, so nothing was saved. Draw an area first; "
                                  "Clear removes every mask."));
      return;
    }
    const QStringList parts = splitMaskText(QString::fromLatin1(buffer));
    for (int i = 0; i < parts.size(); ++i) values[i] = st::leadingInt(parts[i]);
  } else {
    // No picture to draw on: the areas as read, never zeros in their place.
    if (!m_settingsRead) {
      showMessage(tr("Error"), tr("The mask areas have not been read from the device, so nothing was saved."));
      return;
    }
    const MediaConfigInfo& m = m_settings;
    // Must follow the slot order that maskText expects.
    const int read[kSlots] = {m.m_mArea1PosX, m.m_mArea1PosY, m.m_mArea1Width, m.m_mArea1Height,
                              m.m_mArea2PosX, m.m_mArea2PosY, m.m_mArea2Width, m.m_mArea2Height,
                              m.m_mArea3PosX, m.m_mArea3PosY, m.m_mArea3Width, m.m_mArea3Height,
                              m.m_mArea4PosX, m.m_mArea4PosY, m.m_mArea4Width, m.m_mArea4Height};
    std::copy(read, read + kSlots, values);
  }
  const int ret = saveSet(529, maskText(values).toUtf8(), ResultStyle::FailureOnly);
  // After a failure the view is not reloaded, so the drawn rectangles stay for another try.
  if (ret < 0) return;
  if (!running) return;
  // The device is given a moment to take the areas before they are read
  // back; the window keeps painting meanwhile.
  QTimer::singleShot(20, this, [this] {
    // The timer has this page as its context, so this does not run if the page is destroyed first.
    // The editor is emptied, and setDevice then asks for the areas the device now holds.
    if (m_glView && view() == m_glView) m_glView->clearMaskAreas();
    if (m_d3dView && view() == m_d3dView) m_d3dView->clearMaskAreas();
    setDevice(m_device);
  });
}

void MD_PrivacyHide_Widget::onClearBtnClicked() {
  if (!controlsBuilt()) return;
  const int values[kSlots] = {};
  // Judged as Save is: a refusal says so (the masks stay on the device).
  saveSet(529, maskText(values).toUtf8(), ResultStyle::FailureOnly);
  // Reloads whatever saveSet returned, so after a refusal the page shows the device's areas again.
  if (previewRunning()) setDevice(m_device);
}

// The hover event is cast by its type number alone, so whoever posts it must send a KalmoraEvent;
// a nonzero first parameter shows the hint.
void MD_PrivacyHide_Widget::customEvent(QEvent* e) {
  switch (static_cast<int>(e->type())) {
    case EVENT_RMCFG_CHECK_MASK: slotCheckDrawLastMaskRect(); break;
    case EVENT_RMCFG_VIEW_HOVER: showDrawHint(static_cast<KalmoraEvent*>(e)->param1() != 0); break;
    case EVENT_RMCFG_VIEW_DOUBLE_CLICK: setDevice(m_device); break;
    default: RemoteCfg_Widget::customEvent(e); break;
  }
}

void MD_PrivacyHide_Widget::timerEvent(QTimerEvent* e) {
  // Other timer ids belong to the base. m_checkTimer never arrives here, as a QTimer object
  // handles its own timeouts.
  if (e->timerId() != m_repaintTimer) {
    RemoteCfg_Widget::timerEvent(e);
    return;
  }
  // Only the OpenGL view is repainted from this timer.
  if (!direct3DViews() && m_glView && m_glView->isPlaying()) m_glView->update();
}
