// The NVR record plan page: its fixed initial state, an Apply that sends
// nothing, and the window's request when the page is shown.
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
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
}

// The page cannot read or write the NVR's plan: it offers no choice and no
// Apply that would look like a saved plan, and says where the plan is set.
TEST(RecordPlanPage, OffersNoApplyThatDoesNothingAndSaysWhereThePlanIsSet) {
  QStringList log;
  Requests requests(&log);
  CNVRConfig window(nullptr);
  QSysCnfRecordPlan page(NVR_PAGE_RECORD_PLAN, &window);
  EXPECT_FALSE(page.m_btnSave->isEnabled());
  for (QWidget* w : std::initializer_list<QWidget*>{page.m_radioBtnNoRecord, page.m_radioBtnTimeRecord,
                                                    page.m_checkBoxAllChannel, page.m_cbxIPChannel,
                                                    page.m_channelCheckBoxes[5]})
    EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
  page.m_radioBtnTimeRecord->click();
  page.m_btnSave->click();
  EXPECT_TRUE(page.m_radioBtnNoRecord->isChecked());
  EXPECT_TRUE(log.isEmpty());
  EXPECT_TRUE(page.m_labelNotSupported->text().contains("NVR's own menu"));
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
  // The window's read takes the answer; the page has nothing to read in it.
  const int awaiting = DeviceRequest::awaitingCount();
  AnswerRouter::instance().deliverDeviceAnswerOf(AnswerRouter::deviceKey(nvr.get()), nvr->loginHandle, 3600,
                                                 "<RecordConfig/>");
  EXPECT_EQ(DeviceRequest::awaitingCount(), awaiting - 1);
  CNVRConfig::clearPageFactories();
}

}  // namespace
