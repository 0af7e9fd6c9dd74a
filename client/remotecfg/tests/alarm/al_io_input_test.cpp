// The alarm input page: its requests, the fields the stored answer fills and
// which controls it enables, the input and output switches, the conflict
// check, adding and deleting spans of the store's list, and the SET 826 text.
#include <QComboBox>
#include <QDateTimeEdit>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>

#include <gtest/gtest.h>

#include "save_answer.h"

#include <memory>

#include "al_io_input_widget.h"
#include "al_support.h"
#include "remotecfg/remote_cfg_data.h"
#include "widgets/push_button.h"

namespace {

// Exercises the input page alone, with no dialog or device. The page and the tests share one
// RcAlarmConfig in the RemoteCfgData singleton: a test writes it, onRefreshUI copies it into the
// controls, and Save copies the controls back before building the request. The list of spans is
// different, as adding and deleting edit the store directly and the table is rebuilt from it.
// RequestLog and MessageCatcher record what would otherwise go to the device and the user.
class IoInputPage : public ::testing::Test {
 protected:
  void SetUp() override {
    RemoteCfgData::getInstance()->clear();
    dev = alt::camera(43);
    page = std::make_unique<AL_IOInput_Widget>(dev.get(), nullptr);
  }
  // The page goes before the store is cleared, and the clearing keeps one test's values out of the
  // next, since the store outlives the fixture.
  void TearDown() override {
    page.reset();
    RemoteCfgData::getInstance()->clear();
  }
  RcAlarmConfig& store() { return RemoteCfgData::getInstance()->alarmConfig; }
  // Sets the switches, triggers and duration, gives the ports and PTZ fields fixed values, then
  // refreshes the page. The span list and the PTZ interval are left as they are, so a test that
  // wants spans in the table puts them into the store before calling this.
  void fill(const char* inEnable, const char* inTrigger, const char* outEnable, const char* outTrigger,
            const char* duration) {
    RcAlarmConfig& a = store();
    a.m_Enable_ac_ia_ac = inEnable;
    a.m_TriggerType_ac_ia_ac = inTrigger;
    a.m_PortIndex_ac_ia_ac = "1";
    a.m_ChannelType_ac_ia_ac = "alarminput1";
    a.m_Enable_ac_aa_aoa = outEnable;
    a.m_TriggerType_ac_aa_aoa = outTrigger;
    a.m_Duration_ac_aa_aoa = duration;
    a.m_PortIndex_ac_aa_aoa = "1";
    a.m_ChannelType_ac_aa_aoa = "alarmoutput1";
    a.m_Enable_ac_aa_ptz = "0";
    a.m_ActionType_ac_aa_ptz = "2";
    a.m_PositionIndex1_ac_aa_ptz = "5";
    page->onRefreshUI();
  }
  // Enabled flags of the input group's controls and of the output fields.
  QString inputEnabled() const {
    // One digit per control, in this order: port, trigger, weekday, start, end, add, delete,
    // table, output switch. The output switch is counted here because the input switch governs it,
    // while outputEnabled covers only the fields behind it.
    QString s;
    for (QWidget* w : std::initializer_list<QWidget*>{page->m_cbxInputPort, page->m_cbxTriggerType,
                                                      page->m_cbxWeekday, page->m_dteStartTime, page->m_dteEndTime,
                                                      page->m_btnAdd, page->m_btnDel, page->m_timeTable,
                                                      page->m_cbxOutputEnable})
      s += w->isEnabled() ? '1' : '0';
    return s;
  }
  QString outputEnabled() const {
    QString s;
    for (QWidget* w :
         std::initializer_list<QWidget*>{page->m_cbxOutputPort, page->m_cbxOutputType, page->m_ledDuration})
      s += w->isEnabled() ? '1' : '0';
    return s;
  }
  // Each row becomes text such as "0 Monday 08:00:00-09:00:00". A missing item reads as "?", which
  // keeps it apart from a cell that exists but is empty.
  QStringList tableRows() const {
    QStringList out;
    QStandardItemModel* m = page->m_timeModel;
    auto text = [m](int r, int c) { return m->item(r, c) ? m->item(r, c)->text() : QString("?"); };
    for (int r = 0; r < m->rowCount(); ++r)
      out << text(r, 0) + " " + text(r, 1) + " " + text(r, 2) + "-" + text(r, 3);
    return out;
  }
  // Adds a span as the user does and returns the messages shown, so an empty string means it was
  // accepted. The day is the index in the weekday list: 0 is Sunday, 6 Saturday and 7 Everyday.
  QString add(int day, const QTime& start, const QTime& end) {
    alt::MessageCatcher boxes;
    page->m_cbxWeekday->setCurrentIndex(day);
    page->m_dteStartTime->setTime(start);
    page->m_dteEndTime->setTime(end);
    page->m_btnAdd->click();
    return boxes.shown.join(";");
  }
  DevInfoPtr dev;
  std::unique_ptr<AL_IOInput_Widget> page;
};

}  // namespace

