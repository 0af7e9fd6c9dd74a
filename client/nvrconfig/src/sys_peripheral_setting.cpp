#include "sys_peripheral_setting.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPair>
#include <QPushButton>
#include <QSet>
#include <QSpacerItem>
#include <QTableWidget>
#include <QTimer>

#include <tinyxml.h>

#include <cctype>
#include <cstring>

#include "core/dev_info.h"
#include "core/log_writer.h"
#include "device/remote_cfg_request.h"
#include "sys_page_host.h"
#include "sys_xml.h"
#include "widgets/message_box.h"
#include "widgets/save_waiting.h"

namespace {
const int kKeyRole = Qt::UserRole + 1;
}

QSysCnfPeripheralSetting::QSysCnfPeripheralSetting(int pageIndex, QWidget* parent, NvrSysPageHost* host)
    : QWidget(parent), m_pageIndex(pageIndex), m_host(host) {
  setupUi();
  m_labelHardDiskFull->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  m_cbxHardDiskFull->addItem(tr("Cover"), 0);
  m_cbxHardDiskFull->addItem(tr("Stop Record"), 1);

  m_TableWidget->setColumnCount(4);
  m_TableWidget->horizontalHeader()->setDefaultSectionSize(147);
  m_TableWidget->setHorizontalHeaderLabels({tr("Device"), tr("Used Space"), tr("Capacity"), tr("State")});
  QFont bold = m_TableWidget->horizontalHeader()->font();
  bold.setWeight(75);
  m_TableWidget->horizontalHeader()->setFont(bold);
  m_TableWidget->verticalHeader()->setDefaultSectionSize(20);
  m_TableWidget->setShowGrid(true);
  m_TableWidget->verticalHeader()->setVisible(false);
  m_TableWidget->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_TableWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_TableWidget->setStyleSheet(QStringLiteral("selection-background-color:lightblue;"));
  // The four columns share the table's width (no horizontal scrolling to
  // reach a disk's state), each at least as wide as its header.
  m_TableWidget->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  const QFontMetrics metrics(bold);
  int widest = 0;
  for (int c = 0; c < 4; ++c)
    widest = qMax(widest, metrics.horizontalAdvance(m_TableWidget->horizontalHeaderItem(c)->text()) + 24);
  m_TableWidget->horizontalHeader()->setMinimumSectionSize(widest);
  m_TableWidget->setMinimumWidth(4 * widest + 2 * m_TableWidget->frameWidth());

  connect(m_btnFormat, SIGNAL(clicked()), this, SLOT(onFormatBtnClicked()));
  connect(m_cbxHardDiskFull, SIGNAL(currentIndexChanged(int)), this, SLOT(onComboBoxChangeHardDiskFull(int)));
  m_diskStatusTimer = new QTimer(this);
  m_diskStatusTimer->setSingleShot(false);
  connect(m_diskStatusTimer, SIGNAL(timeout()), this, SLOT(OnGetDiskStatusTimer()));
  m_guard = new NvrPageGuard(this);
  m_guard->setMessenger([this](const QString& text) { nvrShowHint(m_host, tr("Hint"), text); });
  m_guard->addSaveControl(m_cbxHardDiskFull);
  m_guard->io().setPresenter(this, NvrPageGuard::saveReasons());
  m_formatPauseTimer = new QTimer(this);
  m_formatPauseTimer->setSingleShot(true);
  connect(m_formatPauseTimer, &QTimer::timeout, this, [this] { sendNextFormat(); });
  m_bFormatWatch = false;
}

QSysCnfPeripheralSetting::~QSysCnfPeripheralSetting() = default;

