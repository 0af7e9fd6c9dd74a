/*
 * Shows one channel of an NVR at a time, reads its overlay settings and writes them back with a
 * new title, to that channel and to the channels marked for a copy. setDevice binds the dialog to
 * a recorder and fills the channel list, which sets off the first read through
 * CmbBoxIPChannelChanged. Answers land in m_osdInfoMap, while m_filled notes which records were
 * read whole, and only those may be saved. m_bBatchQuery separates reads for the channel on screen
 * from the silent ones made before a copy. Reads and saves are asynchronous requests whose
 * callbacks use the dialog's members.
 */
#include "devname/edit_channel_name_dlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSpacerItem>

#include <cstring>

#include "core/dev_info.h"
#include "core/device_registry.h"
#include "core/globals.h"
#include "core/log_writer.h"
#include "core/screen_utils.h"
#include "device/device_request.h"
#include "devname/dev_name_management.h"
#include "devname/dev_name_manager.h"
#include "devname/title_text.h"
#include "function/kalmora_client_function.h"

namespace {
constexpr int kMaxTitleHexDigits = 508;  // 254 GBK bytes

// The index is zero-based and printed in decimal, so the first channel gives ChannelId="0"; 255
// alone is printed in hex, as "0xff".
QByteArray requestParamText(int i) {
  char buf[96];
  if (i == 255)
    std::snprintf(buf, sizeof buf, "<REQUEST_PARAM\r\nChannelId=\"0x%x\"\r\n/>", i);
  else
    std::snprintf(buf, sizeof buf, "<REQUEST_PARAM\r\nChannelId=\"%d\"\r\n/>", i);
  return QByteArray(buf);
}

// Builds one channel's overlay element from its record, with only the title replaced. The time
// format is measured with strnlen because the array may be full with no terminator, and escaped
// because it goes into an XML attribute; the title is hex digits and needs no escaping.
QString block(const OsdOverlayInfo* r, const QString& hexTitle) {
  return QStringLiteral(
             "\r\n<Overlay\r\nChannelId=\"%1\"\r\nEnable=\"%2\"\r\nTransparency=\"%3\"\r\n>"
             "\r\n<TimeOverlay\r\nPosX=\"%4\"\r\nPosY=\"%5\"\r\nFormat=\"%6\"\r\n/>"
             "\r\n<TitleOverlay\r\nPosX=\"%7\"\r\nPosY=\"%8\"\r\nOsdTitle=\"%9\"\r\n/>"
             "\r\n</Overlay>")
      .arg(r->channelId)
      .arg(r->enable)
      .arg(r->transparency)
      .arg(r->timePosX)
      .arg(r->timePosY)
      .arg(QString::fromUtf8(r->timeFormat, static_cast<int>(strnlen(r->timeFormat, sizeof r->timeFormat)))
               .toHtmlEscaped())
      .arg(r->titlePosX)
      .arg(r->titlePosY)
      .arg(hexTitle);
}
}  // namespace

// setupUi comes first because the connections need its widgets. The combo box is connected before
// any channel is listed, so the filling done by setDevice already reaches CmbBoxIPChannelChanged.
EditChannelNameDlg::EditChannelNameDlg(QWidget* parent) : DropShadowWidget(parent) {
  setupUi();
  m_channelSel = new QSysCnfChannelSel(this);
  connect(m_cbxIPChannel, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &EditChannelNameDlg::CmbBoxIPChannelChanged);
  connect(m_btnChannelNameCopy, &QPushButton::clicked, this, &EditChannelNameDlg::onbtnChannelNameCopyClicked);
  connect(m_btnClose, &QPushButton::clicked, this, &EditChannelNameDlg::onbtnCloseclicked);
  connect(m_OKBtn, &QPushButton::clicked, this, &EditChannelNameDlg::onbtnOkClicked);
  connect(m_CancelBtn, &QPushButton::clicked, this, &EditChannelNameDlg::onbtnCancleClicked);
  setButtonStyleSheet(m_btnClose, 1, QStringLiteral("mw_close.png"), QStringLiteral("mw_closeA.png"),
                      QStringLiteral("mw_closeA.png"), QString(), QString());
  m_lineEditChannelName->setMaxLength(254);
}

// The requests go before the records, since their callbacks capture this dialog and work on the
// map. The map holds raw pointers that the dialog owns, hence qDeleteAll. Deleting m_channelSel by
// hand also takes it off the parent's child list, so Qt does not delete it again.
EditChannelNameDlg::~EditChannelNameDlg() {
  m_reads.clear();
  m_save.reset();
  delete m_channelSel;
  m_channelSel = nullptr;
  qDeleteAll(m_osdInfoMap);
  m_osdInfoMap.clear();
}

