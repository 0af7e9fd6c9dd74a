// The recording schedule page against devsim: a camera and a four-channel
// NVR logged in, a strategy holding the camera and three NVR channels, its
// week table in "Workday" mode, switched on and recording. Pictures of the
// page and of its two setting dialogs go to RECSCHED_SHOT_DIR (default: the
// temporary folder) as recording_schedule*.png.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include <sys/stat.h>

#include "devsim_process.h"
#include "core/record_folders.h"
#include "device/live/video_management.h"
#include "orvalink/orvalink.h"
#include "recording/record_add_devices_dlg.h"
#include "recording/record_advance_config_dlg.h"
#include "record_schedule_test_support.h"
#include "testenv/other_drive.h"

using namespace rst;

namespace {

class ScheduleDevsim : public PageTest {
 protected:
  void SetUp() override {
    g_appDirPath = QString::fromUtf8(KALMORA_BIN_DIR);  // the skin pictures beside the programs
    oltest::fastSettings();
    const std::string pw = oltest::passwordFile("rec-pass-35");
    ASSERT_TRUE(sim.start({"--device", "id=CAM1,type=camera,main=320x240,sub=176x144,fps=5,password-file=" + pw,
                           "--device", "id=NVR1,type=nvr,channels=4,main=320x240,sub=176x144,fps=5,password-file=" + pw}));
    PageTest::SetUp();
    auto engine = std::make_unique<RecordEngine>();
    engine->setRegistry(&registry);
    streams = std::make_unique<VideoManagementStreamControl>(&vm);
    engine->setStreamControl(streams.get());
    engine->install();
    RecordingService::instance().replaceEngine(std::move(engine));
    cam = login("CAM1", "Front door", DEV_KIND_LOCAL, 0, pw);
    nvr = login("NVR1", "Yard NVR", DEV_KIND_LOCAL_NVR, 4, pw);
  }
  void TearDown() override {
    page.reset();
    RecordingService::instance().engine().stopAllRecordSchedules();
    DeviceHost::instance().setRecordEngine(nullptr);
    for (const DevInfoPtr &d : {cam, nvr})
      if (d) vm.logout(d.get());
    PageTest::TearDown();
    OL_Cleanup();
    g_appDirPath.clear();
  }

  DevInfoPtr login(const char *id, const char *name, int kind, int channels, const std::string &) {
    DevInfoPtr d = makeDevInfo();
    d->type = kind;
    fitText(d->key, ("127.0.0.1:" + std::to_string(sim.port(id))).c_str());
    fitText(d->devId, id);
    fitText(d->devName, name);
    fitText(d->groupName, "Default");
    fitText(d->user, "admin");
    fitText(d->password, "rec-pass-35");
    d->devPort = sim.port(id);
    d->channelCount = channels;
    d->devChannelStates = std::string(static_cast<size_t>(channels), '1');
    EXPECT_EQ(registry.addDevInfo(QString::fromUtf8(d->key), d), 0);
    EXPECT_EQ(vm.login(d.get()), 0);
    EXPECT_TRUE(waitUntil([&] { return OL_Loc_IsLoggedIn(d->loginHandle) == 1; }, 10000));
    d->devIsOnline = 1;
    if (channels > 0) {
      registry.createChannelDevInfos(d.get());
      for (int c = 1; c <= channels; ++c) {
        ORV_DEV_INFO *ch = nullptr;
        registry.getDevInfoByDevIdAndChannel(id, c, &ch);
        if (!ch) continue;
        ch->devIsOnline = 1;
        ch->loginHandle = d->loginHandle;
      }
    }
    return d;
  }
  ORV_DEV_INFO *channel(int c) {
    ORV_DEV_INFO *ch = nullptr;
    registry.getDevInfoByDevIdAndChannel("NVR1", c, &ch);
    return ch;
  }
  static QString shotDir() { return qEnvironmentVariable("RECSCHED_SHOT_DIR", QDir::tempPath()); }

