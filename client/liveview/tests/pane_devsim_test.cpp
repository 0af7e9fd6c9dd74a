// The pane's state table against devsim: idle, starting, playing, suspended
// (offline), restarted, recording, parked, shared with a second pane, idle
// again; the battery wake sequence; talk-back and drive-away with the
// device's own answers.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <cstdlib>
#include <memory>

#include "app/client_config.h"
#include "core/device_registry.h"
#include "core/globals.h"
#include "core/module_signal_ctrl.h"
#include "device/answer_router.h"
#include "device/device_request.h"
#include "device/device_host.h"
#include "device/live/video_management.h"
#include "devsim_process.h"
#include "liveview/drive_away_manager.h"
#include "liveview/real_play_menu.h"
#include "liveview/video_form_d3d.h"
#include "liveview/video_record_status.h"
#include "media.h"
#include "orvalink/orvalink.h"
#include "os/own_files.h"
#include "os/time_text.h"
#include "testenv/users_folder.h"
#include "testenv/other_digits.h"
#include "testenv/made_in.h"
#include "testenv/no_file_override.h"
#include "testenv/other_drive.h"

#include <QApplication>
#include <QLabel>
#include <QSet>
#include <QSignalSpy>

#include "widgets/message_box.h"
#include "pane_test_support.h"

using namespace pt;

// A stream is taken as silent after 800 ms without a frame (5 s otherwise)
// while this lives.
namespace {
struct ShortSilence {
  ShortSilence() { OL_SetSetting("stream.silence_ms", "800"); }
  ~ShortSilence() { OL_SetSetting("stream.silence_ms", "5000"); }
};

const char* const kNoPictures = "Play failed, the current network is not strong";
const char* const kRefused = "the device refused to open the stream; it is asked again";

// What the pane says of its stream: the shown labels that carry one of the
// stream's texts (one pane, one word).
QStringList streamWords(QWidget& pane) {
  QStringList words;
  for (QLabel* l : pane.findChildren<QLabel*>())
    if (l->isVisible() && (l->text() == kNoPictures || l->text() == kRefused || l->text() == "no video from the device"))
      words << l->text();
  return words;
}

// The renderer's wait reaches the time of its own message.
void waitTimesOut(D3DRender& pane) {
  pane.timeoutTimer->start(0);
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
}
}  // namespace

class PaneDevsimTest : public ::testing::Test {
 protected:
  void SetUp() override {
    oltest::fastSettings();
    ASSERT_TRUE(dir.isValid());
    g_appDirPath = dir.path();
    const std::string pw = oltest::passwordFile("sim-pass-71");
    ASSERT_TRUE(sim.start({"--device", "id=CAM1,type=camera,main=320x240,sub=256x144,drive-away=40,password-file=" + pw}));
    DeviceHost::instance().setRegistry(&registry);
    LivePane::setServices(&vm, nullptr);
    cam = makeDevInfo();
    cam->type = DEV_KIND_LOCAL;
    fitText(cam->key, ("127.0.0.1:" + std::to_string(sim.port("CAM1"))).c_str());
    fitText(cam->devId, "CAM1");
    fitText(cam->user, "admin");
    fitText(cam->password, "sim-pass-71");
    cam->devPort = sim.port("CAM1");
    ASSERT_EQ(registry.addDevInfo(fieldText(cam->key), cam), 0);
    ASSERT_EQ(vm.login(cam.get()), 0);
    ASSERT_TRUE(waitUntil([&] { return OL_Loc_IsLoggedIn(cam->loginHandle) == 1; }));
    cam->devIsOnline = 1;
    for (int i = 0; i < 2; ++i) {
      panes[i] = std::make_unique<VideoForm_D3D>(nullptr, i);
      panes[i]->setGrid(&grid);
      panes[i]->resize(320, 240);
      panes[i]->show();
      grid.panes.push_back(panes[i].get());
    }
  }
  void TearDown() override {
    for (auto& p : panes) {
      if (p) p->stopRealPlay(1);
      p.reset();
    }
    vm.logout(cam.get());
    LivePane::setServices(nullptr, nullptr);
    DeviceHost::instance().setRegistry(nullptr);
    OL_Cleanup();
    g_appDirPath.clear();
  }
  bool playing(VideoForm_D3D& p) { return waitUntil([&] { return p.isRealPlaying(); }, 15000); }

  QTemporaryDir dir;
  oltest::Devsim sim;
  DeviceRegistry registry;
  VideoManagement vm;
  FakeGrid grid;
  DevInfoPtr cam;
  std::unique_ptr<VideoForm_D3D> panes[2];
};

TEST_F(PaneDevsimTest, PaneWalksThroughItsStates) {
  VideoForm_D3D& p = *panes[0];
  // idle
  EXPECT_EQ(p.device(), nullptr);
  EXPECT_FALSE(p.isRealPlay());
  EXPECT_TRUE(p.renderStopped());
  // starting
  ASSERT_EQ(p.startRealPlay(cam.get(), 1), 0);
  EXPECT_EQ(p.device(), cam.get());
  EXPECT_TRUE(p.isRealPlay());
  EXPECT_FALSE(p.renderStopped());
  EXPECT_EQ(p.streamIndex(), 1);
  EXPECT_TRUE(cam->stream[1].bPreviewing);
  // playing
  ASSERT_TRUE(playing(p));
  EXPECT_EQ(p.checkPlayState(), 0);
  // failed (suspended): the device goes offline
  cam->devIsOnline = 0;
  EXPECT_EQ(p.checkPlayState(), -302);
  EXPECT_TRUE(p.renderStopped());
  EXPECT_TRUE(p.isRealPlay());
  EXPECT_EQ(cam->stream[1].iStreamHandle, 0);  // the stream was closed
  // back online: the next check starts it again
  cam->devIsOnline = 1;
  EXPECT_EQ(p.checkPlayState(), 0);
  EXPECT_FALSE(p.renderStopped());
  ASSERT_TRUE(playing(p));
  // recording: the strip shows the record icon; stopping play ends it
  TestClock clock;
  QString folder;
  ASSERT_EQ(p.manualRecord(true, &folder, true), 0);
  EXPECT_TRUE(cam->stream[1].bManualRecord);
  EXPECT_EQ(cam->recordStartTime, clock.now);
  EXPECT_FALSE(p.recordStatus()->m_lbTime_Record->isHidden());
  EXPECT_TRUE(folder.startsWith(dir.path() + "/Video/127.0.0.1_"));
  // The file starts at the stream's next key frame.
  EXPECT_TRUE(waitUntil([&] { return !QDir(folder).entryList({"Record1_*.mp4"}, QDir::Files).isEmpty(); }, 15000));
  const long long drawn = p.framesDrawn.load();
  waitUntil([&] { return p.framesDrawn.load() > drawn + 30; });
  clock.now += 10001;
  QSignalSpy recorded(&p, &VideoForm_D3D::sigManualRecord);
  ASSERT_EQ(p.manualRecord(false, &folder, true), 0);
  EXPECT_EQ(recorded.count(), 1);
  EXPECT_EQ(cam->recordStartTime, 0);
  const QStringList files = QDir(folder).entryList({"Record1_*.mp4"}, QDir::Files);
  ASSERT_EQ(files.size(), 1);
  EXPECT_GT(QFileInfo(QDir(folder).filePath(files[0])).size(), 1000);
  // parked
  ASSERT_EQ(p.stopCurrentStream(), 0);
  EXPECT_FALSE(p.isRealPlay());
  EXPECT_EQ(p.device(), cam.get());
  EXPECT_TRUE(p.renderStopped());
  // idle again
  p.setRealPlay(true);
  ASSERT_EQ(p.stopRealPlay(1), 0);
  EXPECT_EQ(p.device(), nullptr);
  EXPECT_FALSE(p.isRealPlay());
  EXPECT_GE(grid.playStateChanges, 1);
}

// A one-click recording and a snapshot under a system locale of other digits
// (run by the case after it): their names and their day folder are ASCII
// digits. They were named through the locale ("Record1_٢٠٢٦١٢٣١٠٢٣٦٣٥.mp4"),
// which the next start after an unclean end took for no recording.
TEST_F(PaneDevsimTest, AOneClickRecordingAndASnapshotAreNamedInAsciiDigitsUnderALocaleOfOtherDigitsChild) {
  KALMORA_UNDER_OTHER_DIGITS();
  VideoForm_D3D& p = *panes[0];
  ASSERT_EQ(p.startRealPlay(cam.get(), 0), 0);
  ASSERT_TRUE(playing(p));
  TestClock clock;
  QString folder;
  ASSERT_EQ(p.manualRecord(true, &folder, true), 0);
  const auto files = [&] { return QDir(folder).entryList({"Record1_*.mp4"}, QDir::Files); };
  ASSERT_TRUE(waitUntil([&] { return files().size() == 1 && QFileInfo(folder + files()[0]).size() > 1000; }, 15000))
      << folder.toStdString() << ": " << QDir(folder).entryList(QDir::Files).join(", ").toStdString();
  QSignalSpy captured(&p, &VideoForm_D3D::sigCaptured);
  QString asked;
  ASSERT_EQ(p.snapShot(false, &asked), 1);
  ASSERT_TRUE(waitUntil([&] { return captured.count() >= 1; }, 10000)) << "no answer to the snapshot";
  EXPECT_TRUE(captured.at(0).at(0).toBool()) << asked.toStdString();
  EXPECT_TRUE(QFileInfo::exists(asked)) << asked.toStdString();
  clock.now += 10001;  // past the shortest recording
  ASSERT_EQ(p.manualRecord(false, &folder, true), 0);
  const QRegularExpression day("/[0-9]{8}/$");
  EXPECT_TRUE(day.match(folder).hasMatch()) << folder.toStdString();
  ASSERT_EQ(files().size(), 1);
  EXPECT_TRUE(QRegularExpression("^Record1_[0-9]{14}\\.mp4$").match(files()[0]).hasMatch()) << files()[0].toStdString();
  EXPECT_TRUE(QRegularExpression("/[0-9]{8}/Capture1_[0-9]{17}(_[0-9]+)?\\.jpg$").match(asked).hasMatch())
      << asked.toStdString();
}

