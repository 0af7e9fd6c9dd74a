#include "batch/firmware_check.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <cstring>
#include <vector>

#include "core/dev_info.h"
#include "core/firmware_pack_header.h"
#include "core/fmw_header.h"
#include "core/log_writer.h"
#include "core/sys_utils.h"
#include "core/log_categories.h"

namespace {

// How much of a package body the CRC check reads at a time.
constexpr qint64 kBodyPiece = qint64(1) << 20;

QString devText(const char *field, size_t size) { return QString::fromUtf8(field, static_cast<int>(strnlen(field, size))); }

}  // namespace

QString liteOsIdentify(const QString &identify) {
  const int at = identify.indexOf(QLatin1Char('_'));
  if (at <= 0) return identify;
  QString lite = identify;
  lite.insert(at, QStringLiteral("_LITEOS"));
  return lite;
}

QString identifyMiddlePart(const QString &text) {
  const int first = text.indexOf(QLatin1Char('_'));
  const int last = text.lastIndexOf(QLatin1Char('_'));
  if (first >= 0 && last > first) return text.mid(first, last - first);
  return text;
}

int checkFirmwareFile(const ORV_DEV_INFO *device, const QString &path) {
  if (!device || path.isEmpty()) return -1;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return -2;
  const QByteArray magic = file.read(8);
  file.close();
  if (magic.size() < 8) return -3;
  if (magic == QByteArray("ZELFMW22", 8)) return checkNewFirmwareFile(device, path);
  return IsUpgradeFile(device, path);
}

int checkNewFirmwareFile(const ORV_DEV_INFO *device, const QString &path) {
  if (!device || path.isEmpty()) return -1;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return -2;
  const qint64 size = file.size();
  int error = 0;
  const QByteArray native = QFile::encodeName(path);
  fmw_header *header = create_fmw_header(native.constData(), &error);
  if (!header) {
    writeLog(0, "checkNewFirmwareFile create_fmw_header failed, error code=%d", error);
    return -3;
  }
  struct Release {
    fmw_header *h;
    ~Release() { destroy_fmw_header(h); }
  } release{header};
  const unsigned stored = get_fmw_crc(header, nullptr);
  if (size < 12) return -5;
  // The body's CRC is taken piece by piece: whatever size the file claims,
  // the check never holds more than one piece of it in memory.
  const qint64 bodySize = size - 12;
  std::vector<char> piece;
  try {
    piece.resize(static_cast<size_t>(std::min<qint64>(bodySize, kBodyPiece)));
  } catch (const std::bad_alloc &) {
    return -4;
  }
  if (!file.seek(12)) return -5;
  unsigned crc = 0;
  for (qint64 left = bodySize; left > 0;) {
    const qint64 got = file.read(piece.data(), std::min<qint64>(left, static_cast<qint64>(piece.size())));
    if (got <= 0) return -5;  // a read error, or the file became shorter
    crc = calcFirmwareCrc(piece.data(), static_cast<unsigned>(got), crc);
    left -= got;
  }
  if (crc != stored) return -6;
  const char *tagText = get_va_text_by_tag(header, 4);
  const QString tag = tagText ? QString::fromUtf8(tagText) : QString();
  const QString ident = devText(device->fileSystemId, sizeof device->fileSystemId);
  const QString lite = liteOsIdentify(ident);
  if (tag.isEmpty() || ident.isEmpty()) return -7;
  const QString t = identifyMiddlePart(tag);
  if (t.contains(identifyMiddlePart(ident)) || t.contains(identifyMiddlePart(lite))) return 1;
  return -8;
}

