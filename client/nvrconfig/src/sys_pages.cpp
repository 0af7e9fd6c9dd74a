// The NVR user and system pages' registration: general (1), user (2),
// time (3), information (13), maintain (14) and disk (16) register their
// factories here (CNVRConfig::setPageFactory).
#include <QObject>

#include "nvrconfig/nvr_config.h"
#include "sys_general_setting.h"
#include "sys_maintain_setting.h"
#include "sys_page_host.h"
#include "sys_peripheral_setting.h"
#include "sys_system_info.h"
#include "sys_time_setting.h"
#include "sys_user_setting.h"

namespace {

// What the pages read of the window, read from the window at every use.
class WindowPageHost : public QObject, public NvrSysPageHost {
 public:
  explicit WindowPageHost(CNVRConfig* window) : QObject(window), m_window(window) {
    setObjectName(QStringLiteral("nvrSysPageHost"));
  }
  ORV_DEV_INFO* nvrDevice() const override { return m_window->device(); }
  QNvrWebMessageBox* nvrMessageBox() const override { return m_window->messageBox(); }
  QString nvrCloudPassword() const override { return m_window->cloudPassword(); }

 private:
  CNVRConfig* m_window;
};

// One host per window, a child of it.
NvrSysPageHost* hostOf(CNVRConfig* window) {
  for (QObject* child : window->children())
    if (auto* host = dynamic_cast<WindowPageHost*>(child)) return host;
  return new WindowPageHost(window);
}

template <typename Page>
void registerPage(int id) {
  CNVRConfig::setPageFactory(
      id, [](int pageId, CNVRConfig* window) -> NvrConfigPage* { return new Page(pageId, window, hostOf(window)); });
}

}  // namespace

void registerNvrSystemPages() {
  registerPage<QSysCnfGeneralSetting>(NVR_PAGE_GENERAL);
  registerPage<QSysCnfUserSetting>(NVR_PAGE_USER);
  registerPage<QSysCnfTimeSetting>(NVR_PAGE_TIME);
  registerPage<QSysCnfSystemInfo>(NVR_PAGE_SYSTEM_INFO);
  registerPage<QSynCnfMaintainSetting>(NVR_PAGE_MAINTAIN);
  registerPage<QSysCnfPeripheralSetting>(NVR_PAGE_DISK);
}
