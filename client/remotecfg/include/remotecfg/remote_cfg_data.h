#pragma once
// RemoteCfgData: the parsed configuration of the camera being configured, one
// process-wide store with public groups that the configuration pages read.
// A device answer goes to parseResponse with its command code, which picks the
// parser of that code; the parser writes only its groups.
//
// Shared conventions of the parsers:
//  - The answer is decoded as UTF-8, the devices' own encoding; a text that is
//    not valid UTF-8 (an older device's 8-bit answer) is read byte for byte.
//  - Element and attribute names are compared exactly. An absent attribute
//    reads as the empty text or 0, unless the parser tests for it first
//    (the "gating" attributes of 305, 306, 311, 314, 315, 316, 700, 800, 1030, 1300, 1520).
//  - Results: 0 the root matched and the answer was walked; -1 a code without
//    a parser, a wrong root element, or a null, empty or malformed text; -2 the
//    root lacks the child the parser needs (for 1201: no element at all).
//    A failed parse leaves the groups as they were, but for the resets a
//    parser does before it looks at the text (501, 1026, 1031, 1201, 1412, 1417).
//
// The network configuration (300) comes in from whatever device answers
// while no dialog holds the store, and from the dialog's device only while
// one does (remote_cfg_store_answers.h); the remote configuration dialog
// empties the store when it closes, and when it opens all but the network
// configuration just parsed for its device, so that no page shows, or saves
// to this device, another device's values.
//
// GUI thread only; only the creation is locked.
#include <QList>
#include <QString>
#include <QStringList>

#include <string>

struct MediaConfigInfo;

