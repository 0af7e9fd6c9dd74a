/*
 * Modal waiting box with an animation that polls a device's online state until it comes up,
 * disappears or the time budget runs out. startCheck arms a timer, each tick asks the installed
 * lookup for the state by key, and the dialog ends as accepted or rejected. The lookup should be
 * installed before the check starts.
 */
#include "widgets/prompt_waiting_dlg.h"

#include <QLabel>
#include <QMovie>
#include <QTimer>

#include "core/dev_info.h"
#include "core/device_registry.h"
#include "core/globals.h"
#include "widgets/skin.h"

PromptWaiting_Dlg::PromptWaiting_Dlg(QWidget* parent) : QDialog(parent) {
  setupUi();
  // Freezes the size that setupUi has just set, so it has to follow that call.
  setFixedSize(size());
  setWindowFlags(windowFlags() & ~Qt::WindowCloseButtonHint & ~Qt::WindowContextHelpButtonHint);
  setModal(true);
  QFont font = lb_text->font();
  font.setWeight(75);
  lb_text->setFont(font);
  m_movie = new QMovie(skin::file(installDirPath(), skin::kMainWindow, QStringLiteral("wait.gif")));
  lb_gif->setMovie(m_movie);
  m_movie->start();
}

PromptWaiting_Dlg::~PromptWaiting_Dlg() {
  if (m_timer) {
    m_timer->stop();
    delete m_timer;
    m_timer = nullptr;
  }
  // The label lets go of the movie before it is deleted.
  lb_gif->setMovie(nullptr);
  delete m_movie;
}

void PromptWaiting_Dlg::setupUi() {
  setObjectName(QStringLiteral("PromptWaiting_Dlg"));
  resize(312, 112);
  lb_gif = new QLabel(this);
  lb_gif->setObjectName(QStringLiteral("lb_gif"));
  lb_gif->setGeometry(QRect(20, 30, 51, 51));
  lb_text = new QLabel(this);
  lb_text->setObjectName(QStringLiteral("lb_text"));
  lb_text->setGeometry(QRect(90, 30, 201, 51));
  lb_text->setWordWrap(true);  // a long line wraps inside the fixed label instead of being cut
  setWindowTitle(tr("Waiting window"));
  lb_gif->setText(QString());
  lb_text->setText(tr("Uploading data, please wait..."));
}

void PromptWaiting_Dlg::setOnlineLookup(OnlineLookup lookup) { m_lookup = std::move(lookup); }

// Looks the device up afresh on each call, so a removed device gives kDeviceGone instead of a
// stale pointer. The registry pointer is captured as is and must outlive the lookup.
PromptWaiting_Dlg::OnlineLookup PromptWaiting_Dlg::registryLookup(DeviceRegistry* registry) {
  return [registry](const QString& key) {
    ORV_DEV_INFO* dev = nullptr;
    if (registry) registry->getDevInfo(key, &dev);
    return dev ? dev->devIsOnline : kDeviceGone;
  };
}

void PromptWaiting_Dlg::setText(QString text) { lb_text->setText(text); }
QString PromptWaiting_Dlg::text() const { return lb_text->text(); }

void PromptWaiting_Dlg::startCheck(const ORV_DEV_INFO* device, int budgetMs) {
  if (!device) return;
  startCheck(fieldText(device->key), budgetMs);
}

void PromptWaiting_Dlg::startCheck(const QString& deviceKey, int budgetMs) {
  if (!m_timer) m_timer = new QTimer(this);
  m_pollCount = 0;
  m_deviceKey = deviceKey;
  m_hasDevice = true;
  // Whole intervals only: a budget shorter than one interval gives 0, yet the first tick still
  // asks once before rejecting, as 1 >= 0.
  m_pollLimit = budgetMs / kPollIntervalMs;
  // The timer is reused by later checks; without UniqueConnection each restart would add another
  // slot call per tick.
  connect(m_timer, &QTimer::timeout, this, &PromptWaiting_Dlg::slotCheckTimeout, Qt::UniqueConnection);
  m_timer->start(kPollIntervalMs);
}

bool PromptWaiting_Dlg::isChecking() const { return m_timer && m_timer->isActive(); }

void PromptWaiting_Dlg::slotCheckTimeout() {
  if (!m_hasDevice) return;
  // Without a lookup the device counts as offline and the budget runs down.
  const int online = m_lookup ? m_lookup(m_deviceKey) : 0;
  if (online == 1) {
    m_timer->stop();
    accept();
    return;
  }
  if (online == kDeviceGone) {
    // The device was removed while we waited: nothing left to wait for.
    m_timer->stop();
    reject();
    return;
  }
  ++m_pollCount;
  if (m_pollCount >= m_pollLimit) {
    m_timer->stop();
    reject();
  }
}

void PromptWaiting_Dlg::done(int result) {
  // However the dialog ends (online, budget, Escape), no poll outlives it.
  if (m_timer) m_timer->stop();
  m_hasDevice = false;
  QDialog::done(result);
}
