// Posting to the main window from other threads while the window goes away.
#include "core/globals.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

const QEvent::Type kPayloadEvent = static_cast<QEvent::Type>(QEvent::User + 917);

// An event that owns nothing itself: its payload is freed by the receiver,
// as the client's device events are.
struct PayloadEvent : QEvent {
  explicit PayloadEvent(int* p) : QEvent(kPayloadEvent), payload(p) {}
  int* payload;
};

// A stand-in main window that takes each payload it receives.
class Receiver : public QWidget {
 public:
  explicit Receiver(std::atomic<int>* taken) : m_taken(taken) {}
  bool event(QEvent* e) override {
    if (e->type() != kPayloadEvent) return QWidget::event(e);
    delete static_cast<PayloadEvent*>(e)->payload;
    m_taken->fetch_add(1);
    return true;
  }

 private:
  std::atomic<int>* m_taken;
};

TEST(MainWindowPost, NoEventIsPostedWithoutAWindow) {
  ASSERT_EQ(g_mainWindow.load(), nullptr);
  EXPECT_FALSE(postToMainWindow(new QEvent(kPayloadEvent)));  // deleted, not leaked
  EXPECT_FALSE(postToMainWindow(nullptr));
}

TEST(MainWindowPost, EventsReachThePublishedWindowOnly) {
  std::atomic<int> taken{0};
  Receiver window(&taken);
  Receiver other(&taken);
  g_mainWindow = &window;
  EXPECT_TRUE(postToMainWindow(new PayloadEvent(new int(1))));
  unpublishMainWindow(&other);  // not the published one: nothing changes
  EXPECT_EQ(g_mainWindow.load(), &window);
  QCoreApplication::sendPostedEvents(&window, kPayloadEvent);
  EXPECT_EQ(taken.load(), 1);
  unpublishMainWindow(&window);
  EXPECT_EQ(g_mainWindow.load(), nullptr);
  EXPECT_FALSE(postToMainWindow(new PayloadEvent(nullptr)));
}

// Threads post while the window unpublishes itself and takes what is queued,
// as the main window's destructor does. Each payload is either taken by that
// last flush or refused to its poster; none may be queued after the flush.
TEST(MainWindowPost, EveryPayloadIsTakenOrRefusedWhenTheWindowGoes) {
  for (int round = 0; round < 20; ++round) {
    std::atomic<int> taken{0}, refused{0}, made{0};
    std::atomic<bool> stop{false};
    auto* window = new Receiver(&taken);
    g_mainWindow = window;
    std::vector<std::thread> posters;
    for (int t = 0; t < 3; ++t) {
      posters.emplace_back([&] {
        while (!stop.load()) {
          int* payload = new int(7);
          made.fetch_add(1);
          if (!postToMainWindow(new PayloadEvent(payload))) {
            delete payload;
            refused.fetch_add(1);
          }
        }
      });
    }
    while (made.load() < 200) QCoreApplication::sendPostedEvents(window, kPayloadEvent);
    unpublishMainWindow(window);
    QCoreApplication::sendPostedEvents(window, kPayloadEvent);
    const int takenAtEnd = taken.load();
    // The posters go on for a while after the window went.
    const int madeAtEnd = made.load();
    while (made.load() < madeAtEnd + 200) std::this_thread::yield();
    stop = true;
    for (std::thread& t : posters) t.join();
    QCoreApplication::sendPostedEvents(window, kPayloadEvent);
    EXPECT_EQ(taken.load(), takenAtEnd) << "round " << round << ": a post reached the window after it went";
    EXPECT_EQ(made.load(), taken.load() + refused.load()) << "round " << round;
    delete window;  // drops anything still queued for it
  }
  EXPECT_EQ(g_mainWindow.load(), nullptr);
}

}  // namespace
