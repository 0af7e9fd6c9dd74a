// The NVR window's channel OSD page.
#include "video_preview_setting.h"

#include <QSignalBlocker>

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QTextCodec>

#include <cstring>

#include "core/dev_info.h"
#include "widgets/save_waiting.h"
#include "core/device_registry.h"
#include "core/log_writer.h"
#include "core/text_utils.h"
#include "device/remote_cfg_request.h"
#include "devname/dev_name_management.h"
#include "devname/osd_overlay.h"
#include "function/kalmora_client_function.h"
#include "widgets/message_box.h"

namespace {

// The five overlay positions (PosX, PosY) in list order.
const int kPositions[5][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 2}};

// Turns a position pair into its combo index by scanning the table: (1, 0) gives 2. A pair that is
// not in the table gives -1, and the caller then leaves the combo as it is.
int positionIndex(int x, int y) {
  for (int i = 0; i < 5; ++i)
    if (kPositions[i][0] == x && kPositions[i][1] == y) return i;
  return -1;
}

// Holds the replacement look-up in a function-local static, built on first use. The reference
// returned is what setChannelLookup assigns through.
std::function<ORV_DEV_INFO*(const QString&)>& channelLookup() {
  static std::function<ORV_DEV_INFO*(const QString&)> lookup;
  return lookup;
}

// A replacement look-up, when set, answers alone. Otherwise the client's registry is asked, and
// null comes back when there is no registry or it leaves dev unset.
ORV_DEV_INFO* findChannelRecord(const QString& key) {
  if (channelLookup()) return channelLookup()(key);
  if (!g_clientFunction || !g_clientFunction->m_pDeviceRegistry) return nullptr;
  ORV_DEV_INFO* dev = nullptr;
  g_clientFunction->m_pDeviceRegistry->getDevInfo(key, &dev);
  return dev;
}

// Does no escaping itself: blockText escapes the text values before passing them. Name and value
// are filled in by a single arg call, so a %1 inside the value is not expanded again.
QString attr(const char* name, const QString& value) {
  return QStringLiteral("\r\n%1=\"%2\"").arg(QLatin1String(name), value);
}

// The values of one channel block.
struct Block {
  // The channel counts from 0. onbtnSaveClicked fills this struct by position in two brace lists,
  // so a change to the member order must be made there too.
  int channel;
  int enable, transparency;
  int timeX, timeY;
  QString format;
  int week;
  int titleX, titleY;
  // The title as hex digits of its GBK bytes, the form in which the records hold it as well.
  QString hexTitle;
};

// Writes one Overlay element with its time and title parts, each attribute on its own CRLF line.
// The format and hex title are passed unescaped in the Block and are escaped here.
QString blockText(const Block& b) {
  QString t = QStringLiteral("\r\n<Overlay");
  t += attr("ChannelId", QString::number(b.channel));
  t += attr("Enable", QString::number(b.enable));
  t += attr("Transparency", QString::number(b.transparency));
  t += QStringLiteral("\r\n>");
  t += QStringLiteral("\r\n<TimeOverlay");
  t += attr("PosX", QString::number(b.timeX));
  t += attr("PosY", QString::number(b.timeY));
  t += attr("Format", b.format.toHtmlEscaped());
  t += attr("WeekDisplayEn", QString::number(b.week));
  t += QStringLiteral("\r\n/>");
  t += QStringLiteral("\r\n<TitleOverlay");
  t += attr("PosX", QString::number(b.titleX));
  t += attr("PosY", QString::number(b.titleY));
  t += attr("OsdTitle", b.hexTitle.toHtmlEscaped());
  t += QStringLiteral("\r\n/>");
  t += QStringLiteral("\r\n</Overlay>");
  return t;
}

}  // namespace

// The look-up is shared by all instances of the page, not kept per object. Setting an empty
// function brings the registry back.
void QSysCnfPreviewSetting::setChannelLookup(std::function<ORV_DEV_INFO*(const QString& key)> lookup) {
  channelLookup() = std::move(lookup);
}

