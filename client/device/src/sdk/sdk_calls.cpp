#include "device/sdk/sdk_calls.h"

#include <cstring>
#include <type_traits>

namespace {

int cloudAddWatch(const char *, int, int, int) { return DEVICE_CLOUD_UNAVAILABLE; }
int cloudById(const char *) { return DEVICE_CLOUD_UNAVAILABLE; }
int cloudByIdInt(const char *, int) { return DEVICE_CLOUD_UNAVAILABLE; }
int cloudRecord(const char *, const char *, int) { return DEVICE_CLOUD_UNAVAILABLE; }
int cloudCommand(const char *, int, const char *) { return DEVICE_CLOUD_UNAVAILABLE; }
int cloudCommandCh(const char *, int, const char *, int) { return DEVICE_CLOUD_UNAVAILABLE; }
int cloudText(const char *, const char *) { return DEVICE_CLOUD_UNAVAILABLE; }
int cloudTextCh(const char *, const char *, int) { return DEVICE_CLOUD_UNAVAILABLE; }
int cloudReplay(const char *, const char *, int, int) { return DEVICE_CLOUD_UNAVAILABLE; }
int cloudControl(const char *, int, int, const char *) { return DEVICE_CLOUD_UNAVAILABLE; }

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
  c.locStopRecord = OL_Loc_StopRecord;
  c.locRecordKeyFrame = OL_Loc_RecordKeyFrame;
  c.locSetTimeSync = OL_Loc_SetTimeSync;
  c.locSendCommand = OL_Loc_SendCommand;
  c.locSendPTZXml = OL_Loc_SendPTZXml;
  c.locSearchDayRecords = OL_Loc_SearchDayRecords;
  c.locSearchDayRecordsSec = OL_Loc_SearchDayRecordsSec;
  c.locSearchMonthRecords = OL_Loc_SearchMonthRecords;
  c.locStartReplayEx = OL_Loc_StartReplayEx;
  c.locControlReplayEx = OL_Loc_ControlReplayEx;
  c.setReplayDataCallBack = OL_SetReplayDataCallBack;
  c.locOpenRecordFile = OL_Loc_OpenRecordFile;
  c.locReadRecordFrame = OL_Loc_ReadRecordFrame;
  c.locSeekRecordFile = OL_Loc_SeekRecordFile;
  c.locFileNextKeyFrame = OL_Loc_FileNextKeyFrame;
  c.locResetRecordFile = OL_Loc_ResetRecordFile;
  c.locCloseRecordFile = OL_Loc_CloseRecordFile;
  c.locSearchHelper = OL_Loc_SearchHelper;
  c.freeData = OL_Free;
  c.addWatch = cloudAddWatch;
  c.stopWatch = cloudById;
  c.stopWatchStream = cloudByIdInt;
  c.startRecord = cloudRecord;
  c.stopRecord = cloudById;
  c.makeKeyFrame = cloudByIdInt;
  c.releaseLowPowerDevice = cloudById;
  c.sendCommand = cloudCommand;
  c.sendCommandByChannel = cloudCommandCh;
  c.sendPTZXml = cloudText;
  c.sendPTZXmlByChannel = cloudTextCh;
  c.startReplay = cloudReplay;
  c.controlReplay = cloudControl;
  c.searchDayRecords = cloudText;
  c.searchDayRecordsSec = cloudText;
  c.searchMonthRecords = cloudText;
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

OrvalinkCalls defaultOrvalinkCalls() { return g_olDefaults; }
VidaplayCalls defaultVidaplayCalls() { return g_vpDefaults; }

const OrvalinkCalls &ol() { return g_ol; }
const VidaplayCalls &vp() { return g_vp; }

void setOrvalinkCalls(const OrvalinkCalls &calls) { merge(g_ol, calls, g_olDefaults); }
void setVidaplayCalls(const VidaplayCalls &calls) { merge(g_vp, calls, g_vpDefaults); }

void resetSdkCalls() {
  g_ol = g_olDefaults;
  g_vp = g_vpDefaults;
}