// A link in place of the picture day folder (or the device folder above
// it) to a user's folder: no snapshot road writes behind it. The pane's own
// snapshot is told as a folder that may not be written to, the grid's
// one-click capture gets that failure back, and a one-click recording runs
// without its preview picture (which was left in the user's folder for
// good). The user's folder holds what it held. Every road wrote its
// picture into the user's folder.
TEST_F(PaneDevsimTest, ALinkInPlaceOfThePictureFolderGetsNoSnapshotAndIsTold) {
  VideoForm_D3D& p = *panes[0];
  ASSERT_EQ(p.startRealPlay(cam.get(), 0), 0);
  ASSERT_TRUE(playing(p));
  TestClock clock;
  const QString day = os::timeText(QDateTime::fromMSecsSinceEpoch(clock.now), "yyyyMMdd");
  const QString device = "127.0.0.1_" + QString::number(sim.port("CAM1"));
  const QString users = dir.path() + "/users-folder";
  enum Road { PaneSnapshot, OneClickCapture, RecordingPreview };
  struct Case {
    const char* what;
    Road road;
    QString linkAt;  // below the picture root
  } cases[] = {
      {"the pane's snapshot, day folder", PaneSnapshot, device + "/" + day},
      {"the pane's snapshot, device folder", PaneSnapshot, device},
      {"the grid's one-click capture", OneClickCapture, device + "/" + day},
      {"a one-click recording's preview", RecordingPreview, device + "/" + day},
  };
  const auto usersFolder = [&] { return testenv::entriesOf(users); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QDir(dir.path() + "/picture").removeRecursively();
    ASSERT_TRUE(testenv::makeUsersFolder(users)) << users.toStdString();
    const QString link = dir.path() + "/picture/" + c.linkAt;
    ASSERT_TRUE(QDir().mkpath(QFileInfo(link).path()));
    ASSERT_TRUE(QFile::link(users, link));
    QSignalSpy captured(&p, &VideoForm_D3D::sigCaptured);
    if (c.road == PaneSnapshot) {
      EXPECT_EQ(p.snapShot(true), -1);
      ASSERT_EQ(captured.count(), 1) << "the user was told nothing";
      EXPECT_FALSE(captured.at(0).at(0).toBool());
      EXPECT_TRUE(captured.at(0).at(3).toBool());
      EXPECT_EQ(captured.at(0).at(4).toInt(), static_cast<int>(SnapshotFailure::NotWritable));
    } else if (c.road == OneClickCapture) {
      QString asked;
      int failure = 0;
      EXPECT_EQ(p.snapShot(false, &asked, &failure), -1);
      EXPECT_EQ(failure, static_cast<int>(SnapshotFailure::NotWritable));
      EXPECT_TRUE(asked.isEmpty()) << asked.toStdString();
    } else {
      QString folder;
      ASSERT_EQ(p.manualRecord(true, &folder, false), 0);
      const auto files = [&] { return QDir(folder).entryList({"Record1_*.mp4"}, QDir::Files); };
      EXPECT_TRUE(waitUntil([&] { return files().size() == 1; }, 15000))
          << folder.toStdString() << ": " << QDir(folder).entryList(QDir::Files).join(", ").toStdString();
      clock.now += 10001;
      ASSERT_EQ(p.manualRecord(false, &folder, false), 0);
      clock.now -= 10001;
      QDir(folder).removeRecursively();
    }
    // Whatever the renderer would still write for a request comes with the
    // next pictures.
    const long long drawn = p.framesDrawn.load();
    ASSERT_TRUE(waitUntil([&] { return p.framesDrawn.load() > drawn + 3; }, 15000));
    QCoreApplication::processEvents();
    EXPECT_EQ(usersFolder().join(",").toStdString(), "letter.txt");
    EXPECT_TRUE(QFileInfo(link).isSymLink());
  }
}

TEST(PaneLocale, OneClickRecordingsAndSnapshotsAreNamedInAsciiDigitsUnderEverySystemLocale) {
  EXPECT_TRUE(testenv::passesUnderOtherDigits(
      "PaneDevsimTest.AOneClickRecordingAndASnapshotAreNamedInAsciiDigitsUnderALocaleOfOtherDigitsChild"));
}

// A manual recording started before midnight and stopped after it: the
// folder the stop reports is the day folder its file is in, not the new
// day's, which holds nothing, and the result list names that file.
TEST_F(PaneDevsimTest, AManualRecordingOverMidnightReportsTheFolderOfItsFile) {
  VideoForm_D3D& p = *panes[0];
  TestClock clock;
  clock.now = QDateTime(QDate(2024, 3, 3), QTime(23, 59, 55)).toMSecsSinceEpoch();
  ASSERT_EQ(p.startRealPlay(cam.get(), 0), 0);
  ASSERT_TRUE(playing(p));
  QString started;
  ASSERT_EQ(p.manualRecord(true, &started, true), 0);
  EXPECT_TRUE(started.contains("/20240303")) << started.toStdString();
  const auto files = [&] { return QDir(started).entryList({"Record1_*.mp4"}, QDir::Files); };
  ASSERT_TRUE(waitUntil([&] { return files().size() == 1 && QFileInfo(started + files()[0]).size() > 2000; }, 15000))
      << started.toStdString();
  clock.now += 10001;  // 00:00:06 of the next day
  QSignalSpy recorded(&p, &VideoForm_D3D::sigManualRecord);
  QString stopped;
  ASSERT_EQ(p.manualRecord(false, &stopped, true), 0);
  EXPECT_EQ(stopped.toStdString(), started.toStdString());
  ASSERT_EQ(recorded.count(), 1);
  ASSERT_EQ(files().size(), 1);
  EXPECT_EQ(recorded.at(0).at(0).toString().toStdString(), (started + files()[0]).toStdString())
      << "the result names the file in the day folder it was written to";
}

// The pane's record button pressed before its stream's first picture: no
// recording starts and the pane says why, instead of nothing at all.
TEST_F(PaneDevsimTest, ARecordingAskedBeforeThePanesFirstPictureIsToldNotStarted) {
  VideoForm_D3D& p = *panes[0];
  fitText(cam->devName, "Porch");
  ASSERT_NE(sim.control("pause-stream CAM1 0 0").find("true"), std::string::npos);
  ASSERT_EQ(p.startRealPlay(cam.get(), 0), 0);
  EXPECT_NE(p.toggleManualRecord(), 0);
  EXPECT_TRUE(p.messageBox()->isVisible()) << "a recording asked before the first picture was not told";
  EXPECT_EQ(p.messageBox()->text().toStdString(),
            "Recording of Porch could not start: its stream is not playing yet. No file was written.");
  EXPECT_FALSE(cam->stream[0].bManualRecord);
  EXPECT_TRUE(p.recordStatus()->m_lbStatus_Record->isHidden());
  ASSERT_NE(sim.control("resume-stream CAM1 0 0").find("true"), std::string::npos);
}

// The pane's own start of a recording (its record button and its menu),
// against the writer of the recording layer, which makes the file with an
// exclusive create. A link at the name the recording takes, a dangling one
// too, counts as taken: the recording goes to the next name and the link
// stays as it was (the name was taken as free and the writer refused it,
// with nothing said). A folder that takes no new file: the pane says the
// recording could not start and the system's reason, shows no recording,
// and leaves no preview picture of a recording that never was.
TEST_F(PaneDevsimTest, ARecordingStartTheWriterRefusesIsToldInThePaneAndALinkAtItsNameIsTaken) {
  VideoForm_D3D& p = *panes[0];
  fitText(cam->devName, "Porch");
  ASSERT_EQ(p.startRealPlay(cam.get(), 0), 0);
  ASSERT_TRUE(playing(p));
  TestClock clock;
  // A first recording shows the folder the next ones go to.
  QString folder;
  ASSERT_EQ(p.manualRecord(true, &folder, true), 0);
  const auto recordings = [&] { return QDir(folder).entryList({"Record1_*.mp4"}, QDir::Files); };
  ASSERT_TRUE(waitUntil([&] { return recordings().size() == 1 && QFileInfo(folder + recordings()[0]).size() > 1000; },
                        15000));
  clock.now += 10001;
  ASSERT_EQ(p.manualRecord(false, &folder, true), 0);
  const auto nameAt = [&](qint64 ms) {
    return folder + "Record1_" + os::timeText(QDateTime::fromMSecsSinceEpoch(ms), "yyyyMMddHHmmss");
  };

  // A dangling link at the name.
  clock.now += 1000;
  const QString linked = nameAt(clock.now) + ".mp4";
  const QByteArray target = QFile::encodeName(dir.path() + "/nowhere/user-file.mp4");
  ASSERT_EQ(::symlink(target.constData(), QFile::encodeName(linked).constData()), 0);
  ASSERT_EQ(p.toggleManualRecord(), 0) << "a link at its name stopped the recording: "
                                       << p.messageBox()->text().toStdString();
  EXPECT_TRUE(cam->stream[0].bManualRecord);
  const QString next = nameAt(clock.now) + "_1.mp4";
  EXPECT_TRUE(waitUntil([&] { return QFileInfo(next).size() > 1000; }, 15000))
      << next.toStdString() << " not written: " << recordings().join(", ").toStdString();
  EXPECT_FALSE(p.messageBox()->isVisible()) << p.messageBox()->text().toStdString();
  clock.now += 10001;
  ASSERT_EQ(p.toggleManualRecord(), 0);
  EXPECT_TRUE(QFileInfo(linked).isSymLink());
  EXPECT_EQ(QFile::encodeName(QFileInfo(linked).symLinkTarget()), target);
  EXPECT_FALSE(QFileInfo::exists(QFile::decodeName(target))) << "written through the link";

  // A folder that takes no new file. A snapshot asked is answered after
  // every picture asked before it: once it is, the pictures folder holds
  // what was asked until then.
  QSignalSpy captured(&p, &VideoForm_D3D::sigCaptured);
  const auto snapshotAnswered = [&] {
    QString asked;
    if (p.snapShot(false, &asked) != 1) return QString();
    const bool answered = waitUntil([&] {
      for (const QList<QVariant>& c : captured)
        if (c.at(1).toString() == asked) return true;
      return false;
    }, 10000);
    return answered ? asked : QString();
  };
  const QString pictures = p.snapshotFolder();
  ASSERT_FALSE(snapshotAnswered().isEmpty()) << "no answer to a snapshot";
  const QStringList picturesBefore = QDir(pictures).entryList(QDir::Files);
  const QStringList recordedBefore = recordings();
  clock.now += 1000;
  ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
  testenv::NoFileOverride modesHold;
  ASSERT_TRUE(modesHold.active());
  EXPECT_NE(p.toggleManualRecord(), 0);
  modesHold.lift();
  ::chmod(QFile::encodeName(folder).constData(), 0755);
  EXPECT_TRUE(p.messageBox()->isVisible()) << "a recording that did not start was not told";
  EXPECT_EQ(p.messageBox()->text().toStdString(),
            std::string("Recording of Porch could not start: the file could not be created (") + std::strerror(EACCES) +
                "). No file was written.");
  EXPECT_FALSE(cam->stream[0].bManualRecord);
  EXPECT_EQ(cam->recordStartTime, 0);
  EXPECT_TRUE(p.recordStatus()->m_lbStatus_Record->isHidden()) << "the pane shows a recording nothing writes";
  EXPECT_TRUE(p.recordStatus()->m_lbTime_Record->isHidden());
  EXPECT_EQ(recordings(), recordedBefore);
  // Of what came since, the folder holds the snapshot asked after the start.
  const QString asked = snapshotAnswered();
  ASSERT_FALSE(asked.isEmpty()) << "no answer to a snapshot";
  QStringList came;
  for (const QString& f : QDir(pictures).entryList(QDir::Files))
    if (!picturesBefore.contains(f)) came << f;
  EXPECT_EQ(came.join(", ").toStdString(), QFileInfo(asked).fileName().toStdString())
      << "a refused start left its preview";
}

