// The upgrade prompt's answers (ignore, later, now) and its forced form, the
// installer download from cloudsim with a good and a bad digest, the
// installer's safe file name, and the about box's views fed by a real
// version check against cloudsim.
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QThread>

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>

#include "app/client_config.h"
#include "cloudsim/testing/cloudsim_process.h"
#include "core/globals.h"
#include "core/module_signal_ctrl.h"
#include "function/kalmora_client_function.h"
#include "upgrade/about_widget.h"
#include "upgrade/download_dlg.h"
#include "upgrade/update_content_wt.h"
#include "upgrade/upgrade_dlg.h"
#include "testenv/wait_until.h"
#include "upgrade/upgrade_files.h"

namespace {

TUpgradeInfo offer(bool forced) {
  TUpgradeInfo i;
  i.version = QStringLiteral("V1.0.13.0");
  i.versionCode = 7;
  i.isForceUpgrade = forced;
  i.releaseNotes = QStringLiteral("\n  Faster start\nFewer crashes  \n");
  i.downloadUrl = QStringLiteral("http://127.0.0.1:1/files/app/setup.bin");
  return i;
}

// ---------------------------------------------------------------------------
// The prompt

class Prompt : public ::testing::Test {
 protected:
  void TearDown() override { UpgradeDlg::setDownloadRunner(nullptr); }
};

TEST_F(Prompt, EachAnswerEndsWithItsOwnSignal) {
  enum Action { IgnoreLabel, IgnoreRightButton, CancelButton, CloseButton, Escape, DownloadFails, DownloadSucceeds };
  struct Case {
    Action action;
    int ignores, cancels, closeApps;
    bool closed;
  } cases[] = {
      {IgnoreLabel, 1, 0, 0, true},   {IgnoreRightButton, 1, 0, 0, true}, {CancelButton, 0, 1, 0, true},
      {CloseButton, 0, 1, 0, true},   {Escape, 0, 1, 0, true},            {DownloadFails, 0, 1, 0, true},
      {DownloadSucceeds, 0, 0, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.action));
    UpgradeDlg::setDownloadRunner([&](UpgradeDlg* owner, const TUpgradeInfo&) {
      if (c.action == DownloadSucceeds)
        owner->slotDownloadResult(true, QStringLiteral("/tmp/kalmora-pc-x64_1.0.13.0_7.exe"));
      else
        owner->slotDownloadResult(false, QString());
    });
    UpgradeDlg dlg;
    dlg.setUpgradeInfo(offer(false));
    QSignalSpy ignore(&dlg, &UpgradeDlg::signalIgnoreBtnBtnClicked);
    QSignalSpy cancel(&dlg, &UpgradeDlg::signalCancleBtnBtnClicked);
    QSignalSpy closeApp(ModuleSignalCtrl::getInstance(), &ModuleSignalCtrl::signalCloseApp);
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    switch (c.action) {
      case IgnoreLabel: QTest::mouseClick(dlg.ignoreLb, Qt::LeftButton); break;
      case IgnoreRightButton: QTest::mouseClick(dlg.ignoreLb, Qt::RightButton); break;
      case CancelButton: QTest::mouseClick(dlg.cancleBtn, Qt::LeftButton); break;
      case CloseButton: QTest::mouseClick(dlg.btnClose, Qt::LeftButton); break;
      case Escape: QTest::keyClick(&dlg, Qt::Key_Escape); break;
      case DownloadFails:
      case DownloadSucceeds: QTest::mouseClick(dlg.upgradeNowBtn, Qt::LeftButton); break;
    }
    EXPECT_EQ(ignore.count(), c.ignores);
    EXPECT_EQ(cancel.count(), c.cancels);
    EXPECT_EQ(closeApp.count(), c.closeApps);
    EXPECT_EQ(!dlg.isVisible(), c.closed);
    if (ignore.count()) EXPECT_EQ(ignore.at(0).at(0).value<TUpgradeInfo>().versionCode, 7);
    if (closeApp.count()) {
      EXPECT_FALSE(closeApp.at(0).at(0).toBool());
      EXPECT_EQ(closeApp.at(0).at(1).toString(), QStringLiteral("/tmp/kalmora-pc-x64_1.0.13.0_7.exe"));
    }
  }
}

