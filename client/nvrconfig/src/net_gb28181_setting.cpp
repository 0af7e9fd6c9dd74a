#include "net_gb28181_setting.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDomDocument>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegExpValidator>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QTableWidget>

#include <cstring>

#include "core/dev_info.h"
#include "core/screen_utils.h"
#include "core/text_number.h"
#include "core/text_utils.h"
#include "device/remote_cfg_request.h"
#include "nvrconfig/nvr_limits.h"
#include "sys_xml.h"
#include "widgets/message_box.h"

namespace {

const char* const kIpv4 =
    "^([01]?\\d\\d?|2[0-4]\\d|25[0-5])\\.([01]?\\d\\d?|2[0-4]\\d|25[0-5])\\.([01]?\\d\\d?|2[0-4]\\d|25[0-5])\\.([01]?"
    "\\d\\d?|2[0-4]\\d|25[0-5])$";

const QColor kGreen(28, 169, 54), kOrange(236, 108, 0);

void setTextColor(QLabel* label, const QColor& color) {
  QPalette p = label->palette();
  p.setColor(QPalette::Active, QPalette::WindowText, color);
  p.setColor(QPalette::Inactive, QPalette::WindowText, color);
  p.setColor(QPalette::Disabled, QPalette::WindowText, color);
  label->setPalette(p);
}

// An entry's ID from a text: at most 31 bytes, the rest of the field zero.
void storeSipId(GB28181SipIDEntry& entry, const QString& text) {
  QByteArray b = text.toUtf8();
  if (b.size() > 31) b.truncate(31);
  std::memset(entry.sipId, 0, sizeof entry.sipId);
  std::memcpy(entry.sipId, b.constData(), static_cast<size_t>(b.size()));
}

QTableWidgetItem* centred(const QString& text) {
  auto* item = new QTableWidgetItem(text);
  item->setTextAlignment(Qt::AlignCenter);
  return item;
}

}  // namespace

QSysCnfGB28181Setting::QSysCnfGB28181Setting(int pageId, QWidget* owner)
    : QWidget(owner), m_nvrConfig(qobject_cast<CNVRConfig*>(owner)) {
  (void)pageId;
  m_editChnDlg = new GB28181EditVideoChnDlg(this);
  m_editInputDlg = new GB28181EditVideoInputDlg(this);
  m_curTable = -1;
  setupUi();
  m_lblTextInfo->setText(QString());
  m_labelNetWork->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  m_labelProtoCol->hide();
  m_labelStreamType->hide();
  connect(m_btnSave, SIGNAL(clicked()), this, SLOT(onSaveBtnClicked()));
  m_guard = new NvrPageGuard(this);
  m_guard->setMessenger([this](const QString& text) { showSaveMessage(tr("Hint"), text); });
  m_guard->addSaveControl(m_btnSave);
  m_guard->io().setPresenter(this, NvrPageGuard::saveReasons());
  connect(m_EnableChkBox, SIGNAL(clicked()), this, SLOT(onChkBoxEnableClicked()));
  m_cbxLanMode->addItems({QStringLiteral("LAN1"), QStringLiteral("LAN2")});
  m_cbxLanMode->setCurrentIndex(0);
  m_cbxProtoCol->addItems({QStringLiteral("UDP"), QStringLiteral("TCP")});
  m_cbxProtoCol->setCurrentIndex(0);
  m_cbxProtoCol->hide();
  m_cbxStreamType->addItems({tr("Main stream"), tr("Substream")});
  m_cbxStreamType->setCurrentIndex(0);
  m_cbxStreamType->hide();
  m_lineEditSipSvrIP->setValidator(new QRegExpValidator(QRegExp(QString::fromLatin1(kIpv4)), m_lineEditSipSvrIP));
  for (QLineEdit* e : {m_lineEditSipPort, m_lineEditSipSvrID, m_lineEditSipSvrDomain, m_lineEditSipSvrPort,
                       m_lineEditAuthID, m_lineEditRegExpDate, m_lineEditHbCycle, m_lineEditHbTimes})
    e->setValidator(new QRegExpValidator(QRegExp(QStringLiteral("[0-9]+$")), e));
  setTextColor(m_labelVideoChannel, kGreen);
  setTextColor(m_labelAlarmInput, kGreen);
  switchTable(0);
  m_labelVideoChannel->installEventFilter(this);
  m_labelAlarmInput->installEventFilter(this);
  setupTable(m_TableWidgetChn, tr("Channel"), tr("Video channel SIP ID"), true);
  setupTable(m_TableWidgetInput, tr("Alarm input channel"), tr("Alarm input SIP ID"), false);
  m_labelAlarmInput->hide();
  m_labelNetWork->hide();
  m_cbxLanMode->hide();
  const struct {
    QLineEdit* e;
    int max;
  } lengths[] = {{m_lineEditSipPort, 5},     {m_lineEditSipSvrID, 20},  {m_lineEditSipSvrDomain, 127},
                 {m_lineEditSipSvrPort, 5},  {m_lineEditAuthID, 20},    {m_lineEditAuthPass, 31},
                 {m_lineEditRegExpDate, 6},  {m_lineEditHbCycle, 4},    {m_lineEditHbTimes, 3}};
  for (const auto& l : lengths) l.e->setMaxLength(l.max);
  m_lineEditAuthPass->setEchoMode(QLineEdit::Password);
}

