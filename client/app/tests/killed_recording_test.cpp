// The client killed (kill -9) while it records, and started again: the demo
// (scripts/run.sh: devsim, cloudsim and the client of the test build) on one
// data root, driven through the program's own buttons (KALMORA_TEST_PRESS),
// its message boxes read from its output (KALMORA_TEST_REPORT_NOTICES).
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>

#include "os/process.h"
#include "quillmp4/mp4_reader.h"
#include "test_util.h"

namespace {

QStringList filesUnder(const QString& folder, const QString& pattern) {
  QStringList out;
  QDirIterator it(folder, {pattern}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) out << it.next();
  out.sort();
  return out;
}

// The video frames a player reads from the file (0 when it does not open).
int videoFrames(const QString& path) {
  quillmp4::Mp4Reader reader;
  if (!reader.open(path.toStdString())) return 0;
  int n = 0;
  quillmp4::Mp4Frame frame;
  while (n < 1000 && reader.readFrame(&frame)) n += frame.isVideo ? 1 : 0;
  return n;
}

// The pane a recording or a picture is of: the folder below root it is in
// and the pane's number its name gives (Record3_… and Capture3_… are pane
// 3's, in the folders of its device and day).
QString paneOf(const QString& root, const QString& path) {
  const QFileInfo f(path);
  const QRegularExpressionMatch m = QRegularExpression("^(?:Record|Capture)([0-9]+)_").match(f.fileName());
  return QDir(root).relativeFilePath(f.path()) + " pane " + m.captured(1);
}

// What a one-click recording and the snapshot after it left, by pane.
struct PaneFiles {
  QMap<QString, QStringList> recordings, pictures;  // pane -> files, sorted
  QStringList allRecordings() const {
    QStringList out;
    for (const QStringList& r : recordings) out << r;
    return out;
  }
  QStringList allPictures() const {
    QStringList out;
    for (const QStringList& p : pictures) out << p;
    return out;
  }
  // Every pane that recorded has its recording's preview (asked for as it
  // started) and the user's snapshot, and every file it recorded holds
  // pictures: what the press of the buttons started has all been written.
  bool written(int frames) const {
    if (recordings.isEmpty()) return false;
    for (auto it = recordings.cbegin(); it != recordings.cend(); ++it) {
      if (pictures.value(it.key()).size() != 2) return false;
      for (const QString& f : *it)
        if (videoFrames(f) < frames) return false;
    }
    return true;
  }
  // The panes with a snapshot that did not record: the one-click start left
  // them out (no picture yet) or could not start them.
  QStringList notRecorded() const {
    QStringList out;
    for (auto it = pictures.cbegin(); it != pictures.cend(); ++it)
      if (!recordings.contains(it.key())) out << it.key();
    return out;
  }
  std::string describe() const {
    return ("recordings: " + allRecordings().join(", ") + "\npictures: " + allPictures().join(", ")).toStdString();
  }
};

class KilledRecording : public ::testing::Test {
 protected:
  void SetUp() override { ::chmod(locks.path().c_str(), 0700); }
  void TearDown() override {
    if (demo && demo->state() != QProcess::NotRunning) {
      os::signalChild(static_cast<pid_t>(demo->processId()), SIGTERM);
      demo->waitForFinished(20000);
    }
    for (const auto& p : processesOf(home.qpath())) signalProcessOf(home.qpath(), p.first, SIGKILL);
  }

  // A run of the demo on this data root that presses these buttons in turn.
  // locale, when given, is the system locale (LC_ALL) of the run.
  void startDemo(const QString& presses, const QString& locale = QString()) {
    if (demo && demo->state() != QProcess::NotRunning) FAIL() << "the last run of the demo still runs";
    demo = std::make_unique<QProcess>();
    output.clear();
    QProcessEnvironment e = demoEnvironment(home, locks);
    if (!locale.isEmpty()) e.insert("LC_ALL", locale);
    e.insert("KALMORA_TEST_PRESS", presses);
    e.insert("KALMORA_TEST_REPORT_NOTICES", "1");
    startDemoScript(demo.get(), e, {"--language", "en"});
    ASSERT_TRUE(demo->waitForStarted(5000));
  }

  QString readOutput() { return QString::fromUtf8(output += demo->readAll()); }

  // Until the demo's output holds the text, at most ms.
  bool waitForOutput(const QString& text, int ms) {
    return waitUntil([&] { return readOutput().contains(text) || demo->state() == QProcess::NotRunning; }, ms) &&
           readOutput().contains(text);
  }

  pid_t clientPid() {
    const QRegularExpressionMatch m = QRegularExpression(": running \\(pid (\\d+)").match(readOutput());
    return m.hasMatch() ? static_cast<pid_t>(m.captured(1).toInt()) : 0;
  }

