/*
 * Lets the user view and change how the device encodes its main and sub stream, with a live
 * preview of each. The capability record must arrive first, because both refresh methods return
 * without it and the controls are built from it. onRefreshCapList parses the device's list of
 * encodings into m_slots, fills the boxes and asks for the current settings, which onRefreshUI
 * then selects in those boxes. A chosen resolution looks up its slot again to set frame rates,
 * bitrate and range. Save checks the controls and sends both streams and the advanced switches as
 * one text.
 */
#include "md_video_code_widget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTime>
#include <QTimeEdit>
#include <QTimerEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "os/time_text.h"
#include "remotecfg/remote_cfg_data.h"
#include "remotecfg/rmcfg_video_view.h"
#include "widgets/push_button.h"

namespace {

// The longest text kept from a field of the capability list, in characters.
constexpr int kTextMax = 63;
// The width past which a row's name wraps.
constexpr int kNameWidth = 100;

QString cut(const QString& s) { return s.left(kTextMax); }

// An index the box does not have leaves the selection alone, so a device value of 2 has no effect
// on a box with two items.
void setIndex(QComboBox* box, int index) {
  if (box && index >= 0 && index < box->count()) box->setCurrentIndex(index);
}

// Text that is not in the box leaves the selection as it was. Selecting the item that is already
// current emits no signal, so callers that rely on the box's handler must call the follow-up
// themselves.
void selectText(QComboBox* box, const QString& text) {
  const int i = box->findText(text);
  if (i >= 0) box->setCurrentIndex(i);
}

QString qs(const std::string& s) { return QString::fromStdString(s); }

// A template because the OpenGL and Direct3D views are separate types; a null view counts as not
// playing.
template <class V>
bool playing(V* view) {
  return view && view->isPlaying();
}

}  // namespace

MD_VideoCode_Widget::MD_VideoCode_Widget(ORV_DEV_INFO* dev, QWidget* parent, void*) : MD_MediaPage(dev, parent) {
  setAttribute(Qt::WA_DontCreateNativeAncestors);
  // 40 ms gives about 25 repaints a second; timerEvent uses the id to tell this timer from others.
  m_timerId = startTimer(40);
}

// The views are child widgets and still exist here, so they can be stopped before the base classes
// delete them.
MD_VideoCode_Widget::~MD_VideoCode_Widget() { stopPreview(); }

void MD_VideoCode_Widget::setDevice(ORV_DEV_INFO* dev) {
  RemoteCfg_Widget::setDevice(dev);
  readByCommand(1031);
}

// Has to run before the refreshes, which do nothing until a record is kept.
int MD_VideoCode_Widget::setDeviceInfo(DeviceCapability* cap) { return keepCapability(cap); }

// ---------------------------------------------------------------------------
// Numbers and the capability list