QSysCnfGB28181Setting::~QSysCnfGB28181Setting() {
  delete[] m_chnSipIds;
  m_chnSipIds = nullptr;
  delete m_editChnDlg;
  delete[] m_alarmInSipIds;
  m_alarmInSipIds = nullptr;
  delete m_editInputDlg;
}

void QSysCnfGB28181Setting::setupUi() {
  setObjectName(QStringLiteral("QSysCnfGB28181Setting"));
  setWindowTitle(QStringLiteral("Form"));
  resize(857, 783);
  gridLayout = new QGridLayout(this);
  gridLayout->setObjectName(QStringLiteral("gridLayout"));
  auto label = [this](const char* name, const QString& text, bool right = true) {
    auto* l = new QLabel(text, this);
    l->setObjectName(QLatin1String(name));
    l->setAlignment((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    return l;
  };
  auto edit = [this](const char* name) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QLatin1String(name));
    e->setMinimumWidth(150);  // the layout widens it as far as the window allows
    return e;
  };
  auto combo = [this](const char* name) {
    auto* c = new QComboBox(this);
    c->setObjectName(QLatin1String(name));
    return c;
  };
  m_labelEnable = label("m_labelEnable", tr("Enable"));
  m_EnableChkBox = new QCheckBox(this);
  m_EnableChkBox->setObjectName(QStringLiteral("m_EnableChkBox"));
  m_EnableChkBox->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
  m_labelNetWork = label("m_labelNetWork", tr("Default NetWork"));
  m_cbxLanMode = combo("m_cbxLanMode");
  gridLayout->addWidget(m_labelEnable, 0, 1, 1, 2);
  gridLayout->addWidget(m_EnableChkBox, 0, 3, 2, 1);
  gridLayout->addWidget(m_labelNetWork, 0, 6);
  gridLayout->addWidget(m_cbxLanMode, 0, 7);

  m_labelProtoCol = label("m_labelProtoCol", tr("ProtoCol"));
  m_cbxProtoCol = combo("m_cbxProtoCol");
  m_labelStreamType = label("m_labelStreamType", tr("Stream Type"));
  m_cbxStreamType = combo("m_cbxStreamType");
  gridLayout->addWidget(m_labelProtoCol, 2, 1, 1, 2);
  gridLayout->addWidget(m_cbxProtoCol, 2, 3, 1, 3);
  gridLayout->addWidget(m_labelStreamType, 2, 6);
  gridLayout->addWidget(m_cbxStreamType, 2, 7);

  const struct {
    int row;
    const char *leftLabel, *leftEdit;
    QString leftText;
    QLineEdit** left;
    const char *rightLabel, *rightEdit;
    QString rightText;
    QLineEdit** right;
  } rows[] = {
      {4, "m_labelLocalSipPort", "m_lineEditSipPort", tr("Local SIP port(1025-65535)"), &m_lineEditSipPort,
       "m_labelSipSvrID", "m_lineEditSipSvrID", tr("SIP Server ID"), &m_lineEditSipSvrID},
      {6, "m_labelSipSvrDomain", "m_lineEditSipSvrDomain", tr("SIP Server Domain"), &m_lineEditSipSvrDomain,
       "m_labelSipAuthPass", "m_lineEditAuthPass", tr("SIP User Authentication Password"), &m_lineEditAuthPass},
      {7, "m_labelSipSvrIP", "m_lineEditSipSvrIP", tr("SIP Server IP Address"), &m_lineEditSipSvrIP,
       "m_labelRegExpDate", "m_lineEditRegExpDate", tr("Regist Expires Date(100-100000)"), &m_lineEditRegExpDate},
      {8, "m_labelSipAuthID", "m_lineEditAuthID", tr("SIP User Authentication ID"), &m_lineEditAuthID,
       "m_labelHeartbeatCycle", "m_lineEditHbCycle", tr("Heart beating cycle(5-3600)"), &m_lineEditHbCycle},
      {10, "m_labelSipSvrPort", "m_lineEditSipSvrPort", tr("SIP Server Port(1-65535)"), &m_lineEditSipSvrPort,
       "m_labelMaxTimes", "m_lineEditHbTimes", tr("Max hearbeat timeout times(3-255)"), &m_lineEditHbTimes},
  };
  for (const auto& r : rows) {
    *r.left = edit(r.leftEdit);
    *r.right = edit(r.rightEdit);
    // The two 20-digit SIP IDs need their whole width.
    for (QLineEdit* e : {*r.left, *r.right})
      if (e->objectName() == QLatin1String("m_lineEditSipSvrID") || e->objectName() == QLatin1String("m_lineEditAuthID"))
        e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QString(20, QLatin1Char('0'))) + 12);
    gridLayout->addWidget(label(r.leftLabel, r.leftText), r.row, 1, 1, 2);
    gridLayout->addWidget(*r.left, r.row, 3, 1, 3);
    gridLayout->addWidget(label(r.rightLabel, r.rightText), r.row, 6);
    gridLayout->addWidget(*r.right, r.row, 7);
  }

  m_labelVideoChannel = label("m_labelVideoChannel", tr("Video  channel"), false);
  m_labelAlarmInput = label("m_labelAlarmInput", tr("Alarm  input"), false);
  m_labelVideoChannel->setCursor(Qt::PointingHandCursor);
  m_labelAlarmInput->setCursor(Qt::PointingHandCursor);
  gridLayout->addWidget(m_labelVideoChannel, 15, 1);
  gridLayout->addWidget(m_labelAlarmInput, 15, 2);
  stackedWidget = new QStackedWidget(this);
  stackedWidget->setObjectName(QStringLiteral("stackedWidget"));
  page = new QWidget();
  page->setObjectName(QStringLiteral("page"));
  auto* gridLayout_2 = new QGridLayout(page);
  m_TableWidgetChn = new QTableWidget(page);
  m_TableWidgetChn->setObjectName(QStringLiteral("m_TableWidgetChn"));
  gridLayout_2->addWidget(m_TableWidgetChn, 0, 0);
  page_2 = new QWidget();
  page_2->setObjectName(QStringLiteral("page_2"));
  auto* gridLayout_3 = new QGridLayout(page_2);
  m_TableWidgetInput = new QTableWidget(page_2);
  m_TableWidgetInput->setObjectName(QStringLiteral("m_TableWidgetInput"));
  gridLayout_3->addWidget(m_TableWidgetInput, 0, 0);
  stackedWidget->addWidget(page);
  stackedWidget->addWidget(page_2);
  gridLayout->addWidget(stackedWidget, 16, 1, 1, 7);
  auto* line = new QFrame(this);
  line->setObjectName(QStringLiteral("line"));
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  gridLayout->addWidget(line, 17, 1, 1, 7);
  m_lblTextInfo = new QLabel(this);
  m_lblTextInfo->setObjectName(QStringLiteral("m_lblTextInfo"));
  m_lblTextInfo->setStyleSheet(QStringLiteral("color:red;"));
  gridLayout->addWidget(m_lblTextInfo, 19, 1, 1, 5);
  auto* horizontalLayout = new QHBoxLayout();
  horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
  horizontalLayout->setContentsMargins(-1, 0, -1, -1);
  horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  m_btnSave = new QPushButton(tr("Apply"), this);
  m_btnSave->setObjectName(QStringLiteral("m_btnSave"));
  horizontalLayout->addWidget(m_btnSave);
  horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  gridLayout->addLayout(horizontalLayout, 19, 7);
  // The edits, not the margins, take the width the window gives (a 20-digit ID shows whole).
  gridLayout->addItem(new QSpacerItem(10, 20, QSizePolicy::Fixed, QSizePolicy::Minimum), 1, 0, 16, 1);
  gridLayout->addItem(new QSpacerItem(10, 20, QSizePolicy::Fixed, QSizePolicy::Minimum), 10, 8, 3, 1);
  for (int c : {3, 4, 5, 7}) gridLayout->setColumnStretch(c, 1);
  gridLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 20, 5, 1, 3);
}

