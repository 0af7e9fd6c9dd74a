#pragma once
// SystemInfoProbe: facts about the machine for the usage analytics and the
// client upgrade check.
//
// Most facts have two sources, offered as separate operations: a direct one
// and a command-line query through "wmic" whose text output is parsed. The
// callers choose the order. On Linux the direct sources are /proc, /sys,
// uname() and /etc/os-release; "wmic" does not exist there, so the command
// probes fail at once with their documented failure values, running nothing,
// unless a command runner is installed (tests install one that answers with
// fixture texts).
//
// Memory amounts are whole megabytes (1 048 576 bytes), truncated. A negative
// number (-1) means the source yielded nothing; the command number probes give
// 0 when the command ran but printed fewer than two lines.
//
// Two texts are cached once non-empty: the MAC address and the OS version.
// The object has no lock: it is filled on the GUI thread during start-up;
// afterwards only the crash report (two probes that touch no cache) and the
// client core's worker (which reads the cached OS version) use it.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

class SystemInfoProbe {
 public:
  static SystemInfoProbe* instance();

  // Runs one command line and hands back its standard output; false when it
  // did not run.
  using CommandRunner = std::function<bool(const QString& commandLine, QByteArray* output)>;
  // Null restores the built-in runner, which runs nothing and fails.
  void setCommandRunner(CommandRunner runner);
  // Folders the Linux sources are read from (tests point them at fixtures).
  struct Roots {
    QString proc = QStringLiteral("/proc");
    QString sys = QStringLiteral("/sys");
    QString etc = QStringLiteral("/etc");
    QString run = QStringLiteral("/run");
  };
  void setRoots(const Roots& roots);
  // Empties both caches (tests).
  void resetCaches();

  int getGpuInfo(QStringList* names);
  int getGpuInfoByWmic(QStringList* names);
  QString getCpuName();
  QString getCpuNameByWmic();
  int getCpuCoreCount();
  int getCpuCoreCountByWmic();
  int getTotalMemory();
  int getTotalMemoryByWmic();
  int getFreeMemory();
  int getFreeMemoryByWmic();
  int getAppUsedMemory();
  // Linux: drive is a path on the disk (a drive letter has no meaning here).
  QString getDiskSerialNumber(const QString& drive);
  QString getAppDiskSerialNumber();
  QString getMacAddress();
  QString getMacAddressByAdapters();
  QString getMacAddressByNetbios();  // no NetBIOS on Linux: always empty
  int getOsBits();
  int getOsBitsByWmic();
  QString getOsNameByWmic();
  QString getOsName();
  QString getOsVersionByWmic();
  QString getOsVersion();
  static QString getBuildVersion();
  static bool isIPv4Address(const QString& text);

  // The parsers of the command probes, on a command's raw output.
  // Lines: split at "\r\n" keeping empty parts; the value is the text of the
  // second line before its first pair of spaces. ok is false with fewer than
  // two lines.
  static QString wmicValue(const QString& output, bool* ok);
  static int parseCoreCount(const QString& output);     // 0 with fewer than two lines
  static int parseFreeMemory(const QString& output);    // KB -> MB
  static int parseTotalMemory(const QString& output);   // bytes -> MB
  static int parseOsBits(const QString& output);        // "64" -> 64, else 32
  static int parseGpuValueList(const QString& output, QStringList* names);  // -1 with fewer than two lines
  // The wmic output of "os get Caption,Version,InstallDate,LastBootUpTime":
  // true with the short name (e.g. "Windows10") and the version.
  static bool parseOsCaptionLine(const QString& output, QString* osName, QString* osVersion);

  // Linux source parsers (exposed for tests).
  static int coreCountFromCpuInfo(const QString& cpuinfo);        // -1 without processor records
  static QString cpuNameFromCpuInfo(const QString& cpuinfo);
  static qint64 meminfoKb(const QString& meminfo, const char* key);  // -1 when absent
  static QString osReleaseValue(const QString& osRelease, const char* key);
  static int bitsFromMachine(const QString& machine);             // -1 for an unknown one
  static QString versionFromRelease(const QString& release);      // "6.1.0-18-amd64" -> "6.1.0"
  static QString formatMac(const unsigned char* bytes);

  // Runs a command line through the runner; false when it failed. The output
  // is decoded with the system's codec.
  bool runCommand(const QString& command, QString* output);
  // The text of /etc/os-release ("" when unreadable).
  QString osReleaseText() const { return readText(m_roots.etc + QStringLiteral("/os-release")); }

 private:
  SystemInfoProbe() = default;
  QString readText(const QString& path) const;

  CommandRunner m_runner;
  Roots m_roots;
  QString m_macAddress;
  QString m_osVersion;
};
