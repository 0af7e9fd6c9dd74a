// The media page frame: the SET text writer, the answer-pending flag of the
// GET 500 pages, the capability copy, the result boxes of each page family
// and the skinned buttons.
#include <QComboBox>
#include <QGroupBox>
#include <QResizeEvent>

#include <gtest/gtest.h>

#include <algorithm>

#include <memory>

#include "core/globals.h"
#include "dialog_support.h"
#include "md_page_frame.h"
#include "widgets/push_button.h"

using namespace rct;

namespace {

// A media page that exposes the frame's protected helpers.
class FramePage : public MD_MediaPage {
 public:
  using MD_MediaPage::MD_MediaPage;
  using MD_MediaPage::beginBuild;
  using MD_MediaPage::keepCapability;
  using MD_MediaPage::makeBorderlessGroup;
  using MD_MediaPage::makeButton;
  using MD_MediaPage::makeCombo;
  using MD_MediaPage::makeGroup;
  using MD_MediaPage::requestMediaConfig;
  using MD_MediaPage::saveSet;
  using MD_MediaPage::showResult;
  using MD_MediaPage::takeAnswer;
  void stopPreview() override { ++stops; }
  int stops = 0;
};

// Every message a page shows, as "title|text".
struct Messages {
  Messages() {
    MD_MediaPage::setMessageSink([this](QWidget*, const QString& t, const QString& x) { shown << t + "|" + x; });
  }
  ~Messages() { MD_MediaPage::setMessageSink(nullptr); }
  QStringList shown;
};

}  // namespace

TEST(MdXmlText, LinesAttributesAndEscaping) {
  MdXmlText t;
  t.line("<Video>").open("Capture").attr("Brightness", 128).attr("XOffset", "").close().line("</Video>");
  EXPECT_EQ(t.text(), "<Video>\n<Capture\nBrightness=\"128\"\nXOffset=\"\" />\n</Video>");
  // Nested groups: each element on its own line, its closing on the next.
  MdXmlText n;
  n.line("<Encode>").open("EncodeConfig").attr("Stream", "1").close().open("AdvanceEncodeConfig").attr("A", 0).close();
  n.line("</Encode>");
  EXPECT_EQ(n.text(), "<Encode>\n<EncodeConfig\nStream=\"1\" />\n<AdvanceEncodeConfig\nA=\"0\" />\n</Encode>");
  // A typed or received value never changes the document.
  MdXmlText e;
  e.open("Capture").attr("VideoFormat", "P\"AL<&>' x").close();
  EXPECT_EQ(e.text(), "<Capture\nVideoFormat=\"P&quot;AL&lt;&amp;&gt;' x\" />");
  EXPECT_EQ(e.bytes(), e.text().toUtf8());
  EXPECT_FALSE(e.text().contains('\r'));
}

TEST(MdMediaPage, AnswerPendingOncePerAcceptedRequest) {
  DevInfoPtr dev = record(0, 7, "CAM7");
  FramePage page(dev.get(), nullptr);
  page.setChannel(2);
  int result = 0;
  QStringList sent;
  RemoteCfgRequest::sdk().localGet = [&](int h, int code, const char* text, int ch) {
    sent << QString("get %1 h%2 ch%3 %4").arg(code).arg(h).arg(ch).arg(text ? "text" : "none");
    return result;
  };
  EXPECT_FALSE(page.takeAnswer()) << "no request yet";
  EXPECT_EQ(page.requestMediaConfig(), 0);
  EXPECT_EQ(sent, QStringList({"get 500 h7 ch2 none"}));
  EXPECT_TRUE(page.answerPending());
  EXPECT_TRUE(page.takeAnswer());
  EXPECT_FALSE(page.takeAnswer()) << "a second answer is not the page's";
  // A refused request (and a positive one, which is not 0) sets nothing.
  for (int r : {-3, 1}) {
    result = r;
    EXPECT_EQ(page.requestMediaConfig(), r);
    EXPECT_FALSE(page.takeAnswer()) << r;
  }
  RemoteCfgRequest::resetSdk();
  // No device: nothing is sent (told as a device no longer there), nothing is pending.
  FramePage orphan(nullptr, nullptr);
  EXPECT_EQ(orphan.requestMediaConfig(), RequestOutcome::kDeviceGone);
  EXPECT_FALSE(orphan.answerPending());
}

