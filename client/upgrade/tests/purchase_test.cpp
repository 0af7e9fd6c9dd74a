// The purchase guidance dialog: the answers of the purchase-link request
// (link, already bought, failure), expiry and retry, the purchase signal on
// closing, and the QR code read back with zbarimg as a phone would.
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "cloudsim/testing/cloudsim_process.h"
#include "core/module_signal_ctrl.h"
#include "function/kalmora_client_function.h"
#include "login/qr_code_widget.h"
#include "testenv/wait_until.h"
#include "upgrade/purchase_guidance_dlg.h"

namespace {

// What a phone reads from the widget as it is painted now ("" when nothing).
QString scan(QWidget* code) {
  const QString zbar = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
  if (zbar.isEmpty()) return QStringLiteral("<no zbarimg>");
  const QImage shot = code->grab().toImage();
  // A printed code has a quiet zone; the widget paints none, the paper around it is white.
  QImage page(shot.width() * 4 + 160, shot.height() * 4 + 160, QImage::Format_RGB32);
  page.fill(Qt::white);
  QPainter p(&page);
  p.drawImage(QRect(80, 80, shot.width() * 4, shot.height() * 4), shot);
  p.end();
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("code.png"));
  page.save(file);
  QProcess proc;
  proc.start(zbar, {QStringLiteral("--raw"), QStringLiteral("-q"), file});
  if (!proc.waitForFinished(20000)) return QString();
  return QString::fromUtf8(proc.readAllStandardOutput()).trimmed();
}

class Purchase : public ::testing::Test {
 protected:
  void SetUp() override {
    dlg = new PurchaseGuidanceDlg();
    dlg->setDeviceInfo(QStringLiteral("Porch"), QStringLiteral("SN1001"), QStringLiteral("1001"));
    dlg->widget->setStatus(1);  // loading (the client core is not part of this test)
    dlg->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg));
  }
  void TearDown() override { delete dlg; }
  PurchaseGuidanceDlg* dlg = nullptr;
};

TEST_F(Purchase, TheLinkIsShownAsACodeAPhoneCanRead) {
  const QString link = QStringLiteral("http://127.0.0.1:18080/mall/purchase?deviceSn=SN1001&lang=en");
  dlg->slotGetPurchaseGuidanceQRCodeResult(0, QString(), link, 30);
  EXPECT_EQ(dlg->widget->status(), 2);
  EXPECT_EQ(dlg->widget->validTime(), 1800000);
  EXPECT_EQ(dlg->okBtn->text(), QStringLiteral("OK"));
  EXPECT_EQ(dlg->devSNLb->text(), QStringLiteral("device SN:SN1001"));
  EXPECT_EQ(dlg->devNameLb->text(), QStringLiteral("device name:Porch"));
  EXPECT_EQ(scan(dlg->widget), link);

  // A later answer (nothing is loading any more) is dropped.
  dlg->slotGetPurchaseGuidanceQRCodeResult(0, QString(), QStringLiteral("http://other"), 30);
  EXPECT_EQ(dlg->widget->qrCodeText(), link);

  // Once expired, the code carries no link and the button retries.
  dlg->widget->expireNow();
  EXPECT_EQ(dlg->widget->status(), 7);
  EXPECT_TRUE(dlg->isRetryMode());
  EXPECT_EQ(dlg->okBtn->text(), QStringLiteral("Retry"));
  EXPECT_NE(scan(dlg->widget), link);
}

// The validity the cloud grants is minutes: a long one (30 days) keeps the
// code on show (a timer holds at most about 24 days, which it then gets)
// instead of overflowing into a code expired at once.
TEST_F(Purchase, ALongValidityKeepsTheCodeOnShow) {
  const QString link = QStringLiteral("http://127.0.0.1:18080/mall/purchase?deviceSn=SN1001");
  dlg->slotGetPurchaseGuidanceQRCodeResult(0, QString(), link, 30 * 24 * 60);
  EXPECT_EQ(dlg->widget->status(), 2);
  EXPECT_GT(dlg->widget->validTime(), 24 * 24 * 3600 * 1000);
  EXPECT_FALSE(waitUntil([&] { return dlg->widget->status() != 2; }, 300)) << "the code expired at once";
  EXPECT_FALSE(dlg->isRetryMode());
}

TEST_F(Purchase, AnswersWithoutALink) {
  QSignalSpy bought(ModuleSignalCtrl::getInstance(), &ModuleSignalCtrl::signalDevice4GPurchased);
  // Already bought: announced at once, the dialog stays loading with the message.
  dlg->slotGetPurchaseGuidanceQRCodeResult(30600406, QStringLiteral("already purchased"), QString(), 0);
  EXPECT_EQ(bought.count(), 1);
  EXPECT_EQ(bought.at(0).at(0).toString(), QStringLiteral("SN1001"));
  EXPECT_EQ(bought.at(0).at(1).toString(), QStringLiteral("1001"));
  EXPECT_EQ(dlg->widget->status(), 1);
  EXPECT_EQ(dlg->errorHintLb->text(), QStringLiteral("already purchased"));
  EXPECT_FALSE(dlg->isRetryMode());
  // Any other failure: veiled code, retry; the cloud's message as it stands.
  const QString marked = QStringLiteral("<img src='/etc/hosts'><a href='http://evil.example/'>busy</a>");
  dlg->slotGetPurchaseGuidanceQRCodeResult(500, marked, QString(), 0);
  EXPECT_EQ(dlg->errorHintLb->textFormat(), Qt::PlainText);
  EXPECT_EQ(dlg->errorHintLb->text(), marked);
  EXPECT_EQ(dlg->widget->status(), 6);
  EXPECT_TRUE(dlg->isRetryMode());
  EXPECT_EQ(dlg->okBtn->text(), QStringLiteral("Retry"));
  // Closing in retry mode announces nothing.
  QTest::mouseClick(dlg->btnClose, Qt::LeftButton);
  EXPECT_EQ(bought.count(), 1);
  EXPECT_FALSE(dlg->isVisible());
}

