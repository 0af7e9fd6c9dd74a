// The start after a run that ended while it recorded: the window's login
// takes the journal of running recordings that run left in the data root,
// removes the previews it names that are the very pictures written as them,
// names once the recordings' files that are recordings of the recording root
// as the panes write them (with the parts cut from them), in a notice that
// waits for nobody, and forgets them. Whatever else the journal names (the
// user's snapshots, a text, a file outside the root, a picture put in a
// preview's place) is left where it is and not named.
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdio.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include <condition_variable>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>

#include "app/client_config.h"
#include "core/login_state.h"
#include "core/recording_journal.h"
#include "function/kalmora_client_function.h"
#include "mainwindow/main_window.h"
#include "os/data_root.h"
#include "pages_window.h"
#include "quillmp4/mp4_writer.h"
#include "recorder_file_bytes.h"
#include "testenv/wait_until.h"
#include "vidaplay/test_source.h"

namespace {

using recfiles::box;
using recfiles::recorderBytes;

// A file the recorder's MP4 writer wrote: a second of pictures.
void writeAsTheRecorder(const QString& path) {
  vidaplay::testsrc::TestVideoEncoder encoder(vidaplay::VideoCodec::H264, 160, 96, 25, 25);
  ASSERT_TRUE(encoder.ok()) << encoder.error();
  vidaplay::VideoParams video;
  video.codec = vidaplay::VideoCodec::H264;
  video.width = 160;
  video.height = 96;
  video.frameRate = 25;
  quillmp4::Mp4Writer writer;
  ASSERT_TRUE(writer.open(QFile::encodeName(path).toStdString(), video, vidaplay::AudioParams())) << writer.lastError();
  for (const vidaplay::testsrc::EncodedFrame& f : encoder.encode(30))
    ASSERT_EQ(writer.writeVideo(f.data.data(), f.data.size(), f.ptsMs, f.key), quillmp4::WriteResult::Written);
  ASSERT_TRUE(writer.close()) << writer.lastError();
}

// A plain MP4 as another program writes it: its index at the end, no fragments.
QByteArray otherMp4Bytes() {
  return box("ftyp", QByteArray("isom\0\0\x02\0isomiso2mp41", 20)) + box("mdat", QByteArray(512, '\x22')) +
         box("moov", box("mvhd", QByteArray(100, '\0')));
}

class RecordingsLeft : public ::testing::Test {
 protected:
  void SetUp() override {
    useBuiltInPagesWithoutBoxes(nullptr);
    MainWindow::setSearchWait([](QWidget*) { return true; });
    root = QString::fromStdString(os::dataRoot());
    ASSERT_FALSE(root.isEmpty());
    folder = root + "/recordings-left-test";
    QDir(folder).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(folder + "/picture") && QDir().mkpath(folder + "/video"));
    // The recording root is the configured video folder, the previews' the
    // picture folder.
    ASSERT_EQ(ClientConfig::getInstance()->getItem(2, &paths), 0);
    ClientConfigPaths mine = paths;
    std::snprintf(mine.videoPath, sizeof mine.videoPath, "%s", (folder + "/video").toUtf8().constData());
    std::snprintf(mine.picturePath, sizeof mine.picturePath, "%s", (folder + "/picture").toUtf8().constData());
    ASSERT_EQ(ClientConfig::getInstance()->setPathsConfig(&mine, false), 0);
    since = QDateTime::currentMSecsSinceEpoch() - 60000;
  }
  void TearDown() override {
    closeWindow();  // ends the check, and with it the hooks' use
    recjournal::testHooks() = recjournal::TestHooks();
    MainWindow::clearFactories();
    g_isLocalLogin = g_isCloudLogin = false;
    ClientConfig::getInstance()->setPathsConfig(&paths, false);
    QFile::remove(recjournal::journalPath(root));
    QDir(folder).removeRecursively();
    // What the start kept in the data root: the journals set aside, the
    // files it took from previews' names.
    for (const QString& aside : QDir(root).entryList({"recordings.*.journal"}, QDir::AllEntries | QDir::System))
      if (!QFile::remove(root + "/" + aside)) QDir(root + "/" + aside).removeRecursively();
    QDir(root + "/previews-kept").removeRecursively();
    QDir(root + "/previews-removing").removeRecursively();
  }
  void openWindow() {
    w = std::make_unique<MainWindow>();
    MainWindow::setLoginDialogFactory(nullptr);
    w->runLoginSequence();
  }
  void closeWindow() {
    w.reset();
    delete g_clientFunction;
    g_clientFunction = nullptr;
  }
  QString make(const QString& name, const QByteArray& bytes = "x") {
    const QString path = folder + "/" + name;
    EXPECT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
    return path;
  }
  QString recording(const QString& name) { return make(name, recorderBytes()); }
  // A preview entry as a run writes it once the picture is written.
  static QJsonObject writtenPreview(const QString& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return recfiles::previewEntry(path, st, f.readAll());
  }
  // A recording's file as a run writes it when the recording starts.
  QJsonObject startedFile(const QString& path) const {
    return QJsonObject{{"path", path}, {"since", static_cast<double>(since)}};
  }
  void writeJournal(const QByteArray& text) {
    QFile f(recjournal::journalPath(root));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(text) == text.size());
  }
  void writeJournal(const QJsonArray& files, const QJsonArray& previews) {
    writeJournal(QJsonDocument(QJsonObject{{"files", files}, {"previews", previews}}).toJson());
  }
  // The text of the notice that names the recordings (empty when none shows).
  QString notice() const {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* box = qobject_cast<QMessageBox*>(top);
          box && box->objectName() == QLatin1String("recordingsLeftNotice") && box->isVisible())
        return box->text() + "\n" + box->detailedText();
    return QString();
  }
  QString noticeShown() {
    EXPECT_TRUE(waitUntil([&] { return !notice().isEmpty(); }, 5000)) << "no notice names the recordings";
    return notice();
  }
  // The check of the journal is done once the journal of the earlier run is
  // gone (rewritten with what this run notes, else removed).
  void waitForTheCheck() {
    EXPECT_TRUE(waitUntil([&] { return !QFileInfo::exists(recjournal::journalPath(root)); }, 10000))
        << "the journal of the last run stays";
    QApplication::processEvents();
  }

  QString root, folder;
  ClientConfigPaths paths{};
  qint64 since = 0;
  std::unique_ptr<MainWindow> w;
};

// Recordings an earlier run named in the digits of its system locale, in day
// folders so named (the panes named them through an Arabic or Persian
// locale): the next start names them as recordings; it said of each "not
// named as a recording" and showed no notice.
TEST_F(RecordingsLeft, RecordingsAnEarlierRunNamedInOtherDigitsAreNamed) {
  const QString arabic = recording(QStringLiteral("video/127.0.0.1_5000/٢٠٢٦١٢٣٠/Record1_٢٠٢٦١٢٣٠١٢٠٠٠٠.mp4"));
  const QString persian = recording(QStringLiteral("video/SN1002/۲۰۲۶۱۲۳۰/CH_02/Record2_۲۰۲۶۱۲۳۰۱۲۰۰۰۰_۱.mp4"));
  writeJournal({startedFile(arabic), startedFile(persian)}, {});
  openWindow();
  const QString text = noticeShown();
  for (const QString& named : {arabic, persian})
    EXPECT_TRUE(text.contains(QDir::toNativeSeparators(named))) << named.toStdString() << " in " << text.toStdString();
  for (const QString& kept : {arabic, persian}) EXPECT_TRUE(QFileInfo::exists(kept)) << kept.toStdString();
}