int MD_VideoCode_Widget::leadingInt(const QString& text) {
  // Reads the number at the start of a text and ignores what follows: "25fps" gives 25, while ""
  // and "abc" give 0.
  const QByteArray b = text.toLatin1();
  // strtol sets errno on overflow but does not clear it on success, so an old value would be
  // mistaken for an overflow.
  errno = 0;
  const long v = std::strtol(b.constData(), nullptr, 10);
  // Where long is 64 bits wide, a value can fit long and still not fit int, hence the comparisons
  // beside the ERANGE test. Values out of range are clamped to the nearest limit.
  if (errno == ERANGE || v > INT_MAX) return v < 0 ? INT_MIN : INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

// Stricter than leadingInt: the whole text has to be a number, so "25" gives 25 but "25fps" gives
// 0.
int MD_VideoCode_Widget::wholeInt(const QString& text) {
  bool ok = false;
  const int v = text.toInt(&ok, 10);
  return ok ? v : 0;
}

// Splits one record at its commas. In the second format,
// "x,D1,H264,0,2500,500,8000,25,1,25,0,1,CBR,50" means D1 in H264 for the main stream, 2500 by
// default within 500 to 8000, 25 frames by default within 1 to 25, flagged as default, with CBR
// and an I-frame interval of 50.
bool MD_VideoCode_Widget::parseCapEntry(const QString& record, bool second, MdVideoCapEntry* out) {
  const QStringList f = record.split(',');
  // The highest index read is 10 in the first format and 13 in the second, so these sizes keep
  // every access inside the list.
  if (f.size() < (second ? 14 : 11)) return false;
  const int o = second ? 1 : 0;  // the second format starts with a field the page ignores
  MdVideoCapEntry e;
  e.resolution = cut(f[o + 0]);
  e.encodeFormat = cut(f[o + 1]);
  e.stream = leadingInt(f[o + 2]);
  e.defaultBitrate = leadingInt(f[o + 3]);
  e.bitrateMin = leadingInt(f[o + 4]);
  e.bitrateMax = leadingInt(f[o + 5]);
  e.defaultFrameRate = leadingInt(f[o + 6]);
  e.frameRateMin = leadingInt(f[o + 7]);
  e.frameRateMax = leadingInt(f[o + 8]);
  // The field at o + 9 is skipped.
  e.defaultFlag = leadingInt(f[o + 10]);
  if (second) {
    e.defaultBitrateControl = cut(f[12]);
    e.defaultIFrameInterval = leadingInt(f[13]);
    e.hasDefaults = true;
  }
  *out = e;
  return true;
}

// Gives null for an index out of range and for a slot without a parsed record, whose contents may
// be left from an earlier list.
const MdVideoCapEntry* MD_VideoCode_Widget::slot(int k) const {
  return k >= 0 && k < kSlots && m_used[k] ? &m_slots[k] : nullptr;
}

// ---------------------------------------------------------------------------
// Building

void MD_VideoCode_Widget::buildStream(Stream& s, bool sub) {
  // The items and numbers set here are placeholders until the capability list and the settings
  // arrive.
  s.format = makeCombo({QT_TRANSLATE_NOOP("QWidget", "H264")});
  if (sub)
    s.resolution = makeCombo({QT_TRANSLATE_NOOP("QWidget", "CIF"), QT_TRANSLATE_NOOP("QWidget", "QCIF")});
  else
    s.resolution = makeCombo({QT_TRANSLATE_NOOP("QWidget", "D1")});
  s.bitrateControl = new QComboBox(this);
  // The item shows the translated word and carries the untranslated one as data. Refresh and Save
  // go by the data, so the user's language does not reach the device.
  for (const char* w : {QT_TR_NOOP("CBR"), QT_TR_NOOP("VBR"), QT_TR_NOOP("CVBR")})
    s.bitrateControl->addItem(tr(w), QString::fromLatin1(w));
  s.iFrameInterval = new QLineEdit(QStringLiteral("100"), this);
  s.iFrameInterval->setMaxLength(3);
  s.bitrate = new QLineEdit(sub ? QStringLiteral("400") : QStringLiteral("2500"), this);
  s.bitrate->setMaxLength(4);
  // More than a hint: rangeOf reads the limits back from this label on Save, so each text put here
  // must keep the form "(min-max)kbps".
  s.range = new QLabel(sub ? tr("(50-2000)kbps") : tr("(500-8000)kbps"), this);
  s.frameRate = makeCombo({QT_TRANSLATE_NOOP("QWidget", "25")});
}

void MD_VideoCode_Widget::initUI() {
  if (!beginBuild()) return;
  // The record is dereferenced unchecked, so callers must test capabilityCopy() first, as both
  // refresh methods do.
  const DeviceCapability& cap = *capabilityCopy();
  buildStream(c.main, false);
  buildStream(c.sub, true);
  // Connected after buildStream has filled the boxes, so the placeholder items do not trigger the
  // handlers.
  connectResolution(0, true);
  connectResolution(1, true);
  connect(c.main.frameRate, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &MD_VideoCode_Widget::onClickedComboBoxMainFrameRate);
  connect(c.sub.frameRate, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &MD_VideoCode_Widget::onClickedComboBoxSubFrameRate);

  // 1. The streams: names in column 0, main in 2 and 3, sub in 5 and 6.
  c.encodeGroup = makeGroup(tr("Video Encode"));
  auto* grid = new QGridLayout();
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setAlignment(Qt::AlignTop);
  // A null widget becomes a blank label, so the cell is still occupied.
  auto cell = [&](int row, int col, QWidget* w) { grid->addWidget(w ? w : new QLabel(this), row, col); };
  // A long name may wrap onto a second line: in the longer languages the
  // two streams fit beside each other only so. A short one stays whole.
  auto name = [this](const QString& text) {
    auto* l = new QLabel(text, this);
    const QFontMetrics fm = l->fontMetrics();
    const int whole = fm.horizontalAdvance(text);
    if (whole > kNameWidth) {
      // No narrower than its longest word, which does not break.
      int longestWord = 0;
      for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        longestWord = std::max(longestWord, fm.horizontalAdvance(word));
      l->setWordWrap(true);
      // Leaves room for two lines. A name 140 pixels wide whose longest word takes 80 may shrink
      // to 100; with a word of 130 it stops at 130.
      l->setMinimumSize(std::max(kNameWidth, longestWord), 2 * fm.lineSpacing());
    }
    return l;
  };
  const QString names[7] = {QString(),          tr("Encode Format"), tr("Resolution"), tr("Bitrate Control"),
                            tr("I Frame Interval"), tr("Bitrate"),   tr("Frame Rate")};
  for (int row = 0; row < 7; ++row) {
    cell(row, 0, names[row].isEmpty() ? nullptr : name(names[row]));
    cell(row, 4, nullptr);  // the gap between the streams
    for (int stream = 0; stream < 2; ++stream) {
      const Stream& s = stream == 0 ? c.main : c.sub;
      QWidget* control = nullptr;
      QWidget* hint = nullptr;
      switch (row) {
        case 0: control = name(stream == 0 ? tr("Main Stream") : tr("Sub Stream")); break;
        case 1: control = s.format; break;
        case 2: control = s.resolution; break;
        case 3: control = s.bitrateControl; break;
        case 4:
          control = s.iFrameInterval;
          // These limits are the ones onSaveBtnClicked tests; change both together.
          hint = new QLabel(tr("(1-200)"), this);
          break;
        case 5:
          control = s.bitrate;
          hint = s.range;
          break;
        case 6: control = s.frameRate; break;
      }
      cell(row, stream == 0 ? 2 : 5, control);
      cell(row, stream == 0 ? 3 : 6, hint);
    }
  }
  auto* encodeBox = new QVBoxLayout(c.encodeGroup);
  encodeBox->addLayout(grid);

  // 2. The advanced switches.
  c.advancedGroup = makeGroup(tr("Video Encode Advanced Parameter Setup"));
  auto* adv = new QGridLayout();
  adv->setAlignment(Qt::AlignTop);
  for (int col : {1, 3, 5, 7}) adv->addWidget(new QLabel(this), 0, col);
  auto widthed = [](QComboBox* b) {
    b->setMinimumWidth(120);
    return b;
  };
  // The order of the items carries meaning. Here and in the next two boxes index 0 is Enable and 1
  // is Disable, whereas the WDR box has Disable at 0 and Enable at 1, so that its index equals the
  // mode that is sent.
  c.zzip = widthed(makeCombo({QT_TRANSLATE_NOOP("QWidget", "Enable"), QT_TRANSLATE_NOOP("QWidget", "Disable")}));
  c.privateData =
      widthed(makeCombo({QT_TRANSLATE_NOOP("QWidget", "Enable"), QT_TRANSLATE_NOOP("QWidget", "Disable")}));
  c.zpic = widthed(makeCombo({QT_TRANSLATE_NOOP("QWidget", "Enable"), QT_TRANSLATE_NOOP("QWidget", "Disable")}));
  c.wdr = makeCombo({QT_TRANSLATE_NOOP("QWidget", "Disable"), QT_TRANSLATE_NOOP("QWidget", "Enable")});
  // Index 2 exists when the device lets WDR follow the time; otherwise setIndex ignores a mode
  // that maps to 2.
  if (!cap.wdr_notime_setting) c.wdr->addItem(comboText(QT_TRANSLATE_NOOP("QWidget", "Enabled by time")));
  connect(c.wdr, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &MD_VideoCode_Widget::onClickedComboBoxWdrMode);
  // Both time boxes are created even when the device has no use for them, so later code can use
  // them without null tests.
  for (QTimeEdit** e : {&c.wdrStart, &c.wdrEnd}) {
    *e = new QTimeEdit(QTime::currentTime(), this);
    (*e)->setDisplayFormat("hh:mm:ss");
  }
  if (cap.Ivp_Low_Bitrate) {
    adv->addWidget(new QLabel(QStringLiteral("ZZIP"), this), 0, 4);
    adv->addWidget(c.zzip, 0, 6);
  } else {
    // A control left out of the layout is still a child of the page and would appear at its corner
    // if it were not hidden.
    c.zzip->hide();
  }
  // The private data row follows whatever WDR occupies: row 1 without WDR, row 2 with the mode
  // alone, row 4 with the mode and both times.
  int privateRow = 1;
  if (cap.wdr_setting) {
    adv->addWidget(new QLabel(tr("WDR Setting"), this), 1, 0);
    adv->addWidget(c.wdr, 1, 2);
    if (!cap.wdr_notime_setting) {
      adv->addWidget(new QLabel(tr("Start Time"), this), 2, 0);
      adv->addWidget(c.wdrStart, 2, 2);
      adv->addWidget(new QLabel(tr("End Time"), this), 3, 0);
      adv->addWidget(c.wdrEnd, 3, 2);
      privateRow = 4;
    } else {
      c.wdrStart->hide();
      c.wdrEnd->hide();
      privateRow = 2;
    }
  } else {
    for (QWidget* w : {static_cast<QWidget*>(c.wdr), static_cast<QWidget*>(c.wdrStart),
                       static_cast<QWidget*>(c.wdrEnd)})
      w->hide();
  }
  adv->addWidget(new QLabel(tr("Private data"), this), privateRow, 0);
  adv->addWidget(c.privateData, privateRow, 2);
  if (cap.Ivp_Advance_Isp) {
    adv->addWidget(new QLabel(QStringLiteral("ZPIC"), this), privateRow, 4);
    adv->addWidget(c.zpic, privateRow, 6);
  } else {
    c.zpic->hide();
  }
  adv->setColumnStretch(7, 1);
  auto* advBox = new QVBoxLayout(c.advancedGroup);
  advBox->addLayout(adv);

  // 3. The row of the main-stream switch and the buttons.
  QGroupBox* bar = makeBorderlessGroup();
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(0, 0, 0, 0);
  c.mainStream = new QCheckBox(tr("Main Stream"), this);
  // toggled also fires when code changes the tick, so the setChecked(false) in onRefreshCapList
  // stops a running main-stream preview.
  connect(c.mainStream, &QCheckBox::toggled, this, &MD_VideoCode_Widget::onCheckBoxClicked);
  c.defaultButton = makeButton(tr("Default"), 105, 23);
  c.saveButton = makeButton(tr("Save"), 75, 23);
  connect(c.defaultButton, &QPushButton::clicked, this, &MD_VideoCode_Widget::onDefualtParBtnClicked);
  connect(c.saveButton, &QPushButton::clicked, this, &MD_VideoCode_Widget::onSaveBtnClicked);
  row->addWidget(c.mainStream);
  row->addStretch();
  row->addWidget(c.defaultButton);
  row->addWidget(c.saveButton);

  // 4. The previews.
  initPreview();

  auto* page = new QVBoxLayout(this);
  page->addWidget(c.encodeGroup, 50);
  page->addWidget(c.advancedGroup, 50);
  page->addWidget(bar, 10);
  page->addWidget(c.previewGroup, 200);
}

void MD_VideoCode_Widget::initPreview() {
  c.previewGroup = new QGroupBox(QString(), this);
  auto* row = new QHBoxLayout(c.previewGroup);
  // The views take the group's width between them: no margins beside them,
  // and their gap is the rest of the 16 pixels the sizing keeps free.
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(kPreviewGap);
  QWidget* mainView = nullptr;
  QWidget* subView = nullptr;
  // One pair of views is created according to the render switch. The other methods ask the switch
  // again to pick the pair, so its answer must not change while the page exists.
  if (direct3dPreviews()) {
    m_d3dMain = new ZEL_VideoView_RmCfg_D3D(this);
    m_d3dSub = new ZEL_VideoView_RmCfg_D3D(this);
    // viewIndex runs opposite to the stream number passed to startPlay: the main view has index 1
    // but plays stream 0, the sub view has index 0 but plays stream 1.
    m_d3dMain->viewIndex = 1;
    m_d3dSub->viewIndex = 0;
    mainView = m_d3dMain;
    subView = m_d3dSub;
  } else {
    m_glMain = new ZEL_VideoView_RmCfg(this);
    m_glSub = new ZEL_VideoView_RmCfg(this);
    m_glMain->viewIndex = 1;
    m_glSub->viewIndex = 0;
    mainView = m_glMain;
    subView = m_glSub;
  }
  // A starting size, replaced by startPreview through fitPreviews.
  subView->setFixedSize(400, 300);
  // Until "Main Stream" is ticked the main-stream view says how to see it,
  // not a black box.
  c.mainHint = new QLabel(tr("Tick \"Main Stream\" to see the main stream here"), mainView);
  c.mainHint->setAlignment(Qt::AlignCenter);
  c.mainHint->setWordWrap(true);
  c.mainHint->setStyleSheet(QStringLiteral("QLabel {color: #FFFFFF; background: transparent; border:none}"));
  c.mainHint->resize(mainView->size());
  row->addWidget(mainView);
  row->addWidget(subView);
  // The views follow the group (fitPreviews), and the group asks for no
  // more than its least size: views sized for a wider group must not hold
  // the page wider than its dialog.
  c.previewGroup->setMinimumSize(2 * kPreviewMin.width() + kPreviewGap, kPreviewMin.height() + kPreviewGap);
  // The group's resize events do not reach the page's own handlers, so the page watches them
  // through eventFilter.
  c.previewGroup->installEventFilter(this);
}

QSize MD_VideoCode_Widget::previewSize() const {
  // 16:9 within the height of the group and half its width less 8 pixels.
  const QRect g = c.previewGroup->contentsRect();
  // Height decides first, then width limits it. A group of 1200 x 300 gives 533 x 300, since 533
  // is below 600 - 8. A group of 800 x 300 would also give 533, but half its width less 8 is 392,
  // so the view becomes 392 x 220. kPreviewMin is the floor for both sides.
  int width = 16 * g.height() / 9;
  int height = g.height();
  if (width > g.width() / 2 - kPreviewGap / 2) {
    width = g.width() / 2 - kPreviewGap / 2;
    height = 9 * width / 16;
  }
  return QSize(width, height).expandedTo(kPreviewMin);
}

// The hint is not in a layout, so it has to be resized along with the view it covers.
void MD_VideoCode_Widget::fitPreviews() {
  const QSize size = previewSize();
  for (QWidget* v : {mainView(), subView()})
    if (v) v->setFixedSize(size);
  if (c.mainHint) c.mainHint->resize(size);
}

bool MD_VideoCode_Widget::eventFilter(QObject* watched, QEvent* e) {
  // A view already sized keeps following the group as the dialog is resized.
  if (watched == c.previewGroup && e->type() == QEvent::Resize && m_previewsSized) fitPreviews();
  return MD_MediaPage::eventFilter(watched, e);
}

// Qt::UniqueConnection keeps a repeated call from connecting the handler twice and applying an
// entry twice for one change.
void MD_VideoCode_Widget::connectResolution(int stream, bool on) {
  QComboBox* box = streamControls(stream).resolution;
  auto slot = stream == 0 ? &MD_VideoCode_Widget::onClickedComboBoxMainPixel : &MD_VideoCode_Widget::onClickedComboBoxSubPixel;
  if (on)
    connect(box, QOverload<int>::of(&QComboBox::currentIndexChanged), this, slot, Qt::UniqueConnection);
  else
    disconnect(box, QOverload<int>::of(&QComboBox::currentIndexChanged), this, slot);
}

// ---------------------------------------------------------------------------
// Refreshes

int MD_VideoCode_Widget::mainLastFrameRate() const {
  // The rates are added in ascending order, so the last item is the highest. An empty box gives 0.
  const int n = c.main.frameRate->count();
  return n > 0 ? wholeInt(c.main.frameRate->itemText(n - 1)) : 0;
}

void MD_VideoCode_Widget::fillFrameRates(int stream, const MdVideoCapEntry& e) {
  QComboBox* box = streamControls(stream).frameRate;
  int last = e.frameRateMax;
  // The sub stream is offered no rate above the main stream's highest: a range of 1 to 30 ends at
  // 25 when the main list does. The main box therefore has to be filled first; while it is empty
  // the limit is 0.
  if (stream == 1) last = std::min(last, mainLastFrameRate());
  // A device's range lists at most kMaxFrameRates rates.
  const int first = e.frameRateMin;
  // The difference is taken in 64 bits because the device's numbers may lie at both ends of the
  // int range. The loop counter is 64 bits wide for the same reason, so it can step past INT_MAX
  // and end.
  if (static_cast<long long>(last) - first >= kMaxFrameRates) last = first + kMaxFrameRates - 1;
  const QSignalBlocker quiet(box);  // the box's slot does nothing; keep it out of the refill
  box->clear();
  for (long long r = first; r <= last; ++r) box->addItem(QString::number(r));
}

void MD_VideoCode_Widget::onRefreshCapList() {
  if (!capabilityCopy()) return;
  initUI();
  // Forgets the previous list, so a shorter one leaves no old entries in use.
  m_used.fill(false);
  const RemoteCfgData* d = RemoteCfgData::getInstance();
  // size() counts the characters of the whole text here, not its fields; parseCapEntry checks the
  // fields of each record.
  const bool second = d->videoCap.hasCapListV2 && d->videoCap.CapListV2.size() >= 14;
  const QString list = qs(second ? d->videoCap.CapListV2 : d->videoCap.CapList);
  const QStringList records = list.isEmpty() ? QStringList() : list.split(';');
  // Records beyond kSlots are dropped. The empty record after a closing semicolon has too few
  // fields and leaves its slot unused.
  for (int k = 0; k < records.size() && k < kSlots; ++k) m_used[k] = parseCapEntry(records[k], second, &m_slots[k]);

  // The resolution boxes keep their handlers: the first resolution of a
  // stream selects its entry.
  for (Stream* s : {&c.main, &c.sub}) {
    s->format->clear();
    s->resolution->clear();
  }
  for (int k = 0; k < kSlots; ++k) {
    if (!m_used[k]) continue;
    const MdVideoCapEntry& e = m_slots[k];
    if (e.stream != 0 && e.stream != 1) continue;
    Stream& s = streamControls(e.stream);
    // The format is added before the resolution, because adding the first resolution selects it
    // and its handler looks up the entry by the current format.
    if (s.format->findText(e.encodeFormat) < 0) s.format->addItem(e.encodeFormat);
    if (s.resolution->findText(e.resolution) < 0) s.resolution->addItem(e.resolution);
    // Each record of a stream overwrites the rates and range of the one before. The
    // resolutionChanged call in onRefreshUI brings back those of the selected entry.
    fillFrameRates(e.stream, e);
    s.range->setText(QString("(%1-%2)kbps").arg(e.bitrateMin).arg(e.bitrateMax));
  }
  // Asked for after the boxes are filled, because onRefreshUI can select only what they already
  // list.
  sendGet(501);
  c.mainStream->setChecked(false);
}

void MD_VideoCode_Widget::onRefreshUI() {
  if (!capabilityCopy()) return;
  initUI();
  const DeviceCapability& cap = *capabilityCopy();
  const RemoteCfgData* d = RemoteCfgData::getInstance();
  const RcAdvanceEncode& a = d->advanceEncode;
  // Main comes before sub, since the main list of frame rates limits the sub list.
  for (int stream = 0; stream < 2; ++stream) {
    const RcEncode& e = stream == 0 ? d->mainEncode : d->subEncode;
    Stream& s = streamControls(stream);
    const QString format = qs(e.EncodeFormat);
    const QString plus = qs(stream == 0 ? a.H265plus : a.H265subplus);
    // The device reports H265+ as H265 with a separate flag: "H265" with flag "1" selects the item
    // H265+, with "0" the item H265.
    selectText(s.format, format == QLatin1String("H265") && leadingInt(plus) != 0 ? QStringLiteral("H265+") : format);
    selectText(s.resolution, qs(e.Resolution));
    // Called directly because no signal comes when the resolution was already selected. It refills
    // the frame rates and writes the entry's default bitrate, so it must run before the device's
    // own bitrate and frame rate are set below.
    resolutionChanged(stream);
    const int brc = s.bitrateControl->findData(qs(e.BitRateControl));
    if (brc >= 0) s.bitrateControl->setCurrentIndex(brc);
    s.iFrameInterval->setText(qs(e.Initquant));
    s.bitrate->setText(qs(e.BitRate));
    selectText(s.frameRate, qs(e.FrameRate));
  }
  if (cap.wdr_setting) {
    const int mode = wholeInt(qs(a.WDRMode));
    // Modes 0 and 1 match the first two items; any other number, such as 2, means by time. Text
    // that is not a number reads as 0, which selects Disable.
    const bool byTime = mode != 0 && mode != 1;
    setIndex(c.wdr, byTime ? 2 : mode);
    if (!cap.wdr_notime_setting) {
      c.wdrStart->setEnabled(byTime);
      c.wdrEnd->setEnabled(byTime);
    }
  }
  if (!cap.wdr_notime_setting) {
    const QTime start = os::timeFromText(qs(a.WDRStartTime), "hh:mm:ss");
    const QTime end = os::timeFromText(qs(a.WDREndTime), "hh:mm:ss");
    // A text that is not a valid time leaves the box as it is.
    if (start.isValid()) c.wdrStart->setTime(start);
    if (end.isValid()) c.wdrEnd->setTime(end);
  }
  // Any value other than "0" selects Disable, and that includes an empty one.
  c.privateData->setCurrentIndex(a.DisablePrivateData != "0" ? 1 : 0);
  // Kept for the Default button, which uses the number as an index into the private data box.
  m_defaultPrivateData = wholeInt(qs(a.DefaultDPrivateData));
  // The box can be used when the device both has the feature and sent a value for it; otherwise it
  // is greyed and keeps its selection. "0" selects Disable at index 1, anything else Enable at
  // index 0.
  auto ivp = [](QComboBox* box, const std::string& value, bool flag) {
    if (!value.empty() && flag) {
      box->setEnabled(true);
      box->setCurrentIndex(value == "0" ? 1 : 0);
    } else {
      box->setEnabled(false);
    }
  };
  ivp(c.zzip, a.IvpLowBitrate, cap.Ivp_Low_Bitrate);
  ivp(c.zpic, a.IvpAdvanceIsp, cap.Ivp_Advance_Isp);
}

// Finds the first used slot whose stream, format and resolution all match the boxes, or null when
// the combination is not in the list.
const MdVideoCapEntry* MD_VideoCode_Widget::findEntry(int stream) const {
  const Stream& s = stream == 0 ? c.main : c.sub;
  const QString format = s.format->currentText();
  const QString res = s.resolution->currentText();
  for (int k = 0; k < kSlots; ++k)
    if (m_used[k] && m_slots[k].stream == stream && m_slots[k].encodeFormat == format && m_slots[k].resolution == res)
      return &m_slots[k];
  return nullptr;
}

void MD_VideoCode_Widget::applyEntry(int stream, const MdVideoCapEntry& e) {
  Stream& s = streamControls(stream);
  // The list is refilled before the default rate is selected, as selectText cannot pick a rate
  // that is not there yet.
  fillFrameRates(stream, e);
  selectText(s.frameRate, QString::number(e.defaultFrameRate));
  s.bitrate->setText(QString::number(e.defaultBitrate));
  s.range->setText(QString("(%1-%2)kbps").arg(e.bitrateMin).arg(e.bitrateMax));
}

void MD_VideoCode_Widget::resolutionChanged(int stream) {
  if (!controlsBuilt()) return;
  // Without a matching entry the rates, bitrate and range stay as they are.
  if (const MdVideoCapEntry* e = findEntry(stream)) applyEntry(stream, *e);
}

void MD_VideoCode_Widget::formatChanged(int stream) {
  if (!controlsBuilt()) return;
  Stream& s = streamControls(stream);
  connectResolution(stream, false);
  s.resolution->clear();
  const QString format = s.format->currentText();
  bool first = true;
  for (int k = 0; k < kSlots; ++k) {
    if (!m_used[k] || m_slots[k].stream != stream || m_slots[k].encodeFormat != format) continue;
    const MdVideoCapEntry& e = m_slots[k];
    if (s.resolution->findText(e.resolution) < 0) s.resolution->addItem(e.resolution);
    // The main stream takes its first entry, the sub stream its last.
    if (stream == 1 || first) {
      selectText(s.resolution, e.resolution);
      applyEntry(stream, e);
    }
    first = false;
  }
  connectResolution(stream, true);
}

void MD_VideoCode_Widget::onClickedComboBoxMainPixel(int) { resolutionChanged(0); }
void MD_VideoCode_Widget::onClickedComboBoxSubPixel(int) { resolutionChanged(1); }
void MD_VideoCode_Widget::onClickedComboBoxMainCodeFormat(int) { formatChanged(0); }
void MD_VideoCode_Widget::onClickedComboBoxSubCodeFormat(int) { formatChanged(1); }
void MD_VideoCode_Widget::onClickedComboBoxMainFrameRate(int) {}
void MD_VideoCode_Widget::onClickedComboBoxSubFrameRate(int) {}

void MD_VideoCode_Widget::onClickedComboBoxWdrMode(int index) {
  if (!capabilityCopy() || capabilityCopy()->wdr_notime_setting) return;
  // Index 2 is "Enabled by time", the one mode that uses the two times.
  c.wdrStart->setEnabled(index == 2);
  c.wdrEnd->setEnabled(index == 2);
}

// ---------------------------------------------------------------------------
// Default and Save

void MD_VideoCode_Widget::onDefualtParBtnClicked() {
  if (!controlsBuilt() || !capabilityCopy()) return;
  const DeviceCapability& cap = *capabilityCopy();
  const RcAdvanceEncode& a = RemoteCfgData::getInstance()->advanceEncode;
  // Default changes the controls alone; nothing reaches the device until Save.
  setIndex(c.privateData, m_defaultPrivateData);
  c.zzip->setCurrentIndex(1);
  // The device's default for ZPIC counts when it was sent and the feature exists; otherwise the
  // box goes to Disable.
  if (!a.DefaultIvpAdvanceIsp.empty() && cap.Ivp_Advance_Isp)
    c.zpic->setCurrentIndex(a.DefaultIvpAdvanceIsp == "0" ? 1 : 0);
  else
    c.zpic->setCurrentIndex(1);
  bool applied[2] = {false, false};
  for (int k = 0; k < kSlots; ++k) {
    if (!m_used[k]) continue;
    const MdVideoCapEntry& e = m_slots[k];
    if ((e.stream == 0 || e.stream == 1) && e.defaultFlag == 1) {
      Stream& s = streamControls(e.stream);
      selectText(s.format, e.encodeFormat);
      selectText(s.resolution, e.resolution);
      // Applied directly, because selecting a resolution that is already current does not run its
      // handler.
      applyEntry(e.stream, e);
      // Records of the first format carry no I-frame interval or bitrate control, so those two
      // controls are left alone.
      if (e.hasDefaults) {
        s.iFrameInterval->setText(QString::number(e.defaultIFrameInterval));
        const int brc = s.bitrateControl->findData(e.defaultBitrateControl);
        if (brc >= 0) s.bitrateControl->setCurrentIndex(brc);
      }
      applied[e.stream] = true;
    }
    // Stops once both streams have had an entry flagged as default.
    if (applied[0] && applied[1]) break;
  }
}

// Takes the limits out of a range label: "(50-2000)kbps" splits at the dash into "(50" and
// "2000)kbps", which give 50 and 2000. A part that cannot be read leaves its output unchanged, so
// the caller sets fallbacks beforehand.
void MD_VideoCode_Widget::rangeOf(const QString& label, int* min, int* max) {
  const QStringList parts = label.split('-');
  if (parts.size() != 2) return;
  bool ok = false;
  const int lo = parts[0].mid(1).toInt(&ok, 10);
  if (ok) *min = lo;
  const QStringList pieces = parts[1].split(')');
  if (pieces.size() != 2) return;
  const int hi = pieces[0].toInt(&ok, 10);
  if (ok) *max = hi;
}

// Checks the main stream, then the sub stream, then the frame rates against each other. The first
// failure shows a message and returns before anything is sent.
void MD_VideoCode_Widget::onSaveBtnClicked() {
  if (!controlsBuilt() || !capabilityCopy()) return;
  const DeviceCapability& cap = *capabilityCopy();
  struct Values {
    QString format, plus, resolution, bitrateControl, iFrame, bitrate, frameRate;
  } v[2];
  for (int stream = 0; stream < 2; ++stream) {
    const Stream& s = stream == 0 ? c.main : c.sub;
    Values& x = v[stream];
    x.format = s.format->currentText();
    x.plus = QStringLiteral("0");
    // Undoes the joining in onRefreshUI: the item H265+ is sent as format H265 with its flag set
    // to 1.
    if (x.format == QLatin1String("H265+")) {
      x.format = QStringLiteral("H265");
      x.plus = QStringLiteral("1");
    }
    x.resolution = s.resolution->currentText();
    x.bitrateControl = s.bitrateControl->currentData().toString();
    x.iFrame = s.iFrameInterval->text();
    const int iFrame = leadingInt(x.iFrame);
    if (iFrame < 1 || iFrame > 200) {
      showMessage(tr("Error"), tr("I frame interval between 1-200"));
      return;
    }
    // Fallback limits for a range label that cannot be read.
    int min = stream == 0 ? 500 : 50, max = stream == 0 ? 8000 : 2000;
    rangeOf(s.range->text(), &min, &max);
    x.bitrate = s.bitrate->text();
    const int bitrate = leadingInt(x.bitrate);
    if (bitrate < min || bitrate > max) {
      showMessage(tr("Error"), (stream == 0 ? tr("Main stream bitrate between [%1-%2]")
                                            : tr("Sub stream bitrate between [%1-%2]"))
                                   .arg(min)
                                   .arg(max));
      return;
    }
    x.frameRate = s.frameRate->currentText();
  }
  const RcAdvanceEncode& a = RemoteCfgData::getInstance()->advanceEncode;
  // Starts from the values the device reported, so settings the page does not offer go back
  // unchanged. The times are replaced when the mode is by time; with plain Enable the reported
  // times are sent again.
  QString wdrMode = qs(a.WDRMode), wdrStart = qs(a.WDRStartTime), wdrEnd = qs(a.WDREndTime);
  if (cap.wdr_setting) {
    wdrMode = QString::number(c.wdr->currentIndex());
    if (!cap.wdr_notime_setting && c.wdr->currentIndex() == 2) {
      wdrStart = os::timeText(c.wdrStart->time(), QStringLiteral("hh:mm:ss"));
      wdrEnd = os::timeText(c.wdrEnd->time(), QStringLiteral("hh:mm:ss"));
    }
  }
  // The sub list was limited when it was filled, but the main rate may since have been set lower.
  // Equal rates pass; a main rate of 15 with a sub rate of 25 is refused.
  if (leadingInt(v[0].frameRate) < leadingInt(v[1].frameRate)) {
    showMessage(tr("Error"), tr("Sub stream framerate can not greater than main stream framerate"));
    return;
  }
  MdXmlText t;
  t.line("<Encode>");
  for (int stream = 0; stream < 2; ++stream) {
    const Values& x = v[stream];
    // Streams are numbered 1 and 2 in the text, but 0 and 1 in the code.
    t.open("EncodeConfig")
        .attr("Stream", stream == 0 ? "1" : "2")
        .attr("Resolution", x.resolution)
        .attr("EncodeFormat", x.format)
        .attr("BitRateControl", x.bitrateControl)
        .attr("Initquant", x.iFrame)
        .attr("BitRate", x.bitrate)
        .attr("FrameRate", x.frameRate)
        .attr("ImageQuality", "0")
        .attr("MotionLevel", "0")
        .attr("NoiseLevel", "0")
        .attr("Mode", "0")
        .close();
  }
  t.open("AdvanceEncodeConfig")
      .attr("EncodeProfile", "")
      .attr("WDRMode", wdrMode)
      .attr("WDRStartTime", wdrStart)
      .attr("WDREndTime", wdrEnd)
      .attr("DisablePrivateData", c.privateData->currentIndex() == 1 ? "1" : "0")
      .attr("H265plus", v[0].plus)
      .attr("H265subplus", v[1].plus);
  // The two switches are written when the device has the feature. They belong to the element
  // opened above, so close() has to come after them.
  if (cap.Ivp_Low_Bitrate) t.attr("IvpLowBitrate", c.zzip->currentIndex() == 0 ? "1" : "0");
  if (cap.Ivp_Advance_Isp) t.attr("IvpAdvanceIsp", c.zpic->currentIndex() == 0 ? "1" : "0");
  t.close().line("</Encode>");
  saveSet(523, t.bytes(), ResultStyle::Common);
}

// ---------------------------------------------------------------------------
// Previews

QWidget* MD_VideoCode_Widget::mainView() const {
  // The cast gives both branches of the conditional a common pointer type.
  return direct3dPreviews() ? static_cast<QWidget*>(m_d3dMain) : m_glMain;
}
QWidget* MD_VideoCode_Widget::subView() const {
  return direct3dPreviews() ? static_cast<QWidget*>(m_d3dSub) : m_glSub;
}
bool MD_VideoCode_Widget::mainPlaying() const { return direct3dPreviews() ? playing(m_d3dMain) : playing(m_glMain); }
bool MD_VideoCode_Widget::subPlaying() const { return direct3dPreviews() ? playing(m_d3dSub) : playing(m_glSub); }

void MD_VideoCode_Widget::startPreview() {
  if (!c.previewGroup) return;
  DeviceCapability* cap = capabilityRecord();
  // Takes either type of view. The size is set before play starts, and m_previewsSized lets
  // eventFilter keep the views fitted from then on. A view that is already playing is left alone.
  auto start = [&](auto* subV) {
    if (m_device && cap && subV && !subV->isPlaying()) {
      m_previewsSized = true;
      fitPreviews();
      subV->startPlay(m_device, cap, 1);
    }
  };
  if (direct3dPreviews())
    start(m_d3dSub);
  else
    start(m_glSub);
  // The main-stream view takes the same size (it is not started here).
  if (QWidget* mainV = mainView()) {
    mainV->setFixedSize(previewSize());
    c.mainHint->resize(mainV->size());
  }
}

void MD_VideoCode_Widget::onCheckBoxClicked(bool checked) {
  DeviceCapability* cap = capabilityRecord();
  if (!cap) return;
  // The tick is compared with the actual state, so a repeated call neither starts a playing view
  // again nor stops an idle one.
  auto apply = [&](auto* view) {
    if (!view) return;
    if (checked && !view->isPlaying())
      view->startPlay(m_device, cap, 0);
    else if (!checked && view->isPlaying())
      view->stopPlay(m_device, 0);
  };
  if (direct3dPreviews())
    apply(m_d3dMain);
  else
    apply(m_glMain);
  showMainHint();
}

void MD_VideoCode_Widget::showMainHint() {
  // Follows the view's state and not the tick, so the hint stays visible if ticking the box did
  // not start the view.
  if (c.mainHint) c.mainHint->setVisible(!mainPlaying());
}

// May run before the controls exist, since keepCapability calls it. The view pointers must
// therefore be null until initPreview; playing() and showMainHint() accept that.
void MD_VideoCode_Widget::stopPreview() {
  if (!m_device) return;
  auto stop = [this](auto* mainV, auto* subV) {
    if (playing(mainV)) mainV->stopPlay(m_device, 0);
    if (playing(subV)) subV->stopPlay(m_device, 1);
  };
  if (direct3dPreviews())
    stop(m_d3dMain, m_d3dSub);
  else
    stop(m_glMain, m_glSub);
  showMainHint();
}

void MD_VideoCode_Widget::timerEvent(QTimerEvent* e) {
  if (e->timerId() != m_timerId) return MD_MediaPage::timerEvent(e);
  // The timer repaints the OpenGL views alone, and each of them only while it plays.
  if (direct3dPreviews()) return;
  if (playing(m_glSub)) m_glSub->update();
  if (playing(m_glMain)) m_glMain->update();
}