// A stream that goes silent (the device answers, no picture comes): the pane
// says so while the device layer opens the stream again, and the message goes
// with the first picture after it. It says it once, with the wait's own text:
// "no video from the device" stood under the wait's network text before.
TEST_F(PaneDevsimTest, ASilentStreamIsToldInThePaneUntilPicturesComeBack) {
  ShortSilence silence;
  VideoForm_D3D& p = *panes[0];
  ASSERT_EQ(p.startRealPlay(cam.get(), 0), 0);
  ASSERT_TRUE(playing(p));
  EXPECT_FALSE(p.showsNoVideo());
  const long long opened = sim.stat("CAM1", "streams_opened");
  ASSERT_NE(sim.control("pause-stream CAM1 0 0").find("true"), std::string::npos);
  ASSERT_TRUE(waitUntil([&] { return p.showsNoVideo(); }, 15000));
  ASSERT_TRUE(waitUntil([&] { return streamWords(p) == QStringList{kNoPictures}; }, 5000))
      << streamWords(p).join(" | ").toStdString();
  waitTimesOut(p);
  EXPECT_EQ(streamWords(p), QStringList{kNoPictures}) << "said once, and nothing else";
  ASSERT_TRUE(waitUntil([&] { return sim.stat("CAM1", "streams_opened") >= opened + 1; }, 15000));
  ASSERT_NE(sim.control("resume-stream CAM1 0 0").find("true"), std::string::npos);
  const long long drawn = p.framesDrawn.load();
  ASSERT_TRUE(waitUntil([&] { return !p.showsNoVideo() && p.framesDrawn.load() > drawn + 5; }, 15000));
  EXPECT_TRUE(p.isRealPlay());
}

// A camera that holds its stream for a while and then sends again: the pane
// shows the newest picture soon after, as close to the wall clock as before
// the hold (the time drawn into each picture against the moment it was
// shown). It ran the hold's length behind, for as long as the stream lasted.
TEST_F(PaneDevsimTest, AfterAHeldStreamThePaneShowsThePictureOfNow) {
  VideoForm_D3D& p = *panes[0];
  ASSERT_EQ(p.startRealPlay(cam.get(), 0), 0);
  ASSERT_TRUE(playing(p));
  // How far the picture the pane shows next is behind the wall clock (ms).
  int shots = 0;
  const auto shownLag = [&](long long* lag) {
    const QString path = dir.path() + QString("/shown-%1.yuv").arg(++shots);
    if (!p.capture(path.toUtf8().constData())) return false;
    if (!waitUntil([&] { return QFileInfo::exists(path); }, 10000)) return false;
    const long long seen = QDateTime::currentMSecsSinceEpoch();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = f.readAll();
    // The luma plane's pitch is the decoder's: three planes of half pitch,
    // or one interleaved chroma plane of full pitch.
    for (const int pitch : {bytes.size() / (2 * 240), bytes.size() * 2 / (3 * 240)}) {
      devsim::PictureStamp s;
      if (pitch >= 320 &&
          devsim::readStamp(reinterpret_cast<const uint8_t*>(bytes.constData()), pitch, 320, 240, s) &&
          s.deviceTag == devsim::deviceTag("CAM1")) {
        *lag = seen - s.timeMs;
        return true;
      }
    }
    return false;
  };
  long long lagBefore = 0, lagAfter = 0;
  ASSERT_TRUE(shownLag(&lagBefore));
  EXPECT_LT(lagBefore, 1000) << "behind before the hold";
  ASSERT_NE(sim.control("pause-stream CAM1 0 0").find("true"), std::string::npos);
  // Held for 3 s: no picture drawn for that long (the silence limit is
  // longer, so the stream stays on its connection).
  long long drawn = p.framesDrawn.load();
  auto drawnAt = std::chrono::steady_clock::now();
  ASSERT_TRUE(waitUntil(
      [&] {
        const auto now = std::chrono::steady_clock::now();
        if (p.framesDrawn.load() != drawn) {
          drawn = p.framesDrawn.load();
          drawnAt = now;
        }
        return now - drawnAt >= std::chrono::seconds(3);
      },
      15000))
      << "still drawing";
  ASSERT_NE(sim.control("resume-stream CAM1 0 0").find("true"), std::string::npos);
  ASSERT_TRUE(waitUntil([&] { return p.framesDrawn.load() > drawn + 25; }, 15000));
  ASSERT_TRUE(shownLag(&lagAfter));
  EXPECT_LT(lagAfter, lagBefore + 1000) << "behind after the hold by " << lagAfter << " ms, before it " << lagBefore;
  EXPECT_TRUE(p.isRealPlaying());
}

// A camera that refuses the stream: the open refused (its login stands), or
// the stream connection's own login refused for a reason of the camera's
// (busy, too many links; the control login stands). The pane says so while
// the device layer asks again, and the message goes with the first picture
// once the camera opens it. The refused login was only logged: the pane
// stayed black without a word.
TEST_F(PaneDevsimTest, AStreamTheDeviceRefusesToOpenIsToldInThePane) {
  for (const char* fault : {"live-refuse", "stream-login-refuse"}) {
    SCOPED_TRACE(fault);
    VideoForm_D3D& p = *panes[0];
    ASSERT_NE(sim.control(std::string(fault) + " CAM1 -20").find("true"), std::string::npos);
    const long long drawnBefore = p.framesDrawn.load();
    ASSERT_EQ(p.startRealPlay(cam.get(), 0), 0);
    ASSERT_TRUE(waitUntil([&] { return p.showsStreamRefused(); }, 15000)) << "pictures " << p.framesDrawn.load();
    EXPECT_EQ(streamWords(p), QStringList{kRefused});
    waitTimesOut(p);
    EXPECT_EQ(streamWords(p), QStringList{kRefused}) << "the wait's network text said another cause";
    EXPECT_EQ(p.framesDrawn.load(), drawnBefore);
    ASSERT_NE(sim.control(std::string(fault) + " CAM1 0").find("true"), std::string::npos);
    ASSERT_TRUE(waitUntil([&] { return !p.showsNoVideo() && p.framesDrawn.load() > drawnBefore + 3; }, 15000));
    EXPECT_TRUE(p.isRealPlay());
    ASSERT_EQ(p.stopRealPlay(1), 0);
  }
}

// A camera that changes its picture size mid-stream (a new media header, then
// pictures of the new size): the pane goes on drawing, at the new size, and a
// change back is followed as well.
TEST_F(PaneDevsimTest, APictureSizeChangedMidStreamIsDrawnAtTheNewSize) {
  VideoForm_D3D& p = *panes[0];
  ASSERT_EQ(p.startRealPlay(cam.get(), 0), 0);
  ASSERT_TRUE(playing(p));
  const auto shownAt = [&](int w, int h) {
    return waitUntil([&] {
      const long long drawn = p.framesDrawn.load();
      return p.presenter.surfaceWidth() == w && p.presenter.surfaceHeight() == h &&
             waitUntil([&] { return p.framesDrawn.load() > drawn + 3; }, 3000);
    }, 15000);
  };
  ASSERT_TRUE(shownAt(320, 240));
  for (const auto& size : {std::make_pair(640, 360), std::make_pair(176, 144), std::make_pair(320, 240)}) {
    const std::string wxh = std::to_string(size.first) + "x" + std::to_string(size.second);
    ASSERT_NE(sim.control("resolution CAM1 0 0 " + wxh).find("true"), std::string::npos) << wxh;
    EXPECT_TRUE(shownAt(size.first, size.second)) << wxh;
    EXPECT_FALSE(p.showsNoVideo()) << wxh;
  }
  EXPECT_TRUE(p.isRealPlaying());
}

