// The NVR configuration window's reads for its pages: each is a device
// request of the window, whose answer goes to the page it was sent for.
#include "core/dev_info.h"
#include "nvrconfig/nvr_config.h"

void CNVRConfig::sendRead(int target, const DeviceRequest::Params& params, int pageCode) {
  if (!m_device) return;
  const int code = pageCode ? pageCode : params.code;
  m_reads.send(m_device, params, [this, target, code](const RequestOutcome& o) {
    if (!o.sent) return;  // it never left: the page offers nothing it did not read
    NvrConfigPage* p = page(target);
    if (!p) return;
    if (o.taken()) {
      p->onNvrAnswer(code, o.text.isNull() ? nullptr : o.text.constData());
      if (code == 2015) p->updatePageLayout();
      return;
    }
    if (NvrPageGuard* guard = p->readGuard(code)) guard->readFailed(NvrPendingRequest::resultOf(o));
  });
}
