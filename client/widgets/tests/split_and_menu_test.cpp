#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

#include "core/globals.h"
#include "test_util.h"
#include "testenv/wait_until.h"
#include "widgets/action_widget.h"
#include "widgets/split_screen_console_widget.h"

using namespace wtest;

namespace {
struct ProbeReset {
  ~ProbeReset() { SplitScreenConsoleWidget::setScreenWidthProbe(nullptr); }
};
}  // namespace

TEST(SplitScreenConsoleWidget, EveryButtonEmitsItsLayout) {
  QWidget owner;
  owner.resize(600, 300);
  auto* popup = new SplitScreenConsoleWidget(&owner);
  owner.show();
  popup->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
  QSignalSpy spy(popup, &SplitScreenConsoleWidget::signalSwitchSplitScreen);
  const struct {
    const char* name;
    int value;
  } buttons[] = {{"m_btn1", 1},   {"m_btn2", 2},   {"m_btn2LR", 3}, {"m_btn4", 4},   {"m_btn6", 6},
                 {"m_btn8", 8},   {"m_btn9", 9},   {"m_btn10", 10}, {"m_btn13", 13}, {"m_btn16", 16},
                 {"m_btn25", 25}, {"m_btn36", 36}, {"m_btn49", 49}, {"m_btn64", 64}};
  for (const auto& b : buttons) {
    auto* button = popup->findChild<QPushButton*>(b.name);
    ASSERT_NE(button, nullptr) << b.name;
    EXPECT_FALSE(button->isCheckable());
    EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
    spy.clear();
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_EQ(spy.count(), 1) << b.name;
    EXPECT_EQ(spy.at(0).at(0).toInt(), b.value) << b.name;
  }
  // A press dragged off and released outside changes nothing; a right click neither.
  auto* b64 = popup->findChild<QPushButton*>("m_btn64");
  spy.clear();
  QTest::mousePress(b64, Qt::LeftButton);
  move(b64, QPointF(200, 200));
  QTest::mouseRelease(b64, Qt::LeftButton, Qt::NoModifier, QPoint(200, 200));
  QTest::mouseClick(b64, Qt::RightButton);
  EXPECT_EQ(spy.count(), 0);
  QTest::mouseClick(b64, Qt::LeftButton);
  ASSERT_EQ(spy.count(), 1);
  EXPECT_EQ(spy.at(0).at(0).toInt(), 64);
  // The skin names the pictures of the left/right button.
  const QString sheet = popup->findChild<QPushButton*>("m_btn2LR")->styleSheet();
  EXPECT_TRUE(sheet.contains("/Skin/Default/MainWinodw/mvc_2_lr.png")) << sheet.toStdString();
  EXPECT_TRUE(sheet.contains("mvc_2A_lr.png"));
  // The slot called other than by a button emits nothing.
  spy.clear();
  popup->slotSplitBtnClicked();
  EXPECT_EQ(spy.count(), 0);
  // The popup never hides itself.
  EXPECT_TRUE(popup->isVisible());
}

TEST(SplitScreenConsoleWidget, SizesFollowTheScreenWidth) {
  ProbeReset reset;
  struct Case {
    int screenWidth;
    QSize popup;
    int button;
  } cases[] = {{1920, {320, 100}, 32}, {2559, {320, 100}, 32}, {2560, {480, 150}, 48}, {3840, {480, 150}, 48}};
  for (const Case& c : cases) {
    SplitScreenConsoleWidget::setScreenWidthProbe([&c] { return c.screenWidth; });
    SplitScreenConsoleWidget popup;
    EXPECT_EQ(popup.size(), QSize(318, 98));
    EXPECT_EQ(popup.getPopupWidth(), c.popup.width());
    EXPECT_EQ(popup.getPopupHeight(), c.popup.height());
    popup.show();
    EXPECT_TRUE(waitUntil([&] { return popup.size() == c.popup; }, 2000)) << c.screenWidth;
    EXPECT_EQ(popup.size(), c.popup);
    for (QPushButton* b : popup.findChildren<QPushButton*>()) EXPECT_EQ(b->size(), QSize(c.button, c.button));
    auto* grid = popup.findChild<QGridLayout*>("gridLayout_2");
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->spacing(), c.button == 48 ? 18 : 12);
  }
}

