// The remote configuration window keeps its width while the user walks its
// pages: every page of devsim's camera and NVR is chosen in the tree with a
// click, as a user chooses it, and the window is as wide after each page as
// it was when it opened. A page whose content wants more room than the
// window gives it must not push the window wider on the screen.
#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <QTreeView>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <tuple>

#include "dialog_support.h"
#include "dialog_walk.h"
#include "devsim_suite.h"
#include "devsim_process.h"  // platform/orvalink/tests
#include "hub_fixture.h"     // client/mainwindow/tests
#include "core/globals.h"
#include "remotecfg/remote_cfg_data.h"
#include "testenv/text_fit.h"

using namespace rct;

namespace {

class RemoteConfigWidth : public rcwalk::DevsimSuite<RemoteConfigWidth> {
 public:
  static constexpr const char* kPassword = "pw-width";
  static std::vector<std::string> devsimArgs(const std::string& pwFile) {
    return {"--device",
                            "id=CAMW,type=camera,remote-config=1,caps=audio_support,main=320x180,sub=256x144,"
                            "password-file=" + pwFile,
                            "--device",
                            "id=NVRW,type=nvr,channels=4,remote-config=1,main=320x180,sub=256x144,audio=none,"
                            "password-file=" + pwFile};
  }
  static constexpr bool kSkinDir = true;
  static constexpr bool kClearFactories = false;

 protected:

  struct Seen {
    QString page;
    int width;
    QSize size;     // the page's
    QSize needed;   // the least the page's rows need
  };
  // Opens the device's configuration as the device list does, then clicks
  // every page of the tree in turn and notes the window's width once the
  // page shows (or its wait ended).
  // onPage, when given, looks at each page once it shows.
  std::vector<Seen> walk(ORV_DEV_INFO* dev, int filedLast, int* openWidth, QStringList* notShown,
                         const std::function<void(const QString&, QWidget*)>& onPage = {}, const QString& shotTag = {}) {
    std::vector<Seen> seen;
    std::vector<QModelIndex> rows;
    size_t next = 0;
    qint64 clickedAt = -1;
    QElapsedTimer clock;
    clock.start();
    rcwalk::openAndRun(
        dev,
        [&](RemoteConfigSetting* dlg) {
          QTreeView* tree = dlg->treeView();
          if (rows.empty()) {
            if (!dlg->isFiled(filedLast) || dlg->shownPage() != dlg->page(100)) return false;
            *openWidth = dlg->width();
            tree->expandAll();
            QStandardItemModel* m = dlg->treeModel();
            for (int g = 0; g < m->rowCount(); ++g)
              for (int r = 0; r < m->item(g)->rowCount(); ++r) rows.push_back(m->item(g)->child(r)->index());
          }
          if (clickedAt >= 0) {
            // The page shows once its settings were read; a page the device
            // does not answer for shows its wait, then its failure.
            const bool shown = dlg->shownPage() == dlg->currentPage();
            if (!shown && clock.elapsed() - clickedAt < 6000) return false;
            const QString name = rows[next].data().toString();
            if (!shown) *notShown << name;
            // A page may size its preview from its width once laid out:
            // its layout settles within a few passes.
            QWidget* page = dlg->currentPage();
            waitUntil([&] { return page->width() >= page->minimumSizeHint().width() &&
                                 page->height() >= page->minimumSizeHint().height(); }, 500);
            seen.push_back({name, dlg->width(), page->size(), page->minimumSizeHint()});
            if (onPage) onPage(name, page);
            saveShot(dlg, QString("remote_config_%1%2_%3.png").arg(QString::fromUtf8(fieldBytes(dev->devName)), shotTag).arg(seen.size(), 2, 10, QChar('0')));
            ++next;
            clickedAt = -1;
          }
          if (next >= rows.size()) return true;
          tree->scrollTo(rows[next]);
          const QRect r = tree->visualRect(rows[next]);
          QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, r.center());
          clickedAt = clock.elapsed();
          return false;
        },
        180000);
    return seen;
  }
  static void saveShot(QWidget* w, const QString& name) {
    const QString dir = qEnvironmentVariable("KALMORA_SCREENSHOT_DIR");
    if (dir.isEmpty()) return;
    QDir().mkpath(dir);
    w->grab().save(dir + "/" + name);
  }
  int login(const std::string& id) {
    const int h = rcwalk::loginCamera(*sim, id, "pw-width");
    handles.push_back(h);
    return h;
  }

};