TEST_F(Prompt, ForcedUpgradeOffersNoWayOutButItsDownload) {
  UpgradeDlg dlg;
  dlg.setUpgradeInfo(offer(true));
  QSignalSpy cancel(&dlg, &UpgradeDlg::signalCancleBtnBtnClicked);
  dlg.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
  EXPECT_FALSE(dlg.ignoreLb->isVisible());
  EXPECT_FALSE(dlg.cancleBtn->isVisible());
  EXPECT_FALSE(dlg.btnClose->isVisible());
  EXPECT_TRUE(dlg.upgradeNowBtn->isVisible());
  EXPECT_TRUE(dlg.upgradeNowBtn->hasFocus());
  QTest::keyClick(&dlg, Qt::Key_Escape);
  EXPECT_TRUE(dlg.isVisible());
  EXPECT_FALSE(dlg.close());
  EXPECT_TRUE(dlg.isVisible());
  EXPECT_EQ(cancel.count(), 0);
  // A download that did not end well still closes it, as a cancel.
  UpgradeDlg::setDownloadRunner([](UpgradeDlg* owner, const TUpgradeInfo&) { owner->slotDownloadResult(true, QString()); });
  QTest::mouseClick(dlg.upgradeNowBtn, Qt::LeftButton);
  EXPECT_EQ(cancel.count(), 1);
  EXPECT_FALSE(dlg.isVisible());
  // So does one that was handed over: where it cannot be installed the client
  // keeps running, and the prompt must not stay in its way.
  UpgradeDlg handed;
  handed.setUpgradeInfo(offer(true));
  QSignalSpy started(&handed, &UpgradeDlg::signalDownloadStarted);
  QSignalSpy ended(&handed, &UpgradeDlg::signalDownloadEnded);
  handed.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&handed));
  UpgradeDlg::setDownloadRunner([&](UpgradeDlg* owner, const TUpgradeInfo&) {
    EXPECT_EQ(started.count(), 1);
    EXPECT_EQ(ended.count(), 0);
    owner->slotDownloadResult(true, QStringLiteral("/tmp/kalmora-pc-x64_1.0.13.0_7.exe"));
  });
  QTest::mouseClick(handed.upgradeNowBtn, Qt::LeftButton);
  EXPECT_FALSE(handed.isVisible());
  EXPECT_EQ(ended.count(), 1);
}

TEST_F(Prompt, NotesAreTrimmedAndVersionShown) {
  UpgradeDlg dlg;
  dlg.setUpgradeInfo(offer(false));
  EXPECT_EQ(dlg.versionLb->text(), QStringLiteral("version:V1.0.13.0"));
  EXPECT_TRUE(dlg.widget->textEdit()->toPlainText().endsWith(QStringLiteral("Update content:\nFaster start\nFewer crashes")));
  // The version comes from the upgrade service: shown as it stands.
  TUpgradeInfo marked = offer(false);
  marked.version = QStringLiteral("<b>V2</b>");
  dlg.setUpgradeInfo(marked);
  EXPECT_EQ(dlg.versionLb->textFormat(), Qt::PlainText);
  EXPECT_EQ(dlg.versionLb->text(), QStringLiteral("version:<b>V2</b>"));
}

// Notes that read as markup keep only what a note needs: no picture, link,
// style or attribute of the service's text reaches the view; plain notes stay
// plain, with their '<' shown.
TEST_F(Prompt, MarkedUpNotesKeepOnlyTheMarkupANoteNeeds) {
  struct Case {
    const char* notes;
    const char* shown;     // the view's plain text after the heading
    const char* html;      // what the sanitized markup is (empty: plain notes)
  } cases[] = {
      {"<img src='http://example.com/x.png'><b>bold</b>", "bold", "<b>bold</b>"},
      {"<p style='font-size:90px' onclick='x'>One</p><ul><li>Two</li></ul>", "One\nTwo", "<p>One</p><ul><li>Two</li></ul>"},
      {"<a href='http://evil.example/'>Click</a> <span style='color:red'>here</span>", "Click here", "Click here"},
      {"<b>A</b><script>alert(1)</script><style>p{}</style>B<br>C", "AB\nC", "<b>A</b>B<br/>C"},
      {"<b>x</b> 1 < 2", "x 1 < 2", "<b>x</b> 1 &lt; 2"},
      {"Fixed a < b case", "Fixed a < b case", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.notes);
    UpgradeDlg dlg;
    TUpgradeInfo info = offer(false);
    info.releaseNotes = QString::fromUtf8(c.notes);
    dlg.setUpgradeInfo(info);
    QTextEdit* edit = dlg.widget->textEdit();
    EXPECT_TRUE(edit->toPlainText().endsWith(QStringLiteral("Update content:\n") + QString::fromUtf8(c.shown)))
        << edit->toPlainText().toStdString();
    if (*c.html) EXPECT_EQ(UpdateContentWt::sanitizedNotesHtml(QString::fromUtf8(c.notes)), QString::fromUtf8(c.html));
    const QString html = edit->toHtml();
    for (const char* absent : {"example.com", "evil.example", "90px", "href", "<img", "alert", "color:red"})
      EXPECT_FALSE(html.contains(QLatin1String(absent))) << absent;
  }
}

