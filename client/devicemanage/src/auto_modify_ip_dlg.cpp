#include "devicemanage/auto_modify_ip_dlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <cstring>

#include "core/dev_info.h"
#include "core/net_utils.h"
#include "device/lan_search.h"
#include "dialog_look.h"

using namespace devmanage;

CAutoModifyIPDlg::CAutoModifyIPDlg(QWidget* parent) : DropShadowWidget(parent) {
  if (objectName().isEmpty()) setObjectName(QStringLiteral("CAutoModifyIPDlg"));
  resize(590, 210);
  auto* v = new QVBoxLayout(this);
  v->setObjectName(QStringLiteral("verticalLayout"));
  v->setSpacing(6);
  v->setContentsMargins(1, 4, 1, -1);
  auto* h1 = new QHBoxLayout();
  h1->setObjectName(QStringLiteral("horizontalLayout"));
  m_titleLb = new QLabel(this);
  m_titleLb->setObjectName(QStringLiteral("m_titleLb"));
  m_btnClose = new QPushButton(this);
  m_btnClose->setObjectName(QStringLiteral("m_btnClose"));
  m_btnClose->setFixedSize(20, 20);
  h1->addWidget(m_titleLb);
  h1->addStretch(1);
  h1->addWidget(m_btnClose);
  v->addLayout(h1);
  v->addItem(new QSpacerItem(20, 9, QSizePolicy::Minimum, QSizePolicy::Expanding));
  auto centred = [&](QLabel*& label, const char* name, const char* layoutName) {
    auto* h = new QHBoxLayout();
    h->setObjectName(QLatin1String(layoutName));
    label = new QLabel(this);
    label->setObjectName(QLatin1String(name));
    label->setFixedSize(480, 32);
    h->addStretch(1);
    h->addWidget(label);
    h->addStretch(1);
    v->addLayout(h);
  };
  centred(m_lblModifyInfo, "m_lblModifyInfo", "horizontalLayout_2");
  v->addItem(new QSpacerItem(20, 19, QSizePolicy::Minimum, QSizePolicy::Expanding));
  centred(m_lblFinshInfo, "m_lblFinshInfo", "horizontalLayout_3");
  v->addItem(new QSpacerItem(20, 32, QSizePolicy::Minimum, QSizePolicy::Expanding));
  setWindowTitle(tr("CAutoModifyIPDlg"));
  m_titleLb->setText(QString());
  m_timer = new QTimer(this);
  skinCloseButton(m_btnClose, QStringLiteral("mw_closA.png"));
  connect(m_btnClose, &QPushButton::clicked, this, &CAutoModifyIPDlg::onbtnCloseclicked);
  connect(m_timer, &QTimer::timeout, this, &CAutoModifyIPDlg::OnModifyIPTimer);
  m_timer->start(1000);
}

CAutoModifyIPDlg::~CAutoModifyIPDlg() { stopWorker(); }

void CAutoModifyIPDlg::setTitleText(const QString& text) { m_titleLb->setText(text); }

void CAutoModifyIPDlg::setTickInterval(int ms) { m_timer->start(ms); }

void CAutoModifyIPDlg::setModifyDevices(QList<SearchedDeviceInfo> devices, ORV_DEV_INFO* records, int count) {
  if (m_worker.joinable()) return;  // one run per dialog
  m_devList = devices;
  m_devList.detach();  // the worker only reads it
  m_totalCount = m_devList.size();
  m_devInfos = records;
  m_devInfoCount = records ? count : 0;
  m_worker = std::thread(&CAutoModifyIPDlg::modifyIPThreadProc, this);
}

bool CAutoModifyIPDlg::pause(int ms) {
  std::unique_lock<std::mutex> l(m_pauseMutex);
  return !m_pauseCv.wait_for(l, std::chrono::milliseconds(ms), [this] { return m_stopFlag.load(); });
}

