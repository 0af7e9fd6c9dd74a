#include "devicemanage/modify_all_ip_dlg.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimerEvent>
#include <QVBoxLayout>

#include "core/local_ip_info.h"
#include "core/net_utils.h"
#include "device/lan_search.h"
#include "dialog_frame.h"
#include "dialog_look.h"

using namespace devmanage;

void ModifyIPThread::run() {
  if (m_dlg) m_dlg->modifyIPThreadFunc();
}

ModifyAllIPDlg::ModifyAllIPDlg(QWidget* parent) : DropShadowWidget(parent) {
  setupUi();
  applyDropShadow(this);
  skinCloseButton(m_btnClose, QStringLiteral("mw_closeA.png"));
  connect(m_btnClose, &QPushButton::clicked, this, &ModifyAllIPDlg::onbtnCloseclicked);
  connect(m_OKBtn, &QPushButton::clicked, this, &ModifyAllIPDlg::onbtnOkClicked);
  connect(m_CancelBtn, &QPushButton::clicked, this, &ModifyAllIPDlg::onbtnCancleClicked);
}

ModifyAllIPDlg::~ModifyAllIPDlg() {
  stopWorker();
  delete m_modifyThread;
}

void ModifyAllIPDlg::setupUi() {
  if (objectName().isEmpty()) setObjectName(QStringLiteral("ModifyAllIPDlg"));
  resize(491, 266);
  const DialogFrame frame = buildDialogFrame(this, m_lblTextTitle, m_btnClose);
  auto* form = newFieldForm();
  addFormRow(this, form, m_lblStartIPAddr, "m_lblStartIPAddr", m_StartIPAddrlineEdit, "m_StartIPAddrlineEdit");
  addFormRow(this, form, m_lblNetmask, "m_lblNetmask", m_NetmasklineEdit, "m_NetmasklineEdit");
  addFormRow(this, form, m_lblGateway, "m_lblGateway", m_GatewaylineEdit, "m_GatewaylineEdit");
  frame.body->addLayout(form, 1);
  m_lblTextInfo = addInfoLabel(this, frame.body);
  addOkCancelRow(this, frame.body, m_OKBtn, m_CancelBtn, -1);
  frame.outer->addLayout(frame.body, 1);
  setTabOrder(m_StartIPAddrlineEdit, m_NetmasklineEdit);
  setTabOrder(m_NetmasklineEdit, m_GatewaylineEdit);
  setTabOrder(m_GatewaylineEdit, m_OKBtn);
  setTabOrder(m_OKBtn, m_CancelBtn);
  setTabOrder(m_CancelBtn, m_btnClose);
  setWindowTitle(tr("ModifyAllIPDlg"));
  m_lblTextTitle->setText(tr("Batch Modify IP"));
  m_lblStartIPAddr->setText(tr("Start IP"));
  m_lblNetmask->setText(tr("Subnet Mask"));
  m_lblGateway->setText(tr("Gateway"));
  m_OKBtn->setText(tr("OK"));
  m_CancelBtn->setText(tr("Cancel"));
}

void ModifyAllIPDlg::prefillFromAdapters(const QVector<TLocalIPInfo>& adapters, QString* start, QString* mask,
                                         QString* gateway) {
  start->clear();
  mask->clear();
  gateway->clear();
  if (adapters.isEmpty()) return;
  const TLocalIPInfo* pick = &adapters.first();
  for (const TLocalIPInfo& a : adapters)
    if (!a.gateway.isEmpty() && a.gateway != QLatin1String("0.0.0.0")) {
      pick = &a;
      break;
    }
  const int dot = pick->ipAddress.lastIndexOf(QLatin1Char('.'));
  if (!pick->ipAddress.isEmpty()) *start = pick->ipAddress.left(dot + 1) + QStringLiteral("11");
  *mask = pick->subnetMask;
  *gateway = pick->gateway;
}

void ModifyAllIPDlg::setModifyDevices(QList<SearchedDeviceInfo> devices) {
  m_devList = devices;
  // The list is the dialog's own before a worker writes into it (no
  // detaching on the worker thread), and its size is read by the timer.
  m_devList.detach();
  m_total = m_devList.size();
  QVector<TLocalIPInfo> adapters;
  getLocalIPInfoList(&adapters);
  QString start, mask, gateway;
  prefillFromAdapters(adapters, &start, &mask, &gateway);
  m_StartIPAddrlineEdit->setText(start);
  m_NetmasklineEdit->setText(mask);
  m_GatewaylineEdit->setText(gateway);
}


QList<SearchedDeviceInfo> ModifyAllIPDlg::changedDevices() const {
  QList<SearchedDeviceInfo> out;
  if (workerRunning()) return out;
  for (int i = 0; i < m_devList.size() && i < static_cast<int>(m_took.size()); ++i)
    if (m_took[static_cast<size_t>(i)]) out.append(m_devList.at(i));
  return out;
}

bool ModifyAllIPDlg::workerRunning() const { return m_modifyThread && m_modifyThread->isRunning(); }

