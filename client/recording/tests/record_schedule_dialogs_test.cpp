// The three dialogs of the recording schedule page: the new strategy's name,
// the advanced settings and the channel picker, driven on the real widgets.
#include <cstring>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "recording/add_strategy_dlg.h"
#include "recording/record_add_devices_dlg.h"
#include "recording/record_advance_config_dlg.h"
#include "liveview/patrol_scheme_manager.h"
#include "record_schedule_test_support.h"

using namespace rst;

namespace {

// ---- the new strategy's name ------------------------------------------------------

TEST(AddStrategyDialog, KeysAndButtonsHandBackTheTypedName) {
  struct Case {
    const char *what;
    QString typed;
    std::function<void(AddstrategyDlg &)> finish;
    int result;
    QString name;
  };
  auto press = [](int key) { return [key](AddstrategyDlg &d) { QTest::keyClick(&d, static_cast<Qt::Key>(key)); }; };
  auto click = [](const char *button) {
    return [button](AddstrategyDlg &d) { d.findChild<QPushButton *>(button)->click(); };
  };
  const Case cases[] = {
      {"OK keeps the blanks for the page to trim", "  Night  ", click("m_btnOK"), QDialog::Accepted, "  Night  "},
      {"Return accepts", "Garage", press(Qt::Key_Return), QDialog::Accepted, "Garage"},
      {"keypad Enter accepts", "Garage", press(Qt::Key_Enter), QDialog::Accepted, "Garage"},
      {"an empty name is handed back empty", "", click("m_btnOK"), QDialog::Accepted, ""},
      {"an eleventh character has no effect", "ABCDEFGHIJK", click("m_btnOK"), QDialog::Accepted, "ABCDEFGHIJ"},
      {"ten three-byte characters are kept whole",
       QString::fromUtf8("\xE9\x97\xA8\xE5\x8F\xA3\xE9\x97\xA8\xE5\x8F\xA3\xE9\x97\xA8\xE5\x8F\xA3\xE9\x97\xA8\xE5\x8F\xA3"
                         "\xE9\x97\xA8\xE5\x8F\xA3"),
       click("m_btnOK"), QDialog::Accepted,
       QString::fromUtf8("\xE9\x97\xA8\xE5\x8F\xA3\xE9\x97\xA8\xE5\x8F\xA3\xE9\x97\xA8\xE5\x8F\xA3\xE9\x97\xA8\xE5\x8F\xA3"
                         "\xE9\x97\xA8\xE5\x8F\xA3")},
      // Nine units and then a character outside the basic plane: the limit
      // keeps only its first half, which is dropped, not stored as garbage.
      {"a cut surrogate pair is dropped", QString("123456789") + QString::fromUtf8("\xF0\x9F\x8E\xA5"),
       click("m_btnOK"), QDialog::Accepted, "123456789"},
      {"Cancel leaves the name alone", "Garage", click("m_btnCancle"), QDialog::Rejected, "untouched"},
      {"the close button rejects", "Garage", click("m_btnClose"), QDialog::Rejected, "untouched"},
  };
  for (const Case &c : cases) {
    QString name = "untouched";
    AddstrategyDlg dlg(&name);
    dlg.show();
    dlg.nameEdit()->setFocus();
    dlg.nameEdit()->insert(c.typed);  // as a paste: the length limit applies
    c.finish(dlg);
    EXPECT_EQ(dlg.result(), c.result) << c.what;
    EXPECT_EQ(name, c.name) << c.what;
  }
}

// Esc in the name field is Cancel, as in every other dialog: the name stays
// as it was (Esc stopped there and left the dialog open).
TEST(AddStrategyDialog, EscapeIsCancel) {
  QString name = "untouched";
  AddstrategyDlg dlg(&name);
  dlg.show();
  EXPECT_EQ(dlg.nameEdit()->maxLength(), 10);
  dlg.nameEdit()->setFocus();
  QTest::keyClicks(dlg.nameEdit(), "Garage");
  QTest::keyClick(dlg.nameEdit(), Qt::Key_Escape);
  EXPECT_FALSE(dlg.isVisible());
  EXPECT_EQ(dlg.result(), QDialog::Rejected);
  EXPECT_EQ(name, "untouched");
}

// ---- the advanced settings ------------------------------------------------------------

class AdvancedSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    c = dir.filePath("c");
    d = dir.filePath("d");
    QDir().mkpath(c);
    QDir().mkpath(d);
    recfolder::setStorageRoots({{'C', c}, {'D', d}, {'F', dir.filePath("missing-f")}});
    std::memset(&s, 0, sizeof s);
    s.iTimeFile = 10;
    s.iRecordAudio = 1;
  }
  void TearDown() override { recfolder::setStorageRoots({}); }
  QTemporaryDir dir;
  QString c, d;
  RecordScheme s;
};

