// Tests run with a Qt application object: the request tasks and the signal
// hub deliver through the event loop, and posted events go to a widget
// standing in for the main window (offscreen unless a platform is set).
#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
