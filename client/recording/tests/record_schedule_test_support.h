// Shared pieces of the recording schedule page's tests: a fresh database and
// device registry per test, a real engine with short waits, strategy
// builders, and an answerer for the page's modal boxes and dialogs.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStandardItem>
#include <QTreeView>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

#include "core/dev_info.h"
#include "core/device_registry.h"
#include "core/globals.h"
#include "core/record_folders.h"
#include "device/device_host.h"
#include "recording/record_engine.h"
#include "recording/record_schedule.h"
#include "recording/record_scheme.h"
#include "recording/recording_service.h"
#include "testenv/wait_until.h"

namespace rst {

// Zero-fills the whole field before copying at most N - 1 bytes, so the text always ends in a zero
// and nothing of an older, longer text is left behind it. A longer text is cut by bytes, not
// characters: a 32-byte field keeps 31 bytes.
template <size_t N>
inline void put(char (&field)[N], const QByteArray &text) {
  std::memset(field, 0, N);
  std::memcpy(field, text.constData(), std::min<size_t>(N - 1, static_cast<size_t>(text.size())));
}

// Answers every modal window that opens while it lives: the handler gets the
// window and closes it (a box's text is kept in texts).
class ModalAnswerer : public QObject {
 public:
  using Handler = std::function<void(QWidget *)>;
  // A modal exec() blocks the test's own code but still runs an event loop, and the timer fires
  // inside that loop. This is how a box can be answered from the thread that opened it. Create the
  // answerer before the call that opens the window.
  explicit ModalAnswerer(Handler handler = {}) : m_handler(std::move(handler)) {
    connect(&m_timer, &QTimer::timeout, this, [this] { poll(); });
    m_timer.start(5);
  }
  // The default: a message box is answered with its first button in order
  // of preference (OK / Yes), any other dialog is rejected.
  static void defaultAnswer(QWidget *w) {
    // QMessageBox is itself a QDialog, so it has to be tried first; otherwise each box would be
    // rejected instead of having its button clicked.
    if (auto *box = qobject_cast<QMessageBox *>(w)) {
      QAbstractButton *b = box->button(QMessageBox::Ok);
      if (!b) b = box->button(QMessageBox::Yes);
      if (b)
        b->click();
      else
        box->reject();
    } else if (auto *d = qobject_cast<QDialog *>(w)) {
      d->reject();
    }
  }
  QStringList texts;