// A snapshot of a pane that says no video comes from the device, or whose
// device went offline: there is no picture to take (the one it held is old),
// so the snapshot is refused at once and told as a failure; no file is
// written, then or once pictures come back.
TEST_F(PaneDevsimTest, ASnapshotOfAPaneWithoutVideoIsToldAsNotTaken) {
  ShortSilence silence;
  VideoForm_D3D& p = *panes[0];
  ASSERT_EQ(p.startRealPlay(cam.get(), 0), 0);
  ASSERT_TRUE(playing(p));
  ASSERT_NE(sim.control("pause-stream CAM1 0 0").find("true"), std::string::npos);
  ASSERT_TRUE(waitUntil([&] { return p.showsNoVideo(); }, 15000));
  QSignalSpy captured(&p, &VideoForm_D3D::sigCaptured);
  EXPECT_EQ(p.snapShot(true), -1);
  ASSERT_EQ(captured.count(), 1) << "the user was told nothing";
  EXPECT_FALSE(captured.at(0).at(0).toBool());
  EXPECT_TRUE(captured.at(0).at(3).toBool());
  EXPECT_EQ(p.snapShot(false), -1);
  EXPECT_EQ(captured.count(), 1) << "a silent request is refused by its return alone";
  ASSERT_NE(sim.control("resume-stream CAM1 0 0").find("true"), std::string::npos);
  const long long drawn = p.framesDrawn.load();
  ASSERT_TRUE(waitUntil([&] { return !p.showsNoVideo() && p.framesDrawn.load() > drawn + 3; }, 15000));
  QCoreApplication::processEvents();
  EXPECT_EQ(captured.count(), 1);
  const QStringList shots =
      QDir(dir.path()).entryList({"Capture*"}, QDir::Files | QDir::NoDotAndDotDot) +
      QDir(dir.path() + "/picture").entryList({"*"}, QDir::Dirs | QDir::NoDotAndDotDot);
  EXPECT_TRUE(shots.isEmpty()) << shots.join(",").toStdString();
  // The device goes offline: the stream is closed and the pane waits for it.
  cam->devIsOnline = 0;
  ASSERT_EQ(p.checkPlayState(), -302);
  ASSERT_TRUE(p.renderStopped());
  EXPECT_EQ(p.snapShot(true), -1);
  ASSERT_EQ(captured.count(), 2) << "the user was told nothing";
  EXPECT_FALSE(captured.at(1).at(0).toBool());
  cam->devIsOnline = 1;
  EXPECT_EQ(p.checkPlayState(), 0);
  const long long again = p.framesDrawn.load();
  ASSERT_TRUE(waitUntil([&] { return p.framesDrawn.load() > again + 3; }, 15000));
  QCoreApplication::processEvents();
  EXPECT_EQ(captured.count(), 2) << "a picture of the stream started again was taken for the refused request";
}

// A camera that opens the stream and gives no picture from the start: its
// encoder sends nothing, or a media header the client cannot use (codec data
// longer than the header holds). The pane says, once, that no picture comes
// while the stream is opened again, and the message goes with the first
// picture once the camera sends.
TEST_F(PaneDevsimTest, AStreamWithoutAPictureFromItsStartIsToldInThePane) {
  ShortSilence silence;
  struct Case {
    const char* fault;
    const char* mend;
  };
  for (const Case& c : {Case{"pause-stream CAM1 0 0", "resume-stream CAM1 0 0"},
                        Case{"bad-header CAM1 on", "bad-header CAM1 off"}}) {
    SCOPED_TRACE(c.fault);
    VideoForm_D3D& p = *panes[0];
    ASSERT_NE(sim.control(c.fault).find("true"), std::string::npos);
    const long long opened = sim.stat("CAM1", "streams_opened");
    ASSERT_EQ(p.startRealPlay(cam.get(), 0), 0);
    ASSERT_TRUE(waitUntil([&] { return p.showsNoVideo(); }, 15000))
        << "streams opened " << sim.stat("CAM1", "streams_opened") - opened << ", pictures " << p.framesDrawn.load();
    ASSERT_TRUE(waitUntil([&] { return streamWords(p) == QStringList{kNoPictures}; }, 5000))
        << streamWords(p).join(" | ").toStdString();
    waitTimesOut(p);
    EXPECT_EQ(streamWords(p), QStringList{kNoPictures});
    ASSERT_NE(sim.control(c.mend).find("true"), std::string::npos);
    ASSERT_TRUE(waitUntil([&] { return !p.showsNoVideo() && p.framesDrawn.load() > 3; }, 15000));
    EXPECT_TRUE(p.isRealPlay());
    ASSERT_EQ(p.stopRealPlay(1), 0);
  }
}

// A manual recording whose device goes offline and comes back: the file of
// before is finished and reported, the recording goes on in a new file with
// its red dot and start time, and its stop reports again; both files play.
// While the device is offline the pane offers nothing that needs a stream.
TEST_F(PaneDevsimTest, AManualRecordingCutByAnOutageGoesOnInANewFile) {
  VideoForm_D3D& p = *panes[0];
  TestClock clock;
  ASSERT_EQ(p.startRealPlay(cam.get(), 0), 0);
  ASSERT_TRUE(playing(p));
  QSignalSpy recorded(&p, &VideoForm_D3D::sigManualRecord);
  QSignalSpy parts(&p, &VideoForm_D3D::sigManualRecordPart);
  QString folder;
  ASSERT_EQ(p.manualRecord(true, &folder, false), 0);
  const qint64 started = cam->recordStartTime;
  auto files = [&] { return QDir(folder).entryList({"Record1_*.mp4"}, QDir::Files, QDir::Name); };
  ASSERT_TRUE(waitUntil([&] { return files().size() == 1 && QFileInfo(folder + files()[0]).size() > 2000; }, 15000));

  cam->devIsOnline = 0;
  sim.control("drop CAM1");
  EXPECT_EQ(p.checkPlayState(), -302);
  EXPECT_FALSE(cam->stream[0].bManualRecord);
  // The file written so far is reported as a part of the recording that goes on.
  ASSERT_EQ(parts.count(), 1) << "the file written so far is not reported";
  EXPECT_EQ(parts[0][0].toString(), folder + files()[0]);
  EXPECT_EQ(recorded.count(), 0) << "the recording goes on: it has not ended";
  EXPECT_TRUE(p.manualRecordResumes());
  const QStringList offline = p.createMenu()->visibleEntries();
  for (const char* entry : {"Stream", "Manual recording", "Capture", "Intercom"})
    EXPECT_FALSE(offline.contains(entry)) << entry << ": " << offline.join(',').toStdString();

  clock.now += 2000;
  ASSERT_TRUE(waitUntil([&] { return OL_Loc_IsLoggedIn(cam->loginHandle) == 1; }, 15000));
  cam->devIsOnline = 1;
  EXPECT_EQ(p.checkPlayState(), 0);
  ASSERT_TRUE(playing(p));
  // The recording goes on at the first picture after the return, which a
  // loaded machine may take long to decode.
  ASSERT_TRUE(waitUntil([&] { return cam->stream[0].bManualRecord; }, 30000))
      << "not recording again: still to resume "
      << p.manualRecordResumes() << ", files " << files().join(' ').toStdString();
  EXPECT_EQ(cam->recordStartTime, started);
  EXPECT_FALSE(p.recordStatus()->m_lbTime_Record->isHidden());
  EXPECT_TRUE(p.createMenu()->visibleEntries().contains("Manual recording"));
  ASSERT_TRUE(waitUntil([&] { return files().size() == 2 && QFileInfo(folder + files()[1]).size() > 2000; }, 30000))
      << files().join(' ').toStdString();

  clock.now += 10001;
  ASSERT_EQ(p.manualRecord(false, &folder, false), 0);
  ASSERT_EQ(recorded.count(), 1) << "the recording's end names its last file";
  EXPECT_EQ(recorded[0][0].toString(), folder + files()[1]);
  EXPECT_EQ(parts.count(), 1) << "the first file is reported once";
  EXPECT_FALSE(p.manualRecordResumes());
  for (const QString& f : files()) EXPECT_GT(QFileInfo(folder + f).size(), 2000) << f.toStdString();
}

// A link put in place of the video day folder after the pane reached it and
// before the writer makes the recording's file (at the start, or at the
// file the recording goes on in after an outage): the file is made in the
// folder the pane reached (and goes with nothing in it), nothing is written
// behind the link, and the recording is told as stopped (its folder is no
// longer the one at its path). The writer opened the file by its path and wrote into the user's
// folder behind the link.
TEST_F(PaneDevsimTest, ALinkPutInPlaceOfTheDayFolderBeforeTheWritersCreateGetsNothing) {
  VideoForm_D3D& p = *panes[0];
  TestClock clock;
  ASSERT_EQ(p.startRealPlay(cam.get(), 0), 0);
  ASSERT_TRUE(playing(p));
  const QString users = dir.path() + "/users-folder";
  struct Case {
    const char* what;
    bool afterOutage;
  } cases[] = {{"at the start", false}, {"at the file after an outage", true}};
  struct HooksOff {
    ~HooksOff() { os::ownfiles::ownFileHooks().beforeTaking = nullptr; }
  } hooksOff;
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(testenv::makeUsersFolder(users)) << users.toStdString();
    const auto usersFolder = [&] { return testenv::entriesOf(users); };
    testenv::MadeIn madeInUsers(QFile::encodeName(users).toStdString());
    ASSERT_TRUE(madeInUsers.ok());
    p.messageBox()->hide();
    QSignalSpy recorded(&p, &VideoForm_D3D::sigManualRecord);
    // The swap, once armed, at the writer's next create of a recording file.
    std::atomic<bool> armed{!c.afterOutage}, swapped{false};
    QString day, moved;
    os::ownfiles::ownFileHooks().beforeTaking = [&](int at, const QString& name) {
      if (!armed.load() || !QFileInfo(name).fileName().startsWith("Record1_") || !name.endsWith(".mp4")) return;
      armed = false;
      // The folder the file is about to be made in (by its path, or by the
      // descriptor the writer was given).
      day = QDir::cleanPath(at == AT_FDCWD ? QFileInfo(name).path() : os::ownfiles::pathOf(at));
      moved = day + QString(".real%1").arg(++n);
      if (QDir().rename(day, moved) && QFile::link(users, day)) swapped = true;
    };
    QString folder;
    ASSERT_EQ(p.manualRecord(true, &folder, true), 0);
    if (c.afterOutage) {
      const auto files = [&] { return QDir(folder).entryList({"Record1_*.mp4"}, QDir::Files); };
      ASSERT_TRUE(waitUntil([&] { return files().size() == 1 && QFileInfo(folder + files()[0]).size() > 2000; },
                            15000))
          << files().join(' ').toStdString();
      armed = true;
      cam->devIsOnline = 0;
      sim.control("drop CAM1");
      clock.now += 2000;
      ASSERT_TRUE(waitUntil([&] { return OL_Loc_IsLoggedIn(cam->loginHandle) == 1; }, 15000));
      cam->devIsOnline = 1;
      EXPECT_EQ(p.checkPlayState(), 0);
      ASSERT_TRUE(waitUntil([&] { return swapped.load(); }, 30000))
          << "the recording did not go on: still to resume " << p.manualRecordResumes();
    }
    ASSERT_TRUE(swapped.load()) << "the link was not put in place";
    ASSERT_TRUE(waitUntil([&] { return recorded.count() == 1 && !cam->stream[0].bManualRecord; }, 15000))
        << "the recording is not told as stopped: recording " << cam->stream[0].bManualRecord << ", results "
        << recorded.count() << ", the user's folder " << usersFolder().join(", ").toStdString();
    EXPECT_TRUE(p.messageBox()->isVisible()) << "the stop was not told";
    EXPECT_EQ(usersFolder(), QStringList{"letter.txt"});
    EXPECT_EQ(madeInUsers.names(), "") << "made behind the link";
    EXPECT_TRUE(QFileInfo(day).isSymLink());
    os::ownfiles::ownFileHooks().beforeTaking = nullptr;
    ASSERT_TRUE(QFile::remove(day));
    ASSERT_TRUE(QDir(moved).removeRecursively());
    clock.now += 11000;
  }
}