  oltest::Devsim sim;
  VideoManagement vm;
  std::unique_ptr<VideoManagementStreamControl> streams;
  DevInfoPtr cam, nvr;
};

TEST_F(ScheduleDevsim, APictureOfTheScheduleWithARecordingStrategy) {
  ASSERT_TRUE(channel(1) && channel(2) && channel(3));
  RecordScheme s = addScheme("Garage", {cam.get(), channel(1), channel(2), channel(3)});
  makePage();
  page->show();
  clickStrategy("Garage");
  page->findChild<QRadioButton *>("btn_work_day")->click();
  page->timeSaveButton()->click();
  page->onButton()->click();
  ASSERT_TRUE(engine().isRecordScheduleRunning("Garage"));
  EXPECT_EQ(page->onButton()->text(), "Stop");
  QTableWidget *t = page->deviceTable();
  ASSERT_EQ(t->rowCount(), 1);
  EXPECT_EQ(t->item(0, 0)->text(), "Front door");
  EXPECT_TRUE(t->item(0, 1)->text().startsWith("Yard NVR_")) << t->item(0, 1)->text().toStdString();
  // Recording covers the current minute only on weekdays in office hours; the
  // strategy is running either way.
  QTest::qWait(300);  // the deferred column widths
  EXPECT_TRUE(page->grab().save(shotDir() + "/recording_schedule.png"));

  // The channel picker offers the free NVR channel, the advanced settings the roots.
  RecordScheme copy = page->currentSchemeRecord();
  recordAddDevicesDlg picker(&copy, page.get());
  picker.resize(768, 540);
  picker.show();
  ASSERT_EQ(picker.table()->rowCount(), 1);
  EXPECT_EQ(picker.table()->item(0, 1)->text(), "Yard NVR_" + QString::fromUtf8(channel(4)->devName));
  QTest::qWait(50);
  EXPECT_TRUE(picker.grab().save(shotDir() + "/recording_schedule_picker.png"));
  recordAdvanceConfigDlg advanced(&copy, page.get());
  advanced.show();
  QTest::qWait(50);
  EXPECT_TRUE(advanced.driveBox(3)->isChecked()) << "the default root D";
  EXPECT_TRUE(advanced.grab().save(shotDir() + "/recording_schedule_advanced.png"));
  (void)s;
}

// What a strategy's channel has written into its day folder today.
QStringList recordFiles(const QString &dayFolder) { return recfolder::recordFilesOfDay(dayFolder); }

// The user's road of a record schedule whose folders leave their place
// while a strategy records three channels: the record folder, a channel's
// device folder and its day folder, each renamed on its drive, moved to
// another drive (mv: a copy there, then a removal here) and removed (rm -rf).
// The page says each time what happens (recording goes on, in the folder
// made again) and what is known of the files recorded so far: where they are
// now after a rename; after a move to another drive or a removal, that the
// folder went one of those two ways with them, since the system does not
// say which. A move to another drive was told as a removal "and the files
// recorded in it with it", while every file was whole at its new place. It
// never says the recording stops until the path is back, which it does not.
TEST_F(ScheduleDevsim, AFolderMovedOrRemovedWhileRecordingIsToldWithWhatIsKnownOfItsFiles) {
  ASSERT_TRUE(channel(1) && channel(2));
  addScheme("Garage", {cam.get(), channel(1), channel(2)}, true);
  makePage();
  page->show();
  clickStrategy("Garage");
  if (!engine().isRecordScheduleRunning("Garage")) page->onButton()->click();
  ASSERT_TRUE(engine().isRecordScheduleRunning("Garage"));
  const QList<ORV_DEV_INFO *> devs{cam.get(), channel(1), channel(2)};
  auto days = [&] {
    QStringList out;
    for (ORV_DEV_INFO *d : devs)
      out << QDir::cleanPath(QString::fromStdString(
          RecordEngine::dayFolderPath(root.toUtf8().constData(), d, QDateTime::currentDateTime())));
    return out;
  };
  // The day folders that hold no file yet, as a wait that gives up tells them.
  auto notRecording = [&] {
    QStringList out;
    for (const QString &day : days())
      if (recordFiles(day).isEmpty()) out << day;
    return out;
  };
  auto allRecording = [&] { return notRecording().isEmpty(); };
  // Every file on the drive with its size, as a wait that gives up tells
  // them: a channel's file written into another folder than its own shows.
  auto heldFiles = [&] {
    QStringList out;
    for (QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
      it.next();
      out << it.filePath().mid(root.size() + 1) + " (" + QString::number(it.fileInfo().size()) + " bytes)";
    }
    return out;
  };
  // A channel's first file waits on its stream, which a loaded machine can
  // hold back for a long while.
  ASSERT_TRUE(waitUntil(allRecording, 60000))
      << "each channel writes a file; none yet in " << notRecording().join(", ").toStdString()
      << "; the drive holds " << heldFiles().join(", ").toStdString();
  testenv::OtherDrive other(root);
  if (!other.ok()) GTEST_SKIP() << other.reason().toStdString();

  enum How { Renamed, ToAnotherDrive, Removed };
  enum Which { RecordFolder, DeviceFolder, DayFolder };
  const struct {
    const char *name;
    Which which;
    How how;
  } cases[] = {
      {"record folder renamed", RecordFolder, Renamed},
      {"record folder moved to another drive", RecordFolder, ToAnotherDrive},
      {"record folder removed", RecordFolder, Removed},
      {"device folder moved to another drive", DeviceFolder, ToAnotherDrive},
      {"device folder removed", DeviceFolder, Removed},
      {"day folder renamed", DayFolder, Renamed},
      {"day folder moved to another drive", DayFolder, ToAnotherDrive},
  };
  const auto goneText = [](const QString &f) {
    return QString("The folder %1 that the strategy \"Garage\" records into was moved to another drive or "
                   "removed while it recorded, with the files recorded in it. Recording goes on in %1.")
        .arg(f);
  };
  // Every word told, one notice holding those that came while it was open.
  const auto wordsOf = [](const ModalAnswerer &answer) {
    QStringList out;
    for (const QString &t : answer.texts) out << t.split("\n\n");
    return out;
  };
  // A folder removed (or moved to another drive: copied there, then removed
  // here) goes from its bottom up, one folder after another: a channel's
  // folders below it may be seen gone while it is still there, and are told
  // as gone before it. Whether w is such a word of a folder below folder.
  const auto belowGone = [&](const QString &w, const QString &folder) {
    for (const QString &day : days())
      for (QString f = day; f.size() > folder.size(); f = QFileInfo(f).path())
        if (f.startsWith(folder + "/") && w == goneText(f)) return true;
    return false;
  };
  int n = 0;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    ++n;
    const QString record = QDir::cleanPath(root + "/record");
    // The camera's folders: its device folder, its day folder.
    const QString day = days()[0];
    const QString folder = c.which == RecordFolder ? record : c.which == DeviceFolder ? QFileInfo(day).path() : day;
    QStringList before;  // the camera's files so far, by their path below the folder
    for (const QString &f : recordFiles(day)) before << QString(day + "/" + f).mid(folder.size() + 1);
    ASSERT_FALSE(before.isEmpty());
    QString movedTo;
    {
      ModalAnswerer answer;
      if (c.how == Renamed) {
        movedTo = folder + QString(".moved%1").arg(n);
        ASSERT_TRUE(QDir().rename(folder, movedTo));
      } else if (c.how == ToAnotherDrive) {
        ASSERT_TRUE(other.moveHere(folder, &movedTo));
      } else {
        // As rm -rf, once more when a write of the engine's landed in it meanwhile.
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &st), 0);
        const ino_t ino = st.st_ino;
        for (int i = 0; i < 50 && ::stat(QFile::encodeName(folder).constData(), &st) == 0 && st.st_ino == ino; ++i)
          QDir(folder).removeRecursively();
      }
      const QString told =
          c.how == Renamed
              ? QString("The folder %1 that the strategy \"Garage\" records into was moved to %2 while it recorded: "
                        "the files recorded in it until then are there now. Recording goes on in %1.")
                    .arg(folder, movedTo)
              : goneText(folder);
      ASSERT_TRUE(waitUntil([&] { return wordsOf(answer).contains(told) && allRecording(); }, 30000))
          << wordsOf(answer).join('|').toStdString();
      // A rename goes at once: nothing is told besides.
      for (const QString &w : wordsOf(answer))
        if (w != told) EXPECT_TRUE(c.how != Renamed && belowGone(w, folder)) << "told besides: " << w.toStdString();
      EXPECT_EQ(wordsOf(answer).count(told), 1) << wordsOf(answer).join('|').toStdString();
    }
    // What the notice said: the files are where it said (after a move to
    // another drive, they are whole there), and recording goes on.
    if (c.how != Removed) {
      for (const QString &f : before) {
        const QString there = movedTo + "/" + f;
        OL_STREAM_VIDEO_DESC v{};
        OL_STREAM_AUDIO_DESC a{};
        const int fh = OL_Loc_OpenRecordFile(there.toUtf8().constData(), &v, &a);
        EXPECT_GT(fh, 0) << there.toStdString() << " does not play where the notice says it is";
        if (fh > 0) OL_Loc_CloseRecordFile(fh);
      }
    }
    EXPECT_TRUE(engine().isRecordScheduleRunning("Garage"));
    EXPECT_EQ(page->onButton()->text(), "Stop");
    const QString firstNow = day + "/" + recordFiles(day).first();
    const qint64 size = QFileInfo(firstNow).size();
    EXPECT_TRUE(waitUntil([&] { return QFileInfo(firstNow).size() > size; }, 20000))
        << "recording does not go on in " << day.toStdString();
  }

  // The save path itself moved to another drive: told once as moved there
  // or removed (not again as a drive that is not available), its recording
  // stops until the path is back, and goes on when it is.
  const QStringList camFiles = recordFiles(days()[0]);
  {
    ModalAnswerer answer;
    QString movedTo;
    ASSERT_TRUE(other.moveHere(root, &movedTo));
    const QString told =
        QString("The video save path %1 of the strategy \"Garage\" was moved to another drive or removed while it "
                "recorded, with the files recorded in it. Its recording stops until the path is back.")
            .arg(QDir::toNativeSeparators(root));
    ASSERT_TRUE(waitUntil([&] { return wordsOf(answer).contains(told); }, 30000))
        << wordsOf(answer).join('|').toStdString();
    const QString there = QString(days()[0]).replace(root, movedTo) + "/" + camFiles.first();
    EXPECT_GT(QFileInfo(there).size(), 0) << there.toStdString() << " is not where the save path went";
    EXPECT_FALSE(QFileInfo::exists(root)) << "the save path was made again";
    ASSERT_TRUE(QDir().mkpath(root));
    EXPECT_TRUE(waitUntil(allRecording, 30000))
        << "recording does not go on once the path is back; no file in " << notRecording().join(", ").toStdString();
    // Once, and besides it only what went below it before it.
    EXPECT_EQ(wordsOf(answer).count(told), 1) << wordsOf(answer).join('|').toStdString();
    for (const QString &w : wordsOf(answer))
      if (w != told) EXPECT_TRUE(belowGone(w, root)) << "told besides: " << w.toStdString();
  }
  EXPECT_TRUE(engine().isRecordScheduleRunning("Garage"));
}

