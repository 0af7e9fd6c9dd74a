// The window's part in the client upgrade: which version-check answers open
// the upgrade prompt (the first one, later only strategy 2; never an ignored
// version), what the prompt's answers leave behind, and the About entry of
// the menu with the pending offer. The prompt and the box are fakes.
#include <QAction>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include "cloudsim/testing/cloudsim_process.h"
#include "hub_fixture.h"
#include "upgrade/upgrade_dlg.h"
#include "upgrade/upgrade_files.h"
#include "widgets/action_widget.h"

namespace {

TUpgradeInfo offer(int code, int strategy) {
  TUpgradeInfo i;
  i.version = QStringLiteral("1.0.13.0");
  i.versionCode = code;
  i.upgradeStrategy = strategy;
  i.fileMd5 = QStringLiteral("00112233445566778899aabbccddeeff");
  i.downloadUrl = QStringLiteral("http://127.0.0.1/files/app/setup.bin");
  return i;
}

void answer(MainWindow* w, const TUpgradeInfo& info) {
  QMetaObject::invokeMethod(w, "slotCheckUpgradeVersionResult", Q_ARG(int, 0), Q_ARG(QString, QString()),
                            Q_ARG(TUpgradeInfo, info));
}

QString aboutText(MainWindow* w, QString* shown = nullptr) {
  w->buildMainMenu();
  for (QAction* a : w->mainMenu()->actions())
    if (a->text().startsWith(QStringLiteral("About"))) {
      // What the entry's own widget draws.
      if (shown) *shown = qobject_cast<TWidgetAction*>(a) ? qobject_cast<TWidgetAction*>(a)->actionWidget()->text() : "";
      return a->text();
    }
  return QString();
}

class UpgradeHooks : public HubTest {
 protected:
  void SetUp() override {
    createPages_ = false;
    HubTest::SetUp();
    ClientConfig::getInstance()->setIgnoreVersion(0);
    MainWindow::setUpgradePrompt([this](MainWindow* window, QWidget* parent, const TUpgradeInfo& info) {
      prompts.push_back({parent, info.versionCode});
      if (choice == Ignore) QMetaObject::invokeMethod(window, "slotIgnoreUpgrateNewVer", Q_ARG(TUpgradeInfo, info));
      if (choice == Later) QMetaObject::invokeMethod(window, "slotCancleUpgrateNewVer", Q_ARG(TUpgradeInfo, info));
    });
  }
  void TearDown() override {
    ClientConfig::getInstance()->setIgnoreVersion(0);
    HubTest::TearDown();
  }
  struct Prompt {
    QWidget* parent;
    int versionCode;
  };
  enum Choice { Later, Ignore } choice = Later;
  std::vector<Prompt> prompts;
};

TEST_F(UpgradeHooks, TheFirstAnswerPromptsLaterOnlyStrategyTwo) {
  answer(w_.get(), offer(7, 0));
  ASSERT_EQ(prompts.size(), 1u);
  EXPECT_EQ(prompts[0].parent, nullptr);  // before the login: no window yet
  EXPECT_TRUE(w_->firstUpgradeAnswerSeen());
  EXPECT_EQ(w_->lastUpgradeOffer().versionCode, 7);  // "later" keeps it pending

  answer(w_.get(), offer(8, 0));
  EXPECT_EQ(prompts.size(), 1u);  // after the start-up only marked
  EXPECT_EQ(w_->lastUpgradeOffer().versionCode, 8);

  answer(w_.get(), offer(9, 2));
  ASSERT_EQ(prompts.size(), 2u);
  EXPECT_EQ(prompts[1].parent, w_.get());
}

TEST_F(UpgradeHooks, AnIgnoredVersionIsNeverOfferedAgain) {
  choice = Ignore;
  answer(w_.get(), offer(7, 2));
  ASSERT_EQ(prompts.size(), 1u);
  EXPECT_EQ(ClientConfig::getInstance()->getIgnoreVersion(), 7);
  EXPECT_TRUE(w_->lastUpgradeOffer().downloadUrl.isEmpty());
  answer(w_.get(), offer(7, 2));
  EXPECT_EQ(prompts.size(), 1u);
  // A newer version is offered again.
  answer(w_.get(), offer(10, 2));
  EXPECT_EQ(prompts.size(), 2u);
}

// The ini file cannot take the choice (a folder stands in its place, as a
// full or read-only data root refuses it): the user is told that the next
// start offers the version again.
TEST_F(UpgradeHooks, AnIgnoreChoiceTheIniCannotKeepIsTold) {
  const QString ini = ClientConfig::getInstance()->iniPath();
  const QString aside = ini + QStringLiteral(".aside");
  ASSERT_TRUE(QFile::rename(ini, aside));
  ASSERT_TRUE(QDir().mkdir(ini));
  choice = Ignore;
  answer(w_.get(), offer(7, 2));
  EXPECT_TRUE(QDir().rmdir(ini));
  ASSERT_TRUE(QFile::rename(aside, ini));
  ASSERT_EQ(prompts.size(), 1u);
  EXPECT_TRUE(log_.has("box:The choice to ignore this version could not be saved; the next start offers it again."))
      << log_.calls.join(' ').toStdString();
  const auto onDisk = [&ini] {
    QFile f(ini);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };
  EXPECT_FALSE(onDisk().contains("IgnoreVersion=7"));
  // Kept, nothing is told.
  log_.calls.clear();
  answer(w_.get(), offer(8, 2));
  EXPECT_TRUE(onDisk().contains("IgnoreVersion=8"));
  EXPECT_TRUE(log_.calls.filter("box:").isEmpty()) << log_.calls.join(' ').toStdString();
}

TEST_F(UpgradeHooks, AboutEntryShowsTheMarkAndOpensTheBoxWithThePendingOffer) {
  EXPECT_TRUE(aboutText(w_.get()).isEmpty()) << "no About entry without a box";
  std::vector<int> opened;
  MainWindow::setAboutBox([&](MainWindow*, const TUpgradeInfo& pending) { opened.push_back(pending.versionCode); });
  EXPECT_EQ(aboutText(w_.get()), QStringLiteral("About"));
  answer(w_.get(), offer(7, 0));  // the first answer: prompt, then "later"
  answer(w_.get(), offer(8, 0));  // marked
  QString shown;
  EXPECT_EQ(aboutText(w_.get(), &shown), QStringLiteral("About (New Version)"));  // the action's plain text
  EXPECT_EQ(shown, QStringLiteral("<span style='color:black;'>About</span><span style='color:red;'>(New Version)</span>"))
      << "the entry shows a black About and a red (New Version)";
  QMetaObject::invokeMethod(w_.get(), "onActAbout");
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], 8);
  EXPECT_NE(w_->upgradeTimerId(), 0);  // the periodic check runs again
  // Without an offer the box opens with an empty record.
  answer(w_.get(), TUpgradeInfo());
  QMetaObject::invokeMethod(w_.get(), "onActAbout");
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[1], 0);
  EXPECT_EQ(aboutText(w_.get(), &shown), QStringLiteral("About"));
  EXPECT_EQ(shown, QStringLiteral("About"));
}

