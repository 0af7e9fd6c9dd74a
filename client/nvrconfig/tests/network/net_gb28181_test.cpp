// The NVR GB28181 page: the answer in the form and the SIP ID tables, the
// tabs, the SIP ID edits through the frame's dialogs, every check of Apply,
// the exact SET text and the result messages.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

#include "net_test_support.h"

using namespace nett;

namespace {

QString ids(int channels, const char* report = nullptr) {
  QString s;
  for (int c = 1; c <= channels; ++c) s += QString(" ch%1_SipDeviceID=\"340200000013100000%2\"").arg(c).arg(c, 2, 10, QChar('0'));
  if (report) s += QString(" ch_SipDeviceReport=\"%1\"").arg(report);
  return s;
}

QByteArray gbAnswer(const char* enable, const QString& extra, const char* alarm = nullptr) {
  QString s = QString(R"(<GB28181Config Enable="%1" LocalPort="5060" SipServerID="34020000002000000001" )"
                      R"(SipServerDomain="3402000000" SipServerIP="192.168.1.100" SipServerPort="5060" )"
                      R"(SipUserID="34020000001110000001" SipUserPassword="p&w" SipRegExpires="3600" )"
                      R"(SipHeartBeatCycle="60" SipHeartBeatTimeOutNum="3"%2/>)")
                  .arg(enable, extra);
  if (alarm) s += alarm;
  return s.toUtf8();
}

class NvrGbPage : public ::testing::Test {
 protected:
  explicit NvrGbPage(bool alarmInputs = false) : dev(makeDev(alarmInputs)), w(dev.get()), gb(w.gb) {}
  static DevInfoPtr makeDev(bool alarmInputs) {
    DevInfoPtr d = nvr(7, 4);
    d->capGb28181AlarmInput = alarmInputs;
    return d;
  }
  // Enters the page as the window does, then the answer to its read.
  void enter(const QByteArray& xml) { w.readAnswer(NVR_PAGE_GB28181, 2015, xml.constData()); }
  // Apply, and the NVR's answer to the SET when one was sent (0: taken).
  QString apply(int nvrResult = 0) {
    w.hideBox();
    gb->m_btnSave->click();
    if (gb->guard()->saving()) w.nvrAnswers(2035, nvrResult);
    return w.box();
  }
  QStringList column(QTableWidget* t, int c) const {
    QStringList out;
    for (int r = 0; r < t->rowCount(); ++r) out << (t->item(r, c) ? t->item(r, c)->text() : QString("-"));
    return out;
  }
  DevInfoPtr dev;
  Window w;
  QSysCnfGB28181Setting* gb;
};

class NvrGbAlarmPage : public NvrGbPage {
 protected:
  NvrGbAlarmPage() : NvrGbPage(true) {}
};

}  // namespace