  // kill -9 of the client; the demo ends with it.
  void killClient() {
    const pid_t client = clientPid();
    ASSERT_GT(client, 0) << readOutput().toStdString();
    ASSERT_TRUE(signalProcessOf(home.qpath(), client, SIGKILL));
    ASSERT_TRUE(waitUntil([&] { return demo->state() == QProcess::NotRunning; }, 60000)) << readOutput().toStdString();
    ASSERT_TRUE(waitUntil([&] { return processesOf(home.qpath()).empty(); }, 20000))
        << "left running: " << describe(processesOf(home.qpath()));
  }

  // The user closes the client; the demo ends with it.
  void endDemo() {
    const pid_t client = clientPid();
    if (client > 0) signalProcessOf(home.qpath(), client, SIGTERM);
    ASSERT_TRUE(waitUntil([&] { return demo->state() == QProcess::NotRunning; }, 60000)) << readOutput().toStdString();
    ASSERT_TRUE(waitUntil([&] { return processesOf(home.qpath()).empty(); }, 20000))
        << "left running: " << describe(processesOf(home.qpath()));
  }

  QString pictures() const { return home.qpath() + "/picture"; }
  QString videos() const { return home.qpath() + "/video"; }

  PaneFiles paneFiles() const {
    PaneFiles out;
    for (const QString& f : filesUnder(videos(), "Record*.mp4")) out.recordings[paneOf(videos(), f)] << f;
    for (const QString& f : filesUnder(pictures(), "Capture*.jpg")) out.pictures[paneOf(pictures(), f)] << f;
    for (QStringList& p : out.pictures)
      std::sort(p.begin(), p.end(),
                [](const QString& a, const QString& b) { return QFileInfo(a).fileName() < QFileInfo(b).fileName(); });
    return out;
  }

  // After the presses of one-click recording and capture: until every pane
  // that recorded has written its files (a pane whose stream did not play
  // yet at the press records nothing, and is told). True once they are.
  bool waitForTheRecordings(PaneFiles* files) {
    const bool written = waitUntil([&] { return (*files = paneFiles()).written(10); }, 30000);
    if (!written) return false;
    const QStringList left = files->notRecorded();
    if (!left.isEmpty())
      EXPECT_TRUE(readOutput().contains(": Recording could not start ("))
          << "panes left out of the recording unsaid: " << left.join(", ").toStdString() << "\n"
          << readOutput().toStdString();
    return true;
  }

