// The NVR disk page: the disk table from the answer 3500, the storage
// policy from 3502 and its SET 3503, the format commands and the poll that
// follows them.
#include <QTableWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include "sys_peripheral_setting.h"
#include "sys_test_support.h"

using namespace nvrsys;

// The disks the page holds from the NVR's list: the ones Format works on.
struct QSysCnfPeripheralSettingTestAccess {
  static const QMap<int, NvrDiskInfo>& disks(const QSysCnfPeripheralSetting& page) { return page.m_diskInfoMap; }
};

namespace {
class DiskPage : public ::testing::Test {
 protected:
  DiskPage() : page(16, nullptr, &host) {
    page.setConfirm([this] {
      ++asked;
      return confirm;
    });
    page.setPauseLength([this](int ms) {
      pauses.push_back(ms);
      return 0;
    });
  }
  QTableWidget* table() { return child<QTableWidget>(&page, "m_TableWidget"); }
  QComboBox* policy() { return child<QComboBox>(&page, "m_cbxHardDiskFull"); }
  QStringList row(int r) {
    QStringList out;
    for (int c = 0; c < 4; ++c) out << (table()->item(r, c) ? table()->item(r, c)->text() : "<none>");
    return out;
  }
  QStringList policyItems() {
    QStringList out;
    for (int i = 0; i < policy()->count(); ++i)
      out << policy()->itemText(i) + "=" + QString::number(policy()->itemData(i).toInt());
    return out;
  }
  void tick(int r) { table()->item(r, 0)->setCheckState(Qt::Checked); }
  FakeHost host;
  Requests requests;
  QSysCnfPeripheralSetting page;
  bool confirm = true;
  int asked = 0;
  std::vector<int> pauses;
};

const char* const kTwoDisks =
    "<RESPONSE_PARAM DiskNum=\"2\">"
    "<Disk DevIndex=\"4\" DevName=\"usb-1\" Used=\"512\" Total=\"2048\" Status=\"0\" Mounted=\"1\" VerifyMark=\"41\"/>"
    "<Disk DevIndex=\"2\" DevName=\"sda-1\" Used=\"1536\" Total=\"2097152\" Status=\"1\" Mounted=\"1\" "
    "VerifyMark=\"21\"/>"
    "</RESPONSE_PARAM>";
}  // namespace

TEST_F(DiskPage, CellTexts) {
  struct Name {
    const char* devName;
    QString shown;
  } names[] = {{"sda-1", "HDD1"}, {"usb-2", "USB Disk2"}, {"USB-1", "USB Disk1"}, {"sda", "HDD1"},
               {"-4", "HDD1"},    {"sd-x", "HDD0"},       {"sdb-12", "HDD12"},    {"", "HDD1"}};
  for (const Name& n : names) EXPECT_EQ(QSysCnfPeripheralSetting::deviceName(n.devName), n.shown) << n.devName;
  struct Size {
    const char* mb;
    QString shown;
  } sizes[] = {{"1023", "1023MB"},      {"1024", "1.0GB"},  {"1536", "1.5GB"},
               {"2097152", "2048.0GB"}, {"0512", "0512MB"}, {"", "MB"}};
  for (const Size& s : sizes) EXPECT_EQ(QSysCnfPeripheralSetting::sizeText(s.mb), s.shown) << s.mb;
  EXPECT_EQ(QSysCnfPeripheralSetting::stateText(0), "Normal");
  EXPECT_EQ(QSysCnfPeripheralSetting::stateText(7), "Formating");
  EXPECT_EQ(QSysCnfPeripheralSetting::stateText(15), "locked");
  EXPECT_EQ(QSysCnfPeripheralSetting::stateText(16), "Unknown(16)");
  EXPECT_EQ(QSysCnfPeripheralSetting::stateText(-1), "Unknown(-1)");
}