void QSysCnfGB28181Setting::setupTable(QTableWidget* table, const QString& numberTitle, const QString& idTitle,
                                       bool boldHeader) {
  table->setColumnCount(4);
  table->setHorizontalHeaderLabels({numberTitle, idTitle, tr("Edit"), tr("Channel report")});
  table->horizontalHeader()->setDefaultSectionSize(120);
  if (boldHeader) {
    QFont f = table->horizontalHeader()->font();
    f.setWeight(75);
    table->horizontalHeader()->setFont(f);
  }
  table->verticalHeader()->setDefaultSectionSize(25);
  table->verticalHeader()->hide();
  table->setShowGrid(true);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setStyleSheet(QStringLiteral("selection-background-color:lightblue;"));
  table->setColumnHidden(3, true);
}

QList<QWidget*> QSysCnfGB28181Setting::gbControls() const {
  return {m_cbxProtoCol,        m_cbxStreamType,      m_lineEditSipPort,    m_lineEditSipSvrID, m_lineEditSipSvrDomain,
          m_lineEditSipSvrIP,   m_lineEditSipSvrPort, m_lineEditAuthID,     m_lineEditAuthPass, m_lineEditRegExpDate,
          m_lineEditHbCycle,    m_lineEditHbTimes,    m_TableWidgetChn,     m_TableWidgetInput};
}