QSysCnfPreviewSetting::QSysCnfPreviewSetting(int pageIndex, CNVRConfig* parent)
    : QWidget(parent), m_pageIndex(pageIndex), m_pNvrConfig(parent) {
  setupForm();
  // The page keeps its own rule on what may be saved (a channel read whole).
  m_io.setSavesNeedRead(false);
  m_io.setPresenter(this, NvrPageGuard::saveReasons());
  // While its save waits the page says so (its button disabled, "Saving…").
  m_io.onSaveWaiting = [this](bool waiting) { SaveWaitingShow::markButton(m_btnSave, waiting); };
  m_bCopyMode = false;
  m_bWaitResponse = false;
  m_nChannelCount = 0;

  m_cbxOsdDisplay->addItems({tr("Disable"), tr("Enable")});
  m_cbxOsdDisplay->setCurrentIndex(0);
  m_cbxOverlyingInfo->addItems(
      {tr("No overlying"), tr("Overlying Resolution"), tr("Overlying Bitrate"), tr("Overlying Resolution and Bitrate")});
  m_cbxOverlyingInfo->setCurrentIndex(0);
  // The order must match kPositions, because a combo index is used directly as the row of that
  // table: index 1, Left-Bott, is (0, 1). PosX picks the side and PosY the top or bottom row.
  const QStringList positions = {tr("Left-Top"), tr("Left-Bott"), tr("Right-Top"), tr("Right-Bott"), tr("None")};
  m_cbxTitlePosition->addItems(positions);
  m_cbxTitlePosition->setCurrentIndex(0);
  m_cbxTimePosition->addItems(positions);
  m_cbxTimePosition->setCurrentIndex(0);
  // The format texts travel to the NVR as they stand.
  m_cbxTimeFormat->addItems({QStringLiteral("yyyy-mm-dd hh:mm:ss"), QStringLiteral("yyyy/mm/dd hh:mm:ss"),
                             QStringLiteral("yy-mm-dd hh:mm:ss"), QStringLiteral("yy/mm/dd hh:mm:ss"),
                             QStringLiteral("hh:mm:ss dd/mm/yyyy"), QStringLiteral("hh:mm:ss dd-mm-yyyy"),
                             QStringLiteral("hh:mm:ss mm/dd/yyyy"), QStringLiteral("hh:mm:ss mm-dd-yyyy")});

  m_pChannelSelDlg = new QSysCnfChannelSel(this);

  // Connected only after the combos are filled, so that the filling above runs none of these
  // slots.
  connect(m_btnDefault, SIGNAL(clicked()), this, SLOT(onbtnDefaultClicked()));
  connect(m_btnChannelNameCopy, SIGNAL(clicked()), this, SLOT(onbtnChannelNameCopyClicked()));
  connect(m_btnChannelAllCopy, SIGNAL(clicked()), this, SLOT(onbtnChannelAllCopyClicked()));
  connect(m_btnSave, SIGNAL(clicked()), this, SLOT(onbtnSaveClicked()));
  connect(m_cbxIPChannel, SIGNAL(currentIndexChanged(int)), this, SLOT(CmbBoxIPChannelChanged()));
  connect(m_cbxOsdDisplay, SIGNAL(currentIndexChanged(int)), this, SLOT(CmbBoxOsdDisplayChanged()));

  // Counts characters, not bytes. A title of two-byte characters can pass here and still be too
  // long, which is why the save also checks the encoded length.
  m_lineEditChannelName->setMaxLength(254);
}

QSysCnfPreviewSetting::~QSysCnfPreviewSetting() {
  // The dialog goes before the records, since getOsdInfoMap hands out pointers to them.
  delete m_pChannelSelDlg;
  m_pChannelSelDlg = nullptr;
  // Every record the map holds (records of a larger earlier NVR included).
  qDeleteAll(m_osdInfoMap);
  m_osdInfoMap.clear();
}

