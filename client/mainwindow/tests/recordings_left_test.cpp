// The start after a run that ended while it recorded: the window's login
// takes the journal of running recordings that run left in the data root,
// removes the previews it names that are the very pictures written as them,
// names once the recordings' files that are recordings of the recording root
// as the panes write them (with the parts cut from them), in a notice that
// waits for nobody, and forgets them. Whatever else the journal names (the
// user's snapshots, a text, a file outside the root, a picture put in a
// preview's place) is left where it is and not named.
#include <QApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <memory>

#include "app/client_config.h"
#include "core/login_state.h"
#include "core/recording_journal.h"
#include "function/kalmora_client_function.h"
#include "mainwindow/main_window.h"
#include "os/data_root.h"
#include "quillmp4/mp4_writer.h"
#include "testenv/wait_until.h"
#include "vidaplay/test_source.h"

namespace {

QByteArray box(const char* type, const QByteArray& body) {
  const quint32 size = static_cast<quint32>(8 + body.size());
  QByteArray b;
  b.append(char(size >> 24)).append(char(size >> 16)).append(char(size >> 8)).append(char(size));
  return b + QByteArray(type, 4) + body;
}

// How the recorder begins every file: a fragmented MP4 (an ftyp box, a moov
// that announces fragments, then the fragments).
QByteArray recorderBytes() {
  return box("ftyp", QByteArray("iso5\0\0\x02\0iso5iso6mp41", 20)) +
         box("moov", box("mvhd", QByteArray(100, '\0')) + box("mvex", box("trex", QByteArray(24, '\0')))) +
         box("moof", box("mfhd", QByteArray(8, '\0'))) + box("mdat", QByteArray(512, '\x11'));
}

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
    // The recording root is the configured video folder.
    ASSERT_EQ(ClientConfig::getInstance()->getItem(2, &paths), 0);
    ClientConfigPaths mine = paths;
    std::snprintf(mine.videoPath, sizeof mine.videoPath, "%s", (folder + "/video").toUtf8().constData());
    ASSERT_EQ(ClientConfig::getInstance()->setPathsConfig(&mine, false), 0);
    since = QDateTime::currentMSecsSinceEpoch() - 60000;
  }
  void TearDown() override {
    closeWindow();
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
    return QJsonObject{
        {"path", path},
        {"size", static_cast<double>(st.st_size)},
        {"mtime", QString::number(static_cast<qint64>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec)},
        {"dev", QString::number(static_cast<quint64>(st.st_dev))},
        {"ino", QString::number(static_cast<quint64>(st.st_ino))},
        {"sha256", QString::fromLatin1(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex())}};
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

  QString root, folder;
  ClientConfigPaths paths{};
  qint64 since = 0;
  std::unique_ptr<MainWindow> w;
};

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
    QApplication::processEvents();
    EXPECT_TRUE(notice().isEmpty()) << text.toStdString();
    EXPECT_TRUE(QFileInfo::exists(picture)) << text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(recjournal::journalPath(root))) << text.toStdString();
    closeWindow();
  }
}

}  // namespace