// The about box's hint shows the service's message as it stands.
TEST(AboutBox, TheServicesMessageIsShownAsPlainText) {
  AboutWidget about;
  about.show();
  about.slotCheckUpgradeVersionResult(500, QStringLiteral("<a href='http://evil.example/'>update here</a>"), TUpgradeInfo());
  EXPECT_EQ(about.hintLb->textFormat(), Qt::PlainText);
  EXPECT_EQ(about.hintLb->text(), QStringLiteral("<a href='http://evil.example/'>update here</a>"));
}

// ---------------------------------------------------------------------------
// The installer file

TEST(InstallerFile, NameStaysInsideTheUpgradeFolder) {
  struct Case {
    const char* version;
    const char* name;
  } cases[] = {
      {"1.0.13.0", "1.0.13.0"},
      {"../../bin/evil", ".._.._bin_evil"},
      {"..", "_"},
      {"", "_"},
      {"1.0 beta/2", "1.0_beta_2"},
  };
  for (const Case& c : cases) {
    TUpgradeInfo i;
    i.version = QString::fromUtf8(c.version);
    i.versionCode = 130;
    const QString name = installerFileName(i);
    EXPECT_EQ(name, QStringLiteral("kalmora-pc-") + processorWord() + QStringLiteral("_") + QString::fromUtf8(c.name) +
                        QStringLiteral("_130.exe"));
    EXPECT_EQ(QFileInfo(installerPath(i)).absolutePath(), QFileInfo(upgradeFilesDir()).absoluteFilePath());
  }
}

TEST(InstallerFile, StartingADownloadedInstallerIsOffUnlessSet) {
  ClientConfig::getInstance()->setValue(QStringLiteral("UI_CONFIG/RunDownloadedInstaller"), QVariant());
  EXPECT_FALSE(mayStartDownloadedInstaller());
  ClientConfig::getInstance()->setValue(QStringLiteral("UI_CONFIG/RunDownloadedInstaller"), 1);
  EXPECT_TRUE(mayStartDownloadedInstaller());
  ClientConfig::getInstance()->setValue(QStringLiteral("UI_CONFIG/RunDownloadedInstaller"), 0);
  EXPECT_FALSE(mayStartDownloadedInstaller());
}

// ---------------------------------------------------------------------------
// Against cloudsim

const QByteArray kInstaller = QByteArray("#!/bin/sh\necho kalmora installer\n") + QByteArray(300000, 'k');

// A file size limit of this process while it is held (writes past it fail
// with EFBIG instead of a signal): a disk with room for a few bytes only.
class FileSizeLimit {
 public:
  ~FileSizeLimit() { reset(); }
  bool set(rlim_t bytes) {
    if (::getrlimit(RLIMIT_FSIZE, &m_saved) != 0) return false;
    m_oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit lower = m_saved;
    lower.rlim_cur = bytes;
    m_held = ::setrlimit(RLIMIT_FSIZE, &lower) == 0;
    return m_held;
  }
  void reset() {
    if (!m_held) return;
    ::setrlimit(RLIMIT_FSIZE, &m_saved);
    ::signal(SIGXFSZ, m_oldHandler);
    m_held = false;
  }

 private:
  struct rlimit m_saved {};
  void (*m_oldHandler)(int) = SIG_DFL;
  bool m_held = false;
};

class CloudUpgrade : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    cloud = new cloudsim_testing::CloudSimProcess();
    std::string error;
    ASSERT_TRUE(cloud->Start(&error)) << error;
  }
  static void TearDownTestSuite() {
    delete cloud;
    cloud = nullptr;
  }
  void SetUp() override {
    // No scripted answer of an earlier case is left for this one.
    cloud->Delete("/_control/script");
    setOffer(QString());
  }
  void TearDown() override {
    AboutWidget::setDownloadRunner(nullptr);
    DownloadDlg::setInactivityMs(60000);
  }
  static void setOffer(const QString& announcedMd5, const QString& version = QStringLiteral("1.0.13.0")) {
    QJsonObject upgrade{{"version", version},
                        {"versionCode", 7},
                        {"isForceUpgrade", false},
                        {"upgradeStrategy", 0},
                        {"releaseNotes", "Faster start"},
                        {"file", "app/setup.bin"},
                        {"contentBase64", QString::fromLatin1(kInstaller.toBase64())}};
    if (!announcedMd5.isEmpty()) upgrade.insert("announcedMd5", announcedMd5);
    const QJsonObject state{{"appUpgrade", upgrade}};
    ASSERT_EQ(cloud->Put("/_control/state", QJsonDocument(state).toJson(QJsonDocument::Compact).toStdString()).status,
              200);
  }
  // The offer as the client core reads it from cloudsim.
  TUpgradeInfo checkWithCore() {
    ::setenv("KALMORA_CLOUD_URL", cloud->BaseUrl().c_str(), 1);
    QWidget sink;
    auto* core = new KalmoraClientFunction(&sink);
    QSignalSpy result(core, &KalmoraClientFunction::signalCheckUpgradeVersionResult);
    core->requestCheckUpgradeVersion();
    EXPECT_TRUE(waitUntil([&] { return result.count() >= 1; }, 15000));
    TUpgradeInfo info;
    if (result.count()) {
      EXPECT_EQ(result.at(0).at(0).toInt(), 0);
      info = result.at(0).at(2).value<TUpgradeInfo>();
    }
    delete core;
    ::unsetenv("KALMORA_CLOUD_URL");
    return info;
  }
  static cloudsim_testing::CloudSimProcess* cloud;
};
cloudsim_testing::CloudSimProcess* CloudUpgrade::cloud = nullptr;