TEST_F(DiskPage, TableFromTheAnswer) {
  page.onDiskStatusResponse(kTwoDisks);
  ASSERT_EQ(table()->rowCount(), 2);
  // Sorted by name: HDD1 before USB Disk1.
  EXPECT_EQ(row(0), QStringList({"HDD1", "1.5GB", "2048.0GB", "Being Written"}));
  EXPECT_EQ(row(1), QStringList({"USB Disk1", "512MB", "2.0GB", "Normal"}));
  EXPECT_EQ(table()->item(0, 0)->checkState(), Qt::Unchecked);
  EXPECT_EQ(QSysCnfPeripheralSettingTestAccess::disks(page).size(), 2);

  page.onDiskStatusResponse(
      "<R><D DevName=\"sda-1\" Total=\"0\"/><D DevName=\"sdb-2\" Total=\"10\"><x/></D>"
      "<D Total=\"100\" Status=\"3\"/></R>");
  ASSERT_EQ(table()->rowCount(), 1);  // Total 0 and an element with content are left out
  EXPECT_EQ(row(0), QStringList({"", "", "100MB", "Mount point exception"}));
  EXPECT_EQ(table()->item(0, 0)->checkState(), Qt::Unchecked);

  for (const char* empty : {"<R/>", ""}) {
    page.onDiskStatusResponse(kTwoDisks);
    page.onDiskStatusResponse(empty);
    EXPECT_EQ(table()->rowCount(), 0) << empty;
    EXPECT_TRUE(QSysCnfPeripheralSettingTestAccess::disks(page).isEmpty()) << empty;
    EXPECT_EQ(host.takeMessage(), "") << empty;
  }
}

