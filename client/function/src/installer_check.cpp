#include "function/installer_check.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <cmath>

bool verifyInstaller(const QString& path, const TUpgradeInfo& offer, QString* reason) {
  auto fail = [reason](const QString& why) {
    if (reason) *reason = why;
    return false;
  };
  const QFileInfo info(path);
  if (path.isEmpty() || !info.isFile()) return fail(QStringLiteral("no such file"));
  if (offer.fileMd5.trimmed().isEmpty()) return fail(QStringLiteral("the offer gives no digest"));
  if (offer.fileSize > 0 && std::llround(offer.fileSize) != info.size())
    return fail(QStringLiteral("size %1, offered %2").arg(info.size()).arg(std::llround(offer.fileSize)));
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return fail(f.errorString());
  QCryptographicHash md5(QCryptographicHash::Md5);
  if (!md5.addData(&f)) return fail(QStringLiteral("cannot read the file"));
  const QString digest = QString::fromLatin1(md5.result().toHex());
  if (digest.compare(offer.fileMd5.trimmed(), Qt::CaseInsensitive) != 0) return fail(QStringLiteral("digest differs"));
  if (reason) reason->clear();
  return true;
}
