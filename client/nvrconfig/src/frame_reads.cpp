// The NVR configuration window's reads for its pages: each is a device
// request, whose answer goes to the page it was sent for.
#include "core/dev_info.h"
#include "nvrconfig/nvr_config.h"

void CNVRConfig::sendRead(int target, const DeviceRequest::Params& params, int pageCode) {
  if (!m_device) return;
  const int code = pageCode ? pageCode : params.code;
  // The text of an answer the NVR took, to the page (looked up again: the
  // answer comes later).
  auto hand = [this, target, code](const char* text) {
    if (NvrConfigPage* p = page(target)) {
      p->onNvrAnswer(code, text);
      if (code == 2015) p->updatePageLayout();
    }
  };
  NvrConfigPage* to = page(target);
  if (NvrPageGuard* guard = to ? to->readGuard(code) : nullptr) {
    // A page that saves what it read reads through its guard, which tells a
    // refused or unanswered read.
    guard->read(m_device, params, hand);
    return;
  }
  // A page that saves nothing of it has no failure to tell.
  m_reads.send(m_device, params, [hand](const RequestOutcome& o) {
    if (o.taken()) hand(o.text.isNull() ? nullptr : o.text.constData());
  });
}
