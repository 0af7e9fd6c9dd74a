// The storage pages: the recording configuration they send whole, the span
// check they share, and each page's answer, refusals and saves, on the data
// store as the device's answers fill it.
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTimeEdit>

#include <gtest/gtest.h>

#include "dialog_support.h"
#include "ms_support.h"
#include "remotecfg/device_capability.h"
#include "st_alarm_capture_widget.h"
#include "st_alarm_video_widget.h"
#include "st_record_config.h"
#include "st_store_set_widget.h"
#include "st_time_video_widget.h"
#include "widgets/push_button.h"

using namespace mst;

namespace {

// A device's recording configuration: every element, one Monday span.
const char* const kRecordAnswer =
    R"(<RecordConfig><Common LocalEnable="1" StorageSequence="213" RemoteEnable="0" MountParam="m" StoragePolicy="FIFO" RecordFileSize="30"/>)"
    R"(<ScheduleRecord Stream="2" FileFormat="AVI" MediaType="VIDEO" LocalStore="1" RemoteStore="0" JpegInterval="5" FtpUpload="0" EmailUpload="1">)"
    R"(<EnableTimeList><Workday Day="1"><TimeSpan StartTime="08:00:00" EndTime="12:00:00"/></Workday></EnableTimeList></ScheduleRecord>)"
    R"(<MotionDetectRecord Stream="1" FileFormat="AVI" MediaType="AV" PreRecordTime="3" RecordTime="30" LocalStore="1" RemoteStore="0" FtpUpload="1" EmailUpload="0"/>)"
    R"(<MotionDetectCapture PreTakeTime="2" TotalTakeTime="10" LocalStore="1" RemoteStore="0" FtpUpload="0" EmailUpload="0"/>)"
    R"(<InputAlarmRecord Stream="2" FileFormat="MP4" MediaType="VIDEO" PreRecordTime="4" RecordTime="60" LocalStore="0" RemoteStore="1" FtpUpload="0" EmailUpload="1"/>)"
    R"(<InputAlarmCapture PreTakeTime="1" TotalTakeTime="5" LocalStore="0" RemoteStore="0" FtpUpload="1" EmailUpload="0"/>)"
    R"(<LinkdownRecord Stream="1" FileFormat="AVI" MediaType="VIDEO" PreRecordTime="1" RecordTime="0" LocalStore="1" RemoteStore="0" FtpUpload="0" EmailUpload="0"/>)"
    R"(<LinkdownCapture PreTakeTime="1" TotalTakeTime="0" LocalStore="1" RemoteStore="0" FtpUpload="0" EmailUpload="0"/></RecordConfig>)";

// What clickShows returns after a save that went through. The part before the bar is empty here
// and "Error" when a send fails; range and collision refusals also start with a bare bar, so only
// the text tells them apart from success.
const QString kSaved = "|Configuration successful";

// Each test starts from a store holding kRecordAnswer and nothing else. The store is one object
// reached through getInstance and shared by the pages, so it is emptied on both sides of a test;
// an alarm configuration left over from another test would change the arming checks.
struct Storage : ::testing::Test {
  void SetUp() override {
    store()->clear();
    ASSERT_EQ(store()->parseResponse(kRecordAnswer, 700), 0);
  }
  void TearDown() override { store()->clear(); }
  static RemoteCfgData* store() { return RemoteCfgData::getInstance(); }
  // A reference into the store, not a copy: a test that assigns through it changes what a page
  // reads at its next refresh or save, as if the device had answered so.
  static RcRecordConfig& rc() { return store()->recordConfig; }
  // 800 is the number under which the alarm configuration is parsed, 700 the recording
  // configuration. A failed ASSERT here leaves this helper only; the calling test runs on.
  static void alarms(const char* xml) { ASSERT_EQ(store()->parseResponse(xml, 800), 0); }
  // The attributes of one element in a sent document, "Name=value" in order.
  static QStringList element(const QString& doc, const QString& name) {
    // The line breaks on both sides of the name make it match whole names. An element that is
    // missing gives an empty list, which then fails the comparison in the test.
    const int at = doc.indexOf("\n<" + name + "\n");
    if (at < 0) return {};
    // An element without children ends in " />", one with children, like ScheduleRecord, has " >"
    // after its attributes; whichever comes first ends the list. A value holding either sequence
    // would cut it short, so tests with markup in their values do not use this helper.
    const int end = doc.indexOf(QRegExp(" />| >"), at);
    QStringList out;
    // The text before the first attribute is "\n<", the name and "\n", so name.size() + 3
    // characters are skipped: 9 for "Common". The same amount is taken off the length. What is
    // left has one attribute per line.
    for (const QString& line : doc.mid(at + name.size() + 3, end - at - name.size() - 3).split('\n')) {
      // remove works in place and the loop variable is const, hence the copy.
      QString l = line;
      out << l.remove('"');
    }
    return out;
  }
  // Pages are handed the raw pointer. They are locals of the test bodies and so are gone before
  // this member releases the record.
  DevInfoPtr dev = rct::record(0, 7, "CAM1");
  // Captures what the pages send: lines holds the requests such as "get 700 ch0", texts the
  // documents, last(n) the latest document sent under number n. Setting result to -1 makes the
  // following sends fail.
  Sent sent;
};

}  // namespace

// ---------------------------------------------------------------------------
// The shared pieces

TEST(StorageSpanCheck, CollisionsToTheMinute) {
  // Entries have the form day;start;end, the same as in the store's m_EnableTimeList lists. Day 7
  // stands for every day.
  const QStringList monday = {"1;08:00:00;12:00:00"};
  // A new span is refused when its start or its end lies within a listed span of a matching day.
  // 06:00 to 13:00 passes against 08:00 to 12:00 because neither 360 nor 780 minutes lies within
  // 480 to 720. 12:00:59 is cut to 720 and so still touches the end.
  const struct {
    const char *day, *start, *end;
    // The spans already listed, which the new one is held against. With an empty list only the
    // rule that the start comes before the end can refuse.
    QStringList spans;
    // True when the span may be added. Day 7 matches in both directions: as the new day it meets
    // Monday's entry, and as a listed day it meets a new span on day 2, where 10:00 falls within
    // 09:30 to 11:00.
    bool ok;
  } cases[] = {
      {"1", "12:00:00", "14:00:00", monday, false},  // bounds included
      {"1", "06:00:00", "09:00:00", monday, false},  // its end inside
      {"1", "06:00:00", "07:00:00", monday, true},
      {"1", "06:00:00", "13:00:00", monday, true},   // contains the span, neither end inside
      {"1", "12:00:59", "13:00:00", monday, false},  // seconds do not count
      {"1", "10:00:00", "10:00:00", {}, false},      // start not before end
      {"1", "11:00:00", "10:00:00", {}, false},
      {"2", "09:00:00", "10:00:00", monday, true},   // another day
      {"7", "09:00:00", "10:00:00", monday, false},  // every day meets Monday
      {"2", "09:00:00", "10:00:00", {"7;09:30:00;11:00:00"}, false},
      {"2", "09:00:00", "10:00:00", {"1;x", "2;;"}, true},  // short entries passed over ("2;;" is 00:00 to 00:00)
      {"3", "9:5", "9:30", {}, true},
      {"3", "9", "10:00", {}, true},  // a time of one field counts 0
      {"3", "10:00", "99999999999:00", {"3;00:00;2147483647:59"}, false},  // huge hours from a device
  };
  // The row is printed with a failure, since the loop would otherwise not show which case it was.
  for (const auto& c : cases)
    EXPECT_EQ(st::checkTimeSpan(c.day, c.start, c.end, c.spans), c.ok) << c.day << " " << c.start << "-" << c.end;
}

