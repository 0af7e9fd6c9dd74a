// The device playback window's downloads against devsim: a range of an
// NVR channel or the camera goes to its files with progress; stalls,
// restarts, outages, refusals, a moved folder, the end of what the device
// recorded and the days the clocks change are told with what the files hold.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <thread>
#include <cstdlib>
#include <memory>
#include <set>
#include <sstream>

#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDateTimeEdit>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QOpenGLContext>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QStandardItem>
#include <QSurfaceFormat>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include "media.h"  // devsim's pictures (tools/devsim)
#include "download_files.h"
#include "page_answers.h"
#include "quillmp4/mp4_reader.h"
#include "testenv/file_size_limit.h"
#include "testenv/other_drive.h"
#include "devicelist/device_tree.h"
#include "playback/batch_path_dlg.h"
#include "playback/video_wnd.h"
#include "render/playback/video_widget.h"
#include "render/render_switches.h"
#include "record_wnd_test_support.h"
#include "zone_scope.h"
#include "clienttesting/device_records.h"
#include "os/own_files.h"
#include "os/time_text.h"
#include "testenv/killed_act.h"

using namespace rwtest;
using namespace downloadfiles;
using pbtest::PageAnswers;
using recordwnd::safeFolderName;

// ---------------------------------------------------------------------------
// Downloads from the NVR

namespace {

class RecordWndDevsimDownload : public RecordWndDevsim {
 protected:
  // A minute of channel 1 chosen for download (its replay is stopped by the
  // download's question).
  PlayerDevicePtr chooseMinute() {
    addNvr();
    PlayerDevicePtr ch = g->findDevice("NVR1-CH-1");
    EXPECT_TRUE(ch);
    wnd->clickDevice(ch);
    wnd->downloadStartEdit()->setDateTime(QDateTime(QDate::currentDate(), QTime(10, 0)));
    wnd->downloadEndEdit()->setDateTime(QDateTime(QDate::currentDate(), QTime(10, 1)));
    return ch;
  }
  QString progress() const { return wnd->downloadProgressLabel()->text(); }
  // The range typed in as the user does, for channel 1 of the NVR or for the
  // camera (clicked, its day searched).
  PlayerDevicePtr chooseRange(QTime from, QTime to, bool camera = false) {
    PlayerDevicePtr d;
    if (camera) {
      d = onlineCamera();
      EXPECT_TRUE(d) << "CAM1 did not come online";
      if (!d) return d;
      // devsim's camera does not list the download among its capabilities:
      // it is added once the camera's own list came (which replaces it).
      EXPECT_TRUE(waitUntil([&] { return d->capabilityText().find("talk_back") != std::string::npos; }, 15000))
          << "the camera's capabilities: '" << d->capabilityText() << "'";
      d->setCapabilityText(d->capabilityText() + ",iot_support_replay_down");
      wnd->clickDevice(d);
    } else {
      d = chooseMinute();
    }
    wnd->downloadStartEdit()->setDateTime(QDateTime(QDate::currentDate(), from));
    wnd->downloadEndEdit()->setDateTime(QDateTime(QDate::currentDate(), to));
    return d;
  }
  // The NVR alone, recording by the schedule given.
  static std::vector<std::string> nvrOnly(const std::string &pw, const std::string &schedule) {
    return {"--device", "id=NVR1,type=nvr,channels=4,sub=320x180,main=320x180,audio=none,schedule=" + schedule +
                            ",password-file=" + pw};
  }
  // How many downloads the device was asked for, from its own count.
  int downloadsStarted(const char *device = "NVR1") { return downloadState("started", device); }
  // One of the device's download counts (started, stalled, finished...).
  int downloadState(const std::string &count, const char *device = "NVR1") {
    const std::string state = sim.control(std::string("download-state ") + device), key = "\"" + count + "\":";
    const size_t at = state.find(key);
    return at == std::string::npos ? -1 : std::atoi(state.c_str() + at + key.size());
  }
};

}  // namespace

TEST_F(RecordWndDevsimDownload, AMinuteGoesToItsFileWithProgress) {
  PlayerDevicePtr ch = chooseMinute();
  QStringList seen;
  const QDateTime clicked = QDateTime::currentDateTime();
  wnd->onBtnStartDownloadClicked();
  ASSERT_TRUE(wnd->downloading());
  ASSERT_TRUE(waitUntil(
      [&] {
        if (seen.isEmpty() || seen.last() != progress()) seen << progress();
        return !wnd->downloading();
      },
      30000));
  EXPECT_EQ(progress(), "Download finished...100%");
  EXPECT_EQ(wnd->hintText(), "Download success!");
  EXPECT_TRUE(seen.filter("downloading...").size() >= 1) << seen.join(" | ").toStdString();
  // recordFolder / the NVR's address / CH_01 / the start time .mp4
  const QFileInfo file(wnd->downloadPath());
  EXPECT_EQ(file.absolutePath(),
            QDir(QDir(QString::fromStdString(g->recordFolder()))
                     .filePath(safeFolderName(QString::fromStdString(ch->loginInfo.keyText())) + "/CH_01"))
                .absolutePath());
  const QDateTime named = QDateTime::fromString(file.completeBaseName(), "yyyyMMddHHmmss");
  ASSERT_TRUE(named.isValid()) << file.fileName().toStdString();
  EXPECT_LE(std::llabs(named.secsTo(clicked)), 5);
  EXPECT_TRUE(file.exists());
  EXPECT_GT(file.size(), 1000);
  EXPECT_TRUE(wnd->lastDownloadReason().isEmpty());
}

// A link at a name the download might take (a dangling one too) counts as
// taken: the download takes the next free name and runs to its end, and
// every link stays as it was, nothing written through it.
TEST_F(RecordWndDevsimDownload, ALinkAtTheDownloadsNameIsTakenAndLeftAsItWas) {
  PlayerDevicePtr ch = chooseMinute();
  const QString folder = wnd->downloadFolderFor(*ch);
  ASSERT_TRUE(QDir().mkpath(folder));
  QTemporaryDir elsewhere;
  // Every name of the next minute, numbered or not, a dangling link.
  const QDateTime now = QDateTime::currentDateTime();
  QStringList links;
  for (int second = 0; second < 60; ++second) {
    const QString stem = os::timeText(now.addSecs(second), "yyyyMMddHHmmss");
    for (const QString &name : {stem + ".mp4", stem + "_2.mp4"}) {
      const QString link = folder + "/" + name;
      ASSERT_TRUE(QFile::link(elsewhere.path() + "/" + name, link)) << link.toStdString();
      links << link;
    }
  }
  wnd->onBtnStartDownloadClicked();
  ASSERT_TRUE(waitUntil([&] { return !wnd->downloading(); }, 30000)) << progress().toStdString();
  EXPECT_EQ(progress().toStdString(), "Download finished...100%");
  EXPECT_EQ(wnd->hintText().toStdString(), "Download success!");
  const QFileInfo file(wnd->downloadPath());
  EXPECT_FALSE(file.isSymLink()) << file.fileName().toStdString();
  EXPECT_TRUE(file.completeBaseName().endsWith("_3")) << file.fileName().toStdString();
  EXPECT_GT(file.size(), 1000);
  for (const QString &link : links) EXPECT_TRUE(QFileInfo(link).isSymLink()) << link.toStdString();
  EXPECT_TRUE(QDir(elsewhere.path()).entryList(QDir::Files).isEmpty()) << "written through a link";
}

// The NVR deleted from the client while a download of its channel runs (the
// main window lets go of its playback entries and its login, then tells the
// page): the NVR's download ends at the NVR, the page says so, and the part
// file stays as a stopped download leaves it. The download went on to the end
// of the range and ended as "Download finished".
TEST_F(RecordWndDevsimDownload, DeletingTheNvrMidDownloadEndsItAtTheNvr) {
  sim.control("download-rate NVR1 1");  // the minute takes a minute
  chooseMinute();
  wnd->onBtnStartDownloadClicked();
  const auto state = [&] { return sim.control("download-state NVR1"); };
  ASSERT_TRUE(waitUntil([&] {
    return state().find("\"active\":1") != std::string::npos && QFileInfo(wnd->downloadPath()).size() > 0;
  }, 15000)) << state() << " " << progress().toStdString();
  const QString file = wnd->downloadPath();
  wnd->hideHint();

  DevInfoPtr nvr = records.front();
  ASSERT_EQ(fieldText(nvr->devId).toStdString(), "NVR1");
  g->delDevice(nvr.get());
  vm.logout(nvr.get());
  wnd->deviceRemoved("NVR1", false);

  EXPECT_FALSE(wnd->downloading());
  EXPECT_EQ(wnd->hintText(), "The device was deleted, its video download has stopped.");
  EXPECT_EQ(progress(), "") << "the status line names the deleted NVR's download";
  ASSERT_TRUE(waitUntil([&] { return state().find("\"active\":0") != std::string::npos; }, 10000)) << state();
  EXPECT_NE(state().find("\"finished\":0"), std::string::npos) << state();
  EXPECT_TRUE(QFile::exists(file));
}