TEST_F(NvrGbPage, AnswerFillsTheFormAndTheChannelTable) {
  ASSERT_NE(gb, nullptr);
  enter(gbAnswer("1", ids(4)));
  EXPECT_TRUE(gb->m_EnableChkBox->isChecked());
  EXPECT_EQ(gb->m_lineEditSipSvrIP->text(), "192.168.1.100");
  EXPECT_EQ(gb->m_lineEditAuthPass->text(), "p&w");
  EXPECT_EQ(gb->m_lineEditAuthPass->echoMode(), QLineEdit::Password);
  EXPECT_EQ(column(gb->m_TableWidgetChn, 0), QStringList({"1", "2", "3", "4"}));
  EXPECT_EQ(gb->m_TableWidgetChn->item(2, 1)->text(), "34020000001310000003");
  EXPECT_TRUE(gb->m_TableWidgetChn->isColumnHidden(3));
  EXPECT_TRUE(gb->m_cbxProtoCol->isHidden());
  EXPECT_TRUE(gb->m_cbxLanMode->isHidden());
  for (QWidget* c : gb->gbControls()) EXPECT_TRUE(c->isEnabled());
  // Column widths: 10/50, 30/50 and 8/50 of the table width less 2.
  gb->m_TableWidgetChn->resize(502, 200);
  gb->adjustColumnWidths();
  EXPECT_EQ(gb->m_TableWidgetChn->columnWidth(0), 100);
  EXPECT_EQ(gb->m_TableWidgetChn->columnWidth(1), 300);
  EXPECT_EQ(gb->m_TableWidgetChn->columnWidth(2), 80);

  // Disabled, protocol TCP, a report: controls off (the box and Apply stay on),
  // the protocol row shown, report boxes where the text reaches.
  enter(gbAnswer("0", " ProtoCol=\"1\"" + ids(4, "10")));
  EXPECT_FALSE(gb->m_EnableChkBox->isChecked());
  for (QWidget* c : gb->gbControls()) EXPECT_FALSE(c->isEnabled());
  EXPECT_TRUE(gb->m_EnableChkBox->isEnabled());
  EXPECT_TRUE(gb->m_btnSave->isEnabled());
  EXPECT_FALSE(gb->m_cbxProtoCol->isHidden());
  EXPECT_EQ(gb->m_cbxProtoCol->currentText(), "TCP");
  EXPECT_FALSE(gb->m_TableWidgetChn->isColumnHidden(3));
  auto* r0 = qobject_cast<QCheckBox*>(gb->m_TableWidgetChn->cellWidget(0, 3));
  auto* r1 = qobject_cast<QCheckBox*>(gb->m_TableWidgetChn->cellWidget(1, 3));
  ASSERT_TRUE(r0 && r1);
  EXPECT_TRUE(r0->isChecked());
  EXPECT_FALSE(r1->isChecked());
  EXPECT_EQ(gb->m_TableWidgetChn->cellWidget(2, 3), nullptr);
  gb->m_EnableChkBox->click();
  EXPECT_TRUE(gb->m_lineEditSipPort->isEnabled());

  // A 40-character ID is kept as its first 31; entering again empties the editors.
  enter(gbAnswer("1", " ch1_SipDeviceID=\"" + QString(40, '9') + "\""));
  EXPECT_EQ(gb->m_TableWidgetChn->item(0, 1)->text(), QString(31, '9'));
  gb->beforePageRequests(dev.get(), 0);
  EXPECT_EQ(gb->m_lineEditSipPort->text(), "");
  EXPECT_FALSE(gb->m_EnableChkBox->isChecked());
}

TEST_F(NvrGbPage, DefaultLanNeedsBothMultipleIpFlags) {
  enter(gbAnswer("1", ids(4) + " DefaultLanIndex=\"1\""));
  EXPECT_TRUE(gb->m_cbxLanMode->isHidden());
  EXPECT_EQ(gb->m_cbxLanMode->currentIndex(), 0);
  gb->setMultipleIPSupported(true);
  w.window->setMultipleIPEnabled(true);  // the LAN page's report, passed on by the window
  enter(gbAnswer("1", ids(4) + " DefaultLanIndex=\"1\""));
  EXPECT_FALSE(gb->m_cbxLanMode->isHidden());
  EXPECT_EQ(gb->m_cbxLanMode->currentText(), "LAN2");
  Sent sent;
  apply();
  EXPECT_TRUE(sent.texts.value(0).contains("DefaultLanIndex=\"1\"\r\n"));
}

TEST_F(NvrGbPage, ApplySendsTheGroup) {
  enter(gbAnswer("1", ids(4, "1010")));
  if (auto* b = qobject_cast<QCheckBox*>(gb->m_TableWidgetChn->cellWidget(1, 3))) b->setChecked(false);
  if (auto* b = qobject_cast<QCheckBox*>(gb->m_TableWidgetChn->cellWidget(2, 3))) b->setChecked(true);
  gb->m_lineEditAuthPass->setText("a&b\"c");
  Sent sent;
  EXPECT_EQ(apply(), "Hint|Config Success");
  // The save the NVR took, then its read again (the page shows what it holds).
  EXPECT_EQ(sent.lines, QStringList({"set 2035 ch-1", "get 2015 ch-1"}));
  EXPECT_EQ(sent.texts.value(0),
            "<GB28181Config\r\nEnable=\"1\"\r\nDefaultLanIndex=\"0\"\r\nLocalPort=\"5060\"\r\n"
            "SipServerID=\"34020000002000000001\"\r\nSipServerDomain=\"3402000000\"\r\nSipServerIP=\"192.168.1.100\"\r\n"
            "SipServerPort=\"5060\"\r\nSipUserID=\"34020000001110000001\"\r\nSipUserPassword=\"a&amp;b&quot;c\"\r\n"
            "SipRegExpires=\"3600\"\r\nSipHeartBeatCycle=\"60\"\r\nSipHeartBeatTimeOutNum=\"3\"\r\n"
            "ch1_SipDeviceID=\"34020000001310000001\"\r\nch2_SipDeviceID=\"34020000001310000002\"\r\n"
            "ch3_SipDeviceID=\"34020000001310000003\"\r\nch4_SipDeviceID=\"34020000001310000004\"\r\n"
            "ch_SipDeviceReport=\"1010\"\r\n/>");
  // Disabled and valid: Enable 0; the protocol and stream rows go out while shown.
  enter(gbAnswer("0", ids(4) + " ProtoCol=\"1\" StreamType=\"0\""));
  sent.clear();
  sent.result = -1;
  gb->m_lblTextInfo->setText("earlier");
  EXPECT_EQ(apply(), "Hint|Config Fail");
  EXPECT_TRUE(sent.texts.value(0).startsWith(
      "<GB28181Config\r\nEnable=\"0\"\r\nProtoCol=\"1\"\r\nStreamType=\"0\"\r\nDefaultLanIndex=\"0\"\r\n"));
  EXPECT_TRUE(sent.texts.value(0).endsWith("ch4_SipDeviceID=\"34020000001310000004\"\r\n/>"));
  EXPECT_EQ(gb->m_lblTextInfo->text(), "earlier") << "a failure keeps the message line";
}

