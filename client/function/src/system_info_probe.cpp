/*
 * Collects facts about the machine: graphics, processor, memory, disk serial, MAC address and
 * operating system. The native probes read text files below the proc, sys, etc and run roots or
 * ask the kernel through uname and stat, then hand the text to parsers that work on their
 * arguments alone. The ByWmic probes send a command line through runCommand and parse the table
 * that comes back. Failure is told by value, -1 for a number and an empty string for text, though
 * several table parsers give 0 when the command ran but printed too little. The MAC address and
 * the OS version are kept in the shared instance until resetCaches.
 */
#include "function/system_info_probe.h"

#include "core/build_tag.h"
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTextCodec>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/utsname.h>

#include <cstdio>
#include <vector>

#include "core/net_utils.h"
#include "os/net_adapters.h"
#include "core/log_categories.h"

namespace {

// The commands the probes name are Windows programs with no Linux source.
// Nothing is looked up on PATH or started (a program of that name there is
// not the system's, and the client core asks on the GUI thread at start-up):
// every command probe gives its failure value at once.
bool defaultRunner(const QString& commandLine, QByteArray* output) {
  (void)commandLine;
  (void)output;
  return false;
}

// Empty parts are kept because callers go by position: index 0 is the column header and index 1
// the first value. Text without a CRLF comes back as one line, which callers take as no data.
QStringList wmicLines(const QString& output) {
  return output.split(QStringLiteral("\r\n"), Qt::KeepEmptyParts);
}

}  // namespace

// Built on the first call and shared from then on, so a runner, roots or cached value set through
// one caller is seen by the others.
SystemInfoProbe* SystemInfoProbe::instance() {
  static SystemInfoProbe probe;
  return &probe;
}

// An empty runner brings the default one back, since runCommand tests m_runner before calling it.
void SystemInfoProbe::setCommandRunner(CommandRunner runner) { m_runner = std::move(runner); }
// Paths are formed as root plus "/name", so a root carries no trailing slash. A cached MAC address
// or OS version outlives the change until resetCaches is called.
void SystemInfoProbe::setRoots(const Roots& roots) { m_roots = roots; }
void SystemInfoProbe::resetCaches() {
  m_macAddress.clear();
  m_osVersion.clear();
}

// On failure *output is left untouched, so callers have to look at the return value first.
bool SystemInfoProbe::runCommand(const QString& command, QString* output) {
  QByteArray bytes;
  const bool ok = m_runner ? m_runner(command, &bytes) : defaultRunner(command, &bytes);
  if (!ok) return false;
  // Command output is in the encoding of the system locale, not necessarily UTF-8; fromLocal8Bit
  // stands in when the codec is not found.
  QTextCodec* codec = QTextCodec::codecForName("System");
  *output = codec ? codec->toUnicode(bytes) : QString::fromLocal8Bit(bytes);
  return true;
}

// A file that is missing, unreadable or empty gives the same empty string, which the parsers turn
// into their own failure value. The read is bounded at 1 MiB by count and not by file size, as
// files in proc report a size of 0.
QString SystemInfoProbe::readText(const QString& path) const {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return QString();
  return QString::fromUtf8(f.read(1 << 20));
}

// ---------------------------------------------------------------------------
// wmic parsers

QString SystemInfoProbe::wmicValue(const QString& output, bool* ok) {
  // Takes the second line up to its first double space, because the columns are padded with
  // blanks. "NumberOfCores  " followed by "8      " gives "8", while single spaces inside a
  // processor name survive. ok may be null when the caller is content with an empty string.
  const QStringList lines = wmicLines(output);
  if (lines.size() < 2) {
    if (ok) *ok = false;
    return QString();
  }
  if (ok) *ok = true;
  return lines.at(1).split(QStringLiteral("  "), Qt::KeepEmptyParts).first();
}

// Gives 0 both for a missing value line and for text that is no number.
int SystemInfoProbe::parseCoreCount(const QString& output) {
  bool ok = false;
  const QString v = wmicValue(output, &ok);
  if (!ok) return 0;
  return v.toInt();
}

int SystemInfoProbe::parseFreeMemory(const QString& output) {
  bool ok = false;
  const QString v = wmicValue(output, &ok);
  if (!ok) return 0;
  // The value is in KB and the result in MB, rounded down: 16777216 gives 16384.
  return static_cast<int>(v.toDouble() * (1.0 / 1024));
}

