/*
 * Lets the user pick devices for either a recording strategy or a patrol scheme, depending on the
 * constructor used. Opening it fills a table with the registry's devices that are not taken yet,
 * and each row keeps a map key instead of a device pointer. OK looks every chosen row up again by
 * that key and skips devices that are gone or taken meanwhile. In recording mode the entries are
 * appended to the caller's record in memory and nothing is stored here; in patrol mode the changed
 * scheme is handed to the patrol store. Cancel changes neither.
 */
#include "recording/record_add_devices_dlg.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cstring>

#include "core/dev_info.h"
#include "core/device_registry.h"
#include "core/globals.h"
#include "core/screen_utils.h"
#include "device/device_host.h"
#include "liveview/patrol_scheme_manager.h"
#include "record_dialog_paint.h"
#include "recording/record_scheme.h"
#include "recording/recording_service.h"

namespace {

// These records stand for several channels: loadDevices lists their channels instead of the record
// itself.
bool isGroupRecord(const ORV_DEV_INFO *dev) { return isNVRDevice(dev) || isMultiChannelDevice(dev); }

// Kinds that loadDevices never offers, in either mode.
bool isSearchOnlyKind(int kind) {
  return kind == DEV_KIND_VIDEO_SERVER || kind == DEV_KIND_DECODER || kind == DEV_KIND_MULTI_DECODER;
}

// Reads at most n bytes, so a field that is full to its last byte without a zero is not read past
// its end.
QString text8(const char *s, size_t n) { return QString::fromUtf8(s, static_cast<int>(strnlen(s, n))); }

}  // namespace

// The caller keeps ownership of scheme, which must outlive the dialog because OK writes into it.
// The device count is noted here for the limit check made on OK. The list and registry must be set
// before initDialog, which already queries both to fill the table.
recordAddDevicesDlg::recordAddDevicesDlg(RecordScheme *scheme, QWidget *parent, RecordSchemeList *schemes,
                                         DeviceRegistry *registry)
    : DropShadowWidget(parent),
      m_pScheme(scheme),
      m_nOldDevCount(scheme ? scheme->iDevCount : 0),
      m_schemes(schemes ? schemes : &RecordingService::instance().schemes()),
      m_registry(registry ? registry : DeviceHost::instance().registry()) {
  setupUi();
  m_lblTitle->setText(tr("Add Record Device"));
  initDialog();
}

recordAddDevicesDlg::recordAddDevicesDlg(const QString &schemeId, QWidget *parent, PatrolSchemeManager *store)
    : DropShadowWidget(parent),
      m_pScheme(nullptr),
      m_nOldDevCount(0),
      m_schemes(&RecordingService::instance().schemes()),
      m_registry(nullptr),
      m_patrolStore(store ? store : PatrolSchemeManager::getInstance()),
      m_patrolSchemeId(schemeId) {
  // The store's own registry is preferred and the device host's is the fallback. With neither,
  // loadDevices returns at once and the table stays empty.
  m_registry = m_patrolStore->deviceRegistry();
  if (!m_registry) m_registry = DeviceHost::instance().registry();
  setupUi();
  initDialog();
}

recordAddDevicesDlg::~recordAddDevicesDlg() = default;

void recordAddDevicesDlg::setupUi() {
  if (objectName().isEmpty()) setObjectName("recordAddDevicesDlg");
  resize(808, 473);
  auto *verticalLayout = recdlg::buildTitleStrip(this, m_lblTitle, m_btnClose);
  m_twDevice = new QTableWidget(this);
  m_twDevice->setObjectName("m_twDevice");
  verticalLayout->addWidget(m_twDevice);
  auto *horizontalLayout_2 = new QHBoxLayout();
  horizontalLayout_2->setObjectName("horizontalLayout_2");
  m_prompt = new QLabel(this);
  m_prompt->setObjectName("m_prompt");
  horizontalLayout_2->addWidget(m_prompt);
  recdlg::addOkCancelButtons(this, horizontalLayout_2, m_btnOK, m_btnCancle);
  verticalLayout->addLayout(horizontalLayout_2);
  retranslateUi();
  // Must come after all children are made, since it finds them by object name to connect the
  // button slots.
  QMetaObject::connectSlotsByName(this);
}

