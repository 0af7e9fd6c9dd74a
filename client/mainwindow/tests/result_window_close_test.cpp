// The results window of a one-click recording (or snapshot), closed each way
// a user closes it (Esc, the title bar's close button) or left open: afterwards the Record
// Schedule page's buttons open their dialogs. A main window with the
// program's own pages against a devsim camera found by the LAN search.
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QMessageBox>
#include <QElapsedTimer>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/client_config.h"
#include "core/globals.h"
#include "core/recording_journal.h"
#include "core/login_state.h"
#include "device/playback/global.h"
#include "devsim_process.h"
#include "function/kalmora_client_function.h"
#include "liveview/grid_pane.h"
#include "liveview/main_view_console_form.h"
#include "liveview/mainview_video_widget.h"
#include "mainwindow/main_window.h"
#include "os/data_root.h"
#include "pages_window.h"
#include "orvalink/orvalink.h"
#include "playback/batch_path_dlg.h"
#include "testenv/other_drive.h"
#include "testenv/wait_until.h"
#include "widgets/tool_page.h"

namespace {

enum class Close { Escape, TitleBarButton, LeftOpen };
// A recording stopped by the user, one whose device folder was moved to
// another drive while it recorded (the recording stops by itself, a notice
// says so beside the results), or a snapshot.
enum class Results { Recording, RecordingFolderMoved, Snapshot };

struct CloseWay {
  const char* name;
  Close how;
  Results of;
};
void PrintTo(const CloseWay& w, std::ostream* os) { *os << w.name; }

class ResultWindowClose : public ::testing::TestWithParam<CloseWay> {
 protected:
  void SetUp() override {
    useBuiltInPagesWithoutBoxes(&boxes);
    ASSERT_TRUE(home_.isValid());
    oldHome_ = g_appDirPath;
    g_appDirPath = home_.path();
    initClientConfig(home_.path().toStdString());
    qunsetenv("KALMORA_CLOUD_LOGIN_USER");
    const std::string pw = oltest::passwordFile("result-close-pass");
    ASSERT_TRUE(sim_.start({"--device", "id=RCLOSE" + std::to_string(::getpid() % 10000) +
                                            ",type=camera,main=176x144,sub=176x144,fps=10,password-file=" + pw}));
    setDefaultDeviceCredentials("admin", "result-close-pass");
    OL_SetSetting("search.targets", ("127.0.0.1:" + std::to_string(sim_.searchPort)).c_str());
    OL_SetSetting("search.interval_ms", "100");
    OL_SetSetting("search.duration_ms", "600000");
    MainWindow::setSearchWait([](QWidget*) { return waitUntil([] { return OL_GetSearchCount() >= 1; }, 20000); });
    MainWindow::setAutoModifyIP(
        [](QWidget*, const QString&, const QList<MainWindow::SearchedAnswer>&, ORV_DEV_INFO*, int) {});
  }
  void TearDown() override {
    modalWatch_.reset();
    w_.reset();
    delete g_clientFunction;
    g_clientFunction = nullptr;
    MainWindow::clearFactories();
    g_isLocalLogin = g_isCloudLogin = false;
    // The devices the search added stay in the process's device list, which
    // the next case's playback pages list.
    Global::getInstance()->removeAllDevices(false);
    OL_SetSetting("search.targets", "");
    setDefaultDeviceCredentials("admin", "907315");
    g_appDirPath = oldHome_;
    initClientConfig(oldHome_.toStdString());
    sim_.stop();
  }

  QWidget* page(int id) const { return w_ ? w_->existingPage(id) : nullptr; }
  MainviewVideoWidget* grid() const {
    return page(PAGE_MAIN_VIEW) ? page(PAGE_MAIN_VIEW)->findChild<MainviewVideoWidget*>() : nullptr;
  }
  MainViewConsoleForm* console() const {
    return page(PAGE_MAIN_VIEW) ? page(PAGE_MAIN_VIEW)->findChild<MainViewConsoleForm*>() : nullptr;
  }
  bool paneRenders() const {
    GridPane* p = grid() ? grid()->existingPane(0) : nullptr;
    return p && p->isRenderingFrames();
  }
  bool openPage(int id) {
    QTest::mouseClick(w_->pageTile(id), Qt::LeftButton);
    return waitUntil([&] { return w_->currentPage() == id && page(id) && page(id)->isVisible(); }, 10000);
  }

