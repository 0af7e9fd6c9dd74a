/*
 * Makes the client's build tag and cuts such a tag down to its last two version numbers.
 */
#include "core/build_tag.h"

#include <QStringList>

#ifndef KALMORA_BUILD_VERSION
#error "KALMORA_BUILD_VERSION is set by the build"
#endif

QString clientBuildTag() { return QStringLiteral("x32_" KALMORA_BUILD_VERSION); }

QString buildTagShortVersion(const QString &tag) {
  const QString version = tag.section(QLatin1Char('_'), 1);
  const QStringList numbers = version.split(QLatin1Char('.'));
  if (numbers.size() <= 2) return version;
  return numbers.mid(numbers.size() - 2).join(QLatin1Char('.'));
}
