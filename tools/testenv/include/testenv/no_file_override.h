// A folder's modes hold for the calling thread, also when the tests run as
// root: while a NoFileOverride lives, this thread's effective capabilities
// lack the power to create, write or look into files and folders against
// their modes (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH), as any user's
// process does. Only this thread: a file another thread opens meanwhile is
// opened with root's powers. Without root it changes nothing (the modes
// hold anyway).
#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace testenv {

class NoFileOverride {
 public:
  NoFileOverride() {
    if (::geteuid() != 0) {
      active_ = true;
      return;
    }
    if (::syscall(SYS_capget, &header_, saved_) != 0) return;
    __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
    lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    lowered_ = active_ = ::syscall(SYS_capset, &header_, lowered) == 0;
  }
  ~NoFileOverride() { lift(); }
  NoFileOverride(const NoFileOverride&) = delete;
  NoFileOverride& operator=(const NoFileOverride&) = delete;

  // Whether the modes hold for this thread now.
  bool active() const { return active_; }
  // Root's powers back (at once, before the end of the case).
  void lift() {
    if (lowered_) ::syscall(SYS_capset, &header_, saved_);
    lowered_ = active_ = false;
  }

 private:
  __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct saved_[2] = {};
  bool lowered_ = false;
  bool active_ = false;
};

}  // namespace testenv