int SystemInfoProbe::parseTotalMemory(const QString& output) {
  bool ok = false;
  const QString v = wmicValue(output, &ok);
  if (!ok) return 0;
  // The value is in bytes, too large for an int on common machines, hence the way through double:
  // 17179869184 gives 16384 MB.
  return static_cast<int>(v.toDouble() * (1.0 / 1048576));
}

int SystemInfoProbe::parseOsBits(const QString& output) {
  bool ok = false;
  const QString v = wmicValue(output, &ok);
  if (!ok) return 0;
  // "64-bit" gives 64; other text on the value line, even an empty one, counts as 32.
  return v.contains(QStringLiteral("64")) ? 64 : 32;
}

// Reads "key=value" lines in which the name of an adapter directly follows its AdapterRAM line.
// Returns the summed memory in MB, 0 when no adapter has memory, and -1 when there are fewer than
// two lines. The loop starts at index 1, so the first line is not examined.
int SystemInfoProbe::parseGpuValueList(const QString& output, QStringList* names) {
  if (names) names->clear();
  const QStringList lines = wmicLines(output);
  if (lines.size() < 2) return -1;
  qint64 total = 0;
  for (int i = 1; i < lines.size(); ++i) {
    const QString& line = lines.at(i);
    if (!line.contains(QStringLiteral("AdapterRAM"))) continue;
    const QStringList kv = line.split(QLatin1Char('='));
    const qint64 ram = kv.size() > 1 ? static_cast<qint64>(kv.at(1).trimmed().toDouble()) : 0;
    // An adapter without memory is left out of the names too, so the list matches the adapters in
    // the sum.
    if (ram == 0) continue;
    total += ram;
    if (i + 1 < lines.size()) {
      const QStringList nameKv = lines.at(i + 1).split(QLatin1Char('='));
      if (nameKv.size() > 1 && names) names->append(nameKv.at(1));
    }
  }
  return static_cast<int>(total / 1048576);
}

