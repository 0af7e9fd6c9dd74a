// The PTZ panel beside a live pane playing a devsim camera, as the live view
// shows it: the pane is selected and plays, the panel steers its camera, and a
// picture of both is written for a person to look at (<build>/ptz_panel.png).
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QPushButton>
#include <QComboBox>
#include <QScreen>
#include <QStandardItemModel>
#include <QTest>
#include <QDir>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTranslator>

#include <mutex>
#include <string>
#include <vector>

#include "core/device_registry.h"
#include "device_list_fixture.h"  // client/devicelist/tests
#include "translations/client_translations.h"
#include "core/globals.h"
#include "device/device_host.h"
#include "device/live/video_management.h"
#include "devsim_process.h"
#include "function/client_types.h"
#include "widgets/message_box.h"
#include "grid_test_support.h"  // client/liveview/tests
#include "liveview/live_pane.h"
#include "liveview/mainview_video_widget.h"
#include "orvalink/orvalink.h"
#include "ptz/mainview_ptz_widget.h"
#include "ptz/preset_dialogs.h"
#include "ptz/ptz_preset_widget.h"
#include "render/render_switches.h"
#include "testenv/wait_until.h"

namespace {

// Qualifying the call with GridServices runs that class's createPane directly, whatever
// FakeServices does for it. The grid therefore gets a pane that can render, which the wait on the
// rendering pane count below depends on; the other services stay those of FakeServices.
class RealPaneServices : public FakeServices {
 public:
  GridPane* createPane(MainviewVideoWidget* grid, int index, bool d3d) override {
    return GridServices::createPane(grid, index, d3d);
  }
};

// Runs as one long scenario in which each stage needs the one before: start the simulator,
// register and log in its camera, play it in a pane, steer it, then have it refuse a preset. The
// waits poll for a condition because login, pictures and answers arrive some time after the call
// that asks for them.
TEST(PtzScreenshot, PanelBesideAPlayingPane) {
  g_appDirPath = QStringLiteral(KALMORA_BIN_DIR);
  g_installDirPath = QStringLiteral(KALMORA_BIN_DIR);  // the skin pictures beside the programs
  applyRenderMode(1);
  oltest::fastSettings();
  oltest::Devsim sim;
  // The same password text is put into cam->password below; the two must stay equal or the login
  // is never accepted.
  const std::string pw = oltest::passwordFile("ptz-shot-33");
  ASSERT_TRUE(sim.start({"--device", "id=PTZCAM,type=camera,ptz=1,main=640x360,sub=352x198,fps=10,password-file=" + pw}));
  DeviceRegistry registry;
  DeviceHost::instance().setRegistry(&registry);
  VideoManagement vm;
  LivePane::setServices(&vm, nullptr);
  DevInfoPtr cam = makeDevInfo();
  cam->type = DEV_KIND_LOCAL;
  const int port = sim.port("PTZCAM");
  fitText(cam->key, ("127.0.0.1:" + std::to_string(port)).c_str());
  fitText(cam->devId, "PTZCAM");
  fitText(cam->devName, "PTZCAM");
  fitText(cam->user, "admin");
  fitText(cam->password, "ptz-shot-33");
  cam->devPort = port;
  // Set before the panel first looks at the camera, because the panel chooses which page buttons
  // to show from the capabilities in this record.
  cam->capPtzOrbitLocusLocate = true;
  ASSERT_EQ(registry.addDevInfo(fieldText(cam->key), cam), 0);
  ASSERT_EQ(vm.login(cam.get()), 0);
  // A return of 0 from login only means that the attempt was begun. The login handle is polled for
  // up to 10 seconds, and the online mark is set by hand only once the device layer reports the
  // login.
  ASSERT_TRUE(waitUntil([&] { return OL_Loc_IsLoggedIn(cam->loginHandle) == 1; }, 10000));
  cam->devIsOnline = 1;

  QWidget window;
  window.setWindowTitle(QStringLiteral("Live view with PTZ"));
  auto* row = new QHBoxLayout(&window);
  row->setContentsMargins(4, 4, 4, 4);
  auto services = std::make_shared<RealPaneServices>();
  services->reg = &registry;
  auto* grid = new MainviewVideoWidget(&window, services, true);
  grid->setMinimumSize(640, 405);
  row->addWidget(grid, 1);
  auto* panel = new MainviewPTZWidget(&window);
  panel->setFixedSize(229, 405);
  row->addWidget(panel, 0);
  // The panel has no device of its own and asks this function for one. It yields null unless a
  // pane is selected and that pane is really playing, so an idle pane can never be steered. The
  // grid is captured by pointer and must outlive the panel's use of the lookup.
  panel->setDeviceLookup([grid]() -> ORV_DEV_INFO* {
    QWidget* w = nullptr;
    int index = -1;
    if (grid->getSelectedPane(&w, &index) != 0 || index < 0) return nullptr;
    GridPane* p = grid->pane(index);
    return p && p->isRealPlay() ? p->device() : nullptr;
  });
  window.resize(900, 420);
  window.show();
  grid->setSplitScreen(1, false);
  // Pane 0 has to be the selected one, since the lookup above reads the selection and not the list
  // of playing panes.
  grid->setSelectedPane(0);
  ASSERT_EQ(grid->startPreview(cam.get()), 0);
  ASSERT_TRUE(waitUntil([&] { return grid->getRenderingPaneCount() == 1; }, 30000));

  // The panel steers the pane's camera.
  ORV_DEV_INFO* dev = nullptr;
  ASSERT_EQ(panel->getCurrentDevice(dev), 0);
  // Compares pointers, not contents: the panel must work on the very record that was registered
  // and is playing.
  ASSERT_EQ(dev, cam.get());
  auto* up = panel->findChild<QPushButton*>(QStringLiteral("m_btnUp"));
  // Press and release are sent separately so that the button is still held while the simulator is
  // polled. A full click could end the movement before the poll sees "up".
  QTest::mousePress(up, Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return sim.control("ptz PTZCAM 0").find("\"motion\":\"up\"") != std::string::npos; }, 5000));
  QTest::mouseRelease(up, Qt::LeftButton);
  // Presets 1 and 2 are stored at the camera, and the page is then given the same two entries
  // directly instead of waiting for a list answer. This fixes the starting point for the refusal
  // below: two rows, with point 3 still free.
  ptzsend::action(cam.get(), ptztext::setPreset("1"));
  ptzsend::action(cam.get(), ptztext::setPreset("2"));
  panel->resetForCurrentDevice();
  VEC_PTZPRESET list{PTZPRESET_INFO::fromText("1"), PTZPRESET_INFO::fromText("2")};
  panel->presetPage()->setPresetList(list);
  // The condition is never true, so this is a plain pause of 1.5 seconds whose result does not
  // matter.
  waitUntil([] { return false; }, 1500);  // a few pictures more

  // The page buttons' texts are whole in the narrow panel.
  for (const char* name : {"m_btnPreset", "m_btnOrbit", "m_btnCruise"}) {
    auto* b = panel->findChild<QPushButton*>(QString::fromLatin1(name));
    ASSERT_NE(b, nullptr);
    EXPECT_LE(b->fontMetrics().horizontalAdvance(b->text()), b->width()) << name;
  }
  const QString path = QStringLiteral(KALMORA_BIN_DIR "/../ptz_panel.png");
  EXPECT_TRUE(window.grab().save(path));

  // The camera refuses a new preset: the page says so, and no row is added
  // (the whole screen, for the message box is a window of its own:
  // <build>/ptz_preset_refused.png).
  static std::mutex answersMutex;
  // Static, because the callback is a lambda without captures and can reach only objects with
  // static storage. The mutex keeps the callback's push_back and the swap in the polling loop from
  // touching the vector at the same time.
  static std::vector<std::pair<int, std::string>> answers;
  OL_SetDevEventCallBack(
      [](int handle, int code, const void* data, void*) -> int {
        if (code == 21 && data) {
          // The text is copied into a std::string here, so nothing later relies on data staying
          // valid after the callback returns.
          std::lock_guard<std::mutex> l(answersMutex);
          answers.push_back({handle, static_cast<const char*>(data)});
        }
        return 0;
      },
      nullptr);
  // The refusal must be armed before OK is clicked, or the camera would store the preset and the
  // page would gain a row.
  ASSERT_NE(sim.control("ptz-fail PTZCAM setpreset refuse").find("\"ok\":true"), std::string::npos);
  PTZPresetWidget* page = panel->presetPage();
  QTest::mouseClick(page->m_btnPresetEdit, Qt::LeftButton);
  // The index counts from zero, so index 2 is preset point 3, the number that the refusal message
  // names.
  page->addDialog()->m_cbBoxPreset->setCurrentIndex(2);
  QTest::mouseClick(page->addDialog()->m_btnOK, Qt::LeftButton);
  // Each round takes all the queued answers with one swap under the lock, then hands them to the
  // panel with the lock released, so the callback is not held up while the page works. The wait
  // ends when the page no longer has a change pending.
  ASSERT_TRUE(waitUntil([&] {
    std::vector<std::pair<int, std::string>> got;
    {
      std::lock_guard<std::mutex> l(answersMutex);
      got.swap(answers);
    }
    for (auto& a : got) {
      TDevMessageInfo m;
      m.loginHandle = a.first;
      m.code = 21;
      // Points into the string held by got, which lives until the end of this round; the message
      // is usable only during the call below.
      m.text = &a.second[0];
      panel->onPTZResponse(&m, false);
    }
    return !page->changePending();
  }, 10000));
  // The callback is removed as soon as the answer is in, so later events no longer fill the
  // vector.
  OL_SetDevEventCallBack(nullptr, nullptr);
  ASSERT_TRUE(page->hintBox()->isVisible());
  EXPECT_EQ(page->hintBox()->text(), QStringLiteral("The camera did not store preset point 3."));
  // Still the two rows put in above: the row for point 3 may appear only after the camera has
  // accepted it.
  EXPECT_EQ(page->model()->rowCount(), 2);
  waitUntil([] { return false; }, 300);  // the box drawn
  const QString refused = QStringLiteral(KALMORA_BIN_DIR "/../ptz_preset_refused.png");
  EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(refused));
  page->hintBox()->hide();
  // Teardown runs from the user inwards: the preview stops before the logout, and the global
  // pointers to vm and registry are cleared before those locals go out of scope.
  grid->stopAllPreview(QString(), 1);
  vm.logout(cam.get());
  LivePane::setServices(nullptr, nullptr);
  DeviceHost::instance().setRegistry(nullptr);
  OL_Cleanup();
  g_appDirPath.clear();
  g_installDirPath.clear();
}

