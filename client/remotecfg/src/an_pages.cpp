#include "remotecfg/an_pages.h"

#include "an_face_rec_widget.h"
#include "an_high_parabola_widget.h"
#include "an_human_detection_widget.h"
#include "an_humanoid_alarm_widget.h"
#include "an_license_plate_widget.h"
#include "an_region_cross_widget.h"
#include "an_vehicle_widget.h"
#include "remotecfg/remote_config_setting.h"

namespace {
template <class Page>
void registerPage(int id) {
  RemoteConfigSetting::setPageFactory(
      id, [](ORV_DEV_INFO* dev, QWidget* parent, DeviceCapability*) -> RemoteCfg_Widget* { return new Page(dev, parent); });
}
}  // namespace

void registerAnalysisConfigPages() {
  registerPage<AL_HumanDetRegionCross_Widget>(252);
  registerPage<AL_FaceRec_Widget>(253);
  registerPage<AL_LicensePlate_Widget>(254);
  registerPage<AL_HumanDetection_Widget>(255);
  registerPage<AL_HumanoidAlarm_Widget>(256);
  registerPage<AL_HighParabola_Widget>(257);
  registerPage<AL_VehicleDetRegionCoss_Widget>(258);
}
