#pragma once
// AL_VehicleDetRegionCoss_Widget: the "Vehicle shape detection" page. Two
// tabs: vehicle region intrusion ("Region", panel kind 10, a polygon of 3 to
// 8 points) and vehicle line crossing ("CrossBoundary", kind 11, a two-point
// line), each with its own switch, direction, sensitivity, light and audio
// alarms and display options; both share the device's alarm-push schedule.
// It reads GET 1412 (SmartConfig: VehicleRegion, VehicleCrossBoundary,
// VehicleShapeAlarmPushTime) and writes the part of the tab shown with
// SET 1413. Refresh parts: 10 the region, 11 the line.
#include "an_two_panel_page.h"

struct VehicleShapeConfig;

class AL_VehicleDetRegionCoss_Widget : public AN_TwoPanelPage {
  Q_OBJECT
 public:
  AL_VehicleDetRegionCoss_Widget(ORV_DEV_INFO* dev, QWidget* parent);

  using AL_AnalysisPage::onRefreshUI;
  void onRefreshUI(int part) override;

 public slots:
  void onSaveBtnClicked() override;
  void onDefaultBtnClicked() override;

 protected:
  void sendRequests() override;
  QString groupTitle() const override { return tr("Vehicle detection"); }
  void initUI() override;

 private:
  void showPart(AL_ItemWidgetFactory* panel, const VehicleShapeConfig& v, bool region);
  // The part of the current tab: 1 region, 2 line, 0 none.
  int currentPart() const;
};