void QSysCnfPreviewSetting::setupForm() {
  setObjectName(QStringLiteral("QSysCnfPreviewSetting"));
  resize(533, 435);
  gridLayout = new QGridLayout(this);
  gridLayout->setSpacing(6);
  gridLayout->setContentsMargins(11, 11, 11, 11);
  // Labels go in column 1 and combos span columns 2 to 4, which leaves column 5 for the name copy
  // button, the week box and Apply.
  auto label = [this](const char* name, int row) {
    auto* l = new QLabel(this);
    l->setObjectName(QLatin1String(name));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    gridLayout->addWidget(l, row, 1);
    return l;
  };
  auto combo = [this](const char* name, int row) {
    auto* c = new QComboBox(this);
    c->setObjectName(QLatin1String(name));
    gridLayout->addWidget(c, row, 2, 1, 3);
    return c;
  };
  auto button = [this](const char* name, int row, int col) {
    auto* b = new QPushButton(this);
    b->setObjectName(QLatin1String(name));
    gridLayout->addWidget(b, row, col);
    return b;
  };
  m_labelIPChannel = label("m_labelIPChannel", 0);
  m_cbxIPChannel = combo("m_cbxIPChannel", 0);
  m_labelOsdDisplay = label("m_labelOsdDisplay", 1);
  m_cbxOsdDisplay = combo("m_cbxOsdDisplay", 1);
  m_labelOverlyingInfo = label("m_labelOverlyingInfo", 2);
  m_cbxOverlyingInfo = combo("m_cbxOverlyingInfo", 2);
  m_labelTitlePosition = label("m_labelTitlePosition", 3);
  m_cbxTitlePosition = combo("m_cbxTitlePosition", 3);
  m_labelChannelName = label("m_labelChannelName", 4);
  m_lineEditChannelName = new QLineEdit(this);
  m_lineEditChannelName->setObjectName(QStringLiteral("m_lineEditChannelName"));
  gridLayout->addWidget(m_lineEditChannelName, 4, 2, 1, 3);
  m_btnChannelNameCopy = button("m_btnChannelNameCopy", 4, 5);
  m_labelTimePosition = label("m_labelTimePosition", 5);
  m_cbxTimePosition = combo("m_cbxTimePosition", 5);
  gridLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 5, 0);
  m_labelTimeFormat = label("m_labelTimeFormat", 6);
  m_cbxTimeFormat = combo("m_cbxTimeFormat", 6);
  m_ShowWeekChkBox = new QCheckBox(this);
  m_ShowWeekChkBox->setObjectName(QStringLiteral("m_ShowWeekChkBox"));
  gridLayout->addWidget(m_ShowWeekChkBox, 6, 5);
  gridLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 6, 6);
  m_btnChannelAllCopy = button("m_btnChannelAllCopy", 8, 2);
  m_btnDefault = button("m_btnDefault", 8, 3);
  m_lblTextInfo = new QLabel(this);
  m_lblTextInfo->setObjectName(QStringLiteral("m_lblTextInfo"));
  gridLayout->addWidget(m_lblTextInfo, 9, 1, 1, 5);
  auto* line = new QFrame(this);
  line->setObjectName(QStringLiteral("line"));
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  gridLayout->addWidget(line, 10, 1, 1, 5);
  m_btnSave = button("m_btnSave", 11, 5);
  gridLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 12, 1, 1, 5);
  // Each call places its second widget right after its first, so the chain has to be built from
  // front to back.
  setTabOrder(m_cbxIPChannel, m_cbxOsdDisplay);
  setTabOrder(m_cbxOsdDisplay, m_cbxOverlyingInfo);
  setTabOrder(m_cbxOverlyingInfo, m_cbxTitlePosition);
  setTabOrder(m_cbxTitlePosition, m_lineEditChannelName);
  setTabOrder(m_lineEditChannelName, m_btnChannelNameCopy);
  setTabOrder(m_btnChannelNameCopy, m_cbxTimePosition);
  setTabOrder(m_cbxTimePosition, m_cbxTimeFormat);
  setTabOrder(m_cbxTimeFormat, m_ShowWeekChkBox);
  setTabOrder(m_ShowWeekChkBox, m_btnSave);
  setTabOrder(m_btnSave, m_btnDefault);
  setTabOrder(m_btnDefault, m_btnChannelAllCopy);
  retranslateForm();
}