// A forced offer whose installer (a Windows program) cannot run here: the
// real prompt offers only "Upgrade now"; after the checked download it closes,
// the client keeps running with the offer pending and says where the file
// is, and the next answer with the same offer does not bring the prompt back.
TEST_F(UpgradeHooks, AForcedOfferThatCannotInstallHereNeverLocksTheClient) {
  const QByteArray installer = "MZ installer";
  TUpgradeInfo forced = offer(7, 2);
  forced.isForceUpgrade = true;
  forced.fileSize = installer.size();
  forced.fileMd5 = QString::fromLatin1(QCryptographicHash::hash(installer, QCryptographicHash::Md5).toHex());
  const QString path = installerPath(forced);
  QFile::remove(path);
  QStringList told;
  MainWindow::setInfoBox([&](QWidget*, const QString&, const QString& text) { told << text; });
  UpgradeDlg::setDownloadRunner([&](UpgradeDlg* owner, const TUpgradeInfo& info) {
    QDir().mkpath(upgradeFilesDir());
    QFile f(installerPath(info));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(installer);
    f.close();
    owner->slotDownloadResult(true, installerPath(info));
  });
  bool promptClosed = false;
  MainWindow::setUpgradePrompt([&](MainWindow* window, QWidget* parent, const TUpgradeInfo& info) {
    prompts.push_back({parent, info.versionCode});
    // Wired as the program's own prompt is.
    QMetaObject::invokeMethod(window, "slotCancleUpgrateNewVer", Q_ARG(TUpgradeInfo, info));
    UpgradeDlg dlg(parent);
    dlg.setUpgradeInfo(info);
    QObject::connect(&dlg, SIGNAL(signalCancleBtnBtnClicked(TUpgradeInfo)), window,
                     SLOT(slotCancleUpgrateNewVer(TUpgradeInfo)));
    QObject::connect(&dlg, SIGNAL(signalDownloadStarted(TUpgradeInfo)), window,
                     SLOT(slotUpgradeDownloadStarted(TUpgradeInfo)));
    QObject::connect(&dlg, SIGNAL(signalDownloadEnded()), window, SLOT(slotUpgradeDownloadEnded()));
    EXPECT_TRUE(dlg.cancleBtn->isHidden()) << "forced: no way out but the download";
    QTimer::singleShot(0, &dlg, [&dlg] { dlg.upgradeNowBtn->click(); });
    dlg.exec();
    promptClosed = true;
  });
  answer(w_.get(), forced);
  ASSERT_EQ(prompts.size(), 1u);
  EXPECT_TRUE(promptClosed);
  EXPECT_FALSE(w_->isClosing()) << "the client keeps running";
  ASSERT_EQ(told.size(), 1);
  EXPECT_TRUE(told[0].contains(QDir::toNativeSeparators(path))) << told[0].toStdString();
  EXPECT_TRUE(QFile::exists(path)) << "the checked file stays";
  EXPECT_TRUE(w_->newVersionAvailable());
  EXPECT_EQ(w_->lastUpgradeOffer().versionCode, 7);
  // The next start's answer (or the next check) only marks it.
  answer(w_.get(), forced);
  EXPECT_EQ(prompts.size(), 1u);
  EXPECT_TRUE(w_->newVersionAvailable());
  UpgradeDlg::setDownloadRunner(nullptr);
  QFile::remove(path);
}

