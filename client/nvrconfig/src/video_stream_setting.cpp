// The NVR window's stream settings page: capability and encoding answers,
// the format/resolution dependency, defaults, copies and the save.
#include "video_stream_setting.h"

#include <QComboBox>
#include <QDebug>
#include <QDomDocument>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QSpacerItem>

#include <cstdlib>

#include "core/dev_info.h"
#include "widgets/save_waiting.h"
#include "core/device_registry.h"
#include "core/log_writer.h"
#include "function/kalmora_client_function.h"
#include "device/remote_cfg_request.h"
#include "sys_xml.h"
#include "widgets/message_box.h"
#include "core/log_categories.h"

namespace {

// Shows and edits the encoding settings of one NVR channel at a time, with a record kept per
// channel so that settings can be copied to others. Selecting a channel sends request 2561 for its
// capabilities; that answer fills the lists and sends 2560 for the current encoding, which fills
// the fields. The capability list then ties format and resolution to the permitted bit rates and
// frame rates. Saving needs both answers for the channel on screen and sends 2565 with that
// channel and the marked copies. Answers can arrive late or for another channel, so the parsers
// compare channel numbers before touching the controls.
std::function<ORV_DEV_INFO*(const QString&)>& channelLookup() {
  static std::function<ORV_DEV_INFO*(const QString&)> lookup;
  return lookup;
}

// An installed lookup replaces the device registry entirely, even when it returns null. Without
// one, a missing client function or registry gives null, which channelRefusal takes as no reason
// to refuse.
ORV_DEV_INFO* findChannelRecord(const QString& key) {
  if (channelLookup()) return channelLookup()(key);
  if (!g_clientFunction || !g_clientFunction->m_pDeviceRegistry) return nullptr;
  ORV_DEV_INFO* dev = nullptr;
  g_clientFunction->m_pDeviceRegistry->getDevInfo(key, &dev);
  return dev;
}

// Lenient on purpose of parsing list fields: leading digits count and the rest is ignored, so
// "30fps" gives 30 and "abc" gives 0. The attribute reader below is stricter and gives 0 for both.
int atoiText(const QString& s) { return std::atoi(s.toLatin1().constData()); }

// A decimal attribute; 0 when missing or not a number.
int intAttr(const QDomElement& e, const char* name) {
  bool ok = false;
  const int v = e.attribute(QLatin1String(name)).trimmed().toInt(&ok);
  return ok ? v : 0;
}

// Taking the array by reference lets the compiler deduce its size N; a plain pointer would not
// compile here.
template <size_t N>
void copyText(char (&field)[N], const QString& text) {
  fitText(field, text);
}

// Escapes quotes, ampersands and angle brackets, so that a value cannot end the attribute it is
// written into.
QString esc(const QString& s) { return s.toHtmlEscaped(); }

// One stream element of the SET from shown texts.
QString streamElement(int stream, const QString& res, const QString& fmt, const QString& ctl, const QString& iq,
                      const QString& br, const QString& fr) {
  // The stream number fills %1 first, then one multi-argument call fills %2 to %7 in a single
  // pass. Chained calls would scan text already inserted, so a value containing "%3" would be
  // taken for a placeholder.
  return QStringLiteral(
             "<EncodeConfig\r\nStream=\"%1\"\r\nResolution=\"%2\"\r\nEncodeFormat=\"%3\"\r\nBitRateControl=\"%4\"\r\n"
             "Initquant=\"%5\"\r\nBitRate=\"%6\"\r\nFrameRate=\"%7\"\r\n/>")
      .arg(stream)
      .arg(esc(res), esc(fmt), esc(ctl), esc(iq), esc(br), esc(fr));
}

// Builds the element from a channel's stored record instead of the controls; a lock copy uses it
// to send a channel's own stream settings back unchanged.
QString streamElement(int stream, const StreamEncodeParam& p) {
  return streamElement(stream, QString::fromUtf8(fieldBytes(p.resolution)), QString::fromUtf8(fieldBytes(p.encodeFormat)),
                       QString::fromUtf8(fieldBytes(p.bitRateControl)), QString::number(p.initquant),
                       QString::number(p.bitRate), QString::number(p.frameRate));
}

// Wraps both stream elements in one channel's block. They are joined with + after the numbers are
// filled in, so percent signs inside them are never read as placeholders.
QString encodeBlock(int channel, int lock, const QString& mainEl, const QString& subEl) {
  return QStringLiteral("<Encode\r\nChannelId=\"%1\"\r\nLockPara=\"%2\"\r\n>").arg(channel).arg(lock) +
         QStringLiteral("\r\n") + mainEl + QStringLiteral("\r\n") + subEl + QStringLiteral("\r\n</Encode>");
}

}  // namespace

// The lookup is held in a function-level static, so it applies to every page in the process.
// Passing an empty function brings the registry back.
void QSysCnfStreamSetting::setChannelLookup(std::function<ORV_DEV_INFO*(const QString& key)> lookup) {
  channelLookup() = std::move(lookup);
}

