#pragma once
// Where a downloaded client installer goes, what it is called, and whether
// the client may start it.
//
// - The folder is "upgrade_files" in the data root (the application folder
//   of a portable install); files there are never removed by the client,
//   except one that failed its digest check.
// - The file name is "kalmora-pc-" + the processor word + "_" + the version
//   text + "_" + the version code + ".exe", with the server's version text
//   reduced to a safe file name (letters, digits, ". _ -"; ".." cannot stay),
//   so the installer always lies directly in that folder.
// - A downloaded installer is checked against the size and MD5 digest of the
//   same answer that named it; nothing more vouches for it. So on this
//   platform it is started only when the ini key
//   UI_CONFIG/RunDownloadedInstaller is 1 (default 0); its path is always
//   logged, and it is started with an argument list, never through a shell.
#include <QString>

#include "core/build_tag.h"

struct TUpgradeInfo;

// clientBuildTag() is the build tag the cloud knows the client by: processor
// word, "_", client version. Its processor word ("x32") names the original's
// installers, not this build: the about box shows buildDescription() instead.
// The part of the build tag in front of its first "_".
QString processorWord();
// The part after it: the client's version ("1.0.12.3").
QString clientVersion();
// What this build is, as the about box shows it: the version and the
// processor architecture it was built for ("1.0.12.3 (x86_64)").
QString buildDescription();
QString upgradeFilesDir();
QString installerFileName(const TUpgradeInfo& info);
QString installerPath(const TUpgradeInfo& info);
bool mayStartDownloadedInstaller();
// Whether the client can start the downloaded installer at path here: the ini
// key above allows it, the file is executable, and it is not a Windows
// program on another system. When not, *why (if given) says why. The client
// quits for an installer only when this holds and the installer started.
bool downloadedInstallerRunsHere(const QString& path, QString* why = nullptr);