void recordAddDevicesDlg::retranslateUi() {
  setWindowTitle(tr("Dialog"));
  m_lblTitle->setText(isPatrolMode() ? tr("Add Patrol Device") : tr("Add Record Device"));
  m_btnClose->setText(QString());
  // Clears the hint that initDialog sets later, so a further call of this method has to be
  // followed by setting the hint again.
  m_prompt->setText(QString());
  m_btnOK->setText(tr("Add"));
  m_btnCancle->setText(tr("Cancel"));
}

void recordAddDevicesDlg::initDialog() {
  m_icnOnline = QIcon(recdlg::statePicture("icnOnline.png"));
  m_icnOffline = QIcon(recdlg::statePicture("icnOffline.png"));
  m_icnRecord = QIcon(recdlg::statePicture("icnRecord.png"));
  m_icnPlay = QIcon(recdlg::statePicture("icnPlay.png"));
  m_icnPlayRecord = QIcon(recdlg::statePicture("icnPlayRecord.png"));
  m_icnErrPwCamera = QIcon(recdlg::statePicture("icnErrPwCamera.png"));
  setButtonStyleSheet(m_btnClose, SKIN_MAINWINDOW, "mw_close.png", "mw_closeA.png", "mw_closeA.png", "", "");
  setButtonStyleSheet(m_btnOK, SKIN_MAINWINDOW, "btnCommon.png", "btnCommonA.png", "btnCommonA.png", "", "");
  setButtonStyleSheet(m_btnCancle, SKIN_MAINWINDOW, "btnCommon.png", "btnCommonA.png", "btnCommonA.png", "", "");
  m_prompt->setText(tr("Hold down the CTRL key to select more, press CTRL+A to select all."));
  // The order matters: addDeviceRow needs the icons loaded above and the four columns made here,
  // as a table drops items set in a column it does not have.
  initTable();
  loadDevices();
}

void recordAddDevicesDlg::initTable() {
  m_twDevice->verticalHeader()->setVisible(false);
  // The columns fit the dialog's width, whatever the screen made it: the
  // key, type and state as wide as their texts, the name in the rest (its
  // text cut short where the room ends). Each under its header.
  QHeaderView *header = m_twDevice->horizontalHeader();
  header->setVisible(true);
  header->setStretchLastSection(false);
  header->setHighlightSections(false);
  m_twDevice->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Whole-row selection is what lets getSelectedRows go by row numbers alone.
  m_twDevice->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_twDevice->setSelectionMode(QAbstractItemView::ExtendedSelection);
  m_twDevice->setFrameShape(QFrame::NoFrame);
  m_twDevice->setColumnCount(4);
  const QStringList heads{"IP", tr("Name"), tr("Type"), tr("State")};
  for (int c = 0; c < 4; ++c) {
    auto *h = new QTableWidgetItem(heads[c]);
    h->setBackground(QColor(235, 235, 235));
    m_twDevice->setHorizontalHeaderItem(c, h);
    header->setSectionResizeMode(c, c == 1 ? QHeaderView::Stretch : QHeaderView::ResizeToContents);
  }
}

// Patrol mode asks only about the scheme being edited, whereas recording mode asks the strategy
// list as a whole, so a device held by another strategy is not offered either. The collected names
// are not used, only the result.
bool recordAddDevicesDlg::isTaken(const ORV_DEV_INFO *dev) const {
  if (isPatrolMode()) return m_patrolStore->containsDevice(dev, m_patrolSchemeId);
  QStringList names;
  return m_schemes->getDeviceSchemeNames(dev, names);
}

void recordAddDevicesDlg::loadDevices() {
  if (!m_registry) return;
  // A recording strategy holds local devices; a patrol scheme cloud ones too.
  for (const bool cloud : {false, true}) {
    if (cloud && !isPatrolMode()) break;
    DeviceRegistry::DevInfoMap map;
    m_registry->getDevInfoMap(&map, cloud);
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
      ORV_DEV_INFO *dev = it.value();
      if (!dev || it.key().isEmpty()) continue;
      if (isSearchOnlyKind(dev->type)) continue;
      if (isGroupRecord(dev)) {
        if (dev->channelNo > 0) continue;  // listed through its parent
        const QString prefix = text8(dev->devName, sizeof dev->devName);
        // Channels count from 1 and each is looked up under a key built from its parent's. A
        // channelCount of 4 tries channels 1 to 4, 0 lists nothing, and 300 stops at 256. A
        // channel without a record, or one already taken, gets no row.
        for (int n = 1; n <= dev->channelCount && n <= 256; ++n) {
          ORV_DEV_INFO *ch = nullptr;
          const QString chKey = DeviceRegistry::channelMapKey(it.key(), n);
          m_registry->getDevInfo(chKey, &ch);
          if (ch && !isTaken(ch)) addDeviceRow(ch, chKey, prefix);
        }
        continue;
      }
      if (isSingleDevice(dev) && !isTaken(dev)) addDeviceRow(dev, it.key(), QString());
    }
  }
}