// Looks for the first row after the header whose first column contains "win" and which has at
// least four parts. "Microsoft Windows 10 Pro  A  B  10.0" gives the name "Windows10" and the
// version "10.0". Empty parts are kept, so index 3 counts two-space gaps rather than visible
// columns. When no row fits, both outputs stay empty.
bool SystemInfoProbe::parseOsCaptionLine(const QString& output, QString* osName, QString* osVersion) {
  osName->clear();
  osVersion->clear();
  const QStringList lines = wmicLines(output);
  if (lines.size() < 2) return false;
  for (int i = 1; i < lines.size(); ++i) {
    const QStringList parts = lines.at(i).split(QStringLiteral("  "), Qt::KeepEmptyParts);
    if (parts.size() <= 3 || !parts.first().contains(QStringLiteral("win"), Qt::CaseInsensitive)) continue;
    const QStringList words = parts.first().split(QLatin1Char(' '));
    for (int w = 0; w < words.size(); ++w) {
      // The name is the first word containing "win" joined to the next one without a space, or
      // that word alone at the end of the caption.
      if (!words.at(w).contains(QStringLiteral("win"), Qt::CaseInsensitive)) continue;
      *osName = words.at(w) + (w + 1 < words.size() ? words.at(w + 1) : QString());
      break;
    }
    *osVersion = parts.at(3);
    return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// Linux source parsers

int SystemInfoProbe::coreCountFromCpuInfo(const QString& cpuinfo) {
  // Counts physical cores as distinct pairs of package and core id, so hardware threads of one
  // core count once: eight processor blocks with physical id 0 and core ids 0 to 3, each twice,
  // give 4.
  QSet<QString> cores;
  int processors = 0;
  QString physical, core;
  auto flush = [&]() {
    if (!core.isEmpty()) cores.insert(physical + QLatin1Char(':') + core);
    physical.clear();
    core.clear();
  };
  for (const QString& raw : cpuinfo.split(QLatin1Char('\n'))) {
    const int colon = raw.indexOf(QLatin1Char(':'));
    if (colon < 0) {
      // A blank line ends the block of one processor. Both ids are cleared there so that they
      // cannot leak into the next block.
      if (raw.trimmed().isEmpty()) flush();
      continue;
    }
    const QString key = raw.left(colon).trimmed();
    const QString value = raw.mid(colon + 1).trimmed();
    if (key == QLatin1String("processor")) ++processors;
    else if (key == QLatin1String("physical id")) physical = value;
    else if (key == QLatin1String("core id")) core = value;
  }
  // The last block may end without a blank line; after one, this call adds nothing, because core
  // is already empty.
  flush();
  if (!cores.isEmpty()) return cores.size();
  // Processors that list no core id, as on many ARM systems, are counted by their "processor"
  // lines instead.
  return processors > 0 ? processors : -1;
}

QString SystemInfoProbe::cpuNameFromCpuInfo(const QString& cpuinfo) {
  // The order is a priority: the whole text is searched for one key before the next is tried. Case
  // matters, since x86 has a numeric "model" beside "model name", and "processor" holds an index.
  static const char* const keys[] = {"model name", "Model", "Hardware", "cpu model", "Processor"};
  for (const char* wanted : keys) {
    for (const QString& raw : cpuinfo.split(QLatin1Char('\n'))) {
      const int colon = raw.indexOf(QLatin1Char(':'));
      if (colon < 0) continue;
      if (raw.left(colon).trimmed() == QLatin1String(wanted)) {
        const QString v = raw.mid(colon + 1).trimmed();
        if (!v.isEmpty()) return v;
      }
    }
  }
  return QString();
}

// Also serves /proc/self/status, which has the same "Key: number kB" form. The colon in the prefix
// makes the key match as a whole, and simplified() turns tabs and runs of blanks into single
// spaces, so "MemTotal:   16384256 kB" gives 16384256. A key that is absent or has no number gives
// -1.
qint64 SystemInfoProbe::meminfoKb(const QString& meminfo, const char* key) {
  const QString prefix = QLatin1String(key) + QLatin1Char(':');
  for (const QString& line : meminfo.split(QLatin1Char('\n'))) {
    if (!line.startsWith(prefix)) continue;
    const QStringList parts = line.mid(prefix.size()).simplified().split(QLatin1Char(' '));
    bool ok = false;
    const qint64 v = parts.value(0).toLongLong(&ok);
    return ok ? v : -1;
  }
  return -1;
}

QString SystemInfoProbe::osReleaseValue(const QString& osRelease, const char* key) {
  // With the match at the line's start and the "=" included, NAME does not pick up PRETTY_NAME.
  const QString prefix = QLatin1String(key) + QLatin1Char('=');
  for (const QString& line : osRelease.split(QLatin1Char('\n'))) {
    if (!line.startsWith(prefix)) continue;
    QString v = line.mid(prefix.size()).trimmed();
    // Strips one pair of equal quotes; the length test keeps a value that is a single quote
    // character from counting as a pair. Escapes inside the quotes stay as written.
    if (v.size() >= 2 && (v.startsWith(QLatin1Char('"')) || v.startsWith(QLatin1Char('\''))) && v.endsWith(v.at(0)))
      v = v.mid(1, v.size() - 2);
    return v;
  }
  return QString();
}

// The patterns are anchored, so the whole machine name has to fit: "x86_64" gives 64, "i686" gives
// 32, and a name in neither list gives -1.
int SystemInfoProbe::bitsFromMachine(const QString& m) {
  static const QRegularExpression x32(QStringLiteral("^(i[3-6]86|armv[5-7].*|arm|mips|ppc)$"));
  static const QRegularExpression x64(QStringLiteral("^(x86_64|amd64|aarch64|arm64|ppc64.*|s390x|riscv64|mips64.*)$"));
  if (x64.match(m).hasMatch()) return 64;
  if (x32.match(m).hasMatch()) return 32;
  return -1;
}

// Keeps the leading numbers and fills missing ones with 0: "5.15.0-91-generic" gives "5.15.0" and
// "6.1" gives "6.1.0". Text that does not begin with a digit gives an empty string.
QString SystemInfoProbe::versionFromRelease(const QString& release) {
  static const QRegularExpression re(QStringLiteral("^(\\d+)(?:\\.(\\d+))?(?:\\.(\\d+))?"));
  const QRegularExpressionMatch m = re.match(release);
  if (!m.hasMatch()) return QString();
  auto part = [&](int i) { return m.captured(i).isEmpty() ? QStringLiteral("0") : m.captured(i); };
  return part(1) + QLatin1Char('.') + part(2) + QLatin1Char('.') + part(3);
}

// Reads six bytes from b, which the caller has to provide. The text is 17 characters long, and the
// 18th place in the buffer is for the terminating NUL.
QString SystemInfoProbe::formatMac(const unsigned char* b) {
  char text[18];
  std::snprintf(text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X", b[0], b[1], b[2], b[3], b[4], b[5]);
  return QString::fromLatin1(text);
}

// ---------------------------------------------------------------------------
// Graphics

int SystemInfoProbe::getGpuInfo(QStringList* names) {
  // Returns the dedicated memory of the graphics cards in MB. -1 means there is no drm directory,
  // while 0 means that no card reported memory of its own.
  if (names) names->clear();
  const QDir drm(m_roots.sys + QStringLiteral("/class/drm"));
  if (!drm.exists()) return -1;
  qint64 total = 0;
  QSet<QString> seen;
  int position = 0;
  const QStringList cards =
      drm.entryList(QStringList{QStringLiteral("card*")}, QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
  for (const QString& card : cards) {
    if (card.contains(QLatin1Char('-'))) continue;  // connectors (card0-HDMI-A-1)
    // Counted before the filters below, so the number in the log is the card's place among the
    // cards and not among the accepted ones.
    ++position;
    const QString dev = drm.filePath(card) + QStringLiteral("/device/");
    bool okVendor = false, okDevice = false;
    // sysfs gives the ids as hexadecimal text such as 0x1002, hence base 16.
    const uint vendor = readText(dev + QStringLiteral("vendor")).trimmed().toUInt(&okVendor, 16);
    const uint device = readText(dev + QStringLiteral("device")).trimmed().toUInt(&okDevice, 16);
    if (!okVendor || !okDevice) continue;
    // A driver that offers no such attribute yields empty text and so 0, and the card is then
    // skipped.
    const qint64 vram = readText(dev + QStringLiteral("mem_info_vram_total")).trimmed().toLongLong();
    if (vendor == 0x1414 || vram <= 0) continue;
    const QString pair = QStringLiteral("%1:%2").arg(vendor).arg(device);
    // A vendor and device pair is taken once; a further entry with the same pair adds neither
    // memory nor a name.
    if (seen.contains(pair)) continue;
    seen.insert(pair);
    total += vram;
    QString driver;
    // The prefix "DRIVER=" is 7 characters long. Without such a line the description falls back to
    // "GPU", as in "GPU [1002:73bf]".
    for (const QString& l : readText(dev + QStringLiteral("uevent")).split(QLatin1Char('\n')))
      if (l.startsWith(QLatin1String("DRIVER="))) driver = l.mid(7).trimmed();
    const QString description =
        QStringLiteral("%1 [%2:%3]").arg(driver.isEmpty() ? QStringLiteral("GPU") : driver)
            .arg(vendor, 4, 16, QLatin1Char('0')).arg(device, 4, 16, QLatin1Char('0'));
    if (names) names->append(description);
    qCDebug(lcFunction).noquote() << QStringLiteral("GPU %1:").arg(position);
    qCDebug(lcFunction).noquote() << "Description:" << description;
    qCDebug(lcFunction).noquote() << "Vendor ID:" << vendor;
    qCDebug(lcFunction).noquote() << "Device ID:" << device;
    qCDebug(lcFunction).noquote() << "Dedicated Video Memory:" << QStringLiteral("%1MB").arg(vram / 1048576);
    qCDebug(lcFunction).noquote() << "Dedicated System Memory:" << QStringLiteral("0MB");
    qCDebug(lcFunction).noquote() << "Shared System Memory:" << QStringLiteral("0MB");
  }
  // Divided after summing, so the rounding loss occurs once and not per card.
  return static_cast<int>(total / 1048576);
}

// The /value switch makes the command print the "key=value" lines that parseGpuValueList expects.
int SystemInfoProbe::getGpuInfoByWmic(QStringList* names) {
  if (names) names->clear();
  QString out;
  if (!runCommand(QStringLiteral("wmic path win32_VideoController get AdapterRAM,Name /value"), &out)) return -1;
  return parseGpuValueList(out, names);
}

// ---------------------------------------------------------------------------
// Processor

QString SystemInfoProbe::getCpuName() { return cpuNameFromCpuInfo(readText(m_roots.proc + QStringLiteral("/cpuinfo"))); }

QString SystemInfoProbe::getCpuNameByWmic() {
  QString out;
  if (!runCommand(QStringLiteral("wmic cpu get Name"), &out)) return QString();
  return wmicValue(out, nullptr);
}

int SystemInfoProbe::getCpuCoreCount() {
  const QString text = readText(m_roots.proc + QStringLiteral("/cpuinfo"));
  if (text.isEmpty()) return -1;
  return coreCountFromCpuInfo(text);
}

// -1 means the command did not run, 0 that its output held no usable count.
int SystemInfoProbe::getCpuCoreCountByWmic() {
  QString out;
  if (!runCommand(QStringLiteral("wmic cpu get NumberOfCores"), &out)) return -1;
  return parseCoreCount(out);
}

// ---------------------------------------------------------------------------
// Memory

int SystemInfoProbe::getTotalMemory() {
  const qint64 kb = meminfoKb(readText(m_roots.proc + QStringLiteral("/meminfo")), "MemTotal");
  // From kB to MB, rounded down: 16384256 gives 16000.
  return kb < 0 ? -1 : static_cast<int>(kb >> 10);
}

int SystemInfoProbe::getTotalMemoryByWmic() {
  QString out;
  if (!runCommand(QStringLiteral("wmic ComputerSystem get TotalPhysicalMemory"), &out)) return -1;
  return parseTotalMemory(out);
}

int SystemInfoProbe::getFreeMemory() {
  const QString meminfo = readText(m_roots.proc + QStringLiteral("/meminfo"));
  // MemAvailable also counts memory the kernel can reclaim, such as caches. Kernels that do not
  // report it leave MemFree, which is the lower figure.
  qint64 kb = meminfoKb(meminfo, "MemAvailable");
  if (kb < 0) kb = meminfoKb(meminfo, "MemFree");
  return kb < 0 ? -1 : static_cast<int>(kb >> 10);
}

int SystemInfoProbe::getFreeMemoryByWmic() {
  QString out;
  if (!runCommand(QStringLiteral("wmic OS get FreePhysicalMemory"), &out)) return -1;
  return parseFreeMemory(out);
}

// VmRSS is the part of this process that is resident in RAM, in kB, without what has been swapped
// out.
int SystemInfoProbe::getAppUsedMemory() {
  const qint64 kb = meminfoKb(readText(m_roots.proc + QStringLiteral("/self/status")), "VmRSS");
  return kb < 0 ? -1 : static_cast<int>(kb >> 10);
}

// ---------------------------------------------------------------------------
// Disk

QString SystemInfoProbe::getDiskSerialNumber(const QString& drive) {
  // drive is a path, and the disk is the one holding its file system. With st_dev 8:1, the link
  // /dev/block/8:1 below the sys root resolves to a directory ending in sda/sda1; its "partition"
  // file leads up to sda, whose number is 8:0. The serial then comes from sda/device/serial or,
  // failing that, from the udev record b8:0.
  struct stat st {};
  if (drive.isEmpty() || ::stat(QFile::encodeName(drive).constData(), &st) != 0) return QString();
  const QString majMin = QStringLiteral("%1:%2").arg(major(st.st_dev)).arg(minor(st.st_dev));
  // canonicalFilePath is empty when the link does not exist, as for file systems without a block
  // device of their own, such as tmpfs.
  QString node = QFileInfo(m_roots.sys + QStringLiteral("/dev/block/") + majMin).canonicalFilePath();
  if (node.isEmpty()) {
    qCDebug(lcFunction).noquote() << QStringLiteral("无法获取硬盘信息");
    return QString();
  }
  QString diskMajMin = majMin;
  if (QFileInfo::exists(node + QStringLiteral("/partition"))) {
    // The serial belongs to the whole disk, so both the directory and the device number move from
    // the partition to its parent.
    node = QFileInfo(node).absolutePath();
    diskMajMin = readText(node + QStringLiteral("/dev")).trimmed();
  }
  QString serial = readText(node + QStringLiteral("/device/serial"));
  // Drops the line end alone; blanks that pad the serial are kept.
  if (serial.endsWith(QLatin1Char('\n'))) serial.chop(1);
  if (!serial.isEmpty()) return serial;
  const QString udev = readText(m_roots.run + QStringLiteral("/udev/data/b") + diskMajMin);
  if (udev.isEmpty()) {
    qCDebug(lcFunction).noquote() << QStringLiteral("无法获取硬盘详细信息");
    return QString();
  }
  // The prefix "E:ID_SERIAL_SHORT=" is 18 characters long.
  for (const QString& l : udev.split(QLatin1Char('\n')))
    if (l.startsWith(QLatin1String("E:ID_SERIAL_SHORT="))) return l.mid(18);
  return QString();
}

QString SystemInfoProbe::getAppDiskSerialNumber() {
  // applicationDirPath needs the QCoreApplication object to exist already.
  return getDiskSerialNumber(QCoreApplication::applicationDirPath());
}

// ---------------------------------------------------------------------------
// Network adapters

QString SystemInfoProbe::getMacAddress() {
  // An empty result is not remembered, so the adapters are searched again on the next call, for
  // instance once a network card has come up.
  if (!m_macAddress.isEmpty()) return m_macAddress;
  m_macAddress = getMacAddressByAdapters();
  if (m_macAddress.isEmpty()) m_macAddress = getMacAddressByNetbios();
  return m_macAddress;
}

QString SystemInfoProbe::getMacAddressByAdapters() {
  std::vector<os::AdapterAddress> adapters;
  if (!os::listAdapterAddresses(&adapters)) return QString();
  QString result;
  // The loop does not stop at a hit, so with several suitable adapters the last one in the list
  // decides.
  for (const os::AdapterAddress& a : adapters) {
    if (a.isVirtual || a.loopback) continue;
    if (isVirtualAdapter(QString::fromStdString(a.name), QString::fromStdString(a.description))) continue;
    // 17 characters is the length of a full address such as AA:BB:CC:DD:EE:FF; adapters without
    // one are passed over.
    if (!a.operational || a.mac.size() != 17) continue;
    const QString type = readText(m_roots.sys + QStringLiteral("/class/net/") + QString::fromStdString(a.name) +
                                  QStringLiteral("/type")).trimmed();
    // An adapter whose type file cannot be read is still accepted; a type other than Ethernet
    // rules it out.
    if (!type.isEmpty() && type != QLatin1String("1")) continue;  // ARPHRD_ETHER
    result = QString::fromStdString(a.mac).toUpper();
  }
  return result;
}

// Has no source here, so getMacAddress stays empty when the adapters yield nothing.
QString SystemInfoProbe::getMacAddressByNetbios() { return QString(); }

// ---------------------------------------------------------------------------
// Operating system

int SystemInfoProbe::getOsBits() {
  // The machine name describes the running kernel rather than the build of this process.
  struct utsname u {};
  if (::uname(&u) != 0) return -1;
  return bitsFromMachine(QString::fromLatin1(u.machine));
}

int SystemInfoProbe::getOsBitsByWmic() {
  QString out;
  if (!runCommand(QStringLiteral("wmic os get osarchitecture"), &out)) return -1;
  return parseOsBits(out);
}

QString SystemInfoProbe::getOsNameByWmic() {
  QString out;
  if (!runCommand(QStringLiteral("wmic os get Caption"), &out)) return QString();
  return wmicValue(out, nullptr);
}

QString SystemInfoProbe::getOsName() {
  const QString text = readText(m_roots.etc + QStringLiteral("/os-release"));
  QString name = osReleaseValue(text, "PRETTY_NAME");
  if (name.isEmpty()) name = osReleaseValue(text, "NAME");
  return name;
}

QString SystemInfoProbe::getOsVersionByWmic() {
  // This cache is shared with getOsVersion: whichever of the two gets a version first settles the
  // answer of both until resetCaches.
  if (!m_osVersion.isEmpty()) return m_osVersion;
  QString out;
  if (!runCommand(QStringLiteral("wmic os get Version"), &out)) return QString();
  bool ok = false;
  const QString v = wmicValue(out, &ok);
  // A failure leaves the cache empty, so the command is tried again next time.
  if (!ok) return QString();
  m_osVersion = v;
  return v;
}

QString SystemInfoProbe::getOsVersion() {
  if (!m_osVersion.isEmpty()) return m_osVersion;
  struct utsname u {};
  QString v;
  if (::uname(&u) == 0) v = versionFromRelease(QString::fromLatin1(u.release));
  // The placeholder is cached like a real version, so later calls return it too.
  if (v.isEmpty()) v = QStringLiteral("0.0.0");
  m_osVersion = v;
  return v;
}

QString SystemInfoProbe::getBuildVersion() {
  // The date and time are those at which this source file was compiled, so they stay the same when
  // other files alone are rebuilt.
  return QStringLiteral("%1 %2 %3").arg(clientBuildTag(), QLatin1String(__DATE__), QLatin1String(__TIME__));
}

bool SystemInfoProbe::isIPv4Address(const QString& text) {
  if (text.isEmpty()) return false;
  static const QRegularExpression re(QStringLiteral("^(\\d{1,3}\\.){3}\\d{1,3}$"));
  if (!re.match(text).hasMatch()) return false;
  for (const QString& part : text.split(QLatin1Char('.'))) {
    bool ok = false;
    if (part.toInt(&ok) > 255 || !ok) return false;
  }
  return true;
}