TEST_F(AdvancedSettings, DriveBoxesFollowTheStorageRoots) {
  recscheme::setStoragePaths(&s, {d + "/", "D:\\"});
  recordAdvanceConfigDlg dlg(&s);
  int enabled = 0;
  for (int i = 0; i < 26; ++i) enabled += dlg.driveBox(i)->isEnabled() ? 1 : 0;
  EXPECT_EQ(enabled, 2) << "C and D exist; F is configured but missing";
  EXPECT_TRUE(dlg.driveBox(2)->isEnabled());
  EXPECT_TRUE(dlg.driveBox(3)->isChecked()) << "a stored root with a trailing slash is D";
  EXPECT_FALSE(dlg.driveBox(2)->isChecked());
  EXPECT_EQ(dlg.driveBox(25)->text(), "Z");

  // Checking C and saving stores the roots in letter order, each once.
  dlg.driveBox(2)->click();
  dlg.saveButton()->click();
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  EXPECT_EQ(recscheme::storagePaths(s), (QStringList{c, d}));
  EXPECT_TRUE(dlg.m_bModified);
  EXPECT_EQ(s.iReserved2, 3);
  EXPECT_EQ(s.iReserved3, 30);
}

// Every folder the strategy records into is shown and can be unticked: one
// that no drive stands for now has a box of its own, named by its path and
// ticked; ticked it is kept (after the drives), unticked it is dropped. The
// same folder spelt otherwise (relative, through a link) is its drive's.
TEST_F(AdvancedSettings, AStoredFolderThatNoRootNamesIsShownAndCanBeUnticked) {
  recscheme::setStoragePaths(&s, {"/mnt/gone"});
  {
    RecordScheme r = s;
    recordAdvanceConfigDlg dlg(&r);
    ASSERT_EQ(dlg.keptPathBoxes().size(), 1);
    EXPECT_EQ(dlg.keptPathBoxes()[0]->text(), "/mnt/gone");
    EXPECT_TRUE(dlg.keptPathBoxes()[0]->isChecked());
    EXPECT_TRUE(dlg.keptPathBoxes()[0]->isEnabled());
    ASSERT_TRUE(dlg.findChild<QLabel *>("m_lblKeptPaths"));
    dlg.driveBox(3)->click();
    dlg.saveButton()->click();
    EXPECT_EQ(recscheme::storagePaths(r), (QStringList{d, "/mnt/gone"}));
  }
  {
    RecordScheme r = s;
    recordAdvanceConfigDlg dlg(&r);
    dlg.driveBox(3)->click();
    dlg.keptPathBoxes()[0]->click();
    dlg.saveButton()->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(recscheme::storagePaths(r), QStringList{d});
    EXPECT_TRUE(dlg.m_bModified);
  }
  {
    // Unticked alone, nothing is left: the dialog asks for a path.
    RecordScheme r = s;
    recordAdvanceConfigDlg dlg(&r);
    dlg.show();
    dlg.keptPathBoxes()[0]->click();
    ModalAnswerer answer;
    dlg.saveButton()->click();
    EXPECT_EQ(answer.texts, QStringList{"Please add at least one video save path"});
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_NE(dlg.result(), QDialog::Accepted);
  }
  {
    // D through a link, and D relative to the working folder: D's box.
    ASSERT_TRUE(QFile::link(d, dir.filePath("d-link")));
    RecordScheme r = s;
    recscheme::setStoragePaths(&r, {dir.filePath("d-link"), QDir::current().relativeFilePath(d)});
    recordAdvanceConfigDlg dlg(&r);
    EXPECT_TRUE(dlg.keptPathBoxes().isEmpty());
    EXPECT_TRUE(dlg.driveBox(3)->isChecked());
  }
}

