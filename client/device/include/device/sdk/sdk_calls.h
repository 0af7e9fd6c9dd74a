#pragma once
// The device SDK (OL_) and player SDK (VP_) calls this layer makes, gathered
// in two tables of function pointers.
//
// By default every entry points at our own layers (platform/orvalink and
// platform/vidaplay). Tests replace single entries with recording fakes when
// the order of calls is the contract (for example "a reused port is reset,
// never reopened"); the end-to-end tests keep the real ones and talk to devsim.
//
// Cloud calls. The by-ID half of the device SDK (watches, cloud replay and
// searches, by-ID commands and PTZ, cloud recording) is filled in by
// fillOrvalinkCloudCalls: the default table is built with it, so the layer
// reaches cloud devices from the start with no step of the client's.
// Channels of a cloud NVR are named by their key "ID-CH-n" (n 1-based); the
// ByChannel forms take the 0-based channel besides. stopWatchStream
// (OL_StopWatchEx) stops one stream of a key, stopWatch both.
#include <cstdint>

#include "orvalink/orvalink.h"
#include "vidaplay/vidaplay.h"

struct OrvalinkCalls {
  // Devices reached by address.
  int (*locLogin)(const OL_LOGIN_INFO *info);
  int (*locLoginEx)(const char *address, int port, const char *user, const char *password, int reserved,
                    const char *reservedText, int channelArg);
  int (*locLogout)(int loginHandle);
  int (*locRealPlay)(int loginHandle, OL_RealDataCallBack cb, const OL_REALPLAY_PARAM *param);
  int (*locRealPlayEx)(int loginHandle, const char *url, const char *user, const char *password,
                       OL_RealDataCallBack cb, const OL_REALPLAY_PARAM *param, const char *reserved);
  int (*locStopRealPlay)(int streamHandle);
  int (*locStartRecord)(int streamHandle, const char *pathUtf8, int maxSeconds, int reserved);
  int (*locStartRecordAt)(int streamHandle, int folderFd, const char *pathUtf8, int maxSeconds, int reserved);
  int (*locStopRecord)(int streamHandle);
  int (*locGetRecordStop)(int streamHandle, OL_RECORD_STOP *stop);
  int (*locGetRecordPart)(int streamHandle, int index, char *path, int size, int *state);
  int (*locRecordKeyFrame)(int loginHandle, int stream, int channel1);
  int (*locSetTimeSync)(int loginHandle, int enable, int interval, int maxError);
  int (*locSendCommand)(int loginHandle, int code, int arg, const char *text, int channel);
  int (*locSendPTZXml)(int loginHandle, const char *text);
  int (*locSearchDayRecords)(int loginHandle, int channel1, const char *day, int channelArg);
  int (*locSearchDayRecordsSec)(int loginHandle, int channel1, const char *day, int channelArg);
  int (*locSearchMonthRecords)(int loginHandle, int channel1, const char *month, int channelArg);
  int (*locStartReplayEx)(int loginHandle, int channel1, const char *time, int typeFlags, int channelArg,
                          int *replayHandle);
  int (*locControlReplayEx)(int replayHandle, int code, int param, int fastFrame, const char *seekTime);
  // Manual recording of a replay and record downloads of devices reached by address.
  int (*locStartReplayRecord)(int loginHandle, const char *folder);
  int (*locStartReplayRecordEx)(int replayHandle, const char *folder);
  int (*locStartReplayRecordAt)(int loginHandle, int folderFd, const char *folder);
  int (*locStartReplayRecordExAt)(int replayHandle, int folderFd, const char *folder);
  int (*locStopReplayRecord)(int loginHandle);
  int (*locStopReplayRecordEx)(int replayHandle);
  int (*locGetReplayRecordStop)(int replayHandle, OL_RECORD_STOP *stop);
  int (*locGetReplayRecordFile)(int replayHandle, OL_RECORD_FILE *file);
  int (*locStartDownload)(int loginHandle, int channel1, const char *start, const char *end, const char *path,
                          int channelArg);
  int (*locStopDownload)(int loginHandle, int channel1, int channelArg);
  int (*locStopDownloadEx)(int loginHandle, int channel1, int channelArg, OL_DOWNLOAD_CLOSED *closed);
  int (*setReplayDataCallBack)(OL_RealDataCallBack cb, void *user);
  // Record files on this PC.
  int (*locOpenRecordFile)(const char *path, OL_STREAM_VIDEO_DESC *video, OL_STREAM_AUDIO_DESC *audio);
  int (*locReadRecordFrame)(int fileHandle, int *frameType, unsigned char **data, int *length, int64_t *timeStamp,
                            int64_t *duration, int *keyFlag);
  int (*locSeekRecordFile)(int fileHandle, int seconds);
  int (*locFileNextKeyFrame)(int fileHandle);
  int (*locResetRecordFile)(int fileHandle);
  int (*locCloseRecordFile)(int fileHandle);
  int (*locSearchHelper)(const char *path);
  void (*freeData)(void *data);

