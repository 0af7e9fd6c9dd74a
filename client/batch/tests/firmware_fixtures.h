#pragma once
// Firmware files for the batch tests (and for anyone who needs one that a
// devsim device takes): a maker's "ZELFMW22" package with its CRCs and a
// tag-4 identifier list, and a "FIRMWARE88" file with a model text. Both
// carry devsim's marker line "KALMORA-FW * <version>" in their image data.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstring>
#include <string>
#include <vector>
#include <zlib.h>

#include "core/firmware_pack_header.h"

namespace batchtest {

inline void put32(QByteArray &b, int off, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[off + i] = static_cast<char>(v >> (8 * i));
}
inline uint32_t crcOf(const char *p, int n) {
  return static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef *>(p), static_cast<uInt>(n)));
}

// A valid package: fixed area (248), va-mark table, texts (tag 4 = ids),
// one image holding the marker line and padding.
inline QByteArray zelPackage(const std::string &ids, const std::string &version = "V9.0.0", int padding = 4096) {
  const std::vector<std::pair<int, std::string>> texts = {{1, "pkg"}, {2, version}, {4, ids}};
  const std::string image = "image\nKALMORA-FW * " + version + "\n" + std::string(padding, 'p');
  int textBytes = 0;
  for (auto &t : texts) textBytes += static_cast<int>(t.second.size());
  const int n = static_cast<int>(texts.size());
  const int headerSize = 248 + 12 * n + textBytes;
  QByteArray b(headerSize + static_cast<int>(image.size()), '\0');
  std::memcpy(b.data(), "ZELFMW22", 8);
  put32(b, 24, headerSize);
  put32(b, 28, b.size());
  put32(b, 32, 1);
  std::memcpy(b.data() + 36, "TYPETEXT1234", 12);
  put32(b, 48, n);
  put32(b, 52, 1);
  for (int k = 0; k < 8; ++k) b[56 + k] = static_cast<char>(0x10 + k);
  put32(b, 56 + 8, headerSize);
  put32(b, 56 + 12, static_cast<uint32_t>(image.size()));
  std::memcpy(b.data() + headerSize, image.data(), image.size());
  put32(b, 56 + 16, crcOf(b.constData() + headerSize, static_cast<int>(image.size())));
  int textPos = 248 + 12 * n;
  for (int i = 0; i < n; ++i) {
    const int e = 248 + 12 * i;
    put32(b, e, texts[i].first);
    put32(b, e + 4, textPos);
    put32(b, e + 8, static_cast<uint32_t>(texts[i].second.size()));
    std::memcpy(b.data() + textPos, texts[i].second.data(), texts[i].second.size());
    textPos += static_cast<int>(texts[i].second.size());
  }
  put32(b, 16, crcOf(b.constData() + 24, 224));
  put32(b, 20, crcOf(b.constData() + 248, 12 * n));
  put32(b, 12, crcOf(b.constData() + 24, headerSize - 24));
  put32(b, 8, crcOf(b.constData() + 12, b.size() - 12));
  return b;
}

// A valid FIRMWARE88 file: the header with the model text and one image.
inline QByteArray firmware88(const std::string &models, const std::string &version = "V9.0.0") {
  const std::string image = "image\nKALMORA-FW * " + version + "\n" + std::string(2048, 'q');
  FirmwarePackHeader h{};
  std::memcpy(h.magic, "FIRMWARE88", 8);
  h.flags = 1;
  h.image1Size = static_cast<int32_t>(image.size());
  h.file_size = kFirmwarePackHeaderSize + h.image1Size;
  std::strncpy(h.supportedModels, models.c_str(), sizeof h.supportedModels - 1);
  h.crc = calcFirmwarePackHeaderCrc(&h);
  QByteArray b(reinterpret_cast<const char *>(&h), sizeof h);
  b.append(image.data(), static_cast<int>(image.size()));
  return b;
}

inline QString writeFile(const QString &path, const QByteArray &bytes) {
  QFile f(path);
  f.open(QIODevice::WriteOnly | QIODevice::Truncate);
  f.write(bytes);
  f.close();
  return path;
}

}  // namespace batchtest