int CAutoModifyIPDlg::modifyIPThreadProc(CAutoModifyIPDlg* dlg) {
  const int n = dlg->m_devList.size();
  if (n == 0) return 0;
  QVector<TLocalIPInfo> free;
  getFreeIPList(std::min(n, kMaxPerRun), &free, &dlg->m_stopFlag);
  const int f = free.size();
  for (int i = 0; i < n; ++i) {
    if (dlg->m_stopFlag.load()) return 0;
    if (i >= f) {
      // No address left for it: its turn is over, its address stays.
      dlg->noteKept(dlg->m_devList.at(i).info);
      dlg->m_finishCount.store(i + 1);
      continue;
    }
    const SearchedDeviceInfo& entry = dlg->m_devList.at(i);
    ORV_DEV_INFO* record = nullptr;
    for (int j = 0; j < dlg->m_devInfoCount; ++j)
      if (std::strncmp(dlg->m_devInfos[j].devId, entry.info.deviceId, sizeof entry.info.deviceId) == 0) {
        record = &dlg->m_devInfos[j];
        break;
      }
    if (!record) {
      dlg->noteKept(entry.info);
      dlg->m_finishCount.store(i + 1);
      continue;
    }
    ORV_SEARCH_DEV_INFO copy = entry.info;
    const QString address = free[i].ipAddress;
    setSearchText(copy.ip, address.toUtf8());
    setSearchText(copy.gateway, (free[i].gateway.isEmpty() ? gatewayFromAddress(address) : free[i].gateway).toUtf8());
    setSearchText(copy.mask, free[i].subnetMask.toUtf8());
    copy.dhcp = 0;
    if (lan::modifyNetParam(entry.searchIndex, &copy) == 0) {
      fitText(record->key, address.toUtf8());
      fitText(record->devName, address.toUtf8());
      static_assert(NetworkBlockBytes::kSize == 364, "network block");
      std::memcpy(record->netParam, reinterpret_cast<const unsigned char*>(&copy) + 2620, NetworkBlockBytes::kSize);
      dlg->m_changedCount.fetch_add(1);
    } else {
      dlg->noteKept(entry.info);  // the device refused: its record stays as it was
    }
    dlg->pause(dlg->m_pauseMs);
    dlg->m_finishCount.store(i + 1);
  }
  return 0;
}

void CAutoModifyIPDlg::OnModifyIPTimer() {
  ++m_tickCount;
  m_lblModifyInfo->setText(tr("Modifying device's IP") + QStringLiteral("...%1").arg(m_tickCount));
  // "Finish" counts the devices that took their new address.
  m_lblFinshInfo->setText(tr("Total") + QStringLiteral(":%1").arg(m_totalCount) + tr("Finish") +
                          QStringLiteral(":%1").arg(m_changedCount.load()));
  if (m_finishCount.load() >= m_totalCount) {
    accept();
    m_timer->stop();
  }
}

void CAutoModifyIPDlg::noteKept(const ORV_SEARCH_DEV_INFO& info) {
  std::lock_guard<std::mutex> l(m_pauseMutex);
  m_kept.append(QStringLiteral("%1 (%2)").arg(searchText(info.deviceId), searchText(info.ip)));
}

QStringList CAutoModifyIPDlg::keptDevices() const {
  std::lock_guard<std::mutex> l(m_pauseMutex);
  return m_kept;
}

void CAutoModifyIPDlg::stopWorker() {
  {
    std::lock_guard<std::mutex> l(m_pauseMutex);
    m_stopFlag = true;
  }
  m_pauseCv.notify_all();
  if (m_worker.joinable()) m_worker.join();
}

void CAutoModifyIPDlg::done(int result) {
  stopWorker();
  m_timer->stop();
  DropShadowWidget::done(result);
}

void CAutoModifyIPDlg::onbtnCloseclicked() {
  close();
  reject();
}

void CAutoModifyIPDlg::paintEvent(QPaintEvent* event) {
  DropShadowWidget::paintEvent(event);
  paintDialogBody(this, 0, false);
}