// The user's road of a storage path the strategy dialog's drives no longer
// offer: the Default Strategy holds the data root an earlier run stored
// (now that the drives are C and D, it is neither), and the user ticks only
// C in its advanced settings and saves. The dialog shows that path as a box
// of its own, named by its folder; unticked with the rest, it is no longer
// recorded into, though it has the most room (which puts a root first).
TEST_F(ScheduleDevsim, AStoredPathNoDriveStandsForIsShownAndUntickedItIsNotRecordedInto) {
  const QString oldRoot = dir.filePath("old-data-root"), c = dir.filePath("drive-c");
  ASSERT_TRUE(QDir().mkpath(oldRoot) && QDir().mkpath(c));
  recfolder::setStorageRoots({{'C', c}, {'D', root}});
  engine().setFreeSpaceProbe([oldRoot](const QString &folder, qint64 *bytes) {
    *bytes = qint64(folder.startsWith(oldRoot) ? 900 : 100) << 30;
    return true;
  });
  RecordScheme s = scheme("Default Strategy");
  recscheme::setStoragePaths(&s, {oldRoot, root});
  ASSERT_TRUE(recscheme::appendDevice(&s, cam.get()));
  schemes().updateRecordScheme(&s);
  schemes().saveRecordScheme(&s);
  makePage();
  page->show();
  clickStrategy("Default Strategy");
  QStringList offered, tickedAtSave;
  {
    ModalAnswerer answer([&](QWidget *w) {
      auto *d = qobject_cast<recordAdvanceConfigDlg *>(w);
      if (!d) return ModalAnswerer::defaultAnswer(w);
      QTest::qWait(50);
      EXPECT_TRUE(d->grab().save(shotDir() + "/recording_schedule_kept_path.png"));
      // Every box of the save paths as the user sees it; C alone is left ticked.
      for (QCheckBox *b : d->findChildren<QCheckBox *>()) {
        if (b == d->audioBox() || !b->isVisible()) continue;
        offered << b->text();
        const bool wanted = b == d->driveBox(2);
        if (b->isChecked() != wanted && b->isEnabled()) b->click();
        if (b->isChecked()) tickedAtSave << b->text();
      }
      d->saveButton()->click();
    });
    page->findChild<QPushButton *>("m_btnAdvance")->click();
    EXPECT_EQ(answer.texts, QStringList{});
  }
  EXPECT_TRUE(offered.contains(QDir::toNativeSeparators(oldRoot))) << offered.join(' ').toStdString();
  EXPECT_EQ(tickedAtSave, QStringList{"C"});
  EXPECT_EQ(recscheme::storagePaths(stored("Default Strategy")), QStringList{c});

  if (!engine().isRecordScheduleRunning("Default Strategy")) page->onButton()->click();
  ASSERT_TRUE(engine().isRecordScheduleRunning("Default Strategy"));
  auto filesUnder = [](const QString &folder) {
    QStringList out;
    QDirIterator it(folder, {"*.mp4"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) out << it.next();
    return out;
  };
  ASSERT_TRUE(waitUntil([&] { return !filesUnder(c).isEmpty(); }, 30000))
      << "recorded into " << filesUnder(oldRoot).join(' ').toStdString() << filesUnder(root).join(' ').toStdString();
  EXPECT_EQ(filesUnder(oldRoot), QStringList{});
  EXPECT_EQ(filesUnder(root), QStringList{});
}

}  // namespace
