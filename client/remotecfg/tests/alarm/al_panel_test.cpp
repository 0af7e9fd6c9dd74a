// The analysis settings panel: which rows each kind has, the time-slot
// table's columns, sensitivity in five levels, the value texts, the arming
// and enable switches, the period texts, ReDrawLine and the preview size.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QLayout>
#include <QPushButton>
#include <QSlider>
#include <QTableWidget>
#include <QTimeEdit>

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "al_analysis_page.h"
#include "al_item_widget_factory.h"
#include "al_support.h"
#include "core/globals.h"
#include "remotecfg/remote_cfg_data.h"
#include "remotecfg/rmcfg_video_view.h"
#include "widgets/push_button.h"

namespace {

// Builds a panel in the order it needs: the capability copy and the model type first, because
// setupItems() decides the optional table columns from them, then the layout. It has no page, so
// page call-backs are not covered by panels made here. A null cap means the panel has no
// capability copy at all.
std::unique_ptr<AL_ItemWidgetFactory> makePanel(int kind, const DeviceCapability* cap = nullptr, int model = 100) {
  auto p = std::make_unique<AL_ItemWidgetFactory>(kind, nullptr, 0);
  p->setCapability(cap);
  p->setDevModelType(model);
  p->setupItems();
  p->layoutItems();
  return p;
}

// Goes through the parser that reads a device's answer, so the flags and the entries are both
// filled as they would be from a camera. Each token ends with a semicolon, the last one too.
DeviceCapability caps(std::initializer_list<const char*> tokens) {
  DeviceCapability c;
  QString text;
  for (const char* t : tokens) text += QLatin1String(t) + ";";
  c.parseSystemConfigString(nullptr, "<RESPONSE_PARAM SystemConfigString=\"" + text + "\"/>");
  return c;
}

// Kinds without a time-slot table give an empty list.
QStringList headers(const AL_ItemWidgetFactory& p) {
  QStringList out;
  if (!p.m_timeSlotTable) return out;
  for (int c = 0; c < p.m_timeSlotTable->columnCount(); ++c)
    out << p.m_timeSlotTable->horizontalHeaderItem(c)->text();
  return out;
}

// The rows a kind has, as the letters of the rows present (in this order):
// E title, M detection mode, D direction, S sensitivity, T alarm time,
// L light and audio alarm, U alarm duration, A light duration/arming and
// audio times/arming, P push arming, G strong light, R red-blue and track
// arming, I the IoT rows, W time-slot table, V preview block, B show box,
// N show line, H humanoid track/red-blue/center checks, Q alarm push check.
QString rows(const AL_ItemWidgetFactory& p) {
  // A letter for several controls appears only if all of them exist, so a half-built row shows up
  // as a missing letter. This depends on the panel leaving the pointers of absent controls null.
  // The letters follow the order of the calls below, and the expected strings must use the same
  // order.
  QString s;
  auto add = [&](char c, bool present) {
    if (present) s += c;
  };
  add('E', p.m_enableLabel && p.m_enableCombo);
  add('M', p.m_detectModeCombo);
  add('D', p.m_directionCombo);
  add('S', p.m_sensitivitySlider && p.m_sensitivityEdit);
  add('T', p.m_alarmStartTimeEdit && p.m_alarmEndTimeEdit);
  add('L', p.m_lightAlarmCombo && p.m_audioAlarmCombo);
  add('U', p.m_alarmDurationSlider);
  add('A', p.m_lightDurationSlider && p.m_lightArmingCombo && p.m_audioTimesSlider && p.m_audioArmingCombo);
  add('P', p.m_pushArmingCombo);
  add('G', p.m_strongLightSlider);
  add('R', p.m_redBlueArmingCombo && p.m_trackArmingCombo);
  add('I', p.m_iotTrackCombo && p.m_iotTraceCombo && p.m_iotRedBlueCombo && p.m_iotPushCombo);
  add('W', p.m_timeSlotTable);
  add('V', p.previewView() && p.m_previewCaption && p.m_redrawButton && p.m_redrawHintLabel);
  add('B', p.m_showBoxCheck);
  add('N', p.m_showLineCheck);
  add('H', p.m_humanoidTrackCheck && p.m_redBlueLightCheck && p.m_humanoidCenterCheck);
  add('Q', p.m_alarmPushCheck);
  return s;
}

// A page that records the ReDrawLine call-backs.
class ResetPage : public AL_AnalysisPage {
 public:
  // Built without a device, and sendRequests() is empty, so the page serves only as a target for
  // the three reset calls.
  ResetPage() : AL_AnalysisPage(nullptr, nullptr, false) {}
  void resetRegionToFullFrame() override { calls << "region"; }
  void resetLineToDefault() override { calls << "line"; }
  void resetAreaToFullFrame() override { calls << "area"; }
  QStringList calls;