TEST_F(RecordingsLeft, PreviewsWrittenGoRecordingsAreNamedOnceAndNothingElseIsTouched) {
  const QString preview = make("picture/127.0.0.1_5000/20261230/Capture1_20261230120000100.jpg");
  const QString snapshot = make("picture/127.0.0.1_5000/20261230/Capture1_20261230120005200.jpg");  // not named
  const QString dev = "video/127.0.0.1_5000/20261230/";
  const QString file = folder + "/" + dev + "Record1_20261230120000.mp4";
  ASSERT_TRUE(QDir().mkpath(folder + "/" + dev));
  writeAsTheRecorder(file);
  const QString part = recording(dev + "Record1_20261230120000_1.mp4");
  const QString tenth = recording(dev + "Record1_20261230120000_10.mp4");
  const QString other = recording(dev + "Record1_20261230120000_copy.mp4");  // not a part
  const QString partOfMissing = recording(dev + "Record2_20261230120000_1.mp4");
  const QString missing = folder + "/" + dev + "Record2_20261230120000.mp4";  // never written
  const QString empty = make(dev + "Record3_20261230120000.mp4", QByteArray());  // no picture came
  const QString channel = recording("video/SN1002/20261230/CH_02/Record4_20261230120000.mp4");
  writeJournal({startedFile(file), startedFile(missing), startedFile(empty), startedFile(channel),
                startedFile("relative/Record5_20261230120000.mp4")},
               {writtenPreview(preview), QJsonObject{{"path", folder + "/picture/gone.jpg"}}});

  openWindow();
  const QString text = noticeShown();
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the notice blocks the window";
  for (const QString& named : {file, part, tenth, partOfMissing, channel})
    EXPECT_TRUE(text.contains(QDir::toNativeSeparators(named))) << named.toStdString() << " in " << text.toStdString();
  EXPECT_LT(text.indexOf(part), text.indexOf(tenth)) << text.toStdString();
  for (const QString& unnamed : {other, missing, snapshot, empty, QStringLiteral("Record5")})
    EXPECT_FALSE(text.contains(unnamed)) << unnamed.toStdString() << " in " << text.toStdString();
  // What it says: the recordings are kept; the preview is gone, nothing else.
  for (const QString& kept : {file, part, tenth, other, partOfMissing, snapshot, channel})
    EXPECT_TRUE(QFileInfo::exists(kept)) << kept.toStdString();
  EXPECT_FALSE(QFileInfo::exists(preview));
  EXPECT_FALSE(QFileInfo::exists(recjournal::journalPath(root)));

  // Named once: the next start says nothing of them.
  closeWindow();
  openWindow();
  QApplication::processEvents();
  EXPECT_TRUE(notice().isEmpty()) << notice().toStdString();
}

// A journal that names other files (damaged, stale: a copy of the data root,
// a restore, a name used again) costs the user nothing: each file below is
// left as it is and not named, in the form an earlier version wrote (a bare
// name) and in the form that says what was written.
TEST_F(RecordingsLeft, WhatTheJournalNamesThatIsNotTheRunsOwnIsLeftAndNotNamed) {
  const QString dev = "video/127.0.0.1_5000/20261230/";
  const QString shot1 = make("picture/127.0.0.1_5000/20261230/Capture1_20261230120005200.jpg", "user's picture 1");
  const QString shot2 = make("picture/127.0.0.1_5000/20261230/Capture2_20261230120006300.jpg", "user's picture 2");
  const QString notes = make("picture/notes.txt", "the user's notes");
  // The preview a run wrote, and then another picture put under its name:
  // the same size and time, but not the same picture.
  const QString replaced = make("picture/127.0.0.1_5000/20261230/Capture3_20261230120000100.jpg", "preview AAAA");
  const QJsonObject replacedAsWritten = writtenPreview(replaced);
  ASSERT_TRUE(QFile::remove(replaced));
  make("picture/127.0.0.1_5000/20261230/Capture3_20261230120000100.jpg", "picture BBBB");
  {
    QFile f(replaced);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    const qint64 ns = replacedAsWritten.value("mtime").toString().toLongLong();
    ASSERT_TRUE(f.setFileTime(QDateTime::fromMSecsSinceEpoch(ns / 1000000), QFileDevice::FileModificationTime));
  }
  // The picture the journal names with what another file is.
  QJsonObject shot2AsAnother = writtenPreview(shot1);
  shot2AsAnother.insert("path", shot2);

  const QString recorded = recording(dev + "Record1_20261230120000.mp4");  // the one recording of the run
  const QString outside = make("elsewhere/127.0.0.1_5000/20261230/Record2_20261230120000.mp4", recorderBytes());
  const QString linkInRoot = folder + "/" + dev + "Record3_20261230120000.mp4";
  ASSERT_TRUE(QFile::link(outside, linkInRoot));
  const QString old = recording(dev + "Record6_20261230110000.mp4");
  {
    QFile f(old);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime::fromMSecsSinceEpoch(since - 3600 * 1000), QFileDevice::FileModificationTime));
  }
  const QString textNamedAsRecording = make(dev + "Record4_20261230120000.mp4", "just text, named as a recording");
  struct Case {
    const char* what;
    QString path;
    bool asPreview;  // else named as a recording's file
    QJsonValue entry;
  };
  const QVector<Case> cases = {
      {"the user's snapshot as a preview", shot1, true, shot1},
      {"the user's snapshot as a preview, with another's facts", shot2, true, shot2AsAnother},
      {"a text as a preview", notes, true, notes},
      {"a preview replaced by another picture of its name", replaced, true, replacedAsWritten},
      {"a snapshot as a recording", shot1, false, shot1},
      {"a text as a recording", textNamedAsRecording, false, textNamedAsRecording},
      {"a text as a recording, with facts", notes, false, startedFile(notes)},
      {"a recording outside the recording root", outside, false, outside},
      {"a link in the root to a recording outside it", linkInRoot, false, startedFile(linkInRoot)},
      {"a recording not in a device folder", recording("video/Record5_20261230120000.mp4"), false,
       startedFile(folder + "/video/Record5_20261230120000.mp4")},
      {"a recording not named as the panes name theirs", recording(dev + "20261230120000.mp4"), false,
       startedFile(folder + "/" + dev + "20261230120000.mp4")},
      {"an MP4 of another program", make(dev + "Record7_20261230120000.mp4", otherMp4Bytes()), false,
       startedFile(folder + "/" + dev + "Record7_20261230120000.mp4")},
      {"a file older than its recording", old, false, startedFile(old)},
  };
  QJsonArray files{startedFile(recorded)}, previews;
  for (const Case& c : cases) (c.asPreview ? previews : files).append(c.entry);
  QMap<QString, QByteArray> before;
  for (const Case& c : cases) {
    QFile f(c.path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << c.what;
    before[c.path] = f.readAll();
  }
  writeJournal(files, previews);

  openWindow();
  const QString text = noticeShown();
  EXPECT_TRUE(text.contains(QDir::toNativeSeparators(recorded))) << text.toStdString();
  for (const Case& c : cases) {
    QFile f(c.path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly) && f.readAll() == before[c.path]) << c.what << ": not left as it was";
    EXPECT_FALSE(text.contains(QDir::toNativeSeparators(c.path))) << c.what << " named in " << text.toStdString();
  }
  EXPECT_FALSE(QFileInfo::exists(recjournal::journalPath(root)));
}

