// Widget tests of batch maintenance: a QApplication, offscreen unless the
// environment names a platform (the screenshot run under Xvfb uses xcb), so
// that listing the cases needs no X server.
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
