// The manual recording of a replay against devsim, and the files it names:
// the results name the file the recording layer made (never another file
// of its folder, however new), a start or a next part whose names are
// taken (a dangling link counts) takes a free one or says so, and a folder
// that takes no new file is told where the recording was asked.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <functional>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "app/client_config.h"
#include "os/own_files.h"
#include "os/time_text.h"
#include "playback/batch_path_dlg.h"
#include "playback/video_wnd.h"
#include "record_wnd_test_support.h"
#include "testenv/users_folder.h"
#include "testenv/made_in.h"
#include "testenv/no_file_override.h"

using namespace rwtest;

namespace {

QByteArray fsName(const QString &path) { return QFile::encodeName(path); }

// What is at path as lstat says: "" none, "link:<target>", "file:<bytes>".
std::string whatIsAt(const QString &path) {
  struct stat st {};
  if (::lstat(fsName(path).constData(), &st) != 0) return "";
  if (S_ISLNK(st.st_mode)) {
    char target[4096];
    const ssize_t n = ::readlink(fsName(path).constData(), target, sizeof target - 1);
    return "link:" + std::string(target, n < 0 ? 0 : size_t(n));
  }
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return "unreadable";
  return "file:" + f.readAll().toStdString();
}

// The file's times an hour (or more) after now: the newest of its folder.
bool makeLater(const QString &path, int hours) {
  const std::time_t later = std::time(nullptr) + 3600 * hours;
  const struct timeval tv[2] = {{later, 0}, {later, 0}};
  return ::utimes(fsName(path).constData(), tv) == 0;
}

class RecordWndReplayRecord : public RecordWndDevsim {
 protected:
  // The day folder the page records d's replay into, as it names it.
  QString dayFolderOf(const PlayerDevicePtr &d) const {
    ClientConfigPaths paths{};
    getConfigItem(2, &paths);
    const QString base = viewcapture::videoBase(QString::fromUtf8(paths.videoPath), dir.path());
    return viewcapture::dayFolder(base, viewcapture::folderInfoOf(*d),
                                  QDateTime::fromMSecsSinceEpoch(d->getPlayTime()).date());
  }
  // The recordings of folder (its .mp4 files and links), by name.
  static QStringList mp4sIn(const QString &folder) {
    return QDir(folder).entryList({"*.mp4"}, QDir::Files | QDir::System | QDir::Hidden, QDir::Name);
  }
  // The plain files of folder written by a recording (more than a header).
  static QStringList writtenIn(const QString &folder) {
    QStringList out;
    for (const QString &n : mp4sIn(folder)) {
      struct stat st {};
      const QString p = QDir(folder).filePath(n);
      if (::lstat(fsName(p).constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 2000) out << p;
    }
    return out;
  }
  // Waits for the one file a recording writes into folder, besides the
  // names in others; empty (and what was there) when none grew.
  QString recordingIn(const QString &folder, const QStringList &others = {}) {
    QString found;
    waitUntil([&] {
      QStringList w = writtenIn(folder);
      for (const QString &o : others) w.removeAll(o);
      found = w.size() == 1 ? w.front() : QString();
      return !found.isEmpty();
    }, 20000);
    if (found.isEmpty()) ADD_FAILURE() << "no recording written into " << folder.toStdString() << ": "
                                       << mp4sIn(folder).join(' ').toStdString();
    return found;
  }
  // The results of the recordings that ended, by path.
  QStringList listed() const {
    QStringList out;
    for (const BatchPathInfo &b : wnd->recordedFiles())
      out << (b.filePath.isEmpty() ? "error: " + b.errorText : QFileInfo(b.filePath).absoluteFilePath());
    return out;
  }
  // Dangling links (to a name nowhere) at names.
  static ::testing::AssertionResult danglingAt(const QStringList &names) {
    for (const QString &n : names)
      if (::symlink("/nonexistent/kalmora-no-such-file", fsName(n).constData()) != 0 && errno != EEXIST)
        return ::testing::AssertionFailure() << n.toStdString() << ": " << std::strerror(errno);
    return ::testing::AssertionSuccess();
  }
  static QString stampOf(std::time_t s) {
    return os::timeText(QDateTime::fromSecsSinceEpoch(s), QStringLiteral("yyyyMMddHHmmss"));
  }
  // The names the layer may give a recording started in folder within the
  // seconds from..to: "<stamp>.mp4", and with all, "<stamp>_<n>.mp4" too.
  static QStringList startNames(const QString &folder, std::time_t from, std::time_t to, bool all) {
    QStringList out;
    for (std::time_t s = from; s <= to; ++s) {
      out << QDir(folder).filePath(stampOf(s) + ".mp4");
      for (int n = 1; all && n < 1000; ++n) out << QDir(folder).filePath(QString("%1_%2.mp4").arg(stampOf(s)).arg(n));
    }
    return out;
  }
  // A press of Record with links at every name (all) or every first name
  // of the seconds around it; pressed again (the recording stopped, its
  // links and file gone) until the press fell within those seconds. The
  // links made (empty when the press never fell within).
  QStringList pressAmongLinks(const PlayerDevicePtr &ch, const QString &folder, bool all) {
    for (int attempt = 0; attempt < 10; ++attempt) {
      const std::time_t from = std::time(nullptr);
      const QStringList names = startNames(folder, from, from + 4, all);
      EXPECT_TRUE(danglingAt(names));
      wnd->onBtnManualRecordClicked();
      if (std::time(nullptr) <= from + 4) return names;
      // A machine so slow the press left the seconds prepared: again.
      if (wnd->isRecording(ch)) wnd->onBtnManualRecordClicked();
      wnd->hideHint();
      for (const QString &n : mp4sIn(folder)) QFile::remove(QDir(folder).filePath(n));
    }
    ADD_FAILURE() << "no press fell within the seconds its links were made for";
    return {};
  }
  // CAM1 online, its replay playing in view 0.
  PlayerDevicePtr playingCamera() {
    PlayerDevicePtr cam = onlineCamera();
    EXPECT_TRUE(cam) << "CAM1 did not come online";
    if (!cam) return cam;
    EXPECT_TRUE(clickAndPlay(cam));
    return cam;
  }
  std::string interrupted(const PlayerDevicePtr &d) const {
    return "Recording of " + d->name +
           " interrupted: its replay stopped. The file so far is saved; recording goes on in a new file when the "
           "replay plays again.";
  }
};

// A user's file and a link to another of the user's files, both newer than
// the recording, in the folder it writes: the results name the recording,
// and the user's files stay as they were. The results named the newest
// file of the folder ("my-clip-notes.mp4").
TEST_F(RecordWndReplayRecord, TheResultsNameTheRecordingNotAUsersNewerFileBesideIt) {
  addNvr();
  PlayerDevicePtr ch = g->findDevice("NVR1-CH-2");
  ASSERT_TRUE(clickAndPlay(ch));
  const QString folder = dayFolderOf(ch);
  wnd->onBtnManualRecordClicked();
  ASSERT_TRUE(wnd->isRecording(ch)) << wnd->hintText().toStdString();
  const QString recording = recordingIn(folder);
  ASSERT_FALSE(recording.isEmpty());
  const QString notes = QDir(folder).filePath("my-clip-notes.mp4");
  {
    QFile f(notes);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4000, 'n'));
  }
  ASSERT_TRUE(makeLater(notes, 1));
  const QString elsewhere = dir.filePath("holiday.mp4");
  {
    QFile f(elsewhere);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4000, 'h'));
  }
  ASSERT_TRUE(makeLater(elsewhere, 2));
  const QString link = QDir(folder).filePath("zz-link-to-holiday.mp4");
  ASSERT_EQ(::symlink(fsName(elsewhere).constData(), fsName(link).constData()), 0);
  const std::string notesBefore = whatIsAt(notes), linkBefore = whatIsAt(link);
  settle(1200);  // a second more of the recording
  wnd->onBtnManualRecordClicked();
  ASSERT_FALSE(wnd->isRecording(ch));
  EXPECT_EQ(listed(), QStringList{recording}) << listed().join(QLatin1Char(' ')).toStdString();
  EXPECT_TRUE(wnd->findChild<BatchPathDlg *>()->isVisible()) << "the results are not shown";
  EXPECT_EQ(whatIsAt(notes), notesBefore);
  EXPECT_EQ(whatIsAt(link), linkBefore);
}