// The journal of an earlier version names its entries bare: a preview it
// names is not known to be the picture written, and stays; its recordings
// are named when they pass the other checks.
TEST_F(RecordingsLeft, AnEarlierVersionsJournalRemovesNothingAndNamesItsRecordings) {
  const QString preview = make("picture/127.0.0.1_5000/20261230/Capture1_20261230120000100.jpg");
  const QString file = recording("video/127.0.0.1_5000/20261230/Record1_20261230120000.mp4");
  const QString text = make("video/127.0.0.1_5000/20261230/Record2_20261230120000.mp4", "not a recording");
  writeJournal(QJsonDocument(QJsonObject{{"files", QJsonArray{file, text}}, {"previews", QJsonArray{preview}}}).toJson());

  openWindow();
  const QString shown = noticeShown();
  EXPECT_TRUE(shown.contains(QDir::toNativeSeparators(file))) << shown.toStdString();
  EXPECT_FALSE(shown.contains(QDir::toNativeSeparators(text))) << shown.toStdString();
  EXPECT_TRUE(QFileInfo::exists(preview));
  EXPECT_TRUE(QFileInfo::exists(text));
  EXPECT_FALSE(QFileInfo::exists(recjournal::journalPath(root)));
}

// A recording root that is a link (a folder on another drive, linked where
// the program expects it): its recordings are named by the names the panes
// wrote them under.
TEST_F(RecordingsLeft, TheRecordingsOfARootThatIsALinkAreNamed) {
  ASSERT_TRUE(QDir().mkpath(folder + "/drive-d/video"));
  ASSERT_TRUE(QFile::link(folder + "/drive-d/video", folder + "/linked-video"));
  ClientConfigPaths mine = paths;
  std::snprintf(mine.videoPath, sizeof mine.videoPath, "%s", (folder + "/linked-video").toUtf8().constData());
  ASSERT_EQ(ClientConfig::getInstance()->setPathsConfig(&mine, false), 0);
  const QString file = recording("linked-video/127.0.0.1_5000/20261230/Record1_20261230120000.mp4");
  writeJournal({startedFile(file)}, {});

  openWindow();
  const QString shown = noticeShown();
  EXPECT_TRUE(shown.contains(QDir::toNativeSeparators(file))) << shown.toStdString();
}

// A journal that cannot be read (torn, not valid UTF-8, past its bound, or
// not the program's) names nothing and removes nothing: it is kept aside
// under a name that says so, and the start tells that the last run ended
// while it recorded and that its recordings are in the video folder.
TEST_F(RecordingsLeft, AJournalThatCannotBeReadIsKeptAsideAndTold) {
  const QString picture = make("picture/Capture1_20261230120000100.jpg");
  const QString file = recording("video/127.0.0.1_5000/20261230/Record1_20261230120000.mp4");
  const QByteArray whole =
      QJsonDocument(QJsonObject{{"files", QJsonArray{startedFile(file)}}, {"previews", QJsonArray{picture}}}).toJson();
  QByteArray invalidUtf8 = whole;
  invalidUtf8.replace("Record1", "Rec\xff\xfe" "d1");
  QByteArray pastTheBound = whole;
  pastTheBound.insert(1, "\"pad\": \"" + QByteArray(static_cast<int>(recjournal::kMaxJournalBytes), 'p') + "\",");
  struct Case {
    const char* what;
    QByteArray text;
  };
  const QVector<Case> cases = {
      {"torn", whole.left(whole.size() / 2)},
      {"not valid UTF-8", invalidUtf8},
      {"past its bound", pastTheBound},
      {"no object", "[1,2,3]"},
      {"lists that are none", "{\"previews\": 7, \"files\": {}}"},
  };
  const QString aside = root + "/recordings.unreadable.journal";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QFile::remove(aside);
    writeJournal(c.text);
    openWindow();
    const QString text = noticeShown();
    EXPECT_TRUE(text.contains("could not be read")) << text.toStdString();
    EXPECT_TRUE(text.contains(QDir::toNativeSeparators(aside))) << text.toStdString();
    EXPECT_TRUE(text.contains(QDir::toNativeSeparators(folder + "/video"))) << "the video folder is not named: "
                                                                           << text.toStdString();
    QFile kept(aside);
    EXPECT_TRUE(kept.open(QIODevice::ReadOnly) && kept.readAll() == c.text) << "the journal is not kept as it was";
    EXPECT_TRUE(QFileInfo::exists(picture));
    EXPECT_TRUE(QFileInfo::exists(file));
    waitForTheCheck();
    closeWindow();
  }
  QFile::remove(aside);
}

// A journal that holds nothing (the run before was killed while nothing
// recorded, or the disk kept the name and lost the bytes) names no unclean
// end: nothing is told, nothing set aside, and the journal goes.
TEST_F(RecordingsLeft, AJournalThatHoldsNothingTellsNothing) {
  const QString file = recording("video/127.0.0.1_5000/20261230/Record1_20261230120000.mp4");
  for (const QByteArray& text : {QByteArray(), QByteArray("\n"), QByteArray("{}"),
                                 QByteArray("{\"files\": [], \"previews\": []}")}) {
    SCOPED_TRACE("journal: '" + text.toStdString() + "'");
    writeJournal(text);
    openWindow();
    waitForTheCheck();
    QApplication::processEvents();
    EXPECT_EQ(notice().toStdString(), "");
    EXPECT_EQ(QDir(root).entryList({"recordings.*.journal"}, QDir::AllEntries | QDir::System).join(", ").toStdString(),
              "");
    EXPECT_TRUE(QFileInfo::exists(file));
    closeWindow();
  }
}

