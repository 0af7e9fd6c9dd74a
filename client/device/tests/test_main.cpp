// Tests run with a Qt application object: the request tasks and the signal
// hub deliver through the event loop.
#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
