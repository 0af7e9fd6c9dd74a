/*
 * Hands RemoteConfigSetting one factory each for page numbers 301 and 303 to 307, so the dialog
 * can create these pages without knowing their classes. The registration has to run before the
 * dialog needs one of them. Every factory passes the device and parent straight to the page's
 * constructor and ignores the capability argument.
 */
#include "remotecfg/st_pages.h"

#include "remotecfg/remote_config_setting.h"
#include "st_audio_code_widget.h"
#include "st_audio_collect_widget.h"
#include "st_fill_light_widget.h"
#include "st_pic_capture_widget.h"
#include "st_privacy_hide_widget.h"
#include "st_time_title_widget.h"

// The storage pages (snapshot, recording, scheduled recording and storage
// settings) are complete pages of their own that the dialog does not file.
void registerMediaStorageConfigPages() {
  RemoteConfigSetting::setPageFactory(301, [](ORV_DEV_INFO* dev, QWidget* parent, DeviceCapability*) {
    return new MD_TimeTitle_Widget(dev, parent);
  });
  RemoteConfigSetting::setPageFactory(303, [](ORV_DEV_INFO* dev, QWidget* parent, DeviceCapability*) {
    return new MD_PicCapture_Widget(dev, parent);
  });
  RemoteConfigSetting::setPageFactory(304, [](ORV_DEV_INFO* dev, QWidget* parent, DeviceCapability*) {
    return new MD_AudioCollect_Widget(dev, parent);
  });
  RemoteConfigSetting::setPageFactory(305, [](ORV_DEV_INFO* dev, QWidget* parent, DeviceCapability*) {
    return new MD_AudioCode_Widget(dev, parent);
  });
  // The capability record this page needs for choosing its rows reaches it through setDeviceInfo,
  // not through this factory.
  RemoteConfigSetting::setPageFactory(306, [](ORV_DEV_INFO* dev, QWidget* parent, DeviceCapability*) {
    return new MD_FillLight_Widget(dev, parent);
  });
  RemoteConfigSetting::setPageFactory(307, [](ORV_DEV_INFO* dev, QWidget* parent, DeviceCapability*) {
    return new MD_PrivacyHide_Widget(dev, parent);
  });
}