// The same with a cut replay (its connection lost): the part written
// before the cut is the recording's file, and the next part is named after
// it. The user's file was listed as the first part and lent its name to
// the next ("my-clip-notes_1.mp4").
TEST_F(RecordWndReplayRecord, ACutRecordingsPartsAreItsOwnFilesNotAUsersNewerFile) {
  PlayerDevicePtr cam = playingCamera();
  ASSERT_TRUE(cam);
  const QString folder = dayFolderOf(cam);
  wnd->onBtnManualRecordClicked();
  ASSERT_TRUE(wnd->isRecording(cam)) << wnd->hintText().toStdString();
  const QString first = recordingIn(folder);
  ASSERT_FALSE(first.isEmpty());
  const QString notes = QDir(folder).filePath("my-clip-notes.mp4");
  {
    QFile f(notes);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4000, 'n'));
  }
  ASSERT_TRUE(makeLater(notes, 1));
  ASSERT_NE(sim.control("drop CAM1").find("true"), std::string::npos);
  ASSERT_TRUE(waitUntil([&] { return wnd->hintText().toStdString() == interrupted(cam); }, 15000))
      << "hint '" << wnd->hintText().toStdString() << "'";
  const QString next = QDir(folder).filePath(QFileInfo(first).completeBaseName() + "_1.mp4");
  ASSERT_TRUE(waitUntil([&] { return QFileInfo(next).size() > 2000; }, 20000))
      << "no next part; the folder holds " << mp4sIn(folder).join(' ').toStdString() << ", hint '"
      << wnd->hintText().toStdString() << "'";
  wnd->onBtnManualRecordClicked();
  ASSERT_FALSE(wnd->isRecording(cam));
  EXPECT_EQ(listed(), (QStringList{first, next})) << listed().join(QLatin1Char(' ')).toStdString();
  EXPECT_EQ(whatIsAt(notes), "file:" + std::string(4000, 'n'));
}

