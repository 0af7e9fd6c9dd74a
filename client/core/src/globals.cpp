#include "core/globals.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMutex>
#include <QWidget>

#include <cstring>

#include "os/data_root.h"

QString g_appDirPath;
QString& g_appDir = g_appDirPath;
QString g_installDirPath;

QString installDirPath() {
  return g_installDirPath.isEmpty() ? QString::fromStdString(os::executableDir()) : g_installDirPath;
}
QString g_appTitle = QStringLiteral("Kalmora");
QString& g_productName = g_appTitle;
std::atomic<int> g_renderMode{0};
bool direct3DViews() { return g_renderMode.load() == 1; }
std::atomic<bool> g_frameImageRender{true};
std::atomic<QWidget*> g_mainWindow{nullptr};

namespace {
QMutex& mainWindowPostLock() {
  static QMutex lock;
  return lock;
}
}  // namespace

bool postToMainWindow(QEvent* event) {
  if (!event) return false;
  QMutexLocker lock(&mainWindowPostLock());
  QWidget* target = g_mainWindow.load();
  if (!target) {
    delete event;
    return false;
  }
  QCoreApplication::postEvent(target, event, Qt::NormalEventPriority);
  return true;
}

void unpublishMainWindow(QWidget* window) {
  QMutexLocker lock(&mainWindowPostLock());
  QWidget* expected = window;
  g_mainWindow.compare_exchange_strong(expected, nullptr);
}
char g_localUserName[32] = {};
char g_cloudUserName[32] = {};
char g_cloudOwnerText[256] = {};

void setOwnerKey(char* buffer, int capacity, const char* text) {
  if (!buffer || capacity <= 0) return;
  size_t n = text ? strnlen(text, static_cast<size_t>(capacity - 1)) : 0;
  if (n) std::memcpy(buffer, text, n);
  std::memset(buffer + n, 0, static_cast<size_t>(capacity) - n);
}
