#pragma once
// A record tree in a temporary folder for the playback tests: the playback
// module started on it, local devices in its registry and recordings written
// by the MP4 layer under the shared record folder layout.
#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "core/dev_info.h"
#include "core/record_folders.h"
#include "device/playback/global.h"
#include "device/playback/orvalink_impl.h"
#include "ostradb/cms_db.h"
#include "quillmp4/mp4_writer.h"
#include "vidaplay/test_source.h"
#include "testenv/wait_until.h"

namespace pbtest {

// An H.264 test pattern of `frames` frames at 25 fps.
inline bool writeRecording(const QString &path, int frames) {
  vidaplay::testsrc::TestVideoEncoder enc(vidaplay::VideoCodec::H264, 320, 180, 25, 25);
  if (!enc.ok()) return false;
  quillmp4::Mp4Writer w;
  vidaplay::VideoParams vp;
  vp.codec = vidaplay::VideoCodec::H264;
  vp.width = 320;
  vp.height = 180;
  vp.frameRate = 25;
  vidaplay::AudioParams ap;
  ap.codec = vidaplay::AudioCodec::None;
  if (!w.open(path.toStdString(), vp, ap)) return false;
  for (const auto &f : enc.encode(frames))
    if (w.writeVideo(f.data.data(), f.data.size(), f.ptsMs, f.key) == quillmp4::WriteResult::Error) return false;
  return w.close();
}

class RecordTree : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root.isValid());
    g = Global::getInstance();
    g->setAppDir(root.path().toStdString());
    ASSERT_EQ(cms_db_init(g->dbPath().c_str(), CMS_DB_MODE_CREATE), 0);
    ASSERT_EQ(OrvalinkImpl::getInstance()->init(), 0);
    g->init();
    recfolder::setStorageRoots({{'D', root.path() + "/d"}, {'C', root.path() + "/c"}});
    today = QDate::currentDate();
  }
  void TearDown() override {
    for (const DevInfoPtr &r : records) g->delDevice(r.get());
    records.clear();
    g->shutdown();
    OrvalinkImpl::getInstance()->uninit();
    recfolder::setStorageRoots({});
  }
  // A local camera in the registry; its record folder name.
  PlayerDevicePtr addCamera(const std::string &id, int port) {
    DevInfoPtr d = makeDevInfo();
    d->type = DEV_KIND_LOCAL;
    fitText(d->key, ("127.0.0.1:" + std::to_string(port)).c_str());
    fitText(d->devId, id.c_str());
    fitText(d->devSn, id.c_str());
    fitText(d->user, "admin");
    fitText(d->password, "pw");
    fitText(d->devName, id.c_str());
    d->devPort = port;
    g->addDevice(d.get());
    records.push_back(d);
    return g->findLocalDevice(id.c_str());
  }
  // Writes a recording the way the recording engine names it; marks its
  // minute in record.idx when letter is not 0.
  QString addRecording(const PlayerDevicePtr &dev, char drive, const QDate &day, const QTime &start, int frames,
                       bool audio = false, int stream = 0, char letter = 'A') {
    const QString rootPath = root.path() + "/" + QChar(drive).toLower();
    const QString dayPath = recfolder::dayFolderPath(rootPath, QString::fromStdString(dev->getRecordFolderName()), day);
    QDir().mkpath(dayPath);
    const QString path = dayPath + "/" + recfolder::recordFileName(start, audio, stream);
    if (!writeRecording(path, frames)) return QString();
    if (letter) recfolder::markIndexMinute(dayPath, start.msecsSinceStartOfDay() / 60000, letter);
    return path;
  }
  qint64 at(const QDate &d, const QTime &t) const { return QDateTime(d, t).toMSecsSinceEpoch(); }

  QTemporaryDir root;
  std::shared_ptr<Global> g;
  std::vector<DevInfoPtr> records;
  QDate today;
};

}  // namespace pbtest