// Sets the fixed texts and empties the message line. The combo entries are filled in the
// constructor and are not refreshed here.
void QSysCnfPreviewSetting::retranslateForm() {
  setWindowTitle(tr("QSysCnfPreviewSetting"));
  m_labelIPChannel->setText(tr("IP Channel"));
  m_labelOsdDisplay->setText(tr("OSD Display"));
  m_labelOverlyingInfo->setText(tr("Overlying Info"));
  m_labelTitlePosition->setText(tr("Title Position"));
  m_labelChannelName->setText(tr("Channel Name"));
  m_btnChannelNameCopy->setText(tr("Copy"));
  m_labelTimePosition->setText(tr("Time Position"));
  m_labelTimeFormat->setText(tr("Time Format"));
  m_ShowWeekChkBox->setText(tr("hide Week"));
  m_btnChannelAllCopy->setText(tr("Copy"));
  m_btnDefault->setText(tr("Default"));
  m_lblTextInfo->setText(QString());
  m_btnSave->setText(tr("Apply"));
}

// Both read codes carry the same kind of answer, 2550 from an NVR reached by address and 501 from
// a cloud NVR, so one handler serves both. Other codes are ignored.
void QSysCnfPreviewSetting::onNvrAnswer(int code, const char* xml) {
  if (code == 2550 || code == 501) onOsdConfigResponse(xml);
}


void QSysCnfPreviewSetting::resetForDevice() {
  // A save waiting is dropped (nothing is told of the NVR left): Apply
  // comes back. The reads in flight were of the NVR left.
  m_io.reset();
  m_btnSave->setEnabled(true);
  m_reads.clear();
  if (m_pChannelSelDlg) m_pChannelSelDlg->hide();
  // With no device, reads, saves and the copy dialog all return early until setDeviceChannel
  // supplies the next one.
  m_pDevice = nullptr;
  m_bCopyMode = false;
  m_bWaitResponse = false;
  {
    // Blocks the index change that clear() would signal while the page is being taken down.
    const QSignalBlocker block(m_cbxIPChannel);
    m_cbxIPChannel->clear();
  }
  // The map holds raw pointers owned by the page, so the records are freed before it is emptied.
  qDeleteAll(m_osdInfoMap);
  m_osdInfoMap.clear();
  m_filled.clear();
  m_nChannelCount = 0;
  m_strDefaultTitle.clear();
  clearOsdControls();
  m_bCopyMode = false;
  m_lineEditChannelName->clear();
  m_lblTextInfo->clear();
}

// Copies the map but not the records: the caller gets the page's own objects. Copy marks set
// through them are what onbtnSaveClicked reads. The pointers hold until resetForDevice or the
// destructor frees the records.
int QSysCnfPreviewSetting::getOsdInfoMap(QMap<int, OsdOverlayInfo*>& out) {
  out = m_osdInfoMap;
  return 0;
}

void QSysCnfPreviewSetting::setDeviceChannel(ORV_DEV_INFO* nvr, int channel) {
  // channel counts from 1 here, unlike the indexes used elsewhere in the page.
  if (!nvr || channel <= 0) return;
  m_pDevice = nvr;
  m_bCopyMode = false;
  m_cbxIPChannel->clear();
  m_nChannelCount = nvr->channelCount;
  for (int i = 0; i < m_nChannelCount; ++i) {
    // Records are made once per index and kept for later calls. Each must exist before its item is
    // added, because the combo's signals are live.
    if (!m_osdInfoMap.value(i)) {
      auto* r = new OsdOverlayInfo();
      r->reset(i);
      m_osdInfoMap.insert(i, r);
    }
    // The first item added to the empty combo becomes current and so starts the read of channel 0.
    // When channel is 1, this is the read that counts, as the selection below then changes
    // nothing.
    m_cbxIPChannel->addItem(QString::number(i + 1));
  }
  m_cbxIPChannel->setCurrentIndex(channel - 1);
  // Forgets what was read earlier, so Apply is refused until a new answer has filled the record of
  // the channel shown.
  resetOverlayRecords();
}

// Needs m_pDevice set. The key's channel number counts from 1: index 2 of an NVR with key K looks
// up K-CH-3. A channel without a record is not refused, and being offline is reported ahead of the
// protocol.
QString QSysCnfPreviewSetting::channelRefusal(int channelIndex) const {
  const QString key = QStringLiteral("%1-CH-%2").arg(QString::fromUtf8(fieldBytes(m_pDevice->key))).arg(channelIndex + 1);
  ORV_DEV_INFO* ch = findChannelRecord(key);
  if (!ch) return QString();
  if (ch->devIsOnline != 1) return tr("The device is not online");
  if (ch->channelProtocol == 1) return tr("Onvif protocol access devices do not support channel setting functions");
  if (ch->channelProtocol == 2) return tr("Rtsp protocol access devices do not support channel setting functions");
  return QString();
}