void recordAddDevicesDlg::addDeviceRow(ORV_DEV_INFO *dev, const QString &mapKey, const QString &prefix) {
  const int row = m_twDevice->rowCount();
  m_twDevice->insertRow(row);
  // The key text (a channel's is its recorder's); the map key finds the record again.
  auto *keyItem = new QTableWidgetItem(text8(dev->key, sizeof dev->key));
  keyItem->setTextAlignment(Qt::AlignCenter);
  keyItem->setData(kKeyRole, mapKey);
  m_twDevice->setItem(row, 0, keyItem);

  QString name = text8(dev->devName, sizeof dev->devName);
  // A channel is shown with its recorder's name in front: recorder "Gate" and channel "Cam2" give
  // "Gate_Cam2".
  if (!prefix.isEmpty()) name = prefix + "_" + name;
  // A record that counts as both single and multi-channel is shown as NVR.
  const QString type = isSingleDevice(dev) && !isMultiChannelDevice(dev) ? QString("IPC") : QString("NVR");
  auto *nameItem = new QTableWidgetItem(name);
  nameItem->setTextAlignment(Qt::AlignCenter);
  m_twDevice->setItem(row, 1, nameItem);
  auto *typeItem = new QTableWidgetItem(type);
  typeItem->setTextAlignment(Qt::AlignCenter);
  m_twDevice->setItem(row, 2, typeItem);

  const QIcon *icon = &m_icnOffline;
  if (dev->devIsOnline == 1) {
    icon = &m_icnOnline;
    const LiveStreamSession &a = dev->stream[0];
    const LiveStreamSession &b = dev->stream[1];
    // The flags below matter only while at least one of the two streams has a window in its list;
    // otherwise an online device keeps the plain online picture.
    if (!a.lstStreamWnd.isEmpty() || !b.lstStreamWnd.isEmpty()) {
      const bool recording = a.bManualRecord || a.bEngineWriting || b.bManualRecord || b.bEngineWriting;
      const bool shown = a.bPreviewing || b.bPreviewing;
      // Either stream can supply either half: a preview on stream 0 and engine writing on stream 1
      // together give the play-and-record picture.
      icon = shown && recording ? &m_icnPlayRecord : shown ? &m_icnPlay : recording ? &m_icnRecord : &m_icnOnline;
    }
  } else if (dev->devIsOnline == 2) {
    icon = &m_icnErrPwCamera;
  }
  auto *state = new QLabel(m_twDevice);
  state->setAlignment(Qt::AlignCenter);
  state->setPixmap(icon->pixmap(16, 16));
  // The object name carries the state as text, since the label itself shows only a picture. It
  // must follow the same cases as the icon choice above.
  state->setObjectName(dev->devIsOnline == 1 ? "online" : dev->devIsOnline == 2 ? "wrongPassword" : "offline");
  // The table takes ownership of the label.
  m_twDevice->setCellWidget(row, 3, state);
}

void recordAddDevicesDlg::getSelectedRows(QList<int> &rows) const {
  // Both ends of a range are included: ranges 2 to 4 and 7 to 7 give rows 2, 3, 4 and 7.
  for (const QTableWidgetSelectionRange &r : m_twDevice->selectedRanges())
    for (int row = r.topRow(); row <= r.bottomRow(); ++row) rows.append(row);
}

