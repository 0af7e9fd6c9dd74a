// The device information page: the four queries it sends, each answer's
// fields, the hardware and function-code rows it shows or hides, the copy
// buttons, and the page inside the dialog.
#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

#include "core/login_state.h"
#include "dialog_support.h"
#include "remotecfg/remote_cfg_data.h"
#include "remotecfg/sy_pages.h"
#include "sy_version_infor_widget.h"
#include "widgets/push_button.h"

using namespace rct;

namespace {

// g_runMode is a program-wide value that changes which function-code rows the page shows. The
// fixture saves it, starts each test in mode 0 and puts it back, so a test may change it without
// affecting the tests that follow.
class VersionPage : public ::testing::Test {
 protected:
  void SetUp() override {
    runMode = g_runMode;
    g_runMode = 0;
    dev = record(0, 7, "CAM7");
    page = std::make_unique<SY_VersionInfor_Widget>(dev.get(), nullptr);
  }
  // The page is destroyed first, while the run mode of its test still holds; the saved mode comes
  // back afterwards.
  void TearDown() override {
    page.reset();
    g_runMode = runMode;
  }
  // A capability copy with or without HWCFG_INFO_IOT.
  void giveCapability(bool iot) {
    // cap exists only until this function returns, while later hardware answers still depend on
    // its flag, so the page must have taken what it needs by then. A failed ASSERT here leaves
    // this helper, not the calling test.
    DeviceCapability cap;
    cap.HWCFG_INFO_IOT = iot;
    ASSERT_EQ(page->setDeviceInfo(&cap), 0);
  }
  void answer(int code, const QString& xml) { page->onRefreshUI(xml, code); }
  // The text of an information box the next call opens ("" when none).
  QString boxDuring(const std::function<void()>& f) {
    QString shown;
    bool armed = true;
    // A modal box blocks f() in an event loop of its own. The timer is therefore queued
    // beforehand: it fires inside that loop, reads the box and accepts it, which lets f() return.
    // Queued after f(), it would never get its turn while the box was open.
    QTimer::singleShot(0, [&] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        shown = box->windowTitle() + "|" + box->text();
        box->accept();
      }
      armed = false;
    });
    f();
    // When no box opened, the timer is still pending and holds references to shown and armed.
    // Running it now, while both exist, keeps it from firing later on dead locals or closing the
    // box of a later call.
    if (armed) QCoreApplication::processEvents();
    return shown;
  }
  int runMode = 0;
  DevInfoPtr dev;
  std::unique_ptr<SY_VersionInfor_Widget> page;
};

}  // namespace

// Kinds 0 and 1 are queried on the page's channel, except for the hardware query, which carries
// -1. Kind 2 gets -1 throughout, although the page was set to channel 3.
TEST_F(VersionPage, QueriesFollowTheDeviceKind) {
  struct Case {
    int kind;
    QStringList sent;
  } cases[] = {
      {0, {"cmd 1012 ch3", "cmd 1019 ch3", "hw 1201 ch-1", "cmd 1700 ch3"}},
      {1, {"cmd 1012 ch3", "cmd 1019 ch3", "hw 1201 ch-1", "cmd 1700 ch3"}},
      // A cloud device is not asked for its hardware configuration.
      {2, {"cmd 1012 ch-1", "cmd 1019 ch-1", "cmd 1700 ch-1"}},
  };
  for (const Case& c : cases) {
    Requests rq;
    DevInfoPtr d = record(c.kind, 9, "DEV9");
    SY_VersionInfor_Widget p(d.get(), nullptr);
    // The channel has to be set before the device, because setDevice sends the queries at once.
    p.setChannel(3);
    p.setDevice(d.get());
    EXPECT_EQ(rq.lines, c.sent) << c.kind;
    // No controls before the first answer.
    EXPECT_EQ(p.kernelField(), nullptr);
  }
}

