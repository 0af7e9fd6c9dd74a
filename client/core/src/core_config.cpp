/*
 * Keeps the process's one configuration pointer and answers from a built-in fallback while it is
 * null, so coreConfig() never returns null.
 */
#include "core/core_config.h"

#include <QObject>
#include <atomic>

namespace {

// Answers as the configuration does when nothing could be read.
class FallbackConfig : public CoreConfig {
 public:
  QString defaultGroupName() override { return QObject::tr("Default"); }
  QString appTitle() override { return QString(); }
  int configItemInt(int item, int* out) override {
    if (out) {
      switch (item) {
        case CFG_ITEM_HWACCEL: *out = 0; break;
        case CFG_ITEM_MULTI_THREAD_DECODE: *out = 1; break;
        case CFG_ITEM_PLAY_MODE: *out = 0; break;
        default: break;
      }
    }
    // Failure is reported even when a default was filled in; an unlisted item leaves *out as the
    // caller set it.
    return -1;
  }
  QString videoPath() override { return QString(); }
  int logLevel() override { return 0; }
};

FallbackConfig g_fallback;
std::atomic<CoreConfig*> g_config{nullptr};

}  // namespace

// The object is not owned here, so it must outlive its use.
void setCoreConfig(CoreConfig* config) { g_config.store(config); }

CoreConfig* coreConfig() {
  CoreConfig* c = g_config.load();
  return c ? c : &g_fallback;
}
