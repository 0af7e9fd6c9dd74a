// The video grid with recording panes: layouts, selection, preview and
// stream choice, paging, patrol, talk-back answers and capture results.
#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QFile>

#include <cstring>
#include <vector>

#include "core/device_registry.h"
#include "core/kalmora_event.h"
#include "core/recording_journal.h"
#include "device/device_host.h"
#include "liveview/grid_events.h"
#include "render/frame_slot.h"
#include "liveview/mouse_monitor.h"
#include "nvrconfig/nvr_config.h"
#include "grid_test_support.h"
#include "os/data_root.h"
#include "testenv/wait_until.h"

namespace {

QList<int> shownPanes(GridFixture& f) {
  QList<int> out;
  for (int i = 0; i < 64; ++i) {
    if (!f.pane(i)->isHidden()) out << i;
  }
  return out;
}

TEST(Grid, StartsCompleteWithNineAndNoChanges) {
  GridFixture f;
  for (int i = 0; i < 64; ++i) ASSERT_NE(f.grid->pane(i), nullptr);
  EXPECT_EQ(f.grid->pane(64), nullptr);
  EXPECT_EQ(f.grid->getScreenNumber(), 9);
  EXPECT_EQ(f.grid->getPaneCount(), 9);
  EXPECT_FALSE(f.grid->isPatrolling());
  EXPECT_EQ(f.grid->patrolTimerId(), 0);
  EXPECT_NE(MainviewVideoWidgetTestAccess::refreshTimerId(f.grid), 0);
  EXPECT_NE(f.grid->saveCheckTimerId(), 0);
  EXPECT_NE(f.grid->aliveTimerId(), 0);
  EXPECT_EQ(f.grid->playStateChangedFlag(), 0);
  EXPECT_EQ(f.grid->pageChangedFlag(), 0);
  EXPECT_EQ(f.grid->objectName(), "MainviewVideoWidget");
  EXPECT_EQ(f.grid->palette().color(QPalette::Disabled, QPalette::Window), QColor(30, 30, 30));
  EXPECT_FALSE(f.grid->acceptDrops());
  EXPECT_EQ(MainviewVideoWidget::repaintIntervalMs(40), 40);
  EXPECT_EQ(MainviewVideoWidget::repaintIntervalMs(0), 40);
  EXPECT_EQ(MainviewVideoWidget::repaintIntervalMs(-5), 40);
}

// A pane is made when first asked for: the layout makes the panes it shows;
// a pane made later off the page is hidden and carries what the grid set on
// every pane; looking for a device's pane or saving what plays makes none.
TEST(Grid, PanesAreMadeWhenFirstAskedFor) {
  GridFixture f;
  const auto made = [&] {
    QList<int> out;
    for (int i = 0; i < MainviewVideoWidget::kPaneCount; ++i)
      if (f.grid->existingPane(i)) out << i;
    return out;
  };
  EXPECT_TRUE(made().isEmpty()) << "nothing is made before a layout or a caller asks";
  f.grid->setSplitScreen(4, true);
  EXPECT_EQ(made(), (QList<int>{0, 1, 2, 3}));
  FakePane* early = f.pane(20);  // made off the page before the window shows
  f.page.show();
  EXPECT_TRUE(early->isHidden()) << "the window's show leaves it hidden, as the layout left it";
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(f.grid->existingPane(i)->widget()->isHidden()) << i;

  DevInfoPtr cam = makeDevice("cam");
  int index = -1;
  EXPECT_FALSE(f.grid->findPaneOfDevice(cam.get(), &index));
  f.grid->selectPaneOfDevice(cam.get());
  f.grid->SaveRecentlyPlayStatus(true);
  EXPECT_EQ(f.grid->getRealPlayCount(), 0);
  EXPECT_EQ(made(), (QList<int>{0, 1, 2, 3, 20})) << "searches and the save make no pane";

  f.grid->setDisplayMode(true);
  DevInfoPtr patrolled = makeDevice("patrolled");
  f.grid->startPatrol(QVector<ORV_DEV_INFO*>{patrolled.get()}, 0);
  FakePane* later = f.pane(40);  // a restore into a pane of another page
  ASSERT_NE(later, nullptr);
  EXPECT_TRUE(later->isHidden()) << "off the page shown";
  EXPECT_EQ(later->displayMode, 4) << "the custom display the grid set";
  EXPECT_TRUE(later->purchaseHidden) << "as on every pane while the patrol runs";
  later->startRealPlay(cam.get(), 1);
  EXPECT_TRUE(f.grid->findPaneOfDevice(cam.get(), &index));
  EXPECT_EQ(index, 40);
  f.grid->stopPatrol();
  EXPECT_FALSE(later->purchaseHidden);

  f.grid->onSkipPage(11);  // four a page, counted from 1
  EXPECT_FALSE(later->isHidden()) << "its page shows it";
  for (int i = 0; i < MainviewVideoWidget::kPaneCount; ++i) ASSERT_NE(f.grid->pane(i), nullptr) << i;
  EXPECT_EQ(made().size(), MainviewVideoWidget::kPaneCount);
}

TEST(Grid, LayoutsPlaceThePageOfTheSelectedPane) {
  GridFixture f;
  f.grid->setSplitScreen(4, false);
  EXPECT_EQ(f.pane(0)->geometry(), QRect(1, 1, 498, 298));
  EXPECT_EQ(f.pane(3)->geometry(), QRect(501, 301, 498, 298));
  EXPECT_EQ(shownPanes(f), (QList<int>{0, 1, 2, 3}));

  f.grid->setSelectedPane(13);
  f.grid->setSplitScreen(9, false);
  EXPECT_EQ(shownPanes(f), (QList<int>{9, 10, 11, 12, 13, 14, 15, 16, 17}));
  EXPECT_EQ(f.pane(9)->geometry(), QRect(1, 1, 331, 198));
  EXPECT_EQ(f.pane(17)->geometry(), QRect(667, 401, 331, 198));

  f.grid->setSplitScreen(3, false);
  EXPECT_EQ(f.grid->getScreenNumber(), 3);
  EXPECT_EQ(f.grid->getPaneCount(), 2);
  EXPECT_EQ(f.services->splitStates.last(), 3);
  EXPECT_EQ(f.services->screenModes.last(), 3);

  // A stored screen number without a layout changes nothing.
  const int modes = f.services->screenModes.size();
  f.grid->setSplitScreen(5, true);
  f.grid->setSplitScreen(0, true);
  EXPECT_EQ(f.grid->getScreenNumber(), 3);
  EXPECT_EQ(f.services->screenModes.size(), modes);
}

TEST(Grid, OnePaneLayoutShowsTheSelectedPaneOnItsMainStream) {
  GridFixture f;
  DevInfoPtr cloud = makeDevice("CL1", DEV_KIND_CLOUD);
  f.grid->setSelectedPane(5);
  f.pane(5)->startRealPlay(cloud.get(), 1);
  f.grid->setSplitScreen(1, true);
  EXPECT_EQ(shownPanes(f), QList<int>{5});
  EXPECT_EQ(f.pane(5)->geometry(), QRect(1, 1, 998, 598));
  EXPECT_EQ(f.pane(5)->stream, 0);
  EXPECT_TRUE(f.grid->isSingleScreen());
}

TEST(Grid, LayoutChangesLeaveRecordingPanesOnTheirStream) {
  GridFixture f;
  DevInfoPtr cam = makeDevice("cam");
  f.grid->setSplitScreen(4, false);
  f.pane(0)->startRealPlay(cam.get(), 0);
  cam->stream[0].bManualRecord = true;
  f.grid->setSplitScreen(9, true);  // would switch pane 0 to the sub stream
  EXPECT_EQ(f.pane(0)->stream, 0);
  EXPECT_FALSE(f.pane(0)->log.contains("switch 1"));
  cam->stream[0].bManualRecord = false;
  f.grid->setSplitScreen(16, true);
  EXPECT_EQ(f.pane(0)->stream, 1);
}

TEST(Grid, PageTurnsLeaveRecordingPanesOnTheirStream) {
  GridFixture f;
  DevInfoPtr cam = makeDevice("cam");
  f.grid->setSplitScreen(4, false);
  f.pane(1)->startRealPlay(cam.get(), 0);
  cam->stream[0].bManualRecord = true;
  f.grid->onNextPage();  // pane 1 leaves the page: it would drop to the sub stream
  EXPECT_EQ(f.pane(1)->stream, 0);
  EXPECT_TRUE(cam->stream[0].bManualRecord);
}

TEST(Grid, FullScreenSwitchLeavesStreamsAlone) {
  GridFixture f;
  DevInfoPtr cam = makeDevice("cam");
  f.grid->setSplitScreen(4, false);
  f.pane(0)->startRealPlay(cam.get(), 0);
  f.services->fullScreenSwitch = true;
  f.grid->setSplitScreen(9, true);
  EXPECT_EQ(f.pane(0)->stream, 0);
  EXPECT_FALSE(f.services->fullScreenSwitch);
  f.grid->setSplitScreen(9, true);
  EXPECT_EQ(f.pane(0)->stream, 1);
}

struct StreamCase {
  int layout;
  int kind;
  uint64_t feature;
  int busyUpTo;  // panes 0..busyUpTo-1 of the page already play
  int selected;
  int wantPane;
  int wantStream;
};

TEST(Grid, StreamChoiceOfANewPreview) {
  const std::vector<StreamCase> table = {
      {9, DEV_KIND_LOCAL, 0, 0, 0, 0, 1},
      {9, DEV_KIND_CLOUD, 0, 2, 0, 2, 1},
      {4, DEV_KIND_LOCAL, 0, 0, 0, 0, 0},
      {4, DEV_KIND_CLOUD, 0, 0, 0, 0, 1},
      {1, DEV_KIND_CLOUD, 0, 0, 0, 0, 0},
      {1, DEV_KIND_LOCAL, 0, 0, 0, 0, 0},
      {6, DEV_KIND_LOCAL, 0, 12, 6, 6, 0},   // page 2 full, its large pane selected
      {6, DEV_KIND_LOCAL, 0, 12, 7, 7, 1},
      {8, DEV_KIND_LOCAL, 0, 0, 8, 8, 0},
      {64, DEV_KIND_LOCAL, DEV_FEATURE_MAIN_STREAM_ONLY, 0, 0, 0, 0},
      {64, DEV_KIND_CLOUD, 0, 0, 0, 0, 1},
  };
  for (const StreamCase& c : table) {
    GridFixture f;
    std::vector<DevInfoPtr> keep;
    f.grid->setSelectedPane(c.selected);
    f.grid->setSplitScreen(c.layout, false);
    for (int i = 0; i < c.busyUpTo; ++i) {
      keep.push_back(makeDevice(QByteArray("busy").append(QByteArray::number(i)).constData()));
      f.pane(i)->startRealPlay(keep.back().get(), 1);
    }
    DevInfoPtr dev = makeDevice("new", c.kind);
    dev->feature = c.feature;
    EXPECT_EQ(f.grid->startPreview(dev.get()), 0);
    int at = -1;
    ASSERT_TRUE(f.grid->findPaneOfDevice(dev.get(), &at)) << "layout " << c.layout;
    EXPECT_EQ(at, c.wantPane) << "layout " << c.layout;
    EXPECT_EQ(f.pane(at)->stream, c.wantStream) << "layout " << c.layout << " kind " << c.kind;
    EXPECT_EQ(f.grid->playStateChangedFlag(), 1);
  }
}

TEST(Grid, PreviewOfAShownDeviceOnlySelectsIt) {
  GridFixture f;
  DevInfoPtr cam = makeDevice("cam");
  f.pane(12 % 9)->startRealPlay(cam.get(), 1);
  const int before = f.pane(3)->log.size();
  EXPECT_EQ(f.grid->startPreview(cam.get()), 0);
  EXPECT_EQ(f.pane(3)->log.size(), before);
  QWidget* sel = nullptr;
  int idx = -1;
  f.grid->getSelectedPane(&sel, &idx);
  EXPECT_EQ(idx, 3);
  EXPECT_EQ(f.grid->startPreview(nullptr), -1);
}

TEST(Grid, StopPreviewsByGroupAndDevice) {
  GridFixture f;
  DevInfoPtr a = makeDevice("a");
  DevInfoPtr b = makeDevice("b");
  fitText(a->groupName, "Yard");
  fitText(b->groupName, "Hall");
  f.pane(0)->startRealPlay(a.get(), 1);
  f.pane(1)->startRealPlay(b.get(), 1);
  f.pane(1)->message = "x";
  f.grid->stopAllPreview("Yard", 1);
  EXPECT_FALSE(f.pane(0)->realPlay);
  EXPECT_TRUE(f.pane(1)->realPlay);
  EXPECT_TRUE(f.pane(1)->message.isEmpty());
  EXPECT_EQ(f.grid->stopDevicePreview(a.get()), -2);
  EXPECT_EQ(f.grid->stopDevicePreview(b.get()), 0);
  EXPECT_EQ(f.grid->getRealPlayCount(), 0);
}

// A device shown in two panes, or an NVR channel shown twice, stops in every
// pane that plays it (its removal, rename or move stops it); the NVR's other
// channel and another device go on.
TEST(Grid, StopPreviewOfADeviceStopsEveryPaneThatPlaysIt) {
  GridFixture f;
  DevInfoPtr cam = makeDevice("cam");
  DevInfoPtr other = makeDevice("other");
  DevInfoPtr ch2 = makeDevice("nvr", DEV_KIND_LOCAL_NVR, 2);
  DevInfoPtr ch3 = makeDevice("nvr", DEV_KIND_LOCAL_NVR, 3);
  // A record of the same key and channel, as another copy of it hands over.
  DevInfoPtr ch2Copy = makeDevice("nvr", DEV_KIND_LOCAL_NVR, 2);
  const struct {
    int pane;
    ORV_DEV_INFO* dev;
  } shown[] = {{0, cam.get()}, {4, cam.get()}, {1, ch2.get()}, {5, ch2.get()}, {2, ch3.get()}, {3, other.get()}};
  for (const auto& s : shown) f.pane(s.pane)->startRealPlay(s.dev, 1);
  ASSERT_EQ(f.grid->getRealPlayCount(), 6);

  EXPECT_EQ(f.grid->stopDevicePreview(cam.get()), 0);
  EXPECT_EQ(f.grid->stopDevicePreview(ch2Copy.get()), 0);
  for (const auto& s : shown) {
    const bool stays = s.dev == ch3.get() || s.dev == other.get();
    EXPECT_EQ(f.pane(s.pane)->realPlay, stays) << "pane " << s.pane;
  }
  EXPECT_EQ(f.grid->getRealPlayCount(), 2);
  EXPECT_EQ(f.grid->stopDevicePreview(cam.get()), -2);  // nothing left playing it
}

TEST(Grid, PagingSlotsAndThePageSignal) {
  GridFixture f;
  QSignalSpy pages(f.grid, &MainviewVideoWidget::signalUpdatePageInfo);
  f.grid->onPreviousPage();
  EXPECT_EQ(pages.count(), 0);
  EXPECT_EQ(f.services->turns, 0);
  f.grid->onNextPage();
  ASSERT_EQ(pages.count(), 1);
  EXPECT_EQ(pages.last().at(0).toInt(), 2);
  EXPECT_EQ(pages.last().at(1).toInt(), 8);
  EXPECT_EQ(shownPanes(f).first(), 9);
  EXPECT_EQ(f.services->turns, 1);
  EXPECT_EQ(f.grid->pageChangedFlag(), 1);
  f.grid->onSkipPage(8);
  EXPECT_EQ(shownPanes(f), QList<int>{63});
  f.grid->onNextPage();  // on the last page: nothing
  EXPECT_EQ(f.services->turns, 1);
  const int n = pages.count();
  f.grid->onSkipPage(0);
  EXPECT_EQ(pages.count(), n);
}

TEST(Grid, SelectingADevicePaneTurnsToItsPage) {
  GridFixture f;
  DevInfoPtr nvr = makeDevice("nvr", DEV_KIND_LOCAL_NVR);
  DevInfoPtr ch3 = makeDevice("nvr-CH-3", DEV_KIND_LOCAL_NVR, 3);
  DevInfoPtr ch5 = makeDevice("nvr-CH-5", DEV_KIND_LOCAL_NVR, 5);
  std::strcpy(ch3->key, "nvr");
  std::strcpy(ch5->key, "nvr");
  f.pane(20)->startRealPlay(ch3.get(), 1);
  f.pane(30)->startRealPlay(ch5.get(), 1);
  EXPECT_EQ(f.grid->selectPaneOfDevice(ch5.get()), 0);
  int idx = -1;
  f.grid->getSelectedPane(nullptr, &idx);
  EXPECT_EQ(idx, 30);
  EXPECT_TRUE(f.pane(30)->checked);
  EXPECT_FALSE(f.pane(30)->isHidden());
  EXPECT_EQ(f.grid->selectPaneOfDevice(nullptr), -1);
}

TEST(Grid, PaneUnderAPoint) {
  GridFixture f;
  f.grid->move(10, 20);
  f.grid->setSplitScreen(4, false);
  QWidget* p = nullptr;
  int idx = -1;
  EXPECT_EQ(f.grid->paneAt(&p, &idx, 10 + 600, 20 + 100), 0);
  EXPECT_EQ(idx, 1);
  idx = -7;
  EXPECT_EQ(f.grid->paneAt(&p, &idx, 10 + 500, 20 + 100), -1);  // the gap between panes
  EXPECT_EQ(idx, -7);
  f.grid->setSplitScreen(1, false);
  EXPECT_EQ(f.grid->paneAt(&p, &idx, -100, -100), 0);
}

// The live view page's side: what the grid posts to it.
class PageProbe : public QWidget {
 public:
  QList<qint64> fullScreen;
 protected:
  void customEvent(QEvent* e) override {
    if (e->type() == static_cast<QEvent::Type>(EVENT_FULL_SCREEN)) fullScreen << static_cast<KalmoraEvent*>(e)->param1();
  }
};

TEST(Grid, EscapeAsksThePageToLeaveFullScreenAndOtherKeysStop) {
  PageProbe page;
  auto services = std::make_shared<FakeServices>();
  auto* grid = new MainviewVideoWidget(&page, services, false);
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
  QApplication::sendEvent(grid, &esc);
  QApplication::sendEvent(grid, &other);
  EXPECT_TRUE(other.isAccepted());
  QApplication::processEvents();
  EXPECT_EQ(page.fullScreen, QList<qint64>{0});
}

// The NVR configuration window is not built with the grid (the start does not
// need it) but when first asked for, hidden, and then kept.
TEST(Grid, TheNvrWindowIsMadeWhenFirstAskedForAndKept) {
  GridFixture f;
  EXPECT_TRUE(f.grid->findChildren<CNVRConfig*>().isEmpty());
  CNVRConfig* window = f.grid->nvrConfig();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isHidden());
  EXPECT_EQ(window, f.grid->nvrConfig());
  EXPECT_EQ(1, f.grid->findChildren<CNVRConfig*>().size());
  EXPECT_EQ(window, CNVRConfig::instance());
}

