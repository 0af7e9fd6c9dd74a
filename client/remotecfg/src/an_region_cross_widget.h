#pragma once
// AL_HumanDetRegionCross_Widget: the humanoid "Humanoid detection" page with
// two analyses on tabs of their own: region intrusion ("Region", a polygon of
// 3 to 8 points) and line crossing ("CrossBoundary", a two-point line). It
// reads both with GET 1402 (SmartConfig: RegionDetection,
// CrossBoundaryDetection) and writes with SET 1403. Refresh parts: 0 the
// region, 1 the line.
//
// Two forms per analysis: the new form ("RegionDet_V1" / "CrossDet_V1",
// panel kinds 5 and 6) with light and audio alarms, their schedules and an
// IoT section; the old form (kinds 0 and 1) with one alarm time window and an
// alarm duration. A new-form save writes the tab's analysis, then (after
// its success) the IoT section with the IoT command 1523; an old-form save
// writes the old-form analyses the device has, in one document.
//
// IoT section (new-form panels): humanoid tracking ("iot_ptz_track"; written
// also with "SupportHCM"), offline alarm push ("OfflinePushMsg" on a device
// of model type 101) and the red and blue lights alarm ("SUPPORT_IOALARM"),
// read with the IoT command 1522 into the HumanAlarmConfig values of the
// data store.
#include "an_two_panel_page.h"

struct SmartDetectionConfig;

class AL_HumanDetRegionCross_Widget : public AN_TwoPanelPage {
  Q_OBJECT
 public:
  AL_HumanDetRegionCross_Widget(ORV_DEV_INFO* dev, QWidget* parent);

  using AL_AnalysisPage::onRefreshUI;
  void onRefreshUI(int part) override;

 public slots:
  void onSaveBtnClicked() override;
  void onDefaultBtnClicked() override;

 protected:
  void sendRequests() override;
  QString groupTitle() const override { return tr("Humanoid detection"); }
  void initUI() override;

 private:
  void showPart(AL_ItemWidgetFactory* panel, const SmartDetectionConfig& c, bool region);
  void showIotSection(AL_ItemWidgetFactory* panel);
  bool pushShown() const;
  // The element of one analysis from its panel (new or old form).
  QStringList newFormElement(AL_ItemWidgetFactory* panel, bool region);
  QStringList oldFormElement(AL_ItemWidgetFactory* panel, bool region);
  QByteArray iotDocument(AL_ItemWidgetFactory* panel) const;
  // After a SET 1403 the camera took: the saved tab's drawing (both tabs'
  // in the old form) leaves the preview.
  void clearSavedDrawing(bool newRegion, bool newLine);
  void setDefaults(AL_ItemWidgetFactory* panel, const SmartDetectionConfig& c, bool region, bool newForm);
};