int IsUpgradeFile(const ORV_DEV_INFO *device, const QString &path) {
  if (!device || path.isEmpty()) return -1;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    writeLog(0, "IsUpgradeFile fopen open file failed error code=%d", errno);
    return -1;
  }
  const qint64 size = file.size();
  std::vector<char> buffer(8192, 0);
  const qint64 got = file.read(buffer.data(), 8192);
  file.close();
  FirmwarePackHeader header{};
  int s1 = 0, s2 = 0, s3 = 0;
  // The header's size field is 32-bit signed: a longer file is none that a
  // header describes (cut to int, its size could pass for a small one).
  const int total = size > std::numeric_limits<int>::max() ? -1 : static_cast<int>(size);
  const int verdict = checkFirmwarePackHeader(buffer.data(), total, &s1, &s2, &s3, &header);
  // A damaged or foreign header is not judged by a model text read from it.
  if (verdict != 0 || got < kFirmwarePackHeaderSize) return kFirmware88HeaderInvalid;
  const QString model = QString::fromUtf8(firmwarePackModels(header).c_str());
  const QString ident = devText(device->fileSystemId, sizeof device->fileSystemId);
  if (!ident.isEmpty()) return (model.contains(ident) || model.contains(liteOsIdentify(ident))) ? 1 : 0;
  if (model.isEmpty()) return 2;
  const QString version = devText(device->versionText, sizeof device->versionText);
  const int dash = version.indexOf(QLatin1Char('-'));
  // Without a prefix there is nothing to match: an empty text would be
  // found in every model text.
  if (dash <= 0 || dash > 31) return 2;
  return model.contains(version.left(dash)) ? 1 : 2;
}

void scanFirmwareDir(const QString &folder, QStringList *out) {
  QDir dir(folder);
  const QFileInfoList entries = dir.entryInfoList(QDir::NoDotAndDotDot | QDir::AllEntries, QDir::Name | QDir::IgnoreCase);
  for (const QFileInfo &e : entries) {
    if (e.isDir() && !e.isSymLink()) {
      scanFirmwareDir(folder + QLatin1Char('/') + e.fileName(), out);
    } else if (e.isFile()) {
      qCDebug(lcBatch) << "File :" << e.fileName();
      if (e.fileName().endsWith(QLatin1String(".bin"), Qt::CaseSensitive))
        out->append(folder + QLatin1Char('/') + e.fileName());
    }
  }
}

int compareFirmwareFileNames(const QString &a, const QString &b) {
  if (a.isEmpty() || b.isEmpty()) return -2;
  const QStringList fa = a.split(QLatin1Char('_'));
  const QStringList fb = b.split(QLatin1Char('_'));
  if (fa.size() < 3 || fb.size() < 3) return -2;
  if (fa[1].isEmpty() || fb[1].isEmpty() || fa[1] != fb[1]) return -2;
  if (fa[2].isEmpty() || fb[2].isEmpty()) return -2;
  auto numbers = [](const QString &field) {
    int n[4] = {0, 0, 0, 0};
    const QStringList parts = field.mid(1).split(QLatin1Char('.'));
    for (int i = 0; i < 4 && i < parts.size(); ++i) {
      // Like "%d": the leading digits of each part; a part without any ends the reading.
      QString digits;
      const QString p = parts[i];
      int k = 0;
      if (k < p.size() && (p[k] == QLatin1Char('-') || p[k] == QLatin1Char('+'))) digits += p[k++];
      while (k < p.size() && p[k].isDigit()) digits += p[k++];
      bool ok = false;
      const int v = digits.toInt(&ok);
      if (!ok) break;
      n[i] = v;
      if (k < p.size()) break;
    }
    return std::vector<int>(n, n + 4);
  };
  const std::vector<int> va = numbers(fa[2]), vb = numbers(fb[2]);
  for (int i = 0; i < 4; ++i) {
    if (va[i] > vb[i]) return 1;
    if (va[i] < vb[i]) return -1;
  }
  return 0;
}

void keepNewestFirmwareFiles(QStringList *files) {
  int i = 0;
  while (i < files->size()) {
    bool older = false;
    for (int j = 0; j < files->size(); ++j) {
      // The names are compared, not the whole paths: an underscore in a
      // folder name would shift the fields.
      if (j != i && compareFirmwareFileNames(QFileInfo(files->at(i)).fileName(), QFileInfo(files->at(j)).fileName()) == -1) {
        older = true;
        break;
      }
    }
    if (older)
      files->removeAt(i);
    else
      ++i;
  }
}

bool findFirmwareFileByMd5(const QString &folder, const QString &md5, QString *path) {
  QDir dir(folder);
  if (!dir.exists()) QDir().mkpath(folder);
  if (md5.isEmpty()) return false;
  const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Unsorted);
  for (const QFileInfo &f : files) {
    if (getFileMd5(f.absoluteFilePath()).compare(md5, Qt::CaseInsensitive) == 0) {
      if (path) *path = f.absoluteFilePath();
      return true;
    }
  }
  return false;
}