 protected:
  void sendRequests() override {}
  int panelKind() const override { return 0; }
  QString groupTitle() const override { return QString(); }
};

}  // namespace

TEST(AnalysisPanel, EachKindHasItsRows) {
  // The panel reads this flag from the shared store while it is set up. It is given a known value
  // first, so that the result for kind 4 does not depend on tests that ran earlier.
  RemoteCfgData::getInstance()->humanDetectAlarmPushTime.present = false;
  const std::map<int, QString> expected = {
      {0, "EDSTLUVBN"},      {1, "EDSTLUVBN"},   {2, "ESLUWVBN"},      {3, "EMLUGWVN"},
      {4, "ESLAWB"},         {5, "EDSLAPRWVBNHQ"}, {6, "EDSLAPRWVBNHQ"}, {7, "ESLAPRIW"},
      {9, "ESVBN"},          {10, "EDSLAPWVBNQ"}, {11, "EDSLAPWVBNQ"},
  };
  for (const auto& e : expected) {
    auto p = makePanel(e.first);
    EXPECT_EQ(rows(*p), e.second) << "kind " << e.first;
    EXPECT_EQ(p->m_previewViewD3D, nullptr) << "only the OpenGL twin with render mode 0";
  }
  // Kind 8 lies inside the range but has no rows, and -1 and 12 lie outside it. For these the
  // panel must create no child widgets at all.
  for (int kind : {8, -1, 12}) {
    auto p = makePanel(kind);
    EXPECT_EQ(rows(*p), "") << "kind " << kind;
    EXPECT_EQ(p->findChildren<QWidget*>().size(), 0) << "kind " << kind;
  }
  // Kind 4 gets its push rows only when the humanoid detection answer had a push time.
  RemoteCfgData::getInstance()->humanDetectAlarmPushTime.present = true;
  auto withPush = makePanel(4);
  EXPECT_EQ(rows(*withPush), "ESLAPWBQ");
  EXPECT_EQ(headers(*withPush).last(), "Alarm push peroid");
  // The push column comes after the three fixed ones, at index 3; -1 further down means that the
  // column does not exist.
  EXPECT_EQ(withPush->m_pushColumn, 3);
  // Changed while withPush still exists: its columns were fixed at set-up, and the next panel is
  // the one that sees the new value.
  RemoteCfgData::getInstance()->humanDetectAlarmPushTime.present = false;
  auto without = makePanel(4);
  EXPECT_EQ(headers(*without), QStringList({"Time slot", "Light alarm period", "Audible alarm period"}));
  EXPECT_EQ(without->m_pushColumn, -1);
}

