/*
 * Reads a configuration file's device kind from the DeviceType attribute of its root element and
 * decides whether that kind suits a device. Only the first 64 KiB are read, and unpacked if
 * compressed, so large files cost little. Failures along the way end as Unknown.
 */
#include "batch/config_file_kind.h"

#include <QFile>
#include <QXmlStreamReader>

#include <zlib.h>

namespace {

// Enough of the file to reach its root element.
constexpr qint64 kHeadBytes = 64 * 1024;

QByteArray gunzipHead(const QByteArray &packed) {
  z_stream z{};
  // Adding 16 to the window bits makes zlib expect a gzip wrapper instead of a zlib one.
  if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) return QByteArray();
  QByteArray out(static_cast<int>(kHeadBytes), '\0');
  z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(packed.constData()));
  z.avail_in = static_cast<uInt>(packed.size());
  z.next_out = reinterpret_cast<Bytef *>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  const int rc = inflate(&z, Z_SYNC_FLUSH);
  const qint64 produced = static_cast<qint64>(out.size()) - z.avail_out;
  inflateEnd(&z);
  // Input and output are both capped, so a stream that stops midway is normal here; Z_BUF_ERROR
  // still leaves usable bytes. Other codes, such as Z_DATA_ERROR, give an empty head.
  if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) return QByteArray();
  out.truncate(static_cast<int>(produced));
  return out;
}

}  // namespace

ConfigFileKind configFileKind(const QString &path, bool compressed) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return ConfigFileKind::Unknown;
  QByteArray head = file.read(kHeadBytes);
  if (compressed) head = gunzipHead(head);
  QXmlStreamReader xml(head);
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    const QString type = xml.attributes().value(QLatin1String("DeviceType")).toString().trimmed();
    if (type.compare(QLatin1String("IPC"), Qt::CaseInsensitive) == 0) return ConfigFileKind::Camera;
    if (type.compare(QLatin1String("NVR"), Qt::CaseInsensitive) == 0) return ConfigFileKind::Recorder;
    return ConfigFileKind::Unknown;  // only the root element speaks for the file
  }
  return ConfigFileKind::Unknown;
}

bool configFileFitsDevice(ConfigFileKind kind, int deviceType) {
  const bool recorder = deviceType == 1 || deviceType == 3;
  if (kind == ConfigFileKind::Camera) return !recorder;
  if (kind == ConfigFileKind::Recorder) return recorder;
  // Unknown blocks nothing: a file that names no kind fits every device.
  return true;
}
