#pragma once
// The client configuration as the core services read it.
//
// The configuration object belongs to the application layer, which sits above
// this library; at start-up it installs an implementation of CoreConfig with
// setCoreConfig(). Until then (and in tests) a built-in source answers with the
// documented fall-back values: no configured paths, the translated "Default"
// group name, an empty application title and the fill-in values of getConfigItem
// for a read that fails.
#include <QString>

// Configuration item numbers used by the core services.
enum CoreConfigItem {
  CFG_ITEM_PATHS = 2,
  CFG_ITEM_HWACCEL = 6,
  CFG_ITEM_MULTI_THREAD_DECODE = 7,
  CFG_ITEM_PLAY_MODE = 9,
};

class CoreConfig {
 public:
  virtual ~CoreConfig() = default;
  // ClientConfig::getDefaultGroupName: the configured default group name, or "Default".
  virtual QString defaultGroupName() = 0;
  // ClientConfig::getAppTitle: the ini value UI_CONFIG/AppTitle, empty when absent.
  virtual QString appTitle() = 0;
  // getConfigItem for the integer items 6, 7 and 9: 0 and *out set, or -1 with the
  // fill-in default in *out (6: 0, 7: 1, 9: 2 after a local-account login, else 0).
  virtual int configItemInt(int item, int* out) = 0;
  // The video path of item CFG_ITEM_PATHS (its first field); empty when not configured.
  virtual QString videoPath() = 0;
  // The picture path of item CFG_ITEM_PATHS (its second field); empty when not configured.
  virtual QString picturePath() { return QString(); }
  // ClientConfig::getLogLevel: UI_CONFIG/LogLevel, 0 when missing.
  virtual int logLevel() = 0;
};

// Installs the configuration source (not owned; must outlive its use). Null
// restores the built-in fall-back source.
void setCoreConfig(CoreConfig* config);

// The source in force; never null.
CoreConfig* coreConfig();
