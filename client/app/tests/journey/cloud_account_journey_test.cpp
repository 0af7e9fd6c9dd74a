// The cloud account when the cloud is not all there, in the real client
// against the journey's cloudsim: an account whose device list comes in
// part at its sign-in (a page answered with an error, or an empty page in
// the middle) still shows every device it had, in the tree and the playback
// page's registry; a cloud that stops answering is told on the account
// button and in the live view's message line, the cloud devices stay, and
// all of it comes back by itself once the cloud answers again on the same
// port. A partial list on each road that signs in (the account menu, the
// login dialog at the start, the automatic login) is told over the main
// window, and the devices it did not name look offline whatever their kind.
// With the names following the devices' titles, a camera the cloud reports
// online takes its title at once; one it reports offline looks offline.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardItem>
#include <QTest>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/globals.h"
#include "core/login_state.h"
#include "device/playback/global.h"
#include "devicelist/device_tree.h"
#include "devicelist/mainview_device_list.h"
#include "devname/title_text.h"
#include "function/kalmora_client_function.h"
#include "function/websocket_client.h"
#include "journey_fixture.h"
#include "journey_screen.h"
#include "liveview/main_view.h"
#include "liveview/mainview_video_widget.h"
#include "mainwindow/main_window.h"
#include "playback/playback_pages.h"
#include "playback/record_wnd.h"
#include "settings/sys_basic_config.h"
#include "settings/system_config.h"
#include "ui_mainwindow.h"
#include "widgets/message_box.h"

namespace journey {

namespace {

template <class T = QWidget>
T* child(QWidget* parent, const char* name) {
  return parent ? parent->findChild<T*>(QLatin1String(name)) : nullptr;
}

const char* kListPath = "/kalmora-member-device/device/list";


}  // namespace

class CloudAccountJourney : public FirstHourJourney {
 protected:
  void TearDown() override {
    // The journey's cloud serves the journeys after this one as seeded.
    if (cloud.running()) {
      cloud.Delete("/_control/script");
      if (!m_seedState.empty()) cloud.Put("/_control/state", m_seedState);
    }
    FirstHourJourney::TearDown();
  }

  // The cloud's state as seeded, put back at the end.
  std::string m_seedState;

  // How many device lists the cloud was asked for.
  int listRequests() {
    return QJsonDocument::fromJson(
               QByteArray::fromStdString(cloud.Get(std::string("/_control/requests?path=") + kListPath).body))
        .object()
        .value("requests")
        .toArray()
        .size();
  }

  // The device goes online (1) or offline (0) in the cloud.
  void setOnlineInTheCloud(const char* id, int online) {
    const auto r = cloud.Post("/_control/device/online", std::string("{\"devId\":\"") + id +
                                                             "\",\"online\":" + std::to_string(online) + "}");
    ASSERT_EQ(r.status, 200) << r.body;
  }

  void setListPageLimit(int limit) {
    QJsonObject state = QJsonDocument::fromJson(QByteArray::fromStdString(cloud.Get("/_control/state").body)).object();
    state["listPageLimit"] = limit;
    ASSERT_EQ(cloud.Put("/_control/state", QJsonDocument(state).toJson(QJsonDocument::Compact).toStdString()).status,
              200);
  }

  // The cloud user button's menu, then its one entry (Log Out).
  void signOutByTheMenu() {
    QMenu* menu = openCloudUserMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_FALSE(menu->actions().isEmpty());
    QAction* logout = menu->actions().first();
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(logout).center());
    ASSERT_TRUE(waitUntil([&] { return !g_isCloudLogin; }, 10000)) << "signed out";
    ASSERT_TRUE(waitUntil([&] { return treeItemOf(record("1001")) == nullptr; }, 10000)) << "the cloud rows left";
  }

  // The cloud user button, then the login dialog with the account's name
  // and password, as a user signs in again.
  void signInByTheDialog() {
    bool signedIn = false;
    whenModal("LoginWidget", [&](QWidget* dlg) { signedIn = signInToTheCloudIn(dlg, false); });
    click(window->form()->m_btnCloudUser);
    ASSERT_TRUE(modalHandled()) << "the cloud user button opened the login dialog";
    ASSERT_TRUE(signedIn);
    ASSERT_TRUE(g_isCloudLogin);
  }

  // Where the user sees the account's devices: the tree and the playback
  // page's registry. The keys not shown, with what the registry holds.
  QStringList notShown(const QStringList& keys) const {
    QStringList missing;
    for (const QString& key : keys) {
      ORV_DEV_INFO* dev = record(key);
      if (!dev)
        missing << key + " (no record)";
      else if (!treeItemOf(dev))
        missing << key + " (not in the tree)";
      else if (!Global::getInstance()->findDevice(key.toUtf8().constData()))
        missing << key + " (not in the playback list)";
    }
    return missing;
  }