void QSysCnfGB28181Setting::setControlsEnabled(bool enabled) {
  for (QWidget* w : gbControls()) w->setEnabled(enabled);
}

void QSysCnfGB28181Setting::onNvrAnswer(int code, const char* xml) {
  if (code == 2015) parseResponse(xml);
}


void QSysCnfGB28181Setting::resetForDevice() {
  m_guard->reset();
  clearPage();
  m_TableWidgetChn->setRowCount(0);
  m_TableWidgetInput->setRowCount(0);
  m_lblTextInfo->clear();
  m_chnNum = 0;
  m_alarmInNum = 0;
}

void QSysCnfGB28181Setting::clearPage() {
  m_EnableChkBox->setChecked(false);
  for (QLineEdit* e : {m_lineEditSipPort, m_lineEditSipSvrID, m_lineEditSipSvrDomain, m_lineEditSipSvrIP,
                       m_lineEditSipSvrPort, m_lineEditAuthID, m_lineEditAuthPass, m_lineEditRegExpDate,
                       m_lineEditHbCycle, m_lineEditHbTimes})
    e->setText(QString());
  m_TableWidgetChn->clearContents();
  m_TableWidgetInput->clearContents();
  m_labelAlarmInput->hide();
}

void QSysCnfGB28181Setting::setDevice(ORV_DEV_INFO* device) {
  if (!device) return;
  // A channel count beyond what any NVR has is not trusted.
  m_chnNum = device->channelCount < 0 ? 0 : (device->channelCount > 256 ? 256 : device->channelCount);
  delete[] m_chnSipIds;
  m_chnSipIds = new GB28181SipIDEntry[m_chnNum > 0 ? m_chnNum : 1]();
  m_bAlarmInput = device->capGb28181AlarmInput;
}