TEST(AnalysisPanel, SetUpGivesTheStartValues) {
  auto p = makePanel(5);
  EXPECT_EQ(p->m_enableLabel->text(), "Region");
  // No entry is selected until an answer has been read, so neither on nor off is claimed, and the
  // value controls are still enabled.
  EXPECT_EQ(p->m_enableCombo->currentIndex(), -1);
  EXPECT_EQ(p->m_enableCombo->count(), 2);
  EXPECT_EQ(p->m_directionCombo->itemText(2), "Leave");
  // The slider holds a level and not a percentage: position 1 is "standard-", the one above "low".
  EXPECT_EQ(p->m_sensitivitySlider->value(), 1);
  EXPECT_EQ(p->m_sensitivityEdit->text(), "standard-");
  EXPECT_TRUE(p->m_sensitivityEdit->isReadOnly());
  EXPECT_EQ(p->m_lightDurationEdit->text(), "1 s");
  EXPECT_EQ(p->m_audioTimesEdit->text(), "1");
  EXPECT_EQ(p->m_audioTimesSlider->maximum(), 10);
  // Light arming starts at index 2, the mode that uses the table, while red-blue arming starts at
  // index 0, all day.
  EXPECT_EQ(p->m_lightArmingCombo->currentIndex(), 2);
  EXPECT_EQ(p->m_redBlueArmingCombo->currentIndex(), 0);
  auto line = makePanel(11);
  EXPECT_EQ(line->m_enableLabel->text(), "CrossBroundary");
  EXPECT_EQ(line->m_directionCombo->count(), 2);
  EXPECT_EQ(line->m_directionCombo->itemText(1), "One way");
  EXPECT_TRUE(line->m_redrawHintLabel->text().startsWith("After clicking \"ReDrawLine\", Click the start and end \n"));
  auto parabola = makePanel(9);
  EXPECT_EQ(parabola->m_showBoxCheck->text(), "ShowTrackLine");
  // The track line is drawn from the start but cannot be edited until the user presses ReDrawLine.
  EXPECT_TRUE(parabola->previewOverlay()->parabolaVisible);
  EXPECT_FALSE(parabola->previewOverlay()->parabolaEditable);
  auto plate = makePanel(3);
  EXPECT_EQ(plate->m_strongLightEdit->text(), "1");
  EXPECT_EQ(plate->m_strongLightSlider->maximum(), 100);
  EXPECT_EQ(plate->m_detectModeCombo->currentText(), "Real-time mode");
  auto iot = makePanel(7);
  EXPECT_EQ(iot->m_iotPushCombo->itemText(1), "enable");
  EXPECT_EQ(iot->previewView(), nullptr);
  // The table: 4 numbered rows, every schedule cell empty (only the add button shows).
  auto face = makePanel(2);
  QTableWidget* t = face->m_timeSlotTable;
  ASSERT_EQ(t->rowCount(), 4);
  for (int r = 0; r < 4; ++r) {
    EXPECT_EQ(t->item(r, 0)->text(), QString::number(r + 1));
    for (int c = 1; c < t->columnCount(); ++c) {
      QWidget* cell = t->cellWidget(r, c);
      ASSERT_NE(cell, nullptr);
      // An empty slot still has 00:00:00 in its labels; they are just hidden. Item 0 of the cell's
      // layout is the start label and item 3 the add button.
      EXPECT_TRUE(AL_ItemWidgetFactory::timeSlotLabel(cell, 0) == "00:00:00");
      EXPECT_TRUE(cell->layout()->itemAt(0)->widget()->isHidden());
      EXPECT_FALSE(cell->layout()->itemAt(3)->widget()->isHidden());
    }
  }
  // A second set-up creates nothing new.
  const int children = face->findChildren<QWidget*>().size();
  // A repeated set-up must be harmless, or the panel would hold each control twice and the member
  // pointers would refer only to the newer ones.
  face->setupItems();
  EXPECT_EQ(face->findChildren<QWidget*>().size(), children);
}