// Whether a thread of this process waits in an open of one of paths that
// waits for a partner (a FIFO opened without O_NONBLOCK): read from the
// thread's system call and its arguments, the path through /proc/self/mem
// (the thread's string, read without touching it).
bool aThreadWaitsInAnOpenOf(const QStringList& paths, std::string* seen) {
  QDir tasks("/proc/self/task");
  const int memFd = ::open("/proc/self/mem", O_RDONLY | O_CLOEXEC);
  if (memFd < 0) return false;
  auto readAt = [&](unsigned long long at, void* to, size_t n) {
    return ::pread(memFd, to, n, static_cast<off_t>(at)) == static_cast<ssize_t>(n);
  };
  bool waits = false;
  for (const QString& tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile f(tasks.filePath(tid) + "/syscall");
    if (!f.open(QIODevice::ReadOnly)) continue;
    const QList<QByteArray> words = f.readAll().simplified().split(' ');
    if (words.size() < 4) continue;  // "running", or no system call
    bool ok = false;
    const long nr = words[0].toLong(&ok);
    if (!ok) continue;
    unsigned long long pathAt = 0, flags = 0;
    int dirFd = AT_FDCWD;
    if (nr == SYS_open) {
      pathAt = words[1].toULongLong(nullptr, 16);
      flags = words[2].toULongLong(nullptr, 16);
    } else if (nr == SYS_openat) {
      dirFd = static_cast<int>(words[1].toULongLong(nullptr, 16));
      pathAt = words[2].toULongLong(nullptr, 16);
      flags = words[3].toULongLong(nullptr, 16);
#ifdef SYS_openat2
    } else if (nr == SYS_openat2) {
      dirFd = static_cast<int>(words[1].toULongLong(nullptr, 16));
      pathAt = words[2].toULongLong(nullptr, 16);
      if (!readAt(words[3].toULongLong(nullptr, 16), &flags, sizeof flags)) continue;
#endif
    } else {
      continue;
    }
    char path[4096] = {0};
    size_t n = 0;
    while (n < sizeof path - 1 && readAt(pathAt + n, path + n, 1) && path[n]) ++n;
    path[n] = 0;
    QString at = QFile::decodeName(QByteArray(path, static_cast<int>(n)));
    if (!at.startsWith(QLatin1Char('/'))) {  // below the folder of dirFd (or the current one)
      const QString folder = dirFd == AT_FDCWD ? QDir::currentPath()
                                               : QFileInfo(QString("/proc/self/fd/%1").arg(dirFd)).symLinkTarget();
      at = folder + QLatin1Char('/') + at;
    }
    const auto same = [](const QString& a, const QString& b) {
      const QFileInfo x(a), y(b);
      return x.fileName() == y.fileName() && QFileInfo(x.absolutePath()).canonicalFilePath() ==
                                                 QFileInfo(y.absolutePath()).canonicalFilePath();
    };
    if (!(flags & O_NONBLOCK) && std::any_of(paths.begin(), paths.end(), [&](const QString& p) { return same(p, at); })) {
      *seen = "thread " + tid.toStdString() + " in an open of " + path;
      waits = true;
    }
  }
  ::close(memFd);
  return waits;
}

// Whatever else stands at the journal's name before the login (a FIFO, a
// folder, a socket, a link to a device or to the user's file) is set aside
// under a name that says what it is, never opened in a way that waits: the
// main window answers once the login is through.
TEST_F(RecordingsLeft, WhatIsNoJournalAtItsNameIsSetAsideAndTheWindowAnswers) {
  const QString journal = recjournal::journalPath(root);
  const QString users = make("home/user/notes.txt", "the user's notes");
  struct Case {
    const char* what;
    const char* kind;  // as the name it is set aside under says
    std::function<void()> make;
  };
  const QVector<Case> cases = {
      {"a FIFO", "fifo", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(journal).constData(), 0600), 0); }},
      {"a folder", "folder", [&] { ASSERT_TRUE(QDir().mkdir(journal)); }},
      {"a link to /dev/zero", "link", [&] { ASSERT_TRUE(QFile::link("/dev/zero", journal)); }},
      {"a link to the user's file", "link", [&] { ASSERT_TRUE(QFile::link(users, journal)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString aside = root + QString("/recordings.%1.journal").arg(c.kind);
    c.make();
    // A thread seen waiting in an open of the FIFO (at its name or where it
    // was set aside) is let go, as a writer opening it would, and the test
    // says so: the start must never wait there.
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    std::atomic<bool> rescued{false};
    std::string seen;
    std::thread rescuer([&] {
      std::unique_lock<std::mutex> lock(m);
      while (!cv.wait_for(lock, std::chrono::milliseconds(20), [&] { return done; })) {
        std::string what;
        if (!aThreadWaitsInAnOpenOf({journal, aside}, &what)) continue;
        seen = what;
        rescued = true;
        for (const QString& at : {journal, aside}) {
          const int fd = ::open(QFile::encodeName(at).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
          if (fd >= 0) ::close(fd);
        }
      }
    });
    openWindow();
    bool served = false;
    QTimer::singleShot(0, w.get(), [&] { served = true; });
    const bool answered = waitUntil([&] { return served; }, 30000);
    {
      std::lock_guard<std::mutex> lock(m);
      done = true;
    }
    cv.notify_all();
    rescuer.join();
    EXPECT_TRUE(answered);
    EXPECT_FALSE(rescued) << "the start waited in the open of what is at the journal's name: " << seen;
    struct stat st {};
    EXPECT_EQ(::lstat(QFile::encodeName(aside).constData(), &st), 0) << "not set aside as " << aside.toStdString();
    EXPECT_NE(::lstat(QFile::encodeName(journal).constData(), &st), 0) << "something stays at the journal's name";
    QFile f(users);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly) && f.readAll() == "the user's notes");
    closeWindow();
    QFile::remove(aside);
    QDir(aside).removeRecursively();
  }
}

// A link (or a hard link) put at the journal's name while the client runs
// is no way into the user's file: the next recording's journal replaces the
// name, and what it led to stays as it was.
TEST_F(RecordingsLeft, ALinkAtTheJournalsNameWhileTheClientRunsLeavesTheUsersFileUnchanged) {
  const QString journal = recjournal::journalPath(root);
  const QByteArray usersBytes = "the user's 24-byte text.";
  const QString file = folder + "/video/127.0.0.1_5000/20261230/Record1_20261230120000.mp4";
  struct Case {
    const char* what;
    std::function<void(const QString& users)> put;
  };
  const QVector<Case> cases = {
      {"a link to the user's file", [&](const QString& users) { ASSERT_TRUE(QFile::link(users, journal)); }},
      {"a link to a name the user has not made yet",
       [&](const QString& users) {
         ASSERT_TRUE(QFile::remove(users));
         ASSERT_TRUE(QFile::link(users, journal));
       }},
      {"a hard link of the user's file",
       [&](const QString& users) {
         ASSERT_EQ(::link(QFile::encodeName(users).constData(), QFile::encodeName(journal).constData()), 0);
       }},
  };
  openWindow();
  waitForTheCheck();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString users = make("home/user/notes.txt", usersBytes);
    QFile::remove(journal);
    c.put(users);
    // The next one-click recording, and its end.
    recjournal::noteFile(file);
    ASSERT_TRUE(waitUntil(
        [&] {
          struct stat st {};
          QFile j(journal);
          return ::lstat(QFile::encodeName(journal).constData(), &st) == 0 && S_ISREG(st.st_mode) &&
                 st.st_nlink == 1 && j.open(QIODevice::ReadOnly) && j.readAll().contains("Record1_20261230120000");
        },
        5000))
        << "the journal is not its own file naming the recording";
    QFile f(users);
    if (QString(c.what).contains("not made yet"))
      EXPECT_FALSE(f.exists()) << "the journal was written through the link";
    else
      EXPECT_TRUE(f.open(QIODevice::ReadOnly) && f.readAll() == usersBytes) << "the user's file changed";
    recjournal::forgetFile(file);
    EXPECT_TRUE(waitUntil([&] { return !QFileInfo::exists(journal); }, 5000));
    QFile::remove(root + "/recordings.link.journal");
    QFile::remove(root + "/recordings.unreadable.journal");
  }
  closeWindow();

  // Put there while the start checks the last run's journal, which then
  // keeps what it did not reach (a folder not there now).
  SCOPED_TRACE("a link put at the name while the start's check runs");
  const QString users = make("home/user/notes.txt", usersBytes);
  writeJournal({startedFile(folder + "/video/127.0.0.1_5000/20250101/Record1_20250101120000.mp4")}, {});
  std::atomic<bool> put{false};
  recjournal::testHooks().checkBegins = [journal, users, &put] {
    QFile::remove(journal);
    put = QFile::link(users, journal);
  };
  openWindow();
  // Written again once checked: by the program, in one line.
  EXPECT_TRUE(waitUntil(
      [&] {
        struct stat st {};
        QFile j(journal);
        const QByteArray text = j.open(QIODevice::ReadOnly) ? j.readAll() : QByteArray();
        return put && ::lstat(QFile::encodeName(journal).constData(), &st) == 0 && S_ISREG(st.st_mode) &&
               text.contains("Record1_20250101120000") && !text.contains('\n');
      },
      5000))
      << "the journal kept for the next start is not its own file";
  closeWindow();
  QFile f(users);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly) && f.readAll() == usersBytes) << "the user's file changed";
}