TEST_F(Storage, RecordConfigDocumentCarriesEveryElement) {
  // The days are out of order, day 1 comes twice and two entries are unusable, so the text below
  // can come out right only if the entries are grouped by day and filtered. Four of the six
  // survive: 0, 1, 1 and 7.
  rc().m_EnableTimeList_rc_sr = QStringList({"7;00:00:00;01:00:00", "1;08:00:00;12:00:00", "9;01:00:00;02:00:00",
                                             "1;13:00:00;14:00:00", "bad", "0;05:00:00;06:00:00"});
  const QString doc = st::recordConfigText(rc());
  // The writer has its own attribute order: kRecordAnswer lists RemoteStore before JpegInterval,
  // while the document puts JpegInterval first.
  EXPECT_TRUE(doc.startsWith("<RecordConfig>\n<Common\nLocalEnable=\"1\"\nStorageSequence=\"213\"\nRemoteEnable=\"0\"\n"
                             "MountParam=\"m\"\nStoragePolicy=\"FIFO\"\nRecordFileSize=\"30\" />\n<ScheduleRecord\n"
                             "Stream=\"2\"\nFileFormat=\"AVI\"\nMediaType=\"VIDEO\"\nLocalStore=\"1\"\nJpegInterval=\"5\"\n"
                             "RemoteStore=\"0\"\nFtpUpload=\"0\"\nEmailUpload=\"1\" >\n<EnableTimeList>"))
      << doc.toStdString();
  // Days in code order, each day's spans in list order; day 9 and the bad entry left out.
  EXPECT_NE(doc.indexOf("\n<EnableTimeList>\n<Workday\nDay=\"0\" >\n<TimeSpan\nStartTime=\"05:00:00\"\nEndTime=\"06:00:00\" />"
                        "\n</Workday>\n<Workday\nDay=\"1\" >\n<TimeSpan\nStartTime=\"08:00:00\"\nEndTime=\"12:00:00\" />"
                        "\n<TimeSpan\nStartTime=\"13:00:00\"\nEndTime=\"14:00:00\" />\n</Workday>\n<Workday\nDay=\"7\" >"
                        "\n<TimeSpan\nStartTime=\"00:00:00\"\nEndTime=\"01:00:00\" />\n</Workday>\n</EnableTimeList>"
                        "\n</ScheduleRecord>\n<MotionDetectRecord\n"),
            -1)
      << doc.toStdString();
  EXPECT_FALSE(doc.contains("Day=\"9\""));
  // These values are the ones from kRecordAnswer, so an element that no page has touched passes
  // through the store unchanged.
  EXPECT_EQ(element(doc, "InputAlarmRecord"),
            QStringList({"Stream=2", "FileFormat=MP4", "MediaType=VIDEO", "PreRecordTime=4", "RecordTime=60",
                         "LocalStore=0", "RemoteStore=1", "FtpUpload=0", "EmailUpload=1"}));
  // Capture elements carry six attributes, without the stream, format and media type of the
  // recording ones. The total time of 0 is passed on as received; the writer checks no ranges.
  EXPECT_EQ(element(doc, "LinkdownCapture"), QStringList({"PreTakeTime=1", "TotalTakeTime=0", "LocalStore=1",
                                                          "RemoteStore=0", "FtpUpload=0", "EmailUpload=0"}));
  EXPECT_TRUE(doc.endsWith("EmailUpload=\"0\" />\n</RecordConfig>"));
  const QStringList order = {"Common", "ScheduleRecord", "MotionDetectRecord", "MotionDetectCapture", "InputAlarmRecord",
                             "InputAlarmCapture", "LinkdownRecord", "LinkdownCapture"};
  // Starting at -1 makes the loop catch missing elements as well: indexOf then gives -1, which is
  // not greater than any earlier position.
  int last = -1;
  for (const QString& e : order) {
    const int at = doc.indexOf("\n<" + e + "\n");
    EXPECT_GT(at, last) << e.toStdString();
    last = at;
  }
  // What the device reads back is what was sent.
  ASSERT_EQ(store()->parseResponse(doc.toUtf8().constData(), 700), 0);
  // Written again from the parsed store: six entries went in, day 9 and "bad" were dropped on the
  // first writing, and the remaining four come through the round trip.
  EXPECT_EQ(st::recordConfigText(rc()).count("<TimeSpan"), 4);
}

// The store's strings come from the device and are written into attributes, so quotes, angle
// brackets and ampersands have to be escaped. The proof is the round trip: after parsing, each
// value must be the same string again, with no attribute or element split off from it.
TEST_F(Storage, DocumentValuesCannotChangeTheXml) {
  rc().m_MountParam_rc = "a\" Injected=\"1";
  rc().m_JpegInterval_rc_sr = "<x>&";
  // The markup sits in the start field and holds no semicolon, so the entry still splits into
  // three fields. Day 1 is a valid code; with another the entry would be left out and the test
  // would show nothing.
  rc().m_EnableTimeList_rc_sr = QStringList({"1;08:00\"/><Evil a=\";09:00:00"});
  const QString doc = st::recordConfigText(rc());
  // Emptied first, so that the values compared below can only come from the document just written.
  RemoteCfgData::getInstance()->clear();
  ASSERT_EQ(store()->parseResponse(doc.toUtf8().constData(), 700), 0);
  EXPECT_EQ(rc().m_MountParam_rc, "a\" Injected=\"1");
  EXPECT_EQ(rc().m_JpegInterval_rc_sr, "<x>&");
  EXPECT_EQ(rc().m_EnableTimeList_rc_sr, QStringList({"1;08:00\"/><Evil a=\";09:00:00"}));
}

// ---------------------------------------------------------------------------
// Storage settings

