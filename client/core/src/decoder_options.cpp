/*
 * Applies the configured decoder settings to a port through replaceable calls that default to the
 * VP_ functions. Each apply reads its setting afresh and returns the call's result.
 */
#include "core/decoder_options.h"

#include "core/core_config.h"

#include "vidaplay/vidaplay.h"

#include <QMutex>

namespace {
QMutex g_mutex;
DecoderOptionCalls g_calls;

// Hands out a copy with empty members filled in, so g_mutex is no longer held when a decoder call
// runs.
DecoderOptionCalls calls() {
  QMutexLocker lock(&g_mutex);
  DecoderOptionCalls c = g_calls;
  if (!c.setHwAccel) c.setHwAccel = [](int p, int v) { return VP_SetHwAccel(p, v); };
  if (!c.setDecodeThreads) c.setDecodeThreads = [](int p, int v) { return VP_SetDecodeThreads(p, v); };
  if (!c.setPlayMode) c.setPlayMode = [](int p, int v) { return VP_SetPlayMode(p, v); };
  return c;
}

int setting(int item) {
  int value = 0;
  coreConfig()->configItemInt(item, &value);  // on failure the fill-in default is in value
  return value;
}
}  // namespace

void setDecoderOptionCalls(const DecoderOptionCalls& c) {
  QMutexLocker lock(&g_mutex);
  g_calls = c;
}

// Only a setting of 1 passes 1; the fallback's 0 passes 2.
int applyHwaccelMode(int port) { return calls().setHwAccel(port, setting(CFG_ITEM_HWACCEL) == 1 ? 1 : 2); }

int applyMultiThreadDecode(int port) {
  return calls().setDecodeThreads(port, setting(CFG_ITEM_MULTI_THREAD_DECODE) != 0 ? 2 : 1);
}

int applyPlayMode(int port, bool forceDelay) {
  return calls().setPlayMode(port, forceDelay ? 0 : setting(CFG_ITEM_PLAY_MODE));
}