// A drive the strategy records into whose folder is missing stays ticked, and
// can be unticked (it is disabled only when it is not recorded into).
TEST_F(AdvancedSettings, AMissingDriveRecordedIntoCanBeUnticked) {
  recscheme::setStoragePaths(&s, {dir.filePath("missing-f"), c});
  recordAdvanceConfigDlg dlg(&s);
  ASSERT_TRUE(dlg.driveBox(5)->isChecked());
  EXPECT_TRUE(dlg.driveBox(5)->isEnabled());
  dlg.driveBox(5)->click();
  dlg.saveButton()->click();
  EXPECT_EQ(recscheme::storagePaths(s), QStringList{c});
}

TEST_F(AdvancedSettings, SettingsShownAndSaved) {
  struct Case {
    const char *what;
    std::function<void(RecordScheme &)> stored;
    std::function<void(recordAdvanceConfigDlg &)> change;
    std::function<void(const RecordScheme &, const recordAdvanceConfigDlg &)> check;
  };
  const Case cases[] = {
      {"a file length the box does not offer shows 5 and saves 5",
       [](RecordScheme &r) { r.iTimeFile = 15; },
       [](recordAdvanceConfigDlg &g) { EXPECT_EQ(g.fileLengthBox()->currentText(), "5"); },
       [](const RecordScheme &r, const recordAdvanceConfigDlg &g) {
         EXPECT_EQ(r.iTimeFile, 5);
         EXPECT_TRUE(g.m_bModified);
       }},
      {"nothing changed leaves the flag clear", [](RecordScheme &) {}, [](recordAdvanceConfigDlg &) {},
       [](const RecordScheme &r, const recordAdvanceConfigDlg &g) {
         EXPECT_EQ(r.iTimeFile, 10);
         EXPECT_FALSE(g.m_bModified);
       }},
      {"the stop policy, 60 minutes and no audio",
       [](RecordScheme &) {},
       [](recordAdvanceConfigDlg &g) {
         g.stopRadio()->click();
         g.fileLengthBox()->setCurrentIndex(6);
         g.audioBox()->click();
       },
       [](const RecordScheme &r, const recordAdvanceConfigDlg &g) {
         EXPECT_EQ(r.iDiskFullPolicy, 1);
         EXPECT_EQ(r.iTimeFile, 60);
         EXPECT_EQ(r.iRecordAudio, 0);
         EXPECT_TRUE(g.m_bModified);
       }},
      {"no entries but a sub stream in entry 0 shows the main stream; saving writes 0 everywhere",
       [](RecordScheme &r) { r.devs[0].streamType = 1; },
       [](recordAdvanceConfigDlg &g) { EXPECT_EQ(g.streamTypeBox()->currentIndex(), 0); },
       [](const RecordScheme &r, const recordAdvanceConfigDlg &g) {
         EXPECT_TRUE(g.m_bModified);
         for (const RecordSchemeDevice &e : r.devs) ASSERT_EQ(e.streamType, 0);
       }},
      {"the sub stream goes into all 256 entries",
       [](RecordScheme &) {},
       [](recordAdvanceConfigDlg &g) { g.streamTypeBox()->setCurrentIndex(1); },
       [](const RecordScheme &r, const recordAdvanceConfigDlg &) {
         EXPECT_EQ(r.devs[0].streamType, 1);
         EXPECT_EQ(r.devs[255].streamType, 1);
       }},
  };
  for (const Case &k : cases) {
    RecordScheme r = s;
    recscheme::setStoragePaths(&r, {c});
    k.stored(r);
    recordAdvanceConfigDlg dlg(&r);
    k.change(dlg);
    dlg.saveButton()->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted) << k.what;
    k.check(r, dlg);
  }
}