TEST_F(Storage, StoreSetShowsAndSendsTheCommonElement) {
  ST_StoreSet_Widget page(dev.get(), nullptr);
  page.setChannel(0);
  page.setDevice(dev.get());
  // Two reads have gone out by now, both for the channel set above: 700 brings the recording
  // configuration, 800 the alarm configuration.
  EXPECT_EQ(sent.lines, QStringList({"get 700 ch0", "get 800 ch0"}));
  // The four strings go into the store, the four numbers are the box positions expected after a
  // refresh, and the list is what Save then sends. " +321x" is read by its leading number, selects
  // media position 6 and goes back as plain "321". "12" and "1234" are no known sequence, so
  // position 0 is shown and "0" sent.
  const struct {
    const char *local, *sequence, *policy, *size;
    int localIndex, media, strategy, time;
    QStringList sent;  // LocalEnable, StorageSequence, StoragePolicy, RecordFileSize
  } cases[] = {
      {"1", "213", "FIFO", "30", 1, 3, 1, 2, {"1", "213", "FIFO", "30"}},
      {"0", " +321x", "fifo", "20", 0, 6, 0, 1, {"0", "321", "STOP", "20"}},
      {"", "0", "STOP", "15", 1, 0, 0, 0, {"1", "0", "STOP", "10"}},
      {"2", "12", "", "", 1, 0, 0, 0, {"1", "0", "STOP", "10"}},
      {"1", "1234", "FIFO", "10", 1, 0, 1, 0, {"1", "0", "FIFO", "10"}},
  };
  for (const auto& c : cases) {
    // All four fields are set anew in each row, because the save at the end of the row before has
    // overwritten them with the normalised values.
    rc().m_LocalEnable_rc = c.local;
    rc().m_StorageSequence_rc = c.sequence;
    rc().m_StoragePolicy_rc = c.policy;
    rc().m_RecordFileSize_rc = c.size;
    page.refresh();
    // Only "0" shows local storage as off; the empty string and "2" count as on and are sent back
    // as "1".
    EXPECT_EQ(page.localStorageBox()->currentIndex(), c.localIndex) << c.sequence;
    EXPECT_EQ(page.mediaBox()->currentIndex(), c.media) << c.sequence;
    // The comparison minds upper and lower case: "fifo" selects position 0 and is sent as "STOP".
    EXPECT_EQ(page.strategyBox()->currentIndex(), c.strategy) << c.policy;
    // Positions 0, 1 and 2 stand for 10, 20 and 30. The 15 in the third row matches none of them,
    // falls to position 0 and goes out as "10".
    EXPECT_EQ(page.fileTimeBox()->currentIndex(), c.time) << c.size;
    // The other boxes follow the local storage box, which itself stays usable; otherwise a page
    // showing "off" could not be switched back on.
    EXPECT_EQ(page.mediaBox()->isEnabled(), c.localIndex == 1);
    EXPECT_TRUE(page.localStorageBox()->isEnabled());
    EXPECT_EQ(clickShows(page.saveButton()), kSaved);
    // A save sends the whole configuration under 720, not just this page's part. RemoteEnable and
    // MountParam are not among the page's four boxes and must go back as the device gave them.
    const QStringList common = element(sent.last(720), "Common");
    EXPECT_EQ(common, QStringList({"LocalEnable=" + c.sent[0], "StorageSequence=" + c.sent[1], "RemoteEnable=0",
                                   "MountParam=m", "StoragePolicy=" + c.sent[2], "RecordFileSize=" + c.sent[3]}))
        << c.sequence;
    EXPECT_EQ(rc().m_StorageSequence_rc, c.sent[1].toStdString());  // the store mirrors what went out
  }
  // Local storage back on enables the other boxes; a failure keeps the store.
  page.localStorageBox()->setCurrentIndex(0);
  // The boxes react to the change of position at once, with no refresh or save in between.
  EXPECT_FALSE(page.strategyBox()->isEnabled());
  page.localStorageBox()->setCurrentIndex(1);
  EXPECT_TRUE(page.strategyBox()->isEnabled());
  page.mediaBox()->setCurrentIndex(5);
  sent.result = -1;
  EXPECT_EQ(clickShows(page.saveButton()), "Error|Configuration failed");
  // The last row left "0" in the store, so "312", the sequence of media position 5, was put there
  // by the save that failed. The store is not rolled back when a send fails.
  EXPECT_EQ(rc().m_StorageSequence_rc, "312");
  // The other elements go out exactly as received.
  EXPECT_EQ(element(sent.last(720), "MotionDetectRecord"),
            QStringList({"Stream=1", "FileFormat=AVI", "MediaType=AV", "PreRecordTime=3", "RecordTime=30",
                         "LocalStore=1", "RemoteStore=0", "FtpUpload=1", "EmailUpload=0"}));
}

// ---------------------------------------------------------------------------
// Snapshot pages

TEST_F(Storage, SnapshotPagesShowTheirElement) {
  // The three pages share one store and each shows its own element: io InputAlarmCapture, motion
  // MotionDetectCapture and offNet LinkdownCapture.
  ST_IOAlarmCapture_Widget io(dev.get(), nullptr);
  ST_MotionAlarmCapture_Widget motion(dev.get(), nullptr);
  ST_OffNetCapture_Widget offNet(dev.get(), nullptr);
  io.refresh();
  motion.refresh();
  offNet.refresh();
  // IO: LocalStore and RemoteStore both "0".
  EXPECT_EQ(io.form().enableBox->currentText(), "Disable");
  // A page that is off locks its fields but still fills them: the pre-take time of 1 and the FTP
  // setting from the answer are shown below.
  EXPECT_FALSE(io.form().preEdit->isEnabled());
  EXPECT_FALSE(io.form().ftpBox->isEnabled());
  EXPECT_EQ(io.form().preEdit->text(), "1");
  EXPECT_EQ(io.form().ftpBox->currentText(), "Enable");
  EXPECT_EQ(motion.form().enableBox->currentText(), "Enable");
  EXPECT_EQ(motion.form().totalEdit->text(), "10");
  EXPECT_EQ(motion.form().emailBox->currentText(), "Disable");
  // The network loss page has no FTP box and leaves the pointer null, so code that walks a form
  // has to test it first.
  EXPECT_EQ(offNet.form().ftpBox, nullptr);
  EXPECT_EQ(offNet.form().totalEdit->text(), "0");
  // Remote storage alone counts as on; an element of two attributes shows "Enable" everywhere.
  rc().m_LocalStore_rc_iac = "0";
  rc().m_RemoteStore_rc_iac = "1";
  io.refresh();
  EXPECT_EQ(io.form().enableBox->currentText(), "Enable");
  ASSERT_EQ(store()->parseResponse(R"(<RecordConfig><InputAlarmCapture PreTakeTime="3" TotalTakeTime="9"/></RecordConfig>)", 700), 0);
  io.refresh();
  EXPECT_EQ(io.form().enableBox->currentText(), "Enable");
  EXPECT_EQ(io.form().ftpBox->currentText(), "Enable");
  // The first answer had EmailUpload "0". "Enable" here shows that a new answer empties an
  // attribute it does not carry instead of keeping the old value, and that empty counts as on.
  EXPECT_EQ(io.form().emailBox->currentText(), "Enable");
  EXPECT_EQ(io.form().totalEdit->text(), "9");
  // Local storage off on the device locks every box and edit, not Save.
  rc().m_LocalEnable_rc = "0";
  // The device's local storage switch in the Common element outranks the page's own: the enable
  // box says "Enable", yet the fields are locked.
  io.refresh();
  for (QWidget* w : std::initializer_list<QWidget*>{io.form().enableBox, io.form().preEdit, io.form().totalEdit,
                                                    io.form().ftpBox, io.form().emailBox})
    EXPECT_FALSE(w->isEnabled());
  EXPECT_TRUE(io.form().saveButton->isEnabled());
  EXPECT_EQ(clickShows(io.form().saveButton), kSaved);  // the values shown still go out
  // LocalStore was empty in the store and becomes "1" from the enable box. RemoteStore has no
  // control on the page, so it goes out as empty as it came in.
  EXPECT_EQ(element(sent.last(720), "InputAlarmCapture"),
            QStringList({"PreTakeTime=3", "TotalTakeTime=9", "LocalStore=1", "RemoteStore=", "FtpUpload=1",
                         "EmailUpload=1"}));
}