  // Cloud devices, by device ID.
  int (*addWatch)(const char *devId, int stream, int option, int flag);
  int (*stopWatch)(const char *devId);
  int (*stopWatchStream)(const char *devId, int stream);
  int (*startRecord)(const char *devId, const char *pathUtf8, int reserved);
  int (*startRecordAt)(const char *devId, int folderFd, const char *pathUtf8, int reserved);
  int (*stopRecord)(const char *devId);
  int (*getRecordStop)(const char *devId, OL_RECORD_STOP *stop);
  int (*getRecordFile)(const char *devId, OL_RECORD_FILE *file);
  int (*startDownload)(const char *devId, const char *start, const char *end, const char *path);
  int (*stopDownload)(const char *devId);
  int (*stopDownloadEx)(const char *devId, OL_DOWNLOAD_CLOSED *closed);
  int (*makeKeyFrame)(const char *devId, int stream);
  int (*releaseLowPowerDevice)(const char *devId);
  int (*sendCommand)(const char *devId, int code, const char *text);
  int (*sendCommandByChannel)(const char *devId, int code, const char *text, int channel0);
  int (*sendPTZXml)(const char *devId, const char *text);
  int (*sendPTZXmlByChannel)(const char *devId, const char *text, int channel0);
  int (*startReplay)(const char *devId, const char *time, int typeFlags, int reserved);
  int (*controlReplay)(const char *devId, int code, int param, const char *seekTime);
  int (*searchDayRecords)(const char *devId, const char *day);
  int (*searchDayRecordsSec)(const char *devId, const char *day);
  int (*searchMonthRecords)(const char *devId, const char *month);
  // The watch-data slot that carries the stream number (0 main, 1 sub, 2
  // replay, 3 download), beside the plain one of the client core.
  int (*setWatchStreamCallBack)(OL_WatchStreamCallBack cb, void *user);

  // Firmware and configuration files of devices reached by address (batch
  // maintenance): the transfer goes on inside the SDK after the call; its
  // outcome comes as device events 14 to 17 and answers 1001 and 1009.
  int (*locUpgradeFirmware)(int loginHandle, const char *path);
  int (*locGetUpgradeProgress)(int loginHandle);
  int (*locUploadConfigFile)(int loginHandle, const char *path);
  int (*locUploadConfigFileEx)(int loginHandle, const char *path, int lock);
  int (*locDownloadConfigFile)(int loginHandle, const char *target);
};

struct VidaplayCalls {
  int (*getPort)();
  int (*resetPort)(int port);
  int (*freePort)(int port);
  int (*openStream)(int port, const void *header, int length, int kind, int bufferFrames);
  int (*setDecodeCallBack)(int port, VP_DecodeCallBack cb, void *user);
  int (*setPlayEventCallBack)(int port, VP_PlayEventCallBack cb, void *user);
  int (*play)(int port, void *window);
  int (*stop)(int port);
  int (*inputVideoData)(int port, const void *data, int length, int frameType, uint32_t timeStamp);
  int (*inputAudioData)(int port, const void *data, int length, uint32_t timeStamp);
  int (*setPlayMode)(int port, int mode);
};

// The tables in force (never null entries).
const OrvalinkCalls &ol();
const VidaplayCalls &vp();

// The default tables (our own layers, the cloud half included).
OrvalinkCalls defaultOrvalinkCalls();

// Sets the cloud entries of calls to the OL_ by-ID functions (the others are
// left as they are).
void fillOrvalinkCloudCalls(OrvalinkCalls &calls);

// Installs a table; null entries keep the default. Not thread-safe against
// running calls: install before the streams start (start-up, test set-up).
void setOrvalinkCalls(const OrvalinkCalls &calls);
void setVidaplayCalls(const VidaplayCalls &calls);
void resetSdkCalls();