TEST(MdMediaPage, CapabilityCopyIsTheFramesOwnAndStopsThePreviews) {
  FramePage page(nullptr, nullptr);
  EXPECT_EQ(page.keepCapability(nullptr), -1);
  EXPECT_EQ(page.capabilityCopy(), nullptr);
  EXPECT_EQ(page.stops, 0);
  auto cap = std::make_unique<DeviceCapability>();
  cap->video_mask = true;
  EXPECT_EQ(page.keepCapability(cap.get()), 0);
  ASSERT_NE(page.capabilityCopy(), nullptr);
  const DeviceCapability* first = page.capabilityCopy();
  cap.reset();  // the dialog's record may go; the copy stays
  EXPECT_TRUE(page.capabilityCopy()->video_mask);
  DeviceCapability other;
  other.ircut_setting = true;
  EXPECT_EQ(page.keepCapability(&other), 0);
  EXPECT_EQ(page.capabilityCopy(), first) << "assigned, not made again";
  EXPECT_FALSE(page.capabilityCopy()->video_mask);
  EXPECT_TRUE(page.capabilityCopy()->ircut_setting);
  EXPECT_EQ(page.stops, 2);
}

TEST(MdMediaPage, ResultBoxesByPageFamily) {
  FramePage page(nullptr, nullptr);
  using S = MD_MediaPage::ResultStyle;
  const struct {
    S style;
    int result;
    const char* shown;  // "" for no box
  } cases[] = {
      {S::Capture, -1, "Error|Configuration failure"},   {S::Capture, 0, "Success|Configuration success"},
      {S::Capture, 5, "Success|Configuration success"},  {S::Common, -2, "Error|Configuration failure"},
      {S::Common, 0, "Successe|Configuration successe"}, {S::FailureOnly, -1, "Error|Configuration failure"},
      {S::FailureOnly, 0, ""},                           {S::Storage, -1, "Error|Configuration failed"},
      {S::Storage, 0, "|Configuration successful"},
  };
  for (const auto& c : cases) {
    Messages m;
    page.showResult(c.result, c.style);
    EXPECT_EQ(m.shown, *c.shown ? QStringList({c.shown}) : QStringList()) << static_cast<int>(c.style) << " " << c.result;
  }
}

TEST(MdMediaPage, SetCarriesTheTextAndChannel) {
  DevInfoPtr dev = record(0, 4, "CAM4");
  FramePage page(dev.get(), nullptr);
  page.setChannel(-1);
  QString got;
  RemoteCfgRequest::sdk().localSet = [&](int h, int code, const char* text, int ch) {
    got = QString("%1 h%2 ch%3 %4").arg(code).arg(h).arg(ch).arg(QString::fromUtf8(text));
    return -4;
  };
  MdXmlText t;
  t.open("X").attr("A", "\xc3\xa9").close();
  Messages m;
  EXPECT_LT(page.saveSet(524, t.bytes(), MD_MediaPage::ResultStyle::FailureOnly), 0);
  EXPECT_EQ(got, QString::fromUtf8("524 h4 ch-1 <X\nA=\"\xc3\xa9\" />"));
  EXPECT_EQ(m.shown, QStringList("Error|Configuration failure")) << "a save that did not leave says so";
  RemoteCfgRequest::resetSdk();
}

TEST(MdMediaPage, ButtonsGroupsAndBuildFlag) {
  const QString appDir = g_appDirPath;
  g_appDirPath = "/opt/k";
  FramePage page(nullptr, nullptr);
  PushButton* save = page.makeButton("Save");
  PushButton* def = page.makeButton("Default", 105, 23);
  PushButton* fixed = page.makeButton("Keep", 90, 23, false);
  EXPECT_EQ(save->parent(), &page);
  EXPECT_EQ(save->imageName(), "/opt/k/Skin/Default/MainWinodw/mw_button");
  EXPECT_EQ(def->size(), QSize(105, 23));
  page.resize(800, 600);
  QResizeEvent e(QSize(800, 600), QSize(10, 10));
  QCoreApplication::sendEvent(&page, &e);
  // The common size on a screen narrower than 2560 pixels, wider where the
  // text needs it; a button that does not follow resizes keeps its own.
  EXPECT_EQ(def->size(), QSize(std::max(75, def->fontMetrics().horizontalAdvance("Default") + 16), 23));
  EXPECT_EQ(save->size(), QSize(75, 23));
  EXPECT_EQ(fixed->size(), QSize(90, 23));
  EXPECT_EQ(page.makeGroup("Media Info")->styleSheet(), "QGroupBox::title{color:green;}");
  EXPECT_EQ(page.makeBorderlessGroup()->styleSheet(), "QGroupBox {border:none;}");
  QComboBox* box = page.makeCombo({"Disable", "Enable"});
  EXPECT_EQ(box->count(), 2);
  EXPECT_EQ(box->itemText(1), "Enable");
  EXPECT_FALSE(page.controlsBuilt());
  EXPECT_TRUE(page.beginBuild());
  EXPECT_FALSE(page.beginBuild());
  EXPECT_TRUE(page.controlsBuilt());
  g_appDirPath = appDir;
}
