/*
 * Checks how the decoder options turn configuration values into player calls. A fake configuration
 * supplies the settings, and a recorder put in place of the player calls notes each option letter,
 * port and value. Both are installed globally, so the tests that install them also take them out
 * again.
 */
#include "core/decoder_options.h"

#include "core/core_config.h"
#include "vidaplay/vidaplay.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

class Settings : public CoreConfig {
 public:
  std::map<int, int> values;
  // Counts lookups, so a test can show that a setting was not consulted.
  int reads = 0;
  QString defaultGroupName() override { return "Default"; }
  QString appTitle() override { return QString(); }
  int configItemInt(int item, int* out) override {
    ++reads;
    auto it = values.find(item);
    // An item that was not set reports failure and leaves out untouched.
    if (it == values.end()) return -1;
    *out = it->second;
    return 0;
  }
  QString videoPath() override { return QString(); }
  int logLevel() override { return 0; }
};

struct Recorder {
  std::vector<std::tuple<char, int, int>> calls;
  DecoderOptionCalls make() {
    DecoderOptionCalls c;
    // The callbacks hold a pointer to this recorder, so they must be uninstalled before it goes
    // out of scope.
    c.setHwAccel = [this](int p, int v) { calls.emplace_back('h', p, v); return 0; };
    c.setDecodeThreads = [this](int p, int v) { calls.emplace_back('t', p, v); return 0; };
    c.setPlayMode = [this](int p, int v) { calls.emplace_back('m', p, v); return 0; };
    return c;
  }
};

TEST(DecoderOptions, ValuesFromTheSettings) {
  Settings s;
  setCoreConfig(&s);
  Recorder r;
  setDecoderOptionCalls(r.make());
  // Only 1 switches hardware decoding on (value 1), and only 0 switches multi-threading off (value
  // 1). Other settings, here 2 and -1, give 2 for both.
  struct { int setting, hw, threads; } cases[] = {{1, 1, 2}, {0, 2, 1}, {2, 2, 2}, {-1, 2, 2}};
  for (const auto& c : cases) {
    s.values[CFG_ITEM_HWACCEL] = c.setting;
    s.values[CFG_ITEM_MULTI_THREAD_DECODE] = c.setting;
    r.calls.clear();
    applyHwaccelMode(4);
    applyMultiThreadDecode(4);
    ASSERT_EQ(r.calls.size(), 2u);
    EXPECT_EQ(r.calls[0], std::make_tuple('h', 4, c.hw)) << c.setting;
    EXPECT_EQ(r.calls[1], std::make_tuple('t', 4, c.threads)) << c.setting;
  }
  s.values[CFG_ITEM_PLAY_MODE] = 7;  // out of range: handed on unchanged
  r.calls.clear();
  applyPlayMode(3, false);
  EXPECT_EQ(r.calls.back(), std::make_tuple('m', 3, 7));
  const int readsBefore = s.reads;
  applyPlayMode(3, true);
  EXPECT_EQ(r.calls.back(), std::make_tuple('m', 3, 0));
  EXPECT_EQ(s.reads, readsBefore);  // forced: the setting is not read
  setDecoderOptionCalls(DecoderOptionCalls());
  setCoreConfig(nullptr);
}

// Runs with no configuration installed, which is why the test above resets it to null.
TEST(DecoderOptions, FallbackDefaults) {
  Recorder r;
  setDecoderOptionCalls(r.make());
  applyHwaccelMode(1);
  applyMultiThreadDecode(1);
  applyPlayMode(1, false);
  ASSERT_EQ(r.calls.size(), 3u);
  EXPECT_EQ(r.calls[0], std::make_tuple('h', 1, 2));  // hardware decoding off
  EXPECT_EQ(r.calls[1], std::make_tuple('t', 1, 2));  // multi-thread on
  EXPECT_EQ(r.calls[2], std::make_tuple('m', 1, 0));
  setDecoderOptionCalls(DecoderOptionCalls());
}

TEST(DecoderOptions, RealPlayerRejectsAnUnknownPort) {
  // Without an injected seam the real player layer is called: it refuses a
  // port it never handed out, and the refusal comes back to the caller.
  setDecoderOptionCalls(DecoderOptionCalls());
  EXPECT_EQ(applyHwaccelMode(123456), VP_ERR_PARAM);
  EXPECT_EQ(applyMultiThreadDecode(123456), VP_ERR_PARAM);
  EXPECT_EQ(applyPlayMode(123456, true), VP_ERR_PARAM);
}

}  // namespace
