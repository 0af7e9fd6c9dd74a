/*
 * Resolves the application and skin folders: a non-empty override wins, otherwise the default is
 * worked out anew on each call. The overrides are function-local statics, created on first use.
 */
#include "app_paths.h"

#include <QCoreApplication>

#include "os/data_root.h"

namespace clipvane {

namespace {
QString& overrideFolder() {
  static QString f;
  return f;
}
}  // namespace

QString appFolder() {
  if (!overrideFolder().isEmpty()) return overrideFolder();
  QString root = QString::fromStdString(os::dataRoot());
  if (root.isEmpty()) root = QCoreApplication::applicationDirPath();
  return root;
}

void setAppFolder(const QString& folder) {
  // Trailing slashes are cut, but a lone "/" stays: "/a//" becomes "/a".
  overrideFolder() = folder;
  while (overrideFolder().size() > 1 && overrideFolder().endsWith('/')) overrideFolder().chop(1);
}

QString& skinOverride() {
  static QString f;
  return f;
}

QString skinFolder() {
  if (!skinOverride().isEmpty()) return skinOverride();
  return QCoreApplication::applicationDirPath() + "/Skin/Clipvane/";
}

void setSkinFolder(const QString& folder) { skinOverride() = folder; }

}  // namespace clipvane
