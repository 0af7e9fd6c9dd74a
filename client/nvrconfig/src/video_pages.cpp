// The NVR video pages' registration: stream (5), channel OSD (6) and
// record plan (11).
#include "nvrconfig/nvr_config.h"
#include "video_preview_setting.h"
#include "video_record_plan.h"
#include "video_stream_setting.h"

// Hands CNVRConfig one factory per page id. The lambdas capture nothing and build a page from the
// id and window they are given, so no page exists until its factory is called.
void registerNvrVideoPages() {
  CNVRConfig::setPageFactory(NVR_PAGE_STREAM, [](int id, CNVRConfig* w) -> NvrConfigPage* {
    return new QSysCnfStreamSetting(id, w);
  });
  CNVRConfig::setPageFactory(NVR_PAGE_PREVIEW, [](int id, CNVRConfig* w) -> NvrConfigPage* {
    return new QSysCnfPreviewSetting(id, w);
  });
  CNVRConfig::setPageFactory(NVR_PAGE_RECORD_PLAN, [](int id, CNVRConfig* w) -> NvrConfigPage* {
    return new QSysCnfRecordPlan(id, w);
  });
}
