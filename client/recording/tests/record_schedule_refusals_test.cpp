// The recording schedule page when the database refuses what it stores (a
// file locked by another program, read-only, or a full disk): every kind of
// save the user makes on the page says so, and the page, the strategy list
// and the engine stay as the database holds the strategies.
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include <memory>

#include "recording/add_strategy_dlg.h"
#include "recording/record_add_devices_dlg.h"
#include "recording/record_advance_config_dlg.h"
#include "record_schedule_test_support.h"
#include "refusing_database.h"
#include "widgets/time_range_ctrl.h"

using namespace rst;
using namespace recscheme;

namespace {

// Builds the full text of the refusal message for one strategy. The tests compare it with the
// complete list of messages shown, so a changed wording, a missing message or a second one fails
// them.
QString savedRefused(const QString &name) {
  return QString("The recording strategy \"%1\" could not be saved: the database refused it.").arg(name);
}

// Fixture that turns the refusal on and off in the middle of a test. A test prepares its
// strategies while changes are still taken, calls refuse(), makes one change on the page, and then
// compares the page, the strategy list and the engine with what is stored.
class RefusedSave : public PageTest {
 protected:
  // From here on the database refuses every change of a strategy.
  void refuse() {
    // Works on the database file in the test's own directory, so the refusal meets the page's
    // ordinary save path and no save function has to be replaced.
    refusal = std::make_unique<RefusedSchemeTable>(dir.filePath("Kalmora.db").toStdString());
    ASSERT_TRUE(refusal->ok());
  }
  // Destroying the object ends the refusal. Calling this when nothing is refused does no harm.
  void accept() { refusal.reset(); }
  void TearDown() override {
    // Several tests end while still refusing, and a failed ASSERT can leave one early. The refusal
    // is lifted first so that the base fixture tears down with the database taking changes again.
    refusal.reset();
    PageTest::TearDown();
  }

  // The list's copy is the stored one, and so is the page's when it shows it.
  void expectAsStored(const QString &name) {
    // The database's record is the reference here; the other copies are measured against it.
    const RecordScheme kept = stored(name);
    // A name that is not stored gives a record with an empty name, so this stops the helper before
    // it compares against a blank record. The ASSERT leaves only this helper, not the calling
    // test.
    ASSERT_EQ(schemeName(kept), name) << "stored";
    const RecordScheme listed = scheme(name);
    // Comparing the whole record byte by byte covers every field, so a refused change left behind
    // in a field the test does not name is found too.
    EXPECT_EQ(std::memcmp(&listed, &kept, sizeof kept), 0) << "the list's copy of " << name.toStdString();
    // The page holds the record of one strategy at a time. For any other name, or before
    // makePage(), only the list's copy is checked.
    if (page && page->currentSchemeName() == name) {
      EXPECT_EQ(std::memcmp(&page->currentSchemeRecord(), &kept, sizeof kept), 0)
          << "the page's copy of " << name.toStdString();
      // The table shows five channels to a row, so the count is rounded up: 0 channels give 0
      // rows, 1 to 5 give 1, and 6 give 2.
      EXPECT_EQ(page->deviceTable()->rowCount(), (kept.iDevCount + 4) / 5) << name.toStdString();
    }
  }

  // Joins the strategy names in the order the tree shows them, so one comparison covers a missing,
  // an extra and a misplaced entry.
  QString treeNames() {
    QStringList names;
    for (int r = 0; r < page->rootItem()->rowCount(); ++r) names << page->rootItem()->child(r)->text();
    return names.join(",");
  }