// The device tree asks for the program's NVR window by CNVRConfig::instance():
// the grid makes it then.
TEST(Grid, TheNvrWindowIsMadeWhenTheTreeAsksForIt) {
  GridFixture f;
  CNVRConfig* window = CNVRConfig::instance();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->parentWidget(), f.grid);
  EXPECT_EQ(window, f.grid->nvrConfig());
}

TEST(Grid, EveryShowRefreshesTheLayoutWithoutSwitchingStreams) {
  GridFixture f;
  DevInfoPtr cam = makeDevice("cam");
  f.pane(0)->startRealPlay(cam.get(), 0);
  f.page.show();
  ASSERT_TRUE(waitUntil([&] { return f.pane(0)->geometry() == QRect(1, 1, 331, 198); }));
  EXPECT_EQ(f.pane(0)->stream, 0);  // layout 9 would want the sub stream, but a refresh switches nothing
  EXPECT_TRUE(f.pane(9)->isHidden());
}

// The periodic repaint: playing panes are painted every tick (a stream that
// stops is noticed by the paint); a pane that drew a new picture within the
// tick is left alone; a pane that plays nothing is not painted by it.
TEST(Grid, PeriodicRepaintSkipsPanesThatJustDrewAPicture) {
  GridFixture f;
  f.grid->setSplitScreen(4, true);
  f.page.show();
  FakePane* fresh = f.pane(0);
  FakePane* stale = f.pane(1);
  FakePane* idle = f.pane(2);
  fresh->realPlay = stale->realPlay = true;
  fresh->freshPicture = true;
  // The show and the layout paint every pane alike; the periodic repaint
  // only the stale one.
  ASSERT_TRUE(waitUntil([&] { return stale->paints >= idle->paints + 5; }))
      << "stale pane painted " << stale->paints << " times, the idle one " << idle->paints;
  EXPECT_EQ(fresh->paints, idle->paints) << "a pane that just drew a picture is painted again by the tick";
  EXPECT_EQ(fresh->askedWithinMs, 40) << "asked for the tick's own interval";
  const int fresh0 = fresh->paints;

  fresh->freshPicture = false;  // its pictures stopped: the tick paints it again
  ASSERT_TRUE(waitUntil([&] { return fresh->paints > fresh0; })) << "no paint of a pane whose pictures stopped";
}

