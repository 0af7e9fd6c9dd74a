// The log setup page: an answer's boxes, the all-types box, the defaults,
// and the SET text a save builds.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include "save_answer.h"

#include <memory>

#include "dialog_support.h"
#include "sy_log_widget.h"
#include "widgets/push_button.h"

using namespace rct;

namespace {

// Tests the log setup page alone, with no dialog or device behind it. Answers go in as XML through
// onRefreshUI, and the localSet hook catches what a save sends: code and channel in sent, the text
// in texts. The hook returns the member result, so a test decides whether sending works, and
// save() then supplies the device's answer. The hook captures the fixture, so TearDown has to
// reset the SDK before the fixture is gone.
class LogPage : public ::testing::Test {
 protected:
  void SetUp() override {
    dev = record(0, 2, "CAM2");
    page = std::make_unique<SY_Log_Widget>(dev.get(), nullptr);
    RemoteCfgRequest::sdk().localSet = [this](int, int code, const char* text, int ch) {
      sent << QString("set %1 ch%2").arg(code).arg(ch);
      texts << QString::fromUtf8(text);
      return result;
    };
  }
  void TearDown() override { RemoteCfgRequest::resetSdk(); }
  // The ticked boxes as a string of 8 flags, the all-types box last.
  QString ticks() const {
    QString s;
    for (int i = 0; i < 7; ++i) s += page->typeBox(i)->isChecked() ? '1' : '0';
    return s + (page->allTypesBox()->isChecked() ? '1' : '0');
  }
  // Clicks Save, answers the save as the device would (result), and returns
  // what the page showed.
  QString save(int result = 0) {
    // The parameter hides the member of the same name. The member is what sending returns, the
    // parameter what the device answers afterwards.
    return rcsave::messagesOf([this] { page->saveButton()->click(); }, page.get(), result);
  }
  DevInfoPtr dev;
  std::unique_ptr<SY_Log_Widget> page;
  QStringList sent, texts;
  int result = 0;
};

}  // namespace

TEST_F(LogPage, LogLevelTicksTheBoxes) {
  Requests rq;
  page->setDevice(dev.get());
  EXPECT_EQ(rq.lines, QStringList({"get 204 ch-1"}));
  RemoteCfgRequest::sdk().localSet = nullptr;
  // Flags follow box order, with the all-types box last. Without STAT both its own box and the
  // last one stay clear: 11111010. Names match in any order and without plus signs, but not in
  // lower case: debug ticks nothing.
  const struct {
    const char* level;
    const char* ticks;
  } cases[] = {
      {"+DEBUG+RUN+ERROR+OPERATION+ALARM+STAT+COMMON", "11111111"},
      {"+DEBUG+RUN+ERROR+OPERATION+ALARM+COMMON", "11111010"},
      {"COMMON ALARM debug ERROR", "00101010"},
      {"", "00000000"},
  };
  for (const auto& c : cases) {
    // Ticks everything first, so each case must also clear boxes; otherwise the empty level would
    // pass on an untouched page.
    page->onRefreshUI(R"(<SystemLogConfig LogLevel="+DEBUG+RUN+ERROR+OPERATION+ALARM+STAT+COMMON"/>)", 204);
    page->onRefreshUI(QString(R"(<SystemLogConfig LogLevel="%1"/>)").arg(c.level), 204);
    EXPECT_EQ(ticks(), c.ticks) << c.level;
  }
  // Without LogLevel every box ends unticked; another code or root changes nothing.
  page->onRefreshUI(R"(<SystemLogConfig LogLevel="+RUN"/>)", 204);
  page->onRefreshUI(R"(<SystemLogConfig LogLevel="+DEBUG"/>)", 224);
  page->onRefreshUI(R"(<MiscConfig LogLevel="+DEBUG"/>)", 204);
  EXPECT_EQ(ticks(), "01000000");
  page->onRefreshUI(R"(<SystemLogConfig MaxDay="9"/>)", 204);
  EXPECT_EQ(ticks(), "00000000");
}