// Optional columns follow the three fixed ones in the order push, IO, track, and close up when one
// is absent. IO and track are thus 3 and 4 for kind 6 without push, but 4 and 5 for kind 7 with
// it. Kinds 5 and 7 get push only with both OfflinePushMsg and model 101; kinds 10 and 11 have it
// without either and ignore the IO token.
TEST(AnalysisPanel, OptionalColumnsFollowTheCapabilityCopy) {
  const struct {
    int kind;
    std::initializer_list<const char*> tokens;
    int model;
    QStringList extra;
    int push, io, track;
  } cases[] = {
      {5, {}, 100, {}, -1, -1, -1},
      {5, {"OfflinePushMsg"}, 100, {}, -1, -1, -1},
      {5, {"OfflinePushMsg"}, 101, {"Alarm push peroid"}, 3, -1, -1},
      {6, {"SUPPORT_IOALARM", "iot_ptz_track"}, 100, {"IO alarm period", "Track alram period"}, -1, 3, 4},
      {7, {"OfflinePushMsg", "SUPPORT_IOALARM", "iot_ptz_track"}, 101,
       {"Alarm push peroid", "IO alarm period", "Track alram period"}, 3, 4, 5},
      {10, {}, 100, {"Alarm push peroid"}, 3, -1, -1},
      {11, {"SUPPORT_IOALARM"}, 100, {"Alarm push peroid"}, 3, -1, -1},
  };
  for (const auto& c : cases) {
    const DeviceCapability cap = caps(c.tokens);
    auto p = makePanel(c.kind, &cap, c.model);
    EXPECT_EQ(headers(*p), QStringList({"Time slot", "Light alarm period", "Audible alarm period"}) + c.extra)
        << "kind " << c.kind << " model " << c.model;
    EXPECT_EQ(p->m_pushColumn, c.push) << "kind " << c.kind;
    EXPECT_EQ(p->m_ioColumn, c.io) << "kind " << c.kind;
    EXPECT_EQ(p->m_trackColumn, c.track) << "kind " << c.kind;
  }
  // Without a capability copy kinds 5 to 7 get only the fixed columns.
  auto none = makePanel(7, nullptr, 101);
  EXPECT_EQ(headers(*none).size(), 3);
  // Kinds 2 and 3 have a recognition period at index 1, which moves light and audible to 2 and 3.
  EXPECT_EQ(headers(*makePanel(2)),
            QStringList({"Time slot", "Face recognition period", "Light alarm period", "Audible alarm period"}));
  EXPECT_EQ(headers(*makePanel(3))[1], "License plate recognition period");
  // The panel keeps its own copy, its entries' leading integers cleared.
  DeviceCapability cap = caps({"iot_ptz_track"});
  cap.entries[0].value = 7;
  cap.entries[1].value = 9;
  auto p = makePanel(5, &cap);
  // Changed after the panel was made: the flag must remain true in the panel, which proves that it
  // does not read the caller's record.
  cap.iot_ptz_track = false;
  ASSERT_NE(p->capability(), nullptr);
  EXPECT_TRUE(p->capability()->iot_ptz_track);
  EXPECT_EQ(p->capability()->entries[0].value, 0);
  EXPECT_EQ(p->capability()->entries[1].value, 0);
}

// A percentage is reduced to one of five levels, and reading gives the level's own value, not the
// number set: 4 comes back as 9. The upper bounds are 3, 9, 25 and 70, so 70 still gives 65 and 71
// gives 100. Each value read falls into its own level again, so repeated reading and setting does
// not drift.
TEST(AnalysisPanel, SensitivityCrossesAsPercent) {
  auto p = makePanel(2);
  const struct {
    int percent, back;
    const char* level;
  } cases[] = {{-5, 3, "low"},        {0, 3, "low"},        {3, 3, "low"},     {4, 9, "standard-"},
               {9, 9, "standard-"},   {10, 25, "standard"}, {25, 25, "standard"}, {26, 65, "standard+"},
               {65, 65, "standard+"}, {70, 65, "standard+"}, {71, 100, "high"}, {1000, 100, "high"}};
  for (const auto& c : cases) {
    p->setSensitivity(c.percent);
    EXPECT_EQ(p->sensitivity(), c.back) << c.percent;
    EXPECT_EQ(p->m_sensitivityEdit->text(), c.level) << c.percent;
  }
  auto plate = makePanel(3);  // no sensitivity row
  // Kind 3 has no slider. Setting is then ignored and reading gives 0, so callers ask
  // hasSensitivity() before they use the value.
  EXPECT_FALSE(plate->hasSensitivity());
  plate->setSensitivity(50);
  EXPECT_EQ(plate->sensitivity(), 0);
}