  // The first start: the login dialog's local administrator, without an
  // automatic login (the next start asks again).
  void startWithTheLocalAdministrator() {
    whenModal("LoginWidget", [&](QWidget* dlg) {
      click(child(dlg, "m_LoginBtn"));
      waitUntil([&] { return !dlg->isVisible(); }, 5000);
    });
    startClient();
    ASSERT_TRUE(waitUntil([&] { return window && window->loggedIn() && window->isVisible(); }, 30000))
        << "the local login opened the main window" << (shot(QStringLiteral("no-main-window")), "");
    ASSERT_TRUE(g_isLocalLogin);
  }

  // The login dialog at the start of the program, on its cloud tab.
  void signInAtTheStart(bool autoLogin) {
    bool signedIn = false;
    whenModal("LoginWidget", [&](QWidget* dlg) {
      click(child(dlg, "m_LoginTypeCloudBtn"));
      signedIn = signInToTheCloudIn(dlg, autoLogin);
    });
    startClient();
    ASSERT_TRUE(waitUntil([&] { return window && window->loggedIn() && window->isVisible(); }, 30000))
        << "the main window after the login dialog" << (shot(QStringLiteral("no-main-window")), "");
    ASSERT_TRUE(modalHandled()) << "the login dialog came at the start";
    ASSERT_TRUE(signedIn);
    ASSERT_TRUE(g_isCloudLogin);
  }

  QString buttonText() const { return window ? window->form()->m_btnCloudUser->text() : QString(); }
  QString messageLine() const {
    QMessageBox* box = grid() ? grid()->messageBox() : nullptr;
    return box && box->isVisible() ? box->text() : QString();
  }
};

// Three pages of one device each; the second answered with a server error,
// or empty in the middle of a list that counts three: the sign-in shows the
// devices the list named and keeps the others from their stored rows, where
// the tree showed only the first page's camera. The next whole list brings
// the kept NVR's channels.
TEST_P(CloudAccountJourney, APartialListAtSignInKeepsTheUnnamedDevicesInTheTree) {
  ASSERT_NO_FATAL_FAILURE(startOnEmptyDataRoot());
  ASSERT_NO_FATAL_FAILURE(logInLocalAdmin());
  ASSERT_NO_FATAL_FAILURE(logInCloudByPassword());
  const QStringList account{"1001", "1002", "1003"};
  ASSERT_TRUE(waitUntil([&] { return notShown(account).isEmpty(); }, 15000)) << notShown(account).join(", ").toStdString();

  m_seedState = cloud.Get("/_control/state").body;
  const struct Case {
    const char* name;
    const char* answer;  // the second page's script entry, without method, path and query
  } cases[] = {
      {"page 2 answered 500", R"("status":500,"json":{"code":500,"msg":"busy"})"},
      {"page 2 empty", R"("json":{"code":200,"msg":"success","data":{"records":[],"total":3,"size":1,"current":2,"pages":3}})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(signOutByTheMenu());
    ASSERT_NO_FATAL_FAILURE(setListPageLimit(1));
    const std::string entry = std::string(R"({"method":"GET","path":")") + kListPath +
                              R"(","query":{"current":"2"},"times":-1,)" + c.answer + "}";
    ASSERT_EQ(cloud.Post("/_control/script", entry).status, 200) << entry;
    cloud.Delete("/_control/requests");
    ASSERT_NO_FATAL_FAILURE(signInByTheDialog());
    EXPECT_TRUE(waitUntil([&] { return notShown(account).isEmpty(); }, 15000))
        << "not shown: " << notShown(account).join(", ").toStdString() << (shot(QStringLiteral("partial-list")), "");
    ASSERT_NE(record("1002"), nullptr);
    EXPECT_EQ(fieldText(record("1002")->devName), QStringLiteral("Yard NVR")) << "the kept NVR under its stored name";
    const auto asked = QJsonDocument::fromJson(QByteArray::fromStdString(
                                                   cloud.Get(std::string("/_control/requests?path=") + kListPath).body))
                           .object()
                           .value("requests")
                           .toArray();
    EXPECT_GE(asked.size(), 2) << "the second page was asked for";

    // The cloud lists every page again: the kept devices are the listed
    // ones, the NVR with its channels.
    cloud.Delete("/_control/script");
    g_clientFunction->refreshCloudDataNow();
    EXPECT_TRUE(waitUntil([&] { return treeItemOf(record("1002-CH-4")) != nullptr; }, 20000))
        << "the kept NVR's channels" << (shot(QStringLiteral("kept-nvr-channels")), "");
    EXPECT_TRUE(notShown(account).isEmpty()) << notShown(account).join(", ").toStdString();
    ASSERT_NO_FATAL_FAILURE(setListPageLimit(0));
  }
  ASSERT_NO_FATAL_FAILURE(closeClient());
}

