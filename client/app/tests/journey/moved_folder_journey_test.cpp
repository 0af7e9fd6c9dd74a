// A one-click recording of the local camera's pane alone, whose device folder
// (<data root>/video/127.0.0.1_<port>) is moved to another file system while
// it records: the notice that the recording stopped and the results window
// show; the results window is closed with the Esc key, the notice answered
// with its OK, and then each window of the Record Schedule page ("Add
// Strategy", "Add", "Delete", "Configuration", "Start") opens, twice each,
// where the user sees it (mapped by the X server and drawn on the screen),
// with openbox and without a window manager.
// Everything goes through the real keyboard and pointer (xdotool, whose
// presses and releases both go through the X server's test extension: a key
// is sent only to the window that has the focus). A key a tool pressed and
// never released stays down on the X server, and its repeats close every
// dialog that takes the focus at once (QDialog takes Esc as Cancel): the
// journey checks after its key that none is left down, so such a run is told
// as what it is, not as a dialog that does not open.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeView>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "journey_fixture.h"
#include "journey_screen.h"
#include "liveview/grid_pane.h"
#include "liveview/main_view.h"
#include "liveview/main_view_console_form.h"
#include "liveview/mainview_video_widget.h"
#include "mainwindow/main_window.h"
#include "playback/batch_path_dlg.h"
#include "testenv/other_drive.h"
#include "widgets/tool_page.h"

namespace journey {

namespace {

// Runs xdotool with the arguments; true when it ended well.
bool xdotool(const QStringList& args) {
  QProcess xdo;
  xdo.start(QStringLiteral("xdotool"), args);
  if (!xdo.waitForStarted(5000)) return false;
  waitUntil([&] { return xdo.state() == QProcess::NotRunning; }, 10000);
  return xdo.exitStatus() == QProcess::NormalExit && xdo.exitCode() == 0;
}

// A left click of the real pointer on the widget's centre, placed relative to
// its top-level window as the X server has it (whatever frame a window
// manager put around it).
bool clickOn(const QWidget* w) {
  if (!w || !w->isVisible()) return false;
  const QWidget* top = w->window();
  const QPoint at = w->mapTo(top, w->rect().center());
  return xdotool({"mousemove", "--window", QString::number(top->winId()), QString::number(at.x()),
                  QString::number(at.y()), "sleep", "0.2", "click", "1"});
}

// What the X server says of a window's state ("IsViewable", "IsUnMapped",
// ...); empty when it could not be asked.
QString mapState(const QWidget* top) {
  if (!top || !top->testAttribute(Qt::WA_WState_Created)) return QStringLiteral("not created");
  QProcess xwininfo;
  xwininfo.start(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(top->winId())});
  if (!xwininfo.waitForFinished(5000)) return QString();
  for (const QByteArray& line : xwininfo.readAllStandardOutput().split('\n'))
    if (line.contains("Map State:")) return QString::fromLatin1(line.mid(line.indexOf(':') + 1).trimmed());
  return QString();
}

// A folder on a file system of its own: a tmpfs mounted for the test where
// the process may mount one (it is unmounted with this), else a folder on
// another existing file system than near's (/dev/shm, ...).
class OtherFileSystem {
 public:
  explicit OtherFileSystem(const QString& near) : fallback_(near) {
    if (mountDir_.isValid() && ::geteuid() == 0 &&
        ::mount("tmpfs", QFile::encodeName(mountDir_.path()).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                "size=256m,mode=0700") == 0) {
      mounted_ = true;
      return;
    }
    if (fallback_.ok()) return;
    reason_ = fallback_.reason();
  }
  ~OtherFileSystem() {
    if (mounted_) ::umount2(QFile::encodeName(mountDir_.path()).constData(), MNT_DETACH);
  }
  bool ok() const { return mounted_ || fallback_.ok(); }
  QString what() const { return mounted_ ? QStringLiteral("a tmpfs mounted at ") + mountDir_.path() : fallback_.path(); }
  QString reason() const { return reason_; }
  // As the user's mv: a copy there, then a removal here.
  bool moveHere(const QString& from) {
    if (!mounted_) return fallback_.moveHere(from);
    QProcess mv;
    mv.start(QStringLiteral("mv"), {from, mountDir_.path() + QLatin1Char('/')});
    return mv.waitForFinished(120000) && mv.exitStatus() == QProcess::NormalExit && mv.exitCode() == 0 &&
           !QFileInfo::exists(from);
  }