TEST(SplitScreenConsoleWidget, RenderModeChoosesChildOrToolWindow) {
  QWidget owner;
  const int saved = g_renderMode;
  g_renderMode = 0;
  SplitScreenConsoleWidget child(&owner);
  EXPECT_FALSE(child.isWindow());
  EXPECT_TRUE(child.windowFlags() & Qt::FramelessWindowHint);
  g_renderMode = 1;
  SplitScreenConsoleWidget tool(&owner);
  EXPECT_TRUE(tool.isWindow());
  EXPECT_EQ(tool.windowFlags() & Qt::WindowType_Mask, Qt::Tool);
  g_renderMode = saved;
}

// ---- TActionWidget / TWidgetAction -------------------------------------------------

TEST(TActionWidget, FormAndCheckMark) {
  TActionWidget w;
  EXPECT_EQ(w.size(), QSize(235, 28));
  EXPECT_FALSE(w.isChecked());
  EXPECT_FALSE(w.isCheckMarkShown());
  auto* stack = w.findChild<QStackedWidget*>("stackedWidget");
  ASSERT_NE(stack, nullptr);
  EXPECT_EQ(stack->minimumSize(), QSize(24, 24));
  w.setChecked(true);
  EXPECT_TRUE(w.isChecked());
  EXPECT_TRUE(w.isCheckMarkShown());
  w.setChecked(false);
  EXPECT_FALSE(w.isCheckMarkShown());
}

TEST(TWidgetAction, PressTriggersAndTogglesOnlyWhenCheckable) {
  QWidget owner;
  TWidgetAction action("Lock screen", &owner);
  QSignalSpy triggered(&action, &QAction::triggered);
  TActionWidget* entry = action.actionWidget();
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->text(), "Lock screen");
  auto* label = entry->findChild<QLabel*>("label");
  auto* box = entry->findChild<QCheckBox*>("checkBox");
  auto* stack = entry->findChild<QStackedWidget*>("stackedWidget");

  press(label, QPointF(3, 3));
  EXPECT_EQ(triggered.count(), 1);
  EXPECT_FALSE(action.isChecked());

  action.setCheckable(true);
  bool checkedWhenTriggered = false;
  QObject::connect(&action, &QAction::triggered, [&] { checkedWhenTriggered = action.isChecked(); });
  press(label, QPointF(3, 3), Qt::RightButton);
  EXPECT_EQ(triggered.count(), 2);
  EXPECT_TRUE(action.isChecked());
  EXPECT_TRUE(checkedWhenTriggered);
  EXPECT_TRUE(entry->isCheckMarkShown());
  press(box, QPointF(2, 2));  // the press is consumed; the box does not toggle itself
  EXPECT_FALSE(action.isChecked());
  EXPECT_FALSE(entry->isCheckMarkShown());
  press(stack, QPointF(2, 2));
  EXPECT_TRUE(action.isChecked());
  EXPECT_EQ(triggered.count(), 4);
  // The QAction's own state is never touched.
  EXPECT_FALSE(action.QAction::isCheckable());
  EXPECT_FALSE(action.QAction::isChecked());
  // Set from outside, checkable or not.
  action.setCheckable(false);
  action.setChecked(false);
  EXPECT_FALSE(action.isChecked());
  action.setText("Unlock");
  EXPECT_EQ(entry->text(), "Unlock");
}

TEST(TActionWidget, HoverHighlights) {
  TActionWidget w;
  QEvent enter(QEvent::Enter);
  QApplication::sendEvent(&w, &enter);
  EXPECT_EQ(w.styleSheet(), "background-color: #90c8f6;");
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(&w, &leave);
  EXPECT_TRUE(w.styleSheet().isEmpty());
}

TEST(TWidgetAction, WorksInsideAMenu) {
  QMenu menu;
  auto* action = new TWidgetAction("Settings", &menu);
  menu.addAction(action);
  QSignalSpy triggered(action, &QAction::triggered);
  menu.popup(QPoint(50, 50));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
  ASSERT_TRUE(action->actionWidget()->isVisible());
  auto* label = action->actionWidget()->findChild<QLabel*>("label");
  QTest::mousePress(label, Qt::LeftButton);
  EXPECT_EQ(triggered.count(), 1);
  menu.close();
}