TEST_F(CloudUpgrade, DownloadWithTheAnnouncedDigestHandsTheInstallerOver) {
  const TUpgradeInfo info = checkWithCore();
  ASSERT_FALSE(info.downloadUrl.isEmpty());
  EXPECT_EQ(info.fileMd5, QString::fromLatin1(QCryptographicHash::hash(kInstaller, QCryptographicHash::Md5).toHex()));
  DownloadDlg dlg;
  QSignalSpy done(&dlg, &DownloadDlg::signalDownloadResult);
  dlg.show();
  dlg.startDownload(info);
  EXPECT_TRUE(dlg.isBusy());
  ASSERT_TRUE(waitUntil([&] { return done.count() == 1; }, 20000));
  EXPECT_TRUE(done.at(0).at(0).toBool());
  const QString path = done.at(0).at(1).toString();
  EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("kalmora-pc-") + processorWord() + QStringLiteral("_1.0.13.0_7.exe"));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), kInstaller);
  EXPECT_EQ(dlg.progressBar->value(), 100);
  EXPECT_EQ(dlg.errorHintLb->text(), QStringLiteral("Download complete")) << "a Windows installer does not start here";
  EXPECT_FALSE(dlg.isVisible());
  QFile::remove(path);
}

TEST_F(CloudUpgrade, DownloadWithAnotherDigestIsRefusedAndDeleted) {
  setOffer(QStringLiteral("00112233445566778899aabbccddeeff"));
  const TUpgradeInfo info = checkWithCore();
  ASSERT_FALSE(info.downloadUrl.isEmpty());
  DownloadDlg dlg;
  QSignalSpy done(&dlg, &DownloadDlg::signalDownloadResult);
  dlg.show();
  dlg.startDownload(info);
  ASSERT_TRUE(waitUntil([&] { return !dlg.isBusy(); }, 20000));
  EXPECT_EQ(dlg.errorHintLb->text(), QStringLiteral("File corruption"));
  EXPECT_TRUE(dlg.retryBtn->isVisible());
  EXPECT_TRUE(dlg.cancelBtn->isVisible());
  EXPECT_EQ(done.count(), 0);
  EXPECT_FALSE(QFile::exists(dlg.downloadFile()));  // never kept for a later run
  // Giving up: Cancel closes (Accepted) and reports the failure after that.
  QTest::mouseClick(dlg.cancelBtn, Qt::LeftButton);
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  ASSERT_EQ(done.count(), 1);
  EXPECT_FALSE(done.at(0).at(0).toBool());
}

TEST_F(CloudUpgrade, UnreachableOrMissingFileOffersRetry) {
  struct Case {
    QString url;
    bool timesOut;
  } cases[] = {
      {QString::fromStdString(cloud->Url("/files/app/missing.bin")), false},  // HTTP 404 is no installer
      {QStringLiteral("http://127.0.0.1:9/x"), false},
  };
  for (const Case& c : cases) {
    TUpgradeInfo info = offer(false);
    info.downloadUrl = c.url;
    info.fileMd5 = QStringLiteral("00");
    DownloadDlg dlg;
    dlg.show();
    dlg.startDownload(info);
    ASSERT_TRUE(waitUntil([&] { return !dlg.isBusy(); }, 20000)) << c.url.toStdString();
    EXPECT_EQ(dlg.errorHintLb->text(), QStringLiteral("Download failed, Please check network"));
    EXPECT_FALSE(dlg.errorHintLb->toolTip().isEmpty());
    // While failed, Esc reports giving up but keeps the dialog; a close closes.
    QSignalSpy done(&dlg, &DownloadDlg::signalDownloadResult);
    QTest::keyClick(&dlg, Qt::Key_Escape);
    EXPECT_EQ(done.count(), 1);
    EXPECT_TRUE(dlg.isVisible());
  }
}

