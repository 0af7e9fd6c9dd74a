// The GB28181 SIP ID dialogs: filling, the length check, the page's verdicts
// and closing, for both twins through one table.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>

#include "nvrconfig/frame_gb28181_dialogs.h"

namespace {

// A page that records what the dialogs hand it and answers as told.
class FakeGbPage : public QWidget, public GB28181SipIDPage {
 public:
  int updateVideoChnSipID(int row, int number, QString id) override {
    calls << QString("chn %1 %2 %3").arg(row).arg(number).arg(id);
    return verdict;
  }
  int updateVideoInputSipID(int row, int number, QString id) override {
    calls << QString("input %1 %2 %3").arg(row).arg(number).arg(id);
    return verdict;
  }
  QStringList calls;
  // What both overrides return, and so what the dialog does after OK: 0 closes it, 1 keeps it open
  // with the message, 2 closes it without one.
  int verdict = 0;
};

GB28181SipIDEntry entry(int number, const char* id) {
  GB28181SipIDEntry e;
  e.number = number;
  std::strncpy(e.sipId, id, sizeof e.sipId - 1);
  return e;
}

// Exactly 20 characters, the one length OK accepts. It ends in a letter, so a check for digits
// only would fail here. left(19) gives the longest ID that is still too short.
const QString k20 = "3402000000132000000A";

// Runs a check on each twin: the channel dialog and the input dialog.
template <class Dlg>
struct Twin {
  // Declared without a general definition: a dialog type added to the list below also needs its
  // own three specializations, or the tests do not link. kind() must match the first word
  // FakeGbPage records.
  static const char* kind();
  static QString message();
  static QString title(int n);
};
template <>
const char* Twin<GB28181EditVideoChnDlg>::kind() { return "chn"; }
template <>
QString Twin<GB28181EditVideoChnDlg>::message() { return "Please enter a valid:Video channel SIP ID"; }
template <>
QString Twin<GB28181EditVideoChnDlg>::title(int n) { return "Video channel SIP ID-Channel" + QString::number(n); }
template <>
const char* Twin<GB28181EditVideoInputDlg>::kind() { return "input"; }
template <>
QString Twin<GB28181EditVideoInputDlg>::message() { return "Please enter a valid:Alarm input SIP ID"; }
template <>
QString Twin<GB28181EditVideoInputDlg>::title(int n) { return "Alarm Input SIP ID-Input" + QString::number(n); }

template <class Dlg>
class GbDialogTest : public ::testing::Test {
 protected:
  // Declared before dlg, whose initializer takes its address. As the parent, it also deletes the
  // dialog when the fixture ends, so no test may delete dlg.
  FakeGbPage page;
  Dlg* dlg = new Dlg(&page);  // the page's child
};

using Dialogs = ::testing::Types<GB28181EditVideoChnDlg, GB28181EditVideoInputDlg>;
TYPED_TEST_SUITE(GbDialogTest, Dialogs);

TYPED_TEST(GbDialogTest, TheFormStandsAtItsFixedPlaces) {
  auto* d = this->dlg;
  EXPECT_EQ(d->size(), QSize(400, 300));
  EXPECT_EQ(d->okButton()->geometry(), QRect(80, 240, 75, 23));
  EXPECT_EQ(d->cancelButton()->geometry(), QRect(254, 242, 71, 21));
  EXPECT_EQ(d->messageLabel()->geometry(), QRect(80, 200, 191, 16));
  EXPECT_EQ(d->closeButton()->geometry(), QRect(360, 0, 31, 23));
  EXPECT_EQ(d->sipIdEdit()->geometry(), QRect(180, 100, 181, 20));
  EXPECT_EQ(d->sipIdEdit()->maxLength(), 20);
  // The color group is named so that the result does not depend on whether the window is active.
  EXPECT_EQ(d->titleLabel()->palette().color(QPalette::Inactive, QPalette::WindowText), QColor(Qt::white));
  EXPECT_FALSE(d->isVisible());
  EXPECT_FALSE(d->isModal());
}

TYPED_TEST(GbDialogTest, FillingShowsTheEntryAndCutsALongStoredId) {
  using T = Twin<TypeParam>;
  auto* d = this->dlg;
  // Without an entry the row passed in is not taken: row() stays 0, not 4.
  d->setSipIDInfo(nullptr, 4, 5);
  EXPECT_EQ(d->row(), 0);
  GB28181SipIDEntry e = entry(12, "1234567890123456789012345");
  // Row and number differ on purpose: the title must use 12 and row() must give 11, so swapped
  // arguments would show. Of the 25 stored characters the field keeps the first 20.
  d->setSipIDInfo(&e, 11, 12);
  EXPECT_EQ(d->titleLabel()->text(), T::title(12));
  EXPECT_EQ(d->sipIdEdit()->text(), "12345678901234567890");
  EXPECT_EQ(d->row(), 11);
  // OK without a change stores the 20 characters shown.
  d->show();
  d->okButton()->click();
  EXPECT_EQ(this->page.calls, (QStringList{QString("%1 11 12 12345678901234567890").arg(T::kind())}));
  EXPECT_FALSE(d->isVisible());
}

TYPED_TEST(GbDialogTest, OkChecksTheLengthAndFollowsThePagesVerdict) {
  using T = Twin<TypeParam>;
  struct Case {
    QString typed;
    int verdict;
    bool reachesPage;
    bool staysOpen;
  };
  const std::vector<Case> cases = {
      {"", 0, false, true},
      {k20.left(19), 0, false, true},
      {k20, 0, true, false},
      {"ab cd,ef.gh!ij-kl?mn", 0, true, false},  // any 20 characters
      {k20, 1, true, true},                      // another entry holds it
      {k20, 2, true, false},                     // stale row: closes, nothing said
  };
  // One dialog serves all the cases in turn, so the order matters: the accepted k20 follows two
  // refused IDs and also proves that their message is gone by the time the dialog closes.
  for (const Case& c : cases) {
    auto* d = this->dlg;
    GB28181SipIDEntry e = entry(3, "");
    d->setSipIDInfo(&e, 2, 3);
    d->show();
    this->page.calls.clear();
    this->page.verdict = c.verdict;
    d->sipIdEdit()->setText(c.typed);
    d->okButton()->click();
    // A wrong length is refused before the page is asked, so nothing is recorded; verdicts 1 and 2
    // can only come after one call.
    EXPECT_EQ(this->page.calls.size(), c.reachesPage ? 1 : 0) << c.typed.toStdString();
    EXPECT_EQ(d->isVisible(), c.staysOpen) << c.typed.toStdString();
    EXPECT_EQ(d->messageLabel()->text(), c.staysOpen ? T::message() : QString()) << c.typed.toStdString();
    d->hide();
  }
}

TYPED_TEST(GbDialogTest, TheFieldRefusesATwentyFirstCharacter) {
  auto* d = this->dlg;
  d->show();
  d->sipIdEdit()->setFocus();
  // Types 23 characters one by one, as a user would; the last three must be dropped without
  // replacing earlier ones.
  QTest::keyClicks(d->sipIdEdit(), k20 + "XYZ");
  EXPECT_EQ(d->sipIdEdit()->text(), k20);
}

TYPED_TEST(GbDialogTest, CancelAndCloseClearTheMessageAndHide) {
  for (int which = 0; which < 2; ++which) {
    auto* d = this->dlg;
    d->show();
    // Five characters make OK show the message first, otherwise finding it empty after closing
    // would prove nothing. They also never reach the page, hence the empty call list at the end.
    d->sipIdEdit()->setText("short");
    d->okButton()->click();
    ASSERT_FALSE(d->messageLabel()->text().isEmpty());
    (which ? d->closeButton() : d->cancelButton())->click();
    EXPECT_FALSE(d->isVisible());
    EXPECT_TRUE(d->messageLabel()->text().isEmpty());
  }
  EXPECT_TRUE(this->page.calls.isEmpty());
}

// The parent here is a bare QWidget that does not implement GB28181SipIDPage, so there is no
// verdict to follow: an ID of the right length is enough to close the dialog.
TEST(GbDialogWithoutPage, OkWithAValidIdOnlyCloses) {
  QWidget plain;
  auto* d = new GB28181EditVideoChnDlg(&plain);
  d->show();
  d->sipIdEdit()->setText(k20);
  d->okButton()->click();
  EXPECT_FALSE(d->isVisible());
}

}  // namespace
