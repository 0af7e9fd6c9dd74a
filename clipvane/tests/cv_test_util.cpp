/*
 * Sets up the resources and the data folder through a start step, then gives the tests a box
 * answerer polling on a timer, a card writer and an ffprobe call that returns parsed JSON.
 */
#include "cv_test_util.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QJsonDocument>
#include <QMessageBox>
#include <QProcess>

#include "app_paths.h"
#include "testenv/test_main.h"

// The program's start: Clipvane's resources, and its folder in the data root
// of the run (KALMORA_HOME, a folder of this process).
static void startClipvane(int&, char**) {
  // The macro cannot be used inside a namespace, so this function stays outside cvtest.
  Q_INIT_RESOURCE(clipvane);
  clipvane::setAppFolder(qEnvironmentVariable("KALMORA_HOME"));
}
static const testenv::StartStep kClipvane(testenv::StartPhase::AfterApplication, &startClipvane);

namespace cvtest {

ModalAnswerer::ModalAnswerer(int a) : answer(a) {
  m_timer.setInterval(20);
  // A modal box runs its own event loop, so the timer still fires while the test is blocked in it.
  QObject::connect(&m_timer, &QTimer::timeout, [this] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    titles << box->windowTitle();
    texts << box->text();
    QAbstractButton* b = answer ? box->button(QMessageBox::StandardButton(answer)) : nullptr;
    if (!b && !box->buttons().isEmpty()) b = box->buttons().first();
    if (b)
      b->click();
    else
      box->done(0);
  });
  m_timer.start();
}

std::string makeCard(const QString& dir, const zelrecord::TestCardPlan& cardPlan) {
  std::string err;
  if (!zelrecord::makeTestCard(dir.toStdString(), cardPlan, &err)) {
    // Not fatal: the calling test runs on after a failed card.
    ADD_FAILURE() << "card: " << err;
  }
  return err;
}

QJsonObject probe(const QString& file) {
  QProcess p;
  p.start("ffprobe", {"-v", "error", "-print_format", "json", "-show_streams", "-show_format", file});
  // Also false when ffprobe could not be started.
  if (!p.waitForFinished(30000) || p.exitCode() != 0) return QJsonObject();
  return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

}  // namespace cvtest