// The entries of a folder that is not there at the login (a drive not
// mounted yet) stay in the journal: the next start, with the folder back,
// names the recording and removes the preview.
TEST_F(RecordingsLeft, TheEntriesOfAFolderNotThereAtTheLoginStayForTheNextStart) {
  const QString dev = "video/127.0.0.1_5000/20261230/";
  const QString pictures = "picture/127.0.0.1_5000/20261230/";
  const QString file = recording(dev + "Record1_20261230120000.mp4");
  const QString preview = make(pictures + "Capture1_20261230120000100.jpg", "the preview");
  writeJournal({startedFile(file)}, {writtenPreview(preview)});
  // The drive's folders away: the day folders moved off (the inodes stay).
  const QString drive = folder + "/unmounted";
  ASSERT_TRUE(QDir().mkpath(drive));
  ASSERT_TRUE(QFile::rename(folder + "/video/127.0.0.1_5000", drive + "/video"));
  ASSERT_TRUE(QFile::rename(folder + "/picture/127.0.0.1_5000", drive + "/picture"));

  openWindow();
  // Once checked, the journal is written again (by the program: in one line).
  QByteArray after;
  EXPECT_TRUE(waitUntil(
      [&] {
        QFile j(recjournal::journalPath(root));
        after = j.open(QIODevice::ReadOnly) ? j.readAll() : QByteArray();
        return !after.contains('\n');
      },
      5000))
      << "the journal was not written again after the check";
  EXPECT_TRUE(after.contains("Record1_20261230120000") && after.contains("Capture1_20261230120000100"))
      << "the entries of the folders not there are dropped: " << after.toStdString();
  closeWindow();

  ASSERT_TRUE(QFile::rename(drive + "/video", folder + "/video/127.0.0.1_5000"));
  ASSERT_TRUE(QFile::rename(drive + "/picture", folder + "/picture/127.0.0.1_5000"));
  openWindow();
  const QString text = noticeShown();
  EXPECT_TRUE(text.contains(QDir::toNativeSeparators(file))) << text.toStdString();
  waitForTheCheck();
  EXPECT_FALSE(QFileInfo::exists(preview));
}