// A disk list read partly (an answer torn after its first disk, one the NVR
// garbled, one shorter than the count of disks it names, one with a number
// the NVR garbled) is no list of the NVR's disks: the page lists none, so
// that none of them can be formatted for the whole, and says why; Format
// then says so too. A format poll's partial answer keeps the rows and the
// watch.
TEST_F(DiskPage, APartialDiskListIsNotShownAsTheNvrsDisks) {
  const QString notRead = "The NVR's disk list could not be read. Open the page again to retry.";
  const QByteArray whole(kTwoDisks);
  const struct {
    const char* name;
    QByteArray text;
  } cases[] = {
      {"torn after the first disk", whole.left(whole.indexOf("<Disk DevIndex=\"2\"") + 40) + "\xff\xfe<&\x01"},
      {"garbled", "<RESPONSE_PARAM Result=\"0\" \xff\xfe<&\x01"},
      {"fewer disks than its count", QByteArray(kTwoDisks).replace("DiskNum=\"2\"", "DiskNum=\"3\"")},
      // Read as C reads them, a garbled state showed "Normal", a garbled
      // index or mark sent the format to disk 0 or with mark 7.
      {"a count that is no number", QByteArray(kTwoDisks).replace("DiskNum=\"2\"", "DiskNum=\"two\"")},
      {"a state that is no number", QByteArray(kTwoDisks).replace("Status=\"1\"", "Status=\"busy\"")},
      {"a disk index that is no number", QByteArray(kTwoDisks).replace("DevIndex=\"2\"", "DevIndex=\"x2\"")},
      {"a mark with a suffix", QByteArray(kTwoDisks).replace("VerifyMark=\"41\"", "VerifyMark=\"7x\"")},
      {"a size with a unit", QByteArray(kTwoDisks).replace("Used=\"512\"", "Used=\"512MB\"")},
      {"a capacity past int", QByteArray(kTwoDisks).replace("Total=\"2048\"", "Total=\"99999999999\"")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    page.onDiskStatusResponse(kTwoDisks);
    ASSERT_EQ(table()->rowCount(), 2);
    page.onDiskStatusResponse(c.text.constData());
    EXPECT_EQ(table()->rowCount(), 0);
    EXPECT_TRUE(QSysCnfPeripheralSettingTestAccess::disks(page).isEmpty());
    EXPECT_EQ(host.takeMessage(), notRead);
    requests.sent.clear();
    page.onFormatBtnClicked();
    for (const auto& sent : requests.sent) EXPECT_NE(sent.code, 3501);
    EXPECT_EQ(host.takeMessage(), notRead);
  }
  // Well-formed again: listed, and the disks' absent or empty numbers read
  // as before.
  page.onDiskStatusResponse("<R><D DevIndex=\"\" DevName=\"sda-1\" Total=\"10\"/></R>");
  EXPECT_EQ(table()->rowCount(), 1);
  EXPECT_EQ(host.takeMessage(), "");

  // During a format's watch: the poll's partial answer changes nothing.
  page.onDiskStatusResponse(kTwoDisks);
  tick(0);
  page.onFormatBtnClicked();
  nvrAnswers(host.dev.get(), 3501, 0, "<RESPONSE_PARAM/>");
  EXPECT_EQ(host.takeMessage(), "Config Success");
  ASSERT_TRUE(page.isFormatWatchRunning());
  const char* const formatting =
      "<RESPONSE_PARAM DiskNum=\"2\">"
      "<Disk DevIndex=\"4\" DevName=\"usb-1\" Used=\"512\" Total=\"2048\" Status=\"0\" VerifyMark=\"41\"/>"
      "<Disk DevIndex=\"2\" DevName=\"sda-1\" Used=\"0\" Total=\"2097152\" Status=\"7\" VerifyMark=\"21\"/>"
      "</RESPONSE_PARAM>";
  auto poll = [&](const QByteArray& answer) {
    requests.sent.clear();
    page.OnGetDiskStatusTimer();
    ASSERT_EQ(requests.sent.size(), 1u);
    nvrAnswers(host.dev.get(), 3500, 0, answer.constData());
  };
  poll(formatting);
  ASSERT_EQ(table()->rowCount(), 2);
  EXPECT_EQ(row(0).value(3), "Formating");
  const QByteArray cut = QByteArray(formatting).left(QByteArray(formatting).indexOf("<Disk DevIndex=\"2\"")) + "<Di";
  poll(cut);  // only the disk that is not formatting
  EXPECT_EQ(table()->rowCount(), 2);
  EXPECT_EQ(row(0).value(3), "Formating");
  EXPECT_TRUE(page.isFormatWatchRunning()) << "the formatting disk was not in the answer";
  EXPECT_EQ(host.takeMessage(), "");
  poll(QByteArray(formatting).replace("Status=\"7\"", "Status=\"8\""));
  EXPECT_EQ(row(0).value(3), "Formation finished");
  EXPECT_FALSE(page.isFormatWatchRunning());
}

TEST_F(DiskPage, SortedRowsFormatTheirOwnDisk) {
  page.onDiskStatusResponse(kTwoDisks);
  tick(1);  // "USB Disk1", listed first by the NVR
  page.onFormatBtnClicked();
  EXPECT_EQ(asked, 1);
  ASSERT_EQ(requests.sent.size(), 1u);
  EXPECT_EQ(requests.sent[0].kind, "cmd");
  EXPECT_EQ(requests.sent[0].code, 3501);
  EXPECT_EQ(requests.sent[0].channel, -1);
  EXPECT_EQ(requests.sent[0].text, QByteArray("<FORMAT_PARAM\r\nDevIndex=\"4\"\r\nVerifyMark=\"41\"\r\n/>"));
  EXPECT_EQ(pauses, std::vector<int>{50});
  EXPECT_EQ(host.takeMessage(), "") << "nothing is told before the NVR answers";
  nvrAnswers(host.dev.get(), 3501, 0, "<RESPONSE_PARAM/>");
  EXPECT_EQ(host.takeMessage(), "Config Success");
}

TEST_F(DiskPage, FormatIsJudgedByEveryDisksAnswer) {
  ShortDeadline deadline;
  struct Case {
    const char* what;
    std::vector<int> answers;  // the NVR's result per disk; fewer: the rest unanswered
    QString message;
    bool watch;
  } cases[] = {
      {"both formatted", {0, 0}, "Config Success", true},
      {"one refused", {0, -1}, "Config Fail", true},
      // Unanswered, the disk may be formatting: the states are watched.
      {"second never answered", {0}, silentFailure("Config Fail"), true},
  };
  for (const Case& c : cases) {
    QSysCnfPeripheralSetting fresh(16, nullptr, &host);
    fresh.setConfirm([] { return true; });
    fresh.setPauseLength([](int) { return 0; });
    fresh.onDiskStatusResponse(kTwoDisks);
    for (int row = 0; row < 2; ++row) child<QTableWidget>(&fresh, "m_TableWidget")->item(row, 0)->setCheckState(Qt::Checked);
    fresh.onFormatBtnClicked();
    for (int r : c.answers) nvrAnswers(host.dev.get(), 3501, r, "<RESPONSE_PARAM/>");
    EXPECT_EQ(outcome(host, c.answers.size() < 2 ? Nvr::Silent : Nvr::Takes), c.message) << c.what;
    EXPECT_EQ(fresh.isFormatWatchRunning(), c.watch) << c.what;
  }
}

// The pause after each format command is a timer, not a sleep: the page's
// events run while the commands go out one pause apart, an answer that comes
// meanwhile is counted, and once the window takes another NVR no command is
// left to go out to it.
TEST_F(DiskPage, FormatCommandsGoOutOnePauseApart) {
  page.setPauseLength([this](int ms) {
    pauses.push_back(ms);
    return 20;
  });
  page.onDiskStatusResponse(kTwoDisks);
  tick(0);
  tick(1);
  page.onFormatBtnClicked();
  ASSERT_EQ(requests.sent.size(), 1u);
  EXPECT_TRUE(page.isSendingFormat());
  nvrAnswers(host.dev.get(), 3501, 0, "<RESPONSE_PARAM/>");  // the first disk's, during the pause
  bool ran = false;
  QTimer::singleShot(0, &page, [&ran] { ran = true; });
  page.onFormatBtnClicked();  // no second format while one goes out
  ASSERT_TRUE(waitUntil([&] { return !page.isSendingFormat(); }, 5000));
  EXPECT_TRUE(ran) << "the page's events waited for the pauses";
  EXPECT_EQ(requests.sent.size(), 2u);
  EXPECT_EQ(pauses, (std::vector<int>{50, 50}));
  EXPECT_EQ(host.takeMessage(), "") << "the second disk has not answered";
  nvrAnswers(host.dev.get(), 3501, 0, "<RESPONSE_PARAM/>");
  EXPECT_EQ(host.takeMessage(), "Config Success");

  page.resetForDevice();
  page.onDiskStatusResponse(kTwoDisks);
  tick(0);
  tick(1);
  page.onFormatBtnClicked();
  ASSERT_EQ(requests.sent.size(), 3u);
  page.resetForDevice();  // the window took another NVR
  EXPECT_FALSE(page.isSendingFormat());
  EXPECT_FALSE(page.formatPauseTimer()->isActive());
  nvrAnswers(host.dev.get(), 3501, 0, "<RESPONSE_PARAM/>");  // the NVR left's late answer
  QCoreApplication::processEvents();
  EXPECT_EQ(requests.sent.size(), 3u);
  EXPECT_EQ(host.takeMessage(), "");
  EXPECT_FALSE(page.isFormatWatchRunning());
}

TEST_F(DiskPage, FormatRefusals) {
  page.onFormatBtnClicked();
  EXPECT_EQ(host.takeMessage(), "Please select a device");
  EXPECT_EQ(asked, 0);

  page.onDiskStatusResponse(kTwoDisks);
  confirm = false;
  tick(0);
  page.onFormatBtnClicked();
  EXPECT_EQ(host.takeMessage(), "");
  EXPECT_TRUE(requests.sent.empty());

  // Nothing ticked: nothing to ask about, and no format failed (it was
  // asked, then told "Config Fail").
  confirm = true;
  table()->item(0, 0)->setCheckState(Qt::Unchecked);
  const int askedBefore = asked;
  page.onFormatBtnClicked();
  EXPECT_EQ(host.takeMessage(), "Please select a device");
  EXPECT_EQ(asked, askedBefore);
  EXPECT_TRUE(requests.sent.empty());
  EXPECT_FALSE(page.isFormatWatchRunning());
}

// The disks formatted are those ticked when the user clicked Format: an
// answer that rebuilds the table while the question waits (its modal loop
// runs) does not untick them (the format went out for no disk and said
// "Config Fail"). A poll's answer during a watch keeps the ticks the user
// set meanwhile; the page's own read starts with none ticked.
TEST_F(DiskPage, TheDisksTickedWhenFormatIsClickedAreFormatted) {
  page.onDiskStatusResponse(kTwoDisks);
  tick(0);  // HDD1: DevIndex 2
  page.setConfirm([this] {
    page.onDiskStatusResponse(kTwoDisks);  // the answer of a read sent before
    return true;
  });
  page.onFormatBtnClicked();
  ASSERT_EQ(requests.sent.size(), 1u);
  EXPECT_EQ(requests.sent[0].text, QByteArray("<FORMAT_PARAM\r\nDevIndex=\"2\"\r\nVerifyMark=\"21\"\r\n/>"));
  nvrAnswers(host.dev.get(), 3501, 0, "<RESPONSE_PARAM/>");
  EXPECT_EQ(host.takeMessage(), "Config Success");
  ASSERT_TRUE(page.isFormatWatchRunning());
  page.statusTimer()->stop();  // the ticks come from the test

  // HDD1 formats; the user ticks USB Disk1 for the next format.
  tick(1);
  requests.sent.clear();
  page.OnGetDiskStatusTimer();
  ASSERT_EQ(requests.sent.size(), 1u);
  nvrAnswers(host.dev.get(), 3500, 0, QByteArray(kTwoDisks).replace("Status=\"1\"", "Status=\"7\"").constData());
  EXPECT_EQ(row(0).value(3), "Formating");
  EXPECT_EQ(table()->item(0, 0)->checkState(), Qt::Unchecked);
  EXPECT_EQ(table()->item(1, 0)->checkState(), Qt::Checked) << "the poll's answer unticked the disk";
  page.onDiskStatusResponse(kTwoDisks);  // the page read again
  EXPECT_EQ(table()->item(1, 0)->checkState(), Qt::Unchecked);
}

TEST_F(DiskPage, LastCommandDecidesAndThePollRunsUntilNoDiskFormats) {
  page.onDiskStatusResponse(kTwoDisks);
  tick(0);
  tick(1);
  int n = 0;
  RemoteCfgRequest::sdk().localCommand = [&](int, int code, int, const char* t, int ch) {
    requests.note("cmd", code, t, ch);
    return ++n == 1 ? -1 : 0;  // the first fails, the second goes
  };
  page.onFormatBtnClicked();
  EXPECT_EQ(requests.sent.size(), 2u);
  EXPECT_EQ(pauses.size(), 2u);
  nvrAnswers(host.dev.get(), 3501, 0, "<RESPONSE_PARAM/>");  // the one disk sent
  EXPECT_EQ(host.takeMessage(), "Config Success");
  ASSERT_TRUE(page.isFormatWatchRunning());
  EXPECT_TRUE(page.statusTimer()->isActive());
  EXPECT_EQ(page.statusTimer()->interval(), 2000);
  EXPECT_FALSE(page.statusTimer()->isSingleShot());
  const int remaining = page.statusTimer()->remainingTime();

  // A second format during the watch does not restart the timer.
  page.onDiskStatusResponse("<R><D DevIndex=\"2\" DevName=\"sda-1\" Total=\"9\" Status=\"6\" VerifyMark=\"21\"/></R>");
  tick(0);
  page.onFormatBtnClicked();
  nvrAnswers(host.dev.get(), 3501, 0, "<RESPONSE_PARAM/>");
  EXPECT_LE(page.statusTimer()->remainingTime(), remaining);
  EXPECT_TRUE(page.isFormatWatchRunning());

  // Each tick asks for the states; answers with a disk in state 6 or 7 keep
  // the poll, the first without one ends it.
  requests.sent.clear();
  page.OnGetDiskStatusTimer();
  ASSERT_EQ(requests.sent.size(), 1u);
  EXPECT_EQ(requests.sent[0].code, 3500);
  EXPECT_EQ(requests.sent[0].text, "");
  page.onDiskStatusResponse("<R><D DevName=\"sda-1\" Total=\"9\" Status=\"7\"/></R>");
  EXPECT_TRUE(page.isFormatWatchRunning());
  page.onDiskStatusResponse("<R/>");  // no content: the watch goes on
  EXPECT_TRUE(page.isFormatWatchRunning());
  page.onDiskStatusResponse("<R><D DevName=\"sda-1\" Total=\"9\" Status=\"8\"/></R>");
  EXPECT_FALSE(page.isFormatWatchRunning());
  EXPECT_FALSE(page.statusTimer()->isActive());
}

// The NVR falls silent (or refuses) during a format's watch: the states
// shown stay as it last reported them and the polls go on, one at a time;
// the user is told once that they may be out of date, and again only after
// the NVR has answered in between.
TEST_F(DiskPage, AFormatWatchTheNvrStopsAnsweringSaysSo) {
  ShortDeadline deadline;
  const QString stale = "The disk states could not be read: those shown may be out of date.";
  page.show();
  page.onDiskStatusResponse(kTwoDisks);
  tick(0);
  page.onFormatBtnClicked();
  nvrAnswers(host.dev.get(), 3501, 0, "<RESPONSE_PARAM/>");
  ASSERT_EQ(host.takeMessage(), "Config Success");
  ASSERT_TRUE(page.isFormatWatchRunning());
  page.statusTimer()->stop();  // the ticks come from the test
  const char* const formatting =
      "<R><D DevIndex=\"2\" DevName=\"sda-1\" Used=\"0\" Total=\"2097152\" Status=\"7\" VerifyMark=\"21\"/></R>";
  auto polls = [&] {
    int n = 0;
    for (const auto& sent : requests.sent) n += sent.code == 3500;
    return n;
  };
  requests.sent.clear();

  page.OnGetDiskStatusTimer();  // not answered
  page.OnGetDiskStatusTimer();  // while it waits: none sent
  EXPECT_EQ(polls(), 1);
  EXPECT_EQ(outcome(host, Nvr::Silent), silentFailure(stale));
  EXPECT_EQ(table()->rowCount(), 2) << "the states shown went";
  EXPECT_TRUE(page.isFormatWatchRunning());

  page.OnGetDiskStatusTimer();  // not answered again: told once
  EXPECT_EQ(polls(), 2);
  ASSERT_TRUE(waitUntil([&] { return !page.isPollWaiting(); }, 3000));
  EXPECT_EQ(host.takeMessage(), "");
  page.OnGetDiskStatusTimer();
  EXPECT_EQ(polls(), 3) << "the poll after an unanswered one was not sent";
  nvrAnswers(host.dev.get(), 3500, 0, formatting);
  EXPECT_EQ(row(0).value(3), "Formating");
  EXPECT_EQ(host.takeMessage(), "");

  page.OnGetDiskStatusTimer();  // refused, after an answer: told again
  nvrAnswers(host.dev.get(), 3500, -1, "<RESPONSE_PARAM/>");
  EXPECT_EQ(host.takeMessage(), stale);
  EXPECT_TRUE(page.isFormatWatchRunning());

  page.OnGetDiskStatusTimer();
  nvrAnswers(host.dev.get(), 3500, 0, formatting);
  host.dev->loginHandle = 0;  // logged out of the NVR: nothing can be asked
  requests.sent.clear();
  page.OnGetDiskStatusTimer();
  EXPECT_TRUE(requests.sent.empty());
  EXPECT_EQ(host.takeMessage(), stale);
  page.OnGetDiskStatusTimer();
  EXPECT_EQ(host.takeMessage(), "");

  // The page not shown (the window closed while the watch goes on): the
  // polls tell nothing.
  page.hide();
  host.dev->loginHandle = 7;
  page.OnGetDiskStatusTimer();
  nvrAnswers(host.dev.get(), 3500, 0, formatting);
  host.dev->loginHandle = 0;
  page.OnGetDiskStatusTimer();
  EXPECT_EQ(host.takeMessage(), "");
}

TEST_F(DiskPage, PollSendsNothingWithoutLogin) {
  for (int handle : {0, -1}) {
    host.dev->loginHandle = handle;
    page.OnGetDiskStatusTimer();
  }
  host.hasDevice = false;
  page.OnGetDiskStatusTimer();
  EXPECT_TRUE(requests.sent.empty());
  EXPECT_EQ(host.takeMessage(), "");
}

TEST_F(DiskPage, StoragePolicyAnswer) {
  struct Case {
    const char* attrs;
    QStringList items;
    int current;
  } cases[] = {
      {"StorageCapSet=\"0,1,2\" StoragePolicy=\"2\"", {"Cover=0", "Stop Record=1", "Smart Coverage=2"}, 2},
      {"StorageCapSet=\"012\" StoragePolicy=\"1\"", {"Cover=0", "Stop Record=1", "Smart Coverage=2"}, 1},
      {"StorageCapSet=\"2\"", {"Smart Coverage=2"}, 0},
      {"StoragePolicy=\"1\"", {"Cover=0", "Stop Record=1"}, 1},
      {"StoragePolicy=\"5\"", {"Cover=0", "Stop Record=1", "5=5"}, 2},
      {"StoragePolicy=\"2\" StorageCapSet=\"0,1,2\"", {"Cover=0", "Stop Record=1", "Smart Coverage=2"}, 0},
  };
  for (const Case& c : cases) {
    page.onStoragePolicyResponse((std::string("<StrategyConfig ") + c.attrs + "/>").c_str());
    EXPECT_EQ(policyItems(), c.items) << c.attrs;
    EXPECT_EQ(policy()->currentIndex(), c.current) << c.attrs;
  }
  EXPECT_TRUE(requests.sent.empty());  // filling sends nothing
  page.onStoragePolicyResponse("<StrategyConfig StoragePolicy=\"0\"><x/></StrategyConfig>");
  EXPECT_EQ(policy()->currentIndex(), 0);
  EXPECT_EQ(policyItems(), QStringList({"Cover=0", "Stop Record=1", "Smart Coverage=2"}));
}

// A policy the NVR garbled ("abc" was read as 0, "1x" as 1) is no policy:
// the answer is not read and a change of the choice sends nothing.
TEST_F(DiskPage, AGarbledPolicyIsNotRead) {
  for (const char* policyText : {"abc", "1x", "4294967296"}) {
    SCOPED_TRACE(policyText);
    page.onStoragePolicyResponse(
        (std::string("<StrategyConfig StorageCapSet=\"0,1,2\" StoragePolicy=\"") + policyText + "\"/>").c_str());
    EXPECT_EQ(host.takeMessage(), NvrPageGuard::notReadText());
    policy()->setCurrentIndex(policy()->currentIndex() == 1 ? 2 : 1);
    EXPECT_TRUE(requests.sent.empty());
  }
  // Read whole again, a change is sent.
  page.onStoragePolicyResponse("<StrategyConfig StorageCapSet=\"0,1,2\" StoragePolicy=\"\"/>");
  EXPECT_EQ(policy()->currentIndex(), 0) << "an empty policy reads as before";
  policy()->setCurrentIndex(1);
  EXPECT_EQ(requests.sent.size(), 1u);
}

TEST_F(DiskPage, PolicyChangeSendsTheStrategy) {
  page.onStoragePolicyResponse("<S StorageCapSet=\"0,1,2\" StoragePolicy=\"0\"/>");
  policy()->setCurrentIndex(2);
  ASSERT_EQ(requests.sent.size(), 1u);
  EXPECT_EQ(requests.sent[0].kind, "set");
  EXPECT_EQ(requests.sent[0].code, 3503);
  EXPECT_EQ(requests.sent[0].text, QByteArray("<StrategyConfig\r\nStoragePolicy = \"2\"\r\n/>"));
  EXPECT_EQ(host.takeMessage(), "");
  nvrAnswers(host.dev.get(), 3503, 0, "<RESPONSE_PARAM/>");
  EXPECT_EQ(host.takeMessage(), "Config Success");
  // A policy the NVR refused is not shown as its policy.
  policy()->setCurrentIndex(1);
  nvrAnswers(host.dev.get(), 3503, -1, "<RESPONSE_PARAM/>");
  EXPECT_EQ(host.takeMessage(), "Config Fail");
  EXPECT_EQ(policy()->currentIndex(), 2);
  requests.result = -1;
  policy()->setCurrentIndex(1);
  EXPECT_EQ(host.takeMessage(), "Config Fail");
  EXPECT_EQ(policy()->currentIndex(), 2);
  host.dev->loginHandle = 0;
  policy()->setCurrentIndex(0);
  EXPECT_EQ(host.takeMessage(), "Please Login Device First!");
  EXPECT_EQ(policy()->currentIndex(), 2) << "a policy never sent is shown as the NVR's";
  EXPECT_EQ(requests.sent.size(), 3u);
}

TEST_F(DiskPage, NoPolicyChangeBeforeTheNvrsPolicyWasRead) {
  EXPECT_FALSE(policy()->isEnabled());
  page.onStoragePolicyResponse("<S StorageCapSet=\"0,1,2\" StoragePolicy=\"0");
  EXPECT_FALSE(policy()->isEnabled());
  EXPECT_EQ(host.takeMessage(), NvrPageGuard::notReadText());
  policy()->setCurrentIndex(1);
  EXPECT_TRUE(requests.sent.empty());
}

TEST_F(DiskPage, FormatButtonOnlyForNvrsReachedByAddress) {
  page.show();
  page.afterPageRequests(host.dev.get(), 1);
  EXPECT_TRUE(child<QPushButton>(&page, "m_btnFormat")->isVisible());
  host.dev->type = DEV_KIND_CLOUD_NVR;
  page.afterPageRequests(host.dev.get(), 1);
  EXPECT_FALSE(child<QPushButton>(&page, "m_btnFormat")->isVisible());
  page.afterPageRequests(nullptr, 1);
  EXPECT_FALSE(child<QPushButton>(&page, "m_btnFormat")->isVisible());
}