TEST_F(Storage, SnapshotPagesCheckTheirRanges) {
  ST_IOAlarmCapture_Widget io(dev.get(), nullptr);
  ST_MotionAlarmCapture_Widget motion(dev.get(), nullptr);
  ST_OffNetCapture_Widget offNet(dev.get(), nullptr);
  // The messages name the limits: 1 to 5 for the pre-take time and 1 to 60 for the total time.
  const QString pre = QString::fromUtf8("|添加失败,原因预拍时长的值必须1-5!");
  const QString total = QString::fromUtf8("|添加失败,原因拍照时长的值必须1-60!");
  // Each row is typed into both pages. The io page checks its ranges, the network loss page sends
  // whatever it is given. The pre-take time is checked first: in the last row both fields are bad
  // and its message is the one shown.
  const struct {
    const char *pre, *total;
    QString io, offNet;
  } cases[] = {
      {"0", "10", pre, kSaved},  {"6", "10", pre, kSaved},   {"", "10", pre, kSaved},   {"1", "0", total, kSaved},
      {"5", "61", total, kSaved}, {"1", "1", kSaved, kSaved}, {"5", "60", kSaved, kSaved}, {"x", "", pre, kSaved},
  };
  io.refresh();
  offNet.refresh();
  // The answer has this page off, with both stores at "0". Switching it on is what puts the "1"
  // into LocalStore that is checked after the loop.
  io.form().enableBox->setCurrentIndex(1);
  for (const auto& c : cases) {
    // Read anew in each row, since the accepted rows change it.
    const std::string before = rc().m_PreTakeTime_rc_iac;
    sent.texts.clear();
    // setText bypasses the validator of the edit, so values that could not be typed, such as "x",
    // reach the check made on saving.
    io.form().preEdit->setText(c.pre);
    io.form().totalEdit->setText(c.total);
    EXPECT_EQ(clickShows(io.form().saveButton), c.io) << c.pre << "/" << c.total;
    if (c.io != kSaved) {
      // The check runs before the values are copied into the store. If it ran after, a refused
      // value would go out with the next save of any other storage page, as each one sends the
      // whole store.
      EXPECT_TRUE(sent.texts.isEmpty());
      EXPECT_EQ(rc().m_PreTakeTime_rc_iac, before);  // a refused save leaves the store
    }
    offNet.form().preEdit->setText(c.pre);
    offNet.form().totalEdit->setText(c.total);
    EXPECT_EQ(clickShows(offNet.form().saveButton), c.offNet);
    EXPECT_EQ(element(sent.last(720), "LinkdownCapture").mid(0, 2),
              QStringList({QString("PreTakeTime=") + c.pre, QString("TotalTakeTime=") + c.total}));
  }
  // The IO save wrote only its own element into the store.
  EXPECT_EQ(rc().m_PreTakeTime_rc_mdc, "2");
  EXPECT_EQ(rc().m_LocalStore_rc_iac, "1");
  // Motion: typed digits are held to the validators; a single-digit time passes.
  motion.refresh();
  motion.form().preEdit->clear();
  // Key clicks pass through the validator, unlike setText: 7 is outside 1 to 5 and never appears,
  // while 3 is taken.
  QTest::keyClicks(motion.form().preEdit, "7");
  EXPECT_EQ(motion.form().preEdit->text(), "");
  QTest::keyClicks(motion.form().preEdit, "3");
  motion.form().totalEdit->clear();
  // Key by key: 7 is taken, the letter dropped, 1 makes "71", and the 2 is dropped because "712"
  // is too long.
  QTest::keyClicks(motion.form().totalEdit, "7a12");
  EXPECT_EQ(motion.form().totalEdit->text(), "71");
  motion.form().totalEdit->setText("7");
  EXPECT_EQ(clickShows(motion.form().saveButton), kSaved);
  EXPECT_EQ(element(sent.last(720), "MotionDetectCapture").mid(0, 3),
            QStringList({"PreTakeTime=3", "TotalTakeTime=7", "LocalStore=1"}));
}

// ---------------------------------------------------------------------------
// Event recording pages

TEST_F(Storage, RecordingPagesShowTheirElement) {
  ST_IOAlarmVideo_Widget io(dev.get(), nullptr);
  ST_MotionAlarmVideo_Widget motion(dev.get(), nullptr);
  io.setChannel(1);
  io.setDevice(dev.get());
  EXPECT_EQ(sent.lines, QStringList({"get 700 ch1", "get 800 ch1"}));
  io.refresh();
  motion.refresh();
  EXPECT_EQ(io.form().enableBox->currentText(), "Enable");  // RemoteStore "1"
  EXPECT_EQ(io.form().streamBox->currentText(), "Sub Stream");
  // The format box has no item for MP4 and shows none. The store keeps the value, which lets a
  // save send MP4 back.
  EXPECT_EQ(io.form().formatBox->currentIndex(), -1);  // MP4: no item shown
  EXPECT_EQ(io.form().preEdit->text(), "4");
  EXPECT_EQ(io.form().emailBox->currentText(), "Enable");
  EXPECT_EQ(motion.form().streamBox->currentText(), "Main Strem");
  EXPECT_EQ(motion.form().mediaBox->currentText(), "Video And Audio");
  // Missing attributes: "Enable", first stream item, "Video", empty fields, the format left as it was.
  ASSERT_EQ(store()->parseResponse(R"(<RecordConfig><MotionDetectRecord PreRecordTime="" RecordTime=""/></RecordConfig>)", 700), 0);
  // The answer just parsed has no FileFormat, and a refresh does not move the format box for an
  // empty value; it still shows AVI from the refresh before.
  motion.refresh();
  EXPECT_EQ(motion.form().enableBox->currentText(), "Enable");
  EXPECT_EQ(motion.form().streamBox->currentIndex(), 0);
  EXPECT_EQ(motion.form().mediaBox->currentText(), "Video");
  EXPECT_EQ(motion.form().formatBox->currentText(), "AVI");
  EXPECT_EQ(motion.form().ftpBox->currentText(), "Enable");
  EXPECT_EQ(motion.form().recordEdit->text(), "");
  rc().m_LocalEnable_rc = "0";
  io.refresh();
  EXPECT_FALSE(io.form().enableBox->isEnabled());
  EXPECT_FALSE(io.form().recordEdit->isEnabled());
  EXPECT_TRUE(io.form().saveButton->isEnabled());
}