// Asks the NVR for one channel's overlay, and the answer arrives later through onNvrAnswer.
// Returns 0 once the request is sent, and -1 without a device, for a refused channel or when
// sending fails.
int QSysCnfPreviewSetting::GetOneChannlOsdInfo(int channel) {
  if (!m_pDevice) return -1;
  const QString refusal = channelRefusal(channel);
  if (!refusal.isEmpty()) {
    // In copy mode the request is for a possible target, so the form, which shows another channel,
    // must stay untouched.
    if (m_bCopyMode) return -1;
    clearOsdControls();
    m_lblTextInfo->setText(refusal);
    setControlsEnabled(2, false);
    return -1;
  }
  m_lblTextInfo->setText(QString());
  setControlsEnabled(2, true);
  // The value 255, meaning all channels, is written as 0xff; other indexes are written in decimal.
  const QByteArray fragment = QStringLiteral("<REQUEST_PARAM\r\nChannelId=\"%1\"\r\n/>")
                                  .arg(channel == 255 ? QStringLiteral("0xff") : QString::number(channel))
                                  .toUtf8();
  const bool cloud = isCloudDevice(m_pDevice);
  const int code = cloud ? 501 : 2550;
  const bool sent = m_reads.send(m_pDevice, cloud ? nvrGet(501, fragment) : nvrSet(2550, fragment, channel),
                                 [this, code](const RequestOutcome& o) {
                                   if (!o.sent) return;
                                   if (o.taken()) {
                                     // constData() of a null QByteArray points to an empty string,
                                     // so null is passed on explicitly. onOsdConfigResponse tells
                                     // the two apart and ignores null.
                                     onNvrAnswer(code, o.text.isNull() ? nullptr : o.text.constData());
                                     return;
                                   }
                                   // A refused or unanswered read of the channel on
                                   // screen leaves nothing to save.
                                   if (!m_bCopyMode) m_lblTextInfo->setText(NvrPageGuard::notReadText());
                                 });
  writeLog(0, "GetOneChannlOsdInfo is xmlbody=%s", fragment.constData());
  // onOsdConfigResponse drops answers while this flag is off.
  if (sent) m_bWaitResponse = true;
  return sent ? 0 : -1;
}

// Scope 1 covers the overlay fields that depend on OSD Display being on; scope 2 adds that combo
// and the buttons. The channel combo is in neither, so the user can still move away from a refused
// channel.
void QSysCnfPreviewSetting::setControlsEnabled(int scope, bool enabled) {
  for (QWidget* w : std::initializer_list<QWidget*>{m_cbxOverlyingInfo, m_cbxTitlePosition, m_lineEditChannelName,
                                                    m_cbxTimePosition, m_cbxTimeFormat, m_ShowWeekChkBox})
    w->setEnabled(enabled);
  if (scope == 2)
    for (QWidget* w : std::initializer_list<QWidget*>{m_cbxOsdDisplay, m_btnChannelAllCopy, m_btnChannelNameCopy,
                                                      m_btnDefault, m_btnSave})
      w->setEnabled(enabled);
}

// Moving OSD Display from 1 to 0 also runs its slot, which disables the overlay fields.
void QSysCnfPreviewSetting::clearOsdControls() {
  m_cbxOsdDisplay->setCurrentIndex(0);
  m_cbxOverlyingInfo->setCurrentIndex(0);
  m_cbxTitlePosition->setCurrentIndex(0);
  m_cbxTimePosition->setCurrentIndex(0);
  m_cbxTimeFormat->setCurrentIndex(0);
  m_lineEditChannelName->clear();
  m_ShowWeekChkBox->setChecked(false);
}

