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
  auto* v = new QVBoxLayout(this);
  v->setObjectName(QStringLiteral("verticalLayout_2"));
  v->setSpacing(6);
  v->setContentsMargins(5, 5, 5, 5);
  auto* title = new QHBoxLayout();
  title->setObjectName(QStringLiteral("horizontalLayout"));
  title->setSpacing(6);
  m_lblTextTitle = new QLabel(this);
  m_lblTextTitle->setObjectName(QStringLiteral("m_lblTextTitle"));
  m_lblTextTitle->setMinimumHeight(27);
  m_lblTextTitle->setAlignment(Qt::AlignCenter);
  m_btnClose = new QPushButton(this);
  m_btnClose->setObjectName(QStringLiteral("m_btnClose"));
  m_btnClose->setFixedSize(21, 21);
  title->addWidget(m_lblTextTitle, 1);
  title->addWidget(m_btnClose);
  v->addLayout(title);
  auto* body = new QVBoxLayout();
  body->setObjectName(QStringLiteral("verticalLayout"));
  body->setSpacing(6);
  body->setContentsMargins(5, 5, 5, 5);
  auto* form = new QFormLayout();
  form->setObjectName(QStringLiteral("formLayout"));
  form->setHorizontalSpacing(30);
  form->setVerticalSpacing(20);
  form->setContentsMargins(30, 30, 40, 10);
  auto row = [&](QLabel*& label, const char* labelName, QLineEdit*& edit, const char* editName) {
    label = new QLabel(this);
    label->setObjectName(QLatin1String(labelName));
    edit = new QLineEdit(this);
    edit->setObjectName(QLatin1String(editName));
    form->addRow(label, edit);
  };
  row(m_lblStartIPAddr, "m_lblStartIPAddr", m_StartIPAddrlineEdit, "m_StartIPAddrlineEdit");
  row(m_lblNetmask, "m_lblNetmask", m_NetmasklineEdit, "m_NetmasklineEdit");
  row(m_lblGateway, "m_lblGateway", m_GatewaylineEdit, "m_GatewaylineEdit");
  body->addLayout(form, 1);
  m_lblTextInfo = new QLabel(this);
  m_lblTextInfo->setObjectName(QStringLiteral("m_lblTextInfo"));
  m_lblTextInfo->setWordWrap(true);
  body->addWidget(m_lblTextInfo);
  auto* buttons = new QHBoxLayout();
  buttons->setObjectName(QStringLiteral("horizontalLayout_2"));
  buttons->setSpacing(6);
  buttons->setContentsMargins(-1, 5, 20, 20);
  buttons->addStretch(1);
  m_OKBtn = new QPushButton(this);
  m_OKBtn->setObjectName(QStringLiteral("m_OKBtn"));
  m_CancelBtn = new QPushButton(this);
  m_CancelBtn->setObjectName(QStringLiteral("m_CancelBtn"));
  buttons->addWidget(m_OKBtn);
  buttons->addWidget(m_CancelBtn);
  body->addLayout(buttons);
  v->addLayout(body, 1);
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

void ModifyAllIPDlg::getModifyDevices(QList<SearchedDeviceInfo>& out) const { out = m_devList; }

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
  for (int i = 0; i < found; ++i) {
    if (m_stop.load()) return;
    SearchedDeviceInfo& dev = m_devList[i];
    ORV_SEARCH_DEV_INFO copy = dev.info;
    copy.dhcp = 0;
    setSearchText(copy.ip, free[i].ipAddress.toUtf8());
    setSearchText(copy.mask, m_mask.toUtf8());
    setSearchText(copy.gateway, m_gateway.toUtf8());
    lan::modifyNetParam(dev.searchIndex, &copy);
    dev.info = copy;
    m_finishCnt.store(i + 1, std::memory_order_release);
  }
  if (m_stop.load()) return;
  if (found < total) {
    emit signalModifyIPCompleted(m_finishCnt.load(), total);
    m_finishCnt.store(total, std::memory_order_release);
  }
}

void ModifyAllIPDlg::timerEvent(QTimerEvent* event) {
  if (event->timerId() != m_progressTimerId) return;
  ++m_tickCnt;
  const int finished = m_finishCnt.load(std::memory_order_acquire);
  m_lblTextInfo->setText(tr("Modifying device's IP") + QStringLiteral("...%1").arg(m_tickCnt) + tr("Total") +
                         QStringLiteral(":%1").arg(m_total) + tr("Finish") + QStringLiteral(":%1").arg(finished));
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