TEST_F(Storage, RecordingPagesCheckTimesAndKeepUnshownValues) {
  // LocalStore is "0" for this element but RemoteStore is "1", so the page counts as on and its
  // range checks run without the enable box being touched.
  ST_IOAlarmVideo_Widget io(dev.get(), nullptr);
  io.refresh();
  const QString pre = QString::fromUtf8("|添加失败,原因预录时长的值必须1-5!");
  const QString rec = QString::fromUtf8("|添加失败,原因录像时长的值必须10-600!");
  // The rows sit on both sides of each limit: 0, 1, 5 and 6 for the pre-record time, 9, 10, 600
  // and 601 for the recording time.
  const struct {
    const char *pre, *rec;
    QString shown;
  } cases[] = {{"x", "30", pre}, {"0", "30", pre}, {"6", "30", pre}, {"1", "9", rec},
               {"1", "601", rec}, {"1", "10", kSaved}, {"5", "600", kSaved}};
  for (const auto& c : cases) {
    sent.texts.clear();
    io.form().preEdit->setText(c.pre);
    io.form().recordEdit->setText(c.rec);
    EXPECT_EQ(clickShows(io.form().saveButton), c.shown) << c.pre << "/" << c.rec;
    // The list was emptied at the top of the row, so the count belongs to this click alone: one
    // document for an accepted save, none for a refused one.
    EXPECT_EQ(sent.texts.size(), c.shown == kSaved ? 1 : 0);
  }
  // MP4 stays, RemoteStore stays, Disable writes LocalStore "0" only.
  io.form().enableBox->setCurrentIndex(0);
  EXPECT_FALSE(io.form().streamBox->isEnabled());
  EXPECT_EQ(clickShows(io.form().saveButton), kSaved);
  // 5 and 600 are from the last accepted row. Stream, format and media type are sent although
  // their controls are locked.
  EXPECT_EQ(element(sent.last(720), "InputAlarmRecord"),
            QStringList({"Stream=2", "FileFormat=MP4", "MediaType=VIDEO", "PreRecordTime=5", "RecordTime=600",
                         "LocalStore=0", "RemoteStore=1", "FtpUpload=0", "EmailUpload=1"}));
  io.refresh();
  // Disable wrote only LocalStore. RemoteStore is still "1", and either one counts as on, so the
  // refreshed page shows "Enable" again.
  EXPECT_EQ(io.form().enableBox->currentText(), "Enable");
  sent.result = -1;
  // The refresh put 5 and 600 back into the edits. Both are within range, so the save gets as far
  // as the send that fails.
  EXPECT_EQ(clickShows(io.form().saveButton), "Error|Configuration failed");
}

TEST_F(Storage, RecordingPagesRefuseArmingTimesThatMeetTheSchedule) {
  ST_IOAlarmVideo_Widget io(dev.get(), nullptr);
  ST_MotionAlarmVideo_Widget motion(dev.get(), nullptr);
  io.refresh();
  motion.refresh();
  // The schedule that the arming times are held against: Monday, 10:00 to 12:00.
  rc().m_EnableTimeList_rc_sr = QStringList({"1;10:00:00;12:00:00"});
  const QString ioText = st::storageCollisionInputText(), motionText = st::storageCollisionMotionText();
  // The arming span is the one tested and the schedule the list it is tested against. That
  // direction matters: 09:00 to 17:00 passes because neither end lies within 10:00 to 12:00, but
  // the other way round 10:00 would lie within 09:00 to 17:00. The span 09:00 to 09:00 on day 3 is
  // refused without any schedule that day, as its start is not before its end.
  const struct {
    const char* enable;
    const char* span;
    bool refused;
  } cases[] = {
      {"1", "1;08:00:00;10:00:00", true},   // ends where the schedule starts
      {"1", "7;08:00:00;10:00:00", true},   // every day
      {"1", "1;09:00:00;17:00:00", false},  // contains it
      {"1", "2;08:00:00;10:00:00", false},
      {"1", "3;09:00:00;09:00:00", true},   // start equals end
      {"0", "1;08:00:00;10:00:00", false},  // not armed
      {"1", "1;x", false},
  };
  for (const auto& c : cases) {
    // The first arg call fills both places of %1, so the input alarm and motion detection are
    // armed alike; the second call then fills %2 to %4 in both elements.
    const QString xml = QString("<AlarmConfig><InputAlarm><AlarmChannel PortIndex=\"0\" ChannelType=\"0\" Enable=\"%1\">"
                                "<EnableTimeList><Workday Day=\"%2\"><TimeSpan StartTime=\"%3\" EndTime=\"%4\"/></Workday>"
                                "</EnableTimeList></AlarmChannel></InputAlarm><MotionDetectAlarm Enable=\"%1\"><EnableTimeList>"
                                "<Workday Day=\"%2\"><TimeSpan StartTime=\"%3\" EndTime=\"%4\"/></Workday></EnableTimeList>"
                                "</MotionDetectAlarm></AlarmConfig>")
                            .arg(c.enable)
                            .arg(QString(c.span).section(';', 0, 0), QString(c.span).section(';', 1, 1),
                                 QString(c.span).section(';', 2, 2));
    // The pages are not refreshed after this, so the save has to read the arming times from the
    // store at the moment of the click.
    alarms(xml.toUtf8().constData());
    // The XML has a start and an end attribute in each span, so the entry of two fields is put
    // straight into the lists, replacing what was parsed.
    if (QString(c.span) == "1;x") store()->alarmConfig.m_EnableTimeList_ac_ia_ac = QStringList({"1;x"});
    if (QString(c.span) == "1;x") store()->alarmConfig.m_EnableTimeList_ac_mda = QStringList({"1;x"});
    // Times within their ranges, so that the arming check alone decides the outcome.
    io.form().preEdit->setText("3");
    io.form().recordEdit->setText("30");
    motion.form().preEdit->setText("3");
    motion.form().recordEdit->setText("30");
    EXPECT_EQ(clickShows(io.form().saveButton), c.refused ? "|" + ioText : kSaved) << c.span;
    EXPECT_EQ(clickShows(motion.form().saveButton), c.refused ? "|" + motionText : kSaved) << c.span;
  }
  // A disabled page runs no check.
  alarms("<AlarmConfig><MotionDetectAlarm Enable=\"1\"><EnableTimeList><Workday Day=\"1\"><TimeSpan StartTime=\"10:00:00\" "
         "EndTime=\"11:00:00\"/></Workday></EnableTimeList></MotionDetectAlarm></AlarmConfig>");
  // 10:00 to 11:00 lies within the schedule and would be refused with the page on.
  motion.form().enableBox->setCurrentIndex(0);
  EXPECT_EQ(clickShows(motion.form().saveButton), kSaved);
}