// m_filled states which records hold the NVR's values, so it has to be emptied together with them.
// Only indexes below the current channel count are reset; leftovers of a larger NVR stay as they
// are.
void QSysCnfPreviewSetting::resetOverlayRecords() {
  m_filled.clear();
  for (int i = 0; i < m_nChannelCount; ++i)
    if (OsdOverlayInfo* r = m_osdInfoMap.value(i)) r->reset(i);
}

// Parses twice: the first pass, without a record, only finds which channel the answer is for, and
// the second fills that channel's record. The form is updated only if that channel is on screen
// and copy mode is off.
int QSysCnfPreviewSetting::onOsdConfigResponse(const char* xml) {
  if (!xml || !m_bWaitResponse) return 0;
  const int channel = parseOverlayConfig(xml, nullptr);
  if (channel < 0) {
    if (!m_bCopyMode) m_lblTextInfo->setText(NvrPageGuard::notReadText());
    return channel;
  }
  OsdOverlayInfo* r = m_osdInfoMap.value(channel);
  // An answer for a channel that has no record is ignored.
  if (!r) return 0;
  parseOverlayConfig(xml, r);
  // A save writes a channel's display settings back as read (a copy's
  // target keeps its own): an overlay read partly or garbled is no read.
  if (!r->whole) {
    // Takes back an earlier good read, as the record has just been overwritten with a partial one.
    m_filled.remove(channel);
    if (!m_bCopyMode && m_cbxIPChannel->currentIndex() == channel) {
      m_bWaitResponse = false;
      m_lblTextInfo->setText(NvrPageGuard::notReadText());
    }
    return 0;
  }
  m_filled.insert(channel);
  // A copy target's answer ends here with its record filled. The wait flag stays on, so the
  // answers of further targets are still accepted.
  if (m_bCopyMode || m_cbxIPChannel->currentIndex() != channel) return 0;

  m_bWaitResponse = false;
  m_cbxOsdDisplay->setCurrentIndex(r->enable == 1 ? 1 : 0);
  // An index outside the list would leave nothing selected, and the save would then write -1 as
  // Transparency.
  if (r->transparency >= 0 && r->transparency < m_cbxOverlyingInfo->count())
    m_cbxOverlyingInfo->setCurrentIndex(r->transparency);
  setControlsEnabled(1, r->enable != 0);
  // A format that is not in the list gives -1, and the selection is left alone.
  const int format = m_cbxTimeFormat->findText(QString::fromUtf8(fieldBytes(r->timeFormat)));
  if (format >= 0) m_cbxTimeFormat->setCurrentIndex(format);
  m_ShowWeekChkBox->setChecked(r->weekDisplay == 1);
  const int timePos = positionIndex(r->timePosX, r->timePosY);
  if (timePos >= 0) m_cbxTimePosition->setCurrentIndex(timePos);
  // Kept aside for the Default button. Unlike the title below, it is plain UTF-8 and not hex.
  m_strDefaultTitle = QString::fromUtf8(fieldBytes(r->defaultTitle));
  // Zeroed so that the decoded title ends in a NUL, where the conversions below stop. Its 512
  // bytes leave room beyond the 254 that a title saved from this page can take.
  char bytes[512] = {};
  hexStringToBytes(r->title, bytes, sizeof bytes);
  QTextCodec* gbk = QTextCodec::codecForName("GBK");
  m_lineEditChannelName->setText(gbk ? gbk->toUnicode(bytes) : QString::fromUtf8(bytes));
  const int titlePos = positionIndex(r->titlePosX, r->titlePosY);
  if (titlePos >= 0) m_cbxTitlePosition->setCurrentIndex(titlePos);
  return 0;
}

void QSysCnfPreviewSetting::CmbBoxIPChannelChanged() {
  const int i = m_cbxIPChannel->currentIndex();
  // Clearing the combo leaves index -1, for which there is nothing to read.
  if (i < 0) return;
  GetOneChannlOsdInfo(i);
  m_bCopyMode = false;
}

void QSysCnfPreviewSetting::CmbBoxOsdDisplayChanged() { setControlsEnabled(1, m_cbxOsdDisplay->currentIndex() != 0); }

