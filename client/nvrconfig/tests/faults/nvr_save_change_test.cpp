// The NVR pages whose controls save without a Save button, against devsim
// holding each answer back: every page of the window's navigation lists is
// opened and every control on it changed as a user changes it, so that the
// controls that save are found from the pages themselves; then each is
// changed twice while the first save waits. Either the control cannot be
// moved while its save waits, or the second change leaves once the first was
// answered; one outcome is told, a success, and the page, read back, shows
// the NVR holding the last change.
#include <QAbstractButton>
#include <QAbstractSlider>
#include <QCheckBox>
#include <QComboBox>

#include <set>
#include <vector>

#include "clienttesting/user_changes.h"
#include "faults_support.h"
#include "video_preview_setting.h"
#include "video_stream_setting.h"

using namespace nvrf;

namespace {

QWidget* pageOf(CNVRConfig* w, int id) { return w->page(id) ? w->page(id)->pageWidget() : nullptr; }

// Any save of the page waiting for the NVR's answer: its guard's exchange,
// or the channel pages' own.
bool anySaving(QWidget* page) {
  if (!page) return false;
  for (NvrPageGuard* g : page->findChildren<NvrPageGuard*>())
    if (g->saving()) return true;
  if (auto* s = dynamic_cast<QSysCnfStreamSetting*>(page); s && s->saving()) return true;
  if (auto* p = dynamic_cast<QSysCnfPreviewSetting*>(page); p && p->saving()) return true;
  return false;
}

// Whether the page shows what it read of the NVR (a guard read, or a
// channel page's fields filled).
bool pageRead(QWidget* page) {
  for (NvrPageGuard* g : page->findChildren<NvrPageGuard*>())
    if (g->isRead()) return true;
  return false;
}

// What the control shows, to compare after the read back.
QString shownValue(QWidget* w) {
  if (auto* s = qobject_cast<QAbstractSlider*>(w)) return QString::number(s->value());
  if (auto* b = qobject_cast<QComboBox*>(w)) return b->currentText();
  if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->isChecked() ? "on" : "off";
  return QString();
}

struct Saver {
  int group = 0, page = 0, index = 0;
  QString name;
};

class NvrSaveOnChange : public NvrDevsim {
 protected:
  void TearDown() override {
    sim->control("delay NVRA 0");
    NvrDevsim::TearDown();
  }
  // The window's box, each time it shows another text (hidden once read,
  // so that the next showing is seen).
  QStringList told;
  void collectTold() {
    const QString shown = box();
    if (shown.isEmpty()) return;
    told << shown;
    hideBox();
  }
  bool pumpTold(const std::function<bool()>& pred, int ms) {
    return pump([&] {
      collectTold();
      return pred();
    }, ms);
  }
};

}  // namespace

TEST_F(NvrSaveOnChange, EveryControlThatSavesOnChangeHoldsOrSendsItsNewestValue) {
  using clienttesting::changeableControls;
  using clienttesting::userChanges;
  std::vector<Saver> savers;
  open(a.get(), NVR_GROUP_GENERAL, 0);  // the lists as they are for this NVR
  for (int group = 0; group < 32; ++group) {
    for (const NvrNavItem& item : window->groupItems(group)) {
      SCOPED_TRACE(item.text.toStdString());
      open(a.get(), group, item.id);
      QWidget* page = pageOf(window.get(), item.id);
      ASSERT_NE(page, nullptr) << "item " << item.id << " has no page";
      pump([&] { return pageRead(page); }, 3000);
      settle(200);
      hideBox();
      const QList<QWidget*> controls = changeableControls(page);
      for (int i = 0; i < controls.size(); ++i) {
        QWidget* w = changeableControls(page).value(i);
        if (!userChanges(page, w, 1)) continue;
        if (anySaving(page)) {
          savers.push_back(Saver{group, item.id, i, clienttesting::controlName(page, w)});
          pump([&] { return !anySaving(page); }, 5000);
        }
        hideBox();
      }
    }
  }
  for (const Saver& s : savers)
    std::printf("saves on change: NVR page %d %s\n", s.page, qPrintable(s.name));
  // The storage policy list saves as it is changed.
  EXPECT_TRUE(std::any_of(savers.begin(), savers.end(), [](const Saver& s) { return s.page == NVR_PAGE_DISK; }))
      << "the storage policy list was not found to save";

  for (const Saver& s : savers) {
    SCOPED_TRACE("NVR page " + std::to_string(s.page) + " " + s.name.toStdString());
    open(a.get(), s.group, s.page);
    QWidget* page = pageOf(window.get(), s.page);
    ASSERT_TRUE(pump([&] { return pageRead(page); }, 5000));
    settle(200);
    hideBox();
    told.clear();
    ASSERT_NE(sim->control("delay NVRA 1000").find("\"ok\":true"), std::string::npos);
    QWidget* w = changeableControls(page).value(s.index);
    ASSERT_TRUE(userChanges(page, w, 1));
    ASSERT_TRUE(anySaving(page));
    QString last = shownValue(w);
    settle(250);
    // The user changes it again while the NVR has not answered.
    const bool movable = w->isEnabled();
    if (movable) {
      EXPECT_TRUE(userChanges(page, w, 2));
      last = shownValue(w);
    }
    EXPECT_TRUE(pumpTold([&] { return !anySaving(page) && !told.isEmpty(); }, 10000)) << "no outcome told";
    ASSERT_NE(sim->control("delay NVRA 0").find("\"ok\":true"), std::string::npos);
    // The read back after the save shows what the NVR holds.
    settle(1500);
    collectTold();
    EXPECT_EQ(told.size(), 1) << told.join(" | ").toStdString();
    EXPECT_EQ(told.value(0), "Config Success") << told.join(" | ").toStdString();
    EXPECT_EQ(shownValue(w), last) << (movable ? "the second change did not reach the NVR" : "the NVR does not hold the change");
    hideBox();
  }
}