  TempDir home;
  TempDir locks;
  std::unique_ptr<QProcess> demo;
  QByteArray output;
};

// One-click recording of every playing pane and a snapshot of each (the
// user's own pictures), then kill -9: the next start removes the previews
// the recordings left, keeps the user's snapshots, and names every file the
// recordings wrote, which play; the start after it names nothing of them,
// and a run closed by the user while it records is named the same way.
TEST_F(KilledRecording, TheNextStartRemovesTheRecordingsPreviewsAndNamesTheirFilesOnce) {
  startDemo("m_LoginBtn,m_btnRecord,m_btnCapture");
  ASSERT_TRUE(waitForOutput("pressed m_btnCapture", 90000)) << readOutput().toStdString();
  // Each recording pane: its recording's preview and the user's snapshot,
  // and a file that holds pictures already.
  PaneFiles first;
  ASSERT_TRUE(waitForTheRecordings(&first)) << first.describe() << "\nthe demo said:\n" << readOutput().toStdString();
  const QStringList recorded = first.allRecordings();
  // Of a pane that recorded, the earlier picture is the recording's preview
  // (asked for as it started), the later one the user's snapshot; a pane
  // that did not record has the user's snapshot only.
  QStringList previews, snapshots;
  for (auto it = first.pictures.cbegin(); it != first.pictures.cend(); ++it) {
    if (first.recordings.contains(it.key())) {
      previews << it->at(0);
      snapshots << it->at(1);
    } else {
      snapshots << *it;
    }
  }

  ASSERT_NO_FATAL_FAILURE(killClient());

  // Started again. It records too (the button is pressed until it is
  // checked, once its panes play): by then the notice has shown.
  startDemo("m_LoginBtn,m_btnRecord");
  ASSERT_TRUE(waitForOutput("pressed m_btnRecord", 90000)) << readOutput().toStdString();
  // The notice comes once the check of the journal is done.
  ASSERT_TRUE(waitForOutput("notice recordingsLeftNotice:", 5000))
      << "no notice names the recordings; the demo said:\n" << readOutput().toStdString();
  for (const QString& p : previews) EXPECT_FALSE(QFileInfo::exists(p)) << "the preview " << p.toStdString() << " was left";
  for (const QString& s : snapshots) EXPECT_TRUE(QFileInfo::exists(s)) << "the user's snapshot " << s.toStdString() << " went";
  const QString said = readOutput();
  const QString notice = said.mid(said.indexOf("notice recordingsLeftNotice:")).section('\n', 0, 0);
  for (const QString& f : recorded) {
    EXPECT_TRUE(notice.contains(QDir::toNativeSeparators(f))) << f.toStdString() << " is not named in: " << notice.toStdString();
    // What the notice says: the file is kept and plays.
    EXPECT_GE(videoFrames(f), 10) << f.toStdString();
  }
  EXPECT_EQ(readOutput().count("notice recordingsLeftNotice:"), 1) << readOutput().toStdString();
  // The user closes the program while this run records: its recordings end
  // with it, and nothing lists them.
  QStringList second;
  ASSERT_TRUE(waitUntil(
      [&] {
        second.clear();
        for (const QString& f : filesUnder(videos(), "Record*.mp4"))
          if (!recorded.contains(f)) second << f;
        if (second.isEmpty()) return false;
        for (const QString& f : second)
          if (videoFrames(f) < 10) return false;
        return true;
      },
      30000))
      << "recordings of the second run: " << second.join(", ").toStdString();
  endDemo();
  QStringList secondPreviews;
  for (const QString& p : filesUnder(pictures(), "Capture*.jpg"))
    if (!snapshots.contains(p)) secondPreviews << p;

  // The third start names nothing of the first run: the files of the second
  // are named, and the previews it left go.
  startDemo("m_LoginBtn,m_btnRecord");
  ASSERT_TRUE(waitForOutput("pressed m_btnRecord", 90000)) << readOutput().toStdString();
  ASSERT_TRUE(waitForOutput("notice recordingsLeftNotice:", 5000)) << readOutput().toStdString();
  const QString third = readOutput();
  for (const QString& f : recorded) EXPECT_FALSE(third.contains(f)) << third.toStdString();
  for (const QString& f : second) EXPECT_TRUE(third.contains(f)) << f.toStdString() << " in " << third.toStdString();
  for (const QString& p : secondPreviews) EXPECT_FALSE(QFileInfo::exists(p)) << "the preview " << p.toStdString() << " was left";
  for (const QString& s : snapshots) EXPECT_TRUE(QFileInfo::exists(s)) << "the user's snapshot " << s.toStdString() << " went";
  endDemo();
}

// The same under a system locale of other digits (Arabic, Persian): the
// recordings and the snapshots are named in ASCII digits, in day folders of
// ASCII digits, and after a kill -9 the next start names the recordings.
// They were named through the locale ("Record1_٢٠٢٦١٢٣١٠٢٣٦٣٥.mp4"), and the
// next start said of each "is not named: not named as a recording" and
// showed no notice.
class KilledRecordingUnderLocale : public KilledRecording, public ::testing::WithParamInterface<const char*> {};

TEST_P(KilledRecordingUnderLocale, TheRecordingsAreNamedInAsciiDigitsAndTheNextStartNamesThem) {
  const QString locale = QString::fromLatin1(GetParam());
  startDemo("m_LoginBtn,m_btnRecord,m_btnCapture", locale);
  ASSERT_TRUE(waitForOutput("pressed m_btnCapture", 90000)) << readOutput().toStdString();
  PaneFiles files;
  ASSERT_TRUE(waitForTheRecordings(&files)) << files.describe() << "\nthe demo said:\n" << readOutput().toStdString();
  const QStringList recorded = files.allRecordings();
  const QStringList captured = files.allPictures();
  const QRegularExpression recording("/[0-9]{8}/(CH_[0-9]{2}/)?Record[0-9]+_[0-9]{14}(_[0-9]+)?\\.mp4$");
  const QRegularExpression snapshot("/[0-9]{8}/(CH_[0-9]{2}/)?Capture[0-9]+_[0-9]{17}\\.jpg$");
  for (const QString& f : recorded) EXPECT_TRUE(recording.match(f).hasMatch()) << f.toStdString();
  for (const QString& f : captured) EXPECT_TRUE(snapshot.match(f).hasMatch()) << f.toStdString();

  ASSERT_NO_FATAL_FAILURE(killClient());

  startDemo("m_LoginBtn", locale);
  ASSERT_TRUE(waitForOutput("notice recordingsLeftNotice:", 90000))
      << "no notice names the recordings; the demo said:\n"
      << readOutput().toStdString();
  const QString said = readOutput();
  const QString notice = said.mid(said.indexOf("notice recordingsLeftNotice:")).section('\n', 0, 0);
  for (const QString& f : recorded)
    EXPECT_TRUE(notice.contains(QDir::toNativeSeparators(f)))
        << f.toStdString() << " is not named in: " << notice.toStdString();
  EXPECT_FALSE(said.contains("is not named")) << said.toStdString();
  endDemo();
}

INSTANTIATE_TEST_SUITE_P(OtherDigits, KilledRecordingUnderLocale, ::testing::Values("ar_EG.UTF-8", "fa_IR.UTF-8"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param).substr(0, 2);
                         });

}  // namespace