void ModifyAllIPDlg::onbtnOkClicked() {
  if (workerRunning()) return;
  const QString ip = m_StartIPAddrlineEdit->text(), mask = m_NetmasklineEdit->text(), gw = m_GatewaylineEdit->text();
  auto refuse = [this](const QString& text) { m_lblTextInfo->setText(text); };
  if (ip.isEmpty()) return refuse(tr("The IP address can not be null"));
  if (mask.isEmpty()) return refuse(tr("The Subnet mask can not be null"));
  if (gw.isEmpty()) return refuse(tr("The Gateway can not be null"));
  if (ip == gw) return refuse(tr("The IP address is the same as the gateway"));
  const uint32_t a = inetAddrNet(ip), m = inetAddrNet(mask), g = inetAddrNet(gw);
  if ((a & m) != (g & m)) return refuse(tr("IP and Subnet mask is inconsistent,now use old settings!"));
  if ((a & ~m) == 0) return refuse(tr("IP address is invalid"));
  if (!matchesIpv4(ip) || !matchesIpv4(mask) || !matchesIpv4(gw)) return refuse(tr("Input is not legal"));
  m_startIp = ip;
  m_mask = mask;
  m_gateway = gw;
  m_finishCnt = 0;
  m_changedCnt = 0;
  {
    std::lock_guard<std::mutex> lock(m_keptMutex);
    m_kept.clear();
  }
  m_took.assign(static_cast<size_t>(m_total), 0);
  m_tickCnt = 0;
  m_stop = false;
  if (!m_modifyThread) m_modifyThread = new ModifyIPThread(this);
  m_modifyThread->start(QThread::InheritPriority);
  if (m_progressTimerId) killTimer(m_progressTimerId);
  m_progressTimerId = startTimer(m_progressIntervalMs, Qt::CoarseTimer);
}

void ModifyAllIPDlg::modifyIPThreadFunc() {
  const int total = m_total;
  const int needed = std::min(total, kMaxPerRun);
  QVector<TLocalIPInfo> free;
  getFreeIPsInSubnet(m_startIp, m_mask, m_gateway, needed, &free, &m_stop);
  const int found = std::min(free.size(), needed);
  QStringList kept;
  int changed = 0;
  for (int i = 0; i < found; ++i) {
    if (m_stop.load()) return;
    SearchedDeviceInfo& dev = m_devList[i];
    ORV_SEARCH_DEV_INFO copy = dev.info;
    copy.dhcp = 0;
    setSearchText(copy.ip, free[i].ipAddress.toUtf8());
    setSearchText(copy.mask, m_mask.toUtf8());
    setSearchText(copy.gateway, m_gateway.toUtf8());
    // The device's record takes the new address only once the device took it.
    if (lan::modifyNetParam(dev.searchIndex, &copy) == 0) {
      dev.info = copy;
      m_took[static_cast<size_t>(i)] = 1;
      m_changedCnt.store(++changed, std::memory_order_release);
    } else {
      kept.append(keptName(dev.info));
    }
    m_finishCnt.store(i + 1, std::memory_order_release);
  }
  if (m_stop.load()) return;
  for (int i = found; i < total; ++i) kept.append(keptName(m_devList[i].info));
  {
    std::lock_guard<std::mutex> lock(m_keptMutex);
    m_kept = kept;
  }
  if (found < total) emit signalModifyIPCompleted(changed, total);
  // Every device has had its turn (those without a free address keep theirs).
  m_finishCnt.store(total, std::memory_order_release);
}

QString ModifyAllIPDlg::keptName(const ORV_SEARCH_DEV_INFO& info) {
  return QStringLiteral("%1 (%2)").arg(searchText(info.deviceId), searchText(info.ip));
}

QStringList ModifyAllIPDlg::keptDevices() const {
  std::lock_guard<std::mutex> lock(m_keptMutex);
  return m_kept;
}

void ModifyAllIPDlg::timerEvent(QTimerEvent* event) {
  if (event->timerId() != m_progressTimerId) return;
  ++m_tickCnt;
  const int finished = m_finishCnt.load(std::memory_order_acquire);
  // "Finish" counts the devices that took their new address.
  m_lblTextInfo->setText(tr("Modifying device's IP") + QStringLiteral("...%1").arg(m_tickCnt) + tr("Total") +
                         QStringLiteral(":%1").arg(m_total) + tr("Finish") +
                         QStringLiteral(":%1").arg(m_changedCnt.load(std::memory_order_acquire)));
  if (finished >= m_total) {
    killTimer(m_progressTimerId);
    m_progressTimerId = 0;
    accept();
  }
}

void ModifyAllIPDlg::stopWorker() {
  m_stop = true;
  if (m_modifyThread) m_modifyThread->wait();
  if (m_progressTimerId) {
    killTimer(m_progressTimerId);
    m_progressTimerId = 0;
  }
}

void ModifyAllIPDlg::done(int result) {
  // Accepted only after the worker finished; any other end stops it first.
  stopWorker();
  DropShadowWidget::done(result);
}

void ModifyAllIPDlg::onbtnCancleClicked() {
  m_lblTextInfo->setText(tr(""));
  reject();
}

void ModifyAllIPDlg::onbtnCloseclicked() {
  m_lblTextInfo->setText(tr(""));
  reject();
  close();
}

void ModifyAllIPDlg::paintEvent(QPaintEvent* event) {
  DropShadowWidget::paintEvent(event);
  paintDialogBody(this, 5, true);
}
