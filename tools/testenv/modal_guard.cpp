/*
 * Watches for modal windows from a GoogleTest listener that a static object registers. Each test
 * starts with a fresh timer whose ticks reach look() through whatever event loop is running,
 * including the nested one inside a dialog's exec(). look() times one window at a time, and
 * OnTestEnd sweeps up what is still visible. Both report through describe() before closeWindow().
 */
#include "testenv/modal_guard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace testenv {

namespace {

// A count, not a flag, so that allowances may nest.
std::atomic<int> g_allowed{0};

bool waitsForAnAnswer(const QWidget* w) {
  for (const char* cls : {"QMessageBox", "QInputDialog", "QFileDialog", "QColorDialog", "QFontDialog", "QErrorMessage"})
    if (w->inherits(cls)) return true;
  return QByteArray(w->metaObject()->className()).contains("MessageBox");
}

QString describe(const QWidget* w) {
  QStringList texts;
  if (auto* box = qobject_cast<const QMessageBox*>(w)) {
    texts << box->text();
    if (!box->informativeText().isEmpty()) texts << box->informativeText();
  }
  // A message box may show its text in a QLabel too; the contains() check keeps that from being
  // listed twice.
  for (const QLabel* l : w->findChildren<QLabel*>())
    if (l->isVisible() && !l->text().isEmpty() && !texts.contains(l->text())) texts << l->text();
  QStringList buttons;
  for (const QAbstractButton* b : w->findChildren<QAbstractButton*>())
    if (b->isVisible() && !b->text().isEmpty()) buttons << b->text();
  QString out = QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(w->metaObject()->className()), w->windowTitle());
  if (!texts.isEmpty()) out += QStringLiteral(": ") + texts.join(QStringLiteral(" | "));
  if (!buttons.isEmpty()) out += QStringLiteral(" [") + buttons.join(QStringLiteral(", ")) + QLatin1Char(']');
  return out;
}

void closeWindow(QWidget* w) {
  if (auto* d = qobject_cast<QDialog*>(w))
    d->done(QDialog::Rejected);
  else
    w->close();
}

// False without an application object or with a QCoreApplication alone: the cast gives null, and
// no widget call follows.
bool inGuiThread() {
  QCoreApplication* app = QCoreApplication::instance();
  return qobject_cast<QApplication*>(app) && QThread::currentThread() == app->thread();
}

class ModalGuard : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo&) override {
    if (!inGuiThread()) return;
    m_current = nullptr;
    m_timer.reset(new QTimer);
    m_timer->setInterval(100);
    QObject::connect(m_timer.get(), &QTimer::timeout, [this] { look(); });
    m_timer->start();
  }

  void OnTestEnd(const ::testing::TestInfo&) override {
    m_timer.reset();
    if (!inGuiThread()) return;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (!w->isVisible() || !w->isModal()) continue;
      ADD_FAILURE() << "a modal window was left open at the end of the test: " << describe(w).toStdString();
      closeWindow(w);
    }
  }

 private:
  void look() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible()) {
      m_current = nullptr;
      return;
    }
    // While an allowance is held each tick restarts the clock, so a window gets its full limit
    // again afterwards.
    if (modal != m_current || g_allowed.load() > 0) {
      m_current = modal;
      m_since.start();
      return;
    }
    // With a limit of 200, a QMessageBox gets 200 ms and a plain QDialog 2000 ms, counted from the
    // first tick that saw it.
    const qint64 limit = waitsForAnAnswer(modal) ? modalLimitMs() : 10LL * modalLimitMs();
    if (m_since.elapsed() < limit) return;
    ADD_FAILURE() << "a modal window waited " << m_since.elapsed() << " ms for a person: " << describe(modal).toStdString()
                  << " (closed by the test guard)";
    // Forgotten before closing: a window that stays open is timed afresh, not reported at every
    // tick.
    m_current = nullptr;
    closeWindow(modal);
  }

  std::unique_ptr<QTimer> m_timer;
  // Turns null when the window is deleted, so a new one at the same address is not taken for it.
  QPointer<QWidget> m_current;
  QElapsedTimer m_since;
};

struct Install {
  // The listener list owns the guard and deletes it.
  Install() { ::testing::UnitTest::GetInstance()->listeners().Append(new ModalGuard); }
};
const Install g_install;

}  // namespace

// Read anew at each call, so a test can change it while running; unset, unreadable, zero or
// negative values give 3000.
int modalLimitMs() {
  bool ok = false;
  const int v = qEnvironmentVariableIntValue("KALMORA_TEST_MODAL_LIMIT_MS", &ok);
  return ok && v > 0 ? v : 3000;
}

ModalAllowed::ModalAllowed() { ++g_allowed; }
ModalAllowed::~ModalAllowed() { --g_allowed; }

}  // namespace testenv