// Every download the NVR sends stops after 20 s of video: each stall is
// restarted where the files end into a new file, and the files together hold
// the minute, each picture once save the second a restart resumed from (a
// restart went back ten seconds, and every file repeated the last ten of the
// one before).
TEST_F(RecordWndDevsimDownload, AStallingDownloadIsRestartedAndFinishesInFragments) {
  sim.control("download-stall NVR1 20000");
  wnd->timing().stallCheckMs = 400;
  chooseMinute();
  wnd->onBtnStartDownloadClicked();
  ASSERT_TRUE(waitUntil([&] { return !wnd->downloading(); }, 40000));
  EXPECT_EQ(progress(), "Download finished...100%");
  EXPECT_EQ(wnd->downloadFiles().size(), 4);  // 20 s, 19 to 39 s, 38 to 58 s, 57 s to the end
  for (const QString &f : wnd->downloadFiles()) EXPECT_TRUE(QFile::exists(f)) << f.toStdString();
  EXPECT_EQ(checkParts(wnd->downloadFiles(), msOfDay(10, 0), msOfDay(10, 1)), "");
  // The notice names every file the video is in (it said "Download success!"
  // alone, and the parts after the first were named nowhere).
  QStringList named;
  for (const QString &f : wnd->downloadFiles()) named << QDir::toNativeSeparators(f);
  EXPECT_EQ(wnd->hintText(), "Download success!\nThe video is in " + QString::number(named.size()) + " files:\n" +
                                 named.join('\n'));
}

TEST_F(RecordWndDevsimDownload, ADownloadThatNeverMovesIsGivenUp) {
  sim.control("download-stall NVR1 1");
  wnd->timing().stallCheckMs = 300;
  chooseMinute();
  wnd->onBtnStartDownloadClicked();
  ASSERT_TRUE(waitUntil([&] { return !wnd->downloading(); }, 20000));
  EXPECT_TRUE(wnd->hintText().startsWith("The download stalled and was stopped.")) << wnd->hintText().toStdString();
  EXPECT_EQ(wnd->stallRestarts(), 3);
  EXPECT_EQ(wnd->lastDownloadReason(), "download stalled");
}

// NVR channel 1 (and the camera, reached by address too) from 01:28 to
// 01:40, where the recordings end at 01:30, from a device that sends no end
// after the last recording: the download stalls where the recordings end and
// is finished there, in one file that holds the two minutes, each picture
// once; the device is asked for no more. It was restarted once into a second
// file that held nothing but the last 11 s of the first, and both were told.
TEST_F(RecordWndDevsimDownload, PastTheLastRecordingOfADeviceThatSendsNoEndItEndsInOneFile) {
  wnd->timing().stallCheckMs = 1200;  // a loaded machine's pause in the stream is no stall
  for (const bool camera : {false, true}) {
    SCOPED_TRACE(camera ? "CAM1" : "NVR1 channel 1");
    const char *device = camera ? "CAM1" : "NVR1";
    ASSERT_EQ(sim.control(std::string("download-no-end ") + device + " 1"), "{\"ok\":true}");
    wnd->hideHint();
    PlayerDevicePtr d = chooseRange(QTime(1, 28), QTime(1, 40), camera);
    ASSERT_TRUE(d);
    ASSERT_TRUE(waitUntil([&] {
      return !wnd->timeLine()->records().empty() && wnd->timeLine()->records().front()->deviceId == d->id;
    }, 15000)) << "the day was searched";
    wnd->onBtnStartDownloadClicked();
    ASSERT_TRUE(wnd->downloading()) << wnd->hintText().toStdString();
    ASSERT_TRUE(waitUntil([&] { return !wnd->downloading(); }, 60000))
        << progress().toStdString() << ", " << wnd->stallRestarts() << " restarts";
    QString file;
    ASSERT_NO_FATAL_FAILURE(downloadfiles::expectFinishedInOneFile(wnd.get(), &file));
    EXPECT_TRUE(file.contains(camera ? "/CH_00/" : "/CH_01/")) << file.toStdString();
    EXPECT_EQ(pictureTimes(file).size(), 3000u) << "two minutes at 25 fps";
    EXPECT_EQ(checkParts({file}, msOfDay(1, 28), msOfDay(1, 30)), "");
    // What happens next: the device was asked once, and the folder holds that file alone.
    EXPECT_EQ(downloadsStarted(device), 1);
    EXPECT_EQ(QDir(QFileInfo(file).absolutePath()).entryList({"*.mp4"}, QDir::Files),
              QStringList{QFileInfo(file).fileName()});
  }
}

// The same download from an NVR that stops sending for good 30 s before its
// recordings end (01:29:30): it is not told as a success. Restarts from where
// the file ends get nothing further (their files, holding nothing new, go),
// and the notice says up to when the file holds the video and what is
// missing. It said "Download success!" after two stalls within a minute of
// the end.
TEST_F(RecordWndDevsimDownload, AStallShortOfTheRecordedEndIsToldWithWhatIsMissing) {
  ASSERT_EQ(sim.control("download-no-end NVR1 1"), "{\"ok\":true}");
  ASSERT_EQ(sim.control("download-stall-at NVR1 012930"), "{\"ok\":true}");
  wnd->timing().stallCheckMs = 1200;
  chooseRange(QTime(1, 28), QTime(1, 40));
  ASSERT_TRUE(waitUntil([&] { return !wnd->timeLine()->records().empty(); }, 15000)) << "the day was searched";
  wnd->onBtnStartDownloadClicked();
  ASSERT_TRUE(wnd->downloading());
  ASSERT_TRUE(waitUntil([&] { return !wnd->downloading(); }, 60000))
      << progress().toStdString() << ", " << wnd->stallRestarts() << " restarts";
  ASSERT_NO_FATAL_FAILURE(downloadfiles::expectGivenUpAtTheStall(wnd.get(), downloadsStarted()));
}

// The day of NVR channel 1 (and of the camera, by address too) was loaded
// while the device recorded until 01:30; it recorded on to 01:40 before the
// download of 01:28 to 01:40 starts, stops sending for good at 01:30:30, and
// leaves the list the download asks for unanswered (a slow device): no end
// is known but the range's, and the download is given up as stalled. The
// time line's end as it was loaded was taken for where the recordings end
// until the answer came: "Download success!" with ten minutes missing.
TEST_F(RecordWndDevsimDownload, AStallBeforeWhereTheDeviceRecordsToNowIsNoEndWhileItsListIsOut) {
  wnd->timing().stallCheckMs = 1200;
  for (const bool camera : {false, true}) {
    SCOPED_TRACE(camera ? "CAM1" : "NVR1 channel 1");
    const std::string device = camera ? "CAM1" : "NVR1";
    ASSERT_EQ(sim.control("download-no-end " + device + " 1"), "{\"ok\":true}");
    ASSERT_EQ(sim.control("download-stall-at " + device + " 013030"), "{\"ok\":true}");
    wnd->hideHint();
    PlayerDevicePtr d = chooseRange(QTime(1, 28), QTime(1, 40), camera);
    ASSERT_TRUE(d);
    ASSERT_TRUE(waitUntil([&] {
      return !wnd->timeLine()->records().empty() && wnd->timeLine()->records().front()->deviceId == d->id;
    }, 15000)) << "the day was searched";
    ASSERT_EQ(sim.control("record-schedule " + device + " 000000-014000-A,080000-240000-D"), "{\"ok\":true}");
    for (const char *code : {"3001", "3017"})
      ASSERT_EQ(sim.control("answer-fail " + device + " search " + code + " silent"), "{\"ok\":true}");
    wnd->onBtnStartDownloadClicked();
    ASSERT_TRUE(wnd->downloading()) << wnd->hintText().toStdString();
    ASSERT_TRUE(waitUntil([&] { return !wnd->downloading(); }, 60000))
        << progress().toStdString() << ", " << wnd->stallRestarts() << " restarts";
    EXPECT_EQ(wnd->hintText().toStdString(),
              "The download stalled and was stopped. The file holds the video up to 01:30:29.");
    EXPECT_EQ(progress().toStdString(), "Download failed");
    EXPECT_EQ(wnd->lastDownloadReason().toStdString(), "download stalled");
    ASSERT_EQ(wnd->downloadFiles().size(), 1) << wnd->downloadFiles().join(", ").toStdString();
    EXPECT_TRUE(wnd->downloadFiles().front().endsWith("_incomplete.mp4")) << wnd->downloadFiles().front().toStdString();
    EXPECT_EQ(checkParts(wnd->downloadFiles(), msOfDay(1, 28), msOfDay(1, 30, 30)), "");
    ASSERT_EQ(sim.control("answer-fail " + device + " clear"), "{\"ok\":true}");
  }
}

// A download whose range runs past the day's last recording (the NVR records
// until 10:00:30 here), from an NVR that sends no end after it: it stalls
// where the recordings end and has all there is: it ends as finished, in
// one file. It was restarted three times, left a file each time and ended
// as stalled; then restarted once, into a file that repeated the end.
class RecordWndDownloadPastTheLastRecording : public RecordWndDevsimDownload {
 protected:
  std::vector<std::string> devsimArgs(const std::string &pw) const override { return nvrOnly(pw, "080000-100030-D"); }
};