// cloudsim stopped during a session and started again on the same port
// (knowing the sessions it gave out, as a cloud does after an outage): the
// account button and the message line say the cloud cannot be reached
// within the push link's re-ask (the link drops at once; its server is
// asked for at once and gets no answer), the cloud devices stay where they
// were, and once the cloud answers again the button, the push link and the
// lists come back without the user doing anything. Nothing said so in 25 s
// and the button showed the account signed in.
TEST_P(CloudAccountJourney, ACloudThatStopsAnsweringIsToldAndComesBackByItself) {
  ASSERT_NO_FATAL_FAILURE(startOnEmptyDataRoot());
  ASSERT_NO_FATAL_FAILURE(logInLocalAdmin());
  ASSERT_NO_FATAL_FAILURE(logInCloudByPassword());
  const QStringList account{"1001", "1002", "1003", "1002-CH-4"};
  ASSERT_TRUE(waitUntil([&] { return notShown(account).isEmpty(); }, 15000)) << notShown(account).join(", ").toStdString();
  WebSocketClient* link = g_clientFunction->webSocketClient();
  ASSERT_NE(link, nullptr);
  ASSERT_TRUE(waitUntil([&] { return link->isValid(); }, 20000)) << "the push link opened";
  const QString user = QString::fromStdString(cloudUser());
  ASSERT_EQ(buttonText(), user);

  const std::string sessions = cloud.Get("/_control/sessions").body;
  ASSERT_FALSE(sessions.empty());
  const int port = cloud.port();
  const int wsPort = cloud.IntField("ws_port");
  cloud.Stop();

  const QString unreachable = QCoreApplication::translate("MainWindow", "%1 (cloud not reachable)").arg(user);
  EXPECT_TRUE(waitUntil([&] { return buttonText() == unreachable; }, 20000))
      << "the button says " << buttonText().toStdString() << (shot(QStringLiteral("cloud-gone")), "");
  EXPECT_TRUE(waitUntil([&] { return messageLine().contains(QCoreApplication::translate(
                                         "MainWindow", "The cloud cannot be reached. The cloud devices stay; they come "
                                                       "back by themselves when the cloud answers again.")); },
                        5000))
      << "the message line says " << messageLine().toStdString();
  EXPECT_FALSE(window->form()->m_btnCloudUser->toolTip().isEmpty());
  EXPECT_TRUE(g_isCloudLogin) << "still signed in";
  EXPECT_TRUE(notShown(account).isEmpty()) << "while the cloud is away: " << notShown(account).join(", ").toStdString();
  shot(QStringLiteral("cloud-unreachable"));

  std::string error;
  ASSERT_TRUE(cloud.Start(&error, {"--seed", peersDir().filePath(QStringLiteral("cloud-seed.json")).toStdString(),
                                   "--port", std::to_string(port), "--ws-port", std::to_string(wsPort)}))
      << error;
  ASSERT_EQ(cloud.Put("/_control/sessions", sessions).status, 200);
  cloud.Delete("/_control/requests");
  EXPECT_TRUE(waitUntil([&] { return buttonText() == user; }, 40000))
      << "the button says " << buttonText().toStdString() << (shot(QStringLiteral("cloud-not-back")), "");
  EXPECT_TRUE(waitUntil([&] { return link->isValid(); }, 20000)) << "the push link opened again";
  EXPECT_TRUE(waitUntil(
      [&] {
        return !QJsonDocument::fromJson(QByteArray::fromStdString(
                                            cloud.Get(std::string("/_control/requests?path=") + kListPath).body))
                    .object()
                    .value("requests")
                    .toArray()
                    .isEmpty();
      },
      20000))
      << "the device list was asked for again";
  EXPECT_TRUE(messageLine().isEmpty() ||
              messageLine() == QCoreApplication::translate("MainWindow", "The cloud answers again."))
      << messageLine().toStdString();
  EXPECT_TRUE(window->form()->m_btnCloudUser->toolTip().isEmpty());
  EXPECT_TRUE(g_isCloudLogin);
  EXPECT_TRUE(notShown(account).isEmpty()) << "after the cloud came back: " << notShown(account).join(", ").toStdString();
  ASSERT_NO_FATAL_FAILURE(closeClient());
}

