/*
 * Small helpers for program start and exit: render mode, instance key, font, heartbeat and restart
 * code. Only applyRenderModeFromConfig writes globals; called before the configuration is loaded,
 * it sees the default mode.
 */
#include "app/app_start.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QRegExp>

#include "app/client_config.h"
#include "os/data_root.h"
#include "os/heartbeat.h"

// Does nothing unless the event loop is running; the restart is left to whoever receives exec()'s
// result.
void restartApplication() { QCoreApplication::exit(kRestartExitCode); }

bool beatAppHeartbeat() {
  static os::HeartbeatWriter writer;
  const std::string& root = os::dataRoot();
  return !root.empty() && writer.beat(os::heartbeatPath(root));
}

RenderModeChoice renderModeChoice(int configuredMode) {
  switch (configuredMode) {
    case 0: return {0, false, true};
    case 1: return {1, false, false};
    default: return {0, true, true};  // 2, and what the configuration check lets through of no other mode
  }
}

RenderModeChoice applyRenderModeFromConfig() {
  BasicConfig basic{};
  // When the item cannot be read, the frame-image mode the program starts with holds.
  if (getConfigItem(CFG_ITEM_BASIC, &basic) != 0) basic.renderMode = 2;
  const RenderModeChoice choice = renderModeChoice(basic.renderMode);
  g_renderMode = choice.renderMode;
  g_frameImageRender = choice.frameImageRender;
  return choice;
}

// Different names can share a key: "A/B" with "C:D" gives "ABCD", as does "AB" with "CD".
QString instanceKey(const QString& organization, const QString& application) {
  QString key = organization + application;
  key.replace(QRegExp(QStringLiteral("[^\\w\\-. ]"), Qt::CaseSensitive, QRegExp::RegExp), QString());
  return key;
}

QString instanceKey(const QString& organization, const QString& application, const QString& dataRoot) {
  const QString key = instanceKey(organization, application);
  if (dataRoot.isEmpty()) return key;
  // Resolves links, so two spellings of one folder give one key; the result is empty for a missing
  // folder, whose path is then only tidied as text.
  const QString canonical = QFileInfo(dataRoot).canonicalFilePath();
  return key + QLatin1Char('@') + (canonical.isEmpty() ? QDir::cleanPath(dataRoot) : canonical);
}

QFont applicationFont(int primaryScreenWidth) {
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(12);
  // Replaces the pixel size: 2559 keeps 12 pixels, 2560 gets 12 points.
  if (primaryScreenWidth >= 2560) font.setPointSize(12);
  return font;
}