TEST_F(IoInputPage, OpeningAsksFor700Then800) {
  alt::RequestLog rq;
  // The channel is set first because setDevice sends the requests at once, and they carry the
  // channel known at that moment.
  page->setChannel(2);
  page->setDevice(dev.get());
  EXPECT_EQ(rq.gets, QStringList({"get 700 ch2", "get 800 ch2"}));
  DeviceCapability cap;
  EXPECT_EQ(page->setDeviceInfo(&cap), 0);  // the base's: no copy kept
}

// Only "1" shows the input as enabled, and only "0" locks its controls. With the input off, a
// stored output of "1" still shows as disabled. Trigger texts are compared with their case, so
// "high-low" falls to index 1 just as an empty text does.
TEST_F(IoInputPage, StoredValuesFillTheControls) {
  const struct {
    const char *inEnable, *inTrigger, *outEnable, *outTrigger, *duration;
    int input, trigger, output, type;
    const char *inputOn, *outputOn;
  } cases[] = {
      {"1", "HIGH-LOW", "1", "HIGH", "10", 1, 0, 1, 0, "111111111", "111"},
      {"0", "HIGH-LOW", "1", "HIGH", "10", 0, 0, 0, 0, "000000000", "000"},
      {"1", "LOW-HIGH", "0", "LOW", "5", 1, 1, 0, 1, "111111111", "000"},
      // Only an explicit "0" turns the input off: "2" shows Disable with the controls usable.
      {"2", "high-low", "1", "high", "", 0, 1, 1, 1, "111111111", "111"},
      {"", "", "", "", "", 0, 1, 1, 1, "111111111", "111"},
  };
  for (const auto& c : cases) {
    fill(c.inEnable, c.inTrigger, c.outEnable, c.outTrigger, c.duration);
    const std::string what = std::string(c.inEnable) + "/" + c.outEnable;
    EXPECT_EQ(page->m_cbxInputEnable->currentIndex(), c.input) << what;
    EXPECT_EQ(page->m_cbxTriggerType->currentIndex(), c.trigger) << what;
    EXPECT_EQ(page->m_cbxOutputEnable->currentIndex(), c.output) << what;
    EXPECT_EQ(page->m_cbxOutputType->currentIndex(), c.type) << what;
    EXPECT_EQ(page->m_ledDuration->text(), c.duration) << what;
    EXPECT_EQ(page->m_cbxInputPort->currentIndex(), 0);
    EXPECT_EQ(inputEnabled(), c.inputOn) << what;
    EXPECT_EQ(outputEnabled(), c.outputOn) << what;
  }
  EXPECT_EQ(page->m_cbxTriggerType->itemText(0), "Normally Closed");
  EXPECT_EQ(page->m_ledDuration->maxLength(), 31);
}

// Switching the input off also sets the output to Disable. Switching it on again frees the output
// switch but does not restore its earlier choice, so the output fields stay locked until the user
// enables the output.
TEST_F(IoInputPage, TheInputSwitchTakesTheOutputWithIt) {
  fill("1", "HIGH-LOW", "1", "HIGH", "10");
  page->m_cbxInputEnable->setCurrentIndex(0);
  EXPECT_EQ(inputEnabled(), "000000000");
  EXPECT_EQ(outputEnabled(), "000");
  EXPECT_EQ(page->m_cbxOutputEnable->currentIndex(), 0);
  page->m_cbxInputEnable->setCurrentIndex(1);
  EXPECT_EQ(inputEnabled(), "111111111");
  EXPECT_EQ(page->m_cbxOutputEnable->currentIndex(), 0);
  EXPECT_EQ(outputEnabled(), "000");
  page->m_cbxOutputEnable->setCurrentIndex(1);
  EXPECT_EQ(outputEnabled(), "111");
}