TEST_F(Purchase, ClosingWithOkAnnouncesAPossiblePurchase) {
  QSignalSpy bought(ModuleSignalCtrl::getInstance(), &ModuleSignalCtrl::signalDevice4GPurchased);
  dlg->slotGetPurchaseGuidanceQRCodeResult(0, QString(), QStringLiteral("http://x/buy"), 5);
  QTest::mouseClick(dlg->okBtn, Qt::LeftButton);
  EXPECT_EQ(bought.count(), 1);
  EXPECT_EQ(dlg->result(), QDialog::Accepted);
}

// Against cloudsim, with the client core signed in to an account of two cameras. The
// purchase-link answers name no device: each dialog takes only the answer to
// its own request.
class PurchaseAgainstCloud : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(cloud.Start(&error)) << error;
    auto camera = [](int id, const char* sn) {
      return QJsonObject{{"devId", id},         {"devSn", sn},        {"devName", sn},       {"devType", 1},
                         {"devSubType", 3},     {"devChannelCount", 1}, {"devChannelStates", "1"},
                         {"devIsOnline", 1},    {"isCorrectPassword", 1}, {"groupName", "Home"},
                         {"supportPlatform", 1}, {"feature", 0},      {"ownerId", "10001"},  {"groupId", 7}};
    };
    const QJsonObject state{
        {"accounts", QJsonArray{QJsonObject{{"userId", "10001"},
                                            {"userName", "buyer@example.com"},
                                            {"password", "buy-pass"},
                                            {"nickName", "Buyer"},
                                            {"engineer", QJsonObject{{"identity", 0}, {"engineerStatus", 0}}}}}},
        {"tokenLifetime", 3600},
        {"groups", QJsonArray{QJsonObject{{"groupName", "Home"}, {"seq", 1}}}},
        {"devices", QJsonArray{camera(1001, "SN-YARD"), camera(1002, "SN-DOOR")}},
        {"sharePermissions", QJsonArray()}};
    ASSERT_EQ(cloud.Put("/_control/state", QJsonDocument(state).toJson(QJsonDocument::Compact).toStdString()).status,
              200);
    ::setenv("KALMORA_CLOUD_URL", cloud.BaseUrl().c_str(), 1);
    core = new KalmoraClientFunction(&sink);
    QString msg;
    ASSERT_EQ(core->login(LoginPassword, QStringLiteral("buyer@example.com"), QStringLiteral("buy-pass"), msg), 0)
        << msg.toStdString();
  }
  // From now on every answer is noted, on the GUI thread after the dialogs
  // took it (their connections are older).
  void noteAnswers() {
    QObject::connect(core, &KalmoraClientFunction::signalGetPurchaseGuidanceQRCodeResult, &sink,
                     [this](int, QString, QString link, int) { links.push_back(link.toStdString()); });
  }
  void TearDown() override {
    delete core;
    ::unsetenv("KALMORA_CLOUD_URL");
    cloud.Stop();
  }
  std::string linkFor(const char* sn) const { return cloud.BaseUrl() + "/mall/purchase?deviceSn=" + sn; }

  cloudsim_testing::CloudSimProcess cloud;
  QWidget sink;
  KalmoraClientFunction* core = nullptr;
  std::vector<std::string> links;  // every answer, in order
};

TEST_F(PurchaseAgainstCloud, ADialogTakesOnlyTheAnswerToItsOwnRequest) {
  // The first device's answer is slow; its dialog is closed before it comes.
  ASSERT_EQ(cloud.Post("/_control/script",
                       R"({"path":"/kalmora-mall/iot/pc/commodity/purchase/qr_code","action":"delay","delayMs":1500})")
                .status,
            200);
  auto* first = new PurchaseGuidanceDlg();
  first->setDeviceInfo(QStringLiteral("Yard"), QStringLiteral("SN-YARD"), QStringLiteral("1003"));
  noteAnswers();
  delete first;
  PurchaseGuidanceDlg next;
  next.setDeviceInfo(QStringLiteral("Front door"), QStringLiteral("SN-DOOR"), QStringLiteral("1001"));
  next.show();
  ASSERT_TRUE(waitUntil([&] { return links.size() >= 1; }, 20000)) << "no answer";
  EXPECT_EQ(links[0], linkFor("SN-YARD"));
  EXPECT_EQ(next.widget->status(), 1) << "the answer for SN-YARD was taken: "
                                      << next.widget->qrCodeText().toStdString();
  ASSERT_TRUE(waitUntil([&] { return links.size() >= 2; }, 20000)) << "one answer of two";
  EXPECT_EQ(next.widget->status(), 2);
  EXPECT_EQ(next.widget->qrCodeText().toStdString(), linkFor("SN-DOOR"));
  EXPECT_EQ(next.devSNLb->text(), QStringLiteral("device SN:SN-DOOR"));

  // A retry after the code expired takes the retry's answer, not a repeat of
  // the first.
  next.widget->expireNow();
  ASSERT_TRUE(next.isRetryMode());
  QTest::mouseClick(next.okBtn, Qt::LeftButton);
  EXPECT_EQ(next.widget->status(), 1);
  ASSERT_TRUE(waitUntil([&] { return links.size() >= 3; }, 20000));
  EXPECT_EQ(next.widget->status(), 2);
  EXPECT_EQ(next.widget->qrCodeText().toStdString(), linkFor("SN-DOOR"));
}

}  // namespace