void QSysCnfGB28181Setting::fillTable(QTableWidget* table, GB28181SipIDEntry* entries, int count, const QDomElement& e,
                                      const char* idFormat, const char* reportName, bool channels) {
  const QString report = e.attribute(QLatin1String(reportName));
  const bool reportShown = !report.isEmpty();
  table->setColumnHidden(3, !reportShown);
  table->clearContents();
  table->setRowCount(0);
  for (int n = 1; n <= count; ++n) {
    GB28181SipIDEntry& entry = entries[n - 1];
    entry = GB28181SipIDEntry();
    entry.number = n;
    storeSipId(entry, e.attribute(QString::asprintf(idFormat, n)));
    const int row = table->rowCount();
    table->insertRow(row);
    table->setItem(row, 0, centred(QString::number(n)));
    table->setItem(row, 1, centred(QString::fromUtf8(entry.sipId)));
    auto* edit = new QPushButton(this);
    edit->setFixedSize(25, 25);
    setButtonStyleSheet(edit, SKIN_PTZ, "ptz_presetEdit.png", "ptz_presetEditA.png", "ptz_presetEditA.png", QString(),
                        QString());
    connect(edit, SIGNAL(clicked()), this,
            channels ? SLOT(onVideoChnSipIDEditClicked()) : SLOT(onVideoInputSipIDEditClicked()));
    table->setCellWidget(row, 2, edit);
    if (reportShown && n - 1 < report.size()) {
      auto* box = new QCheckBox(this);
      box->setFixedSize(25, 25);
      box->setChecked(report[n - 1] == QLatin1Char('1'));
      table->setCellWidget(row, 3, box);
    }
  }
}

void QSysCnfGB28181Setting::parseResponse(const char* xml) {
  if (!xml) return;
  const bool lanShown = m_bMultipleIP && m_bMultipleIPEnabled;
  m_labelNetWork->setVisible(lanShown);
  m_cbxLanMode->setVisible(lanShown);
  switchTable(0);
  QDomDocument doc;
  // Apply writes every field and every SIP ID: only a whole answer with the
  // platform settings is read.
  if (!doc.setContent(escapeXmlAttributeValues(QStringLiteral("<MESSAGE_BODY>") + QString::fromUtf8(xml) +
                                               "</MESSAGE_BODY>")) ||
      doc.documentElement().firstChildElement(QStringLiteral("GB28181Config")).isNull()) {
    m_guard->markUnread();
    return;
  }
  const QDomElement root = doc.documentElement();
  // Apply writes the switch, the LAN, the protocol and the stream back as
  // the boxes show them: a garbled one is not read as 0.
  if (!nvrxml::numbersReadable(root.firstChildElement(QStringLiteral("GB28181Config")),
                               {"Enable", "DefaultLanIndex", "ProtoCol", "StreamType"})) {
    m_guard->markUnread();
    return;
  }
  // The alarm input table counts as read only when it holds every input its
  // count names, and no more of them than an NVR has: Apply writes back the
  // count and each ID, so a cut table would be saved as the whole one.
  if (m_bAlarmInput) {
    const QDomElement inputs = root.firstChildElement(QStringLiteral("AlarmInputID"));
    const QString countText = inputs.isNull() ? QString() : inputs.attribute(QStringLiteral("AlarmInputIDNum"));
    // A count that is no number is no count of 0: read as one, Apply would
    // write the NVR's inputs back as none.
    int count = 0;
    bool whole = textnum::decimalOrEmpty(countText, &count) && count <= kNvrMaxAlarmInputs;
    for (int n = 1; whole && n <= count; ++n) whole = inputs.hasAttribute(QString::asprintf("AlarmIn_%d", n));
    if (!whole) {
      m_guard->markUnread();
      return;
    }
  }
  for (QDomElement c = root.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
    const QString tag = c.tagName();
    auto text = [&c](const char* name) { return c.attribute(QLatin1String(name)); };
    if (tag == QLatin1String("GB28181Config")) {
      const bool enabled = text("Enable").toInt() != 0;
      m_EnableChkBox->setChecked(enabled);
      setControlsEnabled(enabled);
      if (lanShown) m_cbxLanMode->setCurrentIndex(text("DefaultLanIndex").toInt() > 0 ? 1 : 0);
      const QString proto = text("ProtoCol"), stream = text("StreamType");
      m_labelProtoCol->setVisible(!proto.isEmpty());
      m_cbxProtoCol->setVisible(!proto.isEmpty());
      if (!proto.isEmpty()) m_cbxProtoCol->setCurrentIndex(proto.toInt());
      m_labelStreamType->setVisible(!stream.isEmpty());
      m_cbxStreamType->setVisible(!stream.isEmpty());
      if (!stream.isEmpty()) m_cbxStreamType->setCurrentIndex(stream.toInt());
      const struct {
        QLineEdit* e;
        const char* name;
      } fields[] = {{m_lineEditSipPort, "LocalPort"},          {m_lineEditSipSvrID, "SipServerID"},
                    {m_lineEditSipSvrDomain, "SipServerDomain"}, {m_lineEditSipSvrIP, "SipServerIP"},
                    {m_lineEditSipSvrPort, "SipServerPort"},     {m_lineEditAuthID, "SipUserID"},
                    {m_lineEditAuthPass, "SipUserPassword"},     {m_lineEditRegExpDate, "SipRegExpires"},
                    {m_lineEditHbCycle, "SipHeartBeatCycle"},    {m_lineEditHbTimes, "SipHeartBeatTimeOutNum"}};
      for (const auto& f : fields) {
        f.e->setText(text(f.name));
        f.e->setCursorPosition(0);  // a long ID shows from its start
      }
      if (m_chnNum > 0 && m_chnSipIds)
        fillTable(m_TableWidgetChn, m_chnSipIds, m_chnNum, c, "ch%d_SipDeviceID", "ch_SipDeviceReport", true);
    } else if (tag == QLatin1String("AlarmInputID") && m_bAlarmInput) {
      m_labelAlarmInput->show();
      const int count = text("AlarmInputIDNum").toInt();  // at most kNvrMaxAlarmInputs, each one listed
      m_alarmInNum = count > 0 ? count : 0;
      m_TableWidgetInput->clearContents();
      m_TableWidgetInput->setRowCount(0);
      if (count > 0) {
        delete[] m_alarmInSipIds;
        m_alarmInSipIds = new GB28181SipIDEntry[count]();
        fillTable(m_TableWidgetInput, m_alarmInSipIds, count, c, "AlarmIn_%d", "AlarmIn_SipDeviceReport", false);
      }
    }
  }
  m_guard->markRead();
}

