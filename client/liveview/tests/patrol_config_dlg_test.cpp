// The patrol configuration dialog on a real scheme store: add, delete,
// enable and the checks of saving; the header check box and the delegates.
#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QImage>
#include <QDir>
#include <QFileInfo>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>
#include <QHeaderView>

#include "core/device_registry.h"
#include "core/globals.h"
#include "core/screen_utils.h"
#include "liveview/patrol_config_dlg.h"
#include "liveview/patrol_table_delegates.h"
#include "ostradb/cms_db.h"

namespace {

// Replaces the two virtual steps that would wait for a user: tips land in a list and picking
// follows the flags below, so a test can call the click handlers directly and read the outcome
// afterwards.
class TestDlg : public PatrolConfigDlg {
 public:
  using PatrolConfigDlg::PatrolConfigDlg;
  QStringList tips;
  // False stands for a cancelled pick: the store is left untouched. Not looked at while realPicker
  // is set.
  bool pickResult = false;
  bool realPicker = false;  // run the installed picker, as the program does
  PatrolDevice toAdd;
  // Not owned. open() sets it after construction, so it is null until then; pickDevices uses it
  // only when pickResult is true.
  PatrolSchemeManager* store = nullptr;

 protected:
  void showTips(const QString& text) override { tips << text; }
  // Returns true even if updateScheme was refused, so the failure text expected in
  // AddAndDeleteDevices cannot come from this return value.
  bool pickDevices(const QString& schemeId) override {
    if (realPicker) return PatrolConfigDlg::pickDevices(schemeId);
    if (!pickResult) return false;
    PatrolScheme s = store->getScheme(schemeId);
    s.devices.append(toAdd);
    store->updateScheme(s);
    return true;
  }
};

// Each test gets its own temporary directory, database, store and dialog. The registry is declared
// before the store, which keeps a function returning its address, and so outlives it.
class PatrolDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    ASSERT_EQ(cms_db_init((dir.path() + "/Kalmora.db").toUtf8().constData(), CMS_DB_MODE_CREATE), 0);
    store = std::make_unique<PatrolSchemeManager>([this] { return &registry; });
  }
  // Order matters: the dialog holds a raw pointer to the store, so it goes first, and the store
  // goes before its database closes. A test may already have closed the database itself.
  void TearDown() override {
    dlg.reset();
    store.reset();
    cms_db_uninit();
  }
  // Builds a dialog over the store as it is now, so a test that replaces the store must do so
  // before this call. A second call destroys the earlier dialog, and references to it end there.
  TestDlg& open() {
    dlg = std::make_unique<TestDlg>(nullptr, store.get());
    dlg->store = store.get();
    return *dlg;
  }
  // Column 0 carries the name, the deletion check box and, under Qt::UserRole + 1, the scheme ID;
  // column 1 carries the enabled radio as a check state. The model owns the item, so fetch it anew
  // after rows change.
  QStandardItem* cell(int row, int col) { return dlg->schemeModel()->item(row, col); }

  QTemporaryDir dir;
  DeviceRegistry registry;
  std::unique_ptr<PatrolSchemeManager> store;
  std::unique_ptr<TestDlg> dlg;
};

TEST_F(PatrolDialog, ShowsTheDefaultSchemeLocked) {
  TestDlg& d = open();
  ASSERT_EQ(d.schemeModel()->rowCount(), 1);
  // Without a check box the default scheme cannot be ticked for deletion.
  EXPECT_FALSE(cell(0, 0)->isCheckable());
  EXPECT_EQ(cell(0, 1)->checkState(), Qt::Checked);
  EXPECT_EQ(d.currentSchemeId(), "0");
  // The default scheme's name and device list are fixed; its interval can still be edited.
  EXPECT_FALSE(d.form()->m_letSchemeName->isEnabled());
  EXPECT_FALSE(d.form()->m_btnAddDevice->isEnabled());
  EXPECT_TRUE(d.form()->m_letIntervalTime->isEnabled());
  EXPECT_TRUE(d.form()->m_cbxFollwCurrentSplit->isChecked());
  EXPECT_EQ(d.form()->label_4->text(), "Patrol Devices:The system preset plan will patrol all devices in rotation");
  // 0 is the value for following the current layout, so it goes together with the ticked box
  // above.
  EXPECT_EQ(d.form()->m_btnSplitScreen->property("data").toInt(), 0);
}