// The page buttons under the PTZ panel, at the width the live view's device
// list column has at the default window size (230 pixels), in each language
// the program ships: every text is whole within its button, for a camera that
// shows all four pages and for one that shows the preset page alone. A
// picture per language: <build>/ptz_page_buttons_<language>.png.
TEST(PtzScreenshot, PageButtonTextsAreWholeInEachLanguage) {
  g_appDirPath = QStringLiteral(KALMORA_BIN_DIR);
  g_installDirPath = QStringLiteral(KALMORA_BIN_DIR);
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  // The database lives in the temporary directory, so it has to be closed by cms_db_uninit before
  // home is destroyed and removes its files.
  ASSERT_EQ(cms_db_init((home.path() + "/Kalmora.db").toUtf8().constData(), CMS_DB_MODE_CREATE), 0);
  initClientTranslations();
  QStringList languages{QStringLiteral("source")};
  // The language is cut out of the file name: "kalmora_" has 8 characters and ".qm" has 3, so
  // "kalmora_de.qm" with 13 gives mid(8, 2), which is "de".
  for (const QString& f : QDir(QStringLiteral(":/translations")).entryList({QStringLiteral("kalmora_*.qm")}))
    languages << f.mid(8, f.size() - 11);
  // "source" plus at least three translation files. Without this check, missing resources would
  // leave only the source texts and the test would pass having checked almost nothing.
  ASSERT_GE(languages.size(), 4) << languages.join(' ').toStdString();
  DeviceRegistry registry;
  DeviceHost::instance().setRegistry(&registry);
  DevInfoPtr cam = makeDevInfo();
  cam->type = DEV_KIND_LOCAL;
  fitText(cam->key, "127.0.0.1:9");
  registry.addDevInfo(QStringLiteral("127.0.0.1:9"), cam);
  for (const QString& language : languages) {
    SCOPED_TRACE(language.toStdString());
    QTranslator translator;
    if (language != QLatin1String("source")) {
      ASSERT_TRUE(translator.load(QStringLiteral(":/translations/kalmora_") + language + QStringLiteral(".qm")));
      QCoreApplication::installTranslator(&translator);
    }
    {
      // The list is built after the translator is installed, so its texts are made in that
      // language, and this block destroys it before the translator is removed.
      auto grid = std::make_shared<dlt::FakeGrid>();
      MainviewDeviceList::Services s;
      s.registry = &registry;
      s.grid = grid;
      s.prompts = std::make_shared<dlt::FakePrompts>();
      MainviewDeviceList list(nullptr, s);
      list.removeLoginRow(false);
      list.setFixedSize(230, 760);
      list.show();
      for (const bool allPages : {true, false}) {
        SCOPED_TRACE(allPages ? "all pages" : "preset page alone");
        // The two flags are always opposite: the first pass shows every page, the second leaves
        // the preset page alone.
        cam->capPtzOrbitLocusLocate = allPages;
        cam->capIotPtzControl = !allPages;
        grid->playing = cam.get();
        // Clicked only while the panel is hidden; in the second pass it is already open.
        if (!list.ptzShown()) list.ptzButton()->click();
        list.updatePtzPanel(cam.get(), true);
        ASSERT_TRUE(waitUntil([&] { return list.ptzWidget()->isVisible(); }, 5000));
        QApplication::processEvents();
        for (const char* name : {"m_btnPreset", "m_btnOrbit", "m_btnCruise"}) {
          auto* b = list.ptzWidget()->findChild<QPushButton*>(QString::fromLatin1(name));
          ASSERT_NE(b, nullptr);
          // With the preset page alone the other buttons are hidden, and their width says nothing
          // about the layout.
          if (!b->isVisible()) continue;
          QStyleOptionButton opt;
          opt.initFrom(b);
          opt.text = b->text();
          // Measures the space the style leaves for the text inside border and padding, which is
          // stricter than the full button width used in the test above.
          const int room = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b).width();
          EXPECT_LE(b->fontMetrics().horizontalAdvance(b->text()), room)
              << name << " \"" << b->text().toStdString() << "\" " << b->width() << " px wide";
        }
        // One picture per language; the second pass would otherwise overwrite it under the same
        // name.
        if (allPages) {
          const QString path = QStringLiteral(KALMORA_BIN_DIR "/../ptz_page_buttons_") + language + ".png";
          EXPECT_TRUE(list.grab().save(path));
        }
      }
    }
    QCoreApplication::removeTranslator(&translator);
  }
  DeviceHost::instance().setRegistry(nullptr);
  cms_db_uninit();
  g_appDirPath.clear();
  g_installDirPath.clear();
}

}  // namespace
