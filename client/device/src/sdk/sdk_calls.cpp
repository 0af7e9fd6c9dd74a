#include "device/sdk/sdk_calls.h"

#include <cstring>
#include <type_traits>

namespace {

int vpPlay(int port, void *window) { return VP_Play(port, window); }

OrvalinkCalls makeOl() {
  OrvalinkCalls c{};
  c.locLogin = OL_Loc_Login;
  c.locLoginEx = OL_Loc_LoginEx;
  c.locLogout = OL_Loc_Logout;
  c.locRealPlay = OL_Loc_RealPlay;
  c.locRealPlayEx = OL_Loc_RealPlayEx;
  c.locStopRealPlay = OL_Loc_StopRealPlay;
  c.locStartRecord = OL_Loc_StartRecord;
  c.locStartRecordAt = OL_Loc_StartRecordAt;
  c.locStopRecord = OL_Loc_StopRecord;
  c.locGetRecordStop = OL_Loc_GetRecordStop;
  c.locGetRecordPart = OL_Loc_GetRecordPart;
  c.locRecordKeyFrame = OL_Loc_RecordKeyFrame;
  c.locSetTimeSync = OL_Loc_SetTimeSync;
  c.locSendCommand = OL_Loc_SendCommand;
  c.locSendPTZXml = OL_Loc_SendPTZXml;
  c.locSearchDayRecords = OL_Loc_SearchDayRecords;
  c.locSearchDayRecordsSec = OL_Loc_SearchDayRecordsSec;
  c.locSearchMonthRecords = OL_Loc_SearchMonthRecords;
  c.locStartReplayEx = OL_Loc_StartReplayEx;
  c.locControlReplayEx = OL_Loc_ControlReplayEx;
  c.locStartReplayRecord = OL_Loc_StartReplayRecord;
  c.locStartReplayRecordEx = OL_Loc_StartReplayRecordEx;
  c.locStartReplayRecordAt = OL_Loc_StartReplayRecordAt;
  c.locStartReplayRecordExAt = OL_Loc_StartReplayRecordExAt;
  c.locStopReplayRecord = OL_Loc_StopReplayRecord;
  c.locStopReplayRecordEx = OL_Loc_StopReplayRecordEx;
  c.locGetReplayRecordStop = OL_Loc_GetReplayRecordStop;
  c.locGetReplayRecordFile = OL_Loc_GetReplayRecordFile;
  c.locStartDownload = OL_Loc_StartDownload;
  c.locStopDownload = OL_Loc_StopDownload;
  c.locStopDownloadEx = OL_Loc_StopDownloadEx;
  c.setReplayDataCallBack = OL_SetReplayDataCallBack;
  c.locOpenRecordFile = OL_Loc_OpenRecordFile;
  c.locReadRecordFrame = OL_Loc_ReadRecordFrame;
  c.locSeekRecordFile = OL_Loc_SeekRecordFile;
  c.locFileNextKeyFrame = OL_Loc_FileNextKeyFrame;
  c.locResetRecordFile = OL_Loc_ResetRecordFile;
  c.locCloseRecordFile = OL_Loc_CloseRecordFile;
  c.locSearchHelper = OL_Loc_SearchHelper;
  c.locUpgradeFirmware = OL_Loc_UpgradeFirmware;
  c.locGetUpgradeProgress = OL_Loc_GetUpgradeProgress;
  c.locUploadConfigFile = OL_Loc_UploadConfigFile;
  c.locUploadConfigFileEx = OL_Loc_UploadConfigFileEx;
  c.locDownloadConfigFile = OL_Loc_DownloadConfigFile;
  c.freeData = OL_Free;
  fillOrvalinkCloudCalls(c);
  return c;
}

VidaplayCalls makeVp() {
  VidaplayCalls c{};
  c.getPort = VP_GetPort;
  c.resetPort = VP_ResetPort;
  c.freePort = VP_FreePort;
  c.openStream = VP_OpenStream;
  c.setDecodeCallBack = VP_SetDecodeCallBack;
  c.setPlayEventCallBack = VP_SetPlayEventCallBack;
  c.play = vpPlay;
  c.stop = VP_Stop;
  c.inputVideoData = VP_InputVideoData;
  c.inputAudioData = VP_InputAudioData;
  c.setPlayMode = VP_SetPlayMode;
  return c;
}

const OrvalinkCalls g_olDefaults = makeOl();
const VidaplayCalls g_vpDefaults = makeVp();
OrvalinkCalls g_ol = g_olDefaults;
VidaplayCalls g_vp = g_vpDefaults;

template <class T>
void merge(T &dst, const T &src, const T &defaults) {
  // Both tables are plain arrays of function pointers.
  using Fn = void (*)();
  static_assert(sizeof(T) % sizeof(Fn) == 0, "table of pointers only");
  constexpr size_t n = sizeof(T) / sizeof(Fn);
  Fn s[n], d[n], o[n];
  std::memcpy(s, &src, sizeof(T));
  std::memcpy(d, &defaults, sizeof(T));
  for (size_t i = 0; i < n; ++i) o[i] = s[i] ? s[i] : d[i];
  std::memcpy(&dst, o, sizeof(T));
}

}  // namespace

void fillOrvalinkCloudCalls(OrvalinkCalls &c) {
  c.addWatch = OL_AddWatch;
  c.stopWatch = OL_StopWatch;
  c.stopWatchStream = OL_StopWatchEx;
  c.startRecord = OL_StartRecord;
  c.startRecordAt = OL_StartRecordAt;
  c.stopRecord = OL_StopRecord;
  c.getRecordStop = OL_GetRecordStop;
  c.getRecordFile = OL_GetRecordFile;
  c.startDownload = OL_StartDownload;
  c.stopDownload = OL_StopDownload;
  c.stopDownloadEx = OL_StopDownloadEx;
  c.makeKeyFrame = OL_MakeKeyFrame;
  c.releaseLowPowerDevice = OL_ReleaseLowPowerDevice;
  c.sendCommand = OL_SendCommand;
  c.sendCommandByChannel = OL_SendCommandByChannel;
  c.sendPTZXml = OL_SendPTZXml;
  c.sendPTZXmlByChannel = OL_SendPTZXmlByChannel;
  c.startReplay = OL_StartReplay;
  c.controlReplay = OL_ControlReplay;
  c.searchDayRecords = OL_SearchDayRecords;
  c.searchDayRecordsSec = OL_SearchDayRecordsSec;
  c.searchMonthRecords = OL_SearchMonthRecords;
  c.setWatchStreamCallBack = OL_SetWatchStreamCallBack;
}

OrvalinkCalls defaultOrvalinkCalls() { return g_olDefaults; }

const OrvalinkCalls &ol() { return g_ol; }
const VidaplayCalls &vp() { return g_vp; }

void setOrvalinkCalls(const OrvalinkCalls &calls) { merge(g_ol, calls, g_olDefaults); }
void setVidaplayCalls(const VidaplayCalls &calls) { merge(g_vp, calls, g_vpDefaults); }

void resetSdkCalls() {
  g_ol = g_olDefaults;
  g_vp = g_vpDefaults;
}
