/*
 * Tests the dragging of the frameless dialog base and the states, clicks and painting of the
 * picture button. The drag tests send mouse events with chosen global positions through a shared
 * fixture and compare where the window ends up. The button tests send events straight to the
 * widget and count signals, and the painting test reads pixels from a grabbed image.
 */
#include <gtest/gtest.h>

#include <QPainter>
#include <QTest>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "test_util.h"
#include "widgets/drop_shadow_widget.h"
#include "widgets/push_button.h"

using namespace wtest;

// The grabbed point: the cursor at the last press less the dialog's position.
struct DropShadowWidgetTestAccess {
  static QPoint dragOffset(const DropShadowWidget& w) { return w.m_dragOffset; }
};

TEST(DropShadowWidget, FramelessGreyDialog) {
  DropShadowWidget w;
  // Compares the complete flag value, so an extra window hint fails the test as well as a missing
  // one.
  EXPECT_EQ(int(w.windowFlags()), 0x803);
  EXPECT_TRUE(w.autoFillBackground());
  EXPECT_EQ(w.palette().color(QPalette::Active, QPalette::Window), QColor(235, 235, 235));
  // The inactive group is checked too, so the dialog keeps its grey when another window has the
  // focus.
  EXPECT_EQ(w.palette().color(QPalette::Inactive, QPalette::Window), QColor(235, 235, 235));
  EXPECT_FALSE(w.isDragging());
  EXPECT_EQ(DropShadowWidgetTestAccess::dragOffset(w), QPoint(0, 0));
}

struct DragFixture : ::testing::Test {
  DropShadowWidget w;
  // The window has to be on screen before a test reads its position. A failed assertion here keeps
  // the test body from running.
  void SetUp() override {
    w.resize(200, 100);
    w.move(100, 100);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  }
  // Events with explicit global positions, as the window system delivers them.
  void send(QEvent::Type t, QPoint global, Qt::MouseButton b, Qt::MouseButtons bs) {
    // The local position is taken from the window's place at this moment, since the window moves
    // during a drag. Once it stands at (350, 280), the global point (400, 300) is again (50, 20)
    // locally.
    QMouseEvent e(t, QPointF(global - w.pos()), QPointF(global - w.pos()), QPointF(global), b, bs, Qt::NoModifier);
    QApplication::sendEvent(&w, &e);
  }
};