// Every widget gets the dialog as parent and is deleted with it. The grid has five columns;
// m_lblTextInfo spans them all in row 3 and carries the status and error messages of the reads and
// saves.
void EditChannelNameDlg::setupUi() {
  setObjectName(QStringLiteral("EditChannelNameDlg"));
  setWindowTitle(QStringLiteral("EditChannelNameDlg"));
  resize(383, 115);
  gridLayout = new QGridLayout(this);
  gridLayout->setObjectName(QStringLiteral("gridLayout"));
  gridLayout->setSpacing(6);
  gridLayout->setContentsMargins(11, 1, 11, 11);
  horizontalLayout = new QHBoxLayout();
  horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
  horizontalLayout->setSpacing(6);
  horizontalLayout->setContentsMargins(20, 0, 0, 0);
  m_lblTextTitle = new QLabel(tr("Modify the channel name"), this);
  m_lblTextTitle->setObjectName(QStringLiteral("m_lblTextTitle"));
  m_lblTextTitle->setAlignment(Qt::AlignCenter);
  m_btnClose = new QPushButton(this);
  m_btnClose->setObjectName(QStringLiteral("m_btnClose"));
  m_btnClose->setMaximumSize(20, 20);
  horizontalLayout->addWidget(m_lblTextTitle);
  horizontalLayout->addWidget(m_btnClose);
  gridLayout->addLayout(horizontalLayout, 0, 0, 1, 5);

  m_labelIPChannel = new QLabel(tr("IP Channel"), this);
  m_labelIPChannel->setObjectName(QStringLiteral("m_labelIPChannel"));
  m_labelIPChannel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  m_cbxIPChannel = new QComboBox(this);
  m_cbxIPChannel->setObjectName(QStringLiteral("m_cbxIPChannel"));
  gridLayout->addWidget(m_labelIPChannel, 1, 0, 1, 1);
  gridLayout->addWidget(m_cbxIPChannel, 1, 1, 1, 3);

  m_labelChannelName = new QLabel(tr("Channel Name"), this);
  m_labelChannelName->setObjectName(QStringLiteral("m_labelChannelName"));
  m_labelChannelName->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  m_lineEditChannelName = new QLineEdit(this);
  m_lineEditChannelName->setObjectName(QStringLiteral("m_lineEditChannelName"));
  m_btnChannelNameCopy = new QPushButton(tr("Copy"), this);
  m_btnChannelNameCopy->setObjectName(QStringLiteral("m_btnChannelNameCopy"));
  gridLayout->addWidget(m_labelChannelName, 2, 0, 1, 1);
  gridLayout->addWidget(m_lineEditChannelName, 2, 1, 1, 3);
  gridLayout->addWidget(m_btnChannelNameCopy, 2, 4, 1, 1);

  m_lblTextInfo = new QLabel(this);
  m_lblTextInfo->setObjectName(QStringLiteral("m_lblTextInfo"));
  gridLayout->addWidget(m_lblTextInfo, 3, 0, 1, 5);

  gridLayout->addItem(new QSpacerItem(204, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 4, 1, 1, 1);
  m_OKBtn = new QPushButton(tr("OK"), this);
  m_OKBtn->setObjectName(QStringLiteral("m_OKBtn"));
  m_CancelBtn = new QPushButton(tr("Cancel"), this);
  m_CancelBtn->setObjectName(QStringLiteral("m_CancelBtn"));
  gridLayout->addWidget(m_OKBtn, 4, 2, 1, 1);
  gridLayout->addWidget(m_CancelBtn, 4, 3, 1, 2);
}

// Takes a zero-based index, while the registry key is built from the one-based number: index 0
// looks up channel 1. The result is null without a device or registry, or when the lookup sets no
// record, so callers must test it.
ORV_DEV_INFO* EditChannelNameDlg::channelRecord(int index) const {
  if (!m_devInfo || !g_clientFunction || !g_clientFunction->m_pDeviceRegistry) return nullptr;
  ORV_DEV_INFO* ch = nullptr;
  g_clientFunction->m_pDeviceRegistry->getDevInfo(
      DeviceRegistry::channelMapKey(QString::fromUtf8(fieldBytes(m_devInfo->key)), index + 1), &ch);
  return ch;
}

// Turning editing on is not enough for OK: it also needs the current channel in m_filled, so after
// a read is sent the button stays off until a whole answer has arrived.
void EditChannelNameDlg::setEditable(bool on) {
  m_lineEditChannelName->setEnabled(on);
  m_btnChannelNameCopy->setEnabled(on);
  m_OKBtn->setEnabled(on && m_filled.contains(m_cbxIPChannel->currentIndex()));
}

void EditChannelNameDlg::setDevice(ORV_DEV_INFO* dev, int channelIndex) {
  if (!dev) return;
  // What was asked of the NVR before is no answer for this one.
  if (dev != m_devInfo) {
    m_reads.clear();
    m_save.reset();
    m_OKBtn->setEnabled(false);
    // Nor is what the NVR before answered: its overlay records are never
    // written to this one's channels, its name never shown for them.
    qDeleteAll(m_osdInfoMap);
    m_osdInfoMap.clear();
    m_filled.clear();
    m_bWaitOsdResponse = false;
    m_lineEditChannelName->clear();
    m_lblTextInfo->clear();
  }
  // The device must be set before the list is rebuilt, because adding items already starts a read
  // that uses it.
  m_devInfo = dev;
  // Clearing moves the index to -1, which CmbBoxIPChannelChanged ignores.
  m_cbxIPChannel->clear();
  m_channelCount = dev->channelCount;
  for (int i = 0; i < m_channelCount; ++i) {
    // A repeated call for the same NVR keeps its records and what was read into them; only missing
    // ones are created. The record has to exist before addItem, as the first item added becomes
    // current and its read is sent at once.
    if (!m_osdInfoMap.value(i)) {
      auto* r = new OsdOverlayInfo();
      r->reset(i);
      m_osdInfoMap.insert(i, r);
    }
    m_cbxIPChannel->addItem(QString::number(i + 1));
  }
  // With channelIndex 3, channel 0 has already been asked for by the first addItem and this asks
  // for channel 3 as well. With channelIndex 0 the index does not change, so no second read goes
  // out.
  m_cbxIPChannel->setCurrentIndex(channelIndex);
}

// Returns 0 when a read is under way and -1 when none was sent. A channel known to be offline, or
// reached over Onvif (1) or RTSP (2), is not asked; one with no registry record is. Outside a
// batch the reason is shown and editing is turned off.
int EditChannelNameDlg::GetOneChannlOsdInfo(int i) {
  if (!m_devInfo) return -1;
  ORV_DEV_INFO* ch = channelRecord(i);
  if (ch && ch->devIsOnline != 1) {
    if (!m_bBatchQuery) {
      setEditable(false);
      m_lineEditChannelName->clear();
      m_lblTextInfo->setText(tr("The device is not online"));
    }
    return -1;
  }
  if (ch && (ch->channelProtocol == 1 || ch->channelProtocol == 2)) {
    if (!m_bBatchQuery) {
      m_lineEditChannelName->clear();
      m_lblTextInfo->setText(ch->channelProtocol == 1
                                 ? tr("Onvif protocol access devices do not support channel setting functions")
                                 : tr("Rtsp protocol access devices do not support channel setting functions"));
      setEditable(false);
    }
    return -1;
  }
  if (!m_bBatchQuery) {
    m_lblTextInfo->clear();
    setEditable(true);
  }
  const QByteArray text = requestParamText(i);
  // Finished reads are removed here, when the next one is made, and those still pending are kept
  // because erasing a request would drop its answer.
  for (auto it = m_reads.begin(); it != m_reads.end();) it = (*it)->pending() ? std::next(it) : m_reads.erase(it);
  // Taken now and captured by value: m_bBatchQuery may have changed by the time the answer comes.
  const bool shown = !m_bBatchQuery;
  auto done = [this, i, shown](const RequestOutcome& o) {
    // A request that could not leave is reported by the -1 returned below.
    if (!o.sent) return;
    if (o.taken()) {
      // A cloud NVR's answer is read from its overlay element on.
      const int at = isCloudDevice(m_devInfo) ? o.text.indexOf("<Video") : 0;
      if (at >= 0 && !o.text.isNull()) onChannelOsdResponse(o.text.mid(at).constData());
      return;
    }
    // The channel on screen was not read: nothing of it can be saved.
    if (shown && i == m_cbxIPChannel->currentIndex() && !m_filled.contains(i))
      m_lblTextInfo->setText(tr("The channel name could not be read from the NVR."));
  };
  // Both calls read the overlay: 501 is a GET for a cloud NVR, while 2550 goes out as a SET whose
  // text names the channel wanted. The channel argument is -1 in both because the number travels
  // in the text.
  std::unique_ptr<DeviceRequest> r = isCloudDevice(m_devInfo) ? DeviceRequest::get(m_devInfo, 501, -1, text, done)
                                                               : DeviceRequest::set(m_devInfo, 2550, -1, text, done);
  writeLog(0, "GetOneChannlOsdInfo is xmlbody=%s", text.constData());
  if (!r->pending()) return -1;
  m_reads.push_back(std::move(r));
  // onChannelOsdResponse ignores answers while this flag is off.
  m_bWaitOsdResponse = true;
  return 0;
}

// A finished request stays in m_save until it is replaced or reset, so its presence alone does not
// mean that a save is running.
bool EditChannelNameDlg::saving() const { return m_save && m_save->pending(); }

void EditChannelNameDlg::onChannelOsdResponse(const char* xml) {
  if (!xml || !m_bWaitOsdResponse) return;
  // The first pass only finds out which channel the answer is for, so an unreadable text or an
  // unknown channel leaves all records untouched.
  const int index = parseOverlayConfig(xml, nullptr);
  if (index < 0) return;
  OsdOverlayInfo* r = m_osdInfoMap.value(index);
  if (!r) return;
  // The copy marks are the user's choice, not device data; they are put back after the parse so
  // that a new read does not lose them.
  const int mark = r->copyMark, mark2 = r->copyMark2;
  parseOverlayConfig(xml, r);
  r->copyMark = mark;
  r->copyMark2 = mark2;
  // A save writes the channel's other display settings back with its name:
  // an overlay read partly or garbled is no channel read (nothing of it is
  // saved, the name on screen is not offered for a save).
  if (!r->whole) {
    m_filled.remove(index);
    if (!m_bBatchQuery && index == m_cbxIPChannel->currentIndex()) {
      m_bWaitOsdResponse = false;
      m_OKBtn->setEnabled(false);
      m_lblTextInfo->setText(tr("The channel name could not be read from the NVR."));
    }
    return;
  }
  m_filled.insert(index);
  // In a batch the record is filled and nothing on screen changes, which keeps a name being typed
  // from being overwritten.
  if (m_bBatchQuery) return;
  if (index != m_cbxIPChannel->currentIndex()) return;
  m_bWaitOsdResponse = false;
  m_lineEditChannelName->setText(
      titleFromHex(QByteArray(r->title, static_cast<int>(strnlen(r->title, sizeof r->title))), 255));
  m_OKBtn->setEnabled(m_lineEditChannelName->isEnabled());
}

// Copies the map but not the records: the pointers still belong to the dialog and die when another
// NVR is set or the dialog is destroyed. A change made through them, such as a copy mark, is seen
// by the next save.
int EditChannelNameDlg::getOsdInfoMap(QMap<int, OsdOverlayInfo*>& out) {
  out = m_osdInfoMap;
  return 0;
}

// The records stay allocated and are only reset. Emptying m_filled with them keeps the reset
// values from being saved as a channel's settings before it is read again.
void EditChannelNameDlg::resetOsdInfo() {
  if (!m_devInfo) return;
  for (int i = 0; i < m_devInfo->channelCount; ++i)
    if (OsdOverlayInfo* r = m_osdInfoMap.value(i)) r->reset(i);
  m_filled.clear();
}

void EditChannelNameDlg::onbtnCloseclicked() {
  m_lblTextInfo->clear();
  resetOsdInfo();
  reject();
  close();
}

void EditChannelNameDlg::onbtnOkClicked() { onbtnSaveClicked(); }

void EditChannelNameDlg::onbtnCancleClicked() {
  m_lblTextInfo->clear();
  resetOsdInfo();
  reject();
}

void EditChannelNameDlg::CmbBoxIPChannelChanged() {
  const int i = m_cbxIPChannel->currentIndex();
  if (i < 0) return;
  GetOneChannlOsdInfo(i);
  m_bBatchQuery = false;
  m_OKBtn->setEnabled(m_OKBtn->isEnabled() && m_filled.contains(i));
}

void EditChannelNameDlg::onbtnChannelNameCopyClicked() {
  if (!m_channelSel) return;
  const bool remembered = m_bBatchQuery;
  // Batch mode lets the loop pass offline, Onvif and RTSP channels without clearing the name on
  // screen or disabling its controls.
  m_bBatchQuery = true;
  for (int i = 0; i < m_channelCount; ++i) GetOneChannlOsdInfo(i);
  m_bBatchQuery = remembered;
  m_channelSel->setChannelCount(m_devInfo ? m_devInfo->channelCount : 0, m_cbxIPChannel->currentIndex());
  m_channelSel->setCopyMode(5);
  m_channelSel->setTitleText(tr("Channel Name-Channel options"));
  m_channelSel->show();
  // The answers to the reads above arrive after this method returns, so batch mode must stay on
  // for them to fill the records silently.
  m_bBatchQuery = true;
}

void EditChannelNameDlg::onbtnSaveClicked() {
  if (!m_devInfo || saving()) return;
  const QString name = m_lineEditChannelName->text();
  const QString hex = titleToHex(name);
  // The field's limit of 254 counts characters, but the title is limited in bytes, four hex digits
  // for a two-byte character: 127 of these make 508 digits and pass, 128 make 512 and are refused.
  if (hex.size() > kMaxTitleHexDigits) {
    m_lblTextInfo->setText(
        tr("Maximum support input Two hundred and fifty-five bytes,\none chinese character is two bytes."));
    return;
  }
  const int c = m_cbxIPChannel->currentIndex();
  OsdOverlayInfo* current = m_osdInfoMap.value(c);
  // An unread channel has only reset values in its record, and saving would write them over its
  // real display settings.
  if (!current || !m_filled.contains(c)) return;
  QMap<int, QString> names;
  QString body = block(current, hex);
  names.insert(c, name);
  int count = 1;
  for (auto it = m_osdInfoMap.cbegin(); it != m_osdInfoMap.cend(); ++it) {
    OsdOverlayInfo* r = it.value();
    if (!r) continue;
    const int k = r->channelId;
    if (ORV_DEV_INFO* ch = channelRecord(k)) {
      if (ch->devIsOnline != 1) continue;
      if (ch->channelProtocol == 1 || ch->channelProtocol == 2) continue;
    }
    // The current channel is already in the body. Others join only if marked and read whole: with
    // channel 0 on screen, 2 and 5 marked and 5 not read, the body holds 0 and 2 and the count is
    // 2.
    if (k == c || r->copyMark != 1 || !m_filled.contains(k)) continue;
    body += block(r, hex);
    ++count;
    names.insert(k, name);
  }
  const QString full = QStringLiteral("ChannelCount=%1").arg(count) + body + QStringLiteral("\r\n");
  writeLog(0, "EditChannelNameDlg::onbtnSaveClicked xml=%s", full.toUtf8().constData());
  // The dialog closes once the NVR took the titles; they become the
  // channels' names then.
  auto done = [this, names](const RequestOutcome& o) {
    m_OKBtn->setEnabled(true);
    if (!o.sent) return;
    if (!o.taken()) {
      m_lblTextInfo->setText(o.kind == RequestOutcome::NoAnswer
                                 ? tr("The NVR did not take the new name.") + QLatin1Char('\n') + tr("The NVR did not answer.")
                                 : tr("The NVR did not take the new name."));
      return;
    }
    DevNameManagement::getInstance()->nvrChannelTitlesTaken(m_devInfo, names);
    resetOsdInfo();
    m_lblTextInfo->clear();
    close();
  };
  const int setCode = isCloudDevice(m_devInfo) ? 525 : 2555;
  // The cloud form leaves out the ChannelCount line and names the attribute Title instead of
  // OsdTitle.
  if (setCode == 525) {
    QString cloudBody = body;
    cloudBody.replace(QStringLiteral("OsdTitle"), QStringLiteral("Title"));
    m_save = DeviceRequest::set(m_devInfo, 525, c, cloudBody.toUtf8(), done);
  } else {
    m_save = DeviceRequest::set(m_devInfo, 2555, -1, full.toUtf8(), done);
  }
  // The callback stays silent about a request that was not sent, so the message is set here.
  if (!m_save->pending()) {
    m_save.reset();
    m_lblTextInfo->setText(tr("The NVR did not take the new name."));
    return;
  }
  m_lblTextInfo->clear();
  // OK stays off while the save is pending; the callback turns it on again whatever the outcome,
  // so a refused name can be tried once more.
  m_OKBtn->setEnabled(false);
}

// The title bar image is stretched over the full width at a height of 27 pixels, on top of the
// base class's painting; if it cannot be loaded the bar is left out.
void EditChannelNameDlg::paintEvent(QPaintEvent* event) {
  DropShadowWidget::paintEvent(event);
  QPainter painter(this);
  if (!painter.isActive()) return;
  const QPixmap bar(g_appDirPath + QStringLiteral("/Skin/Default/MainWinodw/drop_title.png"));
  if (!bar.isNull()) painter.drawPixmap(QRect(0, 0, width(), 27), bar);
}