 private:
  QTemporaryDir mountDir_;
  bool mounted_ = false;
  testenv::OtherDrive fallback_;
  QString reason_;
};

// A button of the Record Schedule page and the window it opens with the
// Default Strategy selected and no channel in it: the dialog's class and the
// button that ends it (a child's name, or a message box's standard button).
struct ScheduleDialog {
  const char* button;
  const char* className;
  const char* closeButton;
  QMessageBox::StandardButton closeStandard;
};

const ScheduleDialog kScheduleDialogs[] = {
    {"m_btnAddSchedule", "AddstrategyDlg", "m_btnCancle", QMessageBox::NoButton},
    {"m_btnAddDevices", "recordAddDevicesDlg", "m_btnCancle", QMessageBox::NoButton},
    // "Please select the device you want to delete!"
    {"m_btnDelDevices", "QMessageBox", nullptr, QMessageBox::Cancel},
    {"m_btnAdvance", "recordAdvanceConfigDlg", "m_btnCancle", QMessageBox::NoButton},
    // "Please add at least one device"
    {"m_btnOn", "QMessageBox", nullptr, QMessageBox::Ok},
};

}  // namespace

class MovedFolderJourney : public FirstHourJourney {
 protected:
  void SetUp() override {
    startWithWindowManagerOfCase(GetParam(), [this] { FirstHourJourney::SetUp(); });
  }

  // The pane that plays the local camera, alone in the grid (one pane).
  void showTheCameraPaneAlone();
  // The one-click recording, the move, the notice and the results window,
  // closed and answered as the user does.
  void recordAndMoveTheDeviceFolder(OtherFileSystem& other);
  // The dialog the button opens is mapped and drawn; its Cancel ends it.
  void expectDialogOpens(QWidget* page, const ScheduleDialog& row, int round);

  GridPane* cameraPane = nullptr;
  int cameraIndex = -1;
};

void MovedFolderJourney::showTheCameraPaneAlone() {
  ASSERT_TRUE(openPage(PAGE_MAIN_VIEW, [&] { return liveView()->isVisible(); }));
  ORV_DEV_INFO* cam = localRecord("CAM1");
  ASSERT_NE(cam, nullptr);
  ASSERT_TRUE(waitUntil(
      [&] {
        for (int i = 0; i < MainviewVideoWidget::kPaneCount && !cameraPane; ++i)
          if (GridPane* p = pane(i); p && p->device() == cam && p->isRenderingFrames()) {
            cameraPane = p;
            cameraIndex = i;
          }
        return cameraPane != nullptr;
      },
      20000))
      << "the local camera plays in a pane";
  ASSERT_TRUE(clickOn(cameraPane->widget()));
  ASSERT_TRUE(clickOn(console()->m_btn1));
  const auto alone = [&] {
    int shown = 0;
    for (int i = 0; i < MainviewVideoWidget::kPaneCount; ++i)
      if (GridPane* p = pane(i); p && !p->widget()->isHidden() && p->isRenderingFrames()) ++shown;
    return shown == 1 && !cameraPane->widget()->isHidden() && cameraPane->isRenderingFrames();
  };
  ASSERT_TRUE(waitUntil(alone, 10000)) << "the camera's pane alone in the grid";
  shot(QStringLiteral("camera-pane-alone"));
}

