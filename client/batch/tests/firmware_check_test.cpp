// Firmware package checks: fixtures of both package kinds through the
// checks, the identifier match rules, the newest-file filter of a folder and
// the MD5 look-up of the cloud firmware folder.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QTemporaryDir>

#include <functional>

#include "batch/firmware_check.h"
#include "core/dev_info.h"
#include "firmware_fixtures.h"

using namespace batchtest;

namespace {

void setIdentity(ORV_DEV_INFO &d, const char *identify, const char *version = "") {
  std::strncpy(d.fileSystemId, identify, sizeof d.fileSystemId - 1);
  std::strncpy(d.versionText, version, sizeof d.versionText - 1);
}

struct FileCase {
  const char *name;
  std::function<QByteArray()> bytes;
  int expected;
};

QByteArray flipped(QByteArray b, int offset) {
  b[offset] = static_cast<char>(b[offset] ^ 0x5A);
  return b;
}

QByteArray cut(const QByteArray &b, int percent) { return b.left(b.size() * percent / 100); }

int zelHeaderSize(const QByteArray &b) {
  int size = 0;
  for (int i = 3; i >= 0; --i) size = (size << 8) | static_cast<unsigned char>(b[24 + i]);
  return size;
}

TEST(FirmwareFiles, ThroughTheChecks) {
  const QByteArray pkg = zelPackage("IPC_M1_A,IPC_M7_B");
  // Offsets of the areas the package reader checks.
  const int vaTable = 248, texts = 248 + 12 * 3, image = pkg.size() - 10;
  const FileCase cases[] = {
      {"valid package", [&] { return pkg; }, 1},
      {"fixed area byte", [&] { return flipped(pkg, 40); }, -3},
      {"fixed-area CRC byte", [&] { return flipped(pkg, 17); }, -3},
      {"va-mark table byte", [&] { return flipped(pkg, vaTable + 1); }, -3},
      {"tag text byte", [&] { return flipped(pkg, texts + 1); }, -3},
      {"image byte", [&] { return flipped(pkg, image); }, -3},
      {"file CRC byte", [&] { return flipped(pkg, 9); }, -3},
      {"magic byte: no package, no FIRMWARE88 header either", [&] { return flipped(pkg, 0); }, kFirmware88HeaderInvalid},
      {"FIRMWARE88 with the model", [] { return firmware88("IPC_M1_A;NVR_X"); }, 1},
      {"FIRMWARE88 for another model", [] { return firmware88("IPC_M9_Z"); }, 0},
      {"FIRMWARE88 with a damaged header", [] { return flipped(firmware88("IPC_M1_A"), 300); },
       kFirmware88HeaderInvalid},
      {"FIRMWARE88 cut inside its header", [] { return firmware88("IPC_M1_A").left(1000); }, kFirmware88HeaderInvalid},
      {"FIRMWARE88 cut to 60 %", [] { return cut(firmware88("IPC_M1_A"), 60); }, kFirmware88HeaderInvalid},
      {"FIRMWARE88 cut to its header and one byte",
       [] { return firmware88("IPC_M1_A").left(kFirmwarePackHeaderSize + 1); }, kFirmware88HeaderInvalid},
      {"FIRMWARE88 with a byte added", [] { return firmware88("IPC_M1_A") + 'x'; }, kFirmware88HeaderInvalid},
      {"package cut to 60 %", [&] { return cut(pkg, 60); }, -3},
      {"package cut to its header and one byte", [&] { return pkg.left(zelHeaderSize(pkg) + 1); }, -3},
      {"package with a byte added", [&] { return pkg + 'x'; }, -3},
      {"package larger than one piece of the body check",
       [] { return zelPackage("IPC_M1_A", "V9.0.0", 3 << 20); }, 1},
      {"7-byte file", [] { return QByteArray("ZELFMW2"); }, -3},
  };
  QTemporaryDir dir;
  ORV_DEV_INFO dev;
  setIdentity(dev, "IPC_M1_A");
  for (const FileCase &c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = writeFile(dir.filePath("f.bin"), c.bytes());
    EXPECT_EQ(checkFirmwareFile(&dev, path), c.expected);
  }
  EXPECT_EQ(checkFirmwareFile(&dev, QString()), -1);
  EXPECT_EQ(checkFirmwareFile(nullptr, dir.filePath("f.bin")), -1);
  EXPECT_EQ(checkFirmwareFile(&dev, dir.filePath("missing.bin")), -2);
}

// Cut to 32 bits, the length of a file 4 GiB longer than its FIRMWARE88
// header says would pass for the header's own size.
TEST(FirmwareFiles, Firmware88LongerThanItsSizeFieldCanTell) {
  QTemporaryDir dir;
  ORV_DEV_INFO dev;
  setIdentity(dev, "IPC_M1_A");
  const QByteArray fw = firmware88("IPC_M1_A");
  const QString path = writeFile(dir.filePath("long.bin"), fw);
  ASSERT_EQ(checkFirmwareFile(&dev, path), 1);
  QFile f(path);
  ASSERT_TRUE(f.resize(fw.size() + (qint64(1) << 32)));  // sparse: takes no disk
  f.close();
  EXPECT_EQ(checkFirmwareFile(&dev, path), kFirmware88HeaderInvalid);
}

struct MatchCase {
  const char *name;
  bool zel;              // package kind
  const char *listed;    // tag-4 text or model text
  const char *identify;  // the device's fileSystemIdentify
  const char *version;   // the device's fileSystemVersion
  int expected;
};

TEST(FirmwareMatch, Rules) {
  const MatchCase cases[] = {
      {"middle part found", true, "A_M1_B", "X_M1_Y", "", 1},
      {"another middle part", true, "A_M1_B", "X_M2_Y", "", -8},
      {"no identifier", true, "A_M1_B", "", "", -7},
      {"no tag-4 text", true, "", "X_M1_Y", "", -7},
      {"one underscore compared whole", true, "A_M1_B", "X_M1", "", -8},
      {"LiteOS form of a one-underscore identifier", true, "A_LITEOS_M1_B", "X_M1", "", 1},
      {"case matters", true, "A_m1_B", "X_M1_Y", "", -8},
      {"FIRMWARE88 identifier in the model text", false, "IPC-M1,X_M3", "X_M3", "", 1},
      {"FIRMWARE88 LiteOS form in the model text", false, "X_LITEOS_M3", "X_M3", "", 1},
      {"FIRMWARE88 identifier missing", false, "IPC-M1", "Z_Q", "", 0},
      {"FIRMWARE88 version prefix found", false, "IPC-M1;NVR", "", "IPC-M1-V5.1", 1},
      {"FIRMWARE88 version prefix not found", false, "NVR", "", "IPC-M1-V5.1", 2},
      {"FIRMWARE88 version without prefix matches nothing", false, "IPC-M1", "", "V5.1.2", 2},
      {"FIRMWARE88 empty model text", false, "", "", "IPC-M1-V5", 2},
  };
  QTemporaryDir dir;
  for (const MatchCase &c : cases) {
    SCOPED_TRACE(c.name);
    ORV_DEV_INFO dev;
    setIdentity(dev, c.identify, c.version);
    const QString path =
        writeFile(dir.filePath("m.bin"), c.zel ? zelPackage(c.listed) : firmware88(c.listed));
    EXPECT_EQ(checkFirmwareFile(&dev, path), c.expected);
  }
  EXPECT_EQ(liteOsIdentify("A_B"), QString("A_LITEOS_B"));
  EXPECT_EQ(liteOsIdentify("_AB"), QString("_AB"));
  EXPECT_EQ(identifyMiddlePart("A_LITEOS_B_C"), QString("_LITEOS_B"));
}

TEST(FirmwareFolder, NewestFilePerModel) {
  struct Case {
    int expected;
    const char *a, *b;
  } compare[] = {
      {-1, "A_M1_V1.2.0.0_x.bin", "A_M1_V1.10.0.0_y.bin"},
      {1, "A_M1_V2.bin_", "A_M1_V1.9.9.9_z"},
      {0, "A_M1_V1.2_x.bin", "A_M1_V1.2.0.0_y.bin"},
      {-2, "A_M1_V1.2.0.0_x.bin", "A_M2_V1.0.0.0_y.bin"},
      {-2, "firmware.bin", "A_M1_V1_x.bin"},
      {-2, "", "A_M1_V1_x.bin"},
  };
  for (const Case &c : compare) EXPECT_EQ(compareFirmwareFileNames(c.a, c.b), c.expected) << c.a << " " << c.b;

  QTemporaryDir dir;
  QDir(dir.path()).mkpath("sub");
  for (const char *name : {"A_M1_V1.2.0.0_x.bin", "A_M2_V1.0.0.0_y.bin", "firmware.bin", "image.BIN", "notes.txt",
                           "sub/A_M1_V1.10.0.0_y.bin"})
    writeFile(dir.filePath(name), "x");
  QStringList files;
  scanFirmwareDir(dir.path(), &files);
  EXPECT_EQ(files.size(), 4);  // the upper-case extension does not count
  keepNewestFirmwareFiles(&files);
  QStringList names;
  for (const QString &f : files) names << QFileInfo(f).fileName();
  names.sort();
  EXPECT_EQ(names, (QStringList{"A_M1_V1.10.0.0_y.bin", "A_M2_V1.0.0.0_y.bin", "firmware.bin"}));
}

TEST(FirmwareFolder, CloudFileFoundByMd5IgnoringCase) {
  QTemporaryDir dir;
  const QString folder = dir.filePath("cloudFirmware");
  QString path;
  EXPECT_FALSE(findFirmwareFileByMd5(folder, "00", &path));
  EXPECT_TRUE(QDir(folder).exists());  // made on first use
  writeFile(folder + "/other-name.bin", "payload");
  const QString md5 = QString::fromLatin1(QCryptographicHash::hash("payload", QCryptographicHash::Md5).toHex()).toUpper();
  ASSERT_TRUE(findFirmwareFileByMd5(folder, md5, &path));
  EXPECT_EQ(QFileInfo(path).fileName(), QString("other-name.bin"));
  EXPECT_FALSE(findFirmwareFileByMd5(folder, QString(), &path));
}

}  // namespace