TEST_F(LogPage, SettingsFromTheAnswer) {
  // Only the exact word OVERWRITE selects strategy 1, so overwrite gives 0, while AutoBackup "2"
  // and BackupWay "SMTP" both end at index 1. MaxDay is taken as text, even "x".
  struct Case {
    const char* attrs;
    const char* days;
    int strategy, autoBackup, backupType;
    bool backupEnabled;
  } cases[] = {
      {R"(MaxDay="7" StorePolicy="OVERWRITE" AutoBackup="1" BackupWay="EMAIL")", "7", 1, 1, 1, true},
      {R"(MaxDay="x" StorePolicy="FULLSTOP" AutoBackup="0" BackupWay="FTP")", "x", 0, 0, 0, false},
      {R"(StorePolicy="overwrite" AutoBackup="2" BackupWay="SMTP")", "15", 0, 1, 1, true},
      {R"(BackupWay="FTP")", "15", 1, 1, 0, true},  // absent attributes change nothing
  };
  for (const auto& c : cases) {
    // A known starting state for each row, so an absent attribute shows as the old value: without
    // MaxDay the field still reads 15.
    page->onRefreshUI(R"(<SystemLogConfig MaxDay="15" StorePolicy="OVERWRITE" AutoBackup="1" BackupWay="EMAIL"/>)",
                      204);
    page->onRefreshUI(QString("<SystemLogConfig %1/>").arg(c.attrs), 204);
    EXPECT_EQ(page->saveDaysField()->text(), c.days) << c.attrs;
    EXPECT_EQ(page->strategyBox()->currentIndex(), c.strategy) << c.attrs;
    EXPECT_EQ(page->autoBackupBox()->currentIndex(), c.autoBackup) << c.attrs;
    EXPECT_EQ(page->backupTypeBox()->currentIndex(), c.backupType) << c.attrs;
    EXPECT_EQ(page->backupTypeBox()->isEnabled(), c.backupEnabled) << c.attrs;
  }
}

TEST_F(LogPage, AllTypesBoxAndDefaults) {
  page->onRefreshUI(R"(<SystemLogConfig LogLevel="+RUN" AutoBackup="1" BackupWay="FTP"/>)", 204);
  page->allTypesBox()->setChecked(true);
  EXPECT_EQ(ticks(), "11111111");
  page->typeBox(2)->setChecked(false);
  EXPECT_EQ(ticks(), "11011111") << "a single box leaves All Type as it is";
  page->allTypesBox()->setChecked(false);
  EXPECT_EQ(ticks(), "00000000");
  page->defaultButton()->click();
  EXPECT_EQ(ticks(), "11111111");
  EXPECT_EQ(page->saveDaysField()->text(), "30");
  EXPECT_EQ(page->strategyBox()->currentIndex(), 1);
  EXPECT_EQ(page->autoBackupBox()->currentIndex(), 0);
  // The defaults choose a backup type even though its box is disabled while automatic backup is
  // off.
  EXPECT_EQ(page->backupTypeBox()->currentIndex(), 1);
  EXPECT_FALSE(page->backupTypeBox()->isEnabled());
  EXPECT_TRUE(sent.isEmpty()) << "defaults send nothing";
}

TEST_F(LogPage, SaveSendsTheGroup) {
  page->onRefreshUI(R"(<SystemLogConfig LogLevel="+ERROR+ALARM" MaxDay="45" StorePolicy="FULLSTOP" AutoBackup="1" )"
                    R"(BackupWay="EMAIL"/>)",
                    204);
  EXPECT_EQ(save(), "|Configuration successful");
  // The page reads its settings with code 204 and writes them with 224.
  EXPECT_EQ(sent, QStringList({"set 224 ch-1"}));
  // StoreMedia is sent although the answer fed in above had none.
  EXPECT_EQ(texts.value(0),
            "<SystemLogConfig\r\nLogLevel=\"+ERROR+ALARM\"\r\nMaxDay=\"45\"\r\nStoreMedia=\"FLASH\"\r\n"
            "StorePolicy=\"FULLSTOP\"\r\nAutoBackup=\"1\"\r\nBackupWay=\"EMAIL\"\r\n/>");
  // Nothing ticked: an empty level; a failure keeps the input.
  page->allTypesBox()->setChecked(true);
  // Switched on and then off because the box was already clear: clearing it alone would change
  // nothing, and ERROR and ALARM would stay ticked.
  page->allTypesBox()->setChecked(false);
  page->strategyBox()->setCurrentIndex(1);
  page->backupTypeBox()->setCurrentIndex(0);
  // The quote tests escaping: the text sent has &quot;7, while the field keeps what was typed.
  page->saveDaysField()->setText("\"7");
  result = -1;
  EXPECT_EQ(save(), "Error|Configuration failed");
  EXPECT_EQ(texts.value(1),
            "<SystemLogConfig\r\nLogLevel=\"\"\r\nMaxDay=\"&quot;7\"\r\nStoreMedia=\"FLASH\"\r\n"
            "StorePolicy=\"OVERWRITE\"\r\nAutoBackup=\"1\"\r\nBackupWay=\"FTP\"\r\n/>");
  EXPECT_EQ(page->saveDaysField()->text(), "\"7");
}