TEST(AnalysisPanel, SlidersShowTheirValues) {
  auto face = makePanel(2);
  // Durations are shown with the unit " s"; the light strength and the number of audio plays
  // further down are plain numbers.
  face->m_alarmDurationSlider->setValue(37);
  EXPECT_EQ(face->m_alarmDurationEdit->text(), "37 s");
  auto plate = makePanel(3);
  plate->m_strongLightSlider->setValue(42);
  EXPECT_EQ(plate->m_strongLightEdit->text(), "42");
  auto vehicle = makePanel(10);
  vehicle->m_lightDurationSlider->setValue(60);
  vehicle->m_audioTimesSlider->setValue(10);
  EXPECT_EQ(vehicle->m_lightDurationEdit->text(), "60 s");
  EXPECT_EQ(vehicle->m_audioTimesEdit->text(), "10");
}

TEST(AnalysisPanel, ArmingModesEnableTheirColumns) {
  const DeviceCapability cap = caps({"OfflinePushMsg", "SUPPORT_IOALARM", "iot_ptz_track"});
  // The three tokens together with model 101 give the panel each optional column: push at 3, IO at
  // 4 and track at 5. The red-blue combo controls the IO column.
  auto p = makePanel(5, &cap, 101);
  // One character per table row, so "1111" means that all four cells of the column are enabled.
  auto columnEnabled = [&](int column) {
    QString s;
    for (int r = 0; r < 4; ++r) s += p->timeSlotCell(r, column)->isEnabled() ? '1' : '0';
    return s;
  };
  const struct {
    QComboBox* combo;
    int column;
  } combos[] = {{p->m_lightArmingCombo, 1},
                {p->m_audioArmingCombo, 2},
                {p->m_pushArmingCombo, p->m_pushColumn},
                {p->m_redBlueArmingCombo, p->m_ioColumn},
                {p->m_trackArmingCombo, p->m_trackColumn}};
  // The red-blue and track combos start at "All day arming" but were
  // connected after it: their columns start enabled.
  EXPECT_EQ(columnEnabled(p->m_ioColumn), "1111");
  EXPECT_EQ(columnEnabled(p->m_trackColumn), "1111");
  for (const auto& c : combos) {
    // Index 2 is the one mode in which the periods count, so its column is enabled; with 0 and 1
    // they have no effect and the cells are disabled. Going through 2, 0, 1, 2 covers both
    // directions of the switch.
    c.combo->setCurrentIndex(2);
    EXPECT_EQ(columnEnabled(c.column), "1111") << c.column;
    c.combo->setCurrentIndex(0);
    EXPECT_EQ(columnEnabled(c.column), "0000") << c.column;
    c.combo->setCurrentIndex(1);
    EXPECT_EQ(columnEnabled(c.column), "0000") << c.column;
    c.combo->setCurrentIndex(2);
    EXPECT_EQ(columnEnabled(c.column), "1111") << c.column;
  }
  // Columns other than the combo's own are left alone.
  p->m_lightArmingCombo->setCurrentIndex(0);
  EXPECT_EQ(columnEnabled(2), "1111");
  // A panel without the optional columns ignores their slots.
  auto face = makePanel(2);
  // These slots can be called on a panel whose optional column index is -1. They must change
  // nothing then, rather than use that index in the table.
  face->onAlarmPushArmingModeChanged(0);
  face->onRedBlueLightAlarmArmingModeChanged(0);
  face->onTrackAlarmArmingModeChanged(0);
  for (int c = 1; c < 4; ++c) EXPECT_TRUE(face->timeSlotCell(0, c)->isEnabled());
}