// Changes only the form; nothing is sent before Apply. Time goes to Left-Top (index 0) and title
// to Right-Bott (index 3), which are different rows, so the save's position check passes.
void QSysCnfPreviewSetting::onbtnDefaultClicked() {
  m_cbxOsdDisplay->setCurrentIndex(1);
  m_cbxOverlyingInfo->setCurrentIndex(0);
  m_cbxTimePosition->setCurrentIndex(0);
  m_cbxTitlePosition->setCurrentIndex(3);
  m_cbxTimeFormat->setCurrentIndex(0);
  m_lineEditChannelName->setText(m_strDefaultTitle);
}

// Type 1 copies the title and type 2 the other settings. Copy mode stays on after this, so reads
// started by the dialog fill records without disturbing the form. Choosing another channel or
// setting the device ends it.
void QSysCnfPreviewSetting::openCopyDialog(int type) {
  // Without a device there are no records to mark.
  if (!m_pChannelSelDlg || !m_pDevice) return;
  m_pChannelSelDlg->setChannelCount(m_pDevice->channelCount, m_cbxIPChannel->currentIndex());
  m_pChannelSelDlg->setCopyMode(type);
  m_pChannelSelDlg->setTitleText(type == 1 ? tr("Channel Name-Channel options") : tr("Preview-Channel options"));
  m_pChannelSelDlg->show();
  m_bCopyMode = true;
}

void QSysCnfPreviewSetting::onbtnChannelNameCopyClicked() { openCopyDialog(1); }
void QSysCnfPreviewSetting::onbtnChannelAllCopyClicked() { openCopyDialog(2); }