TEST_F(RecordWndDownloadPastTheLastRecording, EndsAsFinishedWhereTheRecordingsEnd) {
  ASSERT_NE(sim.control("download-no-end NVR1 1").find("\"ok\":true"), std::string::npos);
  // Long enough that a loaded machine's pause in the stream is no stall.
  wnd->timing().stallCheckMs = 1200;
  chooseMinute();
  ASSERT_TRUE(waitUntil([&] { return !wnd->timeLine()->records().empty(); }, 15000)) << "the day was searched";
  wnd->onBtnStartDownloadClicked();
  ASSERT_TRUE(wnd->downloading());
  ASSERT_TRUE(waitUntil([&] { return !wnd->downloading(); }, 60000))
      << progress().toStdString() << ", " << wnd->stallRestarts() << " restarts";
  EXPECT_EQ(progress(), "Download finished...100%");
  EXPECT_TRUE(wnd->lastDownloadReason().isEmpty()) << wnd->lastDownloadReason().toStdString();
  ASSERT_EQ(wnd->downloadFiles().size(), 1) << wnd->downloadFiles().join(", ").toStdString();
  EXPECT_FALSE(wnd->downloadFiles()[0].endsWith("_incomplete.mp4")) << wnd->downloadFiles()[0].toStdString();
  // Told as a download ended by the device is (nothing was said).
  EXPECT_EQ(wnd->hintText(), "Download success!");
  EXPECT_EQ(checkParts(wnd->downloadFiles(), msOfDay(10, 0), msOfDay(10, 0, 30)), "");
}

// The channel's day was searched while the NVR recorded until 10:00:30; it
// recorded on to 10:30 before the user asks for 10:10 to 10:11: the minute
// is downloaded whole, "Download success!". The list as it was searched
// refused it at once: "There is no video in this time period."
TEST_F(RecordWndDownloadPastTheLastRecording, ARangeRecordedSinceTheDayWasSearchedIsDownloaded) {
  PlayerDevicePtr ch = chooseMinute();
  ASSERT_TRUE(waitUntil([&] { return !wnd->timeLine()->records().empty(); }, 15000)) << "the day was searched";
  ASSERT_EQ(sim.control("record-schedule NVR1 080000-103000-D"), "{\"ok\":true}");
  wnd->downloadStartEdit()->setDateTime(QDateTime(QDate::currentDate(), QTime(10, 10)));
  wnd->downloadEndEdit()->setDateTime(QDateTime(QDate::currentDate(), QTime(10, 11)));
  wnd->onBtnStartDownloadClicked();
  ASSERT_TRUE(wnd->downloading()) << wnd->hintText().toStdString();
  ASSERT_TRUE(waitUntil([&] { return !wnd->downloading(); }, 60000))
      << progress().toStdString() << ", " << wnd->stallRestarts() << " restarts";
  QString file;
  ASSERT_NO_FATAL_FAILURE(downloadfiles::expectFinishedInOneFile(wnd.get(), &file));
  EXPECT_EQ(checkParts({file}, msOfDay(10, 10), msOfDay(10, 11)), "");
  EXPECT_EQ(downloadsStarted(), 1);
}

// The same download while the time line shows another day (the user looked
// at yesterday's recordings first), so the page knows nothing of where
// today's recordings end: the download asks the NVR for the day's list on its
// own login and ends as finished where the recordings end. It was restarted
// three times and ended as "Download failed" with an "_incomplete" file,
// though the video was whole. The list the download asked for is its own:
// the channel keeps yesterday's list and is not replayed by it.
TEST_F(RecordWndDownloadPastTheLastRecording, EndsAsFinishedWhileTheTimeLineShowsAnotherDay) {
  ASSERT_NE(sim.control("download-no-end NVR1 1").find("\"ok\":true"), std::string::npos);
  wnd->timing().stallCheckMs = 1200;
  PlayerDevicePtr ch = chooseMinute();
  ASSERT_TRUE(waitUntil([&] { return !wnd->timeLine()->records().empty(); }, 15000)) << "the day was searched";
  const QDate yesterday = QDate::currentDate().addDays(-1);
  auto *calendar = wnd->findChild<MyCalendar *>();
  ASSERT_TRUE(calendar);
  calendar->setSelectedDate(yesterday);
  wnd->onCalendarClicked(yesterday);
  const qint64 yesterdayStart = QDateTime(yesterday, QTime(0, 0)).toMSecsSinceEpoch();
  ASSERT_TRUE(waitUntil([&] {
    return ch->currentDay == yesterday.toString("yyyyMMdd").toStdString() &&
           !wnd->timeLine()->records().empty() && wnd->timeLine()->dayStart() == yesterdayStart;
  }, 15000)) << "yesterday's recordings are shown";
  // Today's minute past the last recording, typed in again.
  wnd->downloadStartEdit()->setDateTime(QDateTime(QDate::currentDate(), QTime(10, 0)));
  wnd->downloadEndEdit()->setDateTime(QDateTime(QDate::currentDate(), QTime(10, 1)));
  wnd->onBtnStartDownloadClicked();
  ASSERT_TRUE(wnd->downloading());
  ASSERT_TRUE(waitUntil([&] { return !wnd->downloading(); }, 60000))
      << progress().toStdString() << ", " << wnd->stallRestarts() << " restarts";
  EXPECT_EQ(progress(), "Download finished...100%");
  EXPECT_TRUE(wnd->lastDownloadReason().isEmpty()) << wnd->lastDownloadReason().toStdString();
  EXPECT_EQ(wnd->hintText(), "Download success!");
  ASSERT_EQ(wnd->downloadFiles().size(), 1) << wnd->downloadFiles().join(", ").toStdString();
  EXPECT_FALSE(wnd->downloadFiles()[0].endsWith("_incomplete.mp4")) << wnd->downloadFiles()[0].toStdString();
  EXPECT_EQ(checkParts(wnd->downloadFiles(), msOfDay(10, 0), msOfDay(10, 0, 30)), "");
  // (The download's start stopped the replay and emptied the time line.)
  EXPECT_EQ(ch->currentDay, yesterday.toString("yyyyMMdd").toStdString());
  const std::vector<ArchiveRecordPtr> kept = ch->getDayRecords();
  EXPECT_FALSE(kept.empty());
  for (const ArchiveRecordPtr &r : kept) EXPECT_EQ(QDateTime::fromMSecsSinceEpoch(r->startTime).date(), yesterday);
  EXPECT_TRUE(wnd->timeLine()->records().empty() || wnd->timeLine()->dayStart() == yesterdayStart);
  EXPECT_NE(ch->playState.load(), 0) << "the download's list started the channel's replay";
}

// A download that stalls for good well before the recordings of its range
// end (they run to 10:03 here; no picture comes after the first), while the
// time line shows another day: it is still given up and told as stalled, not
// taken for a device that sends no end.
class RecordWndDownloadStallBeforeTheEnd : public RecordWndDevsimDownload {
 protected:
  std::vector<std::string> devsimArgs(const std::string &pw) const override { return nvrOnly(pw, "080000-100300-D"); }
};

TEST_F(RecordWndDownloadStallBeforeTheEnd, IsGivenUpAsStalledWhileTheTimeLineShowsAnotherDay) {
  ASSERT_NE(sim.control("download-no-end NVR1 1").find("\"ok\":true"), std::string::npos);
  ASSERT_NE(sim.control("download-stall NVR1 1").find("\"ok\":true"), std::string::npos);
  wnd->timing().stallCheckMs = 600;
  PlayerDevicePtr ch = chooseMinute();
  ASSERT_TRUE(waitUntil([&] { return !wnd->timeLine()->records().empty(); }, 15000)) << "the day was searched";
  const QDate yesterday = QDate::currentDate().addDays(-1);
  wnd->findChild<MyCalendar *>()->setSelectedDate(yesterday);
  wnd->onCalendarClicked(yesterday);
  ASSERT_TRUE(waitUntil([&] {
    return !wnd->timeLine()->records().empty() &&
           wnd->timeLine()->dayStart() == QDateTime(yesterday, QTime(0, 0)).toMSecsSinceEpoch();
  }, 15000)) << "yesterday's recordings are shown";
  wnd->downloadStartEdit()->setDateTime(QDateTime(QDate::currentDate(), QTime(10, 0)));
  wnd->downloadEndEdit()->setDateTime(QDateTime(QDate::currentDate(), QTime(10, 5)));
  wnd->onBtnStartDownloadClicked();
  ASSERT_TRUE(wnd->downloading());
  ASSERT_TRUE(waitUntil([&] { return !wnd->downloading(); }, 30000));
  EXPECT_TRUE(wnd->hintText().startsWith("The download stalled and was stopped.")) << wnd->hintText().toStdString();
  EXPECT_EQ(wnd->stallRestarts(), 3);
  EXPECT_EQ(wnd->lastDownloadReason(), "download stalled");
  EXPECT_EQ(progress(), "Download failed");
}

// Downloads on the days the clocks change (Europe/Berlin), from channel 1
// of the NVR and from the camera, both by address, the day chosen for its
// recordings in the range typed in as the user does: the cases of
// downloadfiles::clockChangeCases, with the device's clock keeping the hour
// or following the zone.
class RecordWndDownloadOnClockChangeDays : public RecordWndDevsimDownload {
 protected:
  // Set before devsim starts (it inherits it: a device clock that follows
  // the zone follows this one), restored after the fixture.
  pbtest::ZoneScope zone{"Europe/Berlin"};
  std::vector<std::string> devsimArgs(const std::string &pw) const override {
    const std::string days = "days=20260329/20261025,schedule=000000-240000-D,";
    return {"--device", "id=NVR1,type=nvr,channels=4,sub=320x180,main=320x180,audio=none," + days + "password-file=" + pw,
            "--device", "id=CAM1,type=camera,sub=320x180,main=320x180,audio=none," + days + "password-file=" + pw};
  }
};