TEST_F(RemoteConfigWidth, EveryPageOfTheCameraAndTheNvrKeepsTheWindowWidth) {
  struct Case {
    const char* id;
    int kind;
    int channels;
    int filedLast;  // a page filed from the device's capability answer
  } cases[] = {{"CAMW", DEV_KIND_LOCAL, 0, 304}, {"NVRW", DEV_KIND_LOCAL_NVR, 4, 111}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const int h = login(c.id);
    DevInfoPtr dev = addRecord(QString("127.0.0.1:%1").arg(sim->port(c.id)), c.kind, h, c.channels);
    fitText(dev->devName, c.id);
    int openWidth = -1;
    QStringList notShown;
    const std::vector<Seen> seen = walk(dev.get(), c.filedLast, &openWidth, &notShown);
    ASSERT_GT(openWidth, 0);
    EXPECT_GT(seen.size(), 15u);
    for (const Seen& s : seen) {
      EXPECT_EQ(s.width, openWidth) << s.page.toStdString();
      // Where the window is narrower than a page, the page scrolls; it is
      // never squeezed below what its rows need (cut and overlapping).
      EXPECT_GE(s.size.width(), s.needed.width()) << s.page.toStdString();
      EXPECT_GE(s.size.height(), s.needed.height()) << s.page.toStdString();
    }
    EXPECT_TRUE(notShown.isEmpty()) << notShown.join(", ").toStdString();
  }
}

// In every language (Russian has the longest words) every page of the camera
// and of the NVR shows its buttons, labels, group titles and tabs whole
// ("Сохранить" and the English "Default" were cut on the skinned buttons of
// fixed width, the Russian log types on their squeezed group).
class RemoteConfigTextFit : public RemoteConfigWidth,
                            public ::testing::WithParamInterface<std::tuple<const char*, const char*>> {};

TEST_P(RemoteConfigTextFit, EveryPageShowsItsTextsWhole) {
  const std::string device = std::get<0>(GetParam()), language = std::get<1>(GetParam());
  const struct {
    const char* id;
    int kind;
    int channels;
    int filedLast;
  } devices[] = {{"CAMW", DEV_KIND_LOCAL, 0, 304}, {"NVRW", DEV_KIND_LOCAL_NVR, 4, 111}};
  const auto* d = std::find_if(std::begin(devices), std::end(devices),
                               [&](const auto& x) { return x.id == device; });
  ASSERT_NE(d, std::end(devices));
  QTranslator translator;
  ASSERT_TRUE(translator.load(QStringLiteral(KALMORA_BIN_DIR "/translations/kalmora_%1.qm").arg(language.c_str())));
  QCoreApplication::installTranslator(&translator);
  struct Remove {
    QTranslator* t;
    ~Remove() { QCoreApplication::removeTranslator(t); }
  } remove{&translator};
  const int h = login(d->id);
  DevInfoPtr dev = addRecord(QString("127.0.0.1:%1").arg(sim->port(d->id)), d->kind, h, d->channels);
  fitText(dev->devName, d->id);
  int openWidth = -1;
  QStringList notShown, cut;
  const auto look = [&](const QString& name, QWidget* page) {
    for (const QString& c : testenv::cutTexts(page)) cut << name + ": " + c;
  };
  const std::vector<Seen> seen =
      walk(dev.get(), d->filedLast, &openWidth, &notShown, look, QString::fromStdString("_" + language));
  EXPECT_GT(seen.size(), 15u);
  EXPECT_TRUE(cut.isEmpty()) << cut.size() << " cut texts:\n" << cut.join("\n").toStdString();
}

INSTANTIATE_TEST_SUITE_P(DevicesAndLanguages, RemoteConfigTextFit,
                         ::testing::Combine(::testing::Values("CAMW", "NVRW"), ::testing::Values("ru", "turkey", "zh", "en")),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param)) + "_" + std::get<1>(info.param);
                         });

}  // namespace