// A server that stops sending ends the transfer after the inactivity time
// (60 s in the client, shortened here), so the user can retry or give up.
TEST_F(CloudUpgrade, AStalledTransferTimesOut) {
  ASSERT_EQ(cloud->Post("/_control/script", R"({"path":"/files/app/stall.bin","action":"hang","times":-1})").status, 200);
  DownloadDlg::setInactivityMs(300);
  TUpgradeInfo info = offer(false);
  info.downloadUrl = QString::fromStdString(cloud->Url("/files/app/stall.bin"));
  info.fileMd5 = QStringLiteral("00");
  DownloadDlg dlg;
  dlg.show();
  dlg.startDownload(info);
  EXPECT_TRUE(dlg.isBusy());
  EXPECT_FALSE(dlg.close());  // no way out while a transfer runs
  ASSERT_TRUE(waitUntil([&] { return !dlg.isBusy(); }, 10000));
  EXPECT_EQ(dlg.errorHintLb->text(), QStringLiteral("Download failed, Please check network"));
  EXPECT_EQ(dlg.errorHintLb->toolTip(), QStringLiteral("time out"));
  cloud->Delete("/_control/script");
}

// A server that sends more than the answer announced is cut off at the
// announced size (a stream that does not end cannot fill the disk), and what
// came is deleted.
TEST_F(CloudUpgrade, ATransferLongerThanAnnouncedStopsAtTheAnnouncedSize) {
  const QJsonObject script{{"path", "/files/app/long.bin"}, {"body", QString(4 << 20, QLatin1Char('k'))}};
  ASSERT_EQ(cloud->Post("/_control/script", QJsonDocument(script).toJson(QJsonDocument::Compact).toStdString()).status,
            200);
  TUpgradeInfo info = offer(false);
  info.downloadUrl = QString::fromStdString(cloud->Url("/files/app/long.bin"));
  info.fileSize = 1000;
  info.fileMd5 = QStringLiteral("00112233445566778899aabbccddeeff");
  DownloadDlg dlg;
  QSignalSpy done(&dlg, &DownloadDlg::signalDownloadResult);
  dlg.show();
  dlg.startDownload(info);
  ASSERT_TRUE(waitUntil([&] { return !dlg.isBusy(); }, 20000));
  EXPECT_EQ(dlg.errorHintLb->text().toStdString(), "File corruption");
  EXPECT_TRUE(dlg.retryBtn->isVisible());
  EXPECT_EQ(done.count(), 0);
  EXPECT_FALSE(QFile::exists(dlg.downloadFile()));
  // The bar counts against the 4 MiB the server said it sends: the transfer
  // ended long before their end.
  EXPECT_LT(dlg.progressBar->value(), 50);
}

// A transfer that fails leaves nothing of itself under the installer's name
// (here an error page of the server, whose body came before the failure).
TEST_F(CloudUpgrade, AFailedTransferLeavesNoPartOfTheFile) {
  const QJsonObject script{{"path", "/files/app/busy.bin"}, {"status", 503}, {"body", QString(64 << 10, QLatin1Char('e'))}};
  ASSERT_EQ(cloud->Post("/_control/script", QJsonDocument(script).toJson(QJsonDocument::Compact).toStdString()).status,
            200);
  TUpgradeInfo info = offer(false);
  info.downloadUrl = QString::fromStdString(cloud->Url("/files/app/busy.bin"));
  info.fileMd5 = QStringLiteral("00");
  DownloadDlg dlg;
  dlg.show();
  dlg.startDownload(info);
  ASSERT_TRUE(waitUntil([&] { return !dlg.isBusy(); }, 20000));
  EXPECT_EQ(dlg.errorHintLb->text().toStdString(), "Download failed, Please check network");
  EXPECT_FALSE(QFile::exists(dlg.downloadFile()));
}

