// The start after a run that ended while it recorded: the window's login
// takes the journal of running recordings that run left in the data root,
// removes the previews it names (pictures only), names the recordings'
// files that are there (with the parts cut from them) once, in a notice
// that waits for nobody, and forgets them.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>

#include <gtest/gtest.h>

#include <memory>

#include "core/recording_journal.h"
#include "function/kalmora_client_function.h"
#include "core/login_state.h"
#include "mainwindow/main_window.h"
#include "os/data_root.h"
#include "testenv/wait_until.h"

namespace {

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
  }
  void TearDown() override {
    closeWindow();
    MainWindow::clearFactories();
    g_isLocalLogin = g_isCloudLogin = false;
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
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
    return path;
  }
  void writeJournal(const QByteArray& text) {
    QFile f(recjournal::journalPath(root));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(text) == text.size());
  }
  void writeJournal(const QStringList& files, const QStringList& previews) {
    writeJournal(QJsonDocument(QJsonObject{{"files", QJsonArray::fromStringList(files)},
                                           {"previews", QJsonArray::fromStringList(previews)}})
                     .toJson());
  }
  // The text of the notice that names the recordings (empty when none shows).
  QString notice() const {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* box = qobject_cast<QMessageBox*>(top);
          box && box->objectName() == QLatin1String("recordingsLeftNotice") && box->isVisible())
        return box->text() + "\n" + box->detailedText();
    return QString();
  }

  QString root, folder;
  std::unique_ptr<MainWindow> w;
};

TEST_F(RecordingsLeft, PreviewsGoFilesAreNamedOnceAndNothingElseIsTouched) {
  const QString preview = make("picture/Capture1_20261230120000100.jpg");
  const QString snapshot = make("picture/Capture1_20261230120005200.jpg");  // the user's, not named
  const QString notPicture = make("picture/notes.txt");                     // named, but no picture
  const QString file = make("video/Record1_20261230120000.mp4");
  const QString part = make("video/Record1_20261230120000_1.mp4");
  const QString tenth = make("video/Record1_20261230120000_10.mp4");
  const QString other = make("video/Record1_20261230120000_copy.mp4");  // not a part
  const QString partOfMissing = make("video/Record2_20261230120000_1.mp4");
  const QString missing = folder + "/video/Record2_20261230120000.mp4";  // never written
  const QString empty = make("video/Record3_20261230120000.mp4", QByteArray());  // no picture came
  writeJournal({file, missing, empty, "relative/Record4.mp4"}, {preview, notPicture, folder + "/picture/gone.jpg"});

  openWindow();
  ASSERT_TRUE(waitUntil([&] { return !notice().isEmpty(); }, 5000)) << "no notice names the recordings";
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the notice blocks the window";
  const QString text = notice();
  for (const QString& named : {file, part, tenth, partOfMissing})
    EXPECT_TRUE(text.contains(QDir::toNativeSeparators(named))) << named.toStdString() << " in " << text.toStdString();
  EXPECT_LT(text.indexOf(part), text.indexOf(tenth)) << text.toStdString();
  for (const QString& unnamed : {other, missing, snapshot, empty, QStringLiteral("Record4")})
    EXPECT_FALSE(text.contains(unnamed)) << unnamed.toStdString() << " in " << text.toStdString();
  // What it says: the recordings are kept; the preview is gone, nothing else.
  for (const QString& kept : {file, part, tenth, other, partOfMissing, snapshot, notPicture})
    EXPECT_TRUE(QFileInfo::exists(kept)) << kept.toStdString();
  EXPECT_FALSE(QFileInfo::exists(preview));
  EXPECT_FALSE(QFileInfo::exists(recjournal::journalPath(root)));

  // Named once: the next start says nothing of them.
  closeWindow();
  openWindow();
  QApplication::processEvents();
  EXPECT_TRUE(notice().isEmpty()) << notice().toStdString();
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