TEST_F(AdvancedSettings, SaveWithoutADriveAsksForOneAndStaysOpen) {
  recscheme::setStoragePaths(&s, {c});
  recordAdvanceConfigDlg dlg(&s);
  dlg.show();
  dlg.driveBox(2)->click();  // uncheck C
  dlg.driveBox(2)->click();  // and back: still counts as a change
  dlg.driveBox(2)->click();
  {
    ModalAnswerer answer;
    dlg.saveButton()->click();
    EXPECT_EQ(answer.texts, QStringList{"Please add at least one video save path"});
  }
  EXPECT_TRUE(dlg.isVisible());
  EXPECT_NE(dlg.result(), QDialog::Accepted);
  dlg.driveBox(3)->click();
  dlg.saveButton()->click();
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  EXPECT_EQ(recscheme::storagePaths(s), QStringList{d});
  EXPECT_TRUE(dlg.m_bModified);
}

// ---- the channel picker ------------------------------------------------------------------

using ChannelPicker = PageTest;

QStringList column(QTableWidget *t, int col) {
  QStringList out;
  for (int r = 0; r < t->rowCount(); ++r) out << (t->item(r, col) ? t->item(r, col)->text() : QString());
  return out;
}

TEST_F(ChannelPicker, ListsFreeChannelsThroughTheirRecorder) {
  addNvr("NVR1", "Yard", 4);
  addCamera("CAM1", "Door", false);
  addScheme("Other", {record("NVR1-CH-2")});
  RecordScheme s = scheme("Default Strategy");
  recordAddDevicesDlg dlg(&s);
  QTableWidget *t = dlg.table();
  EXPECT_EQ(column(t, 0), (QStringList{"CAM1", "NVR1", "NVR1", "NVR1"}));
  EXPECT_EQ(t->item(2, 0)->data(recordAddDevicesDlg::kKeyRole).toString(), "NVR1-CH-3");
  EXPECT_EQ(column(t, 1), (QStringList{"Door", "Yard_Channel 1", "Yard_Channel 3", "Yard_Channel 4"}));
  EXPECT_EQ(column(t, 2), (QStringList{"IPC", "NVR", "NVR", "NVR"}));
  EXPECT_EQ(t->horizontalHeaderItem(0)->text(), "IP");
  EXPECT_EQ(qobject_cast<QLabel *>(t->cellWidget(0, 3))->objectName(), "offline");
  EXPECT_EQ(qobject_cast<QLabel *>(t->cellWidget(1, 3))->objectName(), "online");

  // Nothing selected: Add does nothing and the dialog stays.
  dlg.show();
  dlg.addButton()->click();
  EXPECT_TRUE(dlg.isVisible());
  EXPECT_EQ(s.iDevCount, 0);

  // Two rows: both appended, with entry 0's stream, and accepted.
  s.devs[0].streamType = 1;
  t->selectRow(1);
  t->setRangeSelected(QTableWidgetSelectionRange(3, 0, 3, 3), true);
  dlg.addButton()->click();
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  ASSERT_EQ(s.iDevCount, 2);
  EXPECT_STREQ(s.devs[0].devId, "NVR1");
  EXPECT_EQ(s.devs[0].channel, 1);
  EXPECT_EQ(s.devs[1].channel, 4);
  EXPECT_EQ(s.devs[1].streamType, 1);
  EXPECT_EQ(s.devs[1].devType, DEV_KIND_LOCAL_NVR);
}