 private:
  // A window is answered once while it stays the last one seen. Without the m_last test, the 5 ms
  // timer would note its text and run the handler again whenever the window is still open at the
  // next tick.
  void poll() {
    QWidget *w = QApplication::activeModalWidget();
    if (!w || w == m_last) return;
    // Set before the handler runs, because a handler that enters an event loop lets the timer call
    // poll again for the same window.
    m_last = w;
    if (auto *box = qobject_cast<QMessageBox *>(w)) texts << box->text();
    // The handler may destroy the window, so the raw pointer is not used after the call; the guard
    // turns null in that case.
    QPointer<QWidget> guard(w);
    if (m_handler)
      m_handler(w);
    else
      defaultAnswer(w);
    if (!guard) m_last = nullptr;
  }
  Handler m_handler;
  QTimer m_timer;
  QPointer<QWidget> m_last;
};

// The database, the recording service and the device host are shared by the whole process, so each
// test points them at its own folder and registry and TearDown detaches them again.
class PageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    ASSERT_EQ(cms_db_init(dir.filePath("Kalmora.db").toUtf8().constData(), CMS_DB_MODE_CREATE), 0);
    // The same owner is used by the provider below and by stored(), so the list and the direct
    // database reads see the same rows.
    setOwnerKey(g_localUserName, sizeof g_localUserName, "admin");
    root = dir.filePath("drive-d");
    QDir().mkpath(root);
    recfolder::setStorageRoots({{'D', root}});
    oldRegistry = DeviceHost::instance().registry();
    DeviceHost::instance().setRegistry(&registry);
    RecordingService &svc = RecordingService::instance();
    svc.schemes().setOwnerProvider([] { return QByteArray("admin"); });
    // The provider stays in the service after the test ends, so it captures a copy of the path and
    // not the fixture.
    const QString r = root;
    svc.schemes().setStorageProvider([r] { return std::vector<recscheme::StorageCandidate>{{r, true, true, 100}}; });
    auto engine = std::make_unique<RecordEngine>();
    engine->setRegistry(&registry);
    RecordEngine::Timing t;
    // The chained assignment gives all four waits 20 ms, so a schedule thread notices a change
    // almost at once and the tests need no long timeouts.
    t.jobPollMs = t.outsidePauseMs = t.insideWaitMs = t.offlinePollMs = 20;
    engine->setTiming(t);
    // The engine gets its registry and its timing before the service takes it over, so no schedule
    // starts with the normal waits.
    svc.replaceEngine(std::move(engine));
    // Has to come after the database is open and both providers are set: on an empty database the
    // load builds the default strategy from them and stores it.
    svc.schemes().loadRecordSchemes();
  }
  void TearDown() override {
    // The page goes first, while the engine, registry and database it works with are still in
    // place. The schedules are stopped next, before the registry is swapped back and the database
    // closed.
    page.reset();
    RecordingService::instance().engine().stopAllRecordSchedules();
    RecordSchedule::setStrategyStateListener({});
    DeviceHost::instance().setRegistry(oldRegistry);
    recfolder::setStorageRoots({});
    cms_db_uninit();
  }

  RecordSchemeList &schemes() { return RecordingService::instance().schemes(); }
  RecordEngine &engine() { return RecordingService::instance().engine(); }

  void makePage() {
    page = std::make_unique<RecordSchedule>();
    page->resize(1200, 800);
  }

  // A click on the strategy's tree item.
  void clickStrategy(const QString &name) {
    QStandardItem *root = page->rootItem();
    for (int r = 0; r < root->rowCount(); ++r) {
      if (root->child(r)->text() != name) continue;
      const QModelIndex idx = root->child(r)->index();
      // Selecting the row in code does not emit clicked, so the signal is sent by hand afterwards,
      // in the order a real click would give.
      page->strategyTree()->setCurrentIndex(idx);
      emit page->strategyTree()->clicked(idx);
      return;
    }
    ADD_FAILURE() << "no tree item " << name.toStdString();
  }

  // A strategy with the given channels, stored in the list and the database.
  RecordScheme addScheme(const QString &name, const QList<ORV_DEV_INFO *> &devs = {}, bool on = false) {
    // An existing strategy is reused, so devices passed in a second call are appended to those it
    // already has.
    if (!schemes().hasRecordScheme(name)) EXPECT_EQ(schemes().addRecordScheme(name), 0);
    RecordScheme s;
    schemes().getRecordScheme(name, &s);
    for (ORV_DEV_INFO *d : devs) EXPECT_TRUE(recscheme::appendDevice(&s, d));
    s.iTurnOn = on ? 1 : 0;
    schemes().updateRecordScheme(&s);
    schemes().saveRecordScheme(&s);
    return s;
  }
  RecordScheme scheme(const QString &name) {
    RecordScheme s;
    // The look-up leaves its output alone for an unknown name, so the zeroed record is what such a
    // name returns.
    std::memset(&s, 0, sizeof s);
    schemes().getRecordScheme(name, &s);
    return s;
  }
  // Reads the database directly and not the list, so a test can tell a saved change from one made
  // only in memory. n goes in as the room for 32 rows and comes back as the number read; a name
  // not found gives a zeroed record.
  RecordScheme stored(const QString &name) {
    std::vector<RecordScheme> rows(32);
    int n = 32;
    cms_db_getRecordScheme("admin", rows.data(), &n);
    for (int i = 0; i < n; ++i)
      if (recscheme::schemeName(rows[i]) == name) return rows[i];
    RecordScheme none;
    std::memset(&none, 0, sizeof none);
    return none;
  }

  // A camera (kind 0) or an NVR with channel records.
  ORV_DEV_INFO *addCamera(const QString &key, const QString &name, bool online = true, const QString &group = "Home") {
    DevInfoPtr d = makeDevInfo();
    d->type = DEV_KIND_LOCAL;
    put(d->key, key.toUtf8());
    put(d->devId, key.toUtf8());
    put(d->devName, name.toUtf8());
    put(d->groupName, group.toUtf8());
    d->devIsOnline = online ? 1 : 0;
    EXPECT_EQ(registry.addDevInfo(key, d), 0);
    return d.get();
  }
  // Registers the recorder under its own key and then one record per channel, numbered from 1. An
  // NVR with 4 channels therefore adds 5 entries to the registry.
  ORV_DEV_INFO *addNvr(const QString &key, const QString &name, int channels, const QString &group = "Home") {
    DevInfoPtr d = makeDevInfo();
    d->type = DEV_KIND_LOCAL_NVR;
    put(d->key, key.toUtf8());
    put(d->devId, key.toUtf8());
    put(d->devName, name.toUtf8());
    put(d->groupName, group.toUtf8());
    d->channelCount = channels;
    d->devIsOnline = 1;
    EXPECT_EQ(registry.addDevInfo(key, d), 0);
    for (int c = 1; c <= channels; ++c) {
      DevInfoPtr ch = makeDevInfo();
      ch->type = DEV_KIND_LOCAL_NVR;
      // The map key differs per channel while the key text inside the record does not, so a
      // channel has to be looked up by the map key.
      const QString chKey = DeviceRegistry::channelMapKey(key, c);
      put(ch->key, key.toUtf8());  // a local channel's key text is its recorder's
      put(ch->devId, key.toUtf8());
      put(ch->devName, QString("Channel %1").arg(c).toUtf8());
      put(ch->groupName, group.toUtf8());
      ch->channelNo = c;
      ch->devIsOnline = 1;
      EXPECT_EQ(registry.addDevInfo(chKey, ch), 0);
    }
    return d.get();
  }
  ORV_DEV_INFO *record(const QString &key) {
    ORV_DEV_INFO *d = nullptr;
    registry.getDevInfo(key, &d);
    return d;
  }

  // Members are destroyed in reverse order, so the folder outlasts the registry and the page.
  QTemporaryDir dir;
  QString root;
  DeviceRegistry registry;
  DeviceRegistry *oldRegistry = nullptr;
  std::unique_ptr<RecordSchedule> page;
};

}  // namespace rst