TEST(Grid, RecordSnapshotsSwap) {
  GridFixture f;
  f.previewAnswered(3, "/tmp/p3.jpg");
  waitUntil([] { return true; });
  f.grid->swapRecordSnapshots(3, 7);
  EXPECT_EQ(f.grid->recordSnapshots().value(7).path, "/tmp/p3.jpg");
  EXPECT_FALSE(f.grid->recordSnapshots().contains(3));
}

// A recording's preview, once its picture is written, is in the journal of
// running recordings as what it is: a next start after a kill removes that
// picture and no other put under its name.
TEST(Grid, ARecordingsPreviewWrittenIsInTheJournalAsWhatItIs) {
  const QString root = QString::fromStdString(os::dataRoot());
  ASSERT_FALSE(root.isEmpty());
  QTemporaryDir dir;
  const QString preview = dir.filePath("Capture3_20261230120000100.jpg");
  const auto entry = [&] {
    QFile j(recjournal::journalPath(root));
    if (!j.open(QIODevice::ReadOnly)) return QJsonObject();
    for (const QJsonValue& v : QJsonDocument::fromJson(j.readAll()).object().value("previews").toArray())
      if (v.toObject().value("path").toString() == preview) return v.toObject();
    return QJsonObject();
  };
  recjournal::notePreview(preview);  // as the pane does before it asks for the picture
  ASSERT_TRUE(waitUntil([&] { return !entry().isEmpty(); }, 5000)) << "the journal does not name the preview";
  EXPECT_FALSE(entry().contains("sha256")) << "known before it was written";
  const QByteArray picture("the preview's picture");
  {
    QFile p(preview);
    ASSERT_TRUE(p.open(QIODevice::WriteOnly) && p.write(picture) == picture.size());
  }
  GridFixture f;
  f.previewAnswered(3, preview);
  ASSERT_TRUE(waitUntil([&] { return entry().contains("sha256"); }, 5000))
      << "the journal keeps nothing of the picture written: "
      << QJsonDocument(entry()).toJson(QJsonDocument::Compact).toStdString();
  EXPECT_EQ(entry().value("size").toDouble(), picture.size());
  EXPECT_EQ(entry().value("sha256").toString(),
            QString::fromLatin1(QCryptographicHash::hash(picture, QCryptographicHash::Sha256).toHex()));
  recjournal::forgetPreview(preview);
  EXPECT_TRUE(waitUntil([&] { return entry().isEmpty(); }, 5000)) << "a preview forgotten stays in the journal";
}

// ---- patrol ----