struct RcLanConfig {
  std::string MacAddress, DHCP, IPAddress, Netmask, Gateway, DNS1, DNS2, MTU, AllNetConnectEnable;
};
struct RcWirelessStatus {
  bool present = false;
  std::string MacAddress, IPAddress, Netmask, Gateway, ESSID, OperationMode, AccessPoint, Bitrate, Frequency,
      EncrptType, LinkQuality, SignalLevel, Noise;
};
struct RcCloudStatus {
  bool present = false;
  std::string LoginStatus, ID;
};
struct RcWifiConfig {
  std::string Version, Enable, DHCP, IPAddress, Netmask, Gateway, OperationMode, MacAddress, ChannelNumber, Region,
      ESSID, BitRate, MacMode;
};
struct RcWirelessEncrypt {
  std::string Enable, EncryptType;
};
struct RcWepEncrypt {
  std::string AuthMode, KeyIndex, EncryptType, KeyMode, KeyValue;
};
struct RcWpaEncrypt {
  std::string EncryptType, AuthMode, KeyValue;
};
struct RcPingWatch {
  std::string Enable, PingAddress, Interval, MaxFail;
};
struct RcAdslConfig {
  std::string Enable, Username, Password;
};
struct RcDdnsConfig {
  std::string Enable, Server, Domain, Username, Password, FreshInterval, DdnsTypeList;
};
struct RcUpnpConfig {
  std::string Enable;
};
struct RcG3Config {
  std::string Enable, Type, DialNumber, APN, Username, Password, DialOption, CenterNumber, SMSC;
};
struct RcPptpConfig {
  std::string Enable, Server, Username, Password, MTU;
};
struct RcP2pConfig {
  std::string Enable, SyncTime, Passwd, PasswdConfirm;
};
struct RcPlatformConfig {
  std::string Enable, Server, Port, Username, Password;
};
struct RcMediaStreamConfig {
  std::string Auth, VideoPort, RTPOverRTSP, PTZPort, WEBPort, RTPPacketSize;
};
struct RcVideoCap {
  bool hasCapListV2 = false;
  std::string CapList, CapListV2;
};
struct RcAudioCap {
  std::string CapList;
};
struct RcEncode {
  std::string Stream, Resolution, EncodeFormat, BitRateControl, Initquant, BitRate, FrameRate;
};
struct RcAdvanceEncode {
  std::string EncodeProfile, WDRMode, WDRStartTime, WDREndTime, DisablePrivateData, DefaultDPrivateData, H265plus,
      DefaultH265plus, H265subplus, DefaultH265subplus, IvpLowBitrate, IvpAdvanceIsp, DefaultIvpAdvanceIsp;
};
struct RcCapture {
  int Brightness = 0, Contrast = 0, Saturation = 0, Sharpness = 0, DayNight = 0, WhiteBalance = 0, BackLight = 0,
      Switch2A = 0, BinningSkip = 0, TVSystem = 0, HFlip = 0, VFlip = 0, Rotation = 0, PreventOverexposure = 0,
      TNF = 0, SNF = 0, VSTAB = 0, LDC = 0, FD = 0, IrcutMode = 0, IrcutSensitivity = 0;
  std::string IrcutNightStartTime, IrcutNightEndTime;
  int IrcutKeepColor = 0, SoftResDelayValue = 0, IrcutLuma = 0;
  std::string IrcutLumaList;
  int IrcutDelayValue = 0, SoftPhotoresistanceSensitivity = 0, soft_pr_luma_day_to_night = 0;
};
struct RcVideoFormatCapture {
  std::string VideoFormat;
  int Brightness = 0, SaturationCb = 0, SaturationCr = 0, Contrast = 0, XOffset = 0, YOffset = 0;
};
struct RcAeConfig { int AEStep = 0, AETolerance = 0; };
struct RcExposureConfig { int ExposureMode = 0, SemiautoMode = 0, ExposureTime = 0, DaySystemGain = 0, NightSystemGain = 0; };
struct RcAwbConfig { int AWBMode = 0, AWBRGain = 0, AWBBGain = 0; };
struct RcDrcConfig {
  int Mode = 0, StrenthTarget = 0;
  std::string DRCStartTime, DRCEndTime;
};
struct RcDenoiseConfig { int DenoiseMode = 0, DenoiseDayStrenth = 0, DenoiseNightStrenth = 0; };
struct RcColorStyle { int ColorStyleMode = 0; };
struct RcLdcConfig { int enable = 0, centorX = 0, centorY = 0, ratio = 0; };
struct RcStarlightConfig { int enable = 0; };
struct RcDefogConfig { int DefogMode = 0, DefogValue = 0; };
struct RcDoubleLight { int WeightCoefficient = 0; };
struct RcIpcType {
  int IPC_Type = 101;
  int DevMType = 100;
  std::string DefaultIP;
};
struct RcLightConfig {
  int LightMode = 0, LightCtrl = 0, LightVal = 0;
  std::string LightModeRange;
};
struct RcIotLightConfig {
  int IotLightMode = 0;
  std::string IotTimingStart, IotTimingEnd;
  int IotLightOnSensitivity = 0, IotLightOffSensitivity = 0;
  int DefIotLightMode = -1, DefIotLightOnSensitivity = -1, DefIotLightOffSensitivity = -1, DefIotLightVal = -1;
};
struct RcHardwareConfig {
  std::string AudioInputType, LightSwitch, LightMode, LightVal, SupportLightMode, HWVersion;
};
struct RcSipPlatformConfig {
  QString Enable, DevPort, ServerID, ServerName, ServerIP, ServerPort, DevName, DevID, Passwd, Expires, KeepAlive,
      KeepAliveNum, StreamIdx, AlarmID;
};
struct RcRecordConfig {
  std::string m_LocalEnable_rc, m_StorageSequence_rc, m_RemoteEnable_rc, m_MountParam_rc, m_StoragePolicy_rc,
      m_RecordFileSize_rc;
  std::string m_Stream_rc_sr, m_FileFormat_rc_sr, m_MediaType_rc_sr, m_LocalStore_rc_sr, m_RemoteStore_rc_sr,
      m_JpegInterval_rc_sr, m_FtpUpload_rc_sr, m_EmailUpload_rc_sr;
  std::string m_Day_rc_sr;  // the Day of the last Workday read (this answer or the alarm answer)
  QStringList m_EnableTimeList_rc_sr;
  std::string m_Stream_rc_mdr, m_FileFormat_rc_mdr, m_MediaType_rc_mdr, m_PreRecordTime_rc_mdr, m_RecordTime_rc_mdr,
      m_LocalStore_rc_mdr, m_RemoteStore_rc_mdr, m_FtpUpload_rc_mdr, m_EmailUpload_rc_mdr;
  std::string m_PreTakeTime_rc_mdc, m_TotalTakeTime_rc_mdc, m_LocalStore_rc_mdc, m_RemoteStore_rc_mdc,
      m_FtpUpload_rc_mdc, m_EmailUpload_rc_mdc;
  std::string m_Stream_rc_iar, m_FileFormat_rc_iar, m_MediaType_rc_iar, m_PreRecordTime_rc_iar, m_RecordTime_rc_iar,
      m_LocalStore_rc_iar, m_RemoteStore_rc_iar, m_FtpUpload_rc_iar, m_EmailUpload_rc_iar;
  std::string m_PreTakeTime_rc_iac, m_TotalTakeTime_rc_iac, m_LocalStore_rc_iac, m_RemoteStore_rc_iac,
      m_FtpUpload_rc_iac, m_EmailUpload_rc_iac;
  std::string m_Stream_rc_lr, m_FileFormat_rc_lr, m_MediaType_rc_lr, m_PreRecordTime_rc_lr, m_RecordTime_rc_lr,
      m_LocalStore_rc_lr, m_RemoteStore_rc_lr, m_FtpUpload_rc_lr, m_EmailUpload_rc_lr;
  std::string m_PreTakeTime_rc_lc, m_TotalTakeTime_rc_lc, m_LocalStore_rc_lc, m_RemoteStore_rc_lc, m_FtpUpload_rc_lc,
      m_EmailUpload_rc_lc;
};
// A weekly time list entry: day ";" start ";" end ("0" Sunday ... "6" Saturday, "7" every day).
struct RcAlarmConfig {
  std::string m_PortIndex_ac_ia_ac, m_ChannelType_ac_ia_ac, m_TriggerType_ac_ia_ac, m_Enable_ac_ia_ac;
  QStringList m_EnableTimeList_ac_ia_ac;
  std::string m_Enable_ac_aa_aoa, m_PortIndex_ac_aa_aoa, m_ChannelType_ac_aa_aoa, m_TriggerType_ac_aa_aoa,
      m_Duration_ac_aa_aoa;
  std::string m_Enable_ac_aa_ptz, m_ActionType_ac_aa_ptz, m_Interval_ac_aa_ptz, m_Duration_ac_aa_ptz,
      m_PositionIndex1_ac_aa_ptz;
  std::string m_Enable_ac_mda, m_BlockCount_ac_mda, m_BlockConfig_ac_mda, m_Sensitivity_ac_mda,
      m_AlarmThreshold_ac_mda, m_DayNightSwitch_ac_mda, m_NightSensitivity_ac_mda, m_NightAlarmThreshold_ac_mda,
      m_NightStartTime_ac_mda, m_NightEndTime_ac_mda;
  QStringList m_EnableTimeList_ac_mda;
  std::string m_Enable_ac_mda_aoa, m_PortIndex_ac_mda_aoa, m_ChannelType_ac_mda_aoa, m_TriggerType_ac_mda_aoa,
      m_Duration_ac_mda_aoa;
};
struct RcFaceRecognition {
  QString Enable, DetectionSens, DefDetectionSens, LightAlarmEnable, AudioAlarmEnable, AlarmTime, ShowFaceBox,
      ShowAlarmLine, LineCoordinatesNum, LineCoordinates, AnalysisPeriodNum, AnalysisPeriod, LightAlarmPeriodNum,
      LightAlarmPeriod, AudioAlarmPeriodNum, AudioAlarmPeriod;
};
struct RcHighAltitudeParabolic {
  int Enable = 0, DetectionSens = 0, ShowTrackLine = 0, ShowAlarmLine = 0, MaxCoordinateCapability = 0,
      LineCoordinatesNum = 0;
  QString LineCoordinates;  // "(x,y),(x,y)..."
};
// A humanoid region or line-crossing rule (answer 1402).
struct SmartDetectionConfig {
  std::string Enable, DetectionAttr, DetectionSens, LightAudioAlarmStartTime, LightAudioAlarmEndTime,
      LightAlarmEnable, AudioAlarmEnable, AlarmTime, ShowAlarmCount, ShowAlarmLine, VideoResolution,
      MaxCoordinateCapability, LineCoordinatesNum, LineCoordinates, DefDetectionSensRange, DefLightdurationRange,
      DefAudioAlarmTimesRange, DefDetectionSens, DefLightduration, DefAudioAlarmTimes, Lightduration,
      LightScheduleMode, AudioAlarmTimes, AudioScheduleMode, LightAlarmPeriodNum, LightAlarmPeriod,
      AudioAlarmPeriodNum, AudioAlarmPeriod, DefEnable, DefLightAlarmEnable, DefLightScheduleMode,
      DefAudioAlarmEnable, DefAudioScheduleMode;
};
struct RcVehicleAnalysis {
  QString Enable, VirtualLoopEnable, LightAlarmEnable, AudioAlarmEnable, AlarmTime, ShowAlarmLine, VideoResolution,
      LineCoordinatesNum, LineCoordinates, AnalysisPeriodNum, AnalysisPeriod, LightAlarmPeriodNum,
      LightAlarmPeriod, AudioAlarmPeriodNum, AudioAlarmPeriod, StrongLightSupprSens, StrongLightSupprSensRange,
      DefStrongLightSupprSens;
};
// A vehicle region or boundary-crossing rule (answer 1412).
struct VehicleShapeConfig {
  std::string Enable, DetectionAttr, DetectionSens, LightAlarmEnable, Lightduration, LightAlarmPeriod,
      LightAlarmPeriodNum, LightScheduleMode, AudioAlarmEnable, AudioAlarmTimes, AudioAlarmPeriodNum,
      AudioAlarmPeriod, AudioScheduleMode, ShowAlarmCount, ShowAlarmLine, VideoResolution, MaxCoordinateCapability,
      LineCoordinatesNum, LineCoordinates, DefEnable, DefDetectionSens, DefDetectionSensRange, DefLightAlarmEnable,
      DefLightduration, DefLightdurationRange, DefLightScheduleMode, DefAudioAlarmEnable, DefAudioAlarmTimes,
      DefAudioAlarmTimesRange, DefAudioScheduleMode;
};
struct RcVehicleShapePushTime {
  QString OfflinePush, ScheduleMode, AlarmStartTime, AlarmEndTime, AlarmStartTime1, AlarmEndTime1, AlarmStartTime2,
      AlarmEndTime2, AlarmStartTime3, AlarmEndTime3;
};
struct RcHumanFormDetection {
  std::string Enable, DefEnable, ShowAlarmCount, DetectionSens, DefDetectionSens, DefDetectionSensRange,
      LightAlarmEnable, DefLightAlarmEnable, Lightduration, DefLightduration, DefLightdurationRange,
      LightScheduleMode, DefLightScheduleMode, LightAlarmPeriodNum, LightAlarmPeriod, AudioAlarmEnable,
      DefAudioAlarmEnable, AudioAlarmTimes, DefAudioAlarmTimes, DefAudioAlarmTimesRange, AudioScheduleMode,
      DefAudioScheduleMode, AudioAlarmPeriodNum, AudioAlarmPeriod, AudioAlarmFileSize;
};
// Four push or arming periods: a start and an end time each.
struct RcPeriods0 {  // first period named AlarmStartTime0 / AlarmEndTime0
  QString AlarmStartTime0, AlarmEndTime0, AlarmStartTime1, AlarmEndTime1, AlarmStartTime2, AlarmEndTime2,
      AlarmStartTime3, AlarmEndTime3;
};
struct RcPeriods {  // first period named AlarmStartTime / AlarmEndTime
  QString AlarmStartTime, AlarmEndTime, AlarmStartTime1, AlarmEndTime1, AlarmStartTime2, AlarmEndTime2,
      AlarmStartTime3, AlarmEndTime3;
};
struct RcHumanDetectAlarmPushTime : RcPeriods {
  bool present = false;  // the last answer 1417 carried HumanDetectAlarmPushTime
  QString OfflinePush, ScheduleMode;
};
struct RcHumanAlarm { int Enable = 0, DetectionSens = 0, OfflinePush = 0, AlarmShow = 0; };
struct RcLightAlarm : RcPeriods0 { int Enable = 0, duration = 0, ScheduleMode = 0; };
struct RcAudioAlarm : RcPeriods0 { int Enable = 0, AlarmTimes = 0, ScheduleMode = 0; };
struct RcTrackAlarm : RcPeriods {
  int Enable = 0, ScheduleMode = 0, CenterMode = 0;
  bool hasCenterMode = false;
};
struct RcAlarmPushTime : RcPeriods { int ScheduleMode = 0; };
struct RcIoAlarm : RcPeriods0 { int Enable = 0, ScheduleMode = 0; };
struct WifiApInfo {
  std::string Ssid, WirelessMode, AuthMode, EncryptType;
  int Quality = 0, SignalLevel = 0, NoiseLevel = 0;
};