// The check lists each folder of recordings once, however many entries name
// it and however many files it holds.
TEST_F(RecordingsLeft, TheCheckListsEachFolderOnce) {
  const QString dev = "video/127.0.0.1_5000/20261230/";
  const QString other = "video/127.0.0.1_5001/20261230/";
  ASSERT_TRUE(QDir().mkpath(folder + "/" + dev) && QDir().mkpath(folder + "/" + other));
  constexpr int kFiles = 3000, kNamed = 2000;
  QJsonArray files;
  const QByteArray bytes = recorderBytes();
  for (int i = 0; i < kFiles; ++i) {
    const QString name = QString("Record1_20261230%1.mp4").arg(i, 6, 10, QChar('0'));
    QFile f(folder + "/" + dev + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
    if (i < kNamed) files.append(startedFile(f.fileName()));
  }
  files.append(startedFile(recording(other + "Record2_20261230120000.mp4")));
  writeJournal(files, {});
  // Counted where the check runs; held by the hook, which may outlive a
  // failed test's body until the window ends the check.
  struct Listings {
    std::mutex m;
    QMap<QString, int> byFolder;
  };
  const auto listings = std::make_shared<Listings>();
  recjournal::testHooks().folderListed = [listings](const QString& f) {
    std::lock_guard<std::mutex> lock(listings->m);
    ++listings->byFolder[QDir::cleanPath(f)];
  };

  openWindow();
  const QString text = noticeShown();
  EXPECT_TRUE(text.contains(QString::number(kNamed + 1 - 12) + " more")) << text.left(2000).toStdString();
  closeWindow();
  std::lock_guard<std::mutex> lock(listings->m);
  EXPECT_EQ(listings->byFolder.value(QDir::cleanPath(folder + "/" + dev)), 1);
  EXPECT_EQ(listings->byFolder.value(QDir::cleanPath(folder + "/" + other)), 1);
  EXPECT_EQ(listings->byFolder.size(), 2);
}

// A preview is removed through the folder it was checked in, and only while
// its name and its folder still lead to the picture read: one whose folder
// or name is swapped for a link (before the start, or while the start reads
// it for its digest) is left, and so is whatever the link leads to. Beside
// it, in the same run, a preview no one touches goes.
TEST_F(RecordingsLeft, APreviewIsRemovedOnlyThroughTheFolderItWasCheckedIn) {
  const QString dev = "picture/127.0.0.1_5000/";
  const QString shotName = "Capture1_20261227101010101.jpg";
  const QByteArray previewBytes(600, 'P');
  const QByteArray usersBytes(324, 'U');
  // The preview, the user's same-named picture in a folder of the user's,
  // and a preview untouched.
  struct Files {
    QString preview, users, untouched;
  };
  const auto rename = [](const QString& from, const QString& to) {
    ASSERT_TRUE(QFile::rename(from, to)) << from.toStdString();
  };
  const auto link = [](const QString& target, const QString& at) {
    ASSERT_TRUE(QFile::link(target, at)) << at.toStdString();
  };
  struct Case {
    const char* what;
    bool atRemoval;  // else before the start
    std::function<void(const Files&)> swap;
    // Where the preview is after the swap: it stays there (empty: not asked).
    std::function<QString(const Files&)> previewNow;
  };
  const auto dayMoved = [](const Files& f) {
    return QFileInfo(f.preview).absolutePath() + "-moved/" + QFileInfo(f.preview).fileName();
  };
  const auto deviceMoved = [](const Files& f) {
    const QString day = QFileInfo(f.preview).absolutePath();
    return QFileInfo(day).absolutePath() + "-moved/" + QFileInfo(day).fileName() + "/" + QFileInfo(f.preview).fileName();
  };
  const QVector<Case> cases = {
      {"its day folder moved away", true,
       [&](const Files& f) {
         const QString day = QFileInfo(f.preview).absolutePath();
         rename(day, day + "-moved");
       },
       dayMoved},
      {"the picture folder moved away", true,
       [&](const Files& f) { rename(folder + "/picture", folder + "/picture-moved"); },
       [&](const Files& f) { return QString(f.preview).replace(folder + "/picture/", folder + "/picture-moved/"); }},
      {"its day folder swapped for a link to a folder holding a picture of its name", true,
       [&](const Files& f) {
         const QString day = QFileInfo(f.preview).absolutePath();
         rename(day, day + "-moved");
         link(QFileInfo(f.users).absolutePath(), day);
       },
       dayMoved},
      {"its device folder swapped for a link to a copy of it", true,
       [&](const Files& f) {
         const QString device = QFileInfo(QFileInfo(f.preview).absolutePath()).absolutePath();
         rename(device, device + "-moved");
         link(QFileInfo(QFileInfo(f.users).absolutePath()).absolutePath(), device);
       },
       deviceMoved},
      {"its name swapped for a link to the user's picture", true,
       [&](const Files& f) {
         rename(f.preview, f.preview + ".moved");
         link(f.users, f.preview);
       },
       nullptr},
      {"the user's picture moved to its name", true,
       [&](const Files& f) {
         rename(f.preview, f.preview + ".moved");
         rename(f.users, f.preview);
       },
       nullptr},
      {"its day folder a link, before the start, to a user's folder holding a hard link of it", false,
       [&](const Files& f) {
         const QString day = QFileInfo(f.preview).absolutePath();
         ASSERT_TRUE(QFile::remove(f.users));
         ASSERT_EQ(::link(QFile::encodeName(f.preview).constData(), QFile::encodeName(f.users).constData()), 0);
         rename(day, day + "-moved");
         link(QFileInfo(f.users).absolutePath(), day);
       },
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QDir(folder + "/picture").removeRecursively();
    QDir(folder + "/picture-moved").removeRecursively();
    QDir(folder + "/home").removeRecursively();
    Files f;
    f.preview = make(dev + "20261227/" + shotName, previewBytes);
    f.users = make("home/user/127.0.0.1_5000/20261227/" + shotName, usersBytes);
    f.untouched = make("picture/127.0.0.1_5001/20261228/Capture2_20261228101010101.jpg", previewBytes);
    const QJsonArray previews{writtenPreview(f.preview), writtenPreview(f.untouched)};
    if (!c.atRemoval) c.swap(f);
    writeJournal({}, previews);
    // Where the user's picture is once the swap is made: what is to stay.
    QString usersNow = f.users;
    bool swapped = !c.atRemoval;
    if (c.atRemoval) {
      recjournal::testHooks().beforeRemoval = [&](const QString& path) {
        if (path != f.preview || swapped) return;
        swapped = true;
        c.swap(f);
      };
    }
    if (c.atRemoval && QString(c.what).startsWith("the user's picture moved")) usersNow = f.preview;
    const bool rootMoved = QString(c.what).startsWith("the picture folder");

    openWindow();
    waitForTheCheck();
    recjournal::testHooks() = recjournal::TestHooks();
    EXPECT_TRUE(swapped) << "the swap was not made";
    QFile users(usersNow);
    EXPECT_TRUE(users.open(QIODevice::ReadOnly) && users.readAll() == (c.atRemoval ? usersBytes : previewBytes))
        << "the user's picture is not left as it was: " << usersNow.toStdString();
    if (c.previewNow) {
      QFile moved(c.previewNow(f));
      EXPECT_TRUE(moved.open(QIODevice::ReadOnly) && moved.readAll() == previewBytes)
          << "the preview in the folder moved away is removed: " << moved.fileName().toStdString();
    }
    // The preview no one touched goes, but with the whole picture folder
    // moved, where nothing is removed.
    if (!rootMoved) EXPECT_FALSE(QFileInfo::exists(f.untouched)) << "the preview no one touched stays";
    closeWindow();
  }
}

// Another process exchanges the user's pictures with the previews at the
// names the check is removing (renameat2 RENAME_EXCHANGE), at the last
// instant before the removal and at full rate through the whole check: no
// user's picture is lost in any run. One taken from a preview's name goes
// back there, or, where that name was taken meanwhile, is kept in the data
// root's previews-kept, which the notice names.
TEST_F(RecordingsLeft, AnExchangerRacingTheRemovalRemovesNoUsersFile) {
  const QString day = "picture/127.0.0.1_5000/20261227/";
  const QString users = "home/user/pictures/";
  const auto exchange = [](const QString& a, const QString& b) {
    return ::renameat2(AT_FDCWD, QFile::encodeName(a).constData(), AT_FDCWD, QFile::encodeName(b).constData(),
                       RENAME_EXCHANGE) == 0;
  };
  // The bytes of every file under the test's folder, by what they hold.
  const auto contents = [&] {
    QMap<QByteArray, int> out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      QFile f(it.next());
      if (f.open(QIODevice::ReadOnly)) ++out[f.readAll()];
    }
    for (const QString& own : {QString("previews-kept"), QString("previews-removing")}) {
      QDirIterator kept(root + "/" + own, QDir::Files);
      while (kept.hasNext()) {
        QFile f(kept.next());
        if (f.open(QIODevice::ReadOnly)) ++out[f.readAll()];
      }
    }
    return out;
  };
  const auto userBytes = [](int i) { return QByteArray("the user's picture ") + QByteArray::number(i); };
  const auto previewBytes = [](int i) { return QByteArray("preview ") + QByteArray::number(i) + QByteArray(300, 'P'); };
  // The user's pictures not there once (each named), of n.
  const auto lose = [&](const QMap<QByteArray, int>& now, int n) {
    std::string lost;
    for (int i = 0; i < n; ++i)
      if (now.value(userBytes(i)) != 1) lost += (lost.empty() ? "" : ", ") + userBytes(i).toStdString();
    return lost;
  };
  const auto clean = [&] {
    QDir(folder + "/picture").removeRecursively();
    QDir(folder + "/home").removeRecursively();
    QDir(root + "/previews-kept").removeRecursively();
  };

  {
    SCOPED_TRACE("at the last instant");
    struct Case {
      const char* what;
      bool nameTakenMeanwhile;
    };
    for (const Case& c : {Case{"put back", false}, Case{"its name taken meanwhile", true}}) {
      SCOPED_TRACE(c.what);
      clean();
      const QString preview = make(day + "Capture1_20261227101010101.jpg", previewBytes(0));
      const QString user = make(users + "Capture1_20261227101010101.jpg", userBytes(0));
      writeJournal({}, {writtenPreview(preview)});
      bool exchanged = false;
      recjournal::testHooks().beforeTaking = [&](const QString&) { exchanged = exchange(preview, user); };
      if (c.nameTakenMeanwhile)
        recjournal::testHooks().taken = [&](const QString&) { make(day + "Capture1_20261227101010101.jpg", userBytes(1)); };
      openWindow();
      waitForTheCheck();
      recjournal::testHooks() = recjournal::TestHooks();
      EXPECT_TRUE(exchanged) << "the exchange was not made";
      const QMap<QByteArray, int> now = contents();
      EXPECT_EQ(lose(now, c.nameTakenMeanwhile ? 2 : 1), "") << "user's pictures lost";
      EXPECT_EQ(now.value(previewBytes(0)), 1) << "the preview at the user's name is not left";
      if (c.nameTakenMeanwhile) {
        const QString text = noticeShown();
        EXPECT_TRUE(text.contains(QDir::toNativeSeparators(root + "/previews-kept"))) << text.toStdString();
        QFile kept(root + "/previews-kept/Capture1_20261227101010101.jpg");
        EXPECT_TRUE(kept.open(QIODevice::ReadOnly) && kept.readAll() == userBytes(0));
      } else {
        QFile back(preview);
        EXPECT_TRUE(back.open(QIODevice::ReadOnly) && back.readAll() == userBytes(0)) << "not put back under its name";
      }
      closeWindow();
    }
  }
  {
    SCOPED_TRACE("at full rate through the check");
    constexpr int kPairs = 300, kRuns = 3, kExchangers = 4;
    for (int run = 0; run < kRuns; ++run) {
      SCOPED_TRACE(run);
      clean();
      QJsonArray previews;
      QStringList previewNames, userNames;
      for (int i = 0; i < kPairs; ++i) {
        const QString name = QString("Capture1_20261227%1.jpg").arg(i, 9, 10, QChar('0'));
        previewNames << make(day + name, previewBytes(i));
        userNames << make(users + name, userBytes(i));
        previews.append(writtenPreview(previewNames.last()));
      }
      writeJournal({}, previews);
      std::atomic<bool> stop{false};
      std::atomic<int> exchanges{0};
      std::vector<std::thread> exchangers;
      for (int t = 0; t < kExchangers; ++t)
        exchangers.emplace_back([&, t] {
          for (int i = t; !stop; i = (i + kExchangers) % kPairs)
            if (exchange(previewNames[i], userNames[i])) ++exchanges;
        });
      openWindow();
      waitForTheCheck();
      stop = true;
      for (std::thread& t : exchangers) t.join();
      EXPECT_GT(exchanges.load(), 0);
      EXPECT_EQ(lose(contents(), kPairs), "") << "user's pictures lost after " << exchanges << " exchanges";
      closeWindow();
    }
  }
  clean();
}

// A check cut off (the program killed) after it took a file from a
// preview's name into the data root's previews-removing, before it removed
// it or put it back: the next start keeps it in previews-kept under its
// name and names it, never removes it.
TEST_F(RecordingsLeft, WhatACheckCutOffLeftBeingRemovedIsKeptAndTold) {
  const QString preview = make("picture/127.0.0.1_5000/20261227/Capture1_20261227101010101.jpg", "a preview");
  ASSERT_TRUE(QDir().mkpath(root + "/previews-removing"));
  {
    QFile f(root + "/previews-removing/4242-1-Capture2_20261227101010101.jpg");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write("the user's picture") > 0);
  }
  writeJournal({}, {writtenPreview(preview)});
  openWindow();
  const QString text = noticeShown();
  const QString kept = root + "/previews-kept/Capture2_20261227101010101.jpg";
  EXPECT_TRUE(text.contains(QDir::toNativeSeparators(kept))) << text.toStdString();
  QFile f(kept);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly) && f.readAll() == "the user's picture");
  waitForTheCheck();
  EXPECT_FALSE(QFileInfo::exists(preview));
  QDir(root + "/previews-kept").removeRecursively();
}