TEST_F(Storage, NetworkLossRecordingReplacesWhatItWouldRefuse) {
  ST_OffNetVideo_Widget page(dev.get(), nullptr);
  page.refresh();
  EXPECT_EQ(page.form().ftpBox, nullptr);
  const QString pre = QString::fromUtf8("|添加失败,原因预录时长的值必须1-5!");
  const QString rec = QString::fromUtf8("|添加失败,原因录像时长的值必须10-600!");
  // The last two columns are what goes out, null where the save is refused. With recording on, a
  // time of 0 or one that is not a number is accepted and sent as typed. With recording off
  // nothing is refused: 9 becomes 1 and 601 becomes 10, while 3 and 5 go out as they are.
  const struct {
    int enable;
    const char *pre, *rec;
    QString shown;
    const char *sentPre, *sentRec;
  } cases[] = {
      {1, "1", "0", kSaved, "1", "0"},       {1, "1", "601", rec, nullptr, nullptr},
      {1, "9", "30", pre, nullptr, nullptr}, {1, "2", "abc", kSaved, "2", "abc"},
      {0, "9", "601", kSaved, "1", "10"},    {0, "3", "5", kSaved, "3", "5"},
  };
  for (const auto& c : cases) {
    sent.texts.clear();
    page.form().enableBox->setCurrentIndex(c.enable);
    page.form().preEdit->setText(c.pre);
    page.form().recordEdit->setText(c.rec);
    EXPECT_EQ(clickShows(page.form().saveButton), c.shown) << c.pre << "/" << c.rec;
    // Null marks a refused row. Leaving the row here also keeps the null pointers out of the
    // string comparisons below.
    if (!c.sentPre) {
      EXPECT_TRUE(sent.texts.isEmpty());
      continue;
    }
    EXPECT_EQ(page.form().preEdit->text(), c.sentPre);  // the replacement is shown
    // LocalStore is the position of the enable box, 0 or 1. The remaining attributes are those of
    // kRecordAnswer.
    EXPECT_EQ(element(sent.last(720), "LinkdownRecord"),
              QStringList({"Stream=1", "FileFormat=AVI", "MediaType=VIDEO", QString("PreRecordTime=") + c.sentPre,
                           QString("RecordTime=") + c.sentRec, QString("LocalStore=%1").arg(c.enable), "RemoteStore=0",
                           "FtpUpload=0", "EmailUpload=0"}));
  }
}

// ---------------------------------------------------------------------------
// Scheduled recording

TEST_F(Storage, ScheduleShowsTheScheduleRecord) {
  ST_TimeVideo_Widget page(dev.get(), nullptr);
  EXPECT_EQ(page.setDeviceInfo(nullptr), -1);
  DeviceCapability cap;
  // With audio support the media box gets its second item, "Video And Audio"; without it "Video"
  // stands alone. The capability is set before the refresh because the refresh can only select
  // items that exist.
  cap.audio_support = true;
  page.setDeviceInfo(&cap);
  EXPECT_EQ(page.mediaBox()->count(), 2);
  page.refresh();
  EXPECT_EQ(page.enableBox()->currentText(), "Enable");
  EXPECT_EQ(page.recordTypeBox()->currentText(), "Sub Stream");
  // The interval and the FTP box are usable for snapshots only. Here the type is a sub stream
  // recording, so both are locked, though the interval still shows the 5 from the answer.
  EXPECT_FALSE(page.intervalEdit()->isEnabled());  // not snapshots
  EXPECT_FALSE(page.ftpBox()->isEnabled());
  EXPECT_EQ(page.intervalEdit()->text(), "5");
  EXPECT_EQ(page.emailBox()->currentText(), "Enable");
  ASSERT_EQ(page.tableModel()->rowCount(), 1);
  EXPECT_EQ(page.tableModel()->item(0, 0)->text(), "0");
  EXPECT_EQ(page.tableModel()->item(0, 1)->text(), "Monday");
  EXPECT_EQ(page.tableModel()->item(0, 3)->text(), "12:00:00");
  // Snapshots with scheduled recording off: every control disabled.
  rc().m_Stream_rc_sr = "3";
  rc().m_LocalStore_rc_sr = "0";
  rc().m_FileFormat_rc_sr = "MP4";
  rc().m_MediaType_rc_sr = "AV";
  // One entry with an unknown day and one with too few fields. Both get a row, which keeps the
  // table rows in step with the positions in the list.
  rc().m_EnableTimeList_rc_sr << "8;01:00:00;02:00:00" << "x";
  page.refresh();
  EXPECT_EQ(page.enableBox()->currentText(), "Disable");
  EXPECT_EQ(page.recordTypeBox()->currentText(), "Snapshot");
  EXPECT_FALSE(page.intervalEdit()->isEnabled());
  EXPECT_FALSE(page.addButton()->isEnabled());
  EXPECT_FALSE(page.table()->isEnabled());
  EXPECT_EQ(page.formatBox()->currentIndex(), -1);
  EXPECT_EQ(page.mediaBox()->currentText(), "Video And Audio");
  ASSERT_EQ(page.tableModel()->rowCount(), 3);
  EXPECT_EQ(page.tableModel()->item(1, 1)->text(), "");  // day 8 has no name
  EXPECT_EQ(page.tableModel()->item(2, 0), nullptr);    // a short entry leaves its row empty
  page.enableBox()->setCurrentIndex(1);
  // The type is still "Snapshot", so switching the schedule on frees the interval as well. Going
  // back to type 0 below locks the FTP box again.
  EXPECT_TRUE(page.intervalEdit()->isEnabled());
  EXPECT_TRUE(page.addButton()->isEnabled());
  page.recordTypeBox()->setCurrentIndex(0);
  EXPECT_FALSE(page.ftpBox()->isEnabled());
  // Local storage off: everything but Save.
  rc().m_LocalEnable_rc = "0";
  page.refresh();
  EXPECT_FALSE(page.enableBox()->isEnabled());
  EXPECT_TRUE(page.saveButton()->isEnabled());
}