TEST_F(VersionPage, FunctionCodesBecomeNames) {
  // A number without a name is kept in parentheses, also when it lies between named ones, as 22
  // does, or is negative. A piece that is no number becomes NULL; an empty one counts as such, so
  // "3," splits into "3" and "" and gives HUMANFORM,NULL.
  const struct {
    const char* codes;
    const char* names;
  } cases[] = {
      {"1,2,99", "PTZ,PUSH,(99)"}, {"22", "(22)"},  {"", "NULL"},     {"3,", "HUMANFORM,NULL"},
      {"x", "NULL"},               {"-5", "(-5)"},  {"28", "6MP model change code"}, {"29", "(29)"},
      {"24,25,26", "CRUISE,BIGSPK,garden light code"},
  };
  for (const auto& c : cases) EXPECT_EQ(page->functionCodeNames(c.codes), c.names) << c.codes;
}

TEST_F(VersionPage, VersionAndSerialAnswers) {
  // An empty attribute and a missing one differ. FileSystemVersion="" is a valid answer: K5 is
  // shown and the copy button hides. Without the attribute the whole answer is dropped, so K2
  // never appears and the button stays. The serial number follows the same rule.
  struct Case {
    const char* what;
    int code;
    const char* xml;
    const char* kernel;
    const char* fileSystem;
    const char* serial;
    bool fileCopy, serialCopy;
  } cases[] = {
      {"versions", 1012, R"(<RESPONSE_PARAM KernelVersion="K1" FileSystemVersion="F1"/>)", "K1", "F1", "", true, true},
      {"kernel without file system: nothing", 1012, R"(<RESPONSE_PARAM KernelVersion="K2"/>)", "", "", "", true, true},
      {"wrong root", 1012, R"(<SystemInfo KernelVersion="K3" FileSystemVersion="F3"/>)", "", "", "", true, true},
      {"not XML", 1012, R"(<RESPONSE_PARAM KernelVersion="K4" FileSystemVersion=)", "", "", "", true, true},
      {"empty file system hides its copy button", 1012, R"(<RESPONSE_PARAM KernelVersion="K5" FileSystemVersion=""/>)",
       "K5", "", "", false, true},
      {"serial", 1019, R"(<RESPONSE_PARAM SerialNumber="SN-1"/>)", "", "", "SN-1", true, true},
      {"empty serial hides its copy button", 1019, R"(<RESPONSE_PARAM SerialNumber=""/>)", "", "", "", true, false},
      {"serial under another name", 1019, R"(<RESPONSE_PARAM SerialNo="SN-2"/>)", "", "", "", true, true},
  };
  for (const Case& c : cases) {
    page = std::make_unique<SY_VersionInfor_Widget>(dev.get(), nullptr);
    // Even an answer that is refused builds the controls, which is why the fields can be read
    // below in the "wrong root" and "not XML" cases.
    answer(c.code, c.xml);
    EXPECT_EQ(page->kernelField()->text(), c.kernel) << c.what;
    EXPECT_EQ(page->fileSystemField()->text(), c.fileSystem) << c.what;
    EXPECT_EQ(page->serialField()->text(), c.serial) << c.what;
    // isHidden() reports the widget's own hidden flag. The page is never shown in these tests, so
    // isVisible() would be false for every button and prove nothing.
    EXPECT_EQ(!page->fileSystemCopyButton()->isHidden(), c.fileCopy) << c.what;
    EXPECT_EQ(!page->serialCopyButton()->isHidden(), c.serialCopy) << c.what;
    EXPECT_FALSE(page->kernelField()->isEnabled());
  }
  // Each answer touches only its own fields, in any order.
  page = std::make_unique<SY_VersionInfor_Widget>(dev.get(), nullptr);
  answer(1019, R"(<RESPONSE_PARAM SerialNumber="SN-9"/>)");
  answer(1012, R"(<RESPONSE_PARAM KernelVersion="K9" FileSystemVersion="F9"/>)");
  // A serial answer without its attribute must not blank the field: SN-9 from the first answer
  // stays.
  answer(1019, "<RESPONSE_PARAM/>");
  EXPECT_EQ(page->serialField()->text(), "SN-9");
  EXPECT_EQ(page->kernelField()->text(), "K9");
}