// An installer that cannot be written is said to be so, with its path, not
// blamed on the network nor taken as downloaded: the folder cannot be made
// (a file stands in its place), or the disk takes no more than a few bytes
// (a file size limit of the process), for a large file and for one small
// enough to wait in the file's buffer until it is closed.
TEST_F(CloudUpgrade, AnInstallerThatCannotBeWrittenSaysSo) {
  const QByteArray small = QByteArray("#!/bin/sh\necho small\n") + QByteArray(2000, 's');
  const QJsonObject script{{"path", "/files/app/small.bin"}, {"body", QString::fromLatin1(small)}, {"times", -1}};
  ASSERT_EQ(cloud->Post("/_control/script", QJsonDocument(script).toJson(QJsonDocument::Compact).toStdString()).status,
            200);
  const TUpgradeInfo announced = checkWithCore();
  ASSERT_FALSE(announced.downloadUrl.isEmpty());
  TUpgradeInfo smallOffer = offer(false);
  smallOffer.downloadUrl = QString::fromStdString(cloud->Url("/files/app/small.bin"));
  smallOffer.fileMd5 = QString::fromLatin1(QCryptographicHash::hash(small, QCryptographicHash::Md5).toHex());
  struct Case {
    const char* name;
    bool fullDisk;
    TUpgradeInfo info;
    const char* shown;
  } cases[] = {
      {"no folder", false, announced, "File creation failure:"},
      {"full disk, large file", true, announced, "File write failure:"},
      {"full disk, small file", true, smallOffer, "File write failure:"},
  };
  const QString savedRoot = g_appDirPath;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    g_appDirPath = root.path();
    FileSizeLimit limit;
    if (c.fullDisk) {
      ASSERT_TRUE(QDir().mkpath(upgradeFilesDir()));
      ASSERT_TRUE(limit.set(1000));
    } else {
      QFile stand(upgradeFilesDir());
      ASSERT_TRUE(stand.open(QIODevice::WriteOnly));
    }
    DownloadDlg dlg;
    QSignalSpy done(&dlg, &DownloadDlg::signalDownloadResult);
    dlg.show();
    dlg.startDownload(c.info);
    ASSERT_TRUE(waitUntil([&] { return !dlg.isBusy() || done.count() > 0; }, 20000));
    EXPECT_EQ(done.count(), 0) << "taken as downloaded";
    EXPECT_TRUE(dlg.errorHintLb->text().startsWith(QLatin1String(c.shown))) << dlg.errorHintLb->text().toStdString();
    EXPECT_TRUE(dlg.errorHintLb->text().endsWith(dlg.downloadFile())) << dlg.errorHintLb->text().toStdString();
    EXPECT_TRUE(dlg.retryBtn->isVisible());
    limit.reset();
    EXPECT_FALSE(QFileInfo::exists(installerPath(c.info)));
    if (c.fullDisk) EXPECT_EQ(QDir(upgradeFilesDir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                              QStringList()) << "what was written is taken away";
  }
  g_appDirPath = savedRoot;
}

// The installer's name is in a folder of the program's that the user sees:
// a link there to a user's file, or a user's file hard-linked there, is never
// written through or over (the download says the file cannot be made and the
// user's file keeps its bytes), and nothing of the download is left beside
// it. An earlier download at the name is replaced by the new one.
TEST_F(CloudUpgrade, AnInstallersNameNeverWritesOverTheUsersFile) {
  const TUpgradeInfo info = checkWithCore();
  ASSERT_FALSE(info.downloadUrl.isEmpty());
  const QString savedRoot = g_appDirPath;
  const QByteArray users = "the user's own text\n";
  enum Thing { Link, HardLink, EarlierDownload };
  const struct {
    const char* what;
    Thing thing;
  } cases[] = {{"a link to a user's file", Link},
               {"a user's file hard-linked at the name", HardLink},
               {"an earlier download", EarlierDownload}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    g_appDirPath = root.path();
    ASSERT_TRUE(QDir().mkpath(upgradeFilesDir()));
    const QString notes = root.path() + "/notes.txt";
    {
      QFile f(notes);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(users) == users.size());
    }
    const QString at = installerPath(info);
    if (c.thing == Link) ASSERT_TRUE(QFile::link(notes, at));
    if (c.thing == HardLink) ASSERT_EQ(::link(QFile::encodeName(notes).constData(), QFile::encodeName(at).constData()), 0);
    if (c.thing == EarlierDownload) ASSERT_TRUE(QFile::copy(notes, at));
    DownloadDlg dlg;
    QSignalSpy done(&dlg, &DownloadDlg::signalDownloadResult);
    dlg.show();
    dlg.startDownload(info);
    ASSERT_TRUE(waitUntil([&] { return !dlg.isBusy() || done.count() > 0; }, 20000));
    QFile n(notes);
    ASSERT_TRUE(n.open(QIODevice::ReadOnly));
    EXPECT_EQ(n.readAll(), users) << "the user's file";
    const QStringList names =
        QDir(upgradeFilesDir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    EXPECT_EQ(names, QStringList{QFileInfo(at).fileName()});
    if (c.thing == EarlierDownload) {
      ASSERT_EQ(done.count(), 1);
      EXPECT_TRUE(done.at(0).at(0).toBool());
      QFile f(at);
      ASSERT_TRUE(f.open(QIODevice::ReadOnly));
      EXPECT_EQ(f.readAll(), kInstaller);
    } else {
      EXPECT_EQ(done.count(), 0) << "taken as downloaded";
      EXPECT_EQ(dlg.errorHintLb->text(), QStringLiteral("File creation failure:") + at);
      EXPECT_EQ(QFileInfo(at).isSymLink(), c.thing == Link);
    }
  }
  g_appDirPath = savedRoot;
}

