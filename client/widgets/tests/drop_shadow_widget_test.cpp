#include <gtest/gtest.h>

#include <QTest>

#include "widgets/drop_shadow_widget.h"

TEST(DropShadowWidget, FramelessGreyDialog) {
  DropShadowWidget w;
  EXPECT_EQ(int(w.windowFlags()), 0x803);
  EXPECT_TRUE(w.autoFillBackground());
  EXPECT_EQ(w.palette().color(QPalette::Active, QPalette::Window), QColor(235, 235, 235));
  EXPECT_EQ(w.palette().color(QPalette::Inactive, QPalette::Window), QColor(235, 235, 235));
  EXPECT_FALSE(w.isDragging());
  EXPECT_EQ(w.dragOffset(), QPoint(0, 0));
}