// The folder a manual recording writes into is renamed, moved to another
// drive (mv: a copy there, then a removal here) or removed while it records,
// at each level of the recording's path (the data root's video folder, the
// device's folder, the day's folder): the pane notices it while it records,
// stops and says so, and its result names where the file is now (it plays
// there), or, when no name on its drive leads to the folder any more, that
// the folder went to another drive or was removed with the file (the system
// does not say which); never "saved" at a path with nothing at it, nor "no
// file was written", nor "lost" for a file that is whole on the other drive.
TEST_F(PaneDevsimTest, AManualRecordingWhoseFolderIsMovedOrRemovedSaysWhereItsFileIs) {
  VideoForm_D3D& p = *panes[0];
  TestClock clock;
  ASSERT_EQ(p.startRealPlay(cam.get(), 0), 0);
  ASSERT_TRUE(playing(p));
  QSignalSpy recorded(&p, &VideoForm_D3D::sigManualRecord);
  testenv::OtherDrive other(g_appDirPath);
  if (!other.ok()) GTEST_SKIP() << other.reason().toStdString();
  enum How { Renamed, ToAnotherDrive, Removed };
  int n = 0;
  for (const How how : {Renamed, ToAnotherDrive, Removed}) {
    for (const int up : {2, 1, 0}) {  // folders above the file's: video root, device, day
      SCOPED_TRACE(std::string(how == Renamed ? "renamed" : how == Removed ? "removed" : "to another drive") +
                   ", level " + std::to_string(up));
      p.messageBox()->hide();
      recorded.clear();
      QString folder;
      ASSERT_EQ(p.manualRecord(true, &folder, true), 0);
      const auto files = [&] { return QDir(folder).entryList({"Record1_*.mp4"}, QDir::Files, QDir::Name); };
      ASSERT_TRUE(waitUntil([&] { return files().size() == 1 && QFileInfo(folder + files()[0]).size() > 2000; },
                            15000));
      const QString name = files()[0];
      QString level = QDir::cleanPath(folder);
      for (int i = 0; i < up; ++i) level = QFileInfo(level).path();
      QString movedTo = level + QString(".moved%1").arg(++n);
      if (how == Removed)
        ASSERT_TRUE(QDir(level).removeRecursively());
      else if (how == ToAnotherDrive)
        ASSERT_TRUE(other.moveHere(level, &movedTo));
      else
        ASSERT_TRUE(QDir().rename(level, movedTo));
      ASSERT_TRUE(waitUntil([&] { return !cam->stream[0].bManualRecord; }, 10000))
          << "still recording into a folder that is not where it was";
      ASSERT_EQ(recorded.count(), 1);
      const QString result = recorded[0][0].toString();
      EXPECT_TRUE(p.messageBox()->isVisible()) << "the stop was not told";
      const std::string told = p.messageBox()->text().toStdString();
      const QString now = movedTo + QDir::cleanPath(folder + name).mid(level.size());
      if (how != Renamed) {
        EXPECT_EQ(result, folder + name) << "the file that went with its folder is not named";
        EXPECT_FALSE(QFileInfo::exists(result));
        EXPECT_EQ(told, "Recording of " + fieldText(cam->devName).toStdString() +
                            " stopped: its folder was moved to another drive or removed while it was written, with "
                            "the file written so far.");
      } else {
        EXPECT_EQ(result, now) << "the result does not name where the file is";
        EXPECT_NE(told.find(now.toStdString()), std::string::npos) << told;
      }
      if (how != Removed) {
        // Where it went, it plays.
        EXPECT_GT(QFileInfo(now).size(), 2000) << now.toStdString();
        OL_STREAM_VIDEO_DESC v{};
        OL_STREAM_AUDIO_DESC a{};
        const int fh = OL_Loc_OpenRecordFile(now.toUtf8().constData(), &v, &a);
        EXPECT_GT(fh, 0) << "the file does not play where it is";
        if (fh > 0) OL_Loc_CloseRecordFile(fh);
        ASSERT_TRUE(QDir(movedTo).removeRecursively());
      }
      EXPECT_FALSE(p.manualRecordResumes());
      clock.now += 1000;
    }
  }
}

// A manual recording ends with the pane's stream, by every road that stops
// or changes it: its file goes to the results (it was left unlisted).
TEST_F(PaneDevsimTest, AManualRecordingEndedWithItsStreamReportsItsFile) {
  VideoForm_D3D& p = *panes[0];
  TestClock clock;
  const struct {
    const char* road;
    std::function<int()> end;
  } roads[] = {{"the pane's play stops", [&] { return p.stopRealPlay(1); }},
               {"its current stream stops", [&] { return p.stopCurrentStream(); }},
               {"its stream is switched", [&] { return p.switchStream(1); }}};
  for (const auto& r : roads) {
    SCOPED_TRACE(r.road);
    ASSERT_EQ(p.startRealPlay(cam.get(), 0), 0);
    ASSERT_TRUE(playing(p));
    QSignalSpy recorded(&p, &VideoForm_D3D::sigManualRecord);
    QString folder;
    ASSERT_EQ(p.manualRecord(true, &folder, false), 0);
    const auto files = [&] { return QDir(folder).entryList({"Record1_*.mp4"}, QDir::Files, QDir::Name); };
    ASSERT_TRUE(waitUntil([&] { return !files().isEmpty() && QFileInfo(folder + files().last()).size() > 2000; },
                          15000));
    const QString file = folder + files().last();
    clock.now += 11000;
    ASSERT_EQ(r.end(), 0);
    EXPECT_FALSE(cam->stream[0].bManualRecord);
    ASSERT_EQ(recorded.count(), 1) << "the recording's file was not reported";
    EXPECT_EQ(recorded[0][0].toString(), file);
    if (p.isRealPlay()) p.stopRealPlay(1);
    EXPECT_EQ(recorded.count(), 1) << "reported twice";
    clock.now += 1000;
  }
}

// Stopped while it waits for the device: the recording ends there, and the
// device's return starts nothing.
TEST_F(PaneDevsimTest, AManualRecordingStoppedWhileTheDeviceIsAwayStaysStopped) {
  VideoForm_D3D& p = *panes[0];
  TestClock clock;
  ASSERT_EQ(p.startRealPlay(cam.get(), 0), 0);
  ASSERT_TRUE(playing(p));
  QString folder;
  ASSERT_EQ(p.manualRecord(true, &folder, false), 0);
  cam->devIsOnline = 0;
  EXPECT_EQ(p.checkPlayState(), -302);
  ASSERT_TRUE(p.manualRecordResumes());
  ASSERT_EQ(p.manualRecord(false, &folder, false), 0);
  EXPECT_FALSE(p.manualRecordResumes());
  cam->devIsOnline = 1;
  EXPECT_EQ(p.checkPlayState(), 0);
  ASSERT_TRUE(playing(p));
  const long long drawn = p.framesDrawn.load();
  ASSERT_TRUE(waitUntil([&] { return p.framesDrawn.load() > drawn + 10; }, 15000));
  EXPECT_FALSE(cam->stream[0].bManualRecord);
}

// The device comes back after an outage and the pane's next drawing opens
// its stream again: the device list is told once the pane is on the stream
// (it went on showing the device as online and not played, a blue icon next
// to a pane that plays it).
TEST_F(PaneDevsimTest, AStreamTheDrawingOpensAgainIsToldToTheDeviceList) {
  VideoForm_D3D& p = *panes[0];
  ASSERT_EQ(p.startRealPlay(cam.get(), 1), 0);
  ASSERT_TRUE(playing(p));
  cam->devIsOnline = 0;
  p.update();
  ASSERT_TRUE(waitUntil([&] { return p.renderStopped() && cam->stream[1].iStreamHandle == 0; }, 15000))
      << "the drawing of an offline device closes its stream";
  bool toldPlayed = false;
  int told = 0;
  grid.onStatusUpdate = [&](ORV_DEV_INFO* d) {
    if (d != cam.get()) return;
    ++told;
    QMutexLocker l(&cam->stream[1].mtxStreamWnd);
    toldPlayed = cam->stream[1].bPreviewing && !cam->stream[1].lstStreamWnd.isEmpty();
  };
  cam->devIsOnline = 1;
  p.update();
  ASSERT_TRUE(waitUntil([&] { return !p.renderStopped(); }, 15000)) << "the drawing opens the stream again";
  const long long drawn = p.framesDrawn.load();
  ASSERT_TRUE(waitUntil([&] { return p.framesDrawn.load() > drawn + 3; }, 15000));
  grid.onStatusUpdate = nullptr;
  EXPECT_TRUE(toldPlayed) << told << " updates of the device list, none with the pane on the stream";
}

