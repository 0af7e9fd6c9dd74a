#include "device/device_host.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QWidget>

#include <cstdlib>

#include "core/device_registry.h"
#include "core/globals.h"
#include "core/kalmora_event.h"

#ifdef KALMORA_HAVE_CLIENT_APP
#include "app/client_config.h"
#endif

namespace {
QMutex g_hostMutex;
QMutex g_credMutex;
bool g_credSet = false;
std::string g_defUser, g_defPassword;
}  // namespace

DeviceHost &DeviceHost::instance() {
  static DeviceHost host;
  return host;
}

void DeviceHost::setDeviceStatusUpdater(std::function<void(ORV_DEV_INFO *)> fn) {
  QMutexLocker l(&g_hostMutex);
  m_statusUpdater = std::move(fn);
}

void DeviceHost::updateDeviceStatus(ORV_DEV_INFO *dev) {
  std::function<void(ORV_DEV_INFO *)> fn;
  {
    QMutexLocker l(&g_hostMutex);
    fn = m_statusUpdater;
  }
  if (fn) fn(dev);
}

DevInfoPtr PlayerExceptionRecord::device() const {
  DeviceRegistry *registry = DeviceHost::instance().registry();
  if (!registry || key.isEmpty()) return nullptr;
  DevInfoPtr d = registry->devInfo(key);
  if (d && d->channelNo == channel) return d;
  return registry->devInfoByKeyAndChannel(key.toUtf8().constData(), channel);
}

QObject *DeviceHost::mainWindow() const { return g_mainWindow.load(); }

bool DeviceHost::renderWithDirect3D() const { return direct3DViews(); }

bool DeviceHost::postToMainWindow(int type, qint64 param1, qint64 param2) {
  return ::postToMainWindow(new KalmoraEvent(type, param1, param2));
}

void DeviceHost::setPatrolSource(std::function<bool()> fn) {
  QMutexLocker l(&g_hostMutex);
  m_patrol = std::move(fn);
}

bool DeviceHost::patrolOn() {
  std::function<bool()> fn;
  {
    QMutexLocker l(&g_hostMutex);
    fn = m_patrol;
  }
  if (fn) return fn();
#ifdef KALMORA_HAVE_CLIENT_APP
  LiveViewConfig cfg{};
  if (getConfigItem(CFG_ITEM_LIVE_VIEW, &cfg) == 0) return cfg.patrolOn != 0;
#endif
  return false;
}

void setDefaultDeviceCredentials(const std::string &user, const std::string &password) {
  QMutexLocker l(&g_credMutex);
  g_defUser = user;
  g_defPassword = password;
  g_credSet = true;
}

static void loadCredentialsLocked() {
  if (g_credSet) return;
  const char *u = std::getenv("KALMORA_DEFAULT_DEVICE_USER");
  const char *p = std::getenv("KALMORA_DEFAULT_DEVICE_PASSWORD");
  g_defUser = u ? u : "admin";
  g_defPassword = p ? p : "907315";
  g_credSet = true;
}

std::string defaultDeviceUser() {
  QMutexLocker l(&g_credMutex);
  loadCredentialsLocked();
  return g_defUser;
}

std::string defaultDevicePassword() {
  QMutexLocker l(&g_credMutex);
  loadCredentialsLocked();
  return g_defPassword;
}
