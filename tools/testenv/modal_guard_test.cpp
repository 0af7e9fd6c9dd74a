// The shared modal guard as a test program meets it: a box nobody answers
// fails the case with its title and text and is closed, a box the test
// answers is not reported, and an allowance keeps a walked dialog open.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTimer>

#include "testenv/modal_guard.h"

namespace {

class ModalGuardTest : public ::testing::Test {
 protected:
  void SetUp() override { qputenv("KALMORA_TEST_MODAL_LIMIT_MS", "200"); }
  void TearDown() override { qunsetenv("KALMORA_TEST_MODAL_LIMIT_MS"); }
};

TEST_F(ModalGuardTest, ABoxNobodyAnswersFailsTheCaseWithItsTextsAndIsClosed) {
  int result = -1;
  EXPECT_NONFATAL_FAILURE(
      {
        QMessageBox box(QMessageBox::Question, "Kalmora", "Modify these device's IP?", QMessageBox::Yes | QMessageBox::No);
        result = box.exec();
      },
      "QMessageBox \"Kalmora\": Modify these device's IP?");
  EXPECT_NE(result, QMessageBox::Yes) << "closed as declined";
}

TEST_F(ModalGuardTest, OtherModalWindowsGetTenTimesTheTime) {
  QDialog dlg;
  QTimer::singleShot(1000, &dlg, [&] { dlg.accept(); });  // five message-box limits
  EXPECT_EQ(dlg.exec(), QDialog::Accepted);
  QDialog left;
  left.setWindowTitle("Progress");
  EXPECT_NONFATAL_FAILURE(left.exec(), "QDialog \"Progress\"");
}

TEST_F(ModalGuardTest, AnAnsweredBoxAndAnAllowedWalkAreNotReported) {
  QMessageBox box(QMessageBox::Information, "Kalmora", "Save successfully");
  QTimer::singleShot(50, &box, [&] { box.accept(); });
  box.exec();
  testenv::ModalAllowed walking;
  QMessageBox walked(QMessageBox::Information, "Kalmora", "Walked step by step");
  QTimer::singleShot(800, &walked, [&] { walked.accept(); });
  walked.exec();
}

}  // namespace