TEST_F(RecordWndDownloadOnClockChangeDays, ThePositionIsTheTimeOfDayOfThatDay) {
  wnd->timing().stallCheckMs = 1200;  // a loaded machine's pause in the stream is no stall
  wnd->timing().maxStallRestarts = 1;  // given up at the first restart that gets no further
  addNvr();
  PlayerDevicePtr cam = onlineCamera();
  ASSERT_TRUE(cam) << "CAM1 did not come online";
  ASSERT_TRUE(waitUntil([&] { return cam->capabilityText().find("talk_back") != std::string::npos; }, 15000))
      << "the camera's capabilities: '" << cam->capabilityText() << "'";
  cam->setCapabilityText(cam->capabilityText() + ",iot_support_replay_down");
  for (const downloadfiles::ClockChangeCase &c : downloadfiles::clockChangeCases())
    for (const bool camera : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (camera ? ", CAM1" : ", NVR1 channel 1"));
      const char *device = camera ? "CAM1" : "NVR1";
      ASSERT_EQ(sim.control(std::string("download-no-end ") + device + " 1"), "{\"ok\":true}");
      ASSERT_NO_FATAL_FAILURE(
          downloadfiles::setUpClockChangeCase(c, device, [&](const std::string &cmd) { return sim.control(cmd); }));
      const int startedBefore = downloadsStarted(device);
      PlayerDevicePtr d = camera ? cam : g->findDevice("NVR1-CH-1");
      ASSERT_TRUE(d);
      wnd->hideHint();
      wnd->clickDevice(d);
      auto *calendar = wnd->findChild<MyCalendar *>();
      ASSERT_TRUE(calendar);
      calendar->setSelectedDate(c.day);
      wnd->onCalendarClicked(c.day);
      ASSERT_TRUE(waitUntil([&] {
        return d->currentDay == c.day.toString("yyyyMMdd").toStdString() && !wnd->timeLine()->records().empty() &&
               wnd->timeLine()->records().front()->deviceId == d->id;
      }, 15000)) << "the day was searched: hint '" << wnd->hintText().toStdString() << "'";
      wnd->downloadStartEdit()->setDateTime(QDateTime(c.day, c.from));
      wnd->downloadEndEdit()->setDateTime(QDateTime(c.day, c.to));
      wnd->hideHint();
      wnd->onBtnStartDownloadClicked();
      ASSERT_TRUE(wnd->downloading()) << wnd->hintText().toStdString();
      ASSERT_TRUE(waitUntil([&] { return !wnd->downloading(); }, 90000))
          << progress().toStdString() << ", " << wnd->stallRestarts() << " restarts";
      downloadfiles::expectClockChangeOutcome(wnd.get(), c, downloadsStarted(device) - startedBefore);
    }
}

TEST_F(RecordWndDevsimDownload, RefusalsAndFailuresOfTheDeviceAreShown) {
  chooseMinute();
  const struct {
    const char *fault;
    const char *text;
  } cases[] = {
      {"download-fail NVR1 -14", "The maximum number of connections has been reached"},
      {"download-fail NVR1 -1 5000", "Download failed, please download again!"},
  };
  for (const auto &c : cases) {
    sim.control(c.fault);
    wnd->hideHint();
    wnd->onBtnStartDownloadClicked();
    ASSERT_TRUE(waitUntil([&] { return !wnd->downloading(); }, 20000)) << c.fault;
    EXPECT_TRUE(wnd->hintText().startsWith(c.text)) << c.fault << ": " << wnd->hintText().toStdString();
    EXPECT_FALSE(wnd->lastDownloadReason().isEmpty()) << c.fault;
    EXPECT_NE(wnd->lastDownloadReason(), QString::fromUtf8("用户取消下载")) << c.fault;
  }
}

// A download the device ends half-way, and one onto a full disk (the file
// size limit of this process stands in for it): each says why, and the file
// it leaves is named as incomplete (or removed when it holds nothing); no
// file under the normal name stays behind.
TEST_F(RecordWndDevsimDownload, AFailedDownloadSaysWhyAndItsFileSaysItIsIncomplete) {
  chooseMinute();
  const QString folder = QDir(QString::fromStdString(g->recordFolder())).absolutePath();
  auto normalFiles = [&] {
    QStringList out;
    QDirIterator it(folder, {"*.mp4"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString f = it.next();
      if (!f.endsWith("_incomplete.mp4")) out << f;
    }
    return out;
  };
  const struct {
    const char *name;
    const char *fault;  // a devsim fault, or null for the full disk
    const char *hint;
    const char *reason;
  } cases[] = {
      {"ended half-way", "download-fail NVR1 -1 5000",
       "Download failed, please download again! The video downloaded so far is kept in:\n", "download answer -1"},
      {"disk full", nullptr, "Download failed: the disk is full. Free some space and download again.", "disk full"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    sim.control(c.fault ? c.fault : "download-fail NVR1 0");
    wnd->hideHint();
    std::unique_ptr<testenv::FileSizeLimit> small(c.fault ? nullptr : new testenv::FileSizeLimit(200 * 1024));
    if (small) ASSERT_TRUE(small->active());
    wnd->onBtnStartDownloadClicked();
    const bool ended = waitUntil([&] { return !wnd->downloading(); }, 30000);
    small.reset();
    ASSERT_TRUE(ended);
    EXPECT_EQ(wnd->lastDownloadReason(), c.reason);
    EXPECT_EQ(progress(), "Download failed");
    ASSERT_FALSE(wnd->downloadFiles().isEmpty());
    const QString left = wnd->downloadFiles().last();
    // A file kept is named (the device's end said nothing of it).
    const QString hint = QString::fromUtf8(c.hint);
    EXPECT_EQ(wnd->hintText(), hint.endsWith('\n') ? hint + QDir::toNativeSeparators(left) : hint);
    if (!left.isEmpty()) {
      EXPECT_TRUE(left.endsWith("_incomplete.mp4")) << left.toStdString();
      EXPECT_GT(QFileInfo(left).size(), 0);
    }
    EXPECT_TRUE(normalFiles().isEmpty()) << normalFiles().join(", ").toStdString();
  }
}

// The folder a download writes into is renamed, moved to another drive (mv:
// a copy, then a removal) or removed while it runs: the download ends as
// failed and says the folder went, naming where the file written so far is
// now (marked incomplete there), or that it went to another drive or was
// removed with its folder (the system does not say which). It said the file
// "could not be written", and nothing named where it went; a move to another
// drive was told as a removal.
TEST_F(RecordWndDevsimDownload, ADownloadWhoseFolderIsMovedOrRemovedFailsAndSaysWhereItsFileIs) {
  chooseMinute();
  ASSERT_EQ(sim.control("download-rate NVR1 1"), "{\"ok\":true}");
  testenv::OtherDrive other(dir.path());
  if (!other.ok()) GTEST_SKIP() << other.reason().toStdString();
  enum How { Renamed, ToAnotherDrive, Removed };
  int n = 0;
  for (const How how : {Renamed, ToAnotherDrive, Removed}) {
    SCOPED_TRACE(how == Renamed ? "renamed" : how == Removed ? "removed" : "to another drive");
    wnd->hideHint();
    wnd->onBtnStartDownloadClicked();
    ASSERT_TRUE(wnd->downloading());
    QString file;  // named once the download's own login is in
    ASSERT_TRUE(waitUntil([&] { return QFileInfo(file = wnd->downloadPath()).size() > 2000; }, 20000))
        << file.toStdString();
    const QString folder = QFileInfo(file).absolutePath();
    QString movedTo = folder + QString(".moved%1").arg(++n);
    if (how == Removed)
      ASSERT_TRUE(QDir(folder).removeRecursively());
    else if (how == ToAnotherDrive)
      ASSERT_TRUE(other.moveHere(folder, &movedTo));
    else
      ASSERT_TRUE(QDir().rename(folder, movedTo));
    ASSERT_TRUE(waitUntil([&] { return !wnd->downloading(); }, 20000)) << "the download goes on into a folder that went";
    EXPECT_EQ(progress().toStdString(), "Download failed");
    EXPECT_EQ(wnd->lastDownloadReason().toStdString(), "folder moved or removed");
    if (how != Renamed) {
      EXPECT_EQ(wnd->hintText().toStdString(),
                "Download failed: the folder of the file was moved to another drive or removed while it was "
                "written, with the file.");
      EXPECT_TRUE(wnd->downloadFiles().isEmpty() || wnd->downloadFiles().last().isEmpty());
      if (how == ToAnotherDrive)
        EXPECT_GT(QFileInfo(movedTo + "/" + QFileInfo(file).fileName()).size(), 2000)
            << "the copy on the other drive holds what was written";
    } else {
      const QString now = movedTo + "/" + QFileInfo(file).completeBaseName() + "_incomplete.mp4";
      EXPECT_EQ(wnd->hintText().toStdString(), "Download failed: the folder of the file was moved or removed. The "
                                               "file written so far is now at " +
                                                   QDir::toNativeSeparators(now).toStdString() + ".");
      EXPECT_EQ(wnd->downloadPath().toStdString(), now.toStdString());
      EXPECT_GT(QFileInfo(now).size(), 2000);
      ASSERT_TRUE(QDir(movedTo).removeRecursively());
    }
    EXPECT_FALSE(QFileInfo::exists(folder)) << "the folder was made again at its old place";
  }
  sim.control("download-rate NVR1 16");
}

// The NVR loses its power in the middle of a download (devsim killed): the
// download ends as failed, the file written so far is kept under a name that
// says it is incomplete, and the notice names it (it said "Download failed,
// please download again!" alone, and the part downloaded was named nowhere).
TEST_F(RecordWndDevsimDownload, AnOutageMidDownloadIsToldWithTheFileKept) {
  chooseMinute();
  ASSERT_EQ(sim.control("download-rate NVR1 1"), "{\"ok\":true}");
  wnd->onBtnStartDownloadClicked();
  ASSERT_TRUE(wnd->downloading());
  QString file;
  ASSERT_TRUE(waitUntil([&] { return QFileInfo(file = wnd->downloadPath()).size() > 2000; }, 20000))
      << file.toStdString();
  sim.crash();
  ASSERT_TRUE(waitUntil([&] { return !wnd->downloading(); }, 30000)) << progress().toStdString();
  EXPECT_EQ(progress(), "Download failed");
  ASSERT_EQ(wnd->downloadFiles().size(), 1);
  const QString kept = wnd->downloadFiles().front();
  EXPECT_TRUE(kept.endsWith("_incomplete.mp4")) << kept.toStdString();
  EXPECT_GT(QFileInfo(kept).size(), 2000);
  EXPECT_EQ(wnd->hintText(), "Download failed, please download again! The video downloaded so far is kept in:\n" +
                                 QDir::toNativeSeparators(kept));
}

// The NVR ends a download half-way with status -6 and no text, or with the
// words of the layer's own failures to keep a file (a folder gone naming the
// user's file, a full disk, a file removed): each is told as the device's
// failure, the download's own file kept as "_incomplete" and named, the
// user's file as it was and named nowhere. The status was read as the
// layer's own ("the file could not be written"), and the text's words as
// facts of this PC: the user's file was named as where the download went,
// and the download's own file was left under its plain name.
TEST_F(RecordWndDevsimDownload, ADevicesEndStatusIsToldAsTheDevicesFailureWhateverItsText) {
  PlayerDevicePtr ch = chooseMinute();
  const QString folder = wnd->downloadFolderFor(*ch);
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString users = folder + "my-clip-notes.mp4";
  const QByteArray usersText("the user's own notes");
  {
    QFile f(users);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::NewOnly));
    f.write(usersText);
  }
  for (const DeviceEndCase &c : deviceEndCases(users)) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(sim.control("download-fail NVR1 -6 5000 " + c.answer), "{\"ok\":true}");
    wnd->hideHint();
    wnd->onBtnStartDownloadClicked();
    ASSERT_TRUE(wnd->downloading());
    ASSERT_TRUE(waitUntil([&] { return !wnd->downloading(); }, 30000)) << progress().toStdString();
    ASSERT_NO_FATAL_FAILURE(expectToldAsTheDevicesFailure(wnd.get(), users, usersText, "download answer -6"));
  }
  sim.control("download-fail NVR1 0");
}