TEST_F(CloudUpgrade, AboutBoxShowsTheOfferOfARealCheck) {
  ::setenv("KALMORA_CLOUD_URL", cloud->BaseUrl().c_str(), 1);
  QWidget sink;
  auto* core = new KalmoraClientFunction(&sink);
  {
    AboutWidget about;
    about.setUpgradeInfo(TUpgradeInfo());
    about.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    EXPECT_EQ(about.upgradeBtn->text(), QStringLiteral("Version Detection"));
    EXPECT_FALSE(about.notesView()->isVisible());
    EXPECT_FALSE(about.redDot()->isVisible());
    EXPECT_TRUE(about.hintLb->text().isEmpty());
    EXPECT_EQ(about.lab_version_val->text(), buildDescription());
    const QSize compact = about.size();

    // "Version Detection" asks the core; cloudsim's answer switches to the upgrade view.
    QTest::mouseClick(about.upgradeBtn, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return about.redDot()->isVisible(); }, 15000));
    EXPECT_EQ(about.upgradeBtn->text(), QStringLiteral("new version:1.0.13.0"));
    EXPECT_EQ(about.redDot()->pos(), QPoint(228, 6));
    EXPECT_EQ(about.hintLb->text(), QStringLiteral("Download and install a new version"));
    EXPECT_TRUE(about.notesView()->isVisible());
    EXPECT_GT(about.height(), compact.height());

    // The upgrade button runs the download; its success closes the client.
    QSignalSpy closeApp(ModuleSignalCtrl::getInstance(), &ModuleSignalCtrl::signalCloseApp);
    AboutWidget::setDownloadRunner([](AboutWidget* owner, const TUpgradeInfo& info) {
      EXPECT_EQ(info.versionCode, 7);
      owner->slotDownloadResult(true, QStringLiteral("/tmp/x.exe"));
    });
    QTest::mouseClick(about.upgradeBtn, Qt::LeftButton);
    EXPECT_EQ(closeApp.count(), 1);
  }
  delete core;
  ::unsetenv("KALMORA_CLOUD_URL");
}

// A check that failed while the box shows an offer (the window's periodic
// check, asked before the box opened, against a cloud that closed the
// connection) leaves the offer there to download: it tells nothing of the
// versions.
TEST_F(CloudUpgrade, AFailedCheckLeavesTheOfferInTheAboutBox) {
  ::setenv("KALMORA_CLOUD_URL", cloud->BaseUrl().c_str(), 1);
  QWidget sink;
  auto* core = new KalmoraClientFunction(&sink);
  {
    AboutWidget about;
    about.setUpgradeInfo(offer(false));
    about.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    const std::string offered = "new version:1.0.13.0";
    ASSERT_EQ(about.upgradeBtn->text().toStdString(), offered);
    ASSERT_EQ(cloud->Post("/_control/script", R"({"path":"/kalmora-upgrade/app/upgrade/get/version","action":"close"})")
                  .status,
              200);
    // Heard on the GUI thread after the box's own slot (connected before).
    std::vector<int> codes;
    QObject::connect(core, &KalmoraClientFunction::signalCheckUpgradeVersionResult, &about,
                     [&](int code, QString, TUpgradeInfo) { codes.push_back(code); });
    core->requestCheckUpgradeVersion();
    ASSERT_TRUE(waitUntil([&] { return !codes.empty(); }, 15000)) << "the core gave no answer";
    EXPECT_NE(codes[0], 0);
    EXPECT_EQ(about.upgradeBtn->text().toStdString(), offered);
    EXPECT_TRUE(about.redDot()->isVisible());
    EXPECT_TRUE(about.notesView()->isVisible());
    EXPECT_EQ(about.hintLb->text().toStdString(), "Download and install a new version");
    // The button still downloads that offer.
    std::vector<int> downloads;
    AboutWidget::setDownloadRunner([&](AboutWidget*, const TUpgradeInfo& info) { downloads.push_back(info.versionCode); });
    QTest::mouseClick(about.upgradeBtn, Qt::LeftButton);
    EXPECT_EQ(downloads, std::vector<int>{7});
  }
  delete core;
  ::unsetenv("KALMORA_CLOUD_URL");
}