  // The class of the modal dialog the press opens (empty when none came
  // within 5 s); the dialog is closed as its Cancel does.
  QString modalOpenedBy(QAbstractButton* button) {
    QString seen;
    modalWatch_ = std::make_unique<QTimer>();
    QObject::connect(modalWatch_.get(), &QTimer::timeout, [&seen] {
      auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!dlg || !dlg->isVisible()) return;
      seen = QString::fromLatin1(dlg->metaObject()->className());
      dlg->reject();
    });
    modalWatch_->start(20);
    QTest::mouseClick(button, Qt::LeftButton);
    waitUntil([&] { return !seen.isEmpty(); }, 5000);
    modalWatch_.reset();
    return seen;
  }

  std::unique_ptr<MainWindow> w_;
  std::unique_ptr<QTimer> modalWatch_;
  QStringList boxes;
  QPointer<QMessageBox> noticeToAnswer;
  QTemporaryDir home_;
  QString oldHome_;
  oltest::Devsim sim_;
};

TEST_P(ResultWindowClose, TheScheduleButtonsOpenTheirDialogsAfterTheResultsWindow) {
  w_ = std::make_unique<MainWindow>();
  MainWindow::setLoginDialogFactory(nullptr);
  w_->runLoginSequence();
  w_->show();
  ASSERT_TRUE(waitUntil([&] { return paneRenders(); }, 30000)) << "boxes: " << boxes.join("; ").toStdString();
  ASSERT_NE(console(), nullptr);
  grid()->setResultWindowMs(200);

  QString movedFile;  // the recording's file that went with its folder
  if (GetParam().of == Results::Recording) {
    // One-click recording for more than the ten seconds a stop asks for.
    QTest::mouseClick(console()->m_btnRecord, Qt::LeftButton);
    ASSERT_TRUE(console()->m_btnRecord->isChecked());
    QElapsedTimer recording;
    recording.start();
    waitUntil([&] { return recording.elapsed() > 10500; }, 12000);
    QTest::mouseClick(console()->m_btnRecord, Qt::LeftButton);
  } else if (GetParam().of == Results::RecordingFolderMoved) {
    // The device folder goes to another drive while the recording writes:
    // mv copies it there and removes it here.
    testenv::OtherDrive other(home_.path());
    if (!other.ok()) GTEST_SKIP() << other.reason().toStdString();
    QTest::mouseClick(console()->m_btnRecord, Qt::LeftButton);
    ASSERT_TRUE(console()->m_btnRecord->isChecked());
    QString file;
    ASSERT_TRUE(waitUntil(
        [&] {
          QDirIterator it(home_.path() + "/video", {"*.mp4"}, QDir::Files, QDirIterator::Subdirectories);
          while (it.hasNext()) {
            const QString f = it.next();
            if (QFileInfo(f).size() > 0) file = f;
          }
          return !file.isEmpty();
        },
        20000))
        << "no recording grew under " << home_.path().toStdString() << "/video";
    // <data root>/video/<device>/<day>/<file>
    const QString deviceFolder = QFileInfo(QFileInfo(file).absolutePath()).absolutePath();
    ASSERT_TRUE(other.moveHere(deviceFolder)) << deviceFolder.toStdString();
    QMessageBox* notice = grid()->messageBox();
    ASSERT_NE(notice, nullptr);
    ASSERT_TRUE(waitUntil([&] { return notice->isVisible(); }, 20000))
        << "no notice; boxes: " << boxes.join("; ").toStdString();
    EXPECT_TRUE(notice->text().startsWith("Recording stopped (")) << notice->text().toStdString();
    EXPECT_TRUE(notice->text().contains("its folder was moved to another drive or removed"))
        << notice->text().toStdString();
    noticeToAnswer = notice;
    movedFile = file;
  } else {
    QTest::mouseClick(console()->m_btnCapture, Qt::LeftButton);
  }
  BatchPathDlg* dlg = nullptr;
  ASSERT_TRUE(waitUntil(
      [&] {
        dlg = grid()->findChild<BatchPathDlg*>(QString(), Qt::FindDirectChildrenOnly);
        return dlg && dlg->isVisible() && dlg->windowTitle().endsWith(QStringLiteral("[1/1]"));
      },
      10000))
      << (dlg ? dlg->windowTitle().toStdString() : std::string("no results window"));
  if (!movedFile.isEmpty()) {
    // Told as gone, the file is no recording a next start would name: the
    // recordings journal of this run no longer lists it.
    const QString journal = recjournal::journalPath(QString::fromStdString(os::dataRoot()));
    const QString name = QFileInfo(movedFile).fileName();
    auto listed = [&] {
      QFile f(journal);
      return f.open(QIODevice::ReadOnly) && f.readAll().contains(name.toUtf8());
    };
    EXPECT_TRUE(waitUntil([&] { return !listed(); }, 5000)) << name.toStdString() << " still in " << journal.toStdString();
  }

  switch (GetParam().how) {
    case Close::Escape:
      dlg->activateWindow();
      QTest::keyClick(dlg, Qt::Key_Escape);
      break;
    case Close::TitleBarButton:
      dlg->close();
      break;
    case Close::LeftOpen:
      dlg->move(dlg->pos() + QPoint(300, 300));
      break;
  }
  if (GetParam().how != Close::LeftOpen) ASSERT_TRUE(waitUntil([&] { return !dlg->isVisible(); }, 3000));
  if (noticeToAnswer) {
    // The notice is answered with its OK.
    QAbstractButton* ok = noticeToAnswer->button(QMessageBox::Ok);
    ASSERT_NE(ok, nullptr) << noticeToAnswer->text().toStdString();
    QTest::mouseClick(ok, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !noticeToAnswer->isVisible(); }, 3000));
  }

  ASSERT_TRUE(openPage(PAGE_RECORD_SCHEDULE));
  QWidget* schedule = page(PAGE_RECORD_SCHEDULE);
  auto* add = schedule->findChild<QPushButton*>(QStringLiteral("m_btnAddDevices"));
  auto* configuration = schedule->findChild<QPushButton*>(QStringLiteral("m_btnAdvance"));
  ASSERT_NE(add, nullptr);
  ASSERT_NE(configuration, nullptr);
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(modalOpenedBy(add), QStringLiteral("recordAddDevicesDlg")) << "Add, round " << round + 1;
    EXPECT_EQ(modalOpenedBy(configuration), QStringLiteral("recordAdvanceConfigDlg"))
        << "Configuration, round " << round + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(Ways, ResultWindowClose,
                         ::testing::Values(CloseWay{"RecordingEscape", Close::Escape, Results::Recording},
                                           CloseWay{"RecordingTitleBarButton", Close::TitleBarButton,
                                                    Results::Recording},
                                           CloseWay{"RecordingLeftOpen", Close::LeftOpen, Results::Recording},
                                           CloseWay{"FolderMovedEscape", Close::Escape, Results::RecordingFolderMoved},
                                           CloseWay{"FolderMovedTitleBarButton", Close::TitleBarButton,
                                                    Results::RecordingFolderMoved},
                                           CloseWay{"FolderMovedLeftOpen", Close::LeftOpen,
                                                    Results::RecordingFolderMoved},
                                           CloseWay{"SnapshotEscape", Close::Escape, Results::Snapshot},
                                           CloseWay{"SnapshotTitleBarButton", Close::TitleBarButton,
                                                    Results::Snapshot}),
                         [](const ::testing::TestParamInfo<CloseWay>& info) { return std::string(info.param.name); });

}  // namespace