class RemoteCfgData {
 public:
  static RemoteCfgData* getInstance();

  // One answer (NUL-terminated, as the device sent it) by its command code.
  int parseResponse(const char* xml, int code);
  // The media configuration answer (code 500) into a record the caller owns:
  // 0, -1 (root not MediaConfig), -2 (MediaConfig without children).
  int dealMediaPrivateHideConfigXml(const char* xml, MediaConfigInfo* out);
  // Every group back to its start values.
  void clear();
  // Every group but those of the network configuration answer (300), which
  // the main window parses just before it opens the dialog.
  void clearAllButNetworkConfig();

  // Groups, in declaration order.
  RcLanConfig lanConfig;
  RcWirelessStatus wirelessStatus;
  RcCloudStatus cloudStatus;
  RcWifiConfig wifiConfig;
  RcWirelessEncrypt wirelessEncrypt;
  RcWepEncrypt wepEncrypt;
  RcWpaEncrypt wpaEncrypt;
  RcPingWatch pingWatch;
  RcAdslConfig adslConfig;
  RcDdnsConfig ddnsConfig;
  RcUpnpConfig upnpConfig;
  RcG3Config g3Config;
  RcPptpConfig pptpConfig;
  RcP2pConfig p2pConfig;
  RcPlatformConfig platformConfig;
  RcMediaStreamConfig mediaStreamConfig;
  RcVideoCap videoCap;
  RcAudioCap audioCap;
  RcEncode mainEncode;
  RcEncode subEncode;
  RcAdvanceEncode advanceEncode;
  RcIpcType ipcType;
  RcCapture capture;
  RcVideoFormatCapture videoFormatCapture;
  RcAeConfig aeConfig;
  RcExposureConfig exposureConfig;
  RcAwbConfig awbConfig;
  RcDrcConfig drcConfig;
  RcDenoiseConfig denoiseConfig;
  RcColorStyle colorStyle;
  RcLdcConfig ldcConfig;
  RcStarlightConfig starlightConfig;
  RcDefogConfig defogConfig;
  RcDoubleLight doubleLight;
  RcLightConfig lightConfig;
  RcIotLightConfig iotLightConfig;
  RcRecordConfig recordConfig;
  SmartDetectionConfig regionDetection;
  SmartDetectionConfig crossBoundaryDetection;
  VehicleShapeConfig vehicleRegion;
  VehicleShapeConfig vehicleCrossBoundary;
  RcVehicleShapePushTime vehicleShapePushTime;
  RcFaceRecognition humanFaceRecognition;
  RcVehicleAnalysis vehicleAnalysis;
  RcHumanFormDetection humanFormDetection;
  RcHumanDetectAlarmPushTime humanDetectAlarmPushTime;
  RcAlarmConfig alarmConfig;
  RcHardwareConfig hardwareConfig;
  RcSipPlatformConfig sipPlatformConfig;
  RcHumanAlarm humanAlarm;
  RcLightAlarm lightAlarm;
  RcAudioAlarm audioAlarm;
  RcTrackAlarm trackAlarm;
  RcAlarmPushTime alarmPushTime;
  RcIoAlarm ioAlarm;
  RcHighAltitudeParabolic highAltitudeParabolic;
  QList<WifiApInfo> wifiApList;
  // The last search found more access points than wifiApList keeps
  // (kRcMaxWifiAps, the first ones in the answer's order).
  bool wifiApListCut = false;

