/*
 * Finds skin files on disk first and falls back to the copy built into the resources; when neither
 * exists, the disk path is returned unchanged.
 */
#include "widgets/skin.h"

#include <QFileInfo>

#include "resources/client_resources.h"

namespace skin {

void ensureResources() { initClientResources(); }

QString resolve(const QString& path) {
  if (path.isEmpty() || path.startsWith(QLatin1Char(':')) || QFileInfo::exists(path)) return path;
  ensureResources();
  const int at = path.indexOf(QLatin1String("/Skin/Default/"));
  if (at >= 0) {
    // Keeps the part from the marker on: "/opt/app/Skin/Default/a/b.png" becomes
    // ":/Skin/Default/a/b.png".
    const QString twin = QLatin1Char(':') + path.mid(at);
    if (QFileInfo::exists(twin)) return twin;
  }
  return path;
}

QString file(const QString& appDir, const QString& folder, const QString& name) {
  return resolve(appDir + QStringLiteral("/Skin/Default/") + folder + QLatin1Char('/') + name);
}

QString appFile(const QString& appDir, const QString& name) {
  const QString onDisk = appDir + QLatin1Char('/') + name;
  // A file beside the program overrides the built-in one.
  if (QFileInfo::exists(onDisk)) return onDisk;
  ensureResources();
  const QString twin = QStringLiteral(":/") + name;
  return QFileInfo::exists(twin) ? twin : onDisk;
}

}  // namespace skin
