/*
 * Names the running build and the place where an offer's installer is kept, and decides whether a
 * downloaded installer may be started here. Both name parts come from clientBuildTag(), split at
 * its first underscore.
 */
#include "upgrade/upgrade_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSysInfo>

#include "app/client_config.h"
#include "core/globals.h"
#include "core/text_utils.h"
#include "function/client_types.h"

QString processorWord() { return clientBuildTag().split(QLatin1Char('_')).first(); }

// Takes everything after the first underscore, later ones included: a tag x64_2.1_beta gives
// 2.1_beta here and x64 in processorWord(). Without an underscore the version is empty.
QString clientVersion() { return clientBuildTag().section(QLatin1Char('_'), 1); }

QString buildDescription() {
  return clientVersion() + QStringLiteral(" (") + QSysInfo::buildCpuArchitecture() + QStringLiteral(")");
}

QString upgradeFilesDir() {
  const QString root = g_appDirPath.isEmpty() ? QDir::currentPath() : g_appDirPath;
  return QDir(root).filePath(QStringLiteral("upgrade_files"));
}

// The version text goes through safeFolderName() as it becomes part of a file name; the version
// code keeps offers with equal version texts apart.
QString installerFileName(const TUpgradeInfo& info) {
  return QStringLiteral("kalmora-pc-") + processorWord() + QStringLiteral("_") + safeFolderName(info.version) +
         QStringLiteral("_") + QString::number(info.versionCode) + QStringLiteral(".exe");
}

QString installerPath(const TUpgradeInfo& info) { return QDir(upgradeFilesDir()).filePath(installerFileName(info)); }

bool mayStartDownloadedInstaller() {
  // A missing setting reads as 0, so starting installers is off unless it is exactly 1.
  return ClientConfig::getInstance()->value(QStringLiteral("UI_CONFIG/RunDownloadedInstaller"), 0).toInt() == 1;
}

// The first failed check gives the reason; why may be null and is left untouched on success.
bool downloadedInstallerRunsHere(const QString& path, QString* why) {
  const auto refuse = [why](const QString& text) {
    if (why) *why = text;
    return false;
  };
  const QFileInfo file(path);
  if (!file.isFile()) return refuse(QCoreApplication::translate("UpgradeFiles", "the file is missing"));
#ifndef Q_OS_WIN
  if (file.suffix().compare(QLatin1String("exe"), Qt::CaseInsensitive) == 0)
    return refuse(QCoreApplication::translate("UpgradeFiles", "it is a Windows installer"));
#endif
  if (!mayStartDownloadedInstaller())
    return refuse(QCoreApplication::translate("UpgradeFiles", "starting downloaded installers is turned off"));
  if (!file.isExecutable()) return refuse(QCoreApplication::translate("UpgradeFiles", "the file is not executable"));
  return true;
}