TEST_F(PaneDevsimTest, TwoPanesShareOneStreamAndOneStopLeavesTheOther) {
  ASSERT_EQ(panes[0]->startRealPlay(cam.get(), 1), 0);
  ASSERT_EQ(panes[1]->startRealPlay(cam.get(), 1), 0);
  ASSERT_TRUE(playing(*panes[0]));
  ASSERT_TRUE(playing(*panes[1]));
  EXPECT_EQ(cam->stream[1].lstStreamWnd.size(), 2);
  ASSERT_EQ(panes[0]->stopRealPlay(1), 0);
  EXPECT_EQ(cam->stream[1].lstStreamWnd.size(), 1);
  EXPECT_NE(cam->stream[1].iStreamHandle, 0);
  const long long before = panes[1]->framesDrawn.load();
  EXPECT_TRUE(waitUntil([&] { return panes[1]->framesDrawn.load() > before + 5; }));
}

TEST_F(PaneDevsimTest, SwitchingStreamsKeepsPlayingOnTheOtherStream) {
  VideoForm_D3D& p = *panes[0];
  ASSERT_EQ(p.startRealPlay(cam.get(), 0), 0);
  ASSERT_TRUE(playing(p));
  EXPECT_EQ(p.switchStream(0), -1);
  ASSERT_EQ(p.switchStream(1), 0);
  EXPECT_EQ(p.streamIndex(), 1);
  ASSERT_TRUE(waitUntil([&] { return cam->stream[1].lstStreamWnd.size() == 1 && cam->stream[0].lstStreamWnd.isEmpty(); }));
  cam->feature |= DEV_FEATURE_MAIN_STREAM_ONLY;
  EXPECT_EQ(p.switchStream(1), -1);
  EXPECT_EQ(p.switchStream(0), 0);
}

namespace {

// The cloud's wake requests, held unanswered until the test lets them go.
struct HeldCloudWakes {
  HeldCloudWakes() {
    LivePane::setCloudWake([this](const QList<int>& ids, QString&) {
      {
        QMutexLocker lock(&mutex);
        requests << ids;
        threads << QThread::currentThread();
      }
      answer.acquire();
      return 200;
    });
  }
  ~HeldCloudWakes() {
    answer.release(64);
    QThreadPool::globalInstance()->waitForDone(10000);
    LivePane::setCloudWake(nullptr);
  }
  int count() {
    QMutexLocker lock(&mutex);
    return requests.size();
  }
  QMutex mutex;
  QList<QList<int>> requests;
  QSet<QThread*> threads;
  QSemaphore answer;
};

}  // namespace

TEST_F(PaneDevsimTest, SleepingBatteryDeviceIsWokenBeforeItsStream) {
  Commands::get().install();
  HeldCloudWakes cloud;
  DevInfoPtr bat = makeDevInfo();
  bat->type = DEV_KIND_CLOUD;
  fitText(bat->key, "424242");
  fitText(bat->devId, "424242");
  bat->feature = DEV_FEATURE_BATTERY;
  bat->NetWorkMode = 0;
  bat->onlineStatus4g = 1;
  bat->devIsOnline = 0;
  bat->isVrnCard = 0;
  ASSERT_TRUE(isLowPowerDeviceSleeping(bat.get()));
  VideoForm_D3D& p = *panes[0];
  ASSERT_EQ(p.startRealPlay(bat.get(), 0), 0);
  EXPECT_EQ(bat->wakeState, 1);
  ASSERT_NE(p.wakeTimer(), nullptr);
  EXPECT_TRUE(p.wakeTimer()->isActive());
  ASSERT_TRUE(waitUntil([&] { return Commands::get().count("wake") == 1; }, 2000));
  EXPECT_EQ(p.wakeCount(), 1);
  EXPECT_EQ(p.wakeTimer()->interval(), 6000);
  EXPECT_TRUE(bat->stream[0].lstStreamWnd.isEmpty());  // no stream request while asleep
  // Calling again during the sequence changes nothing.
  EXPECT_TRUE(p.startWakeLowPower());
  EXPECT_EQ(p.wakeCount(), 1);
  // Three unanswered attempts end play with the failure text.
  p.wakeTimer()->start(0);
  ASSERT_TRUE(waitUntil([&] { return p.wakeCount() == 2; }, 2000));
  EXPECT_EQ(p.wakeTimer()->interval(), 12000);
  p.wakeTimer()->start(0);
  ASSERT_TRUE(waitUntil([&] { return p.wakeCount() == 3; }, 2000));
  p.wakeTimer()->start(0);
  ASSERT_TRUE(waitUntil([&] { return !p.isRealPlay(); }, 2000));
  EXPECT_EQ(bat->wakeState, 3);
  EXPECT_EQ(Commands::get().count("wake"), 1);
  EXPECT_EQ(p.monitorMessageLabel()->text(), "Device wake up failure");
  // Each attempt asked the cloud too, off the GUI thread: the sequence ran
  // to its end while no request had been answered yet.
  ASSERT_TRUE(waitUntil([&] { return cloud.count() == 3; }, 5000));
  QMutexLocker lock(&cloud.mutex);
  EXPECT_EQ(cloud.requests, (QList<QList<int>>{{424242}, {424242}, {424242}}));
  EXPECT_FALSE(cloud.threads.contains(QThread::currentThread()));
  lock.unlock();
  resetPaneCommandCalls();
}

namespace {

// The device events as the grid receives them (on the GUI thread).
struct TalkEvents {
  static TalkEvents& get() {
    static TalkEvents e;
    return e;
  }
  std::vector<int> codes;
  LivePane* pane = nullptr;
  static int onEvent(int handle, int code, const void*, void*) {
    QMetaObject::invokeMethod(qApp, [code] {
      TalkEvents& e = get();
      e.codes.push_back(code);
      if (!e.pane) return;
      // What the grid does with the talk-back answers.
      if (code == OL_EVENT_TALK_OPENED && e.pane->getTalkState() == 2) e.pane->setTalkStatus(true);
      if (code == OL_EVENT_TALK_OPEN_FAILED && e.pane->getTalkState() == 2) e.pane->setTalkStatus(false);
      if (code == OL_EVENT_TALK_CLOSED && e.pane->getTalkState() == 1) e.pane->setTalkStatus(false);
    }, Qt::QueuedConnection);
    return 0;
  }
};

// For a test's length the device events reach TalkEvents, which handles
// the talk-back answers on `pane` (set again to move them to another pane).
struct TalkOnPane {
  explicit TalkOnPane(LivePane* pane) {
    TalkEvents::get().codes.clear();
    TalkEvents::get().pane = pane;
    OL_SetDevEventCallBack(&TalkEvents::onEvent, nullptr);
  }
  ~TalkOnPane() {
    OL_SetDevEventCallBack(nullptr, nullptr);
    TalkEvents::get().pane = nullptr;
  }
};

}  // namespace

TEST_F(PaneDevsimTest, TalkBackOpensAndClosesOnTheDevicesAnswers) {
  TalkOnPane talk(panes[0].get());
  VideoForm_D3D& p = *panes[0];
  ASSERT_EQ(p.startRealPlay(cam.get(), 1), 0);
  cam->capAudioSupport = true;
  ASSERT_EQ(p.startTalk(), 0);
  EXPECT_EQ(cam->talkState, 2);
  ASSERT_TRUE(waitUntil([&] { return cam->talkState == 3; }));
  EXPECT_EQ(sim.stat("CAM1", "talk_starts"), 1);
  EXPECT_FALSE(p.recordStatus()->m_lbStatus_Talk->isHidden());
  ASSERT_EQ(p.stopTalk(), 0);
  EXPECT_EQ(cam->talkState, 1);
  ASSERT_TRUE(waitUntil([&] { return cam->talkState == 0; }));
  EXPECT_FALSE(p.talkTimer()->isActive());  // the answer ended it before the 3000 ms
  EXPECT_EQ(sim.stat("CAM1", "talk_stops"), 1);
  EXPECT_EQ(TalkEvents::get().codes, (std::vector<int>{OL_EVENT_TALK_OPENED, OL_EVENT_TALK_CLOSED}));
  // Stopping play while talking stops the capture and the talk-back.
  ASSERT_EQ(p.startTalk(), 0);
  ASSERT_TRUE(waitUntil([&] { return cam->talkState == 3; }));
  const int inputStops = grid.audioInputStops;
  ASSERT_EQ(p.stopRealPlay(1), 0);
  EXPECT_EQ(grid.audioInputStops, inputStops + 1);
  EXPECT_TRUE(waitUntil([&] { return sim.stat("CAM1", "talk_stops") == 2; }));
  EXPECT_EQ(cam->talkState, 0);  // nobody is left to wait for the close answer
  // Another pane can talk to the device once the device's answer to that
  // close is in (until then a start is held back, and the pane says so).
  const auto closes = [] {
    const std::vector<int>& c = TalkEvents::get().codes;
    return std::count(c.begin(), c.end(), OL_EVENT_TALK_CLOSED);
  };
  ASSERT_TRUE(waitUntil([&] { return closes() == 2; })) << "the device's answers: " << ::testing::PrintToString(TalkEvents::get().codes);
  TalkEvents::get().pane = panes[1].get();
  ASSERT_EQ(panes[1]->startRealPlay(cam.get(), 1), 0);
  ASSERT_EQ(panes[1]->startTalk(), 0);
  ASSERT_TRUE(waitUntil([&] { return cam->talkState == 3; }));
  panes[1]->setTalkStatus(false);
}