// The cloud refuses the session (a token it refuses, and its renewal too):
// while "Login status is invalid" is asked, and the cloud answers meanwhile,
// the account button says that the sign-in is no longer valid, with a tool
// tip (it showed the account as signed in, or "(cloud not reachable)").
TEST_P(CloudAccountJourney, ASessionTheCloudRefusedIsToldOnTheAccountButton) {
  ASSERT_NO_FATAL_FAILURE(startOnEmptyDataRoot());
  ASSERT_NO_FATAL_FAILURE(logInLocalAdmin());
  ASSERT_NO_FATAL_FAILURE(logInCloudByPassword());
  const QString user = QString::fromStdString(cloudUser());
  ASSERT_EQ(buttonText(), user);
  const QString refused = QCoreApplication::translate("MainWindow", "%1 (sign-in no longer valid)").arg(user);
  bool asked = false;
  QStringList shown;  // the button's texts while the box stayed
  QString tip;
  MainWindow::setInvalidLoginBox([&](QWidget*) {
    asked = true;
    shown << buttonText();
    tip = window->form()->m_btnCloudUser->toolTip();
    // The box stays a while; the cloud answers the client meanwhile.
    waitUntil(
        [&] {
          if (shown.last() != buttonText()) shown << buttonText();
          return false;
        },
        4000);
    // Not "Login again" (which restarts the program): the program closes.
    return false;
  });
  struct BoxBack {
    ~BoxBack() { MainWindow::setInvalidLoginBox(nullptr); }
  } boxBack;
  ASSERT_EQ(cloud.Post("/_control/script",
                       R"({"method":"POST","path":"/kalmora-member-auth/oauth/token","times":-1,)"
                       R"("json":{"code":401,"msg":"refresh token invalid"}})")
                .status,
            200);
  ASSERT_EQ(cloud.Post("/_control/tokens/expire", "{}").status, 200);
  ASSERT_TRUE(waitUntil([&] { return asked; }, 40000)) << "the session did not end; the button says "
                                                       << buttonText().toStdString();
  EXPECT_EQ(shown.join(" | ").toStdString(), refused.toStdString()) << (shot(QStringLiteral("session-refused")), "");
  EXPECT_FALSE(tip.isEmpty()) << "the button's tool tip says nothing";
  cloud.Delete("/_control/script");
  ASSERT_NO_FATAL_FAILURE(closeClient());
}