// The box says what this build is: its word size in the title, and beside
// the version the architecture it was built for; no text of it, with or
// without an offer, names the 32-bit processor word of the cloud's build tag
// on a 64-bit build.
TEST(AboutBox, SaysWhatTheBuildIs) {
  AboutWidget about;
  about.show();
  const auto texts = [&] {
    QStringList all;
    for (QLabel* l : about.findChildren<QLabel*>()) all << l->text();
    for (QAbstractButton* b : about.findChildren<QAbstractButton*>()) all << b->text();
    return all.join(QLatin1Char('\n'));
  };
  EXPECT_EQ(about.lab_version_val->text(),
            clientVersion() + QStringLiteral(" (") + QSysInfo::buildCpuArchitecture() + QStringLiteral(")"));
  EXPECT_TRUE(about.lab_text->text().contains(sizeof(void*) == 8 ? "64bit" : "32bit"));
  const QString otherWord = sizeof(void*) == 8 ? QStringLiteral("x32") : QStringLiteral("x64");
  EXPECT_FALSE(texts().contains(otherWord)) << texts().toStdString();
  about.slotCheckUpgradeVersionResult(0, QString(), offer(false));
  EXPECT_FALSE(texts().contains(otherWord)) << texts().toStdString();
  EXPECT_TRUE(about.upgradeBtn->text().endsWith(QStringLiteral(":1.0.13.0"))) << about.upgradeBtn->text().toStdString();
}

TEST(AboutBox, CheckResultsWithoutAnOfferSetTheHint) {
  struct Case {
    int code;
    const char* msg;
    const char* hint;
  } cases[] = {
      {0, "", "(It is already the latest version)"},
      {-200, "", "unknown error(-200)"},
      {500, "service busy", "service busy"},
      {0, "ignored", "(It is already the latest version)"},
  };
  for (const Case& c : cases) {
    AboutWidget about;
    about.show();
    about.slotCheckUpgradeVersionResult(c.code, QString::fromUtf8(c.msg), TUpgradeInfo());
    EXPECT_EQ(about.hintLb->text(), QString::fromUtf8(c.hint));
    EXPECT_EQ(about.upgradeBtn->text(), QStringLiteral("Version Detection"));
  }
  // An offer that arrives while the check view is shown switches at once.
  AboutWidget about;
  about.show();
  // A frameless box: its rim sets it off from the window behind it, on every
  // edge, and a picture of it may be looked at (GRAB_DIR).
  {
    const QImage picture = about.grab().toImage();
    ASSERT_FALSE(picture.isNull());
    const int w = picture.width(), h = picture.height();
    for (const QPoint p : {QPoint(w / 2, h - 1), QPoint(0, h / 2), QPoint(w - 1, h / 2), QPoint(w / 2, 0)})
      EXPECT_EQ(picture.pixel(p), AboutWidget::kFrameColor) << p.x() << "," << p.y();
    if (qEnvironmentVariableIsSet("GRAB_DIR")) picture.save(qEnvironmentVariable("GRAB_DIR") + "/about.png");
  }
  // The title names the word size of this build.
  EXPECT_TRUE(about.lab_text->text().contains(sizeof(void*) == 8 ? "64bit" : "32bit")) << about.lab_text->text().toStdString();
  about.slotCheckUpgradeVersionResult(0, QString(), offer(false));
  EXPECT_TRUE(about.redDot()->isVisible());
  EXPECT_EQ(about.upgradeBtn->text(), QStringLiteral("new version:1.0.13.0"));
  // A version the user ignored is still there to download, not as a new one;
  // the download still tells the window which offer it fetches.
  ClientConfig::getInstance()->setIgnoreVersion(7);
  about.slotCheckUpgradeVersionResult(0, QString(), offer(false));
  EXPECT_FALSE(about.redDot()->isVisible());
  EXPECT_EQ(about.upgradeBtn->text(), QStringLiteral("version:1.0.13.0"));
  EXPECT_EQ(about.hintLb->text(), QStringLiteral("You chose to ignore this version; it can still be downloaded"));
  ClientConfig::getInstance()->setIgnoreVersion(0);
  QSignalSpy started(&about, &AboutWidget::signalDownloadStarted);
  QSignalSpy ended(&about, &AboutWidget::signalDownloadEnded);
  AboutWidget::setDownloadRunner([&](AboutWidget*, const TUpgradeInfo&) { EXPECT_EQ(ended.count(), 0); });
  QTest::mouseClick(about.upgradeBtn, Qt::LeftButton);
  AboutWidget::setDownloadRunner(nullptr);
  ASSERT_EQ(started.count(), 1);
  EXPECT_EQ(started.at(0).at(0).value<TUpgradeInfo>().versionCode, 7);
  EXPECT_EQ(ended.count(), 1);
}

}  // namespace