// The offer being downloaded stays the pending one: a version check in the
// meantime (here one naming a version the user ignored) neither replaces nor
// clears it, so the installer is checked against the offer it came from.
TEST_F(UpgradeHooks, TheOfferBeingDownloadedStaysPendingUntilTheDownloadEnds) {
  ClientConfig::getInstance()->setIgnoreVersion(6);
  answer(w_.get(), offer(5, 0));  // start-up answer: prompt, later
  const TUpgradeInfo downloading = offer(8, 0);
  QMetaObject::invokeMethod(w_.get(), "slotUpgradeDownloadStarted", Q_ARG(TUpgradeInfo, downloading));
  EXPECT_EQ(w_->lastUpgradeOffer().versionCode, 8);
  answer(w_.get(), offer(6, 0));  // ignored version
  answer(w_.get(), offer(9, 2));  // a newer one that would prompt
  EXPECT_EQ(w_->lastUpgradeOffer().versionCode, 8);
  EXPECT_TRUE(w_->newVersionAvailable());
  EXPECT_EQ(prompts.size(), 1u) << "no prompt over a running download";
  QMetaObject::invokeMethod(w_.get(), "slotUpgradeDownloadEnded");
  answer(w_.get(), offer(9, 2));
  EXPECT_EQ(prompts.size(), 2u);
  EXPECT_EQ(w_->lastUpgradeOffer().versionCode, 9);
}

// The periodic version check against cloudsim: a check that failed (no
// answer, an error page, an error code) tells nothing about the versions, so
// the offer known from an earlier answer stays pending and marked; only an
// answer saying there is nothing newer clears it.
class UpgradeCheckAgainstCloud : public UpgradeHooks {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(sim_.Start(&error)) << error;
    // Nothing newer than this client, unless a case scripts another answer.
    ASSERT_EQ(sim_.Put("/_control/state", "{}").status, 200);
    oldUrl_ = qgetenv("KALMORA_CLOUD_URL");
    qputenv("KALMORA_CLOUD_URL", QByteArray::fromStdString(sim_.BaseUrl()));
    UpgradeHooks::SetUp();
  }
  void TearDown() override {
    UpgradeHooks::TearDown();
    if (oldUrl_.isNull())
      qunsetenv("KALMORA_CLOUD_URL");
    else
      qputenv("KALMORA_CLOUD_URL", oldUrl_);
    sim_.Stop();
  }
  cloudsim_testing::CloudSimProcess sim_;
  QByteArray oldUrl_;
};

TEST_F(UpgradeCheckAgainstCloud, AFailedCheckKeepsTheKnownOffer) {
  const std::string path = "/kalmora-upgrade/app/upgrade/get/version";
  struct Case {
    const char* name;
    std::string script;  // empty: cloudsim's own answer (nothing newer)
    bool offerStays;
  } cases[] = {
      {"connection closed", R"({"path":")" + path + R"(","action":"close"})", true},
      {"HTTP 500", R"({"path":")" + path + R"(","status":500,"body":"busy"})", true},
      {"error code", R"({"path":")" + path + R"(","json":{"code":500,"msg":"service busy"}})", true},
      {"nothing newer", "", false},
  };
  MainWindow::setAboutBox([](MainWindow*, const TUpgradeInfo&) {});
  answer(w_.get(), offer(5, 0));  // the start-up answer (prompt, later)
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    answer(w_.get(), offer(7, 0));  // a later check found version 7: marked
    ASSERT_TRUE(w_->newVersionAvailable());
    sim_.Delete("/_control/script");
    if (!c.script.empty()) {
      ASSERT_EQ(sim_.Post("/_control/script", c.script).status, 200);
    }
    // Heard on the GUI thread after the window's own slot (connected before).
    std::vector<int> codes;
    const QMetaObject::Connection heard =
        QObject::connect(g_clientFunction, &KalmoraClientFunction::signalCheckUpgradeVersionResult, w_.get(),
                         [&](int code, QString, TUpgradeInfo) { codes.push_back(code); });
    g_clientFunction->requestCheckUpgradeVersion();
    const bool answered = waitUntil([&] { return !codes.empty(); }, 15000);
    QObject::disconnect(heard);
    ASSERT_TRUE(answered) << "the core gave no answer";
    EXPECT_EQ(codes[0] == 0, !c.offerStays) << codes[0];
    EXPECT_EQ(w_->newVersionAvailable(), c.offerStays);
    EXPECT_EQ(w_->lastUpgradeOffer().downloadUrl.isEmpty(), !c.offerStays);
    EXPECT_EQ(aboutText(w_.get()).toStdString(), c.offerStays ? "About (New Version)" : "About");
    EXPECT_NE(w_->upgradeTimerId(), 0) << "the periodic check runs again";
  }
  EXPECT_EQ(prompts.size(), 1u) << "only the start-up answer prompted";
}

}  // namespace