void QSysCnfGB28181Setting::switchTable(int index) {
  if (index == m_curTable || (index != 0 && index != 1)) return;
  setTextColor(m_labelVideoChannel, index == 0 ? kOrange : kGreen);
  setTextColor(m_labelAlarmInput, index == 0 ? kGreen : kOrange);
  stackedWidget->setCurrentWidget(index == 0 ? page : page_2);
  m_curTable = index;
}

bool QSysCnfGB28181Setting::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress) {
    if (watched == m_labelVideoChannel) switchTable(0);
    if (watched == m_labelAlarmInput) switchTable(1);
  }
  return false;
}

void QSysCnfGB28181Setting::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  adjustColumnWidths();
}

// The tables have their final widths only once the page is laid out for showing.
void QSysCnfGB28181Setting::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  adjustColumnWidths();
}

void QSysCnfGB28181Setting::adjustColumnWidths() {
  for (QTableWidget* t : {m_TableWidgetChn, m_TableWidgetInput}) {
    const int w = t->width() - 2;
    if (t->isColumnHidden(3)) {
      t->setColumnWidth(0, w * 10 / 50);
      t->setColumnWidth(1, w * 30 / 50);
      t->setColumnWidth(2, w * 8 / 50);
    } else {
      t->setColumnWidth(0, w * 10 / 60);
      t->setColumnWidth(1, w * 30 / 60);
      t->setColumnWidth(2, w * 8 / 60);
      t->setColumnWidth(3, w * 10 / 60);
    }
  }
  if (m_editChnDlg) m_editChnDlg->layoutControls();
}

void QSysCnfGB28181Setting::onChkBoxEnableClicked() {
  const Qt::CheckState s = m_EnableChkBox->checkState();
  if (s == Qt::Checked)
    setControlsEnabled(true);
  else if (s == Qt::Unchecked)
    setControlsEnabled(false);
}

