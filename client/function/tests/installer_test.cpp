// The installer check before a downloaded installer is run.
#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "function/installer_check.h"

TEST(InstallerCheck, SizeAndDigestMustMatch) {
  QTemporaryDir dir;
  const QString path = dir.path() + "/setup.bin";
  const QByteArray content = "installer bytes";
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(content);
  f.close();
  TUpgradeInfo offer;
  offer.fileSize = content.size();
  offer.fileMd5 = QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Md5).toHex()).toUpper();
  QString why;
  EXPECT_TRUE(verifyInstaller(path, offer, &why)) << why.toStdString();

  TUpgradeInfo wrongSize = offer;
  wrongSize.fileSize = content.size() + 1;
  EXPECT_FALSE(verifyInstaller(path, wrongSize, &why));
  TUpgradeInfo wrongDigest = offer;
  wrongDigest.fileMd5 = QString(32, '0');
  EXPECT_FALSE(verifyInstaller(path, wrongDigest, &why));
  TUpgradeInfo noDigest = offer;
  noDigest.fileMd5.clear();
  EXPECT_FALSE(verifyInstaller(path, noDigest, &why));
  EXPECT_FALSE(verifyInstaller(dir.path() + "/missing", offer, &why));
  TUpgradeInfo noSize = offer;
  noSize.fileSize = 0;
  EXPECT_TRUE(verifyInstaller(path, noSize, &why)) << "without a size the digest decides";
}
