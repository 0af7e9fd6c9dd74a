#pragma once
// DeviceCapability: what one device supports, built from its SystemConfigString
// (the attribute of its answer to command 1020) and its algorithm list (1428),
// with the device's identity; DeviceCapabilityCache: the latest record of
// every device, by login handle for devices reached by address and by cloud ID
// for cloud devices (kinds 2 and 3).
//
// A flag named by a token is set when the token occurs anywhere in the
// SystemConfigString (a plain substring test, as the devices send the tokens
// with varying separators). Five flags are on until their "no_" token occurs
// (ddns, adsl, platform, record, log). "picture_capture" is cleared again by
// "no_picture_capture"; "EXPSOURE_SEMIAUTO_MODE" and "CLOUD_PASSWORD" each set
// two flags; "SUPER_STARLIGHT_ADD" (level 2) wins over "BASE_STARLIGHT_ADD" (1).
// `algorithmHA` is set by an algorithm list that reports algorithm "HA"
// installed.
//
// Everything runs on the GUI thread; only the cache's creation is locked.
#include <QList>
#include <QMap>
#include <QString>

#include <cstdint>

struct ORV_DEV_INFO;

struct DeviceCapabilityEntry {
  int value = 0;
  QList<int> list;
  int extra = 0;
  bool flagA = false;
  bool flagB = false;
};

// The token flags in declaration order: X(member, "token").
#define KALMORA_CAPABILITY_TOKENS(X)                                    \
  X(LightBoard_DoublePWM_IPC, "LightBoard_DoublePWM_IPC")               \
  X(LightBoard_SinglePWM_IPC, "LightBoard_SinglePWM_IPC")               \
  X(LightBoard_LightCtrl_IPC, "LightBoard_LightCtrl_IPC")               \
  X(NoSupportlightLuxAdj, "NoSupportlightLuxAdj")                       \
  X(NoCloudPlat, "NoCloudPlat")                                         \
  X(audio_support, "audio_support")                                     \
  X(schedule_record, "schedule_record")                                 \
  X(ftpemail_storage, "ftpemail_storage")                               \
  X(picture_capture, "picture_capture")                                 \
  X(ptz_control, "ptz_control")                                         \
  X(RegionDetection, "RegionDetection")                                 \
  X(CrossBoundaryDetection, "CrossBoundaryDetection")                   \
  X(FaceAnalysis, "FaceAnalysis")                                       \
  X(VehicleAnalysis, "VehicleAnalysis")                                 \
  X(HumanFormDet_V1, "HumanFormDet_V1")                                 \
  X(RegionDet_V1, "RegionDet_V1")                                       \
  X(CrossDet_V1, "CrossDet_V1")                                         \
  X(VehicleRegionDet, "VehicleRegionDet")                               \
  X(VehicleCrossDet, "VehicleCrossDet")                                 \
  X(iot_humanoid_alarm, "iot_humanoid_alarm")                           \
  X(iot_ptz_track, "iot_ptz_track")                                     \
  X(OfflinePushMsg, "OfflinePushMsg")                                   \
  X(SUPPORT_IOALARM, "SUPPORT_IOALARM")                                 \
  X(SupportAlgorithmService, "SupportAlgorithmService")                 \
  X(gpio_input, "gpio_input")                                           \
  X(gpio_output, "gpio_output")                                         \
  X(zh_cn, "zh_cn")                                                     \
  X(en_us, "en_us")                                                     \
  X(zh_tw, "zh_tw")                                                     \
  X(front_replay, "front_replay")                                       \
  X(p2p_replay, "p2p_replay")                                           \
  X(media_capabiltiy, "media_capabiltiy")                               \
  X(wireless_accesspoint, "wireless_accesspoint")                       \
  X(wireless_station, "wireless_station")                               \
  X(network_storage, "network_storage")                                 \
  X(ptz_action, "ptz_action")                                           \
  X(ircut_setting, "ircut_setting")                                     \
  X(evdo_support, "evdo_support")                                       \
  X(wcdma_support, "wcdma_support")                                     \
  X(tdscdma_support, "tdscdma_support")                                 \
  X(dst_support, "dst_support")                                         \
  X(P2P_ONE_LINK, "P2P_ONE_LINK")                                       \
  X(pptp_support, "pptp_support")                                       \
  X(p2p_function_config, "p2p_function_config")                         \
  X(wifi_ap, "wifi_ap")                                                 \
  X(wdr_setting, "wdr_setting")                                         \
  X(wdr_notime_setting, "wdr_notime_setting")                           \
  X(profile_setting, "profile_setting")                                 \
  X(MEDIA_ADVANCE_CONFIG_SUPPORT, "MEDIA_ADVANCE_CONFIG_SUPPORT")       \
  X(video_mask, "video_mask")                                           \
  X(have_ptzadvfunc, "have_ptzadvfunc")                                 \
  X(timezone_halfhour, "timezone_halfhour")                             \
  X(MOTION_DETECT_22X18_BLOCK_ADD, "MOTION_DETECT_22X18_BLOCK_ADD")     \
  X(MOTION_DETECT_MORE_BLOCK_SET, "MOTION_DETECT_MORE_BLOCK_SET")       \
  X(SUPPORT_GB28181, "SUPPORT_GB28181")                                 \
  X(NO_LOCAL_STOARGE, "NO_LOCAL_STOARGE")                               \
  X(RESTORE_WITHOUT_IP, "RESTORE_WITHOUT_IP")                           \
  X(week_display, "week_display")                                       \
  X(CLOUD_PASSWORD, "CLOUD_PASSWORD")                                   \
  X(WITHOUT_ACTIVE_IRCUT, "WITHOUT_ACTIVE_IRCUT")                       \
  X(ircut_yaotouji, "ircut_yaotouji")                                   \
  X(Soft_Photoresistance_Sensitivity, "Soft_Photoresistance_Sensitivity") \
  X(soft_pr_luma_day_to_night, "soft_pr_luma_day_to_night")             \
  X(ENABLE_BSD_IRCUT, "ENABLE_BSD_IRCUT")                               \
  X(IRCUT_LUMA_CTL, "IRCUT_LUMA_CTL")                                   \
  X(EXPSOURE_SEMIAUTO_MODE, "EXPSOURE_SEMIAUTO_MODE")                   \
  X(video_defog, "video_defog")                                         \
  X(IRCut_Delag_Time, "IRCut_Delag_Time")                               \
  X(Prevent_Overexposure, "Prevent_Overexposure")                       \
  X(Double_Light_Sensitivity, "Double_Light_Sensitivity")               \
  X(video_rotation, "video_rotation")                                   \
  X(EXPSOURE_SEMIAUTO_MODE_2, "EXPSOURE_SEMIAUTO_MODE")                 \
  X(RTP_PACKET_SIZE_ADD, "RTP_PACKET_SIZE_ADD")                         \
  X(CLOUD_PASSWORD_2, "CLOUD_PASSWORD")                                 \
  X(NETWORK_MTU_ADD, "NETWORK_MTU_ADD")                                 \
  X(ALL_NET_CONNECT, "ALL_NET_CONNECT")                                 \
  X(no_qr_code, "no_qr_code")                                           \
  X(Ivp_Low_Bitrate, "Ivp_Low_Bitrate")                                 \
  X(Ivp_Advance_Isp, "Ivp_Advance_Isp")                                 \
  X(HWCFG_INFO_IPC, "HWCFG_INFO_IPC")                                   \
  X(HWCFG_INFO_IOT, "HWCFG_INFO_IOT")                                   \
  X(iot_light_control, "iot_light_control")                             \
  X(SoftRes_Delay_Time, "SoftRes_Delay_Time")                           \
  X(iot_video_capture, "iot_video_capture")                             \
  X(iot_support_replay_down, "iot_support_replay_down")                 \
  X(AudioCfg_V1, "AudioCfg_V1")                                         \
  X(support_maintian_restore, "support_maintian_restore")               \
  X(SupportHCM, "SupportHCM")