TEST(AnalysisPanel, TheTitleSwitchEnablesTheValueControls) {
  auto p = makePanel(5);
  const QList<QWidget*> values = {p->m_directionCombo,  p->m_sensitivitySlider, p->m_sensitivityEdit,
                                  p->m_lightAlarmCombo, p->m_lightDurationSlider, p->m_pushArmingCombo,
                                  p->m_trackArmingCombo, p->m_redrawButton,    p->m_timeSlotTable,
                                  p->m_showBoxCheck,    p->m_humanoidCenterCheck, p->m_redBlueLightCheck};
  // The title row has to stay enabled, or the user could not switch the function back on. The
  // label and the preview stay enabled too.
  const QList<QWidget*> kept = {p->m_enableLabel, p->m_enableCombo, p->m_sensitivityLabel, p->previewView()};
  for (QWidget* w : values) EXPECT_TRUE(w->isEnabled());  // no current item yet
  p->m_enableCombo->setCurrentIndex(0);
  for (QWidget* w : values) EXPECT_FALSE(w->isEnabled()) << w->metaObject()->className();
  for (QWidget* w : kept) EXPECT_TRUE(w->isEnabled()) << w->metaObject()->className();
  p->m_enableCombo->setCurrentIndex(1);
  for (QWidget* w : values) EXPECT_TRUE(w->isEnabled());
  auto iot = makePanel(7);
  iot->m_enableCombo->setCurrentIndex(0);
  EXPECT_FALSE(iot->m_iotTrackCombo->isEnabled());
  EXPECT_FALSE(iot->m_iotRedBlueCombo->isEnabled());
}

TEST(AnalysisPanel, PeriodTextAndSlotValuesOfAColumn) {
  auto p = makePanel(2);
  // Starts at a value that no count can have, so the 0 below proves that the method wrote it.
  int count = -7;
  EXPECT_EQ(p->timeSlotText(1, &count), "");
  EXPECT_EQ(count, 0);
  // Four rows with a start and an end each give eight times. Empty slots are included here, unlike
  // in timeSlotText(), so the position of a time tells its row.
  EXPECT_EQ(p->timeSlotValues(1, 4), QString("00:00:00,").repeated(8));
  // Item 0 of a cell is the start and item 2 the end. The cell is not switched to its filled look,
  // yet the slot is counted below: the label texts decide, not what is visible.
  AL_ItemWidgetFactory::setTimeSlotLabel(p->timeSlotCell(1, 1), 0, "08:00:00");
  AL_ItemWidgetFactory::setTimeSlotLabel(p->timeSlotCell(1, 1), 2, "09:00:00");
  EXPECT_EQ(p->timeSlotText(1, &count), "[08:00:00-09:00:00],");
  EXPECT_EQ(count, 1);
  // A start at midnight with another end is a filled slot.
  AL_ItemWidgetFactory::setTimeSlotLabel(p->timeSlotCell(3, 1), 2, "06:00:00");
  // A slot is empty only if both times are 00:00:00. Filled ones are listed in row order, and the
  // empty row between them leaves no trace.
  EXPECT_EQ(p->timeSlotText(1, &count), "[08:00:00-09:00:00],[00:00:00-06:00:00],");
  EXPECT_EQ(count, 2);
  // The second argument limits the rows: 2 gives the empty first row and the 08:00:00-09:00:00 of
  // the second, and leaves out the last row.
  EXPECT_EQ(p->timeSlotValues(1, 2), "00:00:00,00:00:00,08:00:00,09:00:00,");
  EXPECT_EQ(p->timeSlotText(2, &count), "");  // another column
  // Without a table: a null text and the count untouched.
  auto line = makePanel(1);
  count = 5;
  // A null text tells a panel without a table from a table without filled slots, which gives an
  // empty text that is not null and sets the count to 0.
  EXPECT_TRUE(line->timeSlotText(1, &count).isNull());
  EXPECT_EQ(count, 5);
  EXPECT_TRUE(line->timeSlotValues(1, 4).isNull());
  // The cell operations on a widget that is no cell.
  QWidget bare;
  EXPECT_TRUE(AL_ItemWidgetFactory::timeSlotLabel(&bare, 0).isNull());
  EXPECT_TRUE(AL_ItemWidgetFactory::timeSlotLabel(nullptr, 0).isNull());
  EXPECT_EQ(AL_ItemWidgetFactory::showTimeSlotEmpty(&bare), nullptr);
  EXPECT_EQ(AL_ItemWidgetFactory::showTimeSlotFilled(nullptr), nullptr);
  AL_ItemWidgetFactory::setTimeSlotLabel(p->timeSlotCell(0, 1), 9, "x");  // no item 9: nothing
  // Filled and empty swap the labels and the add button.
  QWidget* cell = p->timeSlotCell(0, 2);
  // Both switching functions return the cell's add button, hidden after one and shown after the
  // other. For a widget without the cell's layout they return null, so the result must be checked
  // before use.
  QWidget* add = AL_ItemWidgetFactory::showTimeSlotFilled(cell);
  ASSERT_NE(add, nullptr);
  EXPECT_TRUE(add->isHidden());
  EXPECT_FALSE(cell->layout()->itemAt(1)->widget()->isHidden());
  EXPECT_EQ(AL_ItemWidgetFactory::showTimeSlotEmpty(cell), add);
  EXPECT_FALSE(add->isHidden());
  EXPECT_TRUE(cell->layout()->itemAt(2)->widget()->isHidden());
}

