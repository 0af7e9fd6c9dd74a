#pragma once
// The check a downloaded installer passes before it is started: the file
// exists, its size is the offered size (when the offer gives one) and its MD5
// digest is the offered one. An offer without a digest never passes.
#include <QString>

#include "function/client_types.h"

// True when the file may be run. *reason (optional) says why not.
bool verifyInstaller(const QString& path, const TUpgradeInfo& offer, QString* reason = nullptr);