TEST_F(VersionPage, HardwareAnswerNamesAudioAndLightBoard) {
  // The light board's name comes from one of two lists, chosen by the IoT capability. Mode 4 is a
  // warm light board in the ordinary list and a white one in the IoT list; 255 means no board in
  // both. Modes 5 and 6 have names of their own in the ordinary list, while with the IoT flag they
  // read the same as board 0.
  struct Case {
    bool iot;
    const char* audio;
    const char* light;
    const char* audioText;  // after a first answer set "Mic" and the board 0
    const char* lightText;
  } cases[] = {
      {false, "1", "255", "Line-In", "No light board"},
      {true, "1", "255", "Line-In", "No light board"},
      {false, "2", "5", "Mic", "PWM infrared white light board"},
      {true, "-1", "5", "Mic", "Normal infraredlight and pwm whitelight"},
      {false, "x", "6", "Mic", "Passive infrared light board"},
      {true, "0", "6", "Mic", "Normal infraredlight and pwm whitelight"},
      {true, "1", "4", "Line-In", "PWM infrared and white light board"},
      {false, "1", "4", "Line-In", "PWM infrared warm light board"},
  };
  for (const Case& c : cases) {
    page = std::make_unique<SY_VersionInfor_Widget>(dev.get(), nullptr);
    // The capability has to be given before the hardware answers, because without it they are
    // ignored.
    giveCapability(c.iot);
    // The first answer puts known values in all four rows, so the second shows what is replaced:
    // brightness goes from 50 to 70 and the version from HW1 to HW2 even when the audio or light
    // code has no name.
    answer(1201, R"(<HardwareConfig AudioInputType="0" LightMode="0" LightVal="50" HWVersion="HW1"/>)");
    answer(1201, QString(R"(<HardwareConfig AudioInputType="%1" LightMode="%2" LightVal="70" HWVersion="HW2"/>)")
                     .arg(c.audio, c.light));
    // The first arg() fills %1; the call with two arguments then fills the remaining %2 and %3 in
    // a single pass.
    const QString what = QString("iot %1 audio %2 light %3").arg(c.iot).arg(c.audio, c.light);
    EXPECT_FALSE(page->hardwareGroup()->isHidden()) << what.toStdString();
    EXPECT_EQ(page->audioField()->text(), c.audioText) << what.toStdString();
    EXPECT_EQ(page->lightTypeField()->text(), c.lightText) << what.toStdString();
    EXPECT_EQ(page->brightnessField()->text(), "70");
    EXPECT_EQ(page->hardwareVersionField()->text(), "HW2");
  }
}

TEST_F(VersionPage, HardwareRowsHideForEmptyValuesAndStayHidden) {
  giveCapability(false);
  // LightMode is absent here, while the audio type and version are empty; both forms hide the row,
  // label and field alike. LightVal has a value, so the brightness row stays.
  answer(1201, R"(<HardwareConfig AudioInputType="" LightVal="40" HWVersion=""/>)");
  EXPECT_TRUE(page->audioLabel()->isHidden());
  EXPECT_TRUE(page->audioField()->isHidden());
  EXPECT_TRUE(page->lightTypeLabel()->isHidden());
  EXPECT_TRUE(page->hardwareVersionField()->isHidden());
  EXPECT_FALSE(page->brightnessField()->isHidden());
  // This answer has a value for every row, yet hidden rows are not brought back. The text is still
  // written underneath, so the hidden audio field ends up holding Line-In.
  answer(1201, R"(<HardwareConfig AudioInputType="1" LightMode="2" LightVal="40" HWVersion="H"/>)");
  EXPECT_TRUE(page->audioField()->isHidden());
  EXPECT_TRUE(page->lightTypeField()->isHidden());
  EXPECT_TRUE(page->hardwareVersionLabel()->isHidden());
  EXPECT_EQ(page->audioField()->text(), "Line-In");
}