// A start whose names are taken by dangling links, or whose folder takes no
// new file: with a free name left it is taken (the links stay as they
// were); with none, the page says the recording could not start and why,
// and shows no recording. The start gave up at a dangling link (its name
// counted as free) and the page said nothing, in either case.
struct StartCase {
  const char *name;
  enum { FirstNamesLinked, EveryNameLinked, FolderNotWritable } setup;
  const char *told;  // empty: the recording runs
};

class RecordWndReplayRecordStart : public RecordWndReplayRecord, public ::testing::WithParamInterface<StartCase> {};

TEST_P(RecordWndReplayRecordStart, TakesAFreeNameOrSaysWhyItCouldNotStart) {
  const StartCase &c = GetParam();
  addNvr();
  PlayerDevicePtr ch = g->findDevice("NVR1-CH-2");
  ASSERT_TRUE(clickAndPlay(ch));
  auto *vw = wnd->findChild<VideoWnd *>();
  ASSERT_TRUE(vw);
  const QString folder = dayFolderOf(ch);
  ASSERT_TRUE(QDir().mkpath(folder));
  QStringList links;
  if (c.setup == StartCase::FolderNotWritable) {
    ASSERT_EQ(::chmod(fsName(folder).constData(), 0555), 0);
    testenv::NoFileOverride modesHold;
    ASSERT_TRUE(modesHold.active());
    wnd->onBtnManualRecordClicked();
    modesHold.lift();
    ::chmod(fsName(folder).constData(), 0755);
  } else {
    links = pressAmongLinks(ch, folder, c.setup == StartCase::EveryNameLinked);
    ASSERT_FALSE(links.isEmpty());
  }
  if (*c.told == '\0') {
    ASSERT_TRUE(wnd->isRecording(ch)) << "not recording; hint '" << wnd->hintText().toStdString() << "'";
    const QString recording = recordingIn(folder);
    ASSERT_FALSE(recording.isEmpty());
    EXPECT_TRUE(recording.endsWith("_1.mp4")) << recording.toStdString();
    wnd->onBtnManualRecordClicked();
    EXPECT_EQ(listed(), QStringList{recording}) << listed().join(QLatin1Char(' ')).toStdString();
  } else {
    EXPECT_FALSE(wnd->isRecording(ch));
    EXPECT_FALSE(vw->renderManualRecord(0)) << "REC is shown of a recording that did not start";
    EXPECT_EQ(wnd->hintText().toStdString(), "Recording of " + ch->name + " could not start: " + c.told +
                                                 ". No file was written.");
    EXPECT_TRUE(writtenIn(folder).isEmpty()) << writtenIn(folder).join(' ').toStdString();
  }
  for (const QString &l : links)
    ASSERT_EQ(whatIsAt(l), "link:/nonexistent/kalmora-no-such-file") << l.toStdString() << " was changed";
}