TEST_F(NvrGbPage, ApplyChecks) {
  struct Case {
    QLineEdit* QSysCnfGB28181Setting::*field;
    const char* value;
    const char* message;  // null: accepted
  };
  const Case cases[] = {
      {&QSysCnfGB28181Setting::m_lineEditSipPort, "1024", "Local SIP port"},
      {&QSysCnfGB28181Setting::m_lineEditSipPort, "1025", nullptr},
      {&QSysCnfGB28181Setting::m_lineEditSipPort, "65535", nullptr},
      {&QSysCnfGB28181Setting::m_lineEditSipSvrID, "3402000000200000000", "SIP Server ID"},
      {&QSysCnfGB28181Setting::m_lineEditSipSvrDomain, "", "SIP Server Domain"},
      {&QSysCnfGB28181Setting::m_lineEditSipSvrIP, "192.168.1", "SIP Server IP Address"},
      {&QSysCnfGB28181Setting::m_lineEditSipSvrPort, "0", "SIP Server port"},
      {&QSysCnfGB28181Setting::m_lineEditSipSvrPort, "65535", nullptr},
      {&QSysCnfGB28181Setting::m_lineEditAuthID, "3402000000111000000", "SIP User Auth ID"},
      {&QSysCnfGB28181Setting::m_lineEditAuthPass, "", "SIP User Auth Password"},
      {&QSysCnfGB28181Setting::m_lineEditRegExpDate, "99", "Regist Expires Date"},
      {&QSysCnfGB28181Setting::m_lineEditHbCycle, "3601", "Heart beating cycle"},
      {&QSysCnfGB28181Setting::m_lineEditHbTimes, "256", "Max heartbeat timeout times"},
  };
  for (const Case& c : cases) {
    enter(gbAnswer("0", ids(4)));
    (gb->*c.field)->setText(c.value);
    Sent sent;
    const QString box = apply();
    if (c.message) {
      EXPECT_EQ(gb->m_lblTextInfo->text(), QString("Please enter a valid:") + c.message) << c.value;
      EXPECT_TRUE(sent.lines.isEmpty()) << c.value;
      EXPECT_EQ(box, "");
    } else {
      EXPECT_EQ(box, "Hint|Config Success") << c.value;
      EXPECT_EQ(gb->m_lblTextInfo->text(), "");
    }
  }
  // A channel without its ID stops the save until one is entered.
  enter(gbAnswer("1", ids(3)));
  Sent sent;
  apply();
  EXPECT_EQ(gb->m_lblTextInfo->text(), "Please enter a valid:Video channel SIP ID");
  EXPECT_TRUE(sent.lines.isEmpty());
  EXPECT_EQ(gb->applyVideoChnSipID(3, 4, "34020000001310000004"), 0);
  EXPECT_EQ(apply(), "Hint|Config Success");
}