TEST_F(VersionPage, HardwareAnswerIgnoredWithoutCapabilityOrWithWrongRoot) {
  // No capability has been given yet, so a well-formed answer is refused: the group stays hidden
  // and its fields empty.
  answer(1201, R"(<HardwareConfig AudioInputType="1" LightMode="2" LightVal="40" HWVersion="H"/>)");
  EXPECT_TRUE(page->hardwareGroup()->isHidden());
  EXPECT_EQ(page->audioField()->text(), "");
  // A null capability is reported as -1 and does not count as one given.
  EXPECT_EQ(page->setDeviceInfo(nullptr), -1);
  giveCapability(false);
  // With the capability now in place, the root element is the one reason left to refuse this
  // answer.
  answer(1201, R"(<RESPONSE_PARAM AudioInputType="1" LightMode="2" LightVal="40" HWVersion="H"/>)");
  EXPECT_TRUE(page->hardwareGroup()->isHidden());
  EXPECT_EQ(page->audioField()->text(), "");
}

TEST_F(VersionPage, FunctionCodeRowsByRunMode) {
  // Mode 0 never shows the supported row, though its text is filled in, and hides the group when
  // FuncCode is missing. Mode 2 shows the group even without lists and hides the supported row
  // when SupportFuncCode is missing. After a wrong root the group is hidden but its rows are not:
  // isHidden() tells a widget's own flag, not its parent's.
  struct Case {
    const char* what;
    int runMode;
    const char* xml;
    bool group, authorised, supported;
    const char* label;
    const char* authorisedText;
    const char* supportedText;
  } cases[] = {
      {"ordinary, both lists", 0, R"(<RESPONSE_PARAM FuncCode="1,2" SupportFuncCode="3"/>)", true, true, false,
       "function code", "PTZ,PUSH", "HUMANFORM"},
      {"ordinary, no FuncCode", 0, R"(<RESPONSE_PARAM SupportFuncCode="3"/>)", false, false, false, "function code", "",
       "HUMANFORM"},
      {"repair, both lists", 2, R"(<RESPONSE_PARAM FuncCode="9" SupportFuncCode="1,99"/>)", true, true, true,
       "Authorized Function code", "AIPTZ", "PTZ,(99)"},
      {"repair, no lists", 2, "<RESPONSE_PARAM/>", true, true, false, "Authorized Function code", "", ""},
      {"wrong root", 2, R"(<HardwareConfig FuncCode="1"/>)", false, true, true, "Authorized Function code", "", ""},
  };
  for (const Case& c : cases) {
    // The mode is set before the page is built and before the answer creates its controls, so both
    // steps see the mode of this case.
    g_runMode = c.runMode;
    page = std::make_unique<SY_VersionInfor_Widget>(dev.get(), nullptr);
    answer(1700, c.xml);
    EXPECT_EQ(!page->functionGroup()->isHidden(), c.group) << c.what;
    EXPECT_EQ(!page->authorisedField()->isHidden(), c.authorised) << c.what;
    EXPECT_EQ(!page->authorisedLabel()->isHidden(), c.authorised) << c.what;
    EXPECT_EQ(!page->supportedField()->isHidden(), c.supported) << c.what;
    EXPECT_EQ(!page->supportedLabel()->isHidden(), c.supported) << c.what;
    EXPECT_EQ(page->authorisedLabel()->text(), c.label) << c.what;
    EXPECT_EQ(page->authorisedField()->text(), c.authorisedText) << c.what;
    EXPECT_EQ(page->supportedField()->text(), c.supportedText) << c.what;
  }
}