INSTANTIATE_TEST_SUITE_P(
    Names, RecordWndReplayRecordStart,
    ::testing::Values(StartCase{"FirstNamesLinked", StartCase::FirstNamesLinked, ""},
                      StartCase{"EveryNameLinked", StartCase::EveryNameLinked,
                                "the file could not be created (File exists)"},
                      StartCase{"FolderNotWritable", StartCase::FolderNotWritable,
                                "the file could not be created (Permission denied)"}),
    [](const ::testing::TestParamInfo<StartCase> &i) { return std::string(i.param.name); });

// The next part of a recording cut with its replay, where its first name
// is taken by a dangling link, every name is, or the folder takes no new
// file: the next free name is taken (the links stay), or the page says the
// recording stopped, why, and where the file written so far is, and shows
// no recording. The next part was made through the dangling link's name
// (refused), and the reason was told nowhere.
struct NextPartCase {
  const char *name;
  enum { FirstNameLinked, EveryNameLinked, FolderNotWritable } setup;
  const char *told;  // empty: the recording goes on
};

class RecordWndReplayRecordNextPart : public RecordWndReplayRecord,
                                      public ::testing::WithParamInterface<NextPartCase> {};

TEST_P(RecordWndReplayRecordNextPart, TakesAFreeNameOrSaysWhyItStopped) {
  const NextPartCase &c = GetParam();
  PlayerDevicePtr cam = playingCamera();
  ASSERT_TRUE(cam);
  auto *vw = wnd->findChild<VideoWnd *>();
  ASSERT_TRUE(vw);
  const QString folder = dayFolderOf(cam);
  wnd->onBtnManualRecordClicked();
  ASSERT_TRUE(wnd->isRecording(cam)) << wnd->hintText().toStdString();
  const QString first = recordingIn(folder);
  ASSERT_FALSE(first.isEmpty());
  const QString stem = QDir(folder).filePath(QFileInfo(first).completeBaseName());
  QStringList links;
  for (int n = 1; n < (c.setup == NextPartCase::EveryNameLinked ? 1000 : 2); ++n)
    links << QString("%1_%2.mp4").arg(stem).arg(n);
  if (c.setup == NextPartCase::FolderNotWritable) links.clear();
  ASSERT_TRUE(danglingAt(links));
  std::unique_ptr<testenv::NoFileOverride> modesHold;
  if (c.setup == NextPartCase::FolderNotWritable) {
    ASSERT_EQ(::chmod(fsName(folder).constData(), 0555), 0);
    modesHold = std::make_unique<testenv::NoFileOverride>();
    ASSERT_TRUE(modesHold->active());
  }
  ASSERT_NE(sim.control("drop CAM1").find("true"), std::string::npos);
  if (*c.told == '\0') {
    const QString next = stem + "_2.mp4";
    ASSERT_TRUE(waitUntil([&] { return QFileInfo(next).size() > 2000; }, 20000))
        << "no next part; the folder holds " << mp4sIn(folder).join(' ').toStdString() << ", recording "
        << wnd->isRecording(cam) << ", hint '" << wnd->hintText().toStdString() << "'";
    EXPECT_TRUE(wnd->isRecording(cam));
    wnd->onBtnManualRecordClicked();
    EXPECT_EQ(listed(), (QStringList{first, next})) << listed().join(QLatin1Char(' ')).toStdString();
  } else {
    const bool stopped = waitUntil([&] { return !wnd->isRecording(cam); }, 20000);
    modesHold.reset();
    ::chmod(fsName(folder).constData(), 0755);
    ASSERT_TRUE(stopped) << "still recording; the folder holds " << mp4sIn(folder).join(' ').toStdString()
                         << ", hint '" << wnd->hintText().toStdString() << "'";
    EXPECT_FALSE(vw->renderManualRecord(0)) << "REC is shown of a recording that stopped";
    EXPECT_EQ(wnd->hintText().toStdString(),
              "Recording of " + cam->name + " stopped: it could not go on in a new file because " + c.told +
                  ". The file written so far is at " + QDir::toNativeSeparators(first).toStdString() + ".");
    EXPECT_EQ(listed(), QStringList{first}) << listed().join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(writtenIn(folder), QStringList{first});
  }
  ::chmod(fsName(folder).constData(), 0755);
  for (const QString &l : links)
    ASSERT_EQ(whatIsAt(l), "link:/nonexistent/kalmora-no-such-file") << l.toStdString() << " was changed";
}