void QSysCnfPeripheralSetting::setupUi() {
  if (objectName().isEmpty()) setObjectName(QStringLiteral("QSysCnfPeripheralSetting"));
  resize(616, 287);
  gridLayout = new QGridLayout(this);
  gridLayout->setObjectName(QStringLiteral("gridLayout"));
  gridLayout->setSpacing(6);
  gridLayout->setContentsMargins(11, 11, 11, 11);
  m_labelHardDiskFull = new QLabel(this);
  m_labelHardDiskFull->setObjectName(QStringLiteral("m_labelHardDiskFull"));
  gridLayout->addWidget(m_labelHardDiskFull, 2, 1, 1, 1);
  m_btnFormat = new QPushButton(this);
  m_btnFormat->setObjectName(QStringLiteral("m_btnFormat"));
  gridLayout->addWidget(m_btnFormat, 2, 4, 1, 1);
  m_TableWidget = new QTableWidget(this);
  m_TableWidget->setObjectName(QStringLiteral("m_TableWidget"));
  gridLayout->addWidget(m_TableWidget, 0, 1, 2, 4);
  m_cbxHardDiskFull = new QComboBox(this);
  m_cbxHardDiskFull->setObjectName(QStringLiteral("m_cbxHardDiskFull"));
  // As wide as its longest policy ("Smart Coverage" comes with an answer).
  m_cbxHardDiskFull->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  m_cbxHardDiskFull->setMinimumContentsLength(16);
  gridLayout->addWidget(m_cbxHardDiskFull, 2, 2, 1, 1);
  gridLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 2, 3, 1, 1);
  gridLayout->addItem(new QSpacerItem(421, 114, QSizePolicy::Minimum, QSizePolicy::Expanding), 3, 1, 1, 4);
  gridLayout->addItem(new QSpacerItem(10, 37, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 0, 2, 1);
  gridLayout->addItem(new QSpacerItem(10, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 5, 2, 1);
  const int rowStretch[4] = {1, 1, 1, 2};
  for (int r = 0; r < 4; ++r) gridLayout->setRowStretch(r, rowStretch[r]);
  const int colStretch[6] = {1, 1, 1, 2, 1, 1};
  for (int c = 0; c < 6; ++c) gridLayout->setColumnStretch(c, colStretch[c]);
  setTabOrder(m_btnFormat, m_TableWidget);
  setTabOrder(m_TableWidget, m_cbxHardDiskFull);
  setWindowTitle(tr("QSysCnfPeripheralSetting"));
  m_labelHardDiskFull->setText(tr("Disk Full"));
  m_btnFormat->setText(tr("Formatting"));
}

void QSysCnfPeripheralSetting::onNvrAnswer(int code, const char* xml) {
  if (code == 3500)
    onDiskStatusResponse(xml);
  else if (code == 3502)
    onStoragePolicyResponse(xml);
}

void QSysCnfPeripheralSetting::updateFormatButton(ORV_DEV_INFO* nvr) {
  if (!nvr) return;
  m_btnFormat->setVisible(!isCloudDevice(nvr));
}

QString QSysCnfPeripheralSetting::deviceName(const QByteArray& devName) {
  const QString prefix = devName.toLower().contains("usb") ? tr("USB Disk") : tr("HDD");
  const int dash = devName.lastIndexOf('-');
  int number = 1;
  if (dash > 0) {
    bool ok = false;
    number = devName.mid(dash + 1).toInt(&ok, 10);
    if (!ok) number = 0;
  }
  return prefix + QString::number(number);
}

QString QSysCnfPeripheralSetting::sizeText(const QByteArray& megabytes) {
  const int mb = nvrxml::cInt(megabytes);
  if (mb >= 1024) return QString::number(mb / 1024.0, 'f', 1) + QStringLiteral("GB");
  return QString::fromUtf8(megabytes) + QStringLiteral("MB");
}

QString QSysCnfPeripheralSetting::stateText(int status) {
  static const char* const kStates[] = {QT_TRANSLATE_NOOP("QSysCnfPeripheralSetting", "Normal"),
                                        QT_TRANSLATE_NOOP("QSysCnfPeripheralSetting", "Being Written"),
                                        QT_TRANSLATE_NOOP("QSysCnfPeripheralSetting", "Disk partition anomaly"),
                                        QT_TRANSLATE_NOOP("QSysCnfPeripheralSetting", "Mount point exception"),
                                        QT_TRANSLATE_NOOP("QSysCnfPeripheralSetting", "Caveat"),
                                        QT_TRANSLATE_NOOP("QSysCnfPeripheralSetting", "Disk Sleep"),
                                        QT_TRANSLATE_NOOP("QSysCnfPeripheralSetting", "Waiting for formatting"),
                                        QT_TRANSLATE_NOOP("QSysCnfPeripheralSetting", "Formating"),
                                        QT_TRANSLATE_NOOP("QSysCnfPeripheralSetting", "Formation finished"),
                                        QT_TRANSLATE_NOOP("QSysCnfPeripheralSetting", "Formation Failed"),
                                        QT_TRANSLATE_NOOP("QSysCnfPeripheralSetting", "Awaiting repair"),
                                        QT_TRANSLATE_NOOP("QSysCnfPeripheralSetting", "Under repair"),
                                        QT_TRANSLATE_NOOP("QSysCnfPeripheralSetting", "Repaired successfully"),
                                        QT_TRANSLATE_NOOP("QSysCnfPeripheralSetting", "Repaired failed"),
                                        QT_TRANSLATE_NOOP("QSysCnfPeripheralSetting", "Abnormal"),
                                        QT_TRANSLATE_NOOP("QSysCnfPeripheralSetting", "locked")};
  if (status >= 0 && status < 16) return tr(kStates[status]);
  return tr("Unknown(%1)").arg(status);
}

void QSysCnfPeripheralSetting::stopFormatWatch() {
  m_diskStatusTimer->stop();
  m_bFormatWatch = false;
}

void QSysCnfPeripheralSetting::onDiskStatusResponse(const char* xml) { takeDiskList(xml, true); }

void QSysCnfPeripheralSetting::takeDiskList(const char* xml, bool pageRead) {
  if (!m_host || !m_host->nvrDevice()) return;
  nvrxml::Answer answer(xml);
  // A torn answer names only the disks before the tear: it is no list of
  // the NVR's disks. The poll of a format keeps the rows it had (and goes
  // on); the page's read lists nothing and says so.
  bool blank = true;
  for (const char* p = xml; p && *p && blank; ++p) blank = std::isspace(static_cast<unsigned char>(*p)) != 0;
  // So is a list shorter than the count of disks its root names.
  bool partial = false;
  if (const TiXmlElement* root = answer.ok() ? answer.element() : nullptr; root) {
    if (const char* count = root->Attribute("DiskNum")) {
      int listed = 0;
      for (const TiXmlElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) ++listed;
      partial = !nvrxml::isNumber(count) || nvrxml::cInt(count) > listed;
    }
    // And one with a number the NVR garbled: read as C reads it ("abc" as
    // 0, "7x" as 7), a disk's state would show as "Normal" and a format
    // would go to disk 0 with another disk's mark.
    for (const TiXmlElement* e = root->FirstChildElement(); e && !partial; e = e->NextSiblingElement()) {
      if (nvrxml::hasChildNodes(e)) continue;
      for (const char* name : {"DevIndex", "VerifyMark", "Used", "Total", "Status"})
        if (!nvrxml::isNumber(e->Attribute(name))) partial = true;
    }
  }
  if ((!answer.ok() && !blank) || partial) {
    if (pageRead) listNotRead(-1);
    return;
  }
  if (pageRead) m_listUnread = false;
  // A poll's answer keeps the disks the user ticked meanwhile ticked (the
  // same index and mark); the page's read starts with none ticked.
  QSet<QPair<int, int>> ticked;
  if (!pageRead)
    for (int row = 0; row < m_TableWidget->rowCount(); ++row) {
      QTableWidgetItem* cell = m_TableWidget->item(row, 0);
      const auto it = cell ? m_diskInfoMap.constFind(cell->data(kKeyRole).toInt()) : m_diskInfoMap.constEnd();
      if (it != m_diskInfoMap.constEnd() && cell->checkState() == Qt::Checked)
        ticked.insert(qMakePair(it->devIndex, it->verifyMark));
    }
  while (m_TableWidget->rowCount() > 0) m_TableWidget->removeRow(0);
  m_TableWidget->clearContents();
  m_diskInfoMap.clear();

  TiXmlElement* root = answer.element();
  if (root && nvrxml::hasChildNodes(root)) {
    int formatting = 0;
    for (TiXmlElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
      if (nvrxml::hasChildNodes(e)) continue;
      QTableWidgetItem* cells[4] = {new QTableWidgetItem, new QTableWidgetItem, new QTableWidgetItem,
                                    new QTableWidgetItem};
      NvrDiskInfo disk;
      bool skip = false;
      for (const TiXmlAttribute* a = e->FirstAttribute(); a; a = a->Next()) {
        const char* name = a->Name();
        const QByteArray value = a->Value();
        if (std::strcmp(name, "DevIndex") == 0) {
          disk.devIndex = nvrxml::cInt(value);
        } else if (std::strcmp(name, "DevName") == 0) {
          fitText(disk.devName, value);
          cells[0]->setText(deviceName(value));
        } else if (std::strcmp(name, "Used") == 0) {
          disk.usedMB = nvrxml::cInt(value);
          cells[1]->setText(sizeText(value));
        } else if (std::strcmp(name, "Total") == 0) {
          disk.totalMB = nvrxml::cInt(value);
          if (disk.totalMB == 0) skip = true;
          cells[2]->setText(sizeText(value));
        } else if (std::strcmp(name, "Status") == 0) {
          disk.status = nvrxml::cInt(value);
          cells[3]->setText(stateText(disk.status));
          if (m_bFormatWatch && (disk.status == 6 || disk.status == 7)) ++formatting;
        } else if (std::strcmp(name, "Mounted") == 0) {
          disk.mounted = nvrxml::cInt(value);
        } else if (std::strcmp(name, "VerifyMark") == 0) {
          disk.verifyMark = nvrxml::cInt(value);
        }
      }
      if (skip) {
        for (QTableWidgetItem* c : cells) delete c;
        continue;
      }
      const int row = m_TableWidget->rowCount();
      m_TableWidget->insertRow(row);
      cells[0]->setFlags(cells[0]->flags() | Qt::ItemIsUserCheckable);
      cells[0]->setCheckState(ticked.contains(qMakePair(disk.devIndex, disk.verifyMark)) ? Qt::Checked : Qt::Unchecked);
      cells[0]->setData(kKeyRole, row);
      for (int c = 0; c < 4; ++c) m_TableWidget->setItem(row, c, cells[c]);
      m_diskInfoMap.insert(row, disk);
    }
    if (formatting == 0) stopFormatWatch();
  }
  m_TableWidget->sortItems(0, Qt::AscendingOrder);
}

void QSysCnfPeripheralSetting::listNotRead(int result) {
  while (m_TableWidget->rowCount() > 0) m_TableWidget->removeRow(0);
  m_diskInfoMap.clear();
  m_listUnread = true;
  nvrShowHint(m_host, tr("Hint"),
              NvrPageGuard::failureText(tr("The NVR's disk list could not be read. Open the page again to retry."),
                                        result));
}

void QSysCnfPeripheralSetting::onNvrReadFailed(int code, int result) {
  // A list shown from an earlier read is no longer known to be the NVR's.
  if (code == 3500 && m_host && m_host->nvrDevice()) listNotRead(result);
}

void QSysCnfPeripheralSetting::resetForDevice() {
  m_guard->reset();
  m_listUnread = false;
  m_pollFailTold = false;
  // The commands not sent yet were for the NVR left; a format waiting for
  // its answers ends as unanswered.
  m_formatPauseTimer->stop();
  m_formatSending = false;
  m_formatDevice = nullptr;
  m_formatTexts.clear();
  // Their answers, and the polls', were the NVR left's.
  m_formatRequests.clear();
  m_statusReads.clear();
  m_formatLeft = 0;
  showFormatWaiting();
  stopFormatWatch();
  while (m_TableWidget->rowCount() > 0) m_TableWidget->removeRow(0);
  m_diskInfoMap.clear();
  m_policy = -1;
  m_bUpdating = true;
  m_cbxHardDiskFull->setCurrentIndex(-1);
  m_bUpdating = false;
}

void QSysCnfPeripheralSetting::showPolicy(int policy) {
  if (policy < 0) {
    m_bUpdating = true;
    m_cbxHardDiskFull->setCurrentIndex(-1);
    m_bUpdating = false;
    return;
  }
  int index = m_cbxHardDiskFull->findData(policy);
  if (index < 0) {
    m_cbxHardDiskFull->addItem(QString::number(policy), policy);
    index = m_cbxHardDiskFull->count() - 1;
  }
  m_bUpdating = true;
  m_cbxHardDiskFull->setCurrentIndex(index);
  m_bUpdating = false;
}

void QSysCnfPeripheralSetting::onStoragePolicyResponse(const char* xml) {
  if (!m_host || !m_host->nvrDevice()) return;
  nvrxml::Answer answer(xml);
  TiXmlElement* root = answer.element();
  // A change of the choice writes the policy at once: only the NVR's whole
  // answer offers it.
  // A policy the NVR garbled is no policy 0 ("Cover"): shown as one, the
  // choice would claim a policy the NVR never named.
  if (!answer.ok() || nvrxml::hasChildNodes(root) || !nvrxml::isNumber(root->Attribute("StoragePolicy"))) {
    m_guard->markUnread();
    return;
  }
  m_bUpdating = true;
  m_cbxHardDiskFull->clear();
  m_cbxHardDiskFull->addItem(tr("Cover"), 0);
  m_cbxHardDiskFull->addItem(tr("Stop Record"), 1);
  for (const TiXmlAttribute* a = root->FirstAttribute(); a; a = a->Next()) {
    const QByteArray value = a->Value();
    if (std::strcmp(a->Name(), "StorageCapSet") == 0) {
      m_cbxHardDiskFull->clear();
      if (value.contains('0')) m_cbxHardDiskFull->addItem(tr("Cover"), 0);
      if (value.contains('1')) m_cbxHardDiskFull->addItem(tr("Stop Record"), 1);
      if (value.contains('2')) m_cbxHardDiskFull->addItem(tr("Smart Coverage"), 2);
    } else if (std::strcmp(a->Name(), "StoragePolicy") == 0) {
      m_policy = nvrxml::cInt(value);
      showPolicy(m_policy);
      m_bUpdating = true;
    }
  }
  m_bUpdating = false;
  m_guard->markRead();
}

void QSysCnfPeripheralSetting::onComboBoxChangeHardDiskFull(int index) {
  if (m_bUpdating) return;
  if (!nvrLoggedIn(m_host)) {
    nvrShowHint(m_host, tr("Hint"), tr("Please Login Device First!"));
    // Nothing was sent: the choice shows the NVR's policy again.
    showPolicy(m_policy);
    return;
  }
  if (!m_guard->isRead() || m_guard->saving() || index < 0) return;
  const int value = m_cbxHardDiskFull->itemData(index).toInt();
  const QByteArray text = "<StrategyConfig\r\nStoragePolicy = \"" + QByteArray::number(value) + "\"\r\n/>";
  // A policy the NVR refused is not shown as its policy (saveReported).
  m_savedPolicy = value;
  if (m_guard->io().saveSet(m_host->nvrDevice(), 3503, -1, text,
                            {tr("Hint"), tr("Config Fail"), tr("Hint"), tr("Config Success")}) == 0)
    m_guard->updateControls();
}

void QSysCnfPeripheralSetting::showSaveMessage(const QString& title, const QString& text) {
  nvrShowHint(m_host, title, text);
}

void QSysCnfPeripheralSetting::saveReported(int, bool succeeded) {
  m_guard->updateControls();
  if (succeeded)
    m_policy = m_savedPolicy;
  else
    showPolicy(m_policy);
}

void QSysCnfPeripheralSetting::onFormatBtnClicked() {
  if (m_TableWidget->rowCount() == 0) {
    nvrShowHint(m_host, tr("Hint"),
                m_listUnread ? tr("The NVR's disk list could not be read. Open the page again to retry.")
                             : tr("Please select a device"));
    return;
  }
  if (m_formatRequests.pending() || m_formatSending) return;
  // The disks are those ticked now, when the user asks: the question's
  // modal loop lets a poll's or a read's answer rebuild the table (and its
  // ticks) before the user answers it.
  QList<QByteArray> texts;
  const int rows = m_TableWidget->rowCount();
  for (int row = 0; row < rows; ++row) {
    QTableWidgetItem* cell = m_TableWidget->item(row, 0);
    if (!cell || cell->checkState() != Qt::Checked) continue;
    const auto it = m_diskInfoMap.constFind(cell->data(kKeyRole).toInt());
    if (it == m_diskInfoMap.constEnd()) continue;
    texts << "<FORMAT_PARAM\r\nDevIndex=\"" + QByteArray::number(it->devIndex) + "\"\r\nVerifyMark=\"" +
                 QByteArray::number(it->verifyMark) + "\"\r\n/>";
  }
  // Nothing ticked: there is nothing to ask about, and no format failed.
  if (texts.isEmpty()) {
    nvrShowHint(m_host, tr("Hint"), tr("Please select a device"));
    return;
  }
  ORV_DEV_INFO* const asked = m_host ? m_host->nvrDevice() : nullptr;
  bool confirmed = false;
  if (m_confirm) {
    confirmed = m_confirm();
  } else {
    QNvrWebMessageBox ask(nullptr);
    ask.setTitle(tr("Hint"));
    ask.setCancelVisible(true);
    ask.setText(tr("Formating will Erase All Data in Selected Partition,Sure to Format?"));
    confirmed = ask.exec() == QDialog::Accepted;
  }
  if (!confirmed) return;
  // The question's modal loop may have seen the window take another NVR (or
  // none): the disks asked about were the one's it left.
  ORV_DEV_INFO* dev = m_host ? m_host->nvrDevice() : nullptr;
  if (dev != asked) return;
  if (m_formatRequests.pending() || m_formatSending) return;
  m_formatSending = true;
  m_formatDevice = dev;
  m_formatTexts = texts;
  m_formatSent = 0;
  m_formatLastSend = -1;
  m_formatLeft = 0;
  m_formatResult = 0;
  showFormatWaiting();
  sendNextFormat();
}

QString QSysCnfPeripheralSetting::formatWaitingText() { return tr("Formatting\u2026"); }

void QSysCnfPeripheralSetting::showFormatWaiting() {
  const bool waiting = m_formatSending || m_formatRequests.pending();
  SaveWaitingShow::markButton(m_btnFormat, waiting, formatWaitingText());
  if (!waiting) m_btnFormat->setEnabled(true);
}

void QSysCnfPeripheralSetting::sendNextFormat() {
  while (m_formatSending && !m_formatTexts.isEmpty()) {
    const QByteArray text = m_formatTexts.takeFirst();
    writeLog(0, "format disk: text=%s", text.constData());
    // A garbled answer is no sign that the NVR formats.
    const bool sent = m_formatRequests.send(
        m_formatDevice, nvrCommand(3501, text),
        [this](const RequestOutcome& o) {
          if (o.sent) onFormatAnswer(nvrResultOf(o));
        },
        0, PageExchange::isAnswerDocument);
    m_formatLastSend = sent ? 0 : -1;
    if (sent) {
      ++m_formatSent;
      ++m_formatLeft;
    }
    const int length = m_pauseLength ? m_pauseLength(50) : 50;
    if (length > 0) {
      m_formatPauseTimer->start(length);  // the next one when it ends
      return;
    }
  }
  if (m_formatSending) endFormatSends();
}

void QSysCnfPeripheralSetting::endFormatSends() {
  m_formatSending = false;
  m_formatDevice = nullptr;
  if (m_formatLastSend < 0 || m_formatSent == 0) {
    m_formatRequests.clear();
    m_formatLeft = 0;
    showFormatWaiting();
    nvrShowHint(m_host, tr("Hint"), tr("Config Fail"));
    return;
  }
  // The NVR's answers say whether it formats: one per disk sent (those that
  // came while the commands went out are already counted).
  if (m_formatLeft <= 0) endFormat();
}

void QSysCnfPeripheralSetting::onFormatAnswer(int r) {
  if (r != 0 && m_formatResult == 0) m_formatResult = r;
  if (nvrUnanswered(r)) {
    // No answer (by the deadline, or a lost connection) ends the wait for the others too.
    m_formatLeft = 0;
  } else {
    --m_formatLeft;
  }
  if (!m_formatSending && m_formatLeft <= 0) endFormat();
}

void QSysCnfPeripheralSetting::endFormat() {
  // The answers still due (after a missing one) are no later format's.
  m_formatRequests.clear();
  m_formatLeft = 0;
  // Format is itself again before the outcome is told (the hint may wait
  // for the user).
  showFormatWaiting();
  if (m_formatResult != 0)
    nvrShowHint(m_host, tr("Hint"), NvrPageGuard::failureText(tr("Config Fail"), m_formatResult));
  else
    nvrShowHint(m_host, tr("Hint"), tr("Config Success"));
  // The disk states show how the format goes on: also a refused disk's, and
  // one whose command was not answered (the NVR may be formatting it).
  if (!m_diskStatusTimer->isActive()) {
    m_diskStatusTimer->start(2000);
    m_bFormatWatch = true;
    m_pollFailTold = false;
  }
}

void QSysCnfPeripheralSetting::OnGetDiskStatusTimer() {
  if (!nvrLoggedIn(m_host)) {
    // Logged out of the NVR during a format's watch: no state can be read.
    if (m_bFormatWatch) pollFailed(-1);
    return;
  }
  // One poll at a time: answers are taken in sending order, so with several
  // waiting, an NVR that missed one would have each answer taken by the poll
  // before, and the last one waiting would end unanswered.
  if (m_statusReads.pending()) return;
  m_statusReads.send(m_host->nvrDevice(), nvrCommand(3500), [this](const RequestOutcome& o) {
    if (o.taken()) {
      m_pollFailTold = false;
      takeDiskList(o.text.isNull() ? nullptr : o.text.constData(), false);
      return;
    }
    pollFailed(o.sent ? nvrResultOf(o) : -1);
  });
}

void QSysCnfPeripheralSetting::pollFailed(int result) {
  // The states shown stay as the NVR last reported them, and the polls go
  // on; the user is told once that they may no longer be the NVR's. The
  // watch goes on while the page is not shown (another page, the window
  // closed): nothing is told then.
  if (m_pollFailTold || !isVisible()) return;
  m_pollFailTold = true;
  nvrShowHint(m_host, tr("Hint"),
              NvrPageGuard::failureText(tr("The disk states could not be read: those shown may be out of date."),
                                        result));
}
