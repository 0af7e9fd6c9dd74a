// System probes: the wmic parsers on fixture texts, the Linux sources on
// fixture trees, and the fallbacks when no command exists.
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "function/system_info_probe.h"

namespace {

struct WmicCase {
  const char* name;
  const char* output;
  int cores, freeMb, totalMb, bits;
  const char* text;
};

class ProbeRunner {
 public:
  explicit ProbeRunner(QByteArray out, bool started = true) {
    SystemInfoProbe::instance()->setCommandRunner([out, started, this](const QString& line, QByteArray* o) {
      lines.append(line);
      *o = out;
      return started;
    });
    SystemInfoProbe::instance()->resetCaches();
  }
  ~ProbeRunner() {
    SystemInfoProbe::instance()->setCommandRunner(nullptr);
    SystemInfoProbe::instance()->resetCaches();
  }
  QStringList lines;
};

void writeFile(const QString& path, const QByteArray& text) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(text);
}

}  // namespace

TEST(WmicParsers, TableOfOutputs) {
  const WmicCase cases[] = {
      {"value", "Name  \r\n6  \r\n\r\n", 6, 0, 0, 32, "6"},
      {"header only", "NumberOfCores  ", 0, 0, 0, 0, ""},
      {"header and an empty line", "NumberOfCores  \r\n", 0, 0, 0, 32, ""},
      {"empty", "", 0, 0, 0, 0, ""},
      {"trailing spaces", "X\r\n8        \r\n", 8, 0, 0, 32, "8"},
      {"kilobytes", "FreePhysicalMemory\r\n2097152\r\n", 2097152, 2048, 2, 32, "2097152"},
      {"bytes", "TotalPhysicalMemory\r\n17179869184\r\n", 0, 16777216, 16384, 32, "17179869184"},
      {"64-bit", "OSArchitecture\r\n64-bit  \r\n", 0, 0, 0, 64, "64-bit"},
      {"two spaces inside", "Name\r\nIntel  Core\r\n", 0, 0, 0, 32, "Intel"},
      {"not a number", "NumberOfCores\r\nabc\r\n", 0, 0, 0, 32, "abc"},
  };
  for (const WmicCase& c : cases) {
    SCOPED_TRACE(c.name);
    const QString out = QString::fromUtf8(c.output);
    EXPECT_EQ(SystemInfoProbe::parseCoreCount(out), c.cores);
    EXPECT_EQ(SystemInfoProbe::parseFreeMemory(out), c.freeMb);
    EXPECT_EQ(SystemInfoProbe::parseTotalMemory(out), c.totalMb);
    EXPECT_EQ(SystemInfoProbe::parseOsBits(out), c.bits);
    EXPECT_EQ(SystemInfoProbe::wmicValue(out, nullptr), QString::fromUtf8(c.text));
  }
}

TEST(WmicParsers, GpuValueList) {
  QStringList names;
  const QString out = QStringLiteral(
      "\r\n\r\nAdapterRAM=1073741824\r\nName=Card A\r\n\r\nAdapterRAM=0\r\nName=Basic Display\r\n\r\n"
      "AdapterRAM=\r\nName=Empty\r\n\r\nAdapterRAM= 2147483648 \r\nName= Card B\r\n");
  EXPECT_EQ(SystemInfoProbe::parseGpuValueList(out, &names), 3072);
  EXPECT_EQ(names, (QStringList{QStringLiteral("Card A"), QStringLiteral(" Card B")}));
  EXPECT_EQ(SystemInfoProbe::parseGpuValueList(QStringLiteral("only one line"), &names), -1);
  EXPECT_TRUE(names.isEmpty());
}

TEST(WmicParsers, OsCaptionLine) {
  QString name, version;
  const QString out = QStringLiteral(
      "Caption                   InstallDate                LastBootUpTime             Version     \r\n"
      "Microsoft Windows 10 Pro  20230101120000.000000+060  20240101080000.500000+060  10.0.19045  \r\n\r\n");
  ASSERT_TRUE(SystemInfoProbe::parseOsCaptionLine(out, &name, &version));
  EXPECT_EQ(name, QStringLiteral("Windows10"));
  EXPECT_EQ(version, QStringLiteral("10.0.19045"));
  EXPECT_FALSE(SystemInfoProbe::parseOsCaptionLine(QStringLiteral("Caption\r\nLinux  a  b  c\r\n"), &name, &version));
  EXPECT_FALSE(SystemInfoProbe::parseOsCaptionLine(QStringLiteral("Caption"), &name, &version));
}