TEST_F(NvrGbPage, SipIdEditsThroughTheDialog) {
  enter(gbAnswer("1", ids(4)));
  EXPECT_EQ(gb->applyVideoChnSipID(2, 3, "34020000001310000001"), 1) << "channel 1 holds it";
  EXPECT_EQ(gb->applyVideoChnSipID(2, 4, "34020000001310000099"), 2) << "row 2 shows channel 3";
  EXPECT_EQ(gb->applyVideoChnSipID(9, 3, "34020000001310000099"), 2);
  EXPECT_EQ(gb->applyVideoChnSipID(2, 3, "34020000001310000003"), 0) << "its own ID again";
  EXPECT_EQ(gb->applyVideoChnSipID(2, 3, "34020000001310000033"), 0);
  EXPECT_STREQ(gb->channelEntry(2)->sipId, "34020000001310000033");
  EXPECT_EQ(gb->m_TableWidgetChn->item(2, 1)->text(), "34020000001310000033");

  // The row's edit button opens the frame's dialog on that entry; its OK comes back here.
  gb->resize(857, 783);
  gb->show();
  auto* edit = qobject_cast<QPushButton*>(gb->m_TableWidgetChn->cellWidget(1, 2));
  ASSERT_NE(edit, nullptr);
  edit->click();
  GB28181EditVideoChnDlg* dlg = gb->channelDialog();
  ASSERT_TRUE(dlg->isVisible());
  EXPECT_EQ(dlg->number(), 2);
  EXPECT_EQ(dlg->sipIdEdit()->text(), "34020000001310000002");
  dlg->sipIdEdit()->setText("34020000001310000033");
  dlg->okButton()->click();
  EXPECT_TRUE(dlg->isVisible()) << "a duplicate keeps the dialog open";
  dlg->sipIdEdit()->setText("34020000001310000022");
  dlg->okButton()->click();
  EXPECT_FALSE(dlg->isVisible());
  EXPECT_EQ(gb->m_TableWidgetChn->item(1, 1)->text(), "34020000001310000022");
  gb->hide();
}

TEST_F(NvrGbAlarmPage, AlarmInputsTabAndSave) {
  // The NVR writes its values unescaped; the page reads them all the same.
  enter(gbAnswer("1", ids(4),
                 R"(<AlarmInputID AlarmInputIDNum="2" AlarmIn_1="34020000001340000001" AlarmIn_2="34020000001340000002" )"
                 R"(AlarmIn_SipDeviceReport="01"/>)"));
  EXPECT_FALSE(gb->m_labelAlarmInput->isHidden());
  EXPECT_EQ(gb->alarmInputCount(), 2);
  EXPECT_EQ(column(gb->m_TableWidgetInput, 0), QStringList({"1", "2"}));
  // The tab labels switch the tables; the shown one is orange.
  QTest::mouseClick(gb->m_labelAlarmInput, Qt::LeftButton);
  EXPECT_EQ(gb->currentTable(), 1);
  EXPECT_EQ(gb->m_labelAlarmInput->palette().color(QPalette::WindowText), QColor(236, 108, 0));
  EXPECT_EQ(gb->m_labelVideoChannel->palette().color(QPalette::WindowText), QColor(28, 169, 54));
  QTest::mouseClick(gb->m_labelVideoChannel, Qt::LeftButton);
  EXPECT_EQ(gb->currentTable(), 0);
  Sent sent;
  apply();
  EXPECT_TRUE(sent.texts.value(0).endsWith(
      "ch4_SipDeviceID=\"34020000001310000004\"\r\n/>\r\n<AlarmInputID \r\nAlarmInputIDNum=\"2\"\r\n"
      "AlarmIn_1=\"34020000001340000001\"\r\nAlarmIn_2=\"34020000001340000002\"\r\nAlarmIn_SipDeviceReport=\"01\"\r\n/>"))
      << sent.texts.value(0).toStdString();
  // An input without a 20-character ID stops the save.
  EXPECT_EQ(gb->applyVideoInputSipID(0, 1, "34020000001340000002"), 1);
  enter(gbAnswer("1", ids(4), R"(<AlarmInputID AlarmInputIDNum="1" AlarmIn_1="123"/>)"));
  sent.clear();
  apply();
  EXPECT_EQ(gb->m_lblTextInfo->text(), "Please enter a valid:Alarm input SIP ID");
  EXPECT_TRUE(sent.lines.isEmpty());
}