// The picture folder (or a day folder in it) swapped after the start
// opened it: a link to a folder of the user's, a bind mount of one over it.
// The user's folder holds the previews under its own names: hard links of
// them, or the pictures themselves moved there. No user's name is removed.
TEST_F(RecordingsLeft, ALinkOrAMountOverTheRootAfterItWasOpenedRemovesNoUsersName) {
  const QString dev = "127.0.0.1_5000/";
  const QString dayName = "20261227";
  const QByteArray previewBytes(600, 'P');
  struct Case {
    const char* what;
    bool mount;          // a bind mount (needs the right to mount)
    bool dayOnly;        // over the day folder, else over the picture folder
    bool hardLinks;      // the user's names are hard links of the previews, else the previews moved there
    bool exchanged = false;  // the user's folder exchanged with the day folder, else put over it
  };
  const QVector<Case> cases = {
      {"the picture folder swapped for a link; hard links", false, false, true},
      {"the picture folder swapped for a link; the previews moved there", false, false, false},
      {"a bind mount over the picture folder; hard links", true, false, true},
      {"a bind mount over the picture folder; the previews moved there", true, false, false},
      {"a bind mount over a day folder; hard links", true, true, true},
      {"a folder of the user's exchanged with a day folder; hard links", false, true, true, true},
  };
  std::string noMount;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (QFileInfo(folder + "/picture").isSymLink()) QFile::remove(folder + "/picture");
    QDir(folder + "/picture").removeRecursively();
    QDir(folder + "/picture-moved").removeRecursively();
    QDir(folder + "/home").removeRecursively();
    // Two day folders: the swap comes as the first is checked; the second is
    // reached after it.
    QStringList previews, userNames;
    QJsonArray entries;
    for (const QString& d : {dayName, QString("20261228")}) {
      for (int i = 0; i < 3; ++i) {
        const QString name = QString("Capture%1_%2101010101.jpg").arg(i + 1).arg(d);
        previews << make("picture/" + dev + d + "/" + name, previewBytes + name.toLatin1());
        entries.append(writtenPreview(previews.last()));
        userNames << folder + "/home/user/" + dev + d + "/" + name;
      }
    }
    const QString userRoot = folder + "/home/user";
    const QString over = c.dayOnly ? folder + "/picture/" + dev + "20261228" : folder + "/picture";
    const QString from = c.dayOnly ? userRoot + "/" + dev + "20261228" : userRoot;
    for (int i = 0; i < previews.size(); ++i) {
      ASSERT_TRUE(QDir().mkpath(QFileInfo(userNames[i]).absolutePath()));
      if (c.hardLinks)
        ASSERT_EQ(::link(QFile::encodeName(previews[i]).constData(), QFile::encodeName(userNames[i]).constData()), 0);
    }
    writeJournal({}, entries);
    bool mounted = false, swapped = false;
    recjournal::testHooks().checkBegins = [&] {
      if (!c.hardLinks)
        for (int i = 0; i < previews.size(); ++i) ASSERT_TRUE(QFile::rename(previews[i], userNames[i]));
      if (c.exchanged) {
        swapped = ::renameat2(AT_FDCWD, QFile::encodeName(from).constData(), AT_FDCWD,
                              QFile::encodeName(over).constData(), RENAME_EXCHANGE) == 0;
      } else if (c.mount) {
        mounted = ::mount(QFile::encodeName(from).constData(), QFile::encodeName(over).constData(), nullptr, MS_BIND,
                          nullptr) == 0;
        if (!mounted) noMount = std::strerror(errno);
        swapped = mounted;
      } else {
        swapped = QFile::rename(over, folder + "/picture-moved") && QFile::link(from, over);
      }
    };
    struct Unmount {
      const bool& mounted;
      QString at;
      ~Unmount() {
        if (mounted) ::umount2(QFile::encodeName(at).constData(), MNT_DETACH);
      }
    } unmount{mounted, over};
    openWindow();
    waitForTheCheck();
    recjournal::testHooks() = recjournal::TestHooks();
    if (c.mount && !mounted) {
      closeWindow();
      continue;
    }
    EXPECT_TRUE(swapped) << "the swap was not made";
    for (const QString& name : userNames) EXPECT_TRUE(QFileInfo::exists(name)) << "a user's name removed: " << name.toStdString();
    // A preview with a name of the user's beside it is not removed: every
    // name stays, wherever the swap put it.
    if (c.hardLinks)
      for (const QString& name : previews) EXPECT_TRUE(QFileInfo::exists(name)) << "a name removed: " << name.toStdString();
    closeWindow();
    if (mounted) ::umount2(QFile::encodeName(over).constData(), MNT_DETACH);
    mounted = false;
  }
  if (!noMount.empty()) GTEST_SKIP() << "the bind mount cases need the right to mount: " << noMount;
}