void MovedFolderJourney::recordAndMoveTheDeviceFolder(OtherFileSystem& other) {
  std::printf("[ journey ] the device folder goes to %s\n", other.what().toUtf8().constData());
  ASSERT_TRUE(clickOn(console()->m_btnRecord));
  ASSERT_TRUE(waitUntil([&] { return console()->m_btnRecord->isChecked(); }, 5000)) << "the recording started";
  const QString deviceFolder =
      home.filePath(QStringLiteral("video/127.0.0.1_%1").arg(devsimPort("CAM1")));
  const auto grown = [&] {
    QDirIterator it(deviceFolder, {QStringLiteral("*.mp4")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
      if (QFileInfo(it.next()).size() > 20000) return true;
    return false;
  };
  ASSERT_TRUE(waitUntil(grown, 20000)) << "a recording grew under " << deviceFolder.toStdString();
  ASSERT_TRUE(other.moveHere(deviceFolder)) << deviceFolder.toStdString() << " to " << other.what().toStdString();

  QMessageBox* notice = grid()->messageBox();
  ASSERT_NE(notice, nullptr);
  BatchPathDlg* results = nullptr;
  ASSERT_TRUE(waitUntil(
      [&] {
        results = grid()->findChild<BatchPathDlg*>(QString(), Qt::FindDirectChildrenOnly);
        return notice->isVisible() && results && results->isVisible() &&
               results->windowTitle().endsWith(QStringLiteral("[1/1]")) &&
               mapState(results) == QLatin1String("IsViewable");
      },
      20000))
      << "the notice (" << (notice->isVisible() ? "shown" : "not shown") << ": " << notice->text().toStdString()
      << ") and the results window ("
      << (results ? results->windowTitle().toStdString() + ", " + mapState(results).toStdString() : std::string("none"))
      << ")";
  EXPECT_TRUE(notice->text().startsWith(QStringLiteral("Recording stopped ("))) << notice->text().toStdString();
  EXPECT_TRUE(notice->text().contains(QStringLiteral("its folder was moved to another drive or removed")))
      << notice->text().toStdString();
  EXPECT_EQ(results->windowTitle(), QStringLiteral("video record-%1 [1/1]").arg(cameraIndex + 1));
  waitForSteadyPlace(results);
  shot(QStringLiteral("notice-and-results"));

  // Esc on the keyboard, to the results window that has the focus.
  QPointer<BatchPathDlg> guard(results);
  ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == results; }, 5000))
      << "the results window has the focus ("
      << (QApplication::activeWindow() ? QApplication::activeWindow()->windowTitle().toStdString()
                                       : std::string("no window"))
      << ")";
  ASSERT_TRUE(xdotool({"key", "Escape"}));
  ASSERT_TRUE(waitUntil([&] { return !guard || !guard->isVisible(); }, 5000)) << "Esc closed the results window";
  ASSERT_TRUE(waitUntil([] { return keysHeldDown().isEmpty(); }, 3000))
      << "keys left down on the X server after the Esc key: " << keysHeldDown().join(", ").toStdString();

  // The notice's OK, with the pointer.
  ASSERT_TRUE(waitUntil([&] { return mapState(notice) == QLatin1String("IsViewable"); }, 5000))
      << "the notice is on the screen (" << mapState(notice).toStdString() << ")";
  waitForSteadyPlace(notice);
  QAbstractButton* ok = notice->button(QMessageBox::Ok);
  ASSERT_NE(ok, nullptr);
  ASSERT_TRUE(clickOn(ok));
  const bool answered = waitUntil([&] { return !notice->isVisible(); }, 5000);
  if (!answered) shot(QStringLiteral("notice-not-answered"));
  ASSERT_TRUE(answered) << "OK answered the notice (modal: "
                        << (QApplication::activeModalWidget()
                                ? QApplication::activeModalWidget()->metaObject()->className()
                                : "none")
                        << ")";
  ASSERT_FALSE(QFileInfo::exists(deviceFolder));
}