// With the names following the devices' titles, the account's camera that
// the cloud reports online (cloudsim's device comes online; the device
// layer hands the change on) takes the title its device (devsim's CAM1,
// through cloudsim's directory) shows at once; it was offline in the list,
// so the checks of the lists left it alone. (It waited for the next list,
// half an hour later; and no change the cloud knew ever reached the client.)
TEST_P(CloudAccountJourney, ACloudCameraReportedOnlineTakesItsTitleAtOnce) {
  m_seedState = cloud.Get("/_control/state").body;
  QJsonObject state = QJsonDocument::fromJson(QByteArray::fromStdString(m_seedState)).object();
  QJsonArray devices = state.value("devices").toArray();
  QJsonObject camera = devices.at(0).toObject();
  ASSERT_EQ(camera.value("devId").toInt(), 1001);
  camera["devIsOnline"] = 0;
  devices[0] = camera;
  state["devices"] = devices;
  ASSERT_EQ(cloud.Put("/_control/state", QJsonDocument(state).toJson(QJsonDocument::Compact).toStdString()).status,
            200);
  const QString title = QStringLiteral("Porch light");
  devsim.control("title CAM1 0 " + titleToHex(title).toStdString());
  devsim.control("titles-clear CAM1");

  ASSERT_NO_FATAL_FAILURE(signInAtTheStart(false));
  ASSERT_TRUE(waitUntil([&] { return record("1001") && treeItemOf(record("1001")); }, 15000));
  ORV_DEV_INFO* cam = record("1001");
  EXPECT_EQ(cam->devIsOnline, 0);
  EXPECT_EQ(fieldText(cam->devName), QStringLiteral("Front door"));

  // "Sys.Setting": the channel names follow the devices' titles.
  ASSERT_TRUE(openPage(PAGE_SYS_SETTING));
  auto* page = dynamic_cast<CSystemConfig*>(window->page(PAGE_SYS_SETTING));
  ASSERT_NE(page, nullptr);
  QWidget* basic = page->basicPage();
  ASSERT_TRUE(basic && waitUntil([&] { return basic->isVisible(); }, 5000)) << "the basic settings";
  auto* sync = child<QComboBox>(basic, "m_cbxm_lbDevNameSysDevOSD");
  ASSERT_NE(sync, nullptr);
  const int enable = sync->findData(true, Qt::UserRole);
  ASSERT_GE(enable, 0);
  sync->setCurrentIndex(enable);
  click(child(basic, "m_btnSave"));
  ASSERT_TRUE(waitUntil([&] { return window->devNameSynOSD(); }, 5000)) << "the switch reached the window";
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* b = qobject_cast<QNvrWebMessageBox*>(w); b && b->isVisible()) click(child(b, "m_btnOK"));
  for (auto* b : basic->findChildren<QNvrWebMessageBox*>())
    if (b->isVisible()) click(child(b, "m_btnOK"));
  ASSERT_TRUE(openPage(PAGE_MAIN_VIEW, [&] { return liveView()->isVisible(); }));
  // The switch asks for the list again; its check and the one 10 s later
  // leave the offline camera alone.
  ASSERT_TRUE(waitUntil([&] { return window->devNameSyncTimerId() != 0; }, 15000)) << "the list after the switch";
  ASSERT_TRUE(waitUntil([&] { return window->devNameSyncTimerId() == 0; }, 15000)) << "its check 10 s later";
  EXPECT_EQ(fieldText(cam->devName), QStringLiteral("Front door"));
  const auto asked = [&] {
    return QJsonDocument::fromJson(QByteArray::fromStdString(devsim.control("titles CAM1")))
        .object()
        .value("requests")
        .toArray()
        .size();
  };
  EXPECT_EQ(asked(), 0) << "an offline camera was asked for its titles";
  const int listsBefore = listRequests();

  // The camera comes online in the cloud.
  ASSERT_NO_FATAL_FAILURE(setOnlineInTheCloud("1001", 1));
  EXPECT_TRUE(waitUntil([&] { return cam->devIsOnline == 1; }, 15000)) << "the cloud's report never came";
  EXPECT_TRUE(waitUntil([&] { return fieldText(cam->devName) == title; }, 15000))
      << "the camera is named " << fieldText(cam->devName).toStdString() << "; devsim was asked " << asked() << " times"
      << (shot(QStringLiteral("title-not-taken")), "");
  EXPECT_GE(asked(), 1);
  EXPECT_TRUE(waitUntil([&] { return treeItemOf(cam) && treeItemOf(cam)->text() == title; }, 5000))
      << "the tree shows " << (treeItemOf(cam) ? treeItemOf(cam)->text().toStdString() : std::string("no row"));
  EXPECT_EQ(listRequests(), listsBefore) << "a list named it, not the report";
  shot(QStringLiteral("cloud-camera-named-by-its-title"));
  ASSERT_NO_FATAL_FAILURE(closeClient());
}

// The account's camera goes offline in the cloud, then online again: the
// live view's tree shows it so each time, without a device list between.
TEST_P(CloudAccountJourney, ACloudCameraTheCloudReportsOfflineLooksOfflineInTheTree) {
  m_seedState = cloud.Get("/_control/state").body;
  ASSERT_NO_FATAL_FAILURE(signInAtTheStart(false));
  ASSERT_TRUE(waitUntil([&] { return record("1001") && treeItemOf(record("1001")); }, 15000));
  ORV_DEV_INFO* cam = record("1001");
  const auto icon = [&] {
    QStandardItem* row = treeItemOf(cam);
    return row ? row->data(kIconNameRole).toString() : QStringLiteral("(no row)");
  };
  ASSERT_TRUE(waitUntil([&] { return cam->devIsOnline == 1 && icon() != QStringLiteral("icnOffline.png"); }, 15000))
      << "online at the sign-in: " << icon().toStdString();
  const int listsBefore = listRequests();
  const QString onlineIcon = icon();

  ASSERT_NO_FATAL_FAILURE(setOnlineInTheCloud("1001", 0));
  EXPECT_TRUE(waitUntil([&] { return cam->devIsOnline == 0 && icon() == QStringLiteral("icnOffline.png"); }, 15000))
      << "the tree shows " << icon().toStdString() << (shot(QStringLiteral("cloud-camera-not-offline")), "");
  shot(QStringLiteral("cloud-camera-reported-offline"));

  ASSERT_NO_FATAL_FAILURE(setOnlineInTheCloud("1001", 1));
  EXPECT_TRUE(waitUntil([&] { return cam->devIsOnline == 1 && icon() == onlineIcon; }, 15000))
      << "the tree shows " << icon().toStdString();
  EXPECT_EQ(listRequests(), listsBefore) << "a list told it, not the report";
  ASSERT_NO_FATAL_FAILURE(closeClient());
}