struct PatrolFixture : GridFixture {
  PatrolFixture(int count, int layout) {
    for (int i = 0; i < count; ++i) {
      devs.push_back(makeDevice(QByteArray("dev").append(QByteArray::number(i)).constData()));
      list.append(devs.back().get());
    }
    grid->setSplitScreen(layout, false);
  }
  QStringList shownKeys() {
    QStringList out;
    for (int i : grid->patrolDevices().isEmpty() ? QList<int>() : QList<int>()) (void)i;
    for (int i = 0; i < 64; ++i) {
      if (pane(i)->realPlay && pane(i)->dev) out << QString::fromUtf8(pane(i)->dev->key);
    }
    return out;
  }
  std::vector<DevInfoPtr> devs;
  QVector<ORV_DEV_INFO*> list;
};

TEST(GridPatrol, TenDevicesInLayoutFourRotate) {
  PatrolFixture f(10, 4);
  f.grid->startPatrol(f.list, 0);
  const std::vector<QStringList> steps = {
      {"dev0", "dev1", "dev2", "dev3"},
      {"dev4", "dev5", "dev6", "dev7"},
      {"dev8", "dev9"},
      {"dev0", "dev1", "dev2", "dev3"},
  };
  for (size_t s = 0; s < steps.size(); ++s) {
    if (s > 0) f.grid->patrolNext(f.list);
    EXPECT_EQ(f.shownKeys(), steps[s]) << "step " << s;
  }
  EXPECT_NE(f.grid->patrolTimerId(), 0);
  EXPECT_TRUE(f.pane(0)->purchaseHidden);
  EXPECT_EQ(f.services->liveView.patrolOn, 1);
}

TEST(GridPatrol, OfflineOnlyListsChangeNothing) {
  PatrolFixture f(3, 4);
  for (auto& d : f.devs) d->devIsOnline = 0;
  DevInfoPtr shown = makeDevice("shown");
  f.pane(0)->startRealPlay(shown.get(), 0);
  f.grid->startPatrol(f.list, 0);
  f.grid->patrolNext(f.list);
  EXPECT_EQ(f.shownKeys(), QStringList{"shown"});
}

TEST(GridPatrol, OnePageIsNotInterruptedAndAStoppedPanePlaysAgain) {
  PatrolFixture f(3, 4);
  f.grid->startPatrol(f.list, 0);
  const int starts = f.pane(0)->log.filter("start").size();
  f.grid->patrolNext(f.list);
  EXPECT_EQ(f.pane(0)->log.filter("start").size(), starts);
  EXPECT_EQ(f.pane(0)->log.filter("stop").size(), 0);
  // The idle stop (or the user) ends one pane: the next step brings it back.
  f.pane(1)->stopRealPlay(1);
  f.grid->patrolNext(f.list);
  EXPECT_EQ(f.shownKeys(), (QStringList{"dev0", "dev1", "dev2"}));
  EXPECT_EQ(f.pane(0)->log.filter("stop").size(), 0);
}

TEST(GridPatrol, SharedDevicesWithoutPreviewAndNvrParentsAreSkipped) {
  PatrolFixture f(0, 4);
  DevInfoPtr shared = makeDevice("shared", DEV_KIND_CLOUD);
  fitText(shared->sharePermission, "004");
  DevInfoPtr nvr = makeDevice("nvr", DEV_KIND_LOCAL_NVR);
  DevInfoPtr ch = makeDevice("nvr", DEV_KIND_LOCAL_NVR, 2);
  DevInfoPtr cam = makeDevice("cam");
  QVector<ORV_DEV_INFO*> list{shared.get(), nvr.get(), ch.get(), cam.get()};
  f.grid->startPatrol(list, 16);
  EXPECT_EQ(f.grid->getScreenNumber(), 16);
  EXPECT_EQ(f.shownKeys(), (QStringList{"nvr", "cam"}));
}

TEST(GridPatrol, StopAndRestartKeepOneTimer) {
  PatrolFixture f(5, 4);
  f.grid->startPatrol(f.list, 0);
  const int first = f.grid->patrolTimerId();
  f.grid->startPatrol(f.list, 0);  // a second start replaces the timer
  EXPECT_NE(f.grid->patrolTimerId(), 0);
  EXPECT_TRUE(f.grid->isPatrolling());
  (void)first;
  f.grid->stopPatrol();
  EXPECT_EQ(f.grid->patrolTimerId(), 0);
  EXPECT_FALSE(f.pane(0)->purchaseHidden);
  EXPECT_FALSE(f.shownKeys().isEmpty());  // the last step keeps playing
  EXPECT_EQ(f.services->liveView.patrolOn, 0);
}

TEST(GridPatrol, ASecondStartLeavesOnePatrolTimer) {
  PatrolFixture f(5, 4);
  f.services->interval = 15;
  auto patrolTimers = [&] {
    int n = 0;
    for (const QAbstractEventDispatcher::TimerInfo& t : QAbstractEventDispatcher::instance()->registeredTimers(f.grid)) {
      if (t.interval == 15000) ++n;
    }
    return n;
  };
  f.grid->startPatrol(f.list, 0);
  f.grid->startPatrol(f.list, 0);
  EXPECT_EQ(patrolTimers(), 1);
  // Each tick of the patrol timer goes to the main window once.
  QTimerEvent tick(f.grid->patrolTimerId());
  QApplication::sendEvent(f.grid, &tick);
  EXPECT_EQ(f.services->ticks, 1);
  f.grid->stopPatrol();
  EXPECT_EQ(patrolTimers(), 0);
}

TEST(GridPatrol, StopSaveTimersEndsThePatrol) {
  PatrolFixture f(5, 4);
  f.grid->startPatrol(f.list, 0);
  f.grid->stopSaveTimers();
  EXPECT_FALSE(f.grid->isPatrolling());
  EXPECT_EQ(f.grid->patrolTimerId(), 0);
  EXPECT_EQ(f.grid->saveCheckTimerId(), 0);
  EXPECT_EQ(f.services->patrolStates.last(), false);
}

TEST(GridPatrol, IntervalIsKeptInBounds) {
  EXPECT_EQ(MainviewVideoWidget::patrolIntervalSeconds(0), 10);
  EXPECT_EQ(MainviewVideoWidget::patrolIntervalSeconds(20), 20);
  EXPECT_EQ(MainviewVideoWidget::patrolIntervalSeconds(100000), 3600);
}

// ---- talk-back ----

struct TalkFixture : GridFixture {
  TalkFixture() {
    registry = std::make_unique<DeviceRegistry>();
    services->reg = registry.get();
    nvr = makeDevice("nvr", DEV_KIND_LOCAL_NVR);
    nvr->loginHandle = 77;
    nvr->capAudioSupport = true;
    ch2 = makeDevice("nvr-CH-2", DEV_KIND_LOCAL_NVR, 2);
    ch2->loginHandle = 77;
    ch3 = makeDevice("nvr-CH-3", DEV_KIND_LOCAL_NVR, 3);
    ch3->loginHandle = 77;
    cloud = makeDevice("CL1", DEV_KIND_CLOUD);
    registry->addDevInfo("CL1", cloud);
  }
  int event(int code, const char* data = nullptr, ORV_DEV_INFO* dev = nullptr) {
    DeviceEventRecord rec{0, code, const_cast<char*>(data), 0};
    rec.loginHandle = 77;
    return grid->onDeviceEvent(dev ? dev : nvr.get(), &rec);
  }
  QByteArray answer(const char* devId, int result) {
    QByteArray rec(kTalkAnswerRecordSize, '\0');
    std::memcpy(rec.data(), devId, std::strlen(devId));
    std::memcpy(rec.data() + 32, &result, 4);
    std::memcpy(rec.data() + 60, "AAC", 3);
    int rate = 8000, bits = 16, channels = 1;
    std::memcpy(rec.data() + 92, &rate, 4);
    std::memcpy(rec.data() + 96, &bits, 4);
    std::memcpy(rec.data() + 100, &channels, 4);
    return rec;
  }
  std::unique_ptr<DeviceRegistry> registry;
  DevInfoPtr nvr, ch2, ch3, cloud;
};