// Both ends of a span count as taken: after 12:00 to 13:00, a start at 13:00:01 is allowed. Day 7
// clashes with every day, whichever of the two spans has it. Times are compared as numbers, which
// the last case shows: as plain text "10:00:00" would sort before "9:00" and be let through.
TEST(IoInputConflict, SpansAreCheckedAgainstTheirDayAndEveryday) {
  const QStringList monday = {"1;08:00:00;09:00:00"};
  const struct {
    const char *day, *start, *end;
    QStringList entries;
    bool allowed;
  } cases[] = {
      {"1", "08:00:00", "08:00:00", {}, false},
      {"1", "09:00:00", "08:00:00", {}, false},
      {"1", "08:00:00", "09:00:00", {}, true},
      {"1", "09:00:00", "10:00:00", monday, false},  // touches
      {"1", "07:00:00", "10:00:00", monday, false},  // encloses
      {"1", "08:30:00", "08:45:00", monday, false},
      {"2", "08:30:00", "08:45:00", monday, true},
      {"7", "08:30:00", "08:45:00", monday, false},
      {"3", "12:30:00", "12:40:00", {"7;12:00:00;13:00:00"}, false},
      {"3", "13:00:01", "14:00:00", {"7;12:00:00;13:00:00"}, true},
      // The entry's seconds are not considered: 08:30:59 counts as 08:30.
      {"1", "08:30:30", "09:00:00", {"1;08:00:00;08:30:59"}, true},
      // Malformed entries are skipped; a time without seconds counts 0.
      {"1", "08:00:00", "09:00:00", {"1;08:00:00", "garbage"}, true},
      {"1", "08:00", "09:00:00", {}, true},
      {"1", "10:00:00", "9:00", {}, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(AL_IOInput_Widget::checkTimeConflict(c.day, c.start, c.end, c.entries), c.allowed)
        << c.day << " " << c.start << "-" << c.end;
}

TEST_F(IoInputPage, AddingAndDeletingSpansEditsTheStoresList) {
  fill("1", "HIGH-LOW", "1", "HIGH", "10");
  EXPECT_EQ(add(1, QTime(8, 0, 0), QTime(9, 0, 0)), "");
  EXPECT_EQ(add(0, QTime(10, 0, 0), QTime(11, 0, 0)), "");
  // The first Monday span ends at 09:00, so one that starts at 09:00 touches it and is refused.
  // The list stays as it was.
  EXPECT_EQ(add(1, QTime(9, 0, 0), QTime(10, 0, 0)), "Error|Add failure, please confirm whether the time conflicts!");
  EXPECT_EQ(add(1, QTime(12, 0, 0), QTime(13, 0, 0)), "");
  // The store keeps the order of adding. Grouping by day happens only when the request text is
  // built.
  EXPECT_EQ(store().m_EnableTimeList_ac_ia_ac,
            QStringList({"1;08:00:00;09:00:00", "0;10:00:00;11:00:00", "1;12:00:00;13:00:00"}));
  EXPECT_EQ(tableRows(), QStringList({"0 Monday 08:00:00-09:00:00", "1 Sunday 10:00:00-11:00:00",
                                      "2 Monday 12:00:00-13:00:00"}));
  {
    alt::MessageCatcher boxes;
    // Adding may leave a row selected, so the selection is cleared to reach the message for an
    // empty one.
    page->m_timeTable->clearSelection();
    page->m_btnDel->click();
    EXPECT_EQ(boxes.shown, QStringList({"Error|Please select a period of time"}));
  }
  // Two selected rows go; the numbers stay until the next rebuild.
  QItemSelectionModel* sel = page->m_timeTable->selectionModel();
  sel->select(page->m_timeModel->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  sel->select(page->m_timeModel->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  page->m_btnDel->click();
  // Both chosen entries must go by their original places. Removing entry 0 and then whatever
  // stands at place 1 would drop the 12:00 span and leave the Sunday one.
  EXPECT_EQ(store().m_EnableTimeList_ac_ia_ac, QStringList({"1;12:00:00;13:00:00"}));
  EXPECT_EQ(tableRows(), QStringList({"2 Monday 12:00:00-13:00:00"}));
  EXPECT_EQ(add(6, QTime(1, 0, 0), QTime(2, 0, 0)), "");
  EXPECT_EQ(tableRows(), QStringList({"0 Monday 12:00:00-13:00:00", "1 Saturday 01:00:00-02:00:00"}));
  // The 25th entry is refused whatever its day.
  QStringList full;
  // Entry i covers the first half of hour i, on day i % 8: entry 23 is "7;23:00:00;23:30:00".
  for (int i = 0; i < 24; ++i) full << QString("%1;%2:00:00;%2:30:00").arg(i % 8).arg(i, 2, 10, QChar('0'));
  store().m_EnableTimeList_ac_ia_ac = full;
  // The list was replaced behind the page's back, so the table has to be rebuilt by hand.
  page->refreshTimeTable();
  EXPECT_EQ(page->m_timeModel->rowCount(), 24);
  // 23:40 to 23:50 overlaps none of the 24 entries, so the refusal can come only from the limit.
  EXPECT_EQ(add(7, QTime(23, 40, 0), QTime(23, 50, 0)), "Error|Time entry must not exceed 24");
  EXPECT_EQ(store().m_EnableTimeList_ac_ia_ac.size(), 24);
}

TEST_F(IoInputPage, TheTableShowsTheListAsItIs) {
  store().m_EnableTimeList_ac_ia_ac = QStringList({"7;8:00;9:00", "9;01:00:00;02:00:00", "short", "3;10:00:00;11:00:00"});
  fill("1", "HIGH-LOW", "1", "HIGH", "10");
  // Even the entry "short", which has no times, gets a row. Row numbers therefore match places in
  // the list, and a delete relies on that.
  ASSERT_EQ(page->m_timeModel->rowCount(), 4);
  EXPECT_EQ(tableRows()[0], "0 Everyday 8:00-9:00");
  EXPECT_EQ(tableRows()[1], "1  01:00:00-02:00:00");  // an unknown day: an empty cell
  EXPECT_EQ(tableRows()[3], "3 Wednesday 10:00:00-11:00:00");
  // Row 3 names entry 3, so deleting it removes that entry.
  page->m_timeTable->selectRow(3);
  page->m_btnDel->click();
  EXPECT_EQ(store().m_EnableTimeList_ac_ia_ac, QStringList({"7;8:00;9:00", "9;01:00:00;02:00:00", "short"}));
}

// Spans are grouped by day in ascending order and keep the list's order within a day, so Sunday
// comes out before the two Monday spans. The day text must match exactly: "8", "01" and the
// malformed "bad" are left out of the request.
TEST_F(IoInputPage, SaveSendsTheInputAlarmText) {
  store().m_EnableTimeList_ac_ia_ac = QStringList({"1;08:00:00;09:00:00", "0;10:00:00;11:00:00", "1;12:00:00;13:00:00",
                                                   "8;01:00:00;02:00:00", "01;03:00:00;04:00:00", "bad"});
  fill("1", "HIGH-LOW", "1", "HIGH", "10");
  page->m_cbxTriggerType->setCurrentIndex(1);
  page->m_cbxOutputType->setCurrentIndex(1);
  // Quotes and angle brackets typed by the user would end the attribute early. They are escaped in
  // the request, while the store keeps the text as typed.
  page->m_ledDuration->setText("2\"/><X a=\"");
  alt::RequestLog rq;
  alt::MessageCatcher boxes;
  page->setChannel(0);
  page->m_btnSave->click();
  // A request that was accepted reports success only once the device has answered, so the answer
  // is supplied here before the message is checked.
  rcsave::answer(page.get());  // the device takes it
  ASSERT_EQ(rq.sets, QStringList({"set 826 ch0"}));
  EXPECT_EQ(rq.texts[0],
            "<InputAlarm>\n"
            "<AlarmChannel\nTriggerType=\"LOW-HIGH\"\nPortIndex=\"1\"\nEnable=\"1\"\nChannelType=\"alarminput1\" >\n"
            "<EnableTimeList>\n"
            "<Workday\nDay=\"0\" >\n"
            "<TimeSpan\nStartTime=\"10:00:00\"\nEndTime=\"11:00:00\" />\n"
            "</Workday>\n"
            "<Workday\nDay=\"1\" >\n"
            "<TimeSpan\nStartTime=\"08:00:00\"\nEndTime=\"09:00:00\" />\n"
            "<TimeSpan\nStartTime=\"12:00:00\"\nEndTime=\"13:00:00\" />\n"
            "</Workday>\n"
            "</EnableTimeList>\n"
            "<AlarmAction>\n"
            "<AlarmOutputAction\nEnable=\"1\"\nPortIndex=\"1\"\nChannelType=\"alarmoutput1\"\nTriggerType=\"LOW\"\n"
            "Duration=\"2&quot;/&gt;&lt;X a=&quot;\" />\n"
            "<PTZAction\nEnable=\"0\"\nActionType=\"2\" >\n"
            "<PresetPosition\nInterval=\"0\" >\n"
            "<PTZPosition\nPositionIndex=\"5\" />\n"
            "</PresetPosition>\n"
            "</PTZAction>\n"
            "</AlarmAction>\n"
            "</AlarmChannel>\n"
            "</InputAlarm>");
  EXPECT_EQ(boxes.shown, QStringList({"Successe|Configuration successe"}));
  // The controls' values went back into the store before the request.
  EXPECT_EQ(store().m_TriggerType_ac_ia_ac, "LOW-HIGH");
  EXPECT_EQ(store().m_TriggerType_ac_aa_aoa, "LOW");
  EXPECT_EQ(store().m_Duration_ac_aa_aoa, "2\"/><X a=\"");
  // An empty interval is sent as "0", but that default is not written back to the store.
  EXPECT_TRUE(store().m_Interval_ac_aa_ptz.empty());

  // Input off, an empty list, a stored interval, and a failed SET.
  store().m_EnableTimeList_ac_ia_ac.clear();
  store().m_Interval_ac_aa_ptz = "30";
  page->m_cbxInputEnable->setCurrentIndex(0);
  // With -2 the SET fails at once, so the failure message appears without any answer from the
  // device.
  rq.result = -2;
  boxes.shown.clear();
  page->m_btnSave->click();
  ASSERT_EQ(rq.texts.size(), 2);
  EXPECT_TRUE(rq.texts[1].contains("\nEnable=\"0\"\nChannelType=\"alarminput1\" >\n<EnableTimeList>\n"
                                   "</EnableTimeList>\n<AlarmAction>\n<AlarmOutputAction\nEnable=\"0\"\n"));
  EXPECT_TRUE(rq.texts[1].contains("<PresetPosition\nInterval=\"30\" >"));
  // The store takes the controls' values before the request is sent, so it holds them even though
  // this SET failed. Turning the input off has also put "0" into the output's switch.
  EXPECT_EQ(store().m_Enable_ac_ia_ac, "0");
  EXPECT_EQ(store().m_Enable_ac_aa_aoa, "0");
  EXPECT_EQ(boxes.shown, QStringList({"Error|Configuration failure"}));
}

// Goes from XML through the parser and the store to the page, then back to request text, which
// ties the names the parser fills to the ones the page reads.
TEST_F(IoInputPage, ThePageReadsTheParsedAnswer) {
  const char* xml =
      "<AlarmConfig><InputAlarm><AlarmChannel TriggerType=\"HIGH-LOW\" PortIndex=\"2\" Enable=\"1\" "
      "ChannelType=\"alarminput2\"><EnableTimeList><Workday Day=\"4\"><TimeSpan StartTime=\"06:00:00\" "
      "EndTime=\"07:00:00\"/></Workday></EnableTimeList><AlarmAction><AlarmOutputAction Enable=\"1\" PortIndex=\"1\" "
      "ChannelType=\"alarmoutput1\" TriggerType=\"LOW\" Duration=\"20\"/></AlarmAction></AlarmChannel></InputAlarm>"
      "</AlarmConfig>";
  ASSERT_EQ(RemoteCfgData::getInstance()->parseResponse(xml, 800), 0);
  page->onRefreshUI();
  EXPECT_EQ(tableRows(), QStringList({"0 Thursday 06:00:00-07:00:00"}));
  EXPECT_EQ(page->m_ledDuration->text(), "20");
  EXPECT_EQ(page->m_cbxOutputType->currentText(), "Low");
  EXPECT_EQ(page->buildRequestText().section('\n', 1, 5),
            "<AlarmChannel\nTriggerType=\"HIGH-LOW\"\nPortIndex=\"2\"\nEnable=\"1\"\nChannelType=\"alarminput2\" >");
}