// A damaged store, repaired when it was read: the dialog that lists its
// schemes says so the first time it shows, and never again; the enabled
// scheme is the default one, which patrols every device.
TEST_F(PatrolDialog, ADamagedStoreIsToldOnceWhenTheSchemesShow) {
  // The store from SetUp has already read an empty database; a new one has to be built after the
  // damaged text is in place.
  store.reset();
  // The array holds the number 7 where a scheme belongs, then a scheme without layout or devices,
  // and no default scheme. Two rows are expected: the default one and "A".
  ASSERT_EQ(cms_db_saveJsonData("PatrolScheme",
                                "{\"data\":[7,{\"SchemeId\":\"{a}\",\"SchemeName\":\"A\",\"IntervalTime\":30}]}"),
            0);
  store = std::make_unique<PatrolSchemeManager>([this] { return &registry; });
  TestDlg& d = open();
  ASSERT_EQ(d.schemeModel()->rowCount(), 2);
  EXPECT_EQ(cell(0, 1)->checkState(), Qt::Checked) << "the default scheme is the enabled one";
  EXPECT_EQ(cell(1, 0)->text(), "A");
  for (int shown = 0; shown < 2; ++shown) {
    // Pumping the event loop in both rounds also catches a tip that is queued by showing instead
    // of raised inside show().
    d.show();
    QApplication::processEvents();
    d.hide();
  }
  ASSERT_EQ(d.tips.size(), 1);
  EXPECT_EQ(d.tips[0], PatrolSchemeManager::damageText());
  EXPECT_TRUE(d.tips[0].startsWith("The stored patrol schemes were damaged"));
}

// The scheme buttons are drawn from skin pictures the build makes: each
// picture their style sheets name is there (the delete button was blank).
TEST_F(PatrolDialog, SchemeButtonsHaveTheirPictures) {
  // Set before the dialog is built, as the pictures are looked up under the build's directory. It
  // is a global, so it is cleared at the end; only EXPECT checks stand in between, so a failed one
  // does not skip that.
  g_installDirPath = QStringLiteral(KALMORA_BIN_DIR);
  TestDlg& d = open();
  // Captures what stands between the brackets: "url(a/b.png)" gives "a/b.png". Quotes would stay
  // part of the path.
  static const QRegularExpression url(QStringLiteral("url\\(([^)]+)\\)"));
  for (QPushButton* b : {d.form()->m_btnAddScheme, d.form()->m_btnDelScheme}) {
    SCOPED_TRACE(b->objectName().toStdString());
    int pictures = 0;
    for (auto m = url.globalMatch(b->styleSheet()); m.hasNext();) {
      const QString path = m.next().captured(1).trimmed();
      EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
      // A file can exist and still not decode; QImage is null then.
      EXPECT_FALSE(QImage(path).isNull()) << path.toStdString();
      ++pictures;
    }
    // The loop body does not run for a style sheet that names no picture, so the count is what
    // fails in that case.
    EXPECT_GE(pictures, 3) << "normal, pressed and hover";
  }
  // Setting this variable saves a picture to look at; no check depends on it.
  const QString shots = qEnvironmentVariable("KALMORA_SCREENSHOT_DIR");
  if (!shots.isEmpty()) {
    d.resize(900, 600);
    d.show();
    QApplication::processEvents();
    d.grab().save(QDir(shots).filePath("patrol_dialog.png"));
  }
  g_installDirPath.clear();
}