// Without a runner installed nothing is started: a "wmic" first on PATH (here
// a script that leaves a mark) is never run, and each probe fails at once.
TEST(CommandProbes, TheBuiltInRunnerStartsNothingFromPath) {
  QTemporaryDir bin;
  ASSERT_TRUE(bin.isValid());
  const QString mark = bin.path() + "/ran";
  writeFile(bin.path() + "/wmic", ("#!/bin/sh\ntouch '" + mark + "'\necho NumberOfCores\necho 64\n").toUtf8());
  QFile::setPermissions(bin.path() + "/wmic", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  const QByteArray oldPath = qgetenv("PATH");
  qputenv("PATH", bin.path().toUtf8() + ":" + oldPath);
  SystemInfoProbe* p = SystemInfoProbe::instance();
  p->setCommandRunner(nullptr);
  p->resetCaches();
  EXPECT_EQ(p->getCpuCoreCountByWmic(), -1);
  EXPECT_EQ(p->getTotalMemoryByWmic(), -1);
  EXPECT_TRUE(p->getOsNameByWmic().isEmpty());
  qputenv("PATH", oldPath);
  p->resetCaches();
  EXPECT_FALSE(QFile::exists(mark));
}

TEST(CommandProbes, UseTheRunnerAndFailWithoutIt) {
  {
    ProbeRunner runner("NumberOfCores  \r\n12  \r\n");
    EXPECT_EQ(SystemInfoProbe::instance()->getCpuCoreCountByWmic(), 12);
    EXPECT_EQ(runner.lines, QStringList{QStringLiteral("wmic cpu get NumberOfCores")});
  }
  {
    ProbeRunner runner(QByteArray(), false);
    SystemInfoProbe* p = SystemInfoProbe::instance();
    EXPECT_EQ(p->getCpuCoreCountByWmic(), -1);
    EXPECT_EQ(p->getTotalMemoryByWmic(), -1);
    EXPECT_EQ(p->getFreeMemoryByWmic(), -1);
    EXPECT_EQ(p->getOsBitsByWmic(), -1);
    QStringList names{QStringLiteral("stale")};
    EXPECT_EQ(p->getGpuInfoByWmic(&names), -1);
    EXPECT_TRUE(names.isEmpty());
    EXPECT_TRUE(p->getCpuNameByWmic().isEmpty());
    EXPECT_TRUE(p->getOsVersionByWmic().isEmpty());
  }
}

TEST(CommandProbes, OsVersionIsCachedOnceKnown) {
  ProbeRunner runner("Version  \r\n10.0.19045  \r\n");
  SystemInfoProbe* p = SystemInfoProbe::instance();
  EXPECT_EQ(p->getOsVersionByWmic(), QStringLiteral("10.0.19045"));
  EXPECT_EQ(p->getOsVersion(), QStringLiteral("10.0.19045"));
  EXPECT_EQ(p->getOsVersionByWmic(), QStringLiteral("10.0.19045"));
  EXPECT_EQ(runner.lines.size(), 1);
}

TEST(LinuxProbes, FixtureTrees) {
  QTemporaryDir root;
  const QString r = root.path();
  writeFile(r + "/proc/cpuinfo",
            "processor\t: 0\nmodel name\t: Test CPU 9000\nphysical id\t: 0\ncore id\t: 0\n\n"
            "processor\t: 1\nmodel name\t: Test CPU 9000\nphysical id\t: 0\ncore id\t: 0\n\n"
            "processor\t: 2\nmodel name\t: Test CPU 9000\nphysical id\t: 0\ncore id\t: 1\n\n");
  writeFile(r + "/proc/meminfo", "MemTotal:       16384000 kB\nMemFree:  100 kB\nMemAvailable:    8192000 kB\n");
  writeFile(r + "/proc/self/status", "Name:\tx\nVmRSS:\t  204800 kB\n");
  writeFile(r + "/etc/os-release", "NAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n");
  // Two identical cards count once; a card without video memory is skipped.
  for (const char* card : {"card0", "card1", "card2"}) {
    const QString dev = r + "/sys/class/drm/" + card + "/device/";
    writeFile(dev + "vendor", QByteArray(card) == "card2" ? "0x8086\n" : "0x1002\n");
    writeFile(dev + "device", "0x73bf\n");
    writeFile(dev + "uevent", "DRIVER=amdgpu\n");
    if (QByteArray(card) != "card2") writeFile(dev + "mem_info_vram_total", "8589934592\n");
  }
  QDir().mkpath(r + "/sys/class/drm/card0-HDMI-A-1");

  SystemInfoProbe::Roots roots;
  roots.proc = r + "/proc";
  roots.sys = r + "/sys";
  roots.etc = r + "/etc";
  SystemInfoProbe* p = SystemInfoProbe::instance();
  p->setRoots(roots);
  EXPECT_EQ(p->getCpuName(), QStringLiteral("Test CPU 9000"));
  EXPECT_EQ(p->getCpuCoreCount(), 2);
  EXPECT_EQ(p->getTotalMemory(), 16000);
  EXPECT_EQ(p->getFreeMemory(), 8000);
  EXPECT_EQ(p->getAppUsedMemory(), 200);
  EXPECT_EQ(p->getOsName(), QStringLiteral("Debian GNU/Linux 12 (bookworm)"));
  QStringList names;
  EXPECT_EQ(p->getGpuInfo(&names), 8192);
  EXPECT_EQ(names, QStringList{QStringLiteral("amdgpu [1002:73bf]")});

  // Nothing to read: the documented failure values.
  SystemInfoProbe::Roots empty;
  empty.proc = empty.sys = empty.etc = r + "/nowhere";
  p->setRoots(empty);
  EXPECT_EQ(p->getCpuCoreCount(), -1);
  EXPECT_EQ(p->getTotalMemory(), -1);
  EXPECT_EQ(p->getFreeMemory(), -1);
  EXPECT_EQ(p->getAppUsedMemory(), -1);
  EXPECT_TRUE(p->getCpuName().isEmpty());
  EXPECT_EQ(p->getGpuInfo(&names), -1);
  p->setRoots(SystemInfoProbe::Roots());
}

TEST(LinuxProbes, SmallParsers) {
  EXPECT_EQ(SystemInfoProbe::bitsFromMachine("x86_64"), 64);
  EXPECT_EQ(SystemInfoProbe::bitsFromMachine("aarch64"), 64);
  EXPECT_EQ(SystemInfoProbe::bitsFromMachine("i686"), 32);
  EXPECT_EQ(SystemInfoProbe::bitsFromMachine("armv7l"), 32);
  EXPECT_EQ(SystemInfoProbe::bitsFromMachine("weird"), -1);
  EXPECT_EQ(SystemInfoProbe::versionFromRelease("6.1.0-18-amd64"), QStringLiteral("6.1.0"));
  EXPECT_EQ(SystemInfoProbe::versionFromRelease("5.10"), QStringLiteral("5.10.0"));
  EXPECT_TRUE(SystemInfoProbe::versionFromRelease("x").isEmpty());
  const unsigned char mac[6] = {0x00, 0x1a, 0x2b, 0xc3, 0xd4, 0xef};
  EXPECT_EQ(SystemInfoProbe::formatMac(mac), QStringLiteral("00:1A:2B:C3:D4:EF"));
  EXPECT_TRUE(SystemInfoProbe::isIPv4Address("192.168.1.255"));
  EXPECT_FALSE(SystemInfoProbe::isIPv4Address("192.168.1.256"));
  EXPECT_FALSE(SystemInfoProbe::isIPv4Address(""));
  EXPECT_FALSE(SystemInfoProbe::isIPv4Address("1.2.3"));
}

TEST(LinuxProbes, BuildVersionForm) {
  const QString v = SystemInfoProbe::getBuildVersion();
  // "x32_1.0.12.3 Mar  5 2026 19:24:27": tag, date as __DATE__, time as __TIME__.
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^x32_1\\.0\\.12\\.3 [A-Z][a-z]{2} [ 1-3]\\d \\d{4} \\d{2}:\\d{2}:\\d{2}$"))
                  .match(v)
                  .hasMatch())
      << v.toStdString();
}