TEST(GridTalk, OpenedEventTurnsOnTheAskingChannelOnly) {
  TalkFixture f;
  f.pane(0)->startRealPlay(f.ch2.get(), 1);
  f.pane(1)->startRealPlay(f.ch3.get(), 1);
  f.ch3->talkState = 2;
  f.pane(1)->talkCh = 3;
  f.event(6, "audiotype=1,samplerate=8000,bits=16,channels=1,");
  EXPECT_EQ(f.ch3->talkState, 3);
  EXPECT_EQ(f.ch2->talkState, 0);
  ASSERT_EQ(f.services->captures.size(), 1u);
  EXPECT_EQ(f.services->captures[0].audioType, 1);
  EXPECT_EQ(f.services->captures[0].sampleRate, 8000);
  EXPECT_EQ(f.services->captures[0].encoderPort, 1);
  EXPECT_EQ(f.grid->getTalkingDevice(), f.ch3.get());
}

TEST(GridTalk, MalformedParametersEndTheTalk) {
  TalkFixture f;
  f.pane(0)->startRealPlay(f.ch2.get(), 1);
  f.ch2->talkState = 2;
  f.pane(0)->talkCh = 2;
  f.event(6, "audiotype=1,samplerate=8000,bits=16,channels=1");  // no closing comma
  EXPECT_EQ(f.ch2->talkState, 0);
  EXPECT_TRUE(f.services->captures.empty());
  EXPECT_EQ(f.grid->messageBox()->text(), "Failed to open the talkback!");
}

TEST(GridTalk, FailureEventsReachPanesBeyondTheLayoutCount) {
  TalkFixture f;
  f.grid->setSplitScreen(4, false);
  f.pane(40)->startRealPlay(f.ch2.get(), 1);
  f.ch2->talkState = 2;
  f.pane(40)->talkCh = 2;
  f.event(7);
  EXPECT_EQ(f.ch2->talkState, 0);
  EXPECT_EQ(f.grid->messageBox()->text(), "Failed to open the talkback!");
}

TEST(GridTalk, CloudAnswerOpensOnlyForAPaneThatAsked) {
  TalkFixture f;
  f.pane(2)->startRealPlay(f.cloud.get(), 1);
  QByteArray rec = f.answer("CL1", 0);
  TAuxResponseInfo resp;
  resp.responseType = 8198;
  resp.data = rec.data();
  resp.length = rec.size();
  f.grid->onCloudTalkResponse(&resp);
  EXPECT_EQ(f.cloud->talkState, 0);  // never asked: the microphone stays closed
  EXPECT_TRUE(f.services->captures.empty());
  f.cloud->talkState = 2;
  resp.length = kTalkAnswerRecordSize - 1;  // a short record is not read
  f.grid->onCloudTalkResponse(&resp);
  EXPECT_EQ(f.cloud->talkState, 2);
  resp.length = rec.size();
  f.grid->onCloudTalkResponse(&resp);
  EXPECT_EQ(f.cloud->talkState, 3);
  ASSERT_EQ(f.services->captures.size(), 1u);
  EXPECT_EQ(f.services->captures[0].devices, f.cloud.get());
  f.cloud->talkState = 1;  // the pane asked to stop
  QByteArray stop = f.answer("CL1", 5);
  resp.responseType = 8199;
  resp.data = stop.data();
  f.grid->onCloudTalkResponse(&resp);
  EXPECT_EQ(f.grid->messageBox()->text(), "Close the talkback failed!");
}