// Builds one SET from the form and the marked records: the channel on screen comes first, then a
// block for each copy target. It returns once the request is handed over; saveReported gets the
// result.
void QSysCnfPreviewSetting::onbtnSaveClicked() {
  if (!m_pDevice || m_io.saving()) return;
  QNvrWebMessageBox* box = m_pNvrConfig ? m_pNvrConfig->messageBox() : nullptr;
  auto hint = [box](const QString& text) {
    if (!box) return;
    box->setTitle(tr("Hint"));
    box->setText(text);
    box->show();
  };
  // Only a channel whose overlay was read from this NVR is saved.
  if (!m_filled.contains(m_cbxIPChannel->currentIndex())) {
    hint(NvrPageGuard::notReadYetText());
    return;
  }
  const int timePos = m_cbxTimePosition->currentIndex();
  const int titlePos = m_cbxTitlePosition->currentIndex();
  // Gives the top or bottom row of a position, or -1 for None and for no selection, which never
  // clash. Left-Top with Right-Top is refused as both are row 0, while Left-Top with Right-Bott
  // passes.
  auto row = [](int pos) { return pos >= 0 && pos < 4 ? kPositions[pos][1] : -1; };
  if (row(timePos) >= 0 && row(timePos) == row(titlePos)) {
    m_lblTextInfo->setText(tr("The time and title must be in a different horizontal position!"));
    return;
  }
  const QString title = m_lineEditChannelName->text();
  const QString hexTitle = toGbkHexString(title);
  // Two hex digits stand for a byte, so 508 digits allow 254 bytes, or 127 two-byte characters.
  if (hexTitle.size() > 508) {
    m_lblTextInfo->setText(tr("Maximum support input Two hundred and fifty-five bytes,") + QStringLiteral("\n") +
                           tr("one chinese character is two bytes."));
    return;
  }
  const int current = m_cbxIPChannel->currentIndex();
  // With nothing selected the index is -1, which must not reach the table, so the first position
  // is used.
  const int tp = timePos < 0 ? 0 : timePos;
  const int np = titlePos < 0 ? 0 : titlePos;
  const Block page{current,
                   m_cbxOsdDisplay->currentIndex(),
                   m_cbxOverlyingInfo->currentIndex(),
                   kPositions[tp][0],
                   kPositions[tp][1],
                   m_cbxTimeFormat->currentText(),
                   m_ShowWeekChkBox->isChecked() ? 1 : 0,
                   kPositions[np][0],
                   kPositions[np][1],
                   hexTitle};
  // Collects the plain titles by channel index for saveReported. A target is added only if its
  // title is being replaced.
  QMap<int, QString> titles;
  titles.insert(current, title);
  QString blocks = blockText(page);
  int count = 1;
  for (auto it = m_osdInfoMap.constBegin(); it != m_osdInfoMap.constEnd(); ++it) {
    OsdOverlayInfo* r = it.value();
    if (!r || r->channelId == current) continue;
    // A marked target that is offline or reached over ONVIF or RTSP is passed over without a
    // message.
    if (!channelRefusal(r->channelId).isEmpty()) continue;
    const bool titleCopy = r->copyMark == 1;
    const bool settingsCopy = r->copyMark2 == 1;
    // Starts from the form's values, which is already the full result when both marks are set.
    Block b = page;
    b.channel = r->channelId;
    if (titleCopy && !settingsCopy) {
      // A target the NVR never described would be written with zeros (its
      // overlay switched off): it is left out.
      if (!m_filled.contains(r->channelId)) continue;
      // Title copy: the settings and positions come from the target's own record, and only the hex
      // title is the form's.
      b = Block{r->channelId, r->enable,   r->transparency, r->timePosX, r->timePosY,
                QString::fromUtf8(fieldBytes(r->timeFormat)), r->weekDisplay, r->titlePosX, r->titlePosY, hexTitle};
      titles.insert(r->channelId, title);
    } else if (settingsCopy && !titleCopy) {
      // Its own title is kept: one never read would be written empty.
      if (!m_filled.contains(r->channelId)) continue;
      // Settings copy: the form's values with the target's own title, which is already hex in the
      // record and needs no conversion.
      b.hexTitle = QString::fromUtf8(fieldBytes(r->title));
    } else if (titleCopy && settingsCopy) {
      // Both marks replace everything, so unlike the two cases above this one does not need the
      // target to have been read.
      titles.insert(r->channelId, title);
    } else {
      continue;
    }
    blocks += blockText(b);
    ++count;
  }
  // The count includes the channel on screen: with two targets written the text starts with
  // ChannelCount=3.
  const QString full = QStringLiteral("ChannelCount=%1").arg(count) + blocks + QStringLiteral("\r\n");
  writeLog(0, "QSysCnfPreviewSetting::onbtnSaveClicked xml=%s", full.toUtf8().constData());

  DeviceRequest::Params save;
  if (isCloudDevice(m_pDevice)) {
    // A cloud NVR gets the blocks without the ChannelCount prefix, and with the title attribute
    // named Title. The TitleOverlay element name does not contain OsdTitle and so is unaffected.
    QString cloud = blocks;
    cloud.replace(QStringLiteral("OsdTitle"), QStringLiteral("Title"));
    save = nvrSet(525, cloud.toUtf8(), current);
  } else {
    save = nvrSet(2555, full.toUtf8());
  }
  // The NVR's answer decides (saveReported); the channel names become the
  // client's once it took the titles.
  m_savedChannel = current;
  // Kept because the answer arrives after this method has returned, when the form may show another
  // channel.
  m_savedTitles = titles;
  if (m_io.saveSet(m_pDevice, save.code, save.channel, save.text,
                   {tr("Hint"), tr("Config Fail"), tr("Hint"), tr("Config Success")}) != 0)
    return;
  // Reached only when the save was handed over; otherwise the button stays usable. saveReported or
  // resetForDevice enables it again.
  m_btnSave->setEnabled(false);
}

void QSysCnfPreviewSetting::showSaveMessage(const QString& title, const QString& text) {
  if (QNvrWebMessageBox* box = m_pNvrConfig ? m_pNvrConfig->messageBox() : nullptr) {
    box->setTitle(title);
    box->setText(text);
    box->show();
  }
}

// The button comes back in either case. After a failure the records and their marks are left as
// they were, so Apply can be pressed again.
void QSysCnfPreviewSetting::saveReported(int, bool succeeded) {
  m_btnSave->setEnabled(true);
  if (!succeeded) return;
  // Only now are the titles passed on as the client's channel names, since the NVR has accepted
  // them.
  DevNameManagement::getInstance()->nvrChannelTitlesTaken(m_pDevice, m_savedTitles);
  // Must come before the insert below, because it empties m_filled. The other channels, copy
  // targets included, count as unread again.
  resetOverlayRecords();
  m_filled.insert(m_savedChannel);  // the shown values are the NVR's now
  m_lblTextInfo->setText(QString());
}