TEST_F(DragFixture, LeftDragKeepsTheGrabbedPointUnderTheCursor) {
  // Read back rather than assumed to be (100, 100), as a window manager may place the window
  // elsewhere.
  const QPoint start = w.pos();
  send(QEvent::MouseButtonPress, start + QPoint(50, 20), Qt::LeftButton, Qt::LeftButton);
  EXPECT_TRUE(w.isDragging());
  EXPECT_EQ(DropShadowWidgetTestAccess::dragOffset(w), QPoint(50, 20));
  send(QEvent::MouseMove, QPoint(400, 300), Qt::NoButton, Qt::LeftButton);
  // The cursor less the grabbed offset: 400 - 50 and 300 - 20.
  EXPECT_EQ(w.pos(), QPoint(350, 280));
  send(QEvent::MouseButtonRelease, QPoint(400, 300), Qt::LeftButton, Qt::NoButton);
  EXPECT_FALSE(w.isDragging());
  send(QEvent::MouseMove, QPoint(500, 500), Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(w.pos(), QPoint(350, 280));
}

// Any press records the offset, but a drag starts with the left button alone, so the move that
// follows must leave the window in place.
TEST_F(DragFixture, OtherButtonsOnlyTakeTheOffset) {
  const QPoint start = w.pos();
  send(QEvent::MouseButtonPress, start + QPoint(7, 9), Qt::RightButton, Qt::RightButton);
  EXPECT_FALSE(w.isDragging());
  EXPECT_EQ(DropShadowWidgetTestAccess::dragOffset(w), QPoint(7, 9));
  send(QEvent::MouseMove, QPoint(600, 600), Qt::NoButton, Qt::RightButton);
  EXPECT_EQ(w.pos(), start);
}

TEST_F(DragFixture, AnyReleaseEndsTheDrag) {
  const QPoint start = w.pos();
  send(QEvent::MouseButtonPress, start + QPoint(10, 10), Qt::LeftButton, Qt::LeftButton);
  send(QEvent::MouseButtonPress, start + QPoint(10, 10), Qt::MiddleButton, Qt::LeftButton | Qt::MiddleButton);
  // The middle button is released while the left one is still held, and that alone ends the drag;
  // the move below must no longer shift the window.
  send(QEvent::MouseButtonRelease, start + QPoint(10, 10), Qt::MiddleButton, Qt::LeftButton);
  EXPECT_FALSE(w.isDragging());
  send(QEvent::MouseMove, QPoint(700, 650), Qt::NoButton, Qt::LeftButton);
  EXPECT_EQ(w.pos(), start);
}

// ---- PushButton ------------------------------------------------------------------

namespace {
// The assertion leaves this function but not the calling test, and it needs a void return type. A
// failed save shows up again in the pixel checks.
void writeSolid(const QString& path, QColor c) {
  QImage img(8, 8, QImage::Format_ARGB32);
  img.fill(c);
  ASSERT_TRUE(img.save(path));
}
}  // namespace

TEST(PushButton, StatesAndClickOnlyOnReleaseInside) {
  PushButton b;
  b.resize(80, 30);
  QSignalSpy clicked(&b, &QPushButton::clicked);
  QSignalSpy pressed(&b, &QPushButton::pressed);
  // The states run 0 at rest, 1 under the cursor and 2 while pressed.
  EXPECT_EQ(b.state(), 0);
  QEvent enter(QEvent::Enter);
  QApplication::sendEvent(&b, &enter);
  EXPECT_EQ(b.state(), 1);
  press(&b, QPointF(10, 10));
  EXPECT_EQ(b.state(), 2);
  // The base class's own pressed state and signal stay unused: isDown() is false here, and the
  // pressed count is still 0 at the end.
  EXPECT_FALSE(b.isDown());
  release(&b, QPointF(10, 10));
  EXPECT_EQ(b.state(), 1);
  ASSERT_EQ(clicked.count(), 1);
  // The signal's argument is the checked state, which stays false for a button that is not
  // checkable.
  EXPECT_EQ(clicked.at(0).at(0).toBool(), false);
  EXPECT_EQ(pressed.count(), 0);
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(&b, &leave);
  EXPECT_EQ(b.state(), 0);
}

// The configuration pages hang reboot, restore defaults and delete on this
// button: only a left press released inside clicks.
TEST(PushButton, ALeftPressReleasedOutsideIsGivenUpAndOnlyTheLeftButtonClicks) {
  PushButton b;
  b.resize(80, 30);
  QSignalSpy clicked(&b, &QPushButton::clicked);
  press(&b, QPointF(10, 10));
  release(&b, QPointF(200, 10));
  EXPECT_EQ(clicked.count(), 0);
  // A release outside goes back to rest, not to the hover state.
  EXPECT_EQ(b.state(), 0);
  // The press dragged out is gone: a later right or left release inside is no click.
  release(&b, QPointF(79, 29), Qt::RightButton);
  // The point (79, 29) is the last pixel inside an 80 x 30 button, so the missing click is due to
  // the abandoned press and not to the position.
  release(&b, QPointF(79, 29));
  EXPECT_EQ(clicked.count(), 0);
  // A right or middle click on its own never clicks.
  press(&b, QPointF(10, 10), Qt::RightButton);
  release(&b, QPointF(10, 10), Qt::RightButton);
  press(&b, QPointF(10, 10), Qt::MiddleButton);
  release(&b, QPointF(10, 10), Qt::MiddleButton);
  EXPECT_EQ(clicked.count(), 0);
  // A left press held while a right click happens inside clicks only on its own release.
  press(&b, QPointF(10, 10));
  // The right click must neither click nor cancel the left press under way, which still counts one
  // click at the end.
  press(&b, QPointF(12, 10), Qt::RightButton);
  release(&b, QPointF(12, 10), Qt::RightButton);
  EXPECT_EQ(clicked.count(), 0);
  release(&b, QPointF(12, 10));
  EXPECT_EQ(clicked.count(), 1);
}

TEST(PushButton, PaintsTheStatePictureAndCentredText) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  writeSolid(dir.filePath("btn.png"), QColor(255, 0, 0));
  writeSolid(dir.filePath("btnA.png"), QColor(0, 0, 255));
  PushButton b;
  b.resize(100, 40);
  // The name is given without an ending: the button adds ".png" at rest and "A.png" under the
  // cursor.
  b.setImageName(dir.filePath("btn"));
  b.setText("Save");
  EXPECT_EQ(b.text(), "Save");
  EXPECT_EQ(b.currentImageFile(), dir.filePath("btn.png"));
  QImage normal = b.grab().toImage();
  // Sampled near the corner, clear of the centred text.
  EXPECT_EQ(normal.pixelColor(2, 2), QColor(255, 0, 0));
  QEvent enter(QEvent::Enter);
  QApplication::sendEvent(&b, &enter);
  EXPECT_EQ(b.currentImageFile(), dir.filePath("btnA.png"));
  QImage hover = b.grab().toImage();
  EXPECT_EQ(hover.pixelColor(2, 2), QColor(0, 0, 255));
  // The text is drawn over the picture in the middle of the button.
  bool textInMiddle = false;
  // Searches x 30 to 69 and y 12 to 27 around the centre (50, 20) for a pixel that is not the
  // picture's blue. Searching an area avoids depending on the font's exact glyph shapes.
  for (int x = 30; x < 70 && !textInMiddle; ++x)
    for (int y = 12; y < 28; ++y)
      if (hover.pixelColor(x, y) != QColor(0, 0, 255)) textInMiddle = true;
  EXPECT_TRUE(textInMiddle);
  // A missing picture draws nothing and does not fail.
  b.setImageName(dir.filePath("missing"));
  EXPECT_FALSE(b.grab().isNull());
}
