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
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/stat.h>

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
    MainWindow::clearFactories();
    MainWindow::setBuiltInPagesEnabled(true);
    MainWindow::setYesNoBox([](QWidget*, const QString&) { return false; });
    MainWindow::setInfoBox([](QWidget*, const QString&, const QString&) {});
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

// A journal that cannot be read (torn by hand, or not the program's) names
// nothing, removes nothing and goes.
TEST_F(RecordingsLeft, AJournalThatCannotBeReadNamesNothingAndGoes) {
  const QString picture = make("picture/Capture1_20261230120000100.jpg");
  for (const QByteArray& text : {QByteArray("{\"files\": [\"" + picture.toUtf8() + "\""), QByteArray("[1,2,3]"),
                                 QByteArray("{\"previews\": 7, \"files\": {}}")}) {
    writeJournal(text);
    openWindow();
    waitForTheCheck();
    EXPECT_TRUE(notice().isEmpty()) << text.toStdString();
    EXPECT_TRUE(QFileInfo::exists(picture)) << text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(recjournal::journalPath(root))) << text.toStdString();
    closeWindow();
  }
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
  };
  const QVector<Case> cases = {
      {"its day folder swapped for a link to a folder holding a picture of its name", true,
       [&](const Files& f) {
         const QString day = QFileInfo(f.preview).absolutePath();
         rename(day, day + "-moved");
         link(QFileInfo(f.users).absolutePath(), day);
       }},
      {"its device folder swapped for a link to a copy of it", true,
       [&](const Files& f) {
         const QString device = QFileInfo(QFileInfo(f.preview).absolutePath()).absolutePath();
         rename(device, device + "-moved");
         link(QFileInfo(QFileInfo(f.users).absolutePath()).absolutePath(), device);
       }},
      {"its name swapped for a link to the user's picture", true,
       [&](const Files& f) {
         rename(f.preview, f.preview + ".moved");
         link(f.users, f.preview);
       }},
      {"the user's picture moved to its name", true,
       [&](const Files& f) {
         rename(f.preview, f.preview + ".moved");
         rename(f.users, f.preview);
       }},
      {"its day folder a link, before the start, to a user's folder holding a hard link of it", false,
       [&](const Files& f) {
         const QString day = QFileInfo(f.preview).absolutePath();
         ASSERT_TRUE(QFile::remove(f.users));
         ASSERT_EQ(::link(QFile::encodeName(f.preview).constData(), QFile::encodeName(f.users).constData()), 0);
         rename(day, day + "-moved");
         link(QFileInfo(f.users).absolutePath(), day);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QDir(folder + "/picture").removeRecursively();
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

    openWindow();
    waitForTheCheck();
    recjournal::testHooks() = recjournal::TestHooks();
    EXPECT_TRUE(swapped) << "the swap was not made";
    QFile users(usersNow);
    EXPECT_TRUE(users.open(QIODevice::ReadOnly) && users.readAll() == (c.atRemoval ? usersBytes : previewBytes))
        << "the user's picture is not left as it was: " << usersNow.toStdString();
    EXPECT_FALSE(QFileInfo::exists(f.untouched)) << "the preview no one touched stays";
    closeWindow();
  }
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