QSysCnfStreamSetting::QSysCnfStreamSetting(int pageIndex, CNVRConfig* parent) : QWidget(parent), m_pNvrConfig(parent) {
  (void)pageIndex;
  // Must run before the connects and item lists below, which use the widgets it creates.
  setupForm();
  // The page keeps its own rule on what may be saved (a channel read whole).
  m_io.setSavesNeedRead(false);
  m_io.setPresenter(this, NvrPageGuard::saveReasons());
  // While its save waits the page says so (its button disabled, "Saving…").
  m_io.onSaveWaiting = [this](bool waiting) { SaveWaitingShow::markButton(m_btnSave, waiting); };
  connect(m_cbxIPChannel, SIGNAL(currentIndexChanged(int)), this, SLOT(CmbBoxIPChannelChanged()));
  connect(m_cbxMainEncodeFormat, SIGNAL(currentIndexChanged(int)), this, SLOT(CmbBoxMainEncodeFormatChanged()));
  connect(m_cbxSubEncodeFormat, SIGNAL(currentIndexChanged(int)), this, SLOT(CmbBoxSubEncodeFormatChanged()));
  connect(m_cbxMainResolution, SIGNAL(currentIndexChanged(int)), this, SLOT(CmbBoxMainResolutionChanged()));
  connect(m_cbxSubResolution, SIGNAL(currentIndexChanged(int)), this, SLOT(CmbBoxSubResolutionChanged()));
  // The caption is translated while the item data keeps the NVR's own word. Reading and saving go
  // through the data, so a translated caption never reaches the NVR.
  for (QComboBox* box : {m_cbxMainBitrateControl, m_cbxSubBitrateControl}) {
    box->addItem(QWidget::tr("CBR"), QStringLiteral("CBR"));
    box->addItem(QWidget::tr("VBR"), QStringLiteral("VBR"));
    box->addItem(QWidget::tr("CVBR"), QStringLiteral("CVBR"));
  }
  // Row order matters: the row index is what the page shows from LockPara and writes back as
  // LockPara. Inserting or swapping rows would change the value sent.
  m_cbxLockedConfig->addItem(tr("Enable"));
  m_cbxLockedConfig->addItem(tr("Disable"));
  m_cbxLockedConfig->setCurrentIndex(0);
  m_pChannelSel = new QSysCnfChannelSel(this);
  connect(m_btnChannelAllCopy, SIGNAL(clicked()), this, SLOT(onbtnChannelAllCopyClicked()));
  connect(m_btnLockChannelAllCopy, SIGNAL(clicked()), this, SLOT(onbtnLockChannelCopyClicked()));
  connect(m_btnDefault, SIGNAL(clicked()), this, SLOT(onbtnDefaultClicked()));
  connect(m_btnLockDefault, SIGNAL(clicked()), this, SLOT(onbtnLockDefaultClicked()));
  connect(m_btnSave, SIGNAL(clicked()), this, SLOT(onbtnSaveClicked()));
  // The validators limit the number of digits, not the value: "0" and "999" both pass the first
  // one. The range itself is checked when Apply is clicked.
  const QRegularExpression iq(QStringLiteral("[0-9]{1,3}"));
  const QRegularExpression br(QStringLiteral("[0-9]{3,4}"));
  m_lineEditMainInitquant->setValidator(new QRegularExpressionValidator(iq, this));
  m_lineEditSubInitquant->setValidator(new QRegularExpressionValidator(iq, this));
  m_lineEditMainBitRate->setValidator(new QRegularExpressionValidator(br, this));
  m_lineEditSubBitRate->setValidator(new QRegularExpressionValidator(br, this));
}

// Capabilities and channel records are plain heap objects without a Qt parent, so they are deleted
// here; the widgets go with the page.
QSysCnfStreamSetting::~QSysCnfStreamSetting() {
  clearCaps();
  qDeleteAll(m_mapChannelEncode);
  m_mapChannelEncode.clear();
}

// The loop variable is a reference to the pointer, so each slot becomes null after its delete. A
// null slot means "no entry", and the loops over the capabilities skip it.
void QSysCnfStreamSetting::clearCaps() {
  for (EncodeCapability*& c : m_encodeCaps) {
    delete c;
    c = nullptr;
  }
}

// Gives null for an index out of range as well as for an empty slot. The page keeps ownership, and
// the pointer is dead once the next capability list is loaded.
const EncodeCapability* QSysCnfStreamSetting::capability(int slot) const {
  return slot >= 0 && slot < kMaxCaps ? m_encodeCaps[slot] : nullptr;
}

