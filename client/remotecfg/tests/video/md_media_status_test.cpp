// The media information page: one answer per accepted GET 500, the values
// shown per stream, the bitrate-control names and the H265+ rule.
#include <QGroupBox>
#include <QLabel>

#include <gtest/gtest.h>

#include <memory>

#include "devname/media_config_info.h"
#include "md_media_status_widget.h"
#include "md_test_support.h"

using namespace mdt;

namespace {

// The main format, its plus flag and both control names vary; the rest is fixed, with bitrate,
// interval and frame rate differing between the streams so that swapped columns show up. The sub
// stream is H265 with its own plus flag at "1", and its resolution is left empty on purpose to
// show a blank cell.
MediaConfigInfo media(const char* mainFormat, const char* plus, const char* mainControl, const char* subControl) {
  MediaConfigInfo m;
  m.m_mResolution = "1920*1080";
  m.m_mEncodeFormat = mainFormat;
  m.m_mBitRateControl = mainControl;
  m.m_mInitquant = "50";
  m.m_mBitRate = "2048";
  m.m_mFrameRate = "25";
  m.m_sResolution = "";
  m.m_sEncodeFormat = "H265";
  m.m_sBitRateControl = subControl;
  m.m_sInitquant = "30";
  m.m_sBitRate = "512";
  m.m_sFrameRate = "15";
  m.m_H265plus = plus;
  m.m_H265subplus = "1";
  return m;
}

class MediaInfoPage : public ::testing::Test {
 protected:
  void SetUp() override {
    dev = rct::record(0, 6, "CAM6");
    page = std::make_unique<MD_MediaStatus_Widget>(dev.get(), nullptr);
    page->setChannel(-1);
  }
  // Row 0 holds the stream's heading, so the values start at row 1. An empty label leaves nothing
  // between two bars. Call it only once the labels exist, since valueLabel gives null before the
  // first accepted answer.
  QString column(int stream) const {
    QStringList s;
    for (int row = 1; row <= 6; ++row) s << page->valueLabel(stream, row)->text();
    return s.join('|');
  }
  // Members go in reverse order, so the page is destroyed before the record it points to and
  // before the request hooks are reset.
  Sent sent;
  DevInfoPtr dev;
  std::unique_ptr<MD_MediaStatus_Widget> page;
};

}  // namespace

TEST_F(MediaInfoPage, ShowsOneAnswerPerAcceptedRequest) {
  MediaConfigInfo m = media("H264", "0", "VBR", "CBR");
  page->onRefreshUI(&m);
  EXPECT_EQ(page->valueLabel(0, 1), nullptr) << "no request, no controls";
  sent.result = -1;
  page->setDevice(dev.get());
  page->onRefreshUI(&m);
  EXPECT_EQ(page->valueLabel(0, 1), nullptr) << "a refused request allows no refresh";
  sent.result = 0;
  page->setDevice(dev.get());
  // The recorder notes a call before it returns its result, so the refused request is listed too.
  EXPECT_EQ(sent.lines, QStringList({"get 500 ch-1", "get 500 ch-1"}));
  EXPECT_EQ(sent.texts.last(), "(null)");
  page->onRefreshUI(&m);
  ASSERT_NE(page->valueLabel(0, 1), nullptr);
  EXPECT_EQ(page->group()->title(), "Media Info");
  EXPECT_EQ(page->valueLabel(0, 0)->text(), "Main Stream");
  EXPECT_EQ(column(0), "1920*1080|H264|VBR|50|2048|25");
  EXPECT_EQ(column(1), "|H265+|CBR|30|512|15");
  // A second answer is not the page's.
  MediaConfigInfo other = media("H264", "0", "CBR", "CBR");
  other.m_mBitRate = "99";
  page->onRefreshUI(&other);
  EXPECT_EQ(page->valueLabel(0, 5)->text(), "2048");
  page->setDevice(dev.get());
  page->onRefreshUI(&other);
  EXPECT_EQ(page->valueLabel(0, 5)->text(), "99");
}

TEST_F(MediaInfoPage, BitrateControlNamesAndH265Plus) {
  const struct {
    const char* format;
    const char* plus;
    const char* control;
    const char* shownFormat;
    const char* shownControl;
  } cases[] = {
      {"H265", "1", "VBR", "H265+", "VBR"},   {"H265", "0", "CVBR", "H265", "CVBR"},
      {"H265", "", "CBR", "H265", "CBR"},     {"h265", "1", "cbr", "h265", ""},
      {"H265", "2x", "ABR", "H265+", ""},     {"H264", "1", "", "H264", ""},
  };
  // Each accepted request is good for one answer, so every case asks again. The names match by
  // exact case ("cbr" shows nothing), and a flag of "2x" counts as set while "" and "0" do not.
  for (const auto& k : cases) {
    page->setDevice(dev.get());
    MediaConfigInfo m = media(k.format, k.plus, k.control, "VBR");
    page->onRefreshUI(&m);
    EXPECT_EQ(page->valueLabel(0, 2)->text(), k.shownFormat) << k.format << " " << k.plus;
    EXPECT_EQ(page->valueLabel(0, 3)->text(), k.shownControl) << k.control;
  }
}