TEST(AnalysisPanel, ReDrawLineStartsTheOverlayAnewAndResetsThePage) {
  const struct {
    int kind;
    const char* call;
  } cases[] = {{0, "region"}, {5, "region"}, {10, "region"}, {1, "line"}, {6, "line"},
               {11, "line"},  {2, "area"},   {3, "area"},    {9, "area"}};
  for (const auto& c : cases) {
    ResetPage page;
    // Made after the page and therefore destroyed before it, as the panel keeps a pointer to that
    // page.
    AL_ItemWidgetFactory panel(c.kind, &page, 0);
    panel.setupItems();
    OverlayEditors* o = panel.previewOverlay();
    ASSERT_NE(o, nullptr);
    // Each kind of shape gets a point other than the origin. A shape that was started anew is back
    // at QPoint(), so a missed reset shows.
    o->regionPoints[0] = QPoint(5, 5);
    o->crossLineStart = QPoint(5, 5);
    o->faceAreaStart = o->plateAreaStart = o->parabolaPoints[0] = QPoint(5, 5);
    panel.m_redrawButton->click();
    // Exactly one call-back per click, and the right one: a second would also reset a shape that
    // this kind does not draw.
    EXPECT_EQ(page.calls, QStringList({c.call})) << "kind " << c.kind;
    switch (c.kind) {
      case 0: case 5: case 10:
        EXPECT_TRUE(o->regionEditable);
        EXPECT_EQ(o->regionPoints[0], QPoint());
        break;
      case 1: case 6: case 11:
        EXPECT_TRUE(o->crossLineEditable);
        EXPECT_EQ(o->crossLineStart, QPoint());
        break;
      case 2:
        EXPECT_TRUE(o->faceAreaEditable);
        EXPECT_EQ(o->faceAreaStart, QPoint());
        break;
      case 3:
        EXPECT_TRUE(o->plateAreaEditable);
        EXPECT_EQ(o->plateAreaStart, QPoint());
        break;
      // Kind 9: its overlay shape is the parabola, yet the page is told to reset its area, just as
      // for kinds 2 and 3.
      default:
        EXPECT_TRUE(o->parabolaEditable);
        EXPECT_EQ(o->parabolaPoints[0], QPoint());
    }
  }
  // Kinds without a preview have no button; the slot does nothing for them.
  ResetPage page;
  AL_ItemWidgetFactory iot(7, &page, 0);
  iot.setupItems();
  EXPECT_EQ(iot.m_redrawButton, nullptr);
  iot.onReDrawLineBtnClicked();
  EXPECT_TRUE(page.calls.isEmpty());
  // Without a page nothing happens either.
  AL_ItemWidgetFactory orphan(0, nullptr, 0);
  orphan.setupItems();
  orphan.previewOverlay()->regionPoints[0] = QPoint(5, 5);
  orphan.onReDrawLineBtnClicked();
  // Without a page the slot gives up before it touches the overlay. Clearing the shape alone would
  // leave the preview without the default that the page supplies.
  EXPECT_EQ(orphan.previewOverlay()->regionPoints[0], QPoint(5, 5));
}

TEST(AnalysisPanel, DirectionTurnsTheArrowOfTheHumanoidLineKindsOnly) {
  for (int kind : {1, 6, 11}) {
    auto p = makePanel(kind);
    p->m_directionCombo->setCurrentIndex(1);
    // Index 1 turns the arrow for kinds 1 and 6. Kind 11 has the same combo with other entries,
    // "One way" at index 1, and its arrow keeps its direction.
    EXPECT_EQ(p->previewOverlay()->crossLineDirection, kind == 11) << "kind " << kind;
    p->m_directionCombo->setCurrentIndex(0);
    EXPECT_TRUE(p->previewOverlay()->crossLineDirection);
  }
}