void QSysCnfGB28181Setting::editSipID(QTableWidget* table, GB28181SipIDEntry* entries, int count, bool channels) {
  QWidget* dialog = channels ? static_cast<QWidget*>(m_editChnDlg) : static_cast<QWidget*>(m_editInputDlg);
  auto* button = qobject_cast<QPushButton*>(sender());
  if (!dialog || !button) return;
  // The button's own row (its place in the viewport is only known once the
  // table has been laid out).
  int row = -1;
  for (int r = 0; r < table->rowCount() && row < 0; ++r)
    if (table->cellWidget(r, 2) == button) row = r;
  if (row < 0) return;
  QTableWidgetItem* numberItem = table->item(row, 0);
  const int number = numberItem ? numberItem->text().toInt() : 0;
  if (number < 1 || number > count || !entries) return;
  if (channels)
    m_editChnDlg->setSipIDInfo(&entries[number - 1], row, number);
  else
    m_editInputDlg->setSipIDInfo(&entries[number - 1], row, number);
  dialog->show();
}

void QSysCnfGB28181Setting::onVideoChnSipIDEditClicked() { editSipID(m_TableWidgetChn, m_chnSipIds, m_chnNum, true); }

void QSysCnfGB28181Setting::onVideoInputSipIDEditClicked() {
  editSipID(m_TableWidgetInput, m_alarmInSipIds, m_alarmInNum, false);
}

int QSysCnfGB28181Setting::applySipID(QTableWidget* table, GB28181SipIDEntry* entries, int count, int row, int number,
                                      const QString& sipId) {
  if (!entries || number < 1 || number > count || row < 0 || row >= table->rowCount()) return 2;
  QTableWidgetItem* numberItem = table->item(row, 0);
  if (!numberItem || numberItem->text().toInt() != number) return 2;
  const QByteArray id = sipId.toUtf8();
  for (int i = 0; i < count; ++i)
    if (entries[i].number != number && id == QByteArray(entries[i].sipId)) return 1;
  storeSipId(entries[number - 1], sipId);
  if (QTableWidgetItem* idItem = table->item(row, 1))
    idItem->setText(QString::fromUtf8(entries[number - 1].sipId));
  else
    table->setItem(row, 1, centred(QString::fromUtf8(entries[number - 1].sipId)));
  return 0;
}

int QSysCnfGB28181Setting::applyVideoChnSipID(int row, int channel, const QString& sipId) {
  return applySipID(m_TableWidgetChn, m_chnSipIds, m_chnNum, row, channel, sipId);
}

int QSysCnfGB28181Setting::applyVideoInputSipID(int row, int number, const QString& sipId) {
  return applySipID(m_TableWidgetInput, m_alarmInSipIds, m_alarmInNum, row, number, sipId);
}

QString QSysCnfGB28181Setting::reportString(QTableWidget* table) const {
  QString s;
  for (int r = 0; r < table->rowCount(); ++r) {
    auto* box = qobject_cast<QCheckBox*>(table->cellWidget(r, 3));
    // A row without a box (the NVR's report was shorter) reports nothing.
    s += box && box->checkState() == Qt::Checked ? QLatin1Char('1') : QLatin1Char('0');
  }
  return s;
}