// The cloud's online events start anew (as a cloud restarted: its cursor
// behind the client's, under another epoch), then the camera goes offline
// there: the client takes it as a new start, reads the whole state again
// and the tree shows the camera offline; its changes after that are told
// as before.
TEST_P(CloudAccountJourney, ACloudThatStartsAnewStillHasItsCamerasStatesInTheTree) {
  m_seedState = cloud.Get("/_control/state").body;
  ASSERT_NO_FATAL_FAILURE(signInAtTheStart(false));
  ASSERT_TRUE(waitUntil([&] { return record("1001") && treeItemOf(record("1001")); }, 15000));
  ORV_DEV_INFO* cam = record("1001");
  const auto icon = [&] {
    QStandardItem* row = treeItemOf(cam);
    return row ? row->data(kIconNameRole).toString() : QStringLiteral("(no row)");
  };
  ASSERT_TRUE(waitUntil([&] { return cam->devIsOnline == 1 && icon() != QStringLiteral("icnOffline.png"); }, 15000))
      << "online at the sign-in: " << icon().toStdString();
  const QString onlineIcon = icon();
  // The client's cursor moves past two changes.
  ASSERT_NO_FATAL_FAILURE(setOnlineInTheCloud("1001", 0));
  ASSERT_TRUE(waitUntil([&] { return cam->devIsOnline == 0 && icon() == QStringLiteral("icnOffline.png"); }, 15000));
  ASSERT_NO_FATAL_FAILURE(setOnlineInTheCloud("1001", 1));
  ASSERT_TRUE(waitUntil([&] { return cam->devIsOnline == 1 && icon() == onlineIcon; }, 15000));

  ASSERT_EQ(cloud.Post("/_control/device/online/reset", "{}").status, 200);
  ASSERT_NO_FATAL_FAILURE(setOnlineInTheCloud("1001", 0));  // the new start's first change
  EXPECT_TRUE(waitUntil([&] { return cam->devIsOnline == 0 && icon() == QStringLiteral("icnOffline.png"); }, 20000))
      << "the tree shows " << icon().toStdString() << (shot(QStringLiteral("cloud-anew-not-offline")), "");
  ASSERT_NO_FATAL_FAILURE(setOnlineInTheCloud("1001", 1));
  EXPECT_TRUE(waitUntil([&] { return cam->devIsOnline == 1 && icon() == onlineIcon; }, 20000))
      << "after the new start: " << icon().toStdString();
  ASSERT_NO_FATAL_FAILURE(closeClient());
}