// Apply writes back the input count and every input's ID: a table that does
// not hold every input its count names (a cut answer, or more inputs than an
// NVR has) is no table of the NVR's inputs. The page says it could not read
// the settings and offers no save.
TEST_F(NvrGbAlarmPage, AnAlarmInputTableNotWholeIsNotRead) {
  auto inputs = [](const QString& count, int listed) {
    QString s = QString("<AlarmInputID AlarmInputIDNum=\"%1\"").arg(count);
    for (int n = 1; n <= listed; ++n) s += QString(" AlarmIn_%1=\"340200000013400%2\"").arg(n).arg(n, 5, 10, QChar('0'));
    return (s + "/>").toUtf8();
  };
  const QString notRead =
      "Hint|The NVR's settings could not be read, so nothing can be applied. Open the page again to retry.";
  const struct {
    const char* name;
    QString count;
    int listed;
    bool read;
  } cases[] = {
      {"every input listed", "3", 3, true},
      {"a count larger than the inputs listed", "3", 2, false},
      {"more inputs than an NVR has", "300", 300, false},
      {"a count that is no number", "2x", 2, false},
      {"a garbled count with no inputs listed", "?", 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    w.hideBox();
    const QByteArray alarm = inputs(c.count, c.listed);
    enter(gbAnswer("1", ids(4), alarm.constData()));
    EXPECT_EQ(gb->m_btnSave->isEnabled(), c.read);
    EXPECT_EQ(w.box(), c.read ? QString() : notRead);
    Sent sent;
    apply();
    if (c.read) {
      EXPECT_EQ(gb->alarmInputCount(), c.count.toInt());
      EXPECT_TRUE(sent.texts.value(0).contains(QString("AlarmInputIDNum=\"%1\"").arg(c.count)));
    } else {
      EXPECT_TRUE(sent.lines.isEmpty()) << sent.texts.value(0).left(200).toStdString();
    }
  }
}

TEST_F(NvrGbPage, AlarmInputsIgnoredWithoutTheCapability) {
  enter(gbAnswer("1", ids(4), R"(<AlarmInputID AlarmInputIDNum="2" AlarmIn_1="a" AlarmIn_2="b"/>)"));
  EXPECT_TRUE(gb->m_labelAlarmInput->isHidden());
  EXPECT_EQ(gb->alarmInputCount(), 0);
  Sent sent;
  apply();
  EXPECT_TRUE(sent.texts.value(0).endsWith("ch4_SipDeviceID=\"34020000001310000004\"\r\n/>"));
  EXPECT_FALSE(sent.texts.value(0).contains("AlarmInputID"));
}

// The switch, LAN, protocol and stream the NVR garbled are no 0: read as
// one, Apply would write the platform access off, or another protocol or
// stream. Such an answer is not read and nothing can be applied; an absent
// or empty one reads as before.
TEST_F(NvrGbPage, AGarbledNumberIsNotReadAndNothingIsApplied) {
  const QString notRead =
      "Hint|The NVR's settings could not be read, so nothing can be applied. Open the page again to retry.";
  const struct {
    const char* name;
    const char* enable;
    QString extra;
    bool read;
    const char* sent;  // in the SET of an answer read
  } cases[] = {
      {"a switch that is a word", "on", ids(4), false, nullptr},
      {"a protocol with a suffix", "1", " ProtoCol=\"1x\"" + ids(4), false, nullptr},
      {"a stream past int", "1", " StreamType=\"4294967297\"" + ids(4), false, nullptr},
      {"a LAN index that is no number", "1", " DefaultLanIndex=\"LAN2\"" + ids(4), false, nullptr},
      {"well-formed", "1", " ProtoCol=\"1\" StreamType=\"1\"" + ids(4), true, "StreamType=\"1\""},
      {"an empty protocol", "1", " ProtoCol=\"\"" + ids(4), true, "Enable=\"1\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    w.hideBox();
    enter(gbAnswer(c.enable, c.extra));
    EXPECT_EQ(gb->m_btnSave->isEnabled(), c.read);
    EXPECT_EQ(w.box(), c.read ? QString() : notRead);
    Sent sent;
    apply();
    if (c.read)
      EXPECT_TRUE(sent.texts.value(0).contains(c.sent)) << sent.texts.value(0).left(300).toStdString();
    else
      EXPECT_TRUE(sent.lines.isEmpty()) << sent.texts.value(0).left(200).toStdString();
  }
}
