// The NVR record plan page: its fixed initial state, an Apply that sends
// nothing, and the window's request when the page is shown.
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include "frame_support.h"
#include "video_record_plan.h"

using namespace nvrt;

namespace {

TEST(RecordPlanPage, StartsWithChannelOneAndNoRecordingAndApplySendsNothing) {
  QStringList log;
  Requests requests(&log);
  CNVRConfig window(nullptr);
  QSysCnfRecordPlan page(NVR_PAGE_RECORD_PLAN, &window);
  EXPECT_EQ(page.m_cbxIPChannel->count(), 12);
  EXPECT_EQ(page.m_cbxIPChannel->currentIndex(), 0);
  EXPECT_TRUE(page.m_radioBtnNoRecord->isChecked());
  EXPECT_FALSE(page.m_radioBtnTimeRecord->isChecked());
  int checked = 0;
  for (QCheckBox* box : page.m_channelCheckBoxes) checked += box->isChecked() ? 1 : 0;
  EXPECT_EQ(checked, 1);
  EXPECT_TRUE(page.m_channelCheckBoxes[0]->isChecked());
  EXPECT_EQ(page.m_channelCheckBoxes[0]->text(), "01");
  // Channel 17 opens the second row of boxes, 33 the third.
  int row, col, rs, cs;
  page.gridLayout->getItemPosition(page.gridLayout->indexOf(page.m_channelCheckBoxes[16]), &row, &col, &rs, &cs);
  EXPECT_EQ(QPoint(col, row), QPoint(1, 7));
  page.gridLayout->getItemPosition(page.gridLayout->indexOf(page.m_channelCheckBoxes[47]), &row, &col, &rs, &cs);
  EXPECT_EQ(QPoint(col, row), QPoint(16, 8));
  page.m_radioBtnTimeRecord->click();
  EXPECT_FALSE(page.m_radioBtnNoRecord->isChecked());
  page.m_btnSave->click();
  EXPECT_TRUE(log.isEmpty());
}

TEST(RecordPlanPage, TheWindowAsksFor3600AndTheAnswerReachesNoPage) {
  registerNvrVideoPages();
  QStringList log;
  Requests requests(&log);
  CNVRConfig window(nullptr);
  DevInfoPtr nvr = nvrRecord(1, "10.0.0.9", 4);
  window.prepareOpen(nvr.get(), 1, NVR_GROUP_RECORD);
  EXPECT_EQ(log.last(), "get 3600 ch-1");
  EXPECT_NE(dynamic_cast<QSysCnfRecordPlan*>(window.currentPageWidget()), nullptr);
  window.onDeviceResponse(nvr.get(), "<RecordConfig/>", 3600);
  CNVRConfig::clearPageFactories();
}

}  // namespace
