/*
 * Drives three kinds of widget with Qt events and reads the outcome from child labels, palettes,
 * posted events and signals. An EventSink plays the owner: tiles and labels post to it, and the
 * tests call sendPostedEvents before reading seen, because posted events wait in the queue until
 * then. Child labels are looked up by object name, so renaming one inside a widget breaks the
 * tests here. The delegate is first called directly and then exercised inside a shown view.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QListView>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>

#include "core/globals.h"
#include "test_util.h"
#include "widgets/combobox_button_delegate.h"
#include "widgets/sys_config_label.h"
#include "widgets/tool_page.h"

using namespace wtest;

// ---- ToolPage --------------------------------------------------------------------

TEST(ToolPage, CaptionAndPictureByPage) {
  EventSink owner;
  // Ids 6 and -1 lie outside the six known pages: they take the caption and picture of page 0, yet
  // getPageId still returns the id that was passed in.
  struct Case {
    int id;
    const char* caption;
    const char* picture;
  } cases[] = {{0, "Main View", "tp_MainView.png"},
               {1, "Device Manage", "tp_DeviceManagement.png"},
               {2, "Local Video Playback", "tp_Playback.png"},
               {3, "Device Video Playback", "tp_RemotePlayback.png"},
               {4, "Record Schedule", "tp_RecordSchedule.png"},
               {5, "Sys.Setting", "tp_SystemConfiguration.png"},
               {6, "Main View", "tp_MainView.png"},
               {-1, "Main View", "tp_MainView.png"}};
  for (const Case& c : cases) {
    ToolPage tile(c.id, &owner);
    EXPECT_EQ(tile.getText(), c.caption);
    EXPECT_EQ(tile.pictureFile(), c.picture);
    EXPECT_EQ(tile.getPageId(), c.id);
    auto* image = tile.findChild<QLabel*>("m_lblImage");
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(image->pixmap() == nullptr || image->pixmap()->isNull());  // loaded on first setCurrent
    tile.setCurrent(false);
    // Must be an ASSERT, since the next line dereferences the pointer. Even setCurrent(false) is
    // enough to load the picture.
    ASSERT_NE(image->pixmap(), nullptr);
    EXPECT_FALSE(image->pixmap()->isNull()) << c.picture;
  }
}

TEST(ToolPage, LeftPressPostsPageSwitch) {
  EventSink owner;
  ToolPage tile(3, &owner);
  // The other buttons go first, while seen is still empty, so a single stray event from them would
  // show up.
  press(&tile, QPointF(5, 5), Qt::RightButton);
  press(&tile, QPointF(5, 5), Qt::MiddleButton);
  QCoreApplication::sendPostedEvents(&owner);
  EXPECT_TRUE(owner.seen.empty());
  press(&tile, QPointF(5, 5));
  QCoreApplication::sendPostedEvents(&owner);
  ASSERT_EQ(owner.seen.size(), 1u);
  EXPECT_EQ(owner.seen[0].type, 1001);
  EXPECT_EQ(owner.seen[0].p1, 3);
  EXPECT_EQ(owner.seen[0].p2, 0);
  EXPECT_EQ(tile.getText(), "Device Video Playback");
}

TEST(ToolPage, CurrentLookStaysUntilTheOwnerChangesIt) {
  EventSink owner;
  ToolPage tile(0, &owner);
  tile.setCurrent(true);
  // A copy of the brush, taken before the look is changed, so it can be compared afterwards. Equal
  // cacheKey values mean the same pixmap content, so setCurrent(false) leaves the background
  // texture in place.
  const QBrush current = tile.palette().brush(QPalette::Active, QPalette::Window);
  EXPECT_FALSE(current.texture().isNull());
  tile.setCurrent(false);
  EXPECT_EQ(tile.palette().brush(QPalette::Active, QPalette::Window).texture().cacheKey(), current.texture().cacheKey());
}

// ---- QSysConfigLabel ----------------------------------------------------------------

namespace {
// The name must belong to an existing child, because the result of findChild is used at once.
QColor windowOf(const QSysConfigLabel& l, const char* name) {
  return l.findChild<QLabel*>(name)->palette().color(QPalette::Active, QPalette::Window);
}
// Reads the WindowText role, the one a QLabel draws plain text with.
QColor captionColour(const QSysConfigLabel& l) {
  return l.findChild<QLabel*>("m_LabelText")->palette().color(QPalette::Active, QPalette::WindowText);
}
}  // namespace

TEST(QSysConfigLabel, FreshEntryShowsOnlyItsGreenCaption) {
  EventSink owner;
  QSysConfigLabel l(1, "Network", "t2", "t3", &owner);
  EXPECT_EQ(l.size(), QSize(151, 58));
  EXPECT_EQ(l.findChild<QLabel*>("m_LabelText")->text(), "Network");
  EXPECT_EQ(captionColour(l), QColor(28, 169, 54));
  const QFont f = l.findChild<QLabel*>("m_LabelText")->font();
  EXPECT_EQ(f.family(), "Timers");
  EXPECT_EQ(f.pointSize(), 10);
  EXPECT_EQ(f.weight(), 75);
  EXPECT_EQ(l.palette().color(QPalette::Active, QPalette::Window), QColor(235, 235, 235));
  // A label with autoFillBackground off does not paint its window colour, so checking the flag
  // shows that the edge is invisible whatever its palette holds.
  for (const char* edge : {"m_LabelTextLeft", "m_LabelTextTop", "m_LabelTextRight", "m_LabelTextDown"}) {
    EXPECT_FALSE(l.findChild<QLabel*>(edge)->autoFillBackground()) << edge;
    EXPECT_TRUE(l.findChild<QLabel*>(edge)->text().isEmpty());
  }
  EXPECT_EQ(l.getText2(), "t2");
  EXPECT_EQ(l.getText3(), "t3");
}

TEST(QSysConfigLabel, HoverPostsByClassAndHighlights) {
  EventSink owner;
  // The id picks the event type: 0, 4 and 15 give 1012, while 1, 5 and 19 give 1013. Id 19 still
  // posts, 20 and -1 do not.
  struct Case {
    int id;
    int posted;  // 0: nothing
  } cases[] = {{0, 1012}, {4, 1012}, {15, 1012}, {1, 1013}, {5, 1013}, {19, 1013}, {20, 0}, {-1, 0}};
  for (const Case& c : cases) {
    owner.seen.clear();
    QSysConfigLabel l(c.id, "x", "", "", &owner);
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(&l, &enter);
    // A second enter with no leave in between posts again, hence the two events expected below.
    QApplication::sendEvent(&l, &enter);
    QCoreApplication::sendPostedEvents(&owner);
    if (c.posted) {
      ASSERT_EQ(owner.seen.size(), 2u) << c.id;
      EXPECT_EQ(owner.seen[0].type, c.posted);
      EXPECT_EQ(owner.seen[0].p1, c.id);
    } else {
      EXPECT_TRUE(owner.seen.empty()) << c.id;
    }
    // The highlight does not depend on posting: ids 20 and -1 get the orange 12 point caption too.
    EXPECT_EQ(captionColour(l), QColor(236, 108, 0));
    EXPECT_EQ(l.findChild<QLabel*>("m_LabelText")->font().pointSize(), 12);
    // Setting a colour also ends the highlight's larger font, taking it from 12 points back to 10.
    l.setTextColor(QColor(1, 2, 3));
    EXPECT_EQ(captionColour(l), QColor(1, 2, 3));
    EXPECT_EQ(l.findChild<QLabel*>("m_LabelText")->font().pointSize(), 10);
  }
}

TEST(QSysConfigLabel, EdgeLines) {
  QSysConfigLabel l(4, "x", "", "", nullptr);
  l.setEdgeLines(1, 1, 0, 1);
  // The edge given 1 here ends up black and the three given 0 end up grey, although the call
  // before passed the opposite values for all four.
  l.setEdgeLinesOnGrey(0, 0, 1, 0);
  EXPECT_EQ(windowOf(l, "m_LabelTextLeft"), QColor(235, 235, 235));
  EXPECT_EQ(windowOf(l, "m_LabelTextTop"), QColor(235, 235, 235));
  EXPECT_EQ(windowOf(l, "m_LabelTextDown"), QColor(235, 235, 235));
  EXPECT_EQ(windowOf(l, "m_LabelTextRight"), QColor(0, 0, 0));
  EXPECT_TRUE(l.findChild<QLabel*>("m_LabelTextRight")->autoFillBackground());

  struct Case {
    int id;
    const char* black;  // the edge setItemSize draws, or "" for none
  } cases[] = {{0, "m_LabelTextDown"}, {7, "m_LabelTextDown"}, {1, "m_LabelTextRight"}, {19, "m_LabelTextRight"},
               {4, ""},               {5, ""},               {6, ""},                 {30, ""}};
  for (const Case& c : cases) {
    QSysConfigLabel item(c.id, "x", "", "", nullptr);
    item.setItemSize(10, 20, 120, 40);
    EXPECT_EQ(item.size(), QSize(120, 40));
    // The 10 and 20 passed to setItemSize do not move the item; only 120 and 40 take effect, as
    // its size.
    EXPECT_EQ(item.pos(), QPoint(0, 0));
    for (const char* edge : {"m_LabelTextLeft", "m_LabelTextTop", "m_LabelTextRight", "m_LabelTextDown"}) {
      auto* label = item.findChild<QLabel*>(edge);
      // An empty string starts with its terminator, so this branch handles the ids for which no
      // edge is filled at all.
      if (!*c.black) {
        EXPECT_FALSE(label->autoFillBackground()) << c.id << edge;
      } else {
        // Where one edge is black the other three are filled white, not left unfilled. QString
        // makes this a comparison of text rather than of pointers.
        EXPECT_EQ(windowOf(item, edge), QString(edge) == c.black ? QColor(0, 0, 0) : QColor(255, 255, 255))
            << c.id << edge;
      }
    }
  }
}

// ---- ComboboxwithButtondelegate ----------------------------------------------------

TEST(ComboboxwithButtondelegate, PressOnTheIconAsksToDeleteTheRow) {
  QListView view;
  QStandardItemModel model;
  model.appendRow(new QStandardItem("admin"));
  model.appendRow(new QStandardItem("guest"));
  view.setModel(&model);
  auto* delegate = new ComboboxwithButtondelegate(&view);
  view.setItemDelegate(delegate);
  ASSERT_FALSE(delegate->icon().isNull());
  EXPECT_EQ(delegate->icon().size(), QSize(12, 12));
  QSignalSpy spy(delegate, &ComboboxwithButtondelegate::sigDeleteItem);

  QStyleOptionViewItem option;
  option.rect = QRect(0, 20, 200, 20);
  const QModelIndex row1 = model.index(1, 0);
  const QRect icon = delegate->iconRect(option.rect);
  // The icon sits 5 px from the right end and is centred vertically: x = 200 - 12 - 5 = 183, y =
  // 20 + (20 - 12) / 2 = 24.
  EXPECT_EQ(icon, QRect(200 - 12 - 5, 24, 12, 12));
  auto pressAt = [&](QPoint p, QEvent::Type t = QEvent::MouseButtonPress) {
    QMouseEvent e(t, p, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    return delegate->editorEvent(&e, &model, option, row1);
  };
  // The signal is emitted, yet editorEvent returns false, so the view goes on handling the press
  // itself.
  EXPECT_FALSE(pressAt(icon.topLeft()));
  // QRect::bottomRight is the last pixel inside, here (194, 35), so both opposite corners count as
  // hits.
  EXPECT_FALSE(pressAt(icon.bottomRight()));
  ASSERT_EQ(spy.count(), 2);
  EXPECT_EQ(spy.at(0).at(0).toInt(), 1);
  // One pixel outside the icon: (182, 24) on the left and, in the next call, (183, 36) below.
  pressAt(icon.topLeft() - QPoint(1, 0));
  pressAt(icon.bottomLeft() + QPoint(0, 1));
  pressAt(icon.center(), QEvent::MouseButtonRelease);
  pressAt(icon.center(), QEvent::MouseButtonDblClick);
  pressAt(icon.center(), QEvent::MouseMove);
  EXPECT_EQ(spy.count(), 2);

  // Through the real view: the press reaches the delegate and the view.
  view.resize(220, 100);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  // visualRect is in viewport coordinates, which is why the click below goes to the viewport and
  // not to the view.
  const QRect r0 = view.visualRect(model.index(0, 0));
  spy.clear();
  QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, delegate->iconRect(r0).center());
  // A click is a press and a release; only the press emits, so one signal is expected.
  ASSERT_EQ(spy.count(), 1);
  EXPECT_EQ(spy.at(0).at(0).toInt(), 0);
  EXPECT_EQ(view.currentIndex().row(), 0);
}