TEST_F(Storage, ScheduleBeforeAnyAnswer) {
  // Undoes the filling done in SetUp: the page must show usable defaults when it is opened before
  // the device has answered.
  store()->clear();
  ST_TimeVideo_Widget page(dev.get(), nullptr);
  DeviceCapability cap;
  page.setDeviceInfo(&cap);  // no audio: "Video" alone
  page.refresh();
  EXPECT_EQ(page.enableBox()->currentText(), "Enable");
  EXPECT_EQ(page.ftpBox()->currentText(), "Enable");
  EXPECT_EQ(page.recordTypeBox()->currentText(), "Main Stream");
  EXPECT_EQ(page.mediaBox()->currentText(), "Video");
  EXPECT_EQ(page.tableModel()->rowCount(), 0);
}

// Before the device's recording configuration has been read, no storage
// page sends a document of empty values that would wipe it.
TEST_F(Storage, NoSaveBeforeTheRecordingConfigurationIsRead) {
  store()->clear();
  ST_StoreSet_Widget storeSet(dev.get(), nullptr);
  ST_IOAlarmCapture_Widget snap(dev.get(), nullptr);
  ST_OffNetVideo_Widget record(dev.get(), nullptr);
  ST_TimeVideo_Widget schedule(dev.get(), nullptr);
  // Values within range, so that a refusal can only come from the configuration not having been
  // read.
  snap.form().preEdit->setText("3");
  snap.form().totalEdit->setText("10");
  const QString refused = "Error|The recording configuration has not been read from the device yet";
  for (QAbstractButton* save : std::initializer_list<QAbstractButton*>{storeSet.saveButton(), snap.form().saveButton,
                                                                       record.form().saveButton, schedule.saveButton()})
    EXPECT_EQ(clickShows(save), refused);
  EXPECT_TRUE(sent.texts.isEmpty());
  // If a refused click had copied the page's values into the store, the store would look as if it
  // had been read and the next click would be let through.
  EXPECT_FALSE(st::recordConfigRead(rc()));  // nothing written into the store either
  // One element read is enough.
  ASSERT_EQ(store()->parseResponse(R"(<RecordConfig><LinkdownCapture PreTakeTime="1" TotalTakeTime="0"/></RecordConfig>)", 700), 0);
  EXPECT_EQ(clickShows(storeSet.saveButton()), kSaved);
}