  // The parsers, one per dispatched code (called through parseResponse).
  // The time pages read their answers' texts themselves: these only judge
  // the numbers they write back (0, kRcNumberUnreadable, -1 for no XML).
  int parseTimeConfig(const char* xml);         // 202
  int parseMaintainConfig(const char* xml);     // 206
  int parseNetworkConfig(const char* xml);      // 300
  int parseLanConfig(const char* xml);          // 305
  int parseWifiConfig(const char* xml);         // 306
  int parseAdslConfig(const char* xml);         // 310
  int parseDdnsConfig(const char* xml);         // 311
  int parsePptpConfig(const char* xml);         // 314
  int parseP2pConfig(const char* xml);          // 315
  int parseSipPlatformConfig(const char* xml);  // 316
  int parseCaptureConfig(const char* xml);      // 501
  int parseMediaStreamConfig(const char* xml);  // 600
  int parseRecordConfig(const char* xml);       // 700
  int parseAlarmConfig(const char* xml);        // 800
  int parsePlatformConfig(const char* xml);     // 650
  int parseNetworkStatus(const char* xml);      // 1026
  int parseIpcType(const char* xml);            // 1030
  int parseEncodeCapability(const char* xml);   // 1031
  int parseWifiSearch(const char* xml);         // 1050
  int parseHardwareConfig(const char* xml);     // 1201
  int parseLightConfig(const char* xml);        // 1300
  int parseSmartDetectionConfig(const char* xml);  // 1402
  int parseVehicleAnalysis(const char* xml);    // 1404
  int parseFaceRecognition(const char* xml);    // 1407
  int parseVehicleShapeConfig(const char* xml);  // 1412 (-3 for a null text)
  int parseHumanFormDetection(const char* xml);  // 1417
  int parseParabolaConfig(const char* xml);     // 1429
  int parseIotLightConfig(const char* xml);     // 1520
  int parseHumanAlarmConfig(const char* xml);   // 1522

  // The decoding of every answer (see the conventions above).
  static QString decodeAnswer(const char* xml);

 private:
  RemoteCfgData() = default;
};