// A device that answers a talk-back request after the pane gave up on it:
// a new request waits for that answer (it names no request and would be
// taken for the new one's), and the pane says why; the late answer does not
// turn the pane to talking, and once it came the user can talk again.
TEST_F(PaneDevsimTest, ALateTalkAnswerDoesNotConfirmTheNextRequest) {
  TalkOnPane talk(panes[0].get());
  VideoForm_D3D& p = *panes[0];
  ASSERT_EQ(p.startRealPlay(cam.get(), 1), 0);
  cam->capAudioSupport = true;
  ASSERT_NE(sim.control("talk-delay CAM1 2000").find("true"), std::string::npos);
  ASSERT_EQ(p.startTalk(), 0);
  ASSERT_EQ(cam->talkState, 2);
  p.talkTimer()->start(0);  // the pane gives up before the answer comes
  ASSERT_TRUE(waitUntil([&] { return cam->talkState == 0; }));
  p.messageBox()->hide();
  EXPECT_EQ(p.startTalk(), OL_ERR_STATE);
  EXPECT_EQ(cam->talkState, 0);
  EXPECT_TRUE(p.messageBox()->isVisible());
  EXPECT_EQ(p.messageBox()->text().toStdString(),
            "The device has not answered the last intercom request yet; please try again in a moment.");
  const auto& codes = TalkEvents::get().codes;
  // The late answer, and that of the stop the pane sent when it gave up: the
  // device answers that one as late, and until then a start is held back.
  ASSERT_TRUE(waitUntil([&] {
    return std::count(codes.begin(), codes.end(), OL_EVENT_TALK_OPENED) == 1 &&
           std::count(codes.begin(), codes.end(), OL_EVENT_TALK_CLOSED) == 1;
  }, 10000));
  QCoreApplication::processEvents();
  EXPECT_EQ(cam->talkState, 0) << "the late answer was taken for a request";
  EXPECT_EQ(sim.stat("CAM1", "talk_starts"), 1);
  ASSERT_NE(sim.control("talk-delay CAM1 0").find("true"), std::string::npos);
  ASSERT_EQ(p.startTalk(), 0);
  ASSERT_TRUE(waitUntil([&] { return cam->talkState == 3; }));
  EXPECT_EQ(sim.stat("CAM1", "talk_starts"), 2);
  p.setTalkStatus(false);
}

// A device that never answers a talk-back request: the pane said "has not
// answered the last intercom request yet" at every later try, for ever. Once
// the device layer's time for the answer passed, it logs the connection in
// again and the user can talk again.
TEST_F(PaneDevsimTest, ATalkRequestNeverAnsweredHoldsTheNextOnlyUntilTheLayersTime) {
  struct Restore {
    ~Restore() { OL_SetSetting("talk.answer_ms", "10000"); }
  } restore;
  ASSERT_EQ(OL_SetSetting("talk.answer_ms", "800"), OL_OK);
  TalkOnPane talk(panes[0].get());
  VideoForm_D3D& p = *panes[0];
  ASSERT_EQ(p.startRealPlay(cam.get(), 1), 0);
  cam->capAudioSupport = true;
  ASSERT_NE(sim.control("talk-delay CAM1 600000").find("true"), std::string::npos);
  ASSERT_EQ(p.startTalk(), 0);
  p.talkTimer()->start(0);  // the pane gives up
  ASSERT_TRUE(waitUntil([&] { return cam->talkState == 0; }));
  p.messageBox()->hide();
  EXPECT_EQ(p.startTalk(), OL_ERR_STATE);
  p.messageBox()->hide();
  const auto& codes = TalkEvents::get().codes;
  ASSERT_TRUE(waitUntil([&] { return std::count(codes.begin(), codes.end(), OL_EVENT_OFFLINE) == 1; }, 10000))
      << "the connection was not logged in again";
  ASSERT_TRUE(waitUntil([&] { return OL_Loc_IsLoggedIn(cam->loginHandle) == 1; }, 10000));
  ASSERT_NE(sim.control("talk-delay CAM1 0").find("true"), std::string::npos);
  ASSERT_EQ(p.startTalk(), 0);
  ASSERT_TRUE(waitUntil([&] { return cam->talkState == 3; }));
  EXPECT_EQ(sim.stat("CAM1", "talk_starts"), 2);
  p.setTalkStatus(false);
}

// A device that answers a talk start after 5.3 s, within the device
// layer's time for it (talk.answer_ms, 10 s): the pane waits as long as the
// layer does, and the talk opens. The pane gave up at 5 s on its own while
// the layer still held the start: it said "Failed to open the talkback!",
// and a user who tried again heard the device "has not answered the last
// intercom request yet".
TEST_F(PaneDevsimTest, ASlowTalkAnswerWithinTheLayersTimeOpensTheTalk) {
  TalkOnPane talk(panes[0].get());
  VideoForm_D3D& p = *panes[0];
  ASSERT_EQ(p.startRealPlay(cam.get(), 1), 0);
  cam->capAudioSupport = true;
  ASSERT_NE(sim.control("talk-delay CAM1 5300").find("true"), std::string::npos);
  ASSERT_EQ(p.startTalk(), 0);
  ASSERT_EQ(cam->talkState, 2);
  const auto& codes = TalkEvents::get().codes;
  ASSERT_TRUE(waitUntil([&] { return cam->talkState != 2; }, 15000));
  EXPECT_EQ(cam->talkState, 3) << "the pane gave up before the layer";
  EXPECT_EQ(codes, (std::vector<int>{OL_EVENT_TALK_OPENED}));
  EXPECT_FALSE(p.messageBox()->isVisible()) << p.messageBox()->text().toStdString();
  EXPECT_EQ(sim.stat("CAM1", "talk_starts"), 1);
  EXPECT_EQ(sim.stat("CAM1", "talk_stops"), 0);
  ASSERT_NE(sim.control("talk-delay CAM1 0").find("true"), std::string::npos);
  p.setTalkStatus(false);
}

// A device that answers a talk stop after 4 s, within the layer's time for
// it: the pane shows the talk closing until that answer, and says nothing
// failed. The pane gave up on the stop at 3 s while the layer held it for
// 10 s: the user's next stop within them was told "Close the talkback
// failed!".
TEST_F(PaneDevsimTest, ASlowTalkStopClosesWithTheDevicesAnswer) {
  TalkOnPane talk(panes[0].get());
  VideoForm_D3D& p = *panes[0];
  ASSERT_EQ(p.startRealPlay(cam.get(), 1), 0);
  cam->capAudioSupport = true;
  ASSERT_EQ(p.startTalk(), 0);
  ASSERT_TRUE(waitUntil([&] { return cam->talkState == 3; }));
  ASSERT_NE(sim.control("talk-delay CAM1 4000").find("true"), std::string::npos);
  p.messageBox()->hide();
  ASSERT_EQ(p.stopTalk(), 0);
  EXPECT_EQ(cam->talkState, 1);
  const auto& codes = TalkEvents::get().codes;
  ASSERT_TRUE(waitUntil([&] { return cam->talkState != 1; }, 15000));
  EXPECT_EQ(std::count(codes.begin(), codes.end(), OL_EVENT_TALK_CLOSED), 1)
      << "the pane ended the close before the device's answer";
  EXPECT_EQ(cam->talkState, 0);
  EXPECT_FALSE(p.messageBox()->isVisible()) << p.messageBox()->text().toStdString();
  EXPECT_EQ(sim.stat("CAM1", "talk_stops"), 1);
  // The device can be talked to again at once.
  ASSERT_NE(sim.control("talk-delay CAM1 0").find("true"), std::string::npos);
  ASSERT_EQ(p.startTalk(), 0);
  ASSERT_TRUE(waitUntil([&] { return cam->talkState == 3; }));
  p.setTalkStatus(false);
}

// A device that never answers a talk stop: the pane shows the talk closing
// for its own wait only, then ends it, before the layer gives the stop up
// (the layer's time here is 9 s; the pane waited that and 2 s more, for
// every stop). Until the layer gave up, a new talk is not started (the
// layer's renewal of the connection would cut it); the layer's late "no
// answer" finds the talk ended and says nothing; then the user talks again.
TEST_F(PaneDevsimTest, AStopTheDeviceNeverAnswersEndsTheTalkAfterThePanesOwnWait) {
  struct Restore {
    ~Restore() { OL_SetSetting("talk.answer_ms", "10000"); }
  } restore;
  // The layer's time well past the pane's wait (a loaded machine may hold
  // the GUI thread for a while).
  ASSERT_EQ(OL_SetSetting("talk.answer_ms", "9000"), OL_OK);
  ASSERT_GT(LivePane::talkOpenTimeoutMs(), LivePane::kTalkStopWaitMs + 3000);
  TalkOnPane talk(panes[0].get());
  VideoForm_D3D& p = *panes[0];
  ASSERT_EQ(p.startRealPlay(cam.get(), 1), 0);
  cam->capAudioSupport = true;
  ASSERT_EQ(p.startTalk(), 0);
  ASSERT_TRUE(waitUntil([&] { return cam->talkState == 3; }));
  ASSERT_NE(sim.control("talk-delay CAM1 600000").find("true"), std::string::npos);
  p.messageBox()->hide();
  ASSERT_EQ(p.stopTalk(), 0);
  EXPECT_EQ(cam->talkState, 1);
  const auto& codes = TalkEvents::get().codes;
  ASSERT_TRUE(waitUntil([&] { return cam->talkState != 1; }, 15000)) << "the talk never ended";
  EXPECT_EQ(cam->talkState, 0);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), OL_EVENT_TALK_CLOSE_FAILED), 0)
      << "the pane waited for the layer's own time";
  EXPECT_FALSE(p.messageBox()->isVisible()) << p.messageBox()->text().toStdString();

  // The layer still holds the stop: no talk starts, and the pane says why.
  EXPECT_EQ(p.startTalk(), OL_ERR_STATE);
  EXPECT_EQ(cam->talkState, 0);
  EXPECT_TRUE(p.messageBox()->text().contains(QStringLiteral("has not answered"))) << p.messageBox()->text().toStdString();
  p.messageBox()->hide();
  // Nor from another pane showing the same device.
  VideoForm_D3D& other = *panes[1];
  ASSERT_EQ(other.startRealPlay(cam.get(), 1), 0);
  EXPECT_EQ(other.startTalk(), OL_ERR_STATE);
  EXPECT_EQ(cam->talkState, 0);
  EXPECT_TRUE(other.messageBox()->text().contains(QStringLiteral("has not answered")))
      << other.messageBox()->text().toStdString();
  other.messageBox()->hide();
  EXPECT_EQ(sim.stat("CAM1", "talk_starts"), 1);

  // The layer gives the stop up (its "no answer"), and logs in again.
  ASSERT_TRUE(waitUntil([&] { return std::count(codes.begin(), codes.end(), OL_EVENT_OFFLINE) == 1; }, 15000))
      << "the connection was not logged in again";
  ASSERT_TRUE(waitUntil([&] { return OL_Loc_IsLoggedIn(cam->loginHandle) == 1; }, 10000));
  EXPECT_EQ(cam->talkState, 0);
  EXPECT_FALSE(p.messageBox()->isVisible()) << p.messageBox()->text().toStdString();
  ASSERT_NE(sim.control("talk-delay CAM1 0").find("true"), std::string::npos);
  ASSERT_TRUE(waitUntil([&] { return p.startTalk() == 0; }, 5000))
      << "no talk could start once the layer gave the stop up";
  ASSERT_TRUE(waitUntil([&] { return cam->talkState == 3; }));
  EXPECT_EQ(sim.stat("CAM1", "talk_starts"), 2);
  p.setTalkStatus(false);
}