void recordAddDevicesDlg::on_m_btnOK_clicked() {
  QList<int> rows;
  getSelectedRows(rows);
  if (!rows.isEmpty() && isPatrolMode()) {
    addPatrolDevices(rows);
    return;
  }
  // With nothing selected OK does nothing and the dialog stays open.
  if (rows.isEmpty() || !m_pScheme) return;
  // The whole selection is checked before anything is added, so a refusal leaves the record
  // untouched. Under the limit of 20 that the message names, 18 old devices and 3 chosen ones make
  // 21 and are refused, even if one of the 3 would be skipped below. Both buttons of the box lead
  // back to the open dialog.
  if (m_nOldDevCount + rows.size() > kMaxDevices) {
    QMessageBox box(QMessageBox::Information, tr("Hint"), tr("Only 20 devices are allowed to be added to a single strategy"),
                    QMessageBox::Ok | QMessageBox::Cancel);
    box.button(QMessageBox::Ok)->setText(tr("OK"));
    box.button(QMessageBox::Cancel)->setText(tr("Cancel"));
    box.exec();
    return;
  }
  for (int row : rows) {
    ORV_DEV_INFO *dev = deviceOfRow(row);
    if (!dev) continue;  // gone since the list was made
    // Asked again because a strategy may have taken the device since the table was filled.
    if (isTaken(dev)) {
      QString who = dev->channelNo > 0 ? text8(dev->key, sizeof dev->key) + "_" : QString();
      who += text8(dev->devName, sizeof dev->devName);
      QMessageBox::information(this, QString(), who + tr("The other strategy have been added!"));
      // A single refused device keeps the dialog open for another choice, with nothing added yet.
      // In a larger selection only this device is skipped and the rest go on.
      if (rows.size() == 1) return;
      continue;
    }
    // A count outside the table (a damaged row) takes no device: the entry is never written outside devs.
    if (m_pScheme->iDevCount < 0 || m_pScheme->iDevCount >= recscheme::kMaxDevices) break;
    RecordSchemeDevice &e = m_pScheme->devs[m_pScheme->iDevCount];
    // New entries take over the stream type of entry 0. For the first device, e is entry 0 itself,
    // so it keeps the value already in that slot.
    if (!recscheme::setDeviceEntry(&e, dev->devId, dev->type, dev->channelNo, m_pScheme->devs[0].streamType)) {
      // An ID that does not fit the entry could never be found again.
      QMessageBox::information(this, QString(),
                               text8(dev->devName, sizeof dev->devName) + tr(": the device ID is too long to record"));
      continue;
    }
    // Raised only once the entry is filled, so after a refused ID the next device uses the same
    // slot and the table keeps no gaps.
    ++m_pScheme->iDevCount;
  }
  accept();
}

// Returns null when the row has no key item, the key is empty or there is no registry; callers
// must check for null, also because the device may have been removed.
ORV_DEV_INFO *recordAddDevicesDlg::deviceOfRow(int row) const {
  QTableWidgetItem *item = m_twDevice->item(row, 0);
  const QString key = item ? item->data(kKeyRole).toString() : QString();
  ORV_DEV_INFO *dev = nullptr;
  if (!key.isEmpty() && m_registry) m_registry->getDevInfo(key, &dev);
  return dev;
}

void recordAddDevicesDlg::addPatrolDevices(const QList<int> &rows) {
  // Works on a local scheme and hands it back in one update after the loop, so the store never
  // sees a half-filled selection. Unlike the recording path, no device limit is checked here.
  PatrolScheme scheme = m_patrolStore->getScheme(m_patrolSchemeId);
  for (int row : rows) {
    ORV_DEV_INFO *dev = deviceOfRow(row);
    if (!dev || m_patrolStore->containsDevice(dev, m_patrolSchemeId)) continue;  // gone, or listed meanwhile
    // The device is remembered by ID, cloud flag and channel number, not by pointer, so the entry
    // does not depend on the registry's record staying alive.
    scheme.devices.append(PatrolDevice{text8(dev->devId, sizeof dev->devId), isCloudDevice(dev), dev->channelNo});
  }
  m_patrolStore->updateScheme(scheme);
  accept();
}

void recordAddDevicesDlg::on_m_btnCancle_clicked() { reject(); }
void recordAddDevicesDlg::on_m_btnClose_clicked() { reject(); }

void recordAddDevicesDlg::paintEvent(QPaintEvent *e) {
  DropShadowWidget::paintEvent(e);
  // Drawn over the base class's painting, here across the full width.
  recdlg::paintTitleBand(this, QRect(0, 0, width(), recdlg::kTitleBandHeight));
}
