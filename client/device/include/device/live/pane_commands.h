#pragma once
// The device commands a live pane sends beside its streams: talk-back start
// and stop, IoT commands (drive-away), the battery wake call, plain commands
// and configuration requests of devices reached by address, key frames, and
// the layer's times for the answers.
//
// They go through one table of function pointers that points at our Orvalink
// layer; tests replace single entries with recording fakes (the order and the
// texts of the calls are the contract there). Null entries of an installed
// table keep the default.
#include <cstdint>

struct PaneCommandCalls {
  int (*locStartSpeak)(int loginHandle, int arg);
  int (*locStopSpeak)(int loginHandle, int arg);
  int (*startSpeak)(const char *devId, int arg);
  int (*stopSpeak)(const char *devId, int arg);
  int (*locSendIotCommand)(int loginHandle, int code, int arg, const char *data, int channel);
  int (*sendIotCommand)(const char *devId, int code, const char *data);
  int (*sendIotCommandByChannel)(const char *devId, int code, const char *data, int channel0);
  int (*wakeLowPowerDevice)(const char *devId);
  int (*locSendCommand)(int loginHandle, int code, int arg, const char *text, int channel);
  // OL_Loc_GetConfig without request text or answer.
  int (*locGetConfig)(int loginHandle, int code, int arg, int channel);
  int (*locMakeKeyFrame)(int loginHandle, int stream, int channel0, int reserved);
  // OL_GetConfig of a cloud device (the answer comes as a cloud AUX response).
  int (*getConfig)(const char *devId, int code, const char *request, int channel0);
  // OL_GetSetting: the layer's own times (talk.answer_ms), which a pane
  // waiting for the layer's answer follows instead of keeping its own.
  int (*getSetting)(const char *key, int *value);
};

// The table in force (never null entries).
const PaneCommandCalls &paneCommands();
PaneCommandCalls defaultPaneCommandCalls();
void setPaneCommandCalls(const PaneCommandCalls &calls);
void resetPaneCommandCalls();