void QSysCnfGB28181Setting::onSaveBtnClicked() {
  auto refuse = [this](const QString& message) { m_lblTextInfo->setText(message); };
  if (!m_guard->mayApply()) return;
  const int enable = m_EnableChkBox->checkState() == Qt::Checked ? 1 : 0;
  const int lanIndex = m_bMultipleIP && m_bMultipleIPEnabled && m_cbxLanMode->currentIndex() > 0 ? 1 : 0;
  const QString port = m_lineEditSipPort->text(), serverId = m_lineEditSipSvrID->text(),
                domain = m_lineEditSipSvrDomain->text(), serverIp = m_lineEditSipSvrIP->text(),
                serverPort = m_lineEditSipSvrPort->text(), userId = m_lineEditAuthID->text(),
                password = m_lineEditAuthPass->text(), expires = m_lineEditRegExpDate->text(),
                cycle = m_lineEditHbCycle->text(), times = m_lineEditHbTimes->text();
  auto inRange = [](const QString& t, int low, int high) {
    const int v = t.toInt();
    return v >= low && v <= high;
  };
  static const QRegExp ipv4(QString::fromLatin1(kIpv4));
  if (!inRange(port, 1025, 65535)) return refuse(tr("Please enter a valid:Local SIP port"));
  if (serverId.size() != 20) return refuse(tr("Please enter a valid:SIP Server ID"));
  if (domain.isEmpty()) return refuse(tr("Please enter a valid:SIP Server Domain"));
  if (!ipv4.exactMatch(serverIp)) return refuse(tr("Please enter a valid:SIP Server IP Address"));
  if (!inRange(serverPort, 1, 65535)) return refuse(tr("Please enter a valid:SIP Server port"));
  if (userId.size() != 20) return refuse(tr("Please enter a valid:SIP User Auth ID"));
  if (password.isEmpty()) return refuse(tr("Please enter a valid:SIP User Auth Password"));
  if (!inRange(expires, 100, 100000)) return refuse(tr("Please enter a valid:Regist Expires Date"));
  if (!inRange(cycle, 5, 3600)) return refuse(tr("Please enter a valid:Heart beating cycle"));
  if (!inRange(times, 3, 255)) return refuse(tr("Please enter a valid:Max heartbeat timeout times"));
  for (int i = 0; i < m_chnNum && m_chnSipIds; ++i)
    if (std::strlen(m_chnSipIds[i].sipId) != 20) return refuse(tr("Please enter a valid:Video channel SIP ID"));
  if (m_bAlarmInput)
    for (int i = 0; i < m_alarmInNum && m_alarmInSipIds; ++i)
      if (std::strlen(m_alarmInSipIds[i].sipId) != 20) return refuse(tr("Please enter a valid:Alarm input SIP ID"));

  // Every value is escaped: a typed quote or angle bracket stays inside its attribute.
  const QString crlf = QStringLiteral("\r\n");
  auto line = [&](const QString& name, const QString& value) { return name + "=\"" + value.toHtmlEscaped() + "\"" + crlf; };
  QString text = QStringLiteral("<GB28181Config") + crlf + line("Enable", QString::number(enable));
  if (!m_cbxProtoCol->isHidden()) text += line("ProtoCol", QString::number(m_cbxProtoCol->currentIndex()));
  if (!m_cbxStreamType->isHidden()) text += line("StreamType", QString::number(m_cbxStreamType->currentIndex()));
  text += line("DefaultLanIndex", QString::number(lanIndex)) + line("LocalPort", port) +
          line("SipServerID", serverId) + line("SipServerDomain", domain) + line("SipServerIP", serverIp) +
          line("SipServerPort", serverPort) + line("SipUserID", userId) + line("SipUserPassword", password) +
          line("SipRegExpires", expires) + line("SipHeartBeatCycle", cycle) + line("SipHeartBeatTimeOutNum", times);
  for (int i = 0; i < m_chnNum && m_chnSipIds; ++i)
    text += line(QString::asprintf("ch%d_SipDeviceID", m_chnSipIds[i].number), QString::fromUtf8(m_chnSipIds[i].sipId));
  if (!m_TableWidgetChn->isColumnHidden(3)) text += line("ch_SipDeviceReport", reportString(m_TableWidgetChn));
  text += "/>";
  if (m_bAlarmInput) {
    text += crlf + "<AlarmInputID " + crlf + line("AlarmInputIDNum", QString::number(m_alarmInNum));
    for (int i = 0; i < m_alarmInNum && m_alarmInSipIds; ++i)
      text += line(QString::asprintf("AlarmIn_%d", m_alarmInSipIds[i].number), QString::fromUtf8(m_alarmInSipIds[i].sipId));
    if (!m_TableWidgetInput->isColumnHidden(3)) text += line("AlarmIn_SipDeviceReport", reportString(m_TableWidgetInput));
    text += "/>";
  }
  ORV_DEV_INFO* dev = m_nvrConfig ? m_nvrConfig->getDevice() : nullptr;
  // The NVR's answer decides (saveReported); a failure keeps the message line.
  if (m_guard->io().saveSet(dev, 2035, -1, text.toUtf8(),
                            {tr("Hint"), tr("Config Fail"), tr("Hint"), tr("Config Success")}) == 0)
    m_guard->updateControls();
}

void QSysCnfGB28181Setting::showSaveMessage(const QString& title, const QString& text) {
  if (QNvrWebMessageBox* box = m_nvrConfig ? m_nvrConfig->getMessageBox() : nullptr) {
    box->setTitle(title);
    box->setText(text);
    box->show();
  }
}

void QSysCnfGB28181Setting::saveReported(int, bool succeeded) {
  m_guard->updateControls();
  if (succeeded) m_lblTextInfo->setText(QString());
}