// The scheme table's headers show whole, in the default language (Chinese)
// and in English, at the dialog's own size: each header's text fits its
// section (the first one's right of its check box) and both sections lie
// inside the visible part of the header. "Scheme Name" was cut: the group
// holding the table was narrower than its columns.
TEST_F(PatrolDialog, SchemeTableHeadersShowWholeInEachLanguage) {
  struct Case {
    const char* language;
    const char* catalogue;  // none: the source texts
  } cases[] = {{"zh", KALMORA_BIN_DIR "/translations/kalmora_zh.qm"}, {"en", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    QTranslator translator;
    if (c.catalogue) {
      ASSERT_TRUE(translator.load(QString::fromUtf8(c.catalogue)));
      // Installed before open(), so that the dialog is built with the translation in force.
      QCoreApplication::installTranslator(&translator);
    }
    TestDlg& d = open();
    d.show();
    QApplication::processEvents();
    QHeaderView* header = d.form()->m_tableViewScheme->horizontalHeader();
    const QFontMetrics fm(header->font());
    for (int section = 0; section < 2; ++section) {
      const QString text = d.schemeModel()->headerData(section, Qt::Horizontal).toString();
      SCOPED_TRACE(text.toStdString());
      // In the English round no translator is installed and translate() returns the source text
      // itself.
      EXPECT_EQ(text, QCoreApplication::translate("PatrolConfigDlg", section == 0 ? "Scheme Name" : "Enabled Status"));
      // The first header's text starts right of its check box, the second one's after a margin of
      // 4 pixels.
      const int indent = section == 0 ? kHeaderTextIndent : 4;
      // For the second section, a text 90 pixels wide needs a section of at least 94.
      EXPECT_GE(header->sectionSize(section), indent + fm.horizontalAdvance(text));
      // The position is relative to the visible part and turns negative when scrolled off to the
      // left. With the right edge check below, a section at 190 that is 90 wide needs a viewport
      // of at least 280.
      EXPECT_GE(header->sectionViewportPosition(section), 0);
      EXPECT_LE(header->sectionViewportPosition(section) + header->sectionSize(section), header->viewport()->width());
    }
    const QString shots = qEnvironmentVariable("KALMORA_SCREENSHOT_DIR");
    if (!shots.isEmpty()) d.grab().save(QDir(shots).filePath(QString("patrol_dialog_%1.png").arg(c.language)));
    // The dialog goes while its translator is still installed; the next round then builds a fresh
    // one in the other language.
    dlg.reset();
    QCoreApplication::removeTranslator(&translator);
  }
}

TEST_F(PatrolDialog, AddEnableAndDeleteSchemes) {
  TestDlg& d = open();
  d.onBtnAddSchemeClicked();
  d.onBtnAddSchemeClicked();
  ASSERT_EQ(d.schemeModel()->rowCount(), 3);
  // New schemes go to the end with a numbered name, and the newest becomes the one shown in the
  // form.
  EXPECT_EQ(cell(2, 0)->text(), "scheme-2");
  EXPECT_EQ(d.currentSchemeId(), cell(2, 0)->data(Qt::UserRole + 1).toString());
  EXPECT_TRUE(d.form()->m_letSchemeName->isEnabled());
  EXPECT_EQ(d.form()->m_btnSplitScreen->property("data").toInt(), 9);

  // The argument is a table row, not a scheme ID. The radios are exclusive: enabling row 1 clears
  // row 0.
  d.onRadioButtonClicked(1);
  EXPECT_EQ(store->getEnabledSchemeId(), cell(1, 0)->data(Qt::UserRole + 1).toString());
  EXPECT_EQ(cell(0, 1)->checkState(), Qt::Unchecked);
  EXPECT_EQ(cell(1, 1)->checkState(), Qt::Checked);

  // Deleting goes by the check boxes, not by the scheme shown, so with none ticked it only gives a
  // tip.
  d.onBtnDelSchemeClicked();
  EXPECT_EQ(d.tips.last(), "Please check the scheme you want to delete first");
  // The header box checks every deletable row; the default scheme stays.
  d.onHeaderCheckStateChanged(true);
  EXPECT_EQ(cell(1, 0)->checkState(), Qt::Checked);
  d.onBtnDelSchemeClicked();
  ASSERT_EQ(d.schemeModel()->rowCount(), 1);
  EXPECT_EQ(cell(0, 1)->checkState(), Qt::Checked);  // the enabled one went: the first row is enabled
  EXPECT_TRUE(store->isDefaultSchemeEnabled());
  EXPECT_EQ(d.currentSchemeId(), "0");
  EXPECT_EQ(store->getSchemes().size(), 1);
}

// What is typed into the form, and the tip that saving must give for it.
struct SaveCase {
  const char* name;
  const char* interval;
  const char* tip;
};

TEST_F(PatrolDialog, SaveChecks) {
  TestDlg& d = open();
  d.onBtnAddSchemeClicked();
  d.onBtnAddSchemeClicked();
  // The rows run in order on one dialog showing scheme-2, so saves build on each other: "Yard" is
  // stored first, then the old name is taken back. Both limits belong to the range: 9 and 3601 are
  // refused, 10 and 3600 accepted. Text that is no number gets the same tip as a value that is too
  // small.
  const std::vector<SaveCase> table = {
      {"", "20", "Please enter the name of the scheme!"},
      {"scheme-1", "20", "The scheme name already exists, please check!"},
      {"Yard", "9", "Please enter the patrol interval time (More than 10 seconds)"},
      {"Yard", "abc", "Please enter the patrol interval time (More than 10 seconds)"},
      {"Yard", "3601", "Please enter a patrol interval time of at most 3600 seconds"},
      {"Yard", "10", "Saved successfully"},
      {"scheme-2", "3600", "Saved successfully"},  // its own name again
  };
  for (const SaveCase& c : table) {
    d.form()->m_letSchemeName->setText(c.name);
    d.form()->m_letIntervalTime->setText(c.interval);
    d.onBtnSaveSchemeClicked();
    EXPECT_EQ(d.tips.last(), c.tip) << c.name << " " << c.interval;
  }
  EXPECT_EQ(store->getScheme(d.currentSchemeId()).intervalTime, 3600);
  // Following the current layout stores 0; unchecking returns to 9.
  d.form()->m_cbxFollwCurrentSplit->click();
  EXPECT_FALSE(d.form()->m_btnSplitScreen->isEnabled());
  d.onBtnSaveSchemeClicked();
  EXPECT_EQ(store->getScheme(d.currentSchemeId()).splitScreen, 0);
  d.form()->m_cbxFollwCurrentSplit->click();
  EXPECT_EQ(d.form()->m_btnSplitScreen->property("data").toInt(), 9);
}

TEST_F(PatrolDialog, ASaveTheDatabaseRefusesSaysSoAndChangesNothing) {
  TestDlg& d = open();
  d.onBtnAddSchemeClicked();
  const QString id = d.currentSchemeId();
  // A copy taken before the failing save, to compare the store with afterwards.
  const PatrolScheme stored = store->getScheme(id);
  d.form()->m_letSchemeName->setText("Yard");
  d.form()->m_letIntervalTime->setText("45");
  cms_db_uninit();  // every database write now fails
  d.onBtnSaveSchemeClicked();
  EXPECT_EQ(d.tips.last(), "The scheme could not be saved; it stays as it was.");
  EXPECT_EQ(store->getScheme(id).name, stored.name) << "a change the database refused is in effect";
  EXPECT_EQ(store->getScheme(id).intervalTime, stored.intervalTime);
  for (int row = 0; row < d.schemeModel()->rowCount(); ++row) EXPECT_NE(cell(row, 0)->text(), "Yard");
  // With the database back, the same save takes.
  ASSERT_EQ(cms_db_init((dir.path() + "/Kalmora.db").toUtf8().constData(), CMS_DB_MODE_CREATE), 0);
  // Name and interval are not typed again: the refused save must have left them in the form.
  d.onBtnSaveSchemeClicked();
  EXPECT_EQ(d.tips.last(), "Saved successfully");
  EXPECT_EQ(store->getScheme(id).name, "Yard");
  EXPECT_EQ(store->getScheme(id).intervalTime, 45);
}

// Adding, deleting and enabling a scheme each write the document; one the
// database refuses says so, and the list, the radio and the store stay
// what the database holds (what a restart shows).
TEST_F(PatrolDialog, AnAddDeleteOrEnableTheDatabaseRefusesSaysSoAndChangesNothing) {
  TestDlg& d = open();
  d.onBtnAddSchemeClicked();
  const QString kept = d.currentSchemeId();
  // The whole document is compared as text, which also catches a change that the row and scheme
  // counts would miss.
  const QByteArray storedBefore = store->documentText();
  // A failed ASSERT returns from this lambda only; the test itself goes on.
  const auto reopenDb = [&] {
    ASSERT_EQ(cms_db_init((dir.path() + "/Kalmora.db").toUtf8().constData(), CMS_DB_MODE_CREATE), 0);
  };
  struct Case {
    const char* what;
    std::function<void()> act;
    const char* tip;
  };
  const std::vector<Case> cases = {
      {"add", [&] { d.onBtnAddSchemeClicked(); }, "The new scheme could not be saved."},
      {"delete",
       [&] {
         // Without the tick the delete would stop at the tip asking for one and never reach the
         // database.
         cell(1, 0)->setCheckState(Qt::Checked);
         d.onBtnDelSchemeClicked();
       },
       "The scheme could not be deleted; it stays in the list."},
      {"enable", [&] { d.onRadioButtonClicked(1); }, "The scheme could not be enabled; the enabled scheme stays as it was."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cms_db_uninit();  // every database write now fails
    d.tips.clear();
    c.act();
    // value(0) yields an empty string if no tip was given, so the check fails instead of indexing
    // past the end.
    EXPECT_EQ(d.tips.value(0), c.tip);
    ASSERT_EQ(d.schemeModel()->rowCount(), 2);
    EXPECT_EQ(cell(1, 0)->data(Qt::UserRole + 1).toString(), kept);
    EXPECT_EQ(cell(0, 1)->checkState(), Qt::Checked) << "the radio moved to a scheme the database did not enable";
    EXPECT_EQ(cell(1, 1)->checkState(), Qt::Unchecked);
    EXPECT_EQ(store->getSchemes().size(), 2);
    EXPECT_TRUE(store->isDefaultSchemeEnabled());
    EXPECT_EQ(store->documentText(), storedBefore) << "the store holds a change the database refused";
    // The refused delete leaves its row ticked. Clearing it gives the next case the same start;
    // for the other cases it changes nothing.
    cell(1, 0)->setCheckState(Qt::Unchecked);
    reopenDb();
  }
  // With the database back each takes, and a new store reads what was shown.
  d.onRadioButtonClicked(1);
  EXPECT_EQ(cell(1, 1)->checkState(), Qt::Checked);
  d.onBtnAddSchemeClicked();
  ASSERT_EQ(d.schemeModel()->rowCount(), 3);
  // Row 2 is the new scheme, which is not enabled, so the enabled one in row 1 must survive the
  // delete.
  cell(2, 0)->setCheckState(Qt::Checked);
  d.onBtnDelSchemeClicked();
  EXPECT_EQ(d.schemeModel()->rowCount(), 2);
  // A second store on the same database sees only what was really written, not what the first one
  // holds in memory.
  PatrolSchemeManager reread([this] { return &registry; });
  EXPECT_EQ(reread.getSchemes().size(), 2);
  EXPECT_EQ(reread.getEnabledSchemeId(), kept);
}

// The shown scheme moves from row 2 to row 1 when the row above it goes. A row number remembered
// from before the delete would miss it, so the row to rename must be found anew.
TEST_F(PatrolDialog, SaveRenamesTheRowOfTheShownSchemeAfterDeletesAbove) {
  TestDlg& d = open();
  d.onBtnAddSchemeClicked();  // row 1
  d.onBtnAddSchemeClicked();  // row 2, shown
  const QString shown = d.currentSchemeId();
  cell(1, 0)->setCheckState(Qt::Checked);
  d.onBtnDelSchemeClicked();  // the row above goes
  ASSERT_EQ(d.schemeModel()->rowCount(), 2);
  d.form()->m_letSchemeName->setText("Garage");
  d.form()->m_letIntervalTime->setText("30");
  d.onBtnSaveSchemeClicked();
  EXPECT_EQ(cell(1, 0)->text(), "Garage");
  EXPECT_EQ(cell(0, 0)->text(), "default");
  EXPECT_EQ(store->getScheme(shown).name, "Garage");
}

TEST_F(PatrolDialog, AddAndDeleteDevices) {
  TestDlg& d = open();
  d.onBtnAddSchemeClicked();
  d.onBtnDelDeviceClicked();
  EXPECT_EQ(d.tips.last(), "Please select the device you want to delete first");
  d.pickResult = true;
  for (int i = 0; i < 5; ++i) {
    d.toAdd = PatrolDevice{QStringLiteral("DEV%1").arg(i), false, 0};
    d.onBtnAddDeviceClicked();
  }
  EXPECT_EQ(d.form()->label_saveDevTips->text(), "Patrol devices saved successfully");
  // Device i sits at row i / 4, column i % 4: five devices fill row 0 and the first cell of row 1.
  EXPECT_EQ(d.form()->m_tableDevice->rowCount(), 2);  // four to a row
  EXPECT_EQ(d.form()->m_tableDevice->item(1, 0)->text(), "DEV4");  // unknown devices show their ID
  // The range is top, left, bottom, right: row 0, columns 1 to 2, which are DEV1 and DEV2.
  d.form()->m_tableDevice->setRangeSelected(QTableWidgetSelectionRange(0, 1, 0, 2), true);
  d.onBtnDelDeviceClicked();
  const PatrolScheme s = store->getScheme(d.currentSchemeId());
  ASSERT_EQ(s.devices.size(), 3);
  EXPECT_EQ(s.devices[0].id, "DEV0");
  EXPECT_EQ(s.devices[1].id, "DEV3");
  EXPECT_EQ(s.devices[2].id, "DEV4");
  // A list the database refuses to store says so, and stays as it was.
  cms_db_uninit();
  d.toAdd = PatrolDevice{QStringLiteral("DEV9"), false, 0};
  d.onBtnAddDeviceClicked();
  EXPECT_EQ(d.form()->label_saveDevTips->text(), "The patrol devices could not be saved; the list stays as it was.");
  // Selects DEV0 alone, which must still be in its cell after the refused delete.
  d.form()->m_tableDevice->setRangeSelected(QTableWidgetSelectionRange(0, 0, 0, 0), true);
  d.onBtnDelDeviceClicked();
  EXPECT_EQ(d.form()->label_saveDevTips->text(), "The patrol devices could not be saved; the list stays as it was.");
  EXPECT_EQ(store->getScheme(d.currentSchemeId()).devices.size(), 3);
  EXPECT_EQ(d.form()->m_tableDevice->item(0, 0)->text(), "DEV0");
}

TEST_F(PatrolDialog, AddDeviceRunsTheInstalledPickerCentredAndSized) {
  TestDlg& d = open();
  d.realPicker = true;
  d.onBtnAddSchemeClicked();
  const QString id = d.currentSchemeId();
  // Devices can be added only to a scheme other than the default one.
  ASSERT_NE(id, "0");
  // Without a picker nothing opens and nothing changes.
  PatrolConfigDlg::setDevicePickerFactory(nullptr);
  d.onBtnAddDeviceClicked();
  EXPECT_TRUE(d.form()->label_saveDevTips->text().isEmpty());

  struct Case {
    bool accept;
    const char* tip;
    int devices;
  };
  // The rejected round comes first, while the label is empty and the scheme has no devices; the
  // accepted one then adds exactly one.
  const Case cases[] = {{false, "", 0}, {true, "Patrol devices saved successfully", 1}};
  for (const Case& c : cases) {
    QString askedId;
    PatrolSchemeManager* askedStore = nullptr;
    QWidget* askedParent = nullptr;
    QRect shownAt;
    // The factory is shared by all dialogs and captures this round's locals by reference. It must
    // not outlive them in use: the next round replaces it before clicking, and the end of the test
    // removes it.
    PatrolConfigDlg::setDevicePickerFactory([&](const QString& sid, PatrolSchemeManager* st, QWidget* parent) {
      askedId = sid;
      askedStore = st;
      askedParent = parent;
      auto* picker = new QDialog(parent);
      picker->setObjectName("picker");
      // What the real picker does on OK: add to the stored scheme, accept.
      QTimer::singleShot(0, picker, [picker, st, sid, &shownAt, accept = c.accept] {
        // Runs from the event loop once the picker is being run, so this is the geometry given to
        // it after the factory returned.
        shownAt = picker->geometry();
        if (!accept) return picker->reject();
        PatrolScheme s = st->getScheme(sid);
        s.devices.append(PatrolDevice{"CAM9", false, 0});
        st->updateScheme(s);
        picker->accept();
      });
      return static_cast<QDialog*>(picker);
    });
    d.onBtnAddDeviceClicked();
    EXPECT_EQ(askedId, id);
    EXPECT_EQ(askedStore, store.get());
    EXPECT_EQ(askedParent, &d);
    EXPECT_EQ(d.form()->label_saveDevTips->text(), c.tip) << c.accept;
    EXPECT_EQ(store->getScheme(id).devices.size(), c.devices) << c.accept;
    const int w = getCursorScreenWidth(), h = getCursorScreenHeight();
    // The size below is expected only on screens narrower than 2560 pixels; on a wider one the
    // test stops here.
    ASSERT_LT(w, 2560);
    // A screen of 1920 by 1080 gives 1920 * 2 / 5 = 768 by 1080 / 2 = 540.
    EXPECT_EQ(shownAt.size(), QSize(w * 2 / 5, h / 2)) << "two fifths of the screen's width, half its height";
  }
  EXPECT_TRUE(d.findChildren<QDialog*>("picker").isEmpty()) << "the picker is deleted after its run";
  PatrolConfigDlg::setDevicePickerFactory(nullptr);
}

TEST(PatrolDelegates, IndicatorGeometryAndClicks) {
  // The indicator is 20 by 20, set 5 pixels in from the left and centred in height: (30 - 20) / 2
  // = 5.
  EXPECT_EQ(delegateIndicatorRect(QRect(0, 0, 190, 30), false), QRect(5, 5, 20, 20));
  // The cell's own top counts, and the half is cut off: 10 + (25 - 20) / 2 = 12.
  EXPECT_EQ(delegateIndicatorRect(QRect(0, 10, 190, 25), false), QRect(5, 12, 20, 20));
  // With true it is centred across as well: 190 + (90 - 20) / 2 = 225. A cell lower than the
  // indicator gives (19 - 20) / 2, which truncates to 0.
  EXPECT_EQ(delegateIndicatorRect(QRect(190, 0, 90, 19), true), QRect(225, 0, 20, 20));

  QStandardItemModel model(1, 2);
  auto* item = new QStandardItem("s");
  item->setCheckable(true);
  item->setCheckState(Qt::Unchecked);
  model.setItem(0, 0, item);
  CheckBoxDelegate box;
  QStyleOptionViewItem option;
  option.rect = QRect(0, 0, 190, 30);
  // Lies within the indicator, which covers 5 to 24 both ways in this cell. It is a right-button
  // release and is still expected to toggle the box.
  QMouseEvent inside(QEvent::MouseButtonRelease, QPointF(10, 15), Qt::RightButton, Qt::RightButton, Qt::NoModifier);
  QMouseEvent outside(QEvent::MouseButtonRelease, QPointF(100, 15), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  EXPECT_TRUE(box.editorEvent(&inside, &model, option, model.index(0, 0)));
  EXPECT_EQ(item->checkState(), Qt::Checked);
  box.editorEvent(&outside, &model, option, model.index(0, 0));
  EXPECT_EQ(item->checkState(), Qt::Checked);

  RadioButtonDelegate radio;
  // Starts at -1 so that a signal for row 0 can be told from no signal.
  int clicked = -1;
  QObject::connect(&radio, &RadioButtonDelegate::radioButtonClicked, [&](int row) { clicked = row; });
  // The same point that missed the check box counts here: the radio takes a release beside its
  // indicator too and reports the row.
  EXPECT_TRUE(radio.editorEvent(&outside, &model, option, model.index(0, 1)));
  EXPECT_EQ(clicked, 0);
}

}  // namespace