TEST_F(VersionPage, CopyButtonsFillTheClipboard) {
  // The marker text shows afterwards that the clicks on empty fields left the clipboard alone; an
  // empty clipboard could not tell that from copying an empty string.
  QApplication::clipboard()->setText("before");
  // No controls yet, then empty fields: nothing is copied, nothing said.
  EXPECT_EQ(boxDuring([&] { page->onSEQInfoCopyBtnClicked(); }), "");
  answer(1019, R"(<RESPONSE_PARAM SerialNumber=""/>)");
  EXPECT_EQ(boxDuring([&] { page->onSEQInfoCopyBtnClicked(); }), "");
  EXPECT_EQ(boxDuring([&] { page->onFileInfoCopyBtnClicked(); }), "");
  EXPECT_EQ(QApplication::clipboard()->text(), "before");
  answer(1019, R"(<RESPONSE_PARAM SerialNumber="SN-77"/>)");
  answer(1012, R"(<RESPONSE_PARAM KernelVersion="K" FileSystemVersion="FS-3.1"/>)");
  // The box has no title, so the text begins with the bar that separates title and message.
  EXPECT_EQ(boxDuring([&] { page->serialCopyButton()->click(); }), "|Serial number has been copied to clipboard.");
  EXPECT_EQ(QApplication::clipboard()->text(), "SN-77");
  EXPECT_EQ(boxDuring([&] { page->fileSystemCopyButton()->click(); }),
            "|File system version has been copied to clipboard.");
  EXPECT_EQ(QApplication::clipboard()->text(), "FS-3.1");
}

// The page as the dialog hosts it: the registered factory builds it, the
// selection sends its queries and the routed answers fill it.
TEST(VersionPageInDialog, SelectedPageQueriesAndShowsItsAnswers) {
  // The mode reader, the configuration data, the page factories and the capability cache are
  // shared by the whole process. They are set up before the dialog is built and cleared at the
  // end, so that no other test inherits them.
  RemoteConfigSetting::setFactoryModeReader([] { return false; });
  RemoteCfgData::getInstance()->clear();
  DevInfoPtr d = record(0, 11, "CAM11");
  // The capability must be in the cache before the dialog opens: the page gets it through the
  // dialog, and without it the hardware answer below would be ignored.
  DeviceCapabilityCache::getInstance()->update(d.get(), capAnswer("HWCFG_INFO_IOT"));
  registerSystemConfigPages();
  {
    // The inner block destroys the dialog before the shared state is cleared and while the device
    // record still exists.
    Requests rq;
    RemoteConfigSetting dlg(nullptr, d.get(), -1);
    dlg.init(d.get(), -1);
    auto* page = qobject_cast<SY_VersionInfor_Widget*>(dlg.page(506));
    ASSERT_NE(page, nullptr);
    // Lines noted while the dialog was starting are dropped, so the list below holds just what
    // selecting the page sends.
    rq.lines.clear();
    ASSERT_TRUE(dlg.selectPage(506));
    EXPECT_EQ(rq.lines, QStringList({"cmd 1012 ch-1", "cmd 1019 ch-1", "hw 1201 ch-1", "cmd 1700 ch-1"}));
    // The wait page stands in until an answer arrives. One of the four is enough: the serial
    // number alone brings up the page, before the hardware answer has come.
    EXPECT_EQ(dlg.shownPage(), dlg.waitPage());
    dlg.onDeviceResponse(d.get(), R"(<RESPONSE_PARAM SerialNumber="SN-11"/>)", packed(1019));
    EXPECT_EQ(dlg.shownPage(), page);
    dlg.onDeviceResponse(d.get(), R"(<HardwareConfig AudioInputType="0" LightMode="1" LightVal="9" HWVersion="V"/>)",
                         packed(1201));
    // The capability copy came from the dialog: the IoT list applies.
    EXPECT_EQ(page->lightTypeField()->text(), "Normal infraredlight");
    EXPECT_EQ(page->serialField()->text(), "SN-11");
    // Answers for another page are not shown here.
    ASSERT_TRUE(dlg.selectPage(501));
    // The same kind of answer that filled the field before now arrives with page 501 selected, so
    // the field keeps SN-11 and does not change to SN-12.
    dlg.onDeviceResponse(d.get(), R"(<RESPONSE_PARAM SerialNumber="SN-12"/>)", packed(1019));
    EXPECT_EQ(page->serialField()->text(), "SN-11");
  }
  RemoteConfigSetting::clearPageFactories();
  RemoteConfigSetting::setFactoryModeReader(nullptr);
  DeviceCapabilityCache::getInstance()->handleMap.clear();
  RemoteCfgData::getInstance()->clear();
}