TEST(AnalysisPanel, ThePreviewTakesTwoFifthsOfTheWidthAtFourToThree) {
  // The division comes first and is whole-numbered: 999 / 5 * 2 = 398, then 398 / 4 * 3 = 297.
  // Multiplying first would give 399 and 299, so the order matters for widths that do not divide
  // evenly.
  for (const auto& c : std::initializer_list<std::pair<int, QSize>>{{1000, {400, 300}}, {999, {398, 297}}}) {
    auto p = makePanel(9);
    // The layout's minimum size could otherwise keep the panel from taking the width asked for,
    // and the sizes below would not apply.
    p->setMinimumSize(0, 0);
    p->show();
    p->resize(c.first, 900);
    QApplication::processEvents();
    ASSERT_EQ(p->width(), c.first);
    EXPECT_EQ(p->previewView()->size(), c.second) << c.first;
    EXPECT_EQ(p->m_redrawButton->height(), 23);
    // 75 is a minimum and not a fixed width: the button grows when the font needs more room for
    // its text.
    EXPECT_GE(p->m_redrawButton->width(), 75);
    EXPECT_GE(p->m_redrawButton->width(), p->m_redrawButton->fontMetrics().horizontalAdvance("ReDrawLine"));
  }
}

TEST(AnalysisPanel, TheDirect3DTwinWithRenderMode1) {
  const int mode = g_renderMode.load();
  // Set before the panel is made, because setupItems() picks one of the two view classes by it and
  // leaves the other pointer null. Code that works with the preview should go through
  // previewView() and previewOverlay(), which serve both.
  g_renderMode = 1;
  auto p = makePanel(2);
  EXPECT_EQ(p->m_previewView, nullptr);
  ASSERT_NE(p->m_previewViewD3D, nullptr);
  EXPECT_EQ(p->previewView(), p->m_previewViewD3D);
  EXPECT_TRUE(p->previewOverlay()->faceAreaVisible);
  g_renderMode = mode;
}

// Every kind laid out at the dialog's page size: no label is cut (narrower
// than its text needs), and with KALMORA_SCREENSHOT_DIR set a picture of each.
TEST(AnalysisPanel, EveryKindShowsItsTextsWhole) {
  // With each token and model 101, the kinds that can have optional columns show them, so the
  // panels are at their fullest when the widths are measured.
  const DeviceCapability cap = caps({"OfflinePushMsg", "SUPPORT_IOALARM", "iot_ptz_track"});
  const QString dir = qEnvironmentVariable("KALMORA_SCREENSHOT_DIR");
  const QString appDir = g_appDirPath;
  g_appDirPath = QStringLiteral(KALMORA_BIN_DIR);  // the program's skin
  for (int kind : {0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11}) {
    auto p = makePanel(kind, &cap, 101);
    p->resize(820, 700);
    p->show();
    // The layout has its final sizes only after the pending events are handled; measuring before
    // that would compare stale widths.
    QApplication::processEvents();
    for (QLabel* l : p->findChildren<QLabel*>()) {
      // Hidden and empty labels have nothing to cut, and MyLabel is left out of the comparison.
      if (!l->isVisible() || l->text().isEmpty() || qobject_cast<MyLabel*>(l)) continue;
      EXPECT_GE(l->width(), l->minimumSizeHint().width()) << "kind " << kind << ": " << l->text().toStdString();
    }
    for (QComboBox* c : p->findChildren<QComboBox*>())
      EXPECT_GE(c->width(), c->minimumSizeHint().width()) << "kind " << kind;
    if (!dir.isEmpty()) {
      QDir().mkpath(dir);
      p->grab().save(QString("%1/analysis_panel_kind%2.png").arg(dir).arg(kind));
    }
  }
  // The path is a global that other tests read, so the previous value goes back in at the end.
  g_appDirPath = appDir;
}