  // Set while the database refuses, null while it takes changes.
  std::unique_ptr<RefusedSchemeTable> refusal;
};

// Tries both directions: a refused start must leave the strategy off, and a refused stop must
// leave it recording. The accepted start in between shows that the same click works without the
// refusal and sets up the second half.
TEST_F(RefusedSave, SwitchingOnOrOffThatCannotBeStoredChangesNothing) {
  ORV_DEV_INFO *cam = addCamera("CAM1", "Door");
  addScheme("Night", {cam}, false);
  makePage();
  clickStrategy("Night");
  QStringList told;
  // Collects over all three clicks. The flag is written as a number, so the one accepted start
  // gives "Night:1"; a refused click that was announced would add another entry to the check at
  // the end.
  RecordSchedule::setStrategyStateListener([&told](const QString &n, bool on) { told << QString("%1:%2").arg(n).arg(on); });

  refuse();
  {
    // Each refused click gets its own answerer, so its texts hold the messages of that click
    // alone. It must exist before the click, which brings up the message.
    ModalAnswerer answer;
    page->onButton()->click();
    EXPECT_EQ(answer.texts, QStringList{savedRefused("Night")});
  }
  EXPECT_FALSE(engine().isRecordScheduleRunning("Night")) << "not started: a restart would find it off";
  EXPECT_FALSE(page->isMarkedRunning("Night"));
  EXPECT_EQ(page->onButton()->text(), "Start");
  EXPECT_EQ(stored("Night").iTurnOn, 0);
  expectAsStored("Night");

  accept();
  page->onButton()->click();
  ASSERT_TRUE(engine().isRecordScheduleRunning("Night"));
  ASSERT_EQ(stored("Night").iTurnOn, 1);

  refuse();
  {
    ModalAnswerer answer;
    page->onButton()->click();
    EXPECT_EQ(answer.texts, QStringList{savedRefused("Night")});
  }
  EXPECT_TRUE(engine().isRecordScheduleRunning("Night")) << "stored switched on, it keeps recording";
  EXPECT_TRUE(page->isMarkedRunning("Night"));
  EXPECT_EQ(page->onButton()->text(), "Stop");
  EXPECT_EQ(stored("Night").iTurnOn, 1);
  expectAsStored("Night");
  EXPECT_EQ(told, QStringList{"Night:1"}) << "only the stored switch is told";
}

TEST_F(RefusedSave, AWeekTableThatCannotBeStoredIsShownAsStoredAgain) {
  makePage();
  ASSERT_EQ(page->currentSchemeName(), "Default Strategy");
  ASSERT_TRUE(page->findChild<QRadioButton *>("btn_every_day")->isChecked());
  refuse();
  // Changes only the controls. Day 5, Saturday, goes from one time range to none here, and the
  // refused save has to bring the one range back.
  page->findChild<QRadioButton *>("btn_work_day")->click();
  ASSERT_TRUE(page->dayControl(5)->timeRanges().empty()) << "the controls show the work week before the save";
  {
    ModalAnswerer answer;
    page->timeSaveButton()->click();
    EXPECT_EQ(answer.texts, QStringList{savedRefused("Default Strategy")});
  }
  EXPECT_TRUE(page->findChild<QRadioButton *>("btn_every_day")->isChecked());
  EXPECT_EQ(page->dayControl(5)->timeRanges().size(), 1u) << "Saturday is recorded, as stored";
  EXPECT_EQ(stored("Default Strategy").weekSchedule[5].iSpanCount, 1);
  expectAsStored("Default Strategy");
}

TEST_F(RefusedSave, AdvancedSettingsThatCannotBeStoredAreNotKeptAndARunningStrategyRunsOn) {
  ORV_DEV_INFO *cam = addCamera("CAM1", "Door");
  addScheme("Night", {cam}, true);
  makePage();
  clickStrategy("Night");
  ASSERT_TRUE(engine().isRecordScheduleRunning("Night"));
  refuse();
  {
    // The refusal message reaches this same handler after the settings dialog, so every other
    // window is passed on to the default answer.
    ModalAnswerer answer([](QWidget *w) {
      if (auto *d = qobject_cast<recordAdvanceConfigDlg *>(w)) {
        d->fileLengthBox()->setCurrentIndex(6);  // 60 minutes: a change that restarts a running strategy
        d->saveButton()->click();
      } else {
        ModalAnswerer::defaultAnswer(w);
      }
    });
    page->findChild<QPushButton *>("m_btnAdvance")->click();
    EXPECT_EQ(answer.texts, QStringList{savedRefused("Night")});
  }
  // 10 is the stored length; 60 here would mean the refused choice had stayed in the list's copy.
  EXPECT_EQ(scheme("Night").iTimeFile, 10);
  EXPECT_EQ(page->currentSchemeRecord().iTimeFile, 10);
  EXPECT_TRUE(engine().isRecordScheduleRunning("Night"));
  EXPECT_EQ(page->onButton()->text(), "Stop");
  expectAsStored("Night");

  // Once the database takes it again, the next save stores the user's change and nothing older.
  accept();
  ModalAnswerer answer([](QWidget *w) {
    if (auto *d = qobject_cast<recordAdvanceConfigDlg *>(w)) {
      d->fileLengthBox()->setCurrentIndex(3);  // 30 minutes
      d->saveButton()->click();
    } else {
      ModalAnswerer::defaultAnswer(w);
    }
  });
  page->findChild<QPushButton *>("m_btnAdvance")->click();
  EXPECT_TRUE(answer.texts.isEmpty());
  // The stored 10, the refused 60 and the new 30 all differ, so this value shows which of the
  // three was written.
  EXPECT_EQ(stored("Night").iTimeFile, 30);
  expectAsStored("Night");
}

TEST_F(RefusedSave, AStrategyTheDatabaseDoesNotTakeIsNotAdded) {
  makePage();
  refuse();
  ModalAnswerer answer([](QWidget *w) {
    if (auto *d = qobject_cast<AddstrategyDlg *>(w)) {
      d->nameEdit()->setText("Porch");
      // Return confirms the dialog from the keyboard, with no button involved.
      QTest::keyClick(d, Qt::Key_Return);
    } else {
      ModalAnswerer::defaultAnswer(w);
    }
  });
  page->findChild<QPushButton *>("m_btnAddSchedule")->click();
  EXPECT_EQ(answer.texts,
            QStringList{"The recording strategy \"Porch\" could not be added: the database refused it."});
  EXPECT_FALSE(schemes().hasRecordScheme("Porch"));
  // An empty name means that no such strategy is stored.
  EXPECT_EQ(stored("Porch").schName[0], '\0');
  EXPECT_EQ(treeNames(), "Default Strategy");
  EXPECT_EQ(page->currentSchemeName(), "Default Strategy");
  expectAsStored("Default Strategy");
}

TEST_F(RefusedSave, ADeletionTheDatabaseRefusesKeepsTheStrategyListedAndRecording) {
  ORV_DEV_INFO *cam = addCamera("CAM1", "Door");
  addScheme("Garage", {cam}, true);
  makePage();
  clickStrategy("Garage");
  ASSERT_TRUE(engine().isRecordScheduleRunning("Garage"));
  refuse();
  ModalAnswerer answer;  // OK to the question
  page->findChild<QPushButton *>("m_btnDelSchedule")->click();
  // The order matters: the question comes first, and the refusal follows only once the deletion
  // has been confirmed and tried.
  EXPECT_EQ(answer.texts, (QStringList{"The strategy is in the record, are you sure you want to delete it?",
                                       "The recording strategy \"Garage\" could not be deleted: the database "
                                       "refused it."}));
  EXPECT_TRUE(schemes().hasRecordScheme("Garage"));
  EXPECT_EQ(treeNames(), "Default Strategy,Garage");
  EXPECT_EQ(page->currentSchemeName(), "Garage");
  EXPECT_TRUE(engine().isRecordScheduleRunning("Garage"));
  EXPECT_EQ(page->onButton()->text(), "Stop");
  expectAsStored("Garage");
}

TEST_F(RefusedSave, ChannelsPickedThatCannotBeStoredAreNotShownNorRecorded) {
  addCamera("CAM1", "Door");
  addCamera("CAM2", "Hall");
  addScheme("Night", {}, true);  // switched on: channels would start it
  makePage();
  clickStrategy("Night");
  refuse();
  {
    ModalAnswerer answer([](QWidget *w) {
      if (auto *d = qobject_cast<recordAddDevicesDlg *>(w)) {
        d->table()->selectAll();
        d->addButton()->click();
      } else {
        ModalAnswerer::defaultAnswer(w);
      }
    });
    page->findChild<QPushButton *>("m_btnAddDevices")->click();
    EXPECT_EQ(answer.texts, QStringList{savedRefused("Night")});
  }
  EXPECT_EQ(page->deviceTable()->rowCount(), 0);
  EXPECT_EQ(page->currentSchemeRecord().iDevCount, 0);
  // The strategy is stored switched on but has no channels, so the engine has nothing to run and
  // the button still offers a start.
  EXPECT_FALSE(engine().isRecordScheduleRunning("Night"));
  EXPECT_EQ(page->onButton()->text(), "Start");
  expectAsStored("Night");

  // The picker offers them again: no strategy holds them.
  accept();
  // Starts at -1 so that a picker that never opened is not mistaken for one that opened with no
  // rows.
  int offered = -1;
  ModalAnswerer again([&offered](QWidget *w) {
    if (auto *d = qobject_cast<recordAddDevicesDlg *>(w)) {
      offered = d->table()->rowCount();
      d->table()->selectAll();
      d->addButton()->click();
    } else {
      ModalAnswerer::defaultAnswer(w);
    }
  });
  page->findChild<QPushButton *>("m_btnAddDevices")->click();
  EXPECT_EQ(offered, 2);
  EXPECT_EQ(stored("Night").iDevCount, 2);
  EXPECT_TRUE(engine().isRecordScheduleRunning("Night"));
}

// A device removed from the client while the database refuses: its
// recordings stop (the device is gone), the strategies that list it say so,
// and they still list it, as stored.
TEST_F(RefusedSave, ADeviceRemovedWhileTheDatabaseRefusesIsTold) {
  ORV_DEV_INFO *cam = addCamera("CAM1", "Door");
  addScheme("Night", {cam}, false);
  addScheme("Day", {cam}, false);
  makePage();
  clickStrategy("Night");
  refuse();
  {
    ModalAnswerer answer;
    page->onDelDevice(cam);
    // One message has to name both strategies. Only their presence is checked, not their order or
    // the wording around them.
    ASSERT_EQ(answer.texts.size(), 1) << answer.texts.join('|').toStdString();
    EXPECT_TRUE(answer.texts[0].contains("Night") && answer.texts[0].contains("Day")) << answer.texts[0].toStdString();
  }
  EXPECT_EQ(stored("Night").iDevCount, 1);
  EXPECT_EQ(stored("Day").iDevCount, 1);
  expectAsStored("Night");
  expectAsStored("Day");
  EXPECT_EQ(page->currentSchemeRecord().iDevCount, 1);
}

TEST_F(RefusedSave, ChannelsDeletedThatCannotBeStoredStayAndRecord) {
  addNvr("NVR1", "Yard", 3);
  addScheme("Yard", {record("NVR1-CH-1"), record("NVR1-CH-2"), record("NVR1-CH-3")}, true);
  makePage();
  clickStrategy("Yard");
  ASSERT_TRUE(engine().isRecordScheduleRunning("Yard"));
  refuse();
  QTableWidget *t = page->deviceTable();
  t->selectAll();
  ModalAnswerer answer;
  page->findChild<QPushButton *>("m_btnDelDevices")->click();
  EXPECT_EQ(answer.texts, QStringList{savedRefused("Yard")});
  // Three channels fit in one row of five. The ASSERT protects the next line, which would
  // otherwise read a cell that may not exist.
  ASSERT_EQ(t->rowCount(), 1);
  // Column 2 holds the third channel, so the row is filled again to its last channel.
  EXPECT_EQ(t->item(0, 2)->text(), "Yard_Channel 3");
  EXPECT_EQ(page->currentSchemeRecord().iDevCount, 3);
  EXPECT_TRUE(engine().isRecordScheduleRunning("Yard")) << "not emptied, so not stopped";
  EXPECT_EQ(page->onButton()->text(), "Stop");
  expectAsStored("Yard");
}

TEST_F(RefusedSave, StartingOrStoppingAllTellsWhichCouldNotBeStored) {
  ORV_DEV_INFO *door = addCamera("CAM1", "Door");
  ORV_DEV_INFO *hall = addCamera("CAM2", "Hall");
  addScheme("Other", {door});
  addScheme("Porch", {hall});
  makePage();
  // The page is shown so that the tree lays out its rows and visualRect() gives a usable point on
  // the root.
  page->show();
  const QPoint rootPoint = page->strategyTree()->visualRect(page->rootItem()->index()).center();
  // Opens a new menu each time, because its first action reads "Start record" or "Stop record"
  // depending on what is recording. It triggers that action and returns the messages shown.
  auto trigger = [&] {
    ModalAnswerer answer;
    std::unique_ptr<QMenu> m(page->contextMenuAt(rootPoint));
    m->actions()[0]->trigger();
    return answer.texts;
  };
  auto menuText = [&] {
    std::unique_ptr<QMenu> m(page->contextMenuAt(rootPoint));
    return m->actions()[0]->text();
  };
  // Both names belong in a single message, in this order, not in one message for each strategy.
  const QStringList both{"These recording strategies could not be saved: the database refused it: Other, Porch"};

  refuse();
  EXPECT_EQ(trigger(), both);
  for (const char *n : {"Other", "Porch"}) {
    EXPECT_FALSE(engine().isRecordScheduleRunning(n)) << n;
    EXPECT_EQ(stored(n).iTurnOn, 0) << n;
    expectAsStored(n);
  }
  EXPECT_EQ(menuText(), "Start record") << "nothing started";

  accept();
  EXPECT_TRUE(trigger().isEmpty());
  ASSERT_TRUE(engine().isRecordScheduleRunning("Other"));
  ASSERT_TRUE(engine().isRecordScheduleRunning("Porch"));

  refuse();
  // Both strategies record now, so the same first action stops them instead of starting them.
  EXPECT_EQ(trigger(), both);
  for (const char *n : {"Other", "Porch"}) {
    EXPECT_TRUE(engine().isRecordScheduleRunning(n)) << n << " is stored switched on";
    EXPECT_EQ(stored(n).iTurnOn, 1) << n;
    expectAsStored(n);
  }
  EXPECT_EQ(menuText(), "Stop record") << "they still record";
}

// Group recording, which the device list asks of the page: a strategy that
// cannot take the group's channels is left as stored, and so is one that
// cannot be stored switched off.
TEST_F(RefusedSave, GroupRecordingThatCannotBeStoredIsToldAndChangesNothing) {
  for (int i = 0; i < 3; ++i) addCamera(QString("G%1").arg(i), QString("Cam %1").arg(i));
  addScheme("Night", {});
  // G2 already belongs to a running strategy, which gives the stop request below something to
  // switch off.
  addScheme("Side", {record("G2")}, true);
  makePage();
  ASSERT_TRUE(engine().isRecordScheduleRunning("Side"));
  refuse();
  {
    ModalAnswerer answer;
    page->selectStrategy("Night");
    const QPair<int, int> r = page->addGroupToStrategy("Home");
    EXPECT_EQ(r, qMakePair(0, 0)) << "nothing added";
    EXPECT_EQ(answer.texts, QStringList{savedRefused("Night")});
  }
  EXPECT_EQ(page->deviceTable()->rowCount(), 0);
  EXPECT_FALSE(engine().isRecordScheduleRunning("Night"));
  expectAsStored("Night");
  {
    ModalAnswerer answer;
    page->stopGroupStrategies("Home");
    // Night took no channels and is not recording, so Side alone is reported.
    EXPECT_EQ(answer.texts, QStringList{savedRefused("Side")});
  }
  EXPECT_TRUE(engine().isRecordScheduleRunning("Side"));
  expectAsStored("Side");
}

}  // namespace