INSTANTIATE_TEST_SUITE_P(
    Names, RecordWndReplayRecordNextPart,
    ::testing::Values(NextPartCase{"FirstNameLinked", NextPartCase::FirstNameLinked, ""},
                      NextPartCase{"EveryNameLinked", NextPartCase::EveryNameLinked,
                                   "the file could not be created (File exists)"},
                      NextPartCase{"FolderNotWritable", NextPartCase::FolderNotWritable,
                                   "the file could not be created (Permission denied)"}),
    [](const ::testing::TestParamInfo<NextPartCase> &i) { return std::string(i.param.name); });

// A link to a user's folder in place of the replay recording's day folder
// (or the device folder above it): at the Record press it is told where the
// record was asked, as the live pane tells it, and nothing is recorded;
// put in place after the press reached the folder and before the writer
// makes the file (at the start, or at the next part after a cut), the file
// is made in the folder the press reached (and goes, empty) and the
// recording is told as stopped; in place at the next part, it is told and the recording ends
// with the part before. In every case the user's folder holds what it
// held. The folder was made with its links followed and the writer opened
// its file by path: every case recorded into the user's folder.
TEST_F(RecordWndReplayRecord, ALinkInPlaceOfTheRecordingsFolderGetsNothingAndIsTold) {
  PlayerDevicePtr cam = playingCamera();
  ASSERT_TRUE(cam);
  auto *vw = wnd->findChild<VideoWnd *>();
  ASSERT_TRUE(vw);
  const QString day = QDir::cleanPath(dayFolderOf(cam));
  const QString device = QFileInfo(day).path();
  const QString users = dir.path() + "/users-folder";
  const std::string notOwn = "Recording of " + cam->name +
                             " could not start: its folder is a link or on another drive, not a folder of its "
                             "own. No file was written.";
  enum When { AtThePress, BeforeTheCreate, AtTheNextPart, BeforeTheNextPartsCreate };
  struct Case {
    const char *what;
    When when;
    QString linkAt;
  } cases[] = {
      {"day folder, at the press", AtThePress, day},
      {"device folder, at the press", AtThePress, device},
      {"day folder, before the writer's create", BeforeTheCreate, day},
      {"day folder, at the next part", AtTheNextPart, day},
      {"day folder, before the next part's create", BeforeTheNextPartsCreate, day},
  };
  struct HooksOff {
    ~HooksOff() { os::ownfiles::ownFileHooks().beforeTaking = nullptr; }
  } hooksOff;
  int n = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // A replay cut by the case before plays again by itself.
    ASSERT_TRUE(waitUntil([&] { return cam->playState.load() == 0 && cam->pictureShown.load(); }, 30000))
        << "the replay does not play: play state " << cam->playState.load();
    wnd->hideHint();
    ASSERT_TRUE(QDir(device).removeRecursively() || !QFileInfo::exists(device));
    ASSERT_TRUE(testenv::makeUsersFolder(users)) << users.toStdString();
    const auto usersFolder = [&] { return testenv::entriesOf(users); };
    testenv::MadeIn madeInUsers(QFile::encodeName(users).toStdString());
    ASSERT_TRUE(madeInUsers.ok());
    const QString moved = day + QString(".real%1").arg(++n);
    const auto putLink = [&] { return QDir().rename(c.linkAt, moved) && QFile::link(users, c.linkAt); };
    // The swap, once armed, at the writer's next create of a file of the
    // day folder (by its path, or in the descriptor it was given).
    std::atomic<bool> armed{c.when == BeforeTheCreate}, swapped{false};
    os::ownfiles::ownFileHooks().beforeTaking = [&](int at, const QString &name) {
      if (!armed.load() || !name.endsWith(".mp4")) return;
      const QString in = QDir::cleanPath(at == AT_FDCWD ? QFileInfo(name).path() : os::ownfiles::pathOf(at));
      if (in != day && in != moved) return;
      armed = false;
      if (putLink()) swapped = true;
    };
    if (c.when == AtThePress) {
      ASSERT_TRUE(QDir().mkpath(QFileInfo(c.linkAt).path()));
      ASSERT_TRUE(QFile::link(users, c.linkAt));
    }
    wnd->onBtnManualRecordClicked();
    if (c.when == AtThePress) {
      EXPECT_FALSE(wnd->isRecording(cam));
      EXPECT_FALSE(vw->renderManualRecord(0)) << "REC is shown of a recording that did not start";
      EXPECT_EQ(wnd->hintText().toStdString(), notOwn);
    } else if (c.when == BeforeTheCreate) {
      ASSERT_TRUE(swapped.load()) << "the writer made no file; hint '" << wnd->hintText().toStdString() << "'";
    } else {
      ASSERT_TRUE(wnd->isRecording(cam)) << wnd->hintText().toStdString();
      ASSERT_FALSE(recordingIn(day).isEmpty());
      if (c.when == AtTheNextPart)
        ASSERT_TRUE(putLink());
      else
        armed = true;
      ASSERT_NE(sim.control("drop CAM1").find("true"), std::string::npos);
      if (c.when == BeforeTheNextPartsCreate)
        ASSERT_TRUE(waitUntil([&] { return swapped.load(); }, 30000))
            << "no next part begun; hint '" << wnd->hintText().toStdString() << "'";
    }
    ASSERT_TRUE(waitUntil([&] { return !wnd->isRecording(cam); }, 20000))
        << "still recording; the user's folder holds " << usersFolder().join(' ').toStdString() << ", hint '"
        << wnd->hintText().toStdString() << "'";
    EXPECT_FALSE(wnd->hintText().isEmpty()) << "the stop was not told";
    if (c.when == AtTheNextPart)
      EXPECT_NE(wnd->hintText().toStdString().find(
                    "because its folder is a link or on another drive, not a folder of its own"),
                std::string::npos)
          << wnd->hintText().toStdString();
    os::ownfiles::ownFileHooks().beforeTaking = nullptr;
    EXPECT_EQ(usersFolder(), QStringList{"letter.txt"});
    EXPECT_EQ(madeInUsers.names(), "") << "made behind the link";
    EXPECT_TRUE(QFileInfo(c.linkAt).isSymLink());
    // The part before the cut stays in the folder the press reached.
    if (c.when == AtTheNextPart || c.when == BeforeTheNextPartsCreate)
      EXPECT_FALSE(writtenIn(moved).isEmpty()) << "the first part is not in the folder the press reached";
    ASSERT_TRUE(QFile::remove(c.linkAt));
    QDir(moved).removeRecursively();
  }
}

}  // namespace
