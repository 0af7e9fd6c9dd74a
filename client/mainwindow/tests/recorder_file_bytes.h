#pragma once
// Files as the recorder leaves them, for the main window's tests and its
// benchmarks: the head of a recording (a fragmented MP4) and the entry a run
// writes in its journal for a preview it wrote.
#include <sys/stat.h>

#include <QByteArray>
#include <QCryptographicHash>
#include <QJsonObject>
#include <QString>

namespace recfiles {

// One MP4 box: its size, its type and its body.
inline QByteArray box(const char* type, const QByteArray& body) {
  const quint32 size = static_cast<quint32>(8 + body.size());
  QByteArray b;
  b.append(char(size >> 24)).append(char(size >> 16)).append(char(size >> 8)).append(char(size));
  return b + QByteArray(type, 4) + body;
}

// How the recorder begins every file: a fragmented MP4 (an ftyp box, a moov
// that announces fragments, then the fragments).
inline QByteArray recorderBytes() {
  return box("ftyp", QByteArray("iso5\0\0\x02\0iso5iso6mp41", 20)) +
         box("moov", box("mvhd", QByteArray(100, '\0')) + box("mvex", box("trex", QByteArray(24, '\0')))) +
         box("moof", box("mfhd", QByteArray(8, '\0'))) + box("mdat", QByteArray(512, '\x11'));
}

// A preview's entry as a run writes it once the picture is written: its
// path, what lstat tells of it (st) and the hash of its bytes.
inline QJsonObject previewEntry(const QString& path, const struct stat& st, const QByteArray& bytes) {
  return QJsonObject{
      {"path", path},
      {"size", static_cast<double>(st.st_size)},
      {"mtime", QString::number(static_cast<qint64>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec)},
      {"dev", QString::number(static_cast<quint64>(st.st_dev))},
      {"ino", QString::number(static_cast<quint64>(st.st_ino))},
      {"sha256", QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex())}};
}

}  // namespace recfiles