void MovedFolderJourney::expectDialogOpens(QWidget* page, const ScheduleDialog& row, int round) {
  const char* className = row.className;
  SCOPED_TRACE(std::string(row.button) + " (" + className + "), round " + std::to_string(round));
  auto* button = page->findChild<QPushButton*>(QLatin1String(row.button));
  ASSERT_NE(button, nullptr);
  bool seen = false;
  whenModal(className, [&](QWidget* dlg) {
    seen = true;
    // The user sees it: the X server maps it, and it is drawn on the screen.
    const bool mapped = waitUntil([&] { return mapState(dlg) == QLatin1String("IsViewable"); }, 5000);
    EXPECT_TRUE(mapped) << className << " is " << mapState(dlg).toStdString() << " on the X server";
    QString why;
    const QImage img = shot(QStringLiteral("%1-%2").arg(QLatin1String(row.button)).arg(round));
    EXPECT_TRUE(looksDrawn(img, dlg, &why)) << className << ": " << why.toStdString();
    QAbstractButton* close = nullptr;
    if (row.closeButton)
      close = dlg->findChild<QPushButton*>(QLatin1String(row.closeButton));
    else if (auto* box = qobject_cast<QMessageBox*>(dlg))
      close = box->button(row.closeStandard);
    ASSERT_NE(close, nullptr) << (row.closeButton ? row.closeButton : "the message box's button");
    if (mapped) ASSERT_TRUE(clickOn(close));
    if (!waitUntil([&] { return !dlg->isVisible(); }, 3000)) qobject_cast<QDialog*>(dlg)->reject();
  });
  ASSERT_TRUE(clickOn(button));
  ASSERT_TRUE(waitUntil([&] { return seen && QApplication::activeModalWidget() == nullptr; }, 10000))
      << (seen ? "the dialog did not close" : "no dialog opened") << " (modal: "
      << (QApplication::activeModalWidget() ? QApplication::activeModalWidget()->metaObject()->className() : "none")
      << ")";
}

TEST_P(MovedFolderJourney, ScheduleDialogsOpenAfterTheNoticeAndResultsOfAMovedFolder) {
  OtherFileSystem other(home.path());
  if (!other.ok()) GTEST_SKIP() << other.reason().toStdString();
  ASSERT_NO_FATAL_FAILURE(startOnEmptyDataRoot());
  ASSERT_NO_FATAL_FAILURE(logInLocalAdmin());
  ASSERT_NO_FATAL_FAILURE(seeLocalDevicesFoundOnTheLan());
  ASSERT_NO_FATAL_FAILURE(showTheCameraPaneAlone());
  ASSERT_NO_FATAL_FAILURE(recordAndMoveTheDeviceFolder(other));

  QWidget* tile = window->pageTile(PAGE_RECORD_SCHEDULE);
  ASSERT_NE(tile, nullptr);
  ASSERT_TRUE(clickOn(tile));
  ASSERT_TRUE(waitUntil(
      [&] { return window->currentPage() == PAGE_RECORD_SCHEDULE && window->page(PAGE_RECORD_SCHEDULE)->isVisible(); },
      10000));
  QWidget* schedule = window->page(PAGE_RECORD_SCHEDULE);
  auto* tree = schedule->findChild<QTreeView*>(QStringLiteral("m_treeRecordSchedule"));
  ASSERT_NE(tree, nullptr);
  EXPECT_TRUE(tree->currentIndex().isValid() && tree->currentIndex().parent().isValid())
      << "a strategy (the Default Strategy) is selected";
  for (int round = 1; round <= 2; ++round)
    for (const ScheduleDialog& row : kScheduleDialogs) ASSERT_NO_FATAL_FAILURE(expectDialogOpens(schedule, row, round));
  ASSERT_NO_FATAL_FAILURE(closeClient());
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, MovedFolderJourney,
                         ::testing::Values(Language{"English", 1}, Language{"EnglishNoWindowManager", 1}),
                         [](const ::testing::TestParamInfo<Language>& info) { return std::string(info.param.name); });

}  // namespace journey