// The picker takes two fifths of the screen's width: on a small screen its
// columns ran past the window (the type and state out of sight). Every
// column now fits the width the dialog has, each under its header, with the
// key, type and state whole and the name in the room left.
TEST_F(ChannelPicker, ColumnsFitTheDialogUnderTheirHeaders) {
  addNvr("127.0.0.1:46031", "Yard NVR with a long name", 2);
  addCamera("127.0.0.1:36449", "Front door camera over the garden gate", true);
  RecordScheme s = scheme("Default Strategy");
  recordAddDevicesDlg dlg(&s);
  QFont font(QStringLiteral("Arial"));  // the client's font below 2560 pixels
  font.setPixelSize(12);
  dlg.setFont(font);
  QTableWidget *t = dlg.table();
  ASSERT_EQ(t->rowCount(), 3);
  dlg.show();
  for (const QSize size : {QSize(512, 360), QSize(546, 384), QSize(768, 540), QSize(1500, 870)}) {
    SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
    dlg.resize(size);
    QTest::qWait(0);
    QCoreApplication::processEvents();
    QHeaderView *header = t->horizontalHeader();
    EXPECT_TRUE(header->isVisibleTo(&dlg)) << "no column headers";
    QStringList heads;
    int total = 0;
    for (int c = 0; c < t->columnCount(); ++c) {
      heads << t->horizontalHeaderItem(c)->text();
      total += header->sectionSize(c);
    }
    EXPECT_EQ(heads, (QStringList{"IP", "Name", "Type", "State"}));
    // A small screen's dialog is narrower than the columns' old fixed widths.
    if (size.width() < 700) EXPECT_LT(t->viewport()->width(), 700) << "the dialog took a width of its own";
    EXPECT_LE(total, t->viewport()->width()) << "the columns run past the window";
    EXPECT_EQ(t->horizontalScrollBar()->maximum(), 0);
    const QFontMetrics fm(t->font());
    for (int c : {0, 2}) {
      for (int r = 0; r < t->rowCount(); ++r)
        EXPECT_GE(header->sectionSize(c), fm.horizontalAdvance(t->item(r, c)->text())) << "column " << c << " cut";
    }
    EXPECT_GE(header->sectionSize(3), header->fontMetrics().horizontalAdvance("State")) << "the state's header cut";
    EXPECT_GT(header->sectionSize(1), header->sectionSize(2)) << "the name has the room left";
  }
}

TEST_F(ChannelPicker, TwentyChannelsAtMostAndOneStrategyEach) {
  addNvr("NVR1", "Yard", 24);
  QList<ORV_DEV_INFO *> first;
  for (int c = 1; c <= 18; ++c) first << record(QString("NVR1-CH-%1").arg(c));
  RecordScheme s = addScheme("Big", first);
  struct Case {
    const char *what;
    int rows;
    int devCount;
    bool accepted;
    QStringList texts;
  };
  // The picker lists the six free channels, 19 to 24.
  const Case cases[] = {
      {"three more would make 21", 3, 18, false, {"Only 20 devices are allowed to be added to a single strategy"}},
      {"two more make 20", 2, 20, true, {}},
  };
  for (const Case &c : cases) {
    RecordScheme copy = s;
    recordAddDevicesDlg dlg(&copy);
    dlg.show();
    ASSERT_EQ(dlg.table()->rowCount(), 6);
    dlg.table()->setRangeSelected(QTableWidgetSelectionRange(0, 0, c.rows - 1, 3), true);
    ModalAnswerer answer;
    dlg.addButton()->click();
    EXPECT_EQ(copy.iDevCount, c.devCount) << c.what;
    EXPECT_EQ(dlg.result() == QDialog::Accepted, c.accepted) << c.what;
    EXPECT_EQ(answer.texts, c.texts) << c.what;
  }

  // A count outside the table (a damaged row) takes no device and writes
  // nothing outside the device table.
  for (int badCount : {-1, -300, -20000000}) {
    RecordScheme bad = s;
    bad.iDevCount = badCount;
    const RecordScheme before = bad;
    recordAddDevicesDlg dlg(&bad);
    dlg.show();
    dlg.table()->setRangeSelected(QTableWidgetSelectionRange(0, 0, 0, 3), true);
    ModalAnswerer answer;
    dlg.addButton()->click();
    EXPECT_EQ(std::memcmp(&bad, &before, sizeof bad), 0) << badCount;
  }

  // A channel put into another strategy after the list was made is refused.
  RecordScheme copy = s;
  recordAddDevicesDlg dlg(&copy);
  dlg.show();
  const QString key = dlg.table()->item(0, 0)->data(recordAddDevicesDlg::kKeyRole).toString();
  addScheme("Late", {record(key)});
  dlg.table()->selectRow(0);
  ModalAnswerer answer;
  dlg.addButton()->click();
  EXPECT_EQ(copy.iDevCount, 18);
  EXPECT_TRUE(dlg.isVisible()) << "the only selected row was refused";
  ASSERT_EQ(answer.texts.size(), 1);
  EXPECT_TRUE(answer.texts[0].endsWith("The other strategy have been added!")) << answer.texts[0].toStdString();
  EXPECT_TRUE(answer.texts[0].startsWith("NVR1_Channel 19")) << answer.texts[0].toStdString();
}