// The check of a long journal runs off the window's thread: the window's
// event loop serves what is posted to it while the check is held, and the
// notice comes once the check is done. Of a journal of 10,000 recordings and
// 10,000 previews (more than one is written with), the newest are acted on:
// the last recordings are named, with the parts cut from them, and the last
// preview goes.
TEST_F(RecordingsLeft, TheWindowAnswersWhileTheCheckOfALongJournalRuns) {
  const QString dev = "video/127.0.0.1_5000/20261230/";
  const QString pictures = "picture/127.0.0.1_5000/20261230/";
  ASSERT_TRUE(QDir().mkpath(folder + "/" + dev) && QDir().mkpath(folder + "/" + pictures));
  constexpr int kEntries = 10000;
  QJsonArray files, previews;
  QStringList named;
  for (int i = 0; i < kEntries; ++i) {
    const QString stem = QString("Record%1_20261230%2").arg(1 + i % 64).arg(i, 6, 10, QChar('0'));
    const QString file = folder + "/" + dev + stem + ".mp4";
    const QString preview = folder + "/" + pictures + QString("Capture1_20261230%1000.jpg").arg(i, 6, 10, QChar('0'));
    if (i >= kEntries - 3) {
      // The last run's recordings: there, one with a part cut from it.
      named << recording(dev + stem + ".mp4");
      if (i == kEntries - 1) named << recording(dev + stem + "_1.mp4");
    }
    files.append(startedFile(file));
    if (i == kEntries - 1)
      previews.append(writtenPreview(make(pictures + QFileInfo(preview).fileName(), "the last preview")));
    else
      previews.append(QJsonObject{{"path", preview}});
  }
  const QString lastPreview = previews.last().toObject().value("path").toString();
  writeJournal(files, previews);

  std::mutex m;
  std::condition_variable cv;
  bool released = false;
  std::atomic<bool> held{false};
  recjournal::testHooks().checkBegins = [&] {
    held = true;
    std::unique_lock<std::mutex> lock(m);
    cv.wait_for(lock, std::chrono::seconds(10), [&] { return released; });
    held = false;
  };
  const auto release = [&] {
    std::lock_guard<std::mutex> lock(m);
    released = true;
    cv.notify_all();
  };
  // However the test ends, the check is let go and ended before what it
  // waits on goes.
  struct Ends {
    std::function<void()> end;
    ~Ends() { end(); }
  } ends{[&] {
    release();
    closeWindow();
  }};
  openWindow();
  ASSERT_TRUE(waitUntil([&] { return held.load(); }, 5000)) << "the check did not begin, or ended on the window's thread";
  bool served = false, servedWhileHeld = false;
  QTimer::singleShot(0, w.get(), [&] {
    served = true;
    servedWhileHeld = held;
  });
  EXPECT_TRUE(waitUntil([&] { return served; }, 5000)) << "the window does not serve what is posted to it";
  EXPECT_TRUE(servedWhileHeld) << "the window served its events only once the check was done";
  EXPECT_TRUE(notice().isEmpty()) << "told before the check was done: " << notice().toStdString();
  release();

  const QString text = noticeShown();
  for (const QString& f : named)
    EXPECT_TRUE(text.contains(QDir::toNativeSeparators(f))) << f.toStdString() << " in " << text.toStdString();
  EXPECT_FALSE(QFileInfo::exists(lastPreview));
  waitForTheCheck();
}

// A run that notes more than the journal holds (more recordings than its
// bound, or names too long for all of them to fit in what it reads) keeps
// its newest: after a kill, the next start still names the run's last
// recording.
TEST_F(RecordingsLeft, AJournalAtItsBoundStillNamesTheLastRecording) {
  const QString dev = "video/127.0.0.1_5000/20261230/";
  struct Case {
    const char* what;
    int earlier;     // recordings the run noted before its last
    int nameLength;  // of the folders they were written in
  };
  const QVector<Case> cases = {
      {"more recordings than the journal holds", recjournal::kMaxEntries, 10},
      {"names too long for all to fit", recjournal::kMaxEntries - 1, 1200},
  };
  const QString journal = recjournal::journalPath(root);
  const QString last = folder + "/" + dev + "Record2_20261230235959.mp4";
  // This process's own entries, forgotten as a kill forgets them: what it
  // holds is gone, its journal stays.
  QStringList noted;
  const auto endTheRun = [&] {
    const QByteArray leftByTheKill = [&] {
      QFile f(journal);
      return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    for (const QString& f : noted) recjournal::forgetFile(f);
    noted.clear();
    EXPECT_TRUE(waitUntil([&] { return !QFileInfo::exists(journal); }, 5000));
    if (!leftByTheKill.isEmpty()) writeJournal(leftByTheKill);
  };
  // Each case on its own: one that fails does not end the others.
  const auto run = [&](const Case& c) {
    for (int i = 0; i < c.earlier; ++i) {
      // Recordings whose folders are gone since (a drive unplugged).
      QString gone = folder + "/video/gone";
      for (int n = c.nameLength; n > 0; n -= 200) gone += "/" + QString(std::min(n, 200), QChar('a' + i % 26));
      noted << gone + QString("/%1/Record1_20261230%2.mp4").arg(i).arg(i % 1000000, 6, 10, QChar('0'));
    }
    for (const QString& f : noted) recjournal::noteFile(f);
    recjournal::noteFile(last);
    noted << last;
    ASSERT_TRUE(QDir().mkpath(folder + "/" + dev));
    writeAsTheRecorder(last);
    ASSERT_TRUE(waitUntil(
        [&] {
          QFile f(journal);
          return f.open(QIODevice::ReadOnly) && f.readAll().contains("Record2_20261230235959");
        },
        5000))
        << "the journal does not name the last recording";
    endTheRun();

    openWindow();
    const QString text = noticeShown();
    EXPECT_TRUE(text.contains(QDir::toNativeSeparators(last))) << text.left(2000).toStdString();
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    run(c);
    if (!noted.isEmpty()) endTheRun();
    closeWindow();
    QFile::remove(journal);
    QFile::remove(last);
  }
}

}  // namespace
