// Media answers: media configuration (500, into the caller's record), media
// stream access (600), device type (1030), encoding capabilities (1031),
// hardware (1201), fill light (1300) and IoT light (1520).
#include <QByteArray>

#include <cstdlib>

#include "devname/media_config_info.h"
#include "rc_xml.h"

using namespace rcxml;

namespace {
QByteArray bytes(const QDomElement& e, const char* name) { return e.attribute(QLatin1String(name)).toUtf8(); }

void readEncode(const QDomElement& e, QByteArray* seven[7]) {
  static const char* const names[7] = {"Stream", "Resolution", "EncodeFormat", "BitRateControl",
                                       "Initquant", "BitRate", "FrameRate"};
  for (int i = 0; i < 7; ++i) *seven[i] = bytes(e, names[i]);
}
}  // namespace

int RemoteCfgData::dealMediaPrivateHideConfigXml(const char* xml, MediaConfigInfo* m) {
  QDomDocument doc;
  const QDomElement root = load(xml, &doc);
  if (!isRoot(root, "MediaConfig")) return -1;
  if (!root.hasChildNodes()) return -2;
  if (!m) return -1;
  // Read into a copy: a number the pages show and write back (the picture
  // capture, the privacy mask areas, the overlay) that the camera garbled
  // leaves the caller's record as it was.
  MediaConfigInfo* const out = m;
  MediaConfigInfo copy = *out;
  m = &copy;
  NumberReader num;
  for (QDomElement c = root.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
    if (c.tagName() == QLatin1String("Video")) {
      for (QDomElement v = c.firstChildElement(); !v.isNull(); v = v.nextSiblingElement()) {
        const QString n = v.tagName();
        if (n == QLatin1String("Encode")) {
          for (QDomElement e = v.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
            if (e.tagName() == QLatin1String("EncodeConfig")) {
              const QString stream = e.attribute(QStringLiteral("Stream"));
              QByteArray* mainFields[7] = {&m->m_mStream, &m->m_mResolution, &m->m_mEncodeFormat, &m->m_mBitRateControl,
                                           &m->m_mInitquant, &m->m_mBitRate, &m->m_mFrameRate};
              QByteArray* subFields[7] = {&m->m_sStream, &m->m_sResolution, &m->m_sEncodeFormat, &m->m_sBitRateControl,
                                          &m->m_sInitquant, &m->m_sBitRate, &m->m_sFrameRate};
              if (stream == QLatin1String("1"))
                readEncode(e, mainFields);
              else if (stream == QLatin1String("2"))
                readEncode(e, subFields);
            } else if (e.tagName() == QLatin1String("AdvanceEncodeConfig")) {
              m->m_H265plus = bytes(e, "H265plus");
              m->m_H265subplus = bytes(e, "H265subplus");
            }
          }
        } else if (n == QLatin1String("JpegConfig")) {
          m->m_Enable_jpegc = num(v, "Enable");
          m->m_Stream_jpegc = num(v, "Stream");
          m->m_Quality_jpegc = num(v, "Quality");
          m->m_Framerate_jpegc = num(v, "Framerate");
        } else if (n == QLatin1String("Mask")) {
          forEachChild(v, "MainStream", [m, &num](const QDomElement& s) {
            int32_t* areas[16] = {&m->m_mArea1PosX, &m->m_mArea1PosY, &m->m_mArea1Width, &m->m_mArea1Height,
                                  &m->m_mArea2PosX, &m->m_mArea2PosY, &m->m_mArea2Width, &m->m_mArea2Height,
                                  &m->m_mArea3PosX, &m->m_mArea3PosY, &m->m_mArea3Width, &m->m_mArea3Height,
                                  &m->m_mArea4PosX, &m->m_mArea4PosY, &m->m_mArea4Width, &m->m_mArea4Height};
            static const char* const parts[4] = {"PosX", "PosY", "Width", "Height"};
            for (int i = 0; i < 16; ++i)
              *areas[i] = num(s, ("Area" + std::to_string(i / 4 + 1) + parts[i % 4]).c_str());
          });
        } else if (n == QLatin1String("Overlay")) {
          m->m_Enable_overlay = num(v, "Enable");
          m->m_Transparency = num(v, "Transparency");
          for (QDomElement o = v.firstChildElement(); !o.isNull(); o = o.nextSiblingElement()) {
            if (o.tagName() == QLatin1String("TimeOverlay")) {
              m->m_PosX_time = num(o, "PosX");
              m->m_PosY_time = num(o, "PosY");
              m->m_Format_time = bytes(o, "Format");
              m->m_WeekDisplayEn = num(o, "WeekDisplayEn");
            } else if (o.tagName() == QLatin1String("TitleOverlay")) {
              m->m_PosX_title = num(o, "PosX");
              m->m_PosY_title = num(o, "PosY");
              m->m_Title = bytes(o, "Title");
            }
          }
        }
      }
    } else if (c.tagName() == QLatin1String("Audio")) {
      for (QDomElement a = c.firstChildElement(); !a.isNull(); a = a.nextSiblingElement()) {
        const QString n = a.tagName();
        if (n == QLatin1String("Capture")) {
          m->m_Volume_capture = bytes(a, "Volume");
        } else if (n == QLatin1String("Encode")) {
          m->m_Enable_audio = bytes(a, "Enable");
          m->m_SampleRate = bytes(a, "SampleRate");
          m->m_EncodeType = bytes(a, "EncodeType");
          m->m_BitRate_audio = bytes(a, "BitRate");
        } else if (n == QLatin1String("Play")) {
          m->m_Volume_play = bytes(a, "Volume");
        }
      }
    }
  }
  if (num.garbled) return kRcNumberUnreadable;
  *out = copy;
  return 0;
}

