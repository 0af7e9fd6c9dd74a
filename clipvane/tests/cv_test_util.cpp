#include "cv_test_util.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QJsonDocument>
#include <QMessageBox>
#include <QProcess>

namespace cvtest {

bool waitUntil(const std::function<bool()>& pred, int ms) {
  QElapsedTimer t;
  t.start();
  while (!pred()) {
    if (t.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::sendPostedEvents();
  }
  return true;
}

ModalAnswerer::ModalAnswerer(int a) : answer(a) {
  m_timer.setInterval(20);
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

std::string makeCard(const QString& dir, const zelrecord::TestCardSpec& cardSpec) {
  std::string err;
  if (!zelrecord::makeTestCard(dir.toStdString(), cardSpec, &err)) {
    ADD_FAILURE() << "card: " << err;
  }
  return err;
}

QJsonObject probe(const QString& file) {
  QProcess p;
  p.start("ffprobe", {"-v", "error", "-print_format", "json", "-show_streams", "-show_format", file});
  if (!p.waitForFinished(30000) || p.exitCode() != 0) return QJsonObject();
  return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

}  // namespace cvtest