// The flags that are on until their "no_" token occurs: X(member, "no_token").
#define KALMORA_CAPABILITY_DEFAULT_ON(X) \
  X(ddns_support, "no_ddns")             \
  X(adsl_support, "no_adsl")             \
  X(platform_support, "no_platform")     \
  X(record_support, "no_record")         \
  X(log_support, "no_log")

struct DeviceCapability {
  DeviceCapability() = default;

  ORV_DEV_INFO* device = nullptr;  // not owned
  int deviceType = 0;
  char cloudId[64] = {};
  char deviceId[32] = {};
  char userName[64] = {};
  char password[64] = {};
  char groupName[256] = {};
  char displayName[64] = {};
  int rtspPort = 0;
  int devicePort = 0;
  int channelCount = 0;
  int channelNumber = 0;
  DeviceCapabilityEntry entries[2];
  qint64 sleepTime = 0;
  uint64_t deviceFlags = 0;

#define KALMORA_CAP_FLAG(member, token) bool member = false;
  KALMORA_CAPABILITY_TOKENS(KALMORA_CAP_FLAG)
#undef KALMORA_CAP_FLAG
#define KALMORA_CAP_ON(member, token) bool member = true;
  KALMORA_CAPABILITY_DEFAULT_ON(KALMORA_CAP_ON)
#undef KALMORA_CAP_ON
  bool algorithmHA = false;  // the algorithm list reports "HA" installed
  int starlightLevel = 0;    // 1 base, 2 super starlight

  // 0 when text is not empty (whatever it held), -1 for an empty text
  // (nothing changes). text is the answer, a RESPONSE_PARAM element (or
  // several) carrying SystemConfigString. A device announcing
  // SupportAlgorithmService is asked for its algorithm list (GET 1428).
  int parseSystemConfigString(ORV_DEV_INFO* dev, const QString& text);
  // The algorithm list answer (Algorithms/ls with algorithmId and install).
  int parseAlgorithmList(ORV_DEV_INFO* dev, const QString& text);

  // The parabola-algorithm condition of the pages that use it.
  bool parabolaAvailable() const { return SupportAlgorithmService && algorithmHA; }
};

class DeviceCapabilityCache {
 public:
  static DeviceCapabilityCache* getInstance();

  // Builds the device's record from a SystemConfigString answer, stores it
  // (replacing the old one whole) and returns a copy. A null device gives the
  // start values and stores nothing.
  DeviceCapability update(ORV_DEV_INFO* dev, const QString& answer);
  // A copy of the device's record, or the start values when it has none.
  DeviceCapability getCapability(const ORV_DEV_INFO* dev) const;
  bool contains(const ORV_DEV_INFO* dev) const;
  // The device's stored record itself, or null (for the algorithm list).
  DeviceCapability* find(const ORV_DEV_INFO* dev);

  QMap<int, DeviceCapability> handleMap;  // devices reached by address, by login handle
  QMap<QString, DeviceCapability> cloudMap;  // cloud devices, by cloud ID

 private:
  DeviceCapabilityCache() = default;
};
