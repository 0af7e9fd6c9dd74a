// The frame arithmetic of the main window, the preview and the control bar.
#include <gtest/gtest.h>

#include "frame_layout.h"
#include "video_control_widget.h"
#include "video_wnd.h"

TEST(FrameLayout, UnitAndStartUpSize) {
  EXPECT_EQ(frame::Unit(1366), 15);
  EXPECT_EQ(frame::Unit(2047), 15);
  EXPECT_EQ(frame::Unit(2560), 20);
  EXPECT_EQ(frame::StartupSize(15), QSize(660, 701));
  EXPECT_EQ(frame::StartupSize(20), QSize(870, 917));
}

TEST(FrameLayout, WidgetsAtUnit15In660x701) {
  const auto l = frame::Layout(660, 701, 15, true);
  struct Case { const char* name; QRect r; } cases[] = {
      {"m_btn_close", {640, 5, 15, 15}},
      {"m_btn_help", {560, 5, 15, 15}},
      {"m_lb_title", {25, 5, 210, 15}},
      {"VideoWnd", {5, 30, 650, 411}},
      {"m_btn_SwitchGunChannel", {10, 451, 45, 30}},
      {"m_btn_SwitchBallChannel", {60, 451, 45, 30}},
      {"m_calendar", {10, 481, 240, 210}},
      {"comboBox_Device", {280, 481, 270, 25}},
      {"m_btn_VideoFilePath", {560, 481, 90, 25}},
      {"label_videoDataDisc", {280, 446, 270, 25}},
      {"m_dt_StartTime", {280, 571, 190, 25}},
      {"m_lb_StartTime", {480, 571, 70, 25}},
      {"m_btn_StartExport", {560, 631, 90, 60}},
      {"m_lb_ErrorMessageArea", {280, 661, 270, 30}},
  };
  for (const auto& c : cases) EXPECT_EQ(l.value(c.name), c.r) << c.name;
  // Single channel: no channel buttons, the calendar 16u high from row 0.
  const auto s = frame::Layout(660, 701, 15, false);
  EXPECT_FALSE(s.contains("m_btn_SwitchGunChannel"));
  EXPECT_EQ(s.value("m_calendar"), QRect(10, 451, 240, 240));
}

TEST(FrameLayout, ResizeZonesAndLimits) {
  const auto z = frame::ResizeZones(660, 701);
  EXPECT_EQ(z[0], QRect(QPoint(0, 5), QPoint(4, 695)));
  EXPECT_EQ(z[7], QRect(QPoint(655, 696), QPoint(659, 700)));
  const QRect normal(100, 100, 700, 720);
  // Left edge dragged right: stops while the width stays 660 or more.
  EXPECT_EQ(frame::ResizedGeometry(0, normal, normal, 40, 0), QRect(140, 100, 660, 720));
  EXPECT_EQ(frame::ResizedGeometry(0, normal, normal, 41, 0), normal);
  // Top-right corner dragged right and up: wider to the right, top raised.
  EXPECT_EQ(frame::ResizedGeometry(6, normal, normal, 30, -20), QRect(100, 80, 730, 740));
  // A corner whose one axis would be too small changes the other alone.
  EXPECT_EQ(frame::ResizedGeometry(7, normal, normal, 30, -100), QRect(100, 100, 730, 720));
  EXPECT_EQ(frame::ResizedGeometry(7, normal, normal, -100, -100), normal);
}

TEST(PreviewLayout, SixteenByNineWithTheBarBelow) {
  QRect bar, pic;
  VideoWnd::ComputeLayout(1600, 1000, &bar, &pic);  // 1.6 counts as wide
  EXPECT_EQ(bar, QRect(0, 900, 1600, 100));
  EXPECT_EQ(pic, QRect(0, 0, 1600, 900));
  VideoWnd::ComputeLayout(1000, 1000, &bar, &pic);
  EXPECT_EQ(bar, QRect(0, 938, 1000, 62));
  EXPECT_EQ(pic, QRect(0, 187, 1000, 562));
  VideoWnd::ComputeLayout(2000, 1000, &bar, &pic);
  EXPECT_EQ(bar, QRect(200, 900, 1600, 100));
}

TEST(ControlBarLayout, ButtonSizeFromTheDesktop) {
  EXPECT_EQ(VideoControlWidget::ButtonSize(1920), 30);
  EXPECT_EQ(VideoControlWidget::ButtonSize(2048), 32);
  EXPECT_EQ(VideoControlWidget::ButtonSize(2560), 40);
  EXPECT_EQ(VideoControlWidget::ButtonSize(3840), 60);
}

TEST(ControlBarLayout, ButtonsAndTimeLineIn800x40) {
  VideoControlWidget bar(nullptr);
  bar.m_desktopWidth = 1920;
  bar.resize(800, 40);
  bar.AdjustLayout();
  EXPECT_EQ(bar.m_btn_Play->geometry(), QRect(5, 5, 30, 30));
  EXPECT_EQ(bar.m_btn_FullScreen->geometry(), QRect(765, 5, 30, 30));
  EXPECT_EQ(bar.m_timeLine->geometry(), QRect(40, 5, 720, 30));
}
