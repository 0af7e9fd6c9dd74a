#include "core/build_tag.h"

#ifndef KALMORA_BUILD_VERSION
#error "KALMORA_BUILD_VERSION is set by the build"
#endif

QString clientBuildTag() { return QStringLiteral("x32_" KALMORA_BUILD_VERSION); }