// The device opened its side but no capture runs here (no microphone, or a
// format from the cloud the capture cannot take): the pane does not show a
// talk that carries nothing; the talk is closed on the device and the box
// says why.
TEST(GridTalk, ATalkTheCaptureCannotCarryIsClosedAndSaysWhy) {
  struct Case {
    const char* what;
    bool cloud;
    int captureResult;
    int rate;
    const char* text;
  };
  const Case cases[] = {
      {"local, no microphone", false, -1, 8000, "The microphone could not be opened; the talkback was closed."},
      {"cloud, no microphone", true, -1, 8000, "The microphone could not be opened; the talkback was closed."},
      {"cloud, a rate of 2^31-1", true, 0, 2147483647, "Failed to open the talkback!"},
      {"cloud, a rate of 0", true, 0, 0, "Failed to open the talkback!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TalkFixture f;
    f.services->captureResult = c.captureResult;
    ORV_DEV_INFO* dev = c.cloud ? f.cloud.get() : f.ch2.get();
    FakePane* p = f.pane(1);
    p->startRealPlay(dev, 1);
    dev->talkState = 2;
    p->talkCh = c.cloud ? -1 : 2;
    if (c.cloud) {
      QByteArray rec = f.answer("CL1", 0);
      std::memcpy(rec.data() + 92, &c.rate, 4);
      TAuxResponseInfo resp;
      resp.responseType = 8198;
      resp.data = rec.data();
      resp.length = rec.size();
      f.grid->onCloudTalkResponse(&resp);
    } else {
      f.event(6, "audiotype=0,samplerate=8000,bits=16,channels=1,");
    }
    EXPECT_EQ(dev->talkState, 0) << "the pane shows a talk no microphone carries";
    EXPECT_TRUE(f.services->captures.empty());
    EXPECT_TRUE(p->log.contains("stopTalk")) << "the device's side stays open: " << p->log.join(", ").toStdString();
    EXPECT_EQ(f.grid->messageBox()->text(), c.text);
    EXPECT_FALSE(f.grid->isAnyTalking());
  }
}

// A stop answer is taken by a pane that asked to stop; a late one of an
// earlier stop leaves a talk opened since.
TEST(GridTalk, ACloudStopAnswerEndsOnlyAClosingTalk) {
  TalkFixture f;
  f.pane(2)->startRealPlay(f.cloud.get(), 1);
  f.cloud->talkState = 3;  // talking again after an earlier stop
  QByteArray stopped = f.answer("CL1", 0);
  TAuxResponseInfo resp;
  resp.responseType = 8199;
  resp.data = stopped.data();
  resp.length = stopped.size();
  f.grid->onCloudTalkResponse(&resp);
  EXPECT_EQ(f.cloud->talkState, 3) << "a late stop answer turned off a running talk";
  QByteArray refused = f.answer("CL1", 5);
  resp.data = refused.data();
  f.grid->onCloudTalkResponse(&resp);
  EXPECT_TRUE(f.grid->messageBox()->text().isEmpty()) << f.grid->messageBox()->text().toStdString();
  // The answer of this pane's own stop.
  f.cloud->talkState = 1;
  f.grid->onCloudTalkResponse(&resp);
  EXPECT_EQ(f.grid->messageBox()->text(), "Close the talkback failed!");
  resp.data = stopped.data();
  f.grid->onCloudTalkResponse(&resp);
  EXPECT_EQ(f.cloud->talkState, 0);
}

TEST(GridTalk, StopAllTalkAndCloseSound) {
  TalkFixture f;
  f.pane(4)->startRealPlay(f.ch2.get(), 1);
  f.ch2->talkState = 3;
  f.grid->stopAllTalk();
  EXPECT_EQ(f.ch2->talkState, 1);
  EXPECT_EQ(f.services->captureStops, 1);
  f.pane(5)->startRealPlay(f.cloud.get(), 1);
  f.pane(5)->sound = true;
  f.grid->setSoundOn(true);
  f.grid->closeSound();
  EXPECT_FALSE(f.pane(5)->sound);
  EXPECT_FALSE(f.grid->soundOn());
  EXPECT_EQ(f.services->audioStops, 1);
}

TEST(GridTalk, StreamMessageSetsThePlayResult) {
  TalkFixture f;
  DevInfoPtr cam = makeDevice("cam");
  cam->stream[1].iStreamHandle = 501;
  f.pane(3)->startRealPlay(cam.get(), 1);
  DeviceEventRecord rec{501, 76, const_cast<char*>("<ROOT><MESSAGE_HEADER Msg_flag=\"-12\"/></ROOT>"), 0};
  f.grid->onDeviceEvent(cam.get(), &rec);
  EXPECT_TRUE(f.pane(3)->log.contains("result -12"));
}

// ---- relays ----

TEST(GridRelays, ReplayRequestGoesToTheFirstPlayingPane) {
  GridFixture f;
  DevInfoPtr cam = makeDevice("C9");
  f.pane(3)->startRealPlay(cam.get(), 1);
  f.pane(7)->startRealPlay(cam.get(), 1);
  f.grid->onCloudReplayRequest("C9");
  f.grid->onCloudReplayRequest(nullptr);
  EXPECT_TRUE(f.pane(3)->log.contains("replay"));
  EXPECT_FALSE(f.pane(7)->log.contains("replay"));
}

// ---- idle stop ----

TEST(GridIdleStop, MessagesReachIdleStopPanesOnly) {
  GridFixture f;
  DevInfoPtr battery = makeDevice("bat", DEV_KIND_CLOUD);
  DevInfoPtr mains = makeDevice("mains");
  f.pane(0)->startRealPlay(battery.get(), 1);
  f.pane(0)->idleStop = true;
  f.pane(1)->startRealPlay(mains.get(), 1);
  f.grid->onShowMouseMonitorMessage("15", false);
  EXPECT_EQ(f.pane(0)->message, "15");
  EXPECT_TRUE(f.pane(1)->message.isEmpty());
  f.grid->onClearMonitorMessage();
  EXPECT_TRUE(f.pane(0)->message.isEmpty());
  f.grid->onShowMouseMonitorMessage("stop", true);
  EXPECT_FALSE(f.pane(0)->realPlay);
  EXPECT_EQ(f.pane(0)->message, "stop");
  EXPECT_TRUE(f.pane(1)->realPlay);
}

// ---- capture and recording results ----

TEST(GridResults, SinglePaneResultsAreShownAtOnce) {
  GridFixture f;
  f.grid->onCaptured(false, "", 4, true);
  ASSERT_EQ(f.services->dialogs.size(), 1);
  EXPECT_EQ(f.services->dialogs[0].first, 0);
  EXPECT_EQ(f.services->dialogs[0].second[0].errorText, "Failure!");
  f.grid->onCaptured(false, "", 4, false);  // a silent failure leaves no trace
  EXPECT_TRUE(f.grid->recordSnapshots().isEmpty());
  QTemporaryDir dir;
  const QString file = dir.filePath("a.mp4");
  ASSERT_TRUE(QFile(file).open(QIODevice::WriteOnly));
  f.grid->onManualRecordFinished(file, 4, true);
  ASSERT_EQ(f.services->dialogs.size(), 2);
  EXPECT_EQ(f.services->dialogs[1].first, 1);
}

// A recording's result is shown as saved only for a file that is there: a
// recording that wrote none (no path, or a path with nothing at it) is never
// listed under a save path. Stopped by the user, its pane says why itself, so
// no result comes up; in the one-click list it stands as a failure.
TEST(GridResults, ARecordingThatLeftNoFileIsNeverShownAsSaved) {
  QTemporaryDir dir;
  const QString saved = dir.filePath("Record1_x.mp4");
  ASSERT_TRUE(QFile(saved).open(QIODevice::WriteOnly));
  struct Case {
    const char *name;
    QString path;
    bool hint;
    int dialogs;          // results shown at once
    bool listed;          // kept for the one-click list
    QString shownPath;    // the entry's save path
    bool failure;         // the entry says no file was written
  } cases[] = {{"file, one pane", saved, true, 1, false, saved, false},
               {"file, one-click", saved, false, 0, true, saved, false},
               {"none, one pane", QString(), true, 0, false, QString(), false},
               {"none, one-click", QString(), false, 0, true, QString(), true},
               {"gone with its folder, one pane", dir.filePath("gone/Record1_y.mp4"), true, 1, false, QString(), true},
               {"gone with its folder, one-click", dir.filePath("gone/Record1_y.mp4"), false, 0, true, QString(), true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    GridFixture f;
    const QString preview = dir.filePath(QString("preview-%1.jpg").arg(c.name));
    ASSERT_TRUE(QFile(preview).open(QIODevice::WriteOnly));
    f.previewAnswered(2, preview);  // the recording's preview picture
    f.grid->onManualRecordFinished(c.path, 2, c.hint);
    ASSERT_EQ(f.services->dialogs.size(), c.dialogs);
    const QList<BatchPathInfo> entries = c.dialogs ? f.services->dialogs[0].second : f.grid->recordResults();
    ASSERT_EQ(entries.size(), c.dialogs || c.listed ? 1 : 0);
    if (c.hint) EXPECT_FALSE(QFile::exists(preview)) << "the preview picture was left behind";
    if (entries.isEmpty()) continue;
    EXPECT_EQ(entries[0].filePath, c.shownPath);
    EXPECT_EQ(entries[0].errorText.isEmpty(), !c.failure) << entries[0].errorText.toStdString();
    if (c.failure) {
      // A named file that is not there went with its folder, and says which
      // (its folder moved to another drive or removed: the system does not
      // say which, so it is not called lost).
      EXPECT_EQ(entries[0].errorText, c.path.isEmpty()
                                          ? QString("No file was written.")
                                          : QString("%1 is no longer there: its folder was moved to another drive or "
                                                    "removed while it was written.")
                                                .arg(c.path));
    }
  }
}

TEST(GridResults, ResultsWhileTheDialogIsOpenComeAfterIt) {
  GridFixture f;
  int depth = 0;
  int maxDepth = 0;
  f.services->onDialog = [&] {
    ++depth;
    maxDepth = std::max(maxDepth, depth);
    if (f.services->dialogs.size() == 1) f.grid->onCaptured(true, "/p/b.jpg", 2, true);
    --depth;
  };
  f.grid->onCaptured(true, "/p/a.jpg", 1, true);
  EXPECT_EQ(maxDepth, 1);
  ASSERT_EQ(f.services->dialogs.size(), 2);
  EXPECT_EQ(f.services->dialogs[1].second[0].filePath, "/p/b.jpg");
}

TEST(GridResults, OneClickCaptureCollectsAndKeepsLatePictures) {
  GridFixture f;
  f.grid->setResultWindowMs(0);
  f.grid->setSplitScreen(9, false);
  f.pane(0)->frames = true;
  f.pane(1)->frames = true;
  f.pane(20)->frames = true;  // hidden: not asked
  f.grid->oneClickCapture();
  EXPECT_TRUE(f.pane(0)->log.contains("snap 0"));
  EXPECT_FALSE(f.pane(20)->log.contains("snap 0"));
  f.grid->onCaptured(true, "/p/0.jpg", 0, false);  // inside the window
  ASSERT_TRUE(waitUntil([&] { return f.services->dialogs.size() == 1; }));
  EXPECT_EQ(f.services->dialogs[0].second.size(), 1);
  // Pane 1's picture comes late: it is shown, never taken as a preview.
  f.grid->onCaptured(true, "/p/1.jpg", 1, false);
  ASSERT_TRUE(waitUntil([&] { return f.services->dialogs.size() == 2; }));
  EXPECT_EQ(f.services->dialogs[1].second[0].filePath, "/p/1.jpg");
  EXPECT_FALSE(f.grid->recordSnapshots().contains(1));
}

// A one-click picture that is never taken (the stream stopped sending; a raw
// dump, which is never answered) takes no later picture of the pane for its
// own: the recording's preview that comes next stays the preview.
TEST(GridResults, AnUnansweredOneClickPictureTakesNoOtherPictureForItsOwn) {
  for (const char* format : {"jpg", "yuv"}) {
    SCOPED_TRACE(format);
    GridFixture f;
    f.grid->setResultWindowMs(0);
    f.grid->setSplitScreen(9, false);
    f.pane(0)->frames = true;
    f.pane(0)->snapFormat = format;
    std::vector<std::pair<int, int>> finished;
    QObject::connect(f.grid, &MainviewVideoWidget::oneClickCaptureFinished,
                     [&](int taken, int failed) { finished.emplace_back(taken, failed); });
    f.grid->oneClickCapture();
    ASSERT_TRUE(waitUntil([&] { return !finished.empty(); }));
    EXPECT_EQ(finished[0], std::make_pair(0, 0));
    // The recording started on the pane takes its preview; it answers first.
    f.previewAnswered(0, "/p/0-preview.jpg");
    EXPECT_EQ(f.grid->recordSnapshots().value(0).path, "/p/0-preview.jpg");
    QCoreApplication::processEvents();
    EXPECT_TRUE(f.services->dialogs.empty()) << "the preview was shown as the one-click picture";
    // The one-click picture, once its stream sends again, is still the user's.
    if (QString(format) == "jpg") {
      f.grid->onCaptured(true, "/p/0.jpg", 0, false);
      ASSERT_TRUE(waitUntil([&] { return f.services->dialogs.size() == 1; }));
      EXPECT_EQ(f.services->dialogs[0].second[0].filePath, "/p/0.jpg");
      EXPECT_EQ(f.grid->recordSnapshots().value(0).path, "/p/0-preview.jpg");
    }
  }
}

// The one-click capture tells what it took: each pane asked is listed, with
// its file or its failure (a write on a full disk, a pane that refused), and
// the count reaches the console only once the results are in.
// Each pane's outcome with its reason: a picture the disk could not take, or
// one a pane refused at once (it had no picture yet), is listed with why; a
// failure of no known reason keeps the plain word.
TEST(GridResults, OneClickCaptureListsFailuresAndCountsWhatWasTaken) {
  struct Case {
    const char* what;
    bool pane0Written, pane1Asked, pane1Refused, pane1Written;
    SnapshotFailure why;
    int taken, failed;
    const char* told;
  } cases[] = {
      {"both written", true, true, false, true, SnapshotFailure::Unknown, 2, 0, ""},
      {"pane 1's disk full", true, true, false, false, SnapshotFailure::DiskFull, 1, 1, "Failure! The disk is full."},
      {"pane 1 could not write", true, true, false, false, SnapshotFailure::Unknown, 1, 1, "Failure!"},
      {"pane 1 refused at once", true, true, true, false, SnapshotFailure::NoPicture, 1, 1,
       "Failure! There is no picture to capture yet."},
      {"nothing plays", false, false, false, false, SnapshotFailure::Unknown, 0, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GridFixture f;
    f.grid->setResultWindowMs(0);
    f.grid->setSplitScreen(9, false);
    f.pane(0)->frames = c.pane0Written;
    f.pane(1)->frames = c.pane1Asked;
    f.pane(1)->snapRefused = c.pane1Refused;
    f.pane(1)->snapRefusal = static_cast<int>(c.why);
    std::vector<std::pair<int, int>> finished;
    QObject::connect(f.grid, &MainviewVideoWidget::oneClickCaptureFinished,
                     [&](int taken, int failed) { finished.emplace_back(taken, failed); });
    f.grid->oneClickCapture();
    if (c.pane0Written) f.grid->onCaptured(true, "/p/0.jpg", 0, false);
    if (c.pane1Asked && !c.pane1Refused)
      f.grid->onCaptured(c.pane1Written, "/p/1.jpg", 1, false, c.pane1Written ? 0 : static_cast<int>(c.why));
    EXPECT_TRUE(finished.empty()) << "told before the results were in";
    ASSERT_TRUE(waitUntil([&] { return !finished.empty(); }));
    EXPECT_EQ(finished, (std::vector<std::pair<int, int>>{{c.taken, c.failed}}));
    if (c.taken + c.failed == 0) {
      EXPECT_TRUE(f.services->dialogs.empty());
      continue;
    }
    ASSERT_EQ(f.services->dialogs.size(), 1);
    const QList<BatchPathInfo>& list = f.services->dialogs[0].second;
    ASSERT_EQ(list.size(), c.taken + c.failed);
    EXPECT_EQ(list[0].filePath, "/p/0.jpg");
    if (c.failed) {
      EXPECT_EQ(list[1].viewIndex, 1);
      EXPECT_TRUE(list[1].filePath.isEmpty());
      EXPECT_EQ(list[1].errorText.toStdString(), c.told);
    }
  }
}

// One pane's own snapshot that failed: the result says why.
TEST(GridResults, AFailedPaneSnapshotIsShownWithItsReason) {
  GridFixture f;
  f.grid->onCaptured(false, "/p/a.jpg", 3, true, static_cast<int>(SnapshotFailure::DiskFull));
  f.grid->onCaptured(false, QString(), 3, true, static_cast<int>(SnapshotFailure::NoPicture));
  ASSERT_EQ(f.services->dialogs.size(), 2);
  EXPECT_EQ(f.services->dialogs[0].second[0].errorText.toStdString(), "Failure! The disk is full.");
  EXPECT_EQ(f.services->dialogs[1].second[0].errorText.toStdString(), "Failure! There is no picture to capture yet.");
}

// A full disk stops the one-click recordings of all the panes: the grid says
// it in one message naming the panes' devices and the cause, not in a box
// per pane (16 stacked boxes for 16 panes). Stops that come while the
// message is open join it; once it is closed, a later stop is told anew.
TEST(GridResults, RecordingsTheLayerStoppedAreToldInOneMessage) {
  GridFixture f;
  auto visibleBoxes = [&] {
    int n = 0;
    for (QMessageBox *b : f.grid->findChildren<QMessageBox *>()) n += b->isVisible();
    return n;
  };
  struct Stop {
    int view;
    const char *name;
    int cause;  // 0 the file could not be written, 1 the disk is full, 2 the folder went
    bool kept;
    const char *why = "";  // the cause in words, where the kind's own say less
  };
  const struct {
    const char *what;
    std::vector<Stop> stops;
    const char *told;
  } cases[] = {
      {"one pane", {{3, "Door", true, true}},
       "Recording stopped (Door): the disk is full. The files play up to that moment."},
      {"panes told in their order, grouped by what they left",
       {{2, "Yard", true, false}, {0, "Door", true, true}, {1, "Hall", false, true}, {5, "Gate", true, true}},
       "Recording stopped (Door, Gate): the disk is full. The files play up to that moment.\n"
       "Recording could not start (Yard): the disk is full. No file was written.\n"
       "Recording stopped (Hall): the file could not be written. The files play up to that moment."},
      {"a folder moved away or removed while written",
       {{1, "Hall", 2, false}, {0, "Door", 2, true}, {4, "Gate", 1, true}},
       "Recording stopped (Gate): the disk is full. The files play up to that moment.\n"
       "Recording stopped (Door): its folder was moved or removed. The results say where each file is now.\n"
       "Recording stopped (Hall): its folder was moved to another drive or removed while it was written, with the "
       "files written so far."},
      {"starts refused for reasons in words: the panes of the same words share a line",
       {{1, "Hall", 0, false, "the file could not be created (Permission denied)"},
        {0, "Door", 0, false, "its stream is not playing yet"},
        {3, "Gate", 0, false, "the file could not be created (Permission denied)"},
        {2, "Yard", 1, false}},
       "Recording could not start (Yard): the disk is full. No file was written.\n"
       "Recording could not start (Door): its stream is not playing yet. No file was written.\n"
       "Recording could not start (Hall, Gate): the file could not be created (Permission denied). No file was "
       "written."},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    f.grid->messageBox()->hide();
    for (const Stop &s : c.stops) EXPECT_TRUE(f.grid->tellRecordingStopped(s.view, s.name, s.cause, s.kept, s.why));
    EXPECT_EQ(visibleBoxes(), 1);
    EXPECT_EQ(f.grid->messageBox()->text().toStdString(), c.told);
  }
  // Sixteen panes: the first eight are named and the rest counted.
  f.grid->messageBox()->hide();
  for (int i = 0; i < 16; ++i) f.grid->tellRecordingStopped(i, QString("CAM%1").arg(i + 1), true, true);
  EXPECT_EQ(visibleBoxes(), 1);
  EXPECT_EQ(f.grid->messageBox()->text().toStdString(),
            "Recording stopped (CAM1, CAM2, CAM3, CAM4, CAM5, CAM6, CAM7, CAM8 and 8 more): the disk is full. "
            "The files play up to that moment.");
  // Another message took the box: the next stop is told on its own.
  f.grid->showMessage("Failed to open the talkback!");
  f.grid->tellRecordingStopped(4, "Door", true, false);
  EXPECT_EQ(f.grid->messageBox()->text().toStdString(),
            "Recording could not start (Door): the disk is full. No file was written.");
}

TEST(GridResults, OneClickRecordShowsTheStoppedRecordings) {
  GridFixture f;
  f.grid->setResultWindowMs(0);
  DevInfoPtr a = makeDevice("a");
  DevInfoPtr b = makeDevice("b");
  f.pane(0)->startRealPlay(a.get(), 1);
  f.pane(1)->startRealPlay(b.get(), 1);
  f.pane(0)->frames = f.pane(1)->frames = true;
  f.grid->oneClickRecord(true);
  EXPECT_EQ(f.grid->getManualRecordCount(), 2);
  EXPECT_EQ(f.grid->getRenderingPaneCount(), 2);
  f.grid->oneClickRecord(false);
  f.grid->onManualRecordFinished("/rec/1.mp4", 1, false);
  f.grid->onManualRecordFinished("/rec/0.mp4", 0, false);
  ASSERT_TRUE(waitUntil([&] { return f.services->dialogs.size() == 1; }));
  EXPECT_EQ(f.services->dialogs[0].first, 1);
  ASSERT_EQ(f.services->dialogs[0].second.size(), 2);
  EXPECT_EQ(f.services->dialogs[0].second[0].viewIndex, 0);  // in pane order
  EXPECT_TRUE(f.grid->recordResults().isEmpty());
}

// Panes 0 and 1 play a device each, with pictures; the devices are returned.
std::pair<DevInfoPtr, DevInfoPtr> playTwoPanes(GridFixture &f) {
  DevInfoPtr a = makeDevice("a");
  DevInfoPtr b = makeDevice("b");
  f.pane(0)->startRealPlay(a.get(), 1);
  f.pane(1)->startRealPlay(b.get(), 1);
  f.pane(0)->frames = f.pane(1)->frames = true;
  return {a, b};
}

// The one-click results window comes as soon as every pane asked has
// answered (its picture, the end of its recording), not after the whole
// collection window, which only bounds the wait for a pane that never
// answers; until then the pointer over the grid says the results are coming.
// The window came 1.5 s after the click whatever the panes did, with nothing
// shown meanwhile.
TEST(GridResults, OneClickResultsComeOnceEveryPaneAnsweredWithThePointerBusyMeanwhile) {
  for (const bool record : {false, true}) {
    SCOPED_TRACE(record ? "recordings, their ends after the stop" : "pictures");
    GridFixture f;
    f.grid->setResultWindowMs(600000);  // a bound no case waits for
    const auto playing = playTwoPanes(f);
    if (record) {
      f.grid->oneClickRecord(true);
      f.grid->oneClickRecord(false);
    } else {
      f.grid->oneClickCapture();
    }
    EXPECT_EQ(f.grid->cursor().shape(), Qt::BusyCursor) << "nothing says the results are coming";
    const auto answer = [&](int pane) {
      if (record)
        f.grid->onManualRecordFinished(QString("/rec/%1.mp4").arg(pane), pane, false);
      else
        f.grid->onCaptured(true, QString("/p/%1.jpg").arg(pane), pane, false);
    };
    answer(1);
    QCoreApplication::processEvents();
    EXPECT_TRUE(f.services->dialogs.isEmpty()) << "shown before pane 1 answered";
    answer(0);
    ASSERT_TRUE(waitUntil([&] { return f.services->dialogs.size() == 1; }, 5000))
        << "the results wait for the collection window";
    EXPECT_EQ(f.services->dialogs[0].first, record ? 1 : 0);
    EXPECT_EQ(f.services->dialogs[0].second.size(), 2);
    EXPECT_FALSE(f.grid->testAttribute(Qt::WA_SetCursor)) << "the pointer stays busy";
  }
}

// A live pane lists its recording's end within its stop (its file is closed
// there): the one-click list comes right after the stop of the last pane.
TEST(GridResults, OneClickRecordingsEndedWithinTheirStopsAreListedAtOnce) {
  GridFixture f;
  f.grid->setResultWindowMs(600000);  // a bound no case waits for
  const auto playing = playTwoPanes(f);
  f.grid->oneClickRecord(true);
  for (int i : {0, 1})
    f.pane(i)->stopped = [&](int pane) {
      f.grid->onManualRecordFinished(QString("/rec/%1.mp4").arg(pane), pane, false);
    };
  f.grid->oneClickRecord(false);
  ASSERT_TRUE(waitUntil([&] { return f.services->dialogs.size() == 1; }, 5000))
      << "the results wait for the collection window";
  EXPECT_EQ(f.services->dialogs[0].second.size(), 2);
  EXPECT_FALSE(f.grid->testAttribute(Qt::WA_SetCursor)) << "the pointer stays busy";
}

// Recordings that all ended by themselves while the live view is hidden
// (another page shows, or the program closes) bring up no result dialog
// then: their list waits for the live view to show again.
TEST(GridResults, RecordingsEndedWhileTheLiveViewIsHiddenAreListedWhenItShows) {
  QTemporaryDir dir;
  const QString path = dir.filePath("Record1_x.mp4");
  ASSERT_TRUE(QFile(path).open(QIODevice::WriteOnly));
  GridFixture f;
  f.grid->setResultWindowMs(0);
  f.grid->onManualRecordFinished(path, 0, false);
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  EXPECT_TRUE(f.services->dialogs.isEmpty()) << "a result dialog came up over another page";
  f.page.show();
  ASSERT_TRUE(waitUntil([&] { return f.services->dialogs.size() == 1; }));
  ASSERT_EQ(f.services->dialogs[0].second.size(), 1);
  EXPECT_EQ(f.services->dialogs[0].second[0].filePath, path);
}

// A recording cut by an outage reports its file while its pane waits for the
// device: the grid keeps it with the pane (a one-click start meanwhile does
// not drop it) and lists it with the recording's last file when it ends, in
// the one-click list or in the pane's own result; the waiting pane counts as
// recording.
TEST(GridResults, ThePartsOfACutRecordingAreListedWithItsEnd) {
  QTemporaryDir dir;
  const auto file = [&](const char *name) {
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    return path;
  };
  const QString before = file("before.mp4"), after = file("after.mp4");
  struct Case {
    const char *what;
    bool hint;          // the pane's own recording (its result shown at once)
    bool startBetween;  // a one-click start press while the pane waits
    QString last;       // the file after the outage (empty: it ended while it waited)
  } cases[] = {{"one-click, a start press while it waits", false, true, after},
               {"one-click, stopped while it waits", false, false, QString()},
               {"the pane's own recording", true, false, after}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    GridFixture f;
    f.page.show();  // the list of ended recordings shows with the live view
    f.grid->setResultWindowMs(0);
    DevInfoPtr d = makeDevice("a");
    f.pane(3)->startRealPlay(d.get(), 1);
    f.pane(3)->waitsToRecord = true;
    f.grid->onManualRecordFinished(before, 3, c.hint);
    EXPECT_TRUE(f.services->dialogs.isEmpty()) << "a part was shown as the recording's end";
    EXPECT_EQ(f.grid->getManualRecordCount(), 1) << "the waiting pane does not count as recording";
    if (c.startBetween) f.grid->oneClickRecord(true);
    f.pane(3)->waitsToRecord = false;
    f.grid->onManualRecordFinished(c.last, 3, c.hint);
    QList<BatchPathInfo> listed = c.hint ? f.services->dialogs.value(0).second : f.grid->recordResults();
    if (!c.hint) {
      ASSERT_TRUE(waitUntil([&] { return f.services->dialogs.size() == 1; })) << "the ended recording's list never showed";
      listed = f.services->dialogs[0].second;
    }
    QStringList paths;
    for (const BatchPathInfo &b : listed) {
      EXPECT_TRUE(b.errorText.isEmpty()) << b.errorText.toStdString();
      paths << b.filePath;
    }
    const QStringList want = c.last.isEmpty() ? QStringList{before} : QStringList{before, after};
    EXPECT_EQ(paths, want);
    EXPECT_TRUE(f.grid->recordParts(3).isEmpty());
  }
}

}  // namespace