namespace {

// The device's answers relayed to the signal hub on the GUI thread, as the
// main window relays them; the drive-away answers are also kept.
struct DeviceAnswers {
  static DeviceAnswers& get() {
    static DeviceAnswers a;
    return a;
  }
  static int onMessage(int handle, int packed, const char* text, void*) {
    const QByteArray xml(text ? text : "");
    QMetaObject::invokeMethod(
        qApp,
        [handle, packed, xml] {
          const int code = packed & 0xFFFFFF;
          if (code == 1528 || code == 1529) get().seen.append(qMakePair(packed, xml));
          AnswerRouter::instance().deliverDeviceAnswer(handle, packed, xml);
        },
        Qt::QueuedConnection);
    return 0;
  }
  QList<QPair<int, QByteArray>> seen;
};

}  // namespace

class PaneDriveAwayDevsimTest : public PaneDevsimTest {
 protected:
  void SetUp() override {
    PaneDevsimTest::SetUp();
    DeviceAnswers::get().seen.clear();
    OL_SetDevMessageCallBack(&DeviceAnswers::onMessage, nullptr);
    cam->capIotDriveAway = true;
  }
  void TearDown() override {
    OL_SetDevMessageCallBack(nullptr, nullptr);
    DriveAwayManagement::getInstance()->clear();
    PaneDevsimTest::TearDown();
  }
  // Sends a drive-away command as another client would and returns the
  // device's answer (the first answer to that code after it was sent; the
  // manager's own commands may be answered meanwhile).
  QByteArray ask(int code, const char* data) {
    QList<QPair<int, QByteArray>>& seen = DeviceAnswers::get().seen;
    const int before = seen.size();
    EXPECT_EQ(OL_Loc_SendIotCommand(cam->loginHandle, code, 0, data, -1), 0);
    int at = -1;
    waitUntil([&] {
      for (int i = before; i < seen.size() && at < 0; ++i)
        if ((seen[i].first & 0xFFFFFF) == code) at = i;
      return at >= 0;
    }, 5000);
    if (at < 0) return QByteArray();
    lastPacked = seen[at].first;
    return seen[at].second;
  }
  int lastPacked = 0;
  int remainOnDevice() {
    const QByteArray xml = ask(1529, "");
    const int at = xml.indexOf("IotRemainTime=\"");
    return at < 0 ? -1 : xml.mid(at + 15).split('"').value(0).toInt();
  }
};

TEST_F(PaneDriveAwayDevsimTest, StartJoinAndStopWithTheDevicesAnswers) {
  DriveAwayManager* m = DriveAwayManagement::getInstance()->getManager(cam.get());
  ASSERT_NE(m, nullptr);
  // Nothing runs on the device: the attach query leaves the manager idle.
  m->syncOnAttach();
  EXPECT_TRUE(m->isQueryPending());
  ASSERT_TRUE(waitUntil([&] { return !m->isQueryPending(); }, 5000));
  EXPECT_FALSE(m->isActive());

  // Open: the device's alarm length is counted down, and the device runs it.
  m->requestStart();
  ASSERT_TRUE(waitUntil([&] { return m->isActive(); }, 5000));
  EXPECT_TRUE(DriveAwayManagerTestAccess::startedHere(m));
  EXPECT_EQ(m->remainSeconds(), 40) << "the device's IotAlarmTime";
  EXPECT_GE(remainOnDevice(), 30);

  // Close: the stop reaches the device.
  m->stop();
  EXPECT_FALSE(m->isActive());
  EXPECT_EQ(remainOnDevice(), 0);

  // A drive-away started by another client is joined, and a close here
  // leaves it running on the device.
  ASSERT_TRUE(ask(1528, "<IotDriveAway IotAlarmStart=\"1\"/>").contains("RESPONSE_PARAM"));
  m->syncOnAttach();
  ASSERT_TRUE(waitUntil([&] { return m->isActive(); }, 5000));
  EXPECT_FALSE(DriveAwayManagerTestAccess::startedHere(m));
  EXPECT_GT(m->remainSeconds(), 30);
  EXPECT_LE(m->remainSeconds(), 40);
  m->stop();
  EXPECT_GT(remainOnDevice(), 30);

  // A start command the device cannot read is refused (a negative result in
  // the answer code's high byte) and changes nothing.
  ask(1528, "<IotDriveAway/>");
  EXPECT_LT(static_cast<int8_t>(lastPacked >> 24), 0);
  EXPECT_GT(remainOnDevice(), 30);
}

// A start the camera refuses is not shown as a drive-away: the banner comes
// with the camera's word, and a refusal leaves the manager idle.
TEST_F(PaneDriveAwayDevsimTest, AStartTheCameraRefusesShowsNoDriveAway) {
  ASSERT_NE(sim.control("answer-fail CAM1 iot 1528 refuse").find("\"ok\":true"), std::string::npos);
  DriveAwayManager* m = DriveAwayManagement::getInstance()->getManager(cam.get());
  ASSERT_NE(m, nullptr);
  m->requestStart();
  QList<QPair<int, QByteArray>>& seen = DeviceAnswers::get().seen;
  const bool answered = waitUntil([&] {
    for (const auto& a : seen)
      if ((a.first & 0xFFFFFF) == 1528) return true;
    return false;
  }, 5000);
  sim.control("answer-fail CAM1 clear");
  ASSERT_TRUE(answered) << "the camera did not answer the start";
  QCoreApplication::processEvents();
  EXPECT_FALSE(m->isActive()) << "a refused start shown as a running drive-away";
  EXPECT_FALSE(DriveAwayManagerTestAccess::startedHere(m));
  EXPECT_FALSE(m->isStartRequested());
  EXPECT_TRUE(m->showsRefusal()) << "the refusal went without a word";
  EXPECT_EQ(remainOnDevice(), 0);
  // The next Open is heard, and a start the camera takes is shown.
  m->requestStart();
  ASSERT_TRUE(waitUntil([&] { return m->isActive(); }, 5000));
  EXPECT_TRUE(DriveAwayManagerTestAccess::startedHere(m));
  EXPECT_FALSE(m->showsRefusal());
  m->stop();
}

// "Sync.time" with the device's answers relayed as the main window relays
// them: the pane tells what the camera did with the time, never a clock set
// that the camera refused or left unanswered.
class PaneSyncTimeDevsimTest : public PaneDevsimTest {
 protected:
  void SetUp() override {
    PaneDevsimTest::SetUp();
    OL_SetDevMessageCallBack(&DeviceAnswers::onMessage, nullptr);
  }
  void TearDown() override {
    setDeviceAnswerDeadlineMs(0);
    OL_SetDevMessageCallBack(nullptr, nullptr);
    PaneDevsimTest::TearDown();
  }
  long long clockOffset() {
    const std::string s = sim.control("clock CAM1");
    const size_t at = s.find("\"offset_ms\":");
    return at == std::string::npos ? -1 : std::atoll(s.c_str() + at + 12);
  }
};

TEST_F(PaneSyncTimeDevsimTest, ThePaneTellsWhatTheCameraDidWithTheTime) {
  const QString waiting = "Synchronizing system time...";
  const QString failed = "Synchronization system time failed";
  struct Case {
    const char* what;
    const char* fault;  // a devsim command, or none
    QString told;
    bool clockSet;
  } cases[] = {
      {"taken", nullptr, "Successful synchronization time", true},
      {"refused", "command-fail CAM1 1005 -7", failed + "\nThe device refused the time (error -7).", false},
      {"never answered", "command-fail CAM1 1005 stall", failed + "\nThe device did not answer in time", false},
  };
  VideoForm_D3D& p = *panes[0];
  p.setDevice(cam.get());
  setDeviceAnswerDeadlineMs(1500);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NE(sim.control("clock-offset CAM1 3600000").find("\"ok\":true"), std::string::npos);
    if (c.fault) ASSERT_NE(sim.control(c.fault).find("\"ok\":true"), std::string::npos);
    const int before = DeviceRequest::awaitingCount();
    QMetaObject::invokeMethod(&p, "onMenuSysTime");
    EXPECT_TRUE(p.sysTimePending());
    EXPECT_EQ(DeviceRequest::awaitingCount(), before + 1);
    EXPECT_EQ(p.messageBox()->text().toStdString(), waiting.toStdString());
    // A second press while the camera has not answered sends nothing more.
    QMetaObject::invokeMethod(&p, "onMenuSysTime");
    EXPECT_EQ(DeviceRequest::awaitingCount(), before + 1);
    const bool ended = waitUntil([&] { return !p.sysTimePending(); }, 10000);
    sim.control("command-fail CAM1 1005 off");
    ASSERT_TRUE(ended) << "still waiting; the pane says: " << p.messageBox()->text().toStdString();
    EXPECT_EQ(p.messageBox()->text().toStdString(), c.told.toStdString());
    EXPECT_TRUE(p.messageBox()->isVisible());
    const long long offset = clockOffset();
    if (c.clockSet)
      EXPECT_LT(std::llabs(offset), 5000) << "the camera's clock is off by " << offset << " ms";
    else
      EXPECT_EQ(offset, 3600000) << "the camera's clock changed";
    p.messageBox()->hide();
  }
  p.setDevice(nullptr);
}