int RemoteCfgData::parseMediaStreamConfig(const char* xml) {
  QDomDocument doc;
  const QDomElement root = load(xml, &doc);
  if (!isRoot(root, "MediaStreamConfig")) return -1;
  if (!root.hasChildNodes()) return -2;
  forEachChild(root, "StreamAccess", [this](const QDomElement& e) {
    RcMediaStreamConfig& g = mediaStreamConfig;
    readTexts(e, {{&g.Auth, "Auth"}, {&g.VideoPort, "VideoPort"}, {&g.RTPOverRTSP, "RTPOverRTSP"},
                  {&g.PTZPort, "PTZPort"}, {&g.WEBPort, "WEBPort"}, {&g.RTPPacketSize, "RTPPacketSize"}});
    // The packet size the pages may offer: 576 to 65536 bytes.
    const long size = std::strtol(g.RTPPacketSize.c_str(), nullptr, 10);
    if (size > 65536) g.RTPPacketSize = "65536";
    if (size < 576) g.RTPPacketSize = "576";
  });
  return 0;
}

int RemoteCfgData::parseIpcType(const char* xml) {
  QDomDocument doc;
  const QDomElement root = load(xml, &doc);
  if (!isRoot(root, "RESPONSE_PARAM")) return -1;
  if (!has(root, "IPC_Type")) return -2;
  ipcType.IPC_Type = num(root, "IPC_Type");
  ipcType.DevMType = num(root, "DevMType");
  ipcType.DefaultIP = text(root, "DefaultIP");
  return 0;
}

int RemoteCfgData::parseEncodeCapability(const char* xml) {
  videoCap.hasCapListV2 = false;
  QDomDocument doc;
  const QDomElement root = load(xml, &doc);
  if (!isRoot(root, "RESPONSE_PARAM")) return -1;
  if (!root.hasChildNodes()) return -2;
  for (QDomElement c = root.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
    if (c.tagName() == QLatin1String("VideoCap")) {
      videoCap.CapList = text(c, "CapList");
      if (has(c, "CapListV2")) {
        videoCap.hasCapListV2 = true;
        videoCap.CapListV2 = text(c, "CapListV2");
      }
    } else if (c.tagName() == QLatin1String("AudioCap")) {
      audioCap.CapList = text(c, "CapList");
    }
  }
  return 0;
}

int RemoteCfgData::parseHardwareConfig(const char* xml) {
  hardwareConfig = RcHardwareConfig();
  QDomDocument doc;
  const QDomElement root = load(xml, &doc);
  if (root.isNull()) return -2;
  if (isRoot(root, "HardwareConfig")) {
    RcHardwareConfig& g = hardwareConfig;
    readTexts(root, {{&g.SupportLightMode, "SupportLightMode"}, {&g.AudioInputType, "AudioInputType"},
                     {&g.LightMode, "LightMode"}, {&g.LightVal, "LightVal"}, {&g.LightSwitch, "LightSwitch"},
                     {&g.HWVersion, "HWVersion"}});
  }
  return 0;
}

int RemoteCfgData::parseLightConfig(const char* xml) {
  QDomDocument doc;
  const QDomElement root = load(xml, &doc);
  if (!isRoot(root, "LightConfig")) return -1;
  if (const int r = numbersCheck(root, {"LightMode", "LightCtrl", "LightVal"})) return r;
  if (has(root, "LightMode")) {
    lightConfig.LightMode = num(root, "LightMode");
    lightConfig.LightCtrl = num(root, "LightCtrl");
    lightConfig.LightVal = num(root, "LightVal");
    lightConfig.LightModeRange = text(root, "LightModeRange");
  }
  return 0;
}

int RemoteCfgData::parseIotLightConfig(const char* xml) {
  QDomDocument doc;
  const QDomElement root = load(xml, &doc);
  if (!isRoot(root, "RESPONSE_PARAM")) return -1;
  if (const int r = numbersCheck(root, {"IotLightMode", "IotLightOnSensitivity", "IotLightOffSensitivity",
                                        "DefIotLightMode", "DefIotLightOnSensitivity", "DefIotLightOffSensitivity",
                                        "DefIotLightVal"}))
    return r;
  RcIotLightConfig& g = iotLightConfig;
  if (has(root, "IotLightMode")) {
    g.IotLightMode = num(root, "IotLightMode");
    g.IotTimingStart = text(root, "IotTimingStart");
    g.IotTimingEnd = text(root, "IotTimingEnd");
    g.IotLightOnSensitivity = num(root, "IotLightOnSensitivity");
    g.IotLightOffSensitivity = num(root, "IotLightOffSensitivity");
  }
  if (has(root, "DefIotLightMode")) {
    g.DefIotLightMode = num(root, "DefIotLightMode");
    g.DefIotLightOnSensitivity = num(root, "DefIotLightOnSensitivity");
    g.DefIotLightOffSensitivity = num(root, "DefIotLightOffSensitivity");
  } else {
    g.DefIotLightMode = g.DefIotLightOnSensitivity = g.DefIotLightOffSensitivity = -1;
  }
  g.DefIotLightVal = has(root, "DefIotLightVal") ? num(root, "DefIotLightVal") : -1;
  return 0;
}