INSTANTIATE_TEST_SUITE_P(Cloud, CloudAccountJourney, ::testing::Values(Language{"English", 1}),
                         [](const ::testing::TestParamInfo<Language>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// A partial list on every road that signs in: told, and its kept devices
// offline whatever their kind. Run with openbox and without a window
// manager (where a window shown later covers one shown before it).

namespace {

// The device-list notice as the window says it.
QString partialNotice() {
  return QCoreApplication::translate("MainWindow",
                                     "The device list could not be read whole; the devices not in it are kept");
}

// True when the user sees the widget: the screen shows what the widget
// draws (most sampled pixels alike) where the widget is. Its place is taken
// from the X server and from Qt, each give or take the window frame's few
// pixels (a window manager's frame offset is not always counted alike). A
// window covered by another one shows that one's pixels there.
bool seenOnScreen(QWidget* w, QString* why) {
  if (!w || !w->isVisible()) {
    *why = QStringLiteral("not shown");
    return false;
  }
  const QImage screen = grabScreen(QString(), QString()).convertToFormat(QImage::Format_RGB32);
  const QImage own = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
  if (screen.isNull() || own.isNull()) {
    *why = QStringLiteral("no picture");
    return false;
  }
  std::vector<QPoint> samples;
  for (int y = 2; y < own.height() - 2; y += 4)
    for (int x = 2; x < own.width() - 2; x += 4) samples.push_back(QPoint(x, y));
  const int all = static_cast<int>(samples.size());
  int best = 0;
  QPoint bestAt;
  for (const QPoint& place : {screenPos(w), w->mapToGlobal(QPoint(0, 0))})
    for (int dy = -32; dy <= 32 && best * 10 < all * 9; ++dy)
      for (int dx = -32; dx <= 32 && best * 10 < all * 9; ++dx) {
        const QPoint at = place + QPoint(dx, dy);
        int alike = 0;
        for (const QPoint& p : samples) {
          const QPoint q = at + p;
          if (!screen.rect().contains(q)) continue;
          const QRgb a = screen.pixel(q), b = own.pixel(p);
          if (std::abs(qRed(a) - qRed(b)) < 24 && std::abs(qGreen(a) - qGreen(b)) < 24 &&
              std::abs(qBlue(a) - qBlue(b)) < 24)
            ++alike;
        }
        if (alike > best) {
          best = alike;
          bestAt = at;
        }
      }
  *why = QStringLiteral("at best %1 of %2 sampled pixels (at %3,%4) are the widget's")
             .arg(best)
             .arg(all)
             .arg(bestAt.x())
             .arg(bestAt.y());
  return all > 0 && best * 10 >= all * 9;
}

}  // namespace

class PartialListJourney : public CloudAccountJourney {
 protected:
  void SetUp() override {
    startWithWindowManagerOfCase(GetParam(), [this] { CloudAccountJourney::SetUp(); });
    if (HasFatalFailure() || IsSkipped()) return;
    m_seedState = cloud.Get("/_control/state").body;
  }

  // The kinds of the cloud's list (its device type, feature bits and sub
  // type) the account lacks: a dual-lens camera and a 4G camera, beside
  // its camera (1001), NVR (1002) and battery camera (1003).
  void addTheOtherKinds() {
    QJsonObject state = QJsonDocument::fromJson(QByteArray::fromStdString(cloud.Get("/_control/state").body)).object();
    QJsonArray devices = state.value("devices").toArray();
    QJsonObject dual = devices.at(0).toObject();
    dual["devId"] = 1004;
    dual["devSn"] = "SN1004";
    dual["devName"] = "Gate dual camera";
    dual["feature"] = 1;
    dual["devChannelStates"] = "11";
    QJsonObject fourG = devices.at(0).toObject();
    fourG["devId"] = 1005;
    fourG["devSn"] = "SN1005";
    fourG["devName"] = "Field 4G camera";
    fourG["devSubType"] = 3;
    devices.append(dual);
    devices.append(fourG);
    state["devices"] = devices;
    ASSERT_EQ(cloud.Put("/_control/state", QJsonDocument(state).toJson(QJsonDocument::Compact).toStdString()).status,
              200);
  }

  // One record a page; page 2 answered 500, page 3 empty: the list names
  // the first page's camera only.
  void makeTheListPartial() {
    ASSERT_NO_FATAL_FAILURE(setListPageLimit(1));
    const char* const entries[] = {
        R"("query":{"current":"2"},"times":-1,"status":500,"json":{"code":500,"msg":"busy"})",
        R"("query":{"current":"3"},"times":-1,"json":{"code":200,"msg":"success","data":{"records":[],)"
        R"("total":5,"size":1,"current":3,"pages":5}})"};
    for (const char* entry : entries) {
      const std::string script = std::string(R"({"method":"GET","path":")") + kListPath + "\"," + entry + "}";
      ASSERT_EQ(cloud.Post("/_control/script", script).status, 200) << script;
    }
  }

  // The notice is in the live view's message line, and the user sees it,
  // over the main window.
  void expectThePartialNotice(const char* road) {
    QString why;
    const bool seen = waitUntil(
        [&] {
          QMessageBox* box = grid() ? grid()->messageBox() : nullptr;
          if (!box || !box->isVisible() || box->text() != partialNotice()) {
            why = QStringLiteral("the message line says \"%1\"").arg(messageLine());
            return false;
          }
          return seenOnScreen(box, &why);
        },
        15000);
    EXPECT_TRUE(seen) << road << ": the notice of the partial list is not seen: " << why.toStdString()
                      << (shot(QStringLiteral("partial-notice-missing")), "");
    if (!seen) return;
    shot(QStringLiteral("partial-notice"));
    // Read, the user closes it.
    if (QAbstractButton* ok = grid()->messageBox()->button(QMessageBox::Ok)) click(ok);
    waitUntil([&] { return !grid()->messageBox()->isVisible(); }, 3000);
  }

  // Every device the list did not name looks offline in both trees,
  // whatever its kind, and its channels too.
  void expectTheKeptDevicesOffline(const char* road) {
    struct Kept {
      const char* key;
      const char* kind;
      const char* icon;  // the live tree's and the playback tree's
    } kept[] = {
        {"1002", "NVR", "icnNvrDevOffline.png"},
        {"1003", "battery camera", "icnOffline.png"},
        {"1004", "dual-lens camera", "icnGunBallOffline.png"},
        {"1004-CH-1", "dual-lens camera's first lens", "icnGunOffline.png"},
        {"1004-CH-2", "dual-lens camera's second lens", "icnBallOffline.png"},
        {"1005", "4G camera", "icnOffline.png"},
    };
    const QStringList keys{"1001", "1002", "1003", "1004", "1005"};
    ASSERT_TRUE(waitUntil([&] { return notShown(keys).isEmpty(); }, 15000))
        << road << ": not shown: " << notShown(keys).join(", ").toStdString();
    for (const Kept& k : kept) {
      SCOPED_TRACE(std::string(road) + ": the kept " + k.kind);
      ORV_DEV_INFO* dev = record(QString::fromLatin1(k.key));
      ASSERT_NE(dev, nullptr);
      EXPECT_EQ(dev->devIsOnline, 0);
      QStandardItem* row = treeItemOf(dev);
      ASSERT_NE(row, nullptr);
      EXPECT_EQ(row->data(kIconNameRole).toString(), QString::fromLatin1(k.icon)) << "in the live view's tree";
    }
    shot(QStringLiteral("kept-devices-offline"));
    ASSERT_TRUE(openPage(PAGE_DEVICE_PLAYBACK, [&] { return window->existingPage(PAGE_DEVICE_PLAYBACK); }));
    auto* page = dynamic_cast<CDeviceVideoPlayback*>(window->page(PAGE_DEVICE_PLAYBACK));
    ASSERT_TRUE(page && page->replayWindow()) << "the device playback page";
    DeviceTree* tree = page->replayWindow()->deviceTree();
    for (const Kept& k : kept) {
      if (std::strchr(k.key, '-')) continue;  // the page lists the devices
      SCOPED_TRACE(std::string(road) + ": the kept " + k.kind + " in the device playback page");
      PlayerDevicePtr entry = Global::getInstance()->findDevice(k.key, true);
      ASSERT_NE(entry, nullptr);
      QStandardItem* row = nullptr;
      EXPECT_TRUE(waitUntil(
          [&] {
            row = tree->findDeviceItem(entry.get());
            return row && row->data(kIconNameRole).toString() == QString::fromLatin1(k.icon);
          },
          5000))
          << "its picture is " << (row ? row->data(kIconNameRole).toString().toStdString() : std::string("(no row)"));
    }
    shot(QStringLiteral("kept-devices-offline-playback"));
    ASSERT_TRUE(openPage(PAGE_MAIN_VIEW, [&] { return liveView()->isVisible(); }));
  }
};

// The account's list comes whole at a first sign-in (its rows are stored);
// then, one page answered 500 and the next empty, it comes in part on each
// road that signs in: from the account menu after a local login, from the
// login dialog at the start, by the automatic login at the next start.
// Each time the notice is seen over the main window, and the devices the
// list did not name (an NVR, a battery camera, a dual-lens camera and a 4G
// camera) look offline in the live view's tree and the device playback
// page. (The notice was never seen after a sign-in at the start, three times
// in a row; the kept NVR had the picture of an online one.)
TEST_P(PartialListJourney, APartialListIsToldOnEveryRoadThatSignsInAndItsKeptDevicesLookOffline) {
  ASSERT_NO_FATAL_FAILURE(addTheOtherKinds());
  ASSERT_NO_FATAL_FAILURE(startWithTheLocalAdministrator());
  ASSERT_NO_FATAL_FAILURE(logInCloudByPassword());
  const QStringList account{"1001", "1002", "1003", "1004", "1005"};
  ASSERT_TRUE(waitUntil([&] { return notShown(account).isEmpty(); }, 15000))
      << notShown(account).join(", ").toStdString();

  // The account menu: signed out, then in again.
  ASSERT_NO_FATAL_FAILURE(signOutByTheMenu());
  ASSERT_NO_FATAL_FAILURE(makeTheListPartial());
  ASSERT_NO_FATAL_FAILURE(signInByTheDialog());
  expectThePartialNotice("the account menu");
  ASSERT_NO_FATAL_FAILURE(expectTheKeptDevicesOffline("the account menu"));
  ASSERT_NO_FATAL_FAILURE(closeClient());

  // The login dialog at the start, Auto Login ticked.
  ASSERT_NO_FATAL_FAILURE(signInAtTheStart(true));
  expectThePartialNotice("the login dialog at the start");
  ASSERT_NO_FATAL_FAILURE(expectTheKeptDevicesOffline("the login dialog at the start"));
  ASSERT_NO_FATAL_FAILURE(closeClient());

  // The automatic login of the next start.
  startClient();
  ASSERT_TRUE(waitUntil([&] { return window && window->loggedIn() && window->isVisible() && g_isCloudLogin; }, 30000))
      << "the automatic login opened the window" << (shot(QStringLiteral("no-automatic-login")), "");
  expectThePartialNotice("the automatic login");
  ASSERT_NO_FATAL_FAILURE(expectTheKeptDevicesOffline("the automatic login"));
  ASSERT_NO_FATAL_FAILURE(closeClient());
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, PartialListJourney,
                         ::testing::Values(Language{"English", 1}, Language{"EnglishNoWindowManager", 1}),
                         [](const ::testing::TestParamInfo<Language>& info) { return std::string(info.param.name); });

}  // namespace journey