// ---- the patrol mode of the picker --------------------------------------------------------

class PatrolPicker : public PageTest {
 protected:
  ORV_DEV_INFO *addCloudCamera(const QString &id, const QString &name) {
    DevInfoPtr d = makeDevInfo();
    d->type = DEV_KIND_CLOUD;
    put(d->key, id.toUtf8());
    put(d->devId, id.toUtf8());
    put(d->devName, name.toUtf8());
    d->devIsOnline = 1;
    EXPECT_EQ(registry.addDevInfo(id, d), 0);
    return d.get();
  }
  static QStringList entries(const PatrolScheme &s) {
    QStringList out;
    for (const PatrolDevice &d : s.devices) out << QString("%1/%2/%3").arg(d.id).arg(d.channel).arg(d.isCloud);
    return out;
  }
  static QStringList keys(QTableWidget *t) {
    QStringList out;
    for (int r = 0; r < t->rowCount(); ++r) out << t->item(r, 0)->data(recordAddDevicesDlg::kKeyRole).toString();
    return out;
  }
  PatrolSchemeManager store{[this] { return &registry; }};
};

TEST_F(PatrolPicker, OffersWhatTheSchemeLacksAndAppendsTheChosenOnes) {
  addCamera("CAM1", "Door");
  addNvr("NVR1", "Yard", 3);
  addCloudCamera("1003", "Garage");
  PatrolScheme s = store.addScheme();
  s.devices = {PatrolDevice{"NVR1", false, 2}};
  ASSERT_EQ(store.updateScheme(s), 0);

  recordAddDevicesDlg dlg(s.id, nullptr, &store);
  EXPECT_TRUE(dlg.isPatrolMode());
  EXPECT_EQ(dlg.findChild<QLabel *>("m_lblTitle")->text(), "Add Patrol Device");
  QTableWidget *t = dlg.table();
  EXPECT_EQ(keys(t), (QStringList{"CAM1", "NVR1-CH-1", "NVR1-CH-3", "1003"})) << "channel 2 is in the scheme";
  EXPECT_EQ(column(t, 1), (QStringList{"Door", "Yard_Channel 1", "Yard_Channel 3", "Garage"}));

  // Nothing selected: Add does nothing.
  dlg.show();
  dlg.addButton()->click();
  EXPECT_TRUE(dlg.isVisible());
  EXPECT_EQ(entries(store.getScheme(s.id)), QStringList{"NVR1/2/0"});

  t->selectRow(2);
  t->setRangeSelected(QTableWidgetSelectionRange(3, 0, 3, 3), true);
  dlg.addButton()->click();
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  EXPECT_EQ(entries(store.getScheme(s.id)), (QStringList{"NVR1/2/0", "NVR1/3/0", "1003/0/1"}));
  EXPECT_TRUE(store.documentText().contains("1003")) << "the scheme was stored";
  // The default scheme is untouched.
  EXPECT_TRUE(store.getScheme("0").devices.isEmpty());
}

TEST_F(PatrolPicker, NoLimitOnDevicesAndCancelChangesNothing) {
  addNvr("NVR1", "Yard", 24);
  PatrolScheme s = store.addScheme();
  {
    recordAddDevicesDlg dlg(s.id, nullptr, &store);
    dlg.show();
    dlg.table()->selectAll();
    dlg.addButton()->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
  }
  EXPECT_EQ(store.getScheme(s.id).devices.size(), 24) << "a recording strategy would stop at 20";

  addCamera("CAM1", "Door");
  recordAddDevicesDlg dlg(s.id, nullptr, &store);
  dlg.show();
  ASSERT_EQ(keys(dlg.table()), QStringList{"CAM1"});
  dlg.table()->selectAll();
  QTimer::singleShot(0, dlg.findChild<QPushButton *>("m_btnCancle"), &QPushButton::click);
  EXPECT_EQ(dlg.exec(), 0);
  EXPECT_EQ(store.getScheme(s.id).devices.size(), 24);
}

}  // namespace
