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
  // A page that saves nothing of it is told of a failure only to say what
  // it could not show. A read of the page sent again replaces the one still
  // waiting (as a guard's does): the failure of a read no longer awaited is
  // not told.
  m_reads.send(m_device, params, [this, target, code, hand](const RequestOutcome& o) {
    if (o.taken()) {
      hand(o.text.isNull() ? nullptr : o.text.constData());
      return;
    }
    if (NvrConfigPage* p = page(target)) p->onNvrReadFailed(code, o.sent ? nvrResultOf(o) : -1);
  }, target * 10000 + code);
}
