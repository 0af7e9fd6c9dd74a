// The cloud account when the cloud is not all there, in the real client
// against the journey's cloudsim: an account whose device list comes in
// part at its sign-in (a page answered with an error, or an empty page in
// the middle) still shows every device it had, in the tree and the playback
// page's registry; a cloud that stops answering is told on the account
// button and in the live view's message line, the cloud devices stay, and
// all of it comes back by itself once the cloud answers again on the same
// port.
#include <QApplication>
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

#include <string>

#include "core/globals.h"
#include "core/login_state.h"
#include "device/playback/global.h"
#include "function/kalmora_client_function.h"
#include "function/websocket_client.h"
#include "journey_fixture.h"
#include "liveview/mainview_video_widget.h"
#include "mainwindow/main_window.h"
#include "ui_mainwindow.h"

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

  void setListPageLimit(int limit) {
    QJsonObject state = QJsonDocument::fromJson(QByteArray::fromStdString(cloud.Get("/_control/state").body)).object();
    state["listPageLimit"] = limit;
    ASSERT_EQ(cloud.Put("/_control/state", QJsonDocument(state).toJson(QJsonDocument::Compact).toStdString()).status,
              200);
  }

  // The cloud user button's menu, then its one entry (Log Out).
  void signOutByTheMenu() {
    QMenu* menu = nullptr;
    click(window->form()->m_btnCloudUser);
    ASSERT_TRUE(waitUntil(
        [&] {
          for (QMenu* m : window->findChildren<QMenu*>())
            if (m->isVisible()) menu = m;
          return menu != nullptr;
        },
        3000))
        << "the cloud user menu";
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
    whenModal("LoginWidget", [&](QWidget* dlg) {
      auto* user = child<QComboBox>(dlg, "m_UserNameCmbBox");
      auto* password = child<QLineEdit>(dlg, "m_PasswordlineEdit");
      ASSERT_NE(user, nullptr);
      ASSERT_NE(password, nullptr);
      user->setFocus();
      user->lineEdit()->clear();
      QTest::keyClicks(user->lineEdit(), QString::fromStdString(cloudUser()));
      password->setFocus();
      password->clear();
      QTest::keyClicks(password, QString::fromStdString(cloudPassword()));
      click(child(dlg, "m_LoginBtn"));
      signedIn = waitUntil([&] { return !dlg->isVisible(); }, 20000);
      if (!signedIn) ADD_FAILURE() << "cloud login: " << child<QLabel>(dlg, "m_lblTextInfo")->text().toStdString();
    });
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


INSTANTIATE_TEST_SUITE_P(Cloud, CloudAccountJourney, ::testing::Values(Language{"English", 1}),
                         [](const ::testing::TestParamInfo<Language>& info) { return std::string(info.param.name); });

}  // namespace journey