// The user renames the download's file at a third of the range while it is
// written, then the device stops sending for good: the restarts get no
// further (their files go) and the download is given up, its file under the
// name the user gave. It was renamed "..._mine_incomplete.mp4" after the
// restarts (without them it kept the user's name).
TEST_F(RecordWndDevsimDownload, AFileRenamedWhileWrittenKeepsTheUsersNameAfterAStallForGood) {
  chooseMinute();
  wnd->timing().stallCheckMs = 1200;  // a loaded machine's pause in the stream is no stall
  ASSERT_EQ(sim.control("download-rate NVR1 2"), "{\"ok\":true}");
  ASSERT_EQ(sim.control("download-stall-at NVR1 100040"), "{\"ok\":true}");
  wnd->onBtnStartDownloadClicked();
  ASSERT_TRUE(wnd->downloading());
  QString file;
  ASSERT_TRUE(waitUntil([&] {
    file = wnd->downloadPath();
    return progress().startsWith("downloading...") && progress().mid(14).chopped(1).toDouble() >= 30 &&
           QFileInfo(file).size() > 2000;
  }, 30000)) << progress().toStdString() << " " << file.toStdString();
  const QString mine = QFileInfo(file).absolutePath() + "/" + QFileInfo(file).completeBaseName() + "_mine.mp4";
  ASSERT_TRUE(QFile::rename(file, mine));
  ASSERT_TRUE(waitUntil([&] { return !wnd->downloading(); }, 60000))
      << progress().toStdString() << ", " << wnd->stallRestarts() << " restarts";
  EXPECT_EQ(wnd->stallRestarts(), 3);
  EXPECT_TRUE(wnd->hintText().startsWith("The download stalled and was stopped.")) << wnd->hintText().toStdString();
  EXPECT_EQ(wnd->downloadFiles().join(", ").toStdString(), mine.toStdString());
  EXPECT_EQ(wnd->downloadPath().toStdString(), mine.toStdString());
  EXPECT_EQ(QDir(QFileInfo(mine).absolutePath()).entryList({"*.mp4"}, QDir::Files).join(", ").toStdString(),
            QFileInfo(mine).fileName().toStdString());
  EXPECT_EQ(checkParts({mine}, msOfDay(10, 0), msOfDay(10, 0, 40)), "");
  sim.control("download-stall-at NVR1 0");
  sim.control("download-rate NVR1 16");
}

// ---------------------------------------------------------------------------
// A download's own files: the names it takes, what it removes and renames

namespace {

// The folder's immutable flag (root may write into a read-only folder).
bool setImmutable(const QString &path, bool on) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return false;
  int flags = 0;
  bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (ok) {
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  ::close(fd);
  return ok;
}

}  // namespace