void QSysCnfStreamSetting::setupForm() {
  if (objectName().isEmpty()) setObjectName(QStringLiteral("QSysCnfStreamSetting"));
  resize(720, 542);
  gridLayout = new QGridLayout(this);
  gridLayout->setSpacing(6);
  gridLayout->setObjectName(QStringLiteral("gridLayout"));
  // Returns a QWidget pointer, which the callers cast back to the type they have just created; the
  // static casts below rely on that.
  auto named = [](QWidget* w, const char* name) {
    w->setObjectName(QLatin1String(name));
    return w;
  };
  horizontalLayout = new QHBoxLayout();
  horizontalLayout->setSpacing(6);
  m_labelIPChannel = static_cast<QLabel*>(named(new QLabel(this), "m_labelIPChannel"));
  m_labelIPChannel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  m_cbxIPChannel = static_cast<QComboBox*>(named(new QComboBox(this), "m_cbxIPChannel"));
  horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  horizontalLayout->addWidget(m_labelIPChannel);
  horizontalLayout->addWidget(m_cbxIPChannel);
  horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  for (int i = 0; i < 4; ++i) horizontalLayout->setStretch(i, 1);
  gridLayout->addLayout(horizontalLayout, 0, 1, 1, 8);
  gridLayout->addItem(new QSpacerItem(10, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 0);

  // Holds the settings table: captions in column 0, main stream in column 1, sub stream in column
  // 3, with range texts to the right of each in columns 2 and 4.
  gridLayout_2 = new QGridLayout();
  gridLayout_2->setHorizontalSpacing(6);
  gridLayout_2->setVerticalSpacing(9);
  gridLayout_2->setContentsMargins(0, 9, 0, 0);
  auto rowLabel = [&](const char* name, int row) {
    auto* l = static_cast<QLabel*>(named(new QLabel(this), name));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    gridLayout_2->addWidget(l, row, 0);
    return l;
  };
  auto combo = [&](const char* name, int row, int col) {
    auto* c = static_cast<QComboBox*>(named(new QComboBox(this), name));
    gridLayout_2->addWidget(c, row, col);
    return c;
  };
  auto edit = [&](const char* name, int row, int col) {
    auto* e = static_cast<QLineEdit*>(named(new QLineEdit(this), name));
    gridLayout_2->addWidget(e, row, col);
    return e;
  };
  auto info = [&](const char* name, int row, int col) {
    auto* l = static_cast<QLabel*>(named(new QLabel(this), name));
    gridLayout_2->addWidget(l, row, col);
    return l;
  };
  m_labelMainStream = info("m_labelMainStream", 0, 1);
  m_labelSubStream = info("m_labelSubStream", 0, 3);
  m_labelCompression = rowLabel("m_labelCompression", 1);
  m_cbxMainEncodeFormat = combo("m_cbxMainEncodeFormat", 1, 1);
  m_cbxSubEncodeFormat = combo("m_cbxSubEncodeFormat", 1, 3);
  m_labelResolution = rowLabel("m_labelResolution", 2);
  m_cbxMainResolution = combo("m_cbxMainResolution", 2, 1);
  m_cbxSubResolution = combo("m_cbxSubResolution", 2, 3);
  m_labelBitrateControl = rowLabel("m_labelBitrateControl", 3);
  m_cbxMainBitrateControl = combo("m_cbxMainBitrateControl", 3, 1);
  m_cbxSubBitrateControl = combo("m_cbxSubBitrateControl", 3, 3);
  m_labelInitquant = rowLabel("m_labelInitquant", 5);
  m_lineEditMainInitquant = edit("m_lineEditMainInitquant", 5, 1);
  m_labelMainIFrameInfo = info("m_labelMainIFrameInfo", 5, 2);
  m_lineEditSubInitquant = edit("m_lineEditSubInitquant", 5, 3);
  m_labelSubIFrameInfo = info("m_labelSubIFrameInfo", 5, 4);
  m_labelBitRate = rowLabel("m_labelBitRate", 6);
  m_lineEditMainBitRate = edit("m_lineEditMainBitRate", 6, 1);
  m_labelMainBitRateInfo = info("m_labelMainBitRateInfo", 6, 2);
  m_lineEditSubBitRate = edit("m_lineEditSubBitRate", 6, 3);
  m_labelSubBitRateInfo = info("m_labelSubBitRateInfo", 6, 4);
  m_labelFrameRate = rowLabel("m_labelFrameRate", 7);
  m_cbxMainFrameRate = combo("m_cbxMainFrameRate", 7, 1);
  m_cbxSubFrameRate = combo("m_cbxSubFrameRate", 7, 3);
  gridLayout->addLayout(gridLayout_2, 1, 1, 1, 8);
  gridLayout->addItem(new QSpacerItem(10, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 9, 6, 1);

  auto button = [&](const char* name, int row, int col) {
    auto* b = static_cast<QPushButton*>(named(new QPushButton(this), name));
    gridLayout->addWidget(b, row, col);
    return b;
  };
  m_btnChannelAllCopy = button("m_btnChannelAllCopy", 10, 7);
  m_btnDefault = button("m_btnDefault", 10, 8);
  m_labelLockedConfig = static_cast<QLabel*>(named(new QLabel(this), "m_labelLockedConfig"));
  m_labelLockedConfig->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  gridLayout->addWidget(m_labelLockedConfig, 11, 1);
  m_cbxLockedConfig = static_cast<QComboBox*>(named(new QComboBox(this), "m_cbxLockedConfig"));
  gridLayout->addWidget(m_cbxLockedConfig, 11, 2, 1, 3);
  m_btnLockChannelAllCopy = button("m_btnLockChannelAllCopy", 12, 7);
  m_btnLockDefault = button("m_btnLockDefault", 12, 8);
  m_lblTextInfo = static_cast<QLabel*>(named(new QLabel(this), "m_lblTextInfo"));
  gridLayout->addWidget(m_lblTextInfo, 13, 1, 1, 8);
  auto* line = new QFrame(this);
  line->setObjectName(QStringLiteral("line"));
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  gridLayout->addWidget(line, 14, 1, 1, 8);
  m_btnSave = button("m_btnSave", 15, 8);
  gridLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 16, 1, 1, 8);
  retranslateForm();
}

void QSysCnfStreamSetting::retranslateForm() {
  setWindowTitle(tr("QSysCnfStreamSetting"));
  m_labelIPChannel->setText(tr("IP Channel"));
  m_labelMainStream->setText(tr("Main Stream"));
  m_labelSubStream->setText(tr("Sub Stream"));
  m_labelCompression->setText(tr("Compression"));
  m_labelResolution->setText(tr("Resolution"));
  m_labelBitrateControl->setText(tr("Bitrate Control"));
  m_labelInitquant->setText(tr("I frame Interval"));
  // The interval range stays as written here and matches the 1 to 200 check in onbtnSaveClicked;
  // change both together. The bit rate ranges below are starting texts, replaced once capabilities
  // arrive.
  m_labelMainIFrameInfo->setText(tr("[1~200]"));
  m_labelSubIFrameInfo->setText(tr("[1~200]"));
  m_labelBitRate->setText(tr("Bit Rate(kbps)"));
  m_labelMainBitRateInfo->setText(tr("[200~8000]"));
  m_labelSubBitRateInfo->setText(tr("[200~8000]"));
  m_labelFrameRate->setText(tr("Frame Rate"));
  m_btnChannelAllCopy->setText(tr("Copy"));
  m_btnDefault->setText(tr("Default"));
  m_labelLockedConfig->setText(tr("Locked Config"));
  m_btnLockChannelAllCopy->setText(tr("Copy"));
  m_btnLockDefault->setText(tr("Default"));
  m_lblTextInfo->setText(QString());
  m_btnSave->setText(tr("Apply"));
}

// Gathers one stream's widgets and limits so that the same code serves both: 0 is main, any other
// number is sub. The limits are pointers to the page's members, so writing through them changes
// what the save checks. The order of the values must follow the fields of StreamControls.
QSysCnfStreamSetting::StreamControls QSysCnfStreamSetting::streamControls(int stream) {
  if (stream == 0)
    return {m_cbxMainEncodeFormat, m_cbxMainResolution, m_cbxMainBitrateControl, m_lineEditMainInitquant,
            m_lineEditMainBitRate, m_cbxMainFrameRate,    m_labelMainBitRateInfo,  &m_nMainBitRateMin,
            &m_nMainBitRateMax};
  return {m_cbxSubEncodeFormat, m_cbxSubResolution, m_cbxSubBitrateControl, m_lineEditSubInitquant,
          m_lineEditSubBitRate, m_cbxSubFrameRate,  m_labelSubBitRateInfo,  &m_nSubBitRateMin,
          &m_nSubBitRateMax};
}

// Without a parent window or its message box the text is dropped silently.
void QSysCnfStreamSetting::hint(const QString& text) {
  QNvrWebMessageBox* box = m_pNvrConfig ? m_pNvrConfig->messageBox() : nullptr;
  if (!box) return;
  box->setTitle(tr("Hint"));
  box->setText(text);
  box->show();
}

// Sends one read and routes its answer by request code. The return value tells whether the request
// was handed over, not whether the NVR answered. A request that was not sent changes nothing on
// the page; a null answer text is passed on as a null pointer, which both parsers ignore.
bool QSysCnfStreamSetting::readChannel(int code, const QByteArray& text) {
  return m_reads.send(m_pDevInfo, nvrSet(code, text), [this, code](const RequestOutcome& o) {
    if (!o.sent) return;
    if (o.taken()) {
      onNvrAnswer(code, o.text.isNull() ? nullptr : o.text.constData());
      return;
    }
    // A refused or unanswered read of the channel on screen leaves nothing
    // to save.
    if (!m_bCopying) m_lblTextInfo->setText(NvrPageGuard::notReadText());
  });
}

void QSysCnfStreamSetting::resetForDevice() {
  // Nothing of the previous NVR's channels stays: records, lists, fields.
  // A save waiting is dropped (nothing is told of the NVR left): Apply
  // comes back. The reads in flight were of the NVR left.
  m_io.reset();
  m_btnSave->setEnabled(true);
  m_reads.clear();
  if (m_pChannelSel) m_pChannelSel->hide();
  m_bCopying = false;
  m_pDevInfo = nullptr;
  {
    // Emptying the list changes its index to -1; the blocker keeps that from running the channel
    // slot in the middle of the reset.
    const QSignalBlocker block(m_cbxIPChannel);
    m_cbxIPChannel->clear();
  }
  // The map holds raw pointers, so the records are deleted before the map is cleared; clearing
  // alone would leak them.
  qDeleteAll(m_mapChannelEncode);
  m_mapChannelEncode.clear();
  m_filled.clear();
  clearCaps();
  // With -1 here and no channel in m_filled, a save is refused until a new device's answers have
  // been read.
  m_capsChannel = -1;
  m_strBestParameter.clear();
  m_nMainBitRateMin = m_nMainBitRateMax = m_nSubBitRateMin = m_nSubBitRateMax = 0;
  clearStreamControls();
  m_lblTextInfo->clear();
}

void QSysCnfStreamSetting::onNvrAnswer(int code, const char* xml) {
  if (code == 2561)
    parseChannelInfo(xml);
  else if (code == 2560)
    parseEncodeConfig(xml);
}

// Resets the records and forgets which channels were read, so a channel must be read again before
// its stored values count as its own. Without a device the count is 0 and only the read marks go.
void QSysCnfStreamSetting::resetChannelRecords() {
  const int count = m_pDevInfo ? m_pDevInfo->channelCount : 0;
  for (int i = 0; i < count; ++i)
    if (ChannelEncodeInfo* r = m_mapChannelEncode.value(i)) r->reset(i);
  m_filled.clear();
}

// Mode 3 marks the channel to receive the stream settings, mode 4 to receive the lock value. The
// two marks are independent and add up, so one channel can carry both. Nothing is sent here;
// onbtnSaveClicked reads the marks.
void QSysCnfStreamSetting::markChannelCopy(int channelIndex, int mode) {
  ChannelEncodeInfo* r = m_mapChannelEncode.value(channelIndex);
  if (!r) return;
  if (mode == 3) r->settingsCopy = 1;
  if (mode == 4) r->lockCopy = 1;
}

void QSysCnfStreamSetting::resetChannelCopies(int channelCount) {
  for (int i = 0; i < channelCount; ++i)
    if (ChannelEncodeInfo* r = m_mapChannelEncode.value(i)) r->reset(i);
}

// The channel number counts from 1 while list rows, record keys and request numbers count from 0:
// channel 3 selects row 2. A null device or a number below 1 leaves the page as it was.
void QSysCnfStreamSetting::setDevice(ORV_DEV_INFO* device, int channel) {
  if (!device || channel < 1) return;
  // Set before the list is filled, because adding the first item already selects it and starts a
  // read through this pointer.
  m_pDevInfo = device;
  m_bCopying = false;
  m_cbxIPChannel->clear();
  for (int b = 0; b < device->channelCount; ++b) {
    // The record exists before its row is added, so a read started by the row has a place to store
    // its answer. Records from an earlier call are kept rather than allocated again.
    if (!m_mapChannelEncode.value(b)) {
      auto* r = new ChannelEncodeInfo();
      r->reset(b);
      m_mapChannelEncode.insert(b, r);
    }
    m_cbxIPChannel->addItem(QString::number(b + 1));
  }
  m_cbxIPChannel->setCurrentIndex(channel - 1);
  resetChannelRecords();
}

// Gives the reason a channel cannot be set, or an empty string if there is none. The lookup key
// counts from 1: index 2 becomes "-CH-3" after the device key. A channel without a record is not
// refused. Callers must make sure m_pDevInfo is set, as it is dereferenced without a test.
QString QSysCnfStreamSetting::channelRefusal(int channelIndex) const {
  const QString key =
      QStringLiteral("%1-CH-%2").arg(QString::fromUtf8(fieldBytes(m_pDevInfo->key))).arg(channelIndex + 1);
  ORV_DEV_INFO* ch = findChannelRecord(key);
  if (!ch) return QString();
  if (ch->devIsOnline != 1) return tr("The device is not online");
  if (ch->channelProtocol == 1) return tr("Onvif protocol access devices do not support channel setting functions");
  if (ch->channelProtocol == 2) return tr("Rtsp protocol access devices do not support channel setting functions");
  return QString();
}

void QSysCnfStreamSetting::CmbBoxIPChannelChanged() {
  const int i = m_cbxIPChannel->currentIndex();
  // Clearing the list reports index -1, which is no channel to read.
  if (i < 0) return;
  GetMediaCodeCapability(i);
  m_bCopying = false;
}

// Starts the read chain for a channel: the capabilities requested here lead, through
// loadCapabilityList, to the encoding request. A refused channel is not asked; its reason is shown
// and the controls are emptied and disabled, unless a copy is in progress. A result of 0 means the
// request was handed over, and -1 that it was not.
int QSysCnfStreamSetting::GetMediaCodeCapability(int channel) {
  if (!m_pDevInfo) return -1;
  const QString refusal = channelRefusal(channel);
  if (!refusal.isEmpty()) {
    if (m_bCopying) return -1;
    clearStreamControls();
    m_lblTextInfo->setText(refusal);
    setControlsEnabled(false);
    return -1;
  }
  m_lblTextInfo->setText(QString());
  setControlsEnabled(true);
  const QByteArray text = (channel == 255 ? QStringLiteral("<REQUEST_PARAM\r\nChannelId=\"%1\"\r\n/>").arg(channel, 0, 16)
                                          : QStringLiteral("<REQUEST_PARAM\r\nChannelId=\"%1\"\r\n/>").arg(channel))
                              .toUtf8();
  writeLog(0, "GetMediaCodeCapability is xmlbody=%s\n", text.constData());
  return readChannel(2561, text) ? 0 : -1;
}

int QSysCnfStreamSetting::GetMediaCodeEncode(int channel) {
  if (!m_pDevInfo) return -1;
  const QByteArray text =
      (channel == 255 ? QStringLiteral("<REQUEST_PARAM\r\nChannelId=\"0x%1\"\r\n/>").arg(channel, 0, 16)
                      : QStringLiteral("<REQUEST_PARAM\r\nChannelId=\"%1\"\r\n/>").arg(channel))
          .toUtf8();
  writeLog(0, "GetMediaCodeEncode is xmlbody=%s", text.constData());
  return readChannel(2560, text) ? 0 : -1;
}

// The bitrate control boxes are left out because their items are fixed in the constructor and no
// answer would fill them again.
void QSysCnfStreamSetting::clearStreamControls() {
  for (QComboBox* c : {m_cbxMainEncodeFormat, m_cbxSubEncodeFormat, m_cbxMainResolution, m_cbxSubResolution,
                       m_cbxMainFrameRate, m_cbxSubFrameRate})
    c->clear();
  for (QLineEdit* e : {m_lineEditMainInitquant, m_lineEditSubInitquant, m_lineEditMainBitRate, m_lineEditSubBitRate})
    e->clear();
  m_labelMainBitRateInfo->clear();
  m_labelSubBitRateInfo->clear();
  m_cbxLockedConfig->setCurrentIndex(0);
}

// The channel list is not among these widgets, so the user can still move away from a channel that
// was refused.
void QSysCnfStreamSetting::setControlsEnabled(bool on) {
  for (QWidget* w : std::initializer_list<QWidget*>{
           m_cbxMainEncodeFormat, m_cbxSubEncodeFormat, m_cbxMainResolution, m_cbxSubResolution,
           m_cbxMainBitrateControl, m_cbxSubBitrateControl, m_lineEditMainInitquant, m_lineEditSubInitquant,
           m_lineEditMainBitRate, m_lineEditSubBitRate, m_cbxMainFrameRate, m_cbxSubFrameRate, m_btnChannelAllCopy,
           m_btnLockChannelAllCopy, m_btnDefault, m_btnLockDefault, m_btnSave, m_cbxLockedConfig})
    w->setEnabled(on);
}

// Walks the children of ChannelInfo in document order, so a text that names the channel takes
// effect for the elements after it. Returns 0 when walked through, -1 for no answer or another
// root, -2 for an empty root and -3 on meeting an element of a channel that is not on screen.
int QSysCnfStreamSetting::parseChannelInfo(const char* answer) {
  if (!answer) return -1;
  QDomDocument doc;
  doc.setContent(QString::fromLatin1(answer));
  const QDomElement root = doc.documentElement();
  if (root.tagName() != QLatin1String("ChannelInfo")) return -1;
  if (root.firstChild().isNull()) return -2;
  // Until a text child names the channel, the answer is taken for the
  // channel on screen.
  const int shown = m_cbxIPChannel->currentIndex();
  int channel = shown;
  for (QDomNode n = root.firstChild(); !n.isNull(); n = n.nextSibling()) {
    const QString value = n.nodeValue();
    if (!value.isEmpty()) {
      // Takes what follows the last equals sign and strips quotes and semicolons: ChannelId="2";
      // gives 2. Text without an equals sign, such as blanks between elements, leaves the channel
      // unchanged.
      const int eq = value.lastIndexOf(QLatin1Char('='));
      if (eq > 0) {
        QString tail = value.mid(eq + 1);
        tail.remove(QLatin1Char('"'));
        tail.remove(QLatin1Char(';'));
        channel = atoiText(tail.trimmed());
      }
      continue;
    }
    // Another channel's lists (showing channel N also asks for the first
    // channel, whose answer can come last) never fill the one on screen.
    if (channel != shown) return -3;
    const QDomElement e = n.toElement();
    if (e.tagName() == QLatin1String("VideoCap")) {
      qCDebug(lcNvrConfig) << "VideoCap";
      loadCapabilityList(e.attribute(QStringLiteral("CapList")), channel);
    } else if (e.tagName() == QLatin1String("AudioCap")) {
      qCDebug(lcNvrConfig) << "AudioCap";
    } else if (e.tagName() == QLatin1String("VideoBestParameter")) {
      m_strBestParameter = e.attribute(QStringLiteral("CapList"));
    }
  }
  return 0;
}

// Both ends are included: 1 to 30 gives 30 rows, while 0 to 1000 is cut to 0 to 240. A maximum
// below the minimum leaves the list empty.
void QSysCnfStreamSetting::fillFrameRates(QComboBox* box, int min, int max) {
  box->clear();
  // A capability's range is the NVR's text: keep the list to a sane size.
  if (max - min > 240) max = min + 240;
  for (int f = min; f <= max; ++f) box->addItem(QString::number(f));
}

// Reads entries separated by semicolons, each with at least 11 comma-separated fields, fills the
// lists from them and then asks for the channel's encoding. An empty list changes nothing, so
// m_capsChannel keeps its old value and a different channel on screen cannot be saved.
void QSysCnfStreamSetting::loadCapabilityList(const QString& list, int channel) {
  if (list.isEmpty()) return;
  clearCaps();
  m_capsChannel = -1;
  const QStringList parts = list.split(QLatin1Char(';'));
  for (int i = 0; i < parts.size() && i < kMaxCaps; ++i) {
    qCDebug(lcNvrConfig) << "list_video =" << parts.at(i);
    const QStringList f = parts.at(i).split(QLatin1Char(','));
    // A short entry, including the empty one after a trailing semicolon, leaves its slot null.
    // Entries beyond kMaxCaps are not read.
    if (f.size() < 11) continue;
    auto* c = new EncodeCapability();
    fitText(c->resolution, f.at(0));
    fitText(c->encodeFormat, f.at(1));
    c->stream = atoiText(f.at(2));
    c->defaultBitRate = atoiText(f.at(3));
    c->minBitRate = atoiText(f.at(4));
    c->maxBitRate = atoiText(f.at(5));
    c->defaultFrameRate = atoiText(f.at(6));
    c->minFrameRate = atoiText(f.at(7));
    c->maxFrameRate = atoiText(f.at(8));
    c->reserved = atoiText(f.at(9));
    c->isDefault = atoiText(f.at(10));
    m_encodeCaps[i] = c;
  }
  for (QComboBox* c : {m_cbxMainEncodeFormat, m_cbxSubEncodeFormat, m_cbxMainResolution, m_cbxSubResolution})
    c->clear();
  // A format or resolution appears in several entries, so each is added only once. Range and frame
  // rates are overwritten by each entry; the last one of a stream stands until a matching
  // combination is applied.
  for (const EncodeCapability* c : m_encodeCaps) {
    if (!c || (c->stream != 0 && c->stream != 1)) continue;
    StreamControls s = streamControls(c->stream);
    const QString fmt = QString::fromUtf8(fieldBytes(c->encodeFormat));
    const QString res = QString::fromUtf8(fieldBytes(c->resolution));
    if (s.format->findText(fmt) < 0) s.format->addItem(fmt);
    if (s.resolution->findText(res) < 0) s.resolution->addItem(res);
    fillFrameRates(s.frameRate, c->minFrameRate, c->maxFrameRate);
    s.range->setText(c->stream == 0 ? QStringLiteral("(%1-%2)").arg(c->minBitRate).arg(c->maxBitRate)
                                    : QStringLiteral("[%1~%2]").arg(c->minBitRate).arg(c->maxBitRate));
    *s.min = c->minBitRate;
    *s.max = c->maxBitRate;
  }
  m_capsChannel = channel;
  // Asked for only now because the answer selects rows by text, and a list that is not yet filled
  // has nothing to select.
  GetMediaCodeEncode(channel);
}

// Finds the first capability of this stream with the chosen format and resolution and takes over
// its bit rate limits, frame rates and default frame rate. With no match, the previous limits and
// list stay. It runs on every index change of the four boxes, including changes made by code, so a
// caller that wants its own frame rate must set it afterwards.
void QSysCnfStreamSetting::applyDependency(int stream) {
  StreamControls s = streamControls(stream);
  const QString fmt = s.format->currentText();
  const QString res = s.resolution->currentText();
  for (const EncodeCapability* c : m_encodeCaps) {
    if (!c || c->stream != stream) continue;
    if (QString::fromUtf8(fieldBytes(c->encodeFormat)) != fmt || QString::fromUtf8(fieldBytes(c->resolution)) != res)
      continue;
    s.range->setText(QStringLiteral("[%1~%2]").arg(c->minBitRate).arg(c->maxBitRate));
    *s.min = c->minBitRate;
    *s.max = c->maxBitRate;
    fillFrameRates(s.frameRate, c->minFrameRate, c->maxFrameRate);
    s.frameRate->setCurrentText(QString::number(c->defaultFrameRate));
    return;
  }
}

void QSysCnfStreamSetting::CmbBoxMainEncodeFormatChanged() { applyDependency(0); }
void QSysCnfStreamSetting::CmbBoxSubEncodeFormatChanged() { applyDependency(1); }
void QSysCnfStreamSetting::CmbBoxMainResolutionChanged() { applyDependency(0); }
void QSysCnfStreamSetting::CmbBoxSubResolutionChanged() { applyDependency(1); }

// Stores the encoding of each channel in the answer and shows the one on screen. While m_bCopying
// is set the records are still updated, but the controls and the message line are left alone.
void QSysCnfStreamSetting::parseEncodeConfig(const char* answer) {
  if (!answer) return;
  QDomDocument doc;
  // A garbled answer is no channel's settings.
  if (!doc.setContent(QStringLiteral("<MESSAGE_BODY>") + QString::fromUtf8(answer) + QStringLiteral("</MESSAGE_BODY>"))) {
    if (!m_bCopying) m_lblTextInfo->setText(NvrPageGuard::notReadText());
    return;
  }
  const QDomElement root = doc.documentElement();
  for (QDomElement e = root.firstChildElement(QStringLiteral("Encode")); !e.isNull();
       e = e.nextSiblingElement(QStringLiteral("Encode"))) {
    // A channel whose numbers the NVR garbled is not read: shown, they would
    // be zeros, and a save (of the channel, or a lock copy of it) would
    // write them back; a garbled channel number names no channel at all.
    bool readable = nvrxml::numbersReadable(e, {"ChannelId", "LockPara"});
    for (QDomElement c = e.firstChildElement(QStringLiteral("EncodeConfig")); readable && !c.isNull();
         c = c.nextSiblingElement(QStringLiteral("EncodeConfig")))
      readable = nvrxml::numbersReadable(c, {"Initquant", "BitRate", "FrameRate"});
    const int channel = intAttr(e, "ChannelId");
    if (!readable) {
      if (!nvrxml::numbersReadable(e, {"ChannelId"})) continue;
      // Without its read mark the channel can neither be saved nor take part in a copy of one
      // setting alone. The loop goes on, so one garbled channel does not cost the others.
      m_filled.remove(channel);
      if (!m_bCopying && channel == m_cbxIPChannel->currentIndex())
        m_lblTextInfo->setText(NvrPageGuard::notReadText());
      continue;
    }
    ChannelEncodeInfo* r = m_mapChannelEncode.value(channel);
    if (!r) return;
    m_filled.insert(channel);
    r->lockPara = intAttr(e, "LockPara");
    // Only the channel on screen is shown: showing a channel asks for the
    // first channel's encoding too (the list's first item), whose answer can
    // come last.
    const bool shown = !m_bCopying && channel == m_cbxIPChannel->currentIndex();
    if (shown) m_cbxLockedConfig->setCurrentIndex(r->lockPara);
    for (QDomElement c = e.firstChildElement(QStringLiteral("EncodeConfig")); !c.isNull();
         c = c.nextSiblingElement(QStringLiteral("EncodeConfig"))) {
      const QString streamText = c.attribute(QStringLiteral("Stream"));
      // Encode elements number the streams 1 and 2, while the capability list and this page use 0
      // and 1. Other values are skipped; the save writes 1 and 2 again.
      const int stream = streamText == QLatin1String("1") ? 0 : streamText == QLatin1String("2") ? 1 : -1;
      if (stream < 0) continue;
      StreamEncodeParam& p = stream == 0 ? r->mainStream : r->subStream;
      const QString res = c.attribute(QStringLiteral("Resolution"));
      const QString fmt = c.attribute(QStringLiteral("EncodeFormat"));
      const QString ctl = c.attribute(QStringLiteral("BitRateControl"));
      copyText(p.resolution, res);
      copyText(p.encodeFormat, fmt);
      copyText(p.bitRateControl, ctl);
      p.initquant = intAttr(c, "Initquant");
      p.bitRate = intAttr(c, "BitRate");
      p.frameRate = intAttr(c, "FrameRate");
      if (!shown) continue;
      StreamControls s = streamControls(stream);
      // Format and resolution go first: changing them runs applyDependency, which refills the
      // frame rates and picks the default. The frame rate read from the NVR is set after that, or
      // it would be overwritten.
      s.format->setCurrentText(fmt);
      s.resolution->setCurrentText(res);
      const int ci = s.control->findData(ctl);
      if (ci >= 0) s.control->setCurrentIndex(ci);
      s.initquant->setText(QString::number(p.initquant));
      s.bitRate->setText(QString::number(p.bitRate));
      s.frameRate->setCurrentText(QString::number(p.frameRate));
      // Qt reports a change only when the index really changes, so a format and resolution that
      // were already selected would not refresh the limits. This search sets them in either case.
      for (const EncodeCapability* cap : m_encodeCaps) {
        if (!cap || cap->stream != stream) continue;
        if (QString::fromUtf8(fieldBytes(cap->encodeFormat)) != fmt || QString::fromUtf8(fieldBytes(cap->resolution)) != res)
          continue;
        s.range->setText(QStringLiteral("[%1~%2]").arg(cap->minBitRate).arg(cap->maxBitRate));
        *s.min = cap->minBitRate;
        *s.max = cap->maxBitRate;
        break;
      }
    }
  }
}

// Fills the controls with recommended values; nothing is sent until Apply. The best-parameter list
// wins when there is one, otherwise the capability entries flagged as default are used.
void QSysCnfStreamSetting::onbtnDefaultClicked() {
  if (!m_strBestParameter.isEmpty()) {
    for (const QString& part : m_strBestParameter.split(QLatin1Char(';'))) {
      const QStringList f = part.split(QLatin1Char(','));
      if (f.size() != 7) continue;
      const int stream = atoiText(f.at(0));
      if (stream != 0 && stream != 1) continue;
      StreamControls s = streamControls(stream);
      s.format->setCurrentText(f.at(1));
      s.resolution->setCurrentText(f.at(2));
      const int ci = s.control->findData(f.at(3));
      if (ci >= 0) s.control->setCurrentIndex(ci);
      s.initquant->setText(f.at(4));
      s.bitRate->setText(f.at(5));
      s.frameRate->setCurrentText(f.at(6));
    }
    return;
  }
  // The first flagged entry of each stream is used and the search ends once both are found. These
  // entries carry no control mode or interval, so those two fields keep their values.
  bool mainDone = false, subDone = false;
  for (const EncodeCapability* c : m_encodeCaps) {
    if (mainDone && subDone) break;
    if (!c || c->isDefault != 1 || (c->stream != 0 && c->stream != 1)) continue;
    StreamControls s = streamControls(c->stream);
    s.format->setCurrentText(QString::fromUtf8(fieldBytes(c->encodeFormat)));
    s.resolution->setCurrentText(QString::fromUtf8(fieldBytes(c->resolution)));
    fillFrameRates(s.frameRate, c->minFrameRate, c->maxFrameRate);
    s.frameRate->setCurrentText(QString::number(c->defaultFrameRate));
    s.bitRate->setText(QString::number(c->defaultBitRate));
    s.range->setText(QStringLiteral("(%1-%2)").arg(c->minBitRate).arg(c->maxBitRate) + QStringLiteral("kbps"));
    (c->stream == 0 ? mainDone : subDone) = true;
  }
}

void QSysCnfStreamSetting::onbtnLockDefaultClicked() { m_cbxLockedConfig->setCurrentIndex(0); }

// The mode given here, 3 for stream settings or 4 for the lock value, has to agree with the one
// markChannelCopy tests. From here until the channel or device changes, m_bCopying keeps arriving
// encodings off the controls.
void QSysCnfStreamSetting::openCopyDialog(int mode) {
  if (!m_pChannelSel || !m_pDevInfo) return;
  m_pChannelSel->setChannelCount(m_pDevInfo->channelCount, m_cbxIPChannel->currentIndex());
  m_pChannelSel->setCopyMode(mode);
  m_pChannelSel->setTitleText(tr("Stream Setting-Channel options"));
  m_pChannelSel->show();
  m_bCopying = true;
}

void QSysCnfStreamSetting::onbtnChannelAllCopyClicked() { openCopyDialog(3); }
void QSysCnfStreamSetting::onbtnLockChannelCopyClicked() { openCopyDialog(4); }

// Sends the shown channel and its marked copies in one request. It does nothing without a device
// or while an earlier save is waiting, and both streams must pass the range check before anything
// is built.
void QSysCnfStreamSetting::onbtnSaveClicked() {
  struct Shown {
    QString fmt, res, ctl, iq, br, fr;
  };
  auto read = [this](int stream) {
    StreamControls s = streamControls(stream);
    return Shown{s.format->currentText(),   s.resolution->currentText(), s.control->currentData().toString(),
                 s.initquant->text(),       s.bitRate->text(),           s.frameRate->currentText()};
  };
  // Text that is no number converts to 0, so an empty interval fails the lower bound of 1. The bit
  // rate limits are those last taken from a capability, both ends included.
  auto legal = [](const Shown& v, int min, int max) {
    const int iq = v.iq.toInt();
    const int br = v.br.toInt();
    return iq >= 1 && iq <= 200 && br >= min && br <= max;
  };
  if (!m_pDevInfo || m_io.saving()) return;
  const int shownChannel = m_cbxIPChannel->currentIndex();
  // Only a channel whose lists and encoding were read from this NVR is
  // saved: the bounds and fields would otherwise be defaults or another
  // channel's.
  if (!m_filled.contains(shownChannel) || m_capsChannel != shownChannel) {
    hint(NvrPageGuard::notReadYetText());
    return;
  }
  const Shown mainV = read(0);
  const Shown subV = read(1);
  if (!legal(mainV, m_nMainBitRateMin, m_nMainBitRateMax) || !legal(subV, m_nSubBitRateMin, m_nSubBitRateMax)) {
    m_lblTextInfo->setText(tr("Input data is not legal!"));
    return;
  }
  const int lock = m_cbxLockedConfig->currentIndex();
  const int current = m_cbxIPChannel->currentIndex();
  const QString mainEl = streamElement(1, mainV.res, mainV.fmt, mainV.ctl, mainV.iq, mainV.br, mainV.fr);
  const QString subEl = streamElement(2, subV.res, subV.fmt, subV.ctl, subV.iq, subV.br, subV.fr);
  QString blocks = QStringLiteral("\r\n") + encodeBlock(current, lock, mainEl, subEl);
  // Starts at 1 for the shown channel, whose block is already written; the loop therefore skips
  // that channel. With channel 0 on screen, settings marked for channel 1 and the lock for channel
  // 2, both read, the body begins with ChannelCount=3.
  int count = 1;
  for (auto it = m_mapChannelEncode.constBegin(); it != m_mapChannelEncode.constEnd(); ++it) {
    ChannelEncodeInfo* r = it.value();
    if (!r || !m_pDevInfo) continue;
    if (!channelRefusal(r->channel).isEmpty()) continue;
    if (r->channel == current) continue;
    // A channel that never answered has no settings of its own to keep:
    // a copy that takes some of them is left out.
    if (!m_filled.contains(r->channel) && !(r->settingsCopy == 1 && r->lockCopy == 1)) continue;
    // A settings copy takes the shown streams but keeps the target's own lock value; a lock copy
    // takes the shown lock but keeps the target's own streams. With both marks nothing of the
    // target's own is needed, which is why that case is allowed for an unread channel. Unmarked
    // channels are left out of the request.
    QString block;
    if (r->settingsCopy == 1 && r->lockCopy == 0)
      block = encodeBlock(r->channel, r->lockPara, mainEl, subEl);
    else if (r->settingsCopy == 0 && r->lockCopy == 1)
      block = encodeBlock(r->channel, lock, streamElement(1, r->mainStream), streamElement(2, r->subStream));
    else if (r->settingsCopy == 1 && r->lockCopy == 1)
      block = encodeBlock(r->channel, lock, mainEl, subEl);
    else
      continue;
    blocks += QStringLiteral("\r\n") + block;
    ++count;
  }
  const QString body = QStringLiteral("ChannelCount=%1").arg(count) + blocks + QStringLiteral("\r\n");
  // The NVR's answer decides (saveReported); a refusal keeps the input and
  // the copy marks.
  m_savedChannel = current;
  // A result of 0 means the save is under way. The button then stays disabled until saveReported
  // enables it again.
  if (m_io.saveSet(m_pDevInfo, 2565, -1, body.toUtf8(), {tr("Hint"), tr("Config Fail"), tr("Hint"), tr("Config Success")}) ==
      0)
    m_btnSave->setEnabled(false);
}

void QSysCnfStreamSetting::showSaveMessage(const QString&, const QString& text) { hint(text); }

// Runs when the outcome of a save is known. The button comes back on failure too, so the user can
// try again with the same input. On success the copy marks are used up and the read marks are
// dropped, as the other channels' stored values may have been replaced by the save.
void QSysCnfStreamSetting::saveReported(int, bool succeeded) {
  m_btnSave->setEnabled(true);
  if (!succeeded) return;
  resetChannelRecords();
  m_filled.insert(m_savedChannel);  // the shown values are the NVR's now
  m_lblTextInfo->setText(QString());
}