TEST_F(Storage, ScheduleAddAndDeleteSpans) {
  ST_TimeVideo_Widget page(dev.get(), nullptr);
  page.refresh();
  const QString collision = QString::fromUtf8("|添加失败,请确认时间是否冲突!");
  // Adds a span the way a user does and returns the message shown, empty when there is none. The
  // position in the weekday box is the day code, with 7 for every day.
  auto add = [&](int day, QTime from, QTime to) {
    page.weekdayBox()->setCurrentIndex(day);
    page.startEdit()->setTime(from);
    page.endEdit()->setTime(to);
    return clickShows(page.addButton());
  };
  // The answer already has Monday 08:00 to 12:00, and bounds count, so starting at 12:00 collides.
  // The next one fails because its start equals its end.
  EXPECT_EQ(add(1, QTime(12, 0), QTime(14, 0)), collision);
  EXPECT_EQ(add(1, QTime(6, 0), QTime(6, 0)), collision);
  EXPECT_EQ(add(7, QTime(13, 0), QTime(14, 0)), "");  // added, no message
  EXPECT_EQ(add(2, QTime(13, 30), QTime(15, 0)), collision);  // meets the every-day span
  // Add writes to the store at once, so a later save of another storage page would send the new
  // span too.
  EXPECT_EQ(rc().m_EnableTimeList_rc_sr, QStringList({"1;08:00:00;12:00:00", "7;13:00:00;14:00:00"}));
  ASSERT_EQ(page.tableModel()->rowCount(), 2);
  EXPECT_EQ(page.tableModel()->item(1, 1)->text(), "Everyday");
  EXPECT_TRUE(sent.lines.isEmpty());  // nothing sent before Save

  // Up to 24 entries.
  for (int h = 0; h < 22; ++h) rc().m_EnableTimeList_rc_sr << QString("0;%1:00:00;%1:30:00").arg(h, 2, 10, QChar('0'));
  // The entries went into the store behind the page's back, so the table has to be filled again
  // before its rows can be selected.
  page.fillTimeTable();
  // This span meets no listed one, on day 3 or on every day, so the refusal comes from the limit
  // of 24 and not from a collision.
  EXPECT_EQ(add(3, QTime(0, 0), QTime(1, 0)), QString::fromUtf8("|时段条目不能超过24个"));
  EXPECT_EQ(rc().m_EnableTimeList_rc_sr.size(), 24);

  // Delete: a message with nothing selected; two rows selected go from the store and the table.
  EXPECT_EQ(clickShows(page.deleteButton()), QString::fromUtf8("|请选中一个设备"));
  page.table()->selectRow(0);
  // A second selectRow could replace the first selection; going through the selection model adds
  // row 2 to row 0.
  page.table()->selectionModel()->select(page.tableModel()->index(2, 0),
                                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
  EXPECT_EQ(clickShows(page.deleteButton()), "");
  EXPECT_EQ(rc().m_EnableTimeList_rc_sr.size(), 22);
  // The former second entry is now first: "1;08:00:00;12:00:00" was row 0 and is gone.
  EXPECT_EQ(rc().m_EnableTimeList_rc_sr.first(), "7;13:00:00;14:00:00");
  EXPECT_EQ(page.tableModel()->rowCount(), 22);
  EXPECT_EQ(page.tableModel()->item(0, 0)->text(), "1");  // renumbered only by the next fill
}

TEST_F(Storage, ScheduleMotionArmingChecks) {
  ST_TimeVideo_Widget page(dev.get(), nullptr);
  page.refresh();
  alarms("<AlarmConfig><MotionDetectAlarm Enable=\"1\"><EnableTimeList><Workday Day=\"3\"><TimeSpan StartTime=\"09:00:00\" "
         "EndTime=\"10:00:00\"/></Workday></EnableTimeList></MotionDetectAlarm></AlarmConfig>");
  const QString motion = "|" + st::storageCollisionMotionText();
  page.weekdayBox()->setCurrentIndex(3);
  page.startEdit()->setTime(QTime(9, 30));
  page.endEdit()->setTime(QTime(11, 0));
  // 09:30 lies within the arming span 09:00 to 10:00 of the same day. The schedule itself has only
  // a Monday entry, so the collision with motion detection is the one reported, in its own text.
  EXPECT_EQ(clickShows(page.addButton()), motion);
  EXPECT_EQ(rc().m_EnableTimeList_rc_sr.size(), 1);
  // A listed span that meets the arming times (as the device sent it) fails the save.
  rc().m_EnableTimeList_rc_sr << "3;09:30:00;11:00:00";
  // The entry was put into the store directly, since Add would have refused it. The table was not
  // filled again, so the save checks the store's list and not the rows on screen.
  EXPECT_EQ(clickShows(page.saveButton()), motion);
  EXPECT_TRUE(sent.texts.isEmpty());
  page.enableBox()->setCurrentIndex(0);  // off: no motion check
  EXPECT_EQ(clickShows(page.saveButton()), kSaved);
  page.enableBox()->setCurrentIndex(1);
  // "2" does not count as armed, so the same span that was refused above is now saved.
  store()->alarmConfig.m_Enable_ac_mda = "2";
  EXPECT_EQ(clickShows(page.saveButton()), kSaved);
}

TEST_F(Storage, ScheduleSaveWritesTheControls) {
  ST_TimeVideo_Widget page(dev.get(), nullptr);
  page.setChannel(4);
  page.refresh();
  // Stream is the type position plus one: 2 gives "3", 0 gives "1". The interval goes out as
  // typed, even empty. EmailUpload stays "1" from the answer because no row touches its box.
  const struct {
    int enable, type;
    const char* interval;
    int ftp;
    QStringList attrs;
  } cases[] = {
      {1, 2, "4000", 1,
       {"Stream=3", "FileFormat=AVI", "MediaType=VIDEO", "LocalStore=1", "JpegInterval=4000", "RemoteStore=0",
        "FtpUpload=1", "EmailUpload=1"}},
      {0, 0, "", 0,
       {"Stream=1", "FileFormat=AVI", "MediaType=VIDEO", "LocalStore=0", "JpegInterval=", "RemoteStore=0",
        "FtpUpload=0", "EmailUpload=1"}},
  };
  for (const auto& c : cases) {
    page.enableBox()->setCurrentIndex(c.enable);
    page.recordTypeBox()->setCurrentIndex(c.type);
    page.intervalEdit()->setText(c.interval);
    page.ftpBox()->setCurrentIndex(c.ftp);
    EXPECT_EQ(clickShows(page.saveButton()), kSaved);
    EXPECT_EQ(element(sent.last(720), "ScheduleRecord"), c.attrs);
  }
  // The channel given to setChannel goes with the save.
  EXPECT_EQ(sent.lines.last(), "set 720 ch4");
  // MP4 goes back as MP4; "AV" without the audio item goes as "VIDEO".
  rc().m_FileFormat_rc_sr = "MP4";
  rc().m_MediaType_rc_sr = "AV";
  // The refresh brings both values to the boxes: MP4 has no item, so the store's value is kept,
  // while "AV" falls back to "Video", which the save then writes.
  page.refresh();
  clickShows(page.saveButton());
  EXPECT_EQ(element(sent.last(720), "ScheduleRecord").mid(1, 2), QStringList({"FileFormat=MP4", "MediaType=VIDEO"}));
  // A failed SET keeps the page's values in the store.
  page.intervalEdit()->setText("77");
  sent.result = -1;
  EXPECT_EQ(clickShows(page.saveButton()), "Error|Configuration failed");
  EXPECT_EQ(rc().m_JpegInterval_rc_sr, "77");
}

// Every storage page as the user sees it: no caption or list item cut off.
TEST_F(Storage, PagesShowTheirTextsWhole) {
  DeviceCapability cap;
  cap.audio_support = true;
  // The name goes into the screenshot's file name and into failure messages. The pages are held by
  // their common base, which has the two calls the loop needs.
  std::vector<std::pair<QString, std::unique_ptr<RemoteCfg_Widget>>> pages;
  pages.emplace_back("storage_setting", std::make_unique<ST_StoreSet_Widget>(dev.get(), nullptr));
  pages.emplace_back("io_alarm_snap", std::make_unique<ST_IOAlarmCapture_Widget>(dev.get(), nullptr));
  pages.emplace_back("motion_alarm_snap", std::make_unique<ST_MotionAlarmCapture_Widget>(dev.get(), nullptr));
  pages.emplace_back("network_loss_snap", std::make_unique<ST_OffNetCapture_Widget>(dev.get(), nullptr));
  pages.emplace_back("io_alarm_record", std::make_unique<ST_IOAlarmVideo_Widget>(dev.get(), nullptr));
  pages.emplace_back("motion_alarm_record", std::make_unique<ST_MotionAlarmVideo_Widget>(dev.get(), nullptr));
  pages.emplace_back("network_loss_record", std::make_unique<ST_OffNetVideo_Widget>(dev.get(), nullptr));
  pages.emplace_back("schedule_record", std::make_unique<ST_TimeVideo_Widget>(dev.get(), nullptr));
  // Empty when the variable is not set; the texts are then still measured, but no picture is
  // written.
  const QString dir = qEnvironmentVariable("KALMORA_SCREENSHOT_DIR");
  for (auto& p : pages) {
    // Comes before the refresh so that the schedule page has its "Video And Audio" item when the
    // boxes are measured.
    p.second->setDeviceInfo(&cap);
    p.second->onRefreshUI();
    // Every box on its longest item.
    for (QComboBox* b : p.second->findChildren<QComboBox*>()) {
      // Longest by number of characters, not by drawn width. A box with one item or none never
      // enters the loop and keeps position 0.
      int longest = 0;
      for (int i = 1; i < b->count(); ++i)
        if (b->itemText(i).size() > b->itemText(longest).size()) longest = i;
      b->setCurrentIndex(longest);
    }
    p.second->resize(800, 720);
    // The page is never shown. Grabbing it makes Qt apply the layout for the new size, so this has
    // to come before the widths are read, even when no picture is saved.
    const QImage shot = p.second->grab().toImage();
    if (!dir.isEmpty()) shot.save(dir + "/storage_" + p.first + ".png");
    for (QComboBox* b : p.second->findChildren<QComboBox*>())
      EXPECT_GE(b->width(), b->sizeHint().width()) << p.first.toStdString() << " " << b->currentText().toStdString();
    for (QLabel* l : p.second->findChildren<QLabel*>())
      if (!l->text().isEmpty() && l->isVisibleTo(p.second.get())) {
        // A wrapping label may be narrower than its text, so what counts is the height its lines
        // need at the present width. A label on one line is cut off when it is narrower than its
        // size hint.
        if (l->wordWrap())
          EXPECT_GE(l->height(), l->heightForWidth(l->width())) << p.first.toStdString() << " " << l->text().toStdString();
        else
          EXPECT_GE(l->width(), l->sizeHint().width()) << p.first.toStdString() << " " << l->text().toStdString();
      }
  }
}