// Files of the user at the name a download takes (the time of the moment),
// made before it starts: a range without video, a refusal of the device and
// a range with video each leave them as they were; the download takes a
// free name, and a "no video" end leaves no file of its own. The first two
// removed the user's file, the third failed ("the file could not be
// written") and renamed it "_incomplete".
TEST_F(RecordWndDevsimDownload, AFileAtTheDownloadsNameBeforeItStartsStaysAsItWas) {
  PlayerDevicePtr ch = chooseMinute();
  const QString folder = wnd->downloadFolderFor(*ch);
  const struct {
    const char *what;
    const char *fault;
    const char *hint;
  } cases[] = {
      {"no video", "download-fail NVR1 -15", "There is no video in this time period."},
      {"refused", "download-fail NVR1 -1", "Download failed, please download again!"},
      {"with video", "download-fail NVR1 0", "Download success!"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    UsersFiles mine;
    ASSERT_NO_FATAL_FAILURE(mine.put(folder, ".mp4"));
    ASSERT_EQ(sim.control(c.fault), "{\"ok\":true}");
    wnd->hideHint();
    wnd->onBtnStartDownloadClicked();
    ASSERT_TRUE(waitUntil([&] { return !wnd->downloading(); }, 30000)) << progress().toStdString();
    ASSERT_NO_FATAL_FAILURE(downloadfiles::expectUsersFilesKept(wnd.get(), mine, folder, c.hint,
                                                                std::string(c.what) == "with video", msOfDay(10, 0), msOfDay(10, 1)));
  }
}

// The file being written removed at about a third: the download is no
// success ("Download success!" was told with no file left), and it says so.
TEST_F(RecordWndDevsimDownload, AFileRemovedWhileItIsWrittenIsNoSuccess) {
  chooseMinute();
  ASSERT_EQ(sim.control("download-rate NVR1 2"), "{\"ok\":true}");
  wnd->onBtnStartDownloadClicked();
  QString file;
  ASSERT_TRUE(waitUntil([&] { return QFileInfo(file = wnd->downloadPath()).size() > 2000; }, 20000));
  ASSERT_TRUE(QFile::remove(file));
  ASSERT_EQ(sim.control("download-rate NVR1 32"), "{\"ok\":true}");
  ASSERT_TRUE(waitUntil([&] { return !wnd->downloading(); }, 30000)) << progress().toStdString();
  EXPECT_EQ(wnd->hintText().toStdString(),
            "Download failed: the file was removed while it was written. No file holds video of the range.");
  EXPECT_EQ(progress(), "Download failed");
  EXPECT_EQ(wnd->lastDownloadReason(), "file removed");
}

// A device reached by address that takes 5 s to send its first picture (the
// stall watch looks every second): the download waits for it, as a cloud
// camera's does, and finishes in one file. It was restarted three times,
// then told "The download stalled and was stopped. The file holds the video
// up to 10:00:00." with no file at all.
TEST_F(RecordWndDevsimDownload, ASlowFirstPictureIsWaitedFor) {
  chooseMinute();
  wnd->timing().stallCheckMs = 1000;
  ASSERT_EQ(sim.control("download-first-after NVR1 5000"), "{\"ok\":true}");
  wnd->onBtnStartDownloadClicked();
  ASSERT_TRUE(waitUntil([&] { return !wnd->downloading(); }, 40000)) << progress().toStdString();
  EXPECT_EQ(wnd->hintText().toStdString(), "Download success!");
  EXPECT_EQ(downloadsStarted(), 1);
  ASSERT_EQ(wnd->downloadFiles().size(), 1);
  EXPECT_EQ(checkParts(wnd->downloadFiles(), msOfDay(10, 0), msOfDay(10, 1)), "");
}

// The device answers a restart after pictures of the range with "no video"
// (-15): the download has all the device has from there, "Download success!",
// and the file is kept. (It was told "There is no video in this time
// period." and the file removed.)
TEST_F(RecordWndDevsimDownload, NoVideoForARestartAfterPicturesOfTheRangeKeepsTheFiles) {
  chooseMinute();
  wnd->timing().stallCheckMs = 400;
  ASSERT_EQ(sim.control("download-stall-at NVR1 100030 once"), "{\"ok\":true}");
  wnd->onBtnStartDownloadClicked();
  ASSERT_TRUE(waitUntil([&] { return sim.control("download-state NVR1").find("\"stalled\":1") != std::string::npos; },
                        20000));
  ASSERT_EQ(sim.control("download-fail NVR1 -15"), "{\"ok\":true}");
  ASSERT_TRUE(waitUntil([&] { return !wnd->downloading(); }, 20000)) << progress().toStdString();
  EXPECT_EQ(wnd->hintText().toStdString(), "Download success!");
  EXPECT_EQ(progress(), "Download finished...100%");
  ASSERT_EQ(wnd->downloadFiles().size(), 1);
  EXPECT_EQ(checkParts(wnd->downloadFiles(), msOfDay(10, 0), msOfDay(10, 0, 30)), "");
}

// A download the device ends half-way: its file is renamed "_incomplete"
// to a name that is free (the user's file of that name stays, the new one
// takes a number), and where the rename fails (the folder cannot be
// changed) the file keeps its own name and is named so.
TEST_F(RecordWndDevsimDownload, AnIncompleteFilesNameIsFreeOrItKeepsItsOwn) {
  PlayerDevicePtr ch = chooseMinute();
  const QString folder = wnd->downloadFolderFor(*ch);
  UsersFiles mine;
  ASSERT_NO_FATAL_FAILURE(mine.put(folder, "_incomplete.mp4"));
  ASSERT_EQ(sim.control("download-fail NVR1 -1 5000"), "{\"ok\":true}");
  wnd->onBtnStartDownloadClicked();
  ASSERT_TRUE(waitUntil([&] { return !wnd->downloading(); }, 30000)) << progress().toStdString();
  ASSERT_EQ(wnd->downloadFiles().size(), 1);
  const QString kept = wnd->downloadFiles().front();
  EXPECT_TRUE(kept.endsWith("_2_incomplete.mp4")) << kept.toStdString();
  EXPECT_EQ(mine.changed(), "");
  EXPECT_GT(QFileInfo(kept).size(), 2000);

  // The folder made unchangeable while the download runs.
  ASSERT_EQ(sim.control("download-rate NVR1 1"), "{\"ok\":true}");
  wnd->hideHint();
  wnd->onBtnStartDownloadClicked();
  QString file;
  ASSERT_TRUE(waitUntil([&] { return (file = wnd->downloadPath()) != kept && QFileInfo(file).size() > 2000; }, 20000));
  if (!setImmutable(folder, true)) GTEST_SKIP() << "the folder cannot be made unchangeable here";
  const bool ended = waitUntil([&] { return !wnd->downloading(); }, 30000);
  setImmutable(folder, false);
  ASSERT_TRUE(ended) << progress().toStdString();
  ASSERT_EQ(wnd->downloadFiles().size(), 1);
  EXPECT_EQ(wnd->downloadFiles().front().toStdString(), file.toStdString());
  EXPECT_GT(QFileInfo(file).size(), 2000);
  EXPECT_EQ(wnd->hintText().toStdString(),
            ("Download failed, please download again! The video downloaded so far is kept in:\n" +
             QDir::toNativeSeparators(file))
                .toStdString());
  sim.control("download-rate NVR1 16");
  sim.control("download-fail NVR1 0");
}

// End Download in the middle: the file holds part of the range, and its
// name says it is incomplete; the panel says up to when it holds the video.
// It kept a complete-looking name and the panel said "download is over".
TEST_F(RecordWndDevsimDownload, AStoppedDownloadsFileIsNamedIncompleteAndThePanelSaysWhatItHolds) {
  chooseMinute();
  ASSERT_EQ(sim.control("download-rate NVR1 2"), "{\"ok\":true}");
  wnd->onBtnStartDownloadClicked();
  ASSERT_TRUE(waitUntil([&] { return progress().startsWith("downloading...") && progress() != "downloading...0.000%"; },
                        20000))
      << progress().toStdString();
  wnd->onBtnEndDownoadClicked();
  ASSERT_EQ(wnd->downloadFiles().size(), 1);
  const QString kept = wnd->downloadFiles().front();
  EXPECT_TRUE(kept.endsWith("_incomplete.mp4")) << kept.toStdString();
  EXPECT_EQ(wnd->downloadPath(), kept);
  const std::vector<int64_t> t = pictureTimes(kept);
  ASSERT_FALSE(t.empty());
  const QString upTo = QTime::fromMSecsSinceStartOfDay(static_cast<int>(t.back())).toString("HH:mm:ss");
  const QString said = progress();
  EXPECT_TRUE(said.startsWith("Download stopped: video up to ")) << said.toStdString();
  // The panel names the last picture it was told of; the file may hold a few more of that second.
  const QTime told = QTime::fromString(said.right(8), "HH:mm:ss");
  ASSERT_TRUE(told.isValid()) << said.toStdString();
  EXPECT_LE(std::abs(told.secsTo(QTime::fromString(upTo, "HH:mm:ss"))), 1) << said.toStdString() << " " << upTo.toStdString();
  EXPECT_EQ(wnd->lastDownloadReason(), QString::fromUtf8("用户取消下载"));
  sim.control("download-rate NVR1 16");
}

namespace {

// An answer of a download: its progress (and end) report, its complete end
// or its status.
bool isDownloadAnswer(const QOrvalinkEvent *ev) {
  const int type = static_cast<int>(ev->type()), code = static_cast<int>(ev->param2);
  return (type == QOrvalinkEvent::kDeviceEvent && (code == OL_EVENT_DOWNLOAD_PROGRESS || code == OL_EVENT_DOWNLOAD_END)) ||
         (type == QOrvalinkEvent::kDeviceResponse && OL_CODE_OF(code) == OL_ANSWER_DOWNLOAD);
}
bool isPositionReport(const QOrvalinkEvent *ev) {
  return static_cast<int>(ev->type()) == QOrvalinkEvent::kDeviceEvent && ev->param2 == OL_EVENT_DOWNLOAD_PROGRESS &&
         ev->data1.toString().contains("Timestamp=");
}

}  // namespace

// Answers no request of the page asked for come on the download's login
// while it runs: a download's end (3013) with status -6 and a folder gone,
// with no request ID, then another answer behind it on the same connection
// (so the first has been taken or dropped once it is seen). The download
// goes on to its end. It was ended as "folder moved or removed".
TEST_F(RecordWndDevsimDownload, AnAnswerNoRequestAskedForEndsNoDownload) {
  chooseMinute();
  ASSERT_EQ(sim.control("download-rate NVR1 4"), "{\"ok\":true}");
  std::set<long long> downloadLogins, markedLogins;
  PageAnswers answers(wnd.get());
  answers.hook = [&](QOrvalinkEvent *ev) {
    if (isPositionReport(ev)) downloadLogins.insert(static_cast<long long>(ev->param1));
    if (static_cast<int>(ev->type()) == QOrvalinkEvent::kDeviceResponse && OL_CODE_OF(static_cast<int>(ev->param2)) == 7777)
      markedLogins.insert(static_cast<long long>(ev->param1));
    return false;
  };
  wnd->onBtnStartDownloadClicked();
  ASSERT_TRUE(wnd->downloading());
  QString file;
  ASSERT_TRUE(waitUntil([&] { return QFileInfo(file = wnd->downloadPath()).size() > 2000; }, 20000))
      << file.toStdString();
  ASSERT_EQ(sim.control("answer-flood NVR1 3013 1 250 <RESPONSE_PARAM Result=\"-6\" FolderGone=\"1\" KeptPath=\"\"/>"),
            "{\"ok\":true,\"sent\":1}");
  ASSERT_EQ(sim.control("answer-flood NVR1 7777 1 0 <RESPONSE_PARAM/>"), "{\"ok\":true,\"sent\":1}");
  const auto markSeen = [&] {
    for (long long lh : downloadLogins)
      if (markedLogins.count(lh)) return true;
    return false;
  };
  ASSERT_TRUE(waitUntil(markSeen, 20000)) << "the answer behind it never came on the download's login ("
                                          << downloadLogins.size() << " logins reported positions, "
                                          << markedLogins.size() << " got the answer)";
  EXPECT_TRUE(wnd->downloading()) << progress().toStdString() << " / " << wnd->hintText().toStdString();
  ASSERT_TRUE(waitUntil([&] { return !wnd->downloading(); }, 40000)) << progress().toStdString();
  answers.hook = nullptr;
  EXPECT_EQ(progress().toStdString(), "Download finished...100%");
  EXPECT_EQ(wnd->hintText().toStdString(), "Download success!");
  EXPECT_EQ(checkParts(wnd->downloadFiles(), msOfDay(10, 0), msOfDay(10, 1)), "");
  sim.control("download-rate NVR1 16");
}

// A restart's part that runs to the range's end while the page is busy: the
// stall watch looks while the page is still busy, with the part's end not
// taken yet, and the part is stopped there. The page judges the part by what
// the layer closed of it, so it ends as finished with both files, every
// picture of the range in them, and the device asked twice: whether the
// part's reports wait behind the page's look, or the page took one early
// report of the part and its last pictures came after it (no later report
// came). It was dropped as a copy and the download told finished on the part
// before, which ended at 10:00:39.960; or restarted from that early report.
TEST_F(RecordWndDevsimDownload, ARestartsPartThatEndsWhileThePageIsBusyIsKept) {
  chooseMinute();
  // The stall watch looks when the test has it look (as its timer does once
  // its time has come), never by itself.
  wnd->timing().stallCheckMs = 24 * 3600 * 1000;
  const struct {
    const char *what;
    bool firstReportTaken;  // the page takes the part's first report, and no later one comes
  } cases[] = {
      {"the part's reports wait behind the page's look", false},
      {"the part's last pictures come after its last report", true},
  };
  const auto startDownload = wnd->sdk().startDownload;
  const auto stopDownload = wnd->sdk().stopDownload;
  const int64_t lastPicture = msOfDay(10, 1) - 40;  // 25 pictures a second
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(sim.control("download-stall-at NVR1 100040 once"), "{\"ok\":true}");
    const int asked = downloadsStarted();
    QStringList paths;
    int stops = 0;
    bool hold = false, looked = false;
    std::vector<std::unique_ptr<QOrvalinkEvent>> held;
    std::string busy;  // what the page's busy hold saw, when it gave up
    PageAnswers answers(wnd.get());
    // The page busy until the part's last picture is in its file, then the
    // stall watch looks (again when its first look found the position moved).
    const auto busyUntilThePartEnded = [&] {
      looked = true;
      const QString part = paths.value(1);
      QElapsedTimer t;
      t.start();
      std::vector<int64_t> times;
      while ((times = pictureTimes(part)).empty() || times.back() < lastPicture) {
        if (t.elapsed() > 60000) {
          busy = part.toStdString() + " holds " + std::to_string(times.size()) + " pictures" +
                 (times.empty() ? std::string() : ", the last " + std::to_string(times.back()));
          return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
      const int before = stops;
      for (int look = 0; look < 2 && stops == before && wnd->downloading(); ++look)
        QMetaObject::invokeMethod(wnd.get(), "onStartDownloadTimeout", Qt::DirectConnection);
    };
    wnd->sdk().startDownload = [&](PlayerDevicePtr dl, const char *s, const char *e, const char *p) {
      paths << QString::fromUtf8(p);
      const int r = startDownload(dl, s, e, p);
      if (paths.size() == 2) {
        hold = true;
        if (!c.firstReportTaken) QTimer::singleShot(0, wnd.get(), busyUntilThePartEnded);
      }
      return r;
    };
    wnd->sdk().stopDownload = [&](PlayerDevicePtr dl, OL_DOWNLOAD_CLOSED *closed) {
      ++stops;
      return stopDownload(dl, closed);
    };
    answers.hook = [&](QOrvalinkEvent *ev) {
      if (!hold || !isDownloadAnswer(ev)) return false;
      if (c.firstReportTaken && !looked) {
        if (isPositionReport(ev)) answers.deliver(ev);
        else held.emplace_back(ev->clone());
        busyUntilThePartEnded();
        return true;
      }
      // Reports after the one taken never come; the rest waits.
      if (!(c.firstReportTaken && isPositionReport(ev))) held.emplace_back(ev->clone());
      return true;
    };
    const int stalled = downloadState("stalled");
    wnd->hideHint();
    wnd->onBtnStartDownloadClicked();
    // The device stops at 10:00:40 and the page took the last report of the
    // part (the last picture, 10:00:39.960): the stall watch looks.
    ASSERT_TRUE(waitUntil(
        [&] { return downloadState("stalled") > stalled && progress() == "downloading...66.600%"; }, 60000))
        << progress().toStdString() << "; " << sim.control("download-state NVR1");
    for (int look = 0; look < 2 && stops == 0; ++look)
      QMetaObject::invokeMethod(wnd.get(), "onStartDownloadTimeout", Qt::DirectConnection);
    ASSERT_EQ(stops, 1) << "the stall watch did not stop the part";
    // What waited comes once the page decided on the restart's part: it
    // ended the download, or asked the device again.
    const bool ended = waitUntil(
        [&] {
          if (hold && looked && (!wnd->downloading() || paths.size() > 2)) {
            hold = false;
            for (auto &e : held) QCoreApplication::postEvent(wnd.get(), e.release());
            held.clear();
          }
          return !wnd->downloading() && !hold;
        },
        60000);
    answers.hook = nullptr;
    wnd->sdk().startDownload = startDownload;
    wnd->sdk().stopDownload = stopDownload;
    ASSERT_TRUE(ended) << progress().toStdString() << "; " << paths.size() << " starts";
    EXPECT_EQ(busy, "") << "the part did not end while the page was busy";
    EXPECT_EQ(progress().toStdString(), "Download finished...100%");
    EXPECT_EQ(wnd->downloadFiles().join(", ").toStdString(), paths.mid(0, 2).join(", ").toStdString());
    EXPECT_EQ(downloadsStarted() - asked, 2);
    EXPECT_EQ(checkParts(wnd->downloadFiles(), msOfDay(10, 0), msOfDay(10, 1)), "");
  }
}

namespace {

// The lines the program logs while a test runs, besides where they go.
QStringList &loggedLines() {
  static QStringList lines;
  return lines;
}
QtMessageHandler g_logBefore = nullptr;
void keepLogged(QtMsgType type, const QMessageLogContext &context, const QString &text) {
  loggedLines() << text;
  if (g_logBefore) g_logBefore(type, context, text);
}

std::string textOf(const QString &path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
}
ino_t inodeOf(const QString &path) {
  struct stat st {};
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

}  // namespace

// Another program's file put at the name of a download's file in the very
// instant the page acts on that file, after it checked the file is the
// download's (a rename that swaps the two, RENAME_EXCHANGE): a no-video end
// (a device whose pictures are from before the range), the "_incomplete"
// rename of a download given up at a stall, and the drop of a restart's part
// that holds nothing new each leave that file as it was, under that name;
// where the name was taken again meanwhile, in the program's folder the log
// names. The page removed the other file, or renamed it "_incomplete", by
// its name.
TEST_F(RecordWndDevsimDownload, AFileSwappedInAtTheMomentOfTheActStaysAsItWas) {
  PlayerDevicePtr ch = chooseMinute();
  const QString folder = wnd->downloadFolderFor(*ch);
  ASSERT_TRUE(waitUntil([&] { return !wnd->timeLine()->records().empty(); }, 15000)) << "the day was searched";
  wnd->timing().stallCheckMs = 1200;
  enum class Road { NoVideo, Stall };
  const struct {
    const char *what;
    Road road;
    bool copyPart;  // swapped at the act on a restart's part (else on the first file)
    bool retaken;   // its name taken again while the file taken is looked at
    const char *hint;
  } cases[] = {
      {"a no-video end", Road::NoVideo, false, false, "There is no video in this time period."},
      {"a no-video end, the name taken again", Road::NoVideo, false, true, "There is no video in this time period."},
      {"a stall's _incomplete rename", Road::Stall, false, false, "The download stalled and was stopped."},
      {"a copy part's drop", Road::Stall, true, false, "The download stalled and was stopped."},
  };
  const auto startDownload = wnd->sdk().startDownload;
  g_logBefore = qInstallMessageHandler(keepLogged);
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    loggedLines().clear();
    const bool noVideo = c.road == Road::NoVideo;
    // No video: the device sends 09:58 for the range from 10:00. A stall:
    // the recordings end at 01:30, the device stops for good at 01:29:30.
    wnd->sdk().startDownload = [&, noVideo](PlayerDevicePtr dl, const char *s, const char *e, const char *p) {
      if (!noVideo) return startDownload(dl, s, e, p);
      const std::string day(s, 8), from = day + "095800", to = day + "095830";
      return startDownload(dl, from.c_str(), to.c_str(), p);
    };
    ASSERT_EQ(sim.control(noVideo ? "download-no-end NVR1 0" : "download-no-end NVR1 1"), "{\"ok\":true}");
    ASSERT_EQ(sim.control(noVideo ? "download-stall-at NVR1 0" : "download-stall-at NVR1 012930"), "{\"ok\":true}");
    const QDate today = QDate::currentDate();
    wnd->downloadStartEdit()->setDateTime(QDateTime(today, noVideo ? QTime(10, 0) : QTime(1, 28)));
    wnd->downloadEndEdit()->setDateTime(QDateTime(today, noVideo ? QTime(10, 1) : QTime(1, 40)));

    QString swapped, users;
    ino_t usersIno = 0;
    const QByteArray mine = QByteArray("the user's own file: ") + c.what, second = "the user's second file";
    os::ownfiles::OwnFileHooks &hooks = os::ownfiles::ownFileHooks();
    hooks.beforeTaking = [&](int at, const QString &name) {
      if (QThread::currentThread() != qApp->thread() || !swapped.isEmpty()) return;  // the layer's own removals
      const QStringList files = wnd->downloadFiles();
      const bool first = !files.isEmpty() && QFileInfo(files.first()).fileName() == name;
      if (c.copyPart == first) return;
      users = folder + "users-file.mp4";
      QFile f(users);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(mine);
      f.close();
      usersIno = inodeOf(users);
      ASSERT_EQ(::renameat2(at, "users-file.mp4", at, QFile::encodeName(name).constData(), RENAME_EXCHANGE), 0)
          << std::strerror(errno);
      swapped = name;
    };
    hooks.taken = [&](int at, const QString &name) {
      if (!c.retaken || name != swapped) return;
      const int fd = ::openat(at, QFile::encodeName(name).constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
      ASSERT_GE(fd, 0) << std::strerror(errno);
      ASSERT_EQ(::write(fd, second.constData(), second.size()), second.size());
      ::close(fd);
    };
    wnd->hideHint();
    wnd->onBtnStartDownloadClicked();
    const bool ended = waitUntil([&] { return !wnd->downloading(); }, 60000);
    hooks = os::ownfiles::OwnFileHooks();
    ASSERT_TRUE(ended) << progress().toStdString() << ", " << wnd->stallRestarts() << " restarts";
    EXPECT_TRUE(wnd->hintText().startsWith(c.hint)) << wnd->hintText().toStdString();
    ASSERT_FALSE(swapped.isEmpty()) << "the page acted on no file of the download";
    const QString at = folder + swapped;
    if (!c.retaken) {
      EXPECT_EQ(inodeOf(at), usersIno) << at.toStdString() << " is not the user's file";
      EXPECT_EQ(textOf(at), mine.toStdString());
    } else {
      // Kept in the program's folder, where the log says, under its name.
      const QString kept = QDir(folder + os::ownfiles::kOwnFolder).absoluteFilePath(swapped);
      EXPECT_EQ(inodeOf(kept), usersIno) << kept.toStdString();
      EXPECT_EQ(textOf(kept), mine.toStdString());
      EXPECT_EQ(textOf(at), second.toStdString());
      EXPECT_TRUE(loggedLines().filter(kept).size() == 1) << loggedLines().join("\n").toStdString();
    }
    for (const QString &f : wnd->downloadFiles()) EXPECT_NE(inodeOf(f), usersIno) << "named as the download's";
    ASSERT_TRUE(QDir(folder).removeRecursively());
  }
  qInstallMessageHandler(g_logBefore);
  wnd->sdk().startDownload = startDownload;
  sim.control("download-no-end NVR1 0");
  sim.control("download-stall-at NVR1 0");
}

// Another program's file swapped in at the name of the download's file
// (RENAME_EXCHANGE) at the very moment the page takes that file as the
// download's (the layer's first report that its writer made it): the page
// knows its file by what the writer's descriptor is, so the other file stays
// as it was, where the swap put it, and the end the panel tells is true of
// the download's own file: swapped back at once, the download finishes in
// it; left there, the download's file is where the swap took it, and is
// named there when the download finishes or is stopped. The page took the
// file it found at the name: a download swapped back was told failed ("the
// file was removed"), one left there told finished with the other file, and
// a stopped one renamed the other file "_incomplete".
TEST_F(RecordWndDevsimDownload, AFileSwappedInAsThePageTakesItsFileIsNotTakenForIt) {
  PlayerDevicePtr ch = chooseMinute();
  const QString folder = wnd->downloadFolderFor(*ch);
  ASSERT_TRUE(QDir().mkpath(folder));
  const struct {
    const char *what;
    bool swappedBack;  // the two swapped back once the page took its file
    bool stopped;      // End Download part-way (else the device sends the range whole)
  } cases[] = {
      {"swapped back at once", true, false},
      {"left there, the download runs to its end", false, false},
      {"left there, End Download part-way", false, true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(sim.control(c.stopped ? "download-rate NVR1 2" : "download-rate NVR1 16"), "{\"ok\":true}");
    const QString users = folder + "users-file.mp4";
    const QByteArray mine = QByteArray("the user's own file: ") + c.what;
    {
      QFile f(users);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::NewOnly));
      f.write(mine);
    }
    const ino_t usersIno = inodeOf(users);
    const auto exchange = [&](const QString &a, const QString &b) {
      return ::renameat2(AT_FDCWD, QFile::encodeName(a).constData(), AT_FDCWD, QFile::encodeName(b).constData(),
                         RENAME_EXCHANGE) == 0;
    };
    QString claimed;
    bool swapped = false;
    PageAnswers answers(wnd.get());
    answers.hook = [&](QOrvalinkEvent *ev) {
      if (swapped || !isPositionReport(ev) || !ev->data1.toString().contains("File=\"1\"")) return false;
      // The report that names the file at the running download's name (a
      // late one of an earlier download is none of it).
      const QString text = ev->data1.toString();
      const int at = text.indexOf("FileIno=\"");
      const QString ino = at < 0 ? QString() : text.mid(at + 9, text.indexOf('"', at + 9) - at - 9);
      claimed = wnd->downloadPath();
      if (claimed.isEmpty() || ino != QString::number(inodeOf(claimed))) return false;
      swapped = exchange(users, claimed);
      EXPECT_TRUE(swapped) << std::strerror(errno);
      answers.deliver(ev);
      if (c.swappedBack && swapped) {
        EXPECT_TRUE(exchange(users, claimed)) << std::strerror(errno);
      }
      return true;
    };
    wnd->hideHint();
    wnd->onBtnStartDownloadClicked();
    if (c.stopped) {
      ASSERT_TRUE(waitUntil([&] { return swapped && progress().startsWith("downloading...") &&
                                         progress() != "downloading...0.000%"; },
                            30000))
          << progress().toStdString();
      wnd->onBtnEndDownoadClicked();
    }
    const bool ended = waitUntil([&] { return !wnd->downloading(); }, 60000);
    answers.hook = nullptr;
    ASSERT_TRUE(ended) << progress().toStdString();
    ASSERT_TRUE(swapped) << "no report said the file was made";
    // The user's file, where the swap put it.
    const QString usersNow = c.swappedBack ? users : claimed;
    EXPECT_EQ(inodeOf(usersNow), usersIno) << usersNow.toStdString() << " is not the user's file";
    EXPECT_EQ(textOf(usersNow), mine.toStdString());
    // The download's own file, where it is.
    const QString ownNow = c.swappedBack ? claimed : users;
    ASSERT_EQ(wnd->downloadFiles().size(), 1) << wnd->downloadFiles().join(", ").toStdString();
    EXPECT_EQ(QFileInfo(wnd->downloadFiles().front()).canonicalFilePath().toStdString(),
              QFileInfo(ownNow).canonicalFilePath().toStdString());
    if (!c.stopped) {
      EXPECT_EQ(progress().toStdString(), "Download finished...100%");
      EXPECT_EQ(wnd->hintText().toStdString(), "Download success!");
      EXPECT_EQ(checkParts(wnd->downloadFiles(), msOfDay(10, 0), msOfDay(10, 1)), "");
    } else {
      // Up to the last picture its file holds, to the second the panel shows.
      const std::vector<int64_t> t = pictureTimes(ownNow);
      ASSERT_FALSE(t.empty()) << ownNow.toStdString();
      const QString said = progress();
      EXPECT_EQ(said.toStdString(),
                ("Download stopped: video up to " +
                 QTime::fromMSecsSinceStartOfDay(static_cast<int>(t.back())).toString("HH:mm:ss"))
                    .toStdString());
    }
    ASSERT_TRUE(QDir(folder).removeRecursively());
    ASSERT_TRUE(QDir().mkpath(folder));
  }
  sim.control("download-rate NVR1 16");
}

// Files an earlier run took into the download folder's own hidden folder
// and was killed before it acted on them (between the take and the act) are
// back when the next download starts in that folder: under their names, or,
// where the name was taken meanwhile, under a free numbered name that the
// page's hint names; the file that took the name stays as it is.
TEST_F(RecordWndDevsimDownload, WhatAKilledActLeftInTheFolderIsBackWhenADownloadStarts) {
  PlayerDevicePtr ch = chooseMinute();
  const QString folder = wnd->downloadFolderFor(*ch);
  ASSERT_TRUE(QDir().mkpath(folder));
  const auto put = [&](const QString &name, const QByteArray &text) {
    QFile f(folder + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
  };
  ASSERT_NO_FATAL_FAILURE(put("free.mp4", "the user's"));
  ASSERT_NO_FATAL_FAILURE(put("taken.mp4", "the user's other"));
  const ino_t free = inodeOf(folder + "free.mp4"), taken = inodeOf(folder + "taken.mp4");
  // Both in flight at once (the one acting holds the folder: the other's
  // act leaves what it took), then killed.
  const pid_t first = testenv::startActStoppedAfterTake(folder.toStdString(), "free.mp4");
  ASSERT_GT(first, 0);
  const pid_t second = testenv::startActStoppedAfterTake(folder.toStdString(), "taken.mp4");
  testenv::killAct(first);
  ASSERT_GT(second, 0);
  testenv::killAct(second);
  ASSERT_NO_FATAL_FAILURE(put("taken.mp4", "made meanwhile"));
  const QString own = folder + os::ownfiles::kOwnFolder;
  ASSERT_EQ(QDir(own).entryList(QDir::System | QDir::Files).size(), 2);

  wnd->hideHint();
  wnd->onBtnStartDownloadClicked();
  ASSERT_TRUE(wnd->downloading());
  const QString aside = QDir::toNativeSeparators(folder + "taken-2.mp4");
  EXPECT_TRUE(wnd->hintText().contains(aside)) << "told: '" << wnd->hintText().toStdString() << "'";
  EXPECT_FALSE(wnd->hintText().contains("free.mp4")) << "a file back under its own name needs no word";
  EXPECT_EQ(inodeOf(folder + "free.mp4"), free);
  EXPECT_EQ(textOf(folder + "free.mp4"), "the user's");
  EXPECT_EQ(inodeOf(folder + "taken-2.mp4"), taken);
  EXPECT_EQ(textOf(folder + "taken-2.mp4"), "the user's other");
  EXPECT_EQ(textOf(folder + "taken.mp4"), "made meanwhile");
  EXPECT_FALSE(QFileInfo::exists(own)) << "the hidden folder is left";
  ASSERT_TRUE(waitUntil([&] { return !wnd->downloading(); }, 30000)) << progress().toStdString();
  EXPECT_EQ(wnd->hintText(), "Download success!") << "the files brought back are told once";
  for (const QString &f : wnd->downloadFiles()) {
    EXPECT_NE(inodeOf(f), free);
    EXPECT_NE(inodeOf(f), taken);
  }
}
