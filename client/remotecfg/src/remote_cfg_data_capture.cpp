// The video configuration answer (501): stream encoding, advanced encoding,
// the sensor's image settings in either of their two forms and the advanced
// image processing groups.
#include "rc_xml.h"

using namespace rcxml;

namespace {

using IntField = std::pair<int*, const char*>;
void readInts(const QDomElement& e, std::initializer_list<IntField> fields) {
  for (const IntField& f : fields) *f.first = num(e, f.second);
}

// The number settings the pages show and write back, by the element that
// carries them: its parent's tag (empty for the answer's root) and its own,
// and for the two forms of Capture the two attributes that name the form
// (the first row that fits an element is its one, as the reading below
// takes it).
struct NumberGroup {
  const char* parent;
  const char* tag;
  std::pair<const char*, const char*> form;
  std::vector<const char*> names;
};
const NumberGroup kNumberGroups[] = {
    // Kept as texts, but the encoding page takes these as numbers.
    {"Encode", "AdvanceEncodeConfig", {}, {"WDRMode", "H265plus", "H265subplus"}},
    {"", "Capture", {"BackLight", "DayNight"},
     {"Brightness", "Contrast", "Saturation", "Sharpness", "DayNight", "WhiteBalance", "BackLight", "Switch2A",
      "BinningSkip", "TVSystem", "HFlip", "VFlip", "Rotation", "PreventOverexposure", "TNF", "SNF", "VSTAB", "LDC",
      "FD", "IrcutMode", "IrcutSensitivity", "IrcutKeepColor", "SoftResDelayValue", "IrcutLuma", "IrcutDelayValue",
      "SoftPhotoresistanceSensitivity", "soft_pr_luma_day_to_night"}},
    {"", "Capture", {"VideoFormat", "SaturationCb"},
     {"Brightness", "SaturationCb", "SaturationCr", "Contrast", "XOffset", "YOffset"}},
    {"AdvacedMediaConfig", "AEConfig", {}, {"AEStep", "AETolerance"}},
    {"AdvacedMediaConfig", "ExposureConfig", {},
     {"ExposureMode", "SemiautoMode", "ExposureTime", "DaySystemGain", "NightSystemGain"}},
    {"AdvacedMediaConfig", "AWBConfig", {}, {"AWBMode", "AWBRGain", "AWBBGain"}},
    {"AdvacedMediaConfig", "DRCConfig", {}, {"Mode", "StrenthTarget"}},
    {"AdvacedMediaConfig", "DenoiseConfig", {}, {"DenoiseMode", "DenoiseDayStrenth", "DenoiseNightStrenth"}},
    {"AdvacedMediaConfig", "ColorStyle", {}, {"ColorStyleMode"}},
    {"AdvacedMediaConfig", "LDCConfig", {}, {"enable", "centorX", "centorY", "ratio"}},
    {"AdvacedMediaConfig", "StarlightConfig", {}, {"enable"}},
    {"AdvacedMediaConfig", "DefogConfig", {}, {"DefogMode", "DefogValue"}},
    {"AdvacedMediaConfig", "DoubleLight", {}, {"WeightCoefficient"}},
};

int groupNumbersCheck(const QDomElement& e, const QString& parent) {
  for (const NumberGroup& g : kNumberGroups)
    if (parent == QLatin1String(g.parent) && e.tagName() == QLatin1String(g.tag) &&
        (!g.form.first || (has(e, g.form.first) && has(e, g.form.second))))
      return numbersCheck(e, g.names);
  return 0;
}

// One pass over the answer before anything is read: a number the camera
// garbled leaves every group as it was.
int videoNumbersCheck(const QDomElement& root) {
  for (QDomElement c = root.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
    if (const int r = groupNumbersCheck(c, QString())) return r;
    for (QDomElement e = c.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
      if (const int r = groupNumbersCheck(e, c.tagName())) return r;
  }
  return 0;
}

void readEncode(const QDomElement& e, RcEncode& g) {
  readTexts(e, {{&g.Stream, "Stream"}, {&g.Resolution, "Resolution"}, {&g.EncodeFormat, "EncodeFormat"},
                {&g.BitRateControl, "BitRateControl"}, {&g.Initquant, "Initquant"}, {&g.BitRate, "BitRate"},
                {&g.FrameRate, "FrameRate"}});
}

void readCapture(const QDomElement& e, RcCapture& c) {
  readInts(e, {{&c.Brightness, "Brightness"}, {&c.Contrast, "Contrast"}, {&c.Saturation, "Saturation"},
               {&c.Sharpness, "Sharpness"}, {&c.DayNight, "DayNight"}, {&c.WhiteBalance, "WhiteBalance"},
               {&c.BackLight, "BackLight"}, {&c.Switch2A, "Switch2A"}, {&c.BinningSkip, "BinningSkip"},
               {&c.TVSystem, "TVSystem"}, {&c.HFlip, "HFlip"}, {&c.VFlip, "VFlip"}, {&c.Rotation, "Rotation"},
               {&c.PreventOverexposure, "PreventOverexposure"}, {&c.TNF, "TNF"}, {&c.SNF, "SNF"},
               {&c.VSTAB, "VSTAB"}, {&c.LDC, "LDC"}, {&c.FD, "FD"}, {&c.IrcutMode, "IrcutMode"},
               {&c.IrcutSensitivity, "IrcutSensitivity"}});
  readTexts(e, {{&c.IrcutNightStartTime, "IrcutNightStartTime"}, {&c.IrcutNightEndTime, "IrcutNightEndTime"}});
  readInts(e, {{&c.IrcutKeepColor, "IrcutKeepColor"}, {&c.SoftResDelayValue, "SoftResDelayValue"},
               {&c.IrcutLuma, "IrcutLuma"}});
  c.IrcutLumaList = text(e, "IrcutLumaList");
  readInts(e, {{&c.IrcutDelayValue, "IrcutDelayValue"},
               {&c.SoftPhotoresistanceSensitivity, "SoftPhotoresistanceSensitivity"},
               {&c.soft_pr_luma_day_to_night, "soft_pr_luma_day_to_night"}});
}

}  // namespace

int RemoteCfgData::parseCaptureConfig(const char* xml) {
  videoFormatCapture = RcVideoFormatCapture();
  ldcConfig = RcLdcConfig();
  QDomDocument doc;
  const QDomElement root = load(xml, &doc);
  if (!isRoot(root, "Video")) return -1;
  if (!root.hasChildNodes()) return -2;
  if (const int r = videoNumbersCheck(root)) return r;
  for (QDomElement c = root.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
    const QString n = c.tagName();
    if (n == QLatin1String("Encode")) {
      for (QDomElement e = c.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (e.tagName() == QLatin1String("EncodeConfig")) {
          const QString stream = e.attribute(QStringLiteral("Stream"));
          if (stream == QLatin1String("1"))
            readEncode(e, mainEncode);
          else if (stream == QLatin1String("2"))
            readEncode(e, subEncode);
        } else if (e.tagName() == QLatin1String("AdvanceEncodeConfig")) {
          RcAdvanceEncode& a = advanceEncode;
          readTexts(e, {{&a.EncodeProfile, "EncodeProfile"}, {&a.WDRMode, "WDRMode"},
                        {&a.WDRStartTime, "WDRStartTime"}, {&a.WDREndTime, "WDREndTime"},
                        {&a.DisablePrivateData, "DisablePrivateData"}, {&a.DefaultDPrivateData, "DefaultDPrivateData"},
                        {&a.H265plus, "H265plus"}, {&a.DefaultH265plus, "DefaultH265plus"},
                        {&a.H265subplus, "H265subplus"}, {&a.DefaultH265subplus, "DefaultH265subplus"},
                        {&a.IvpAdvanceIsp, "IvpAdvanceIsp"}, {&a.IvpLowBitrate, "IvpLowBitrate"},
                        {&a.DefaultIvpAdvanceIsp, "DefaultIvpAdvanceIsp"}});
        }
      }
    } else if (n == QLatin1String("Capture")) {
      if (has(c, "BackLight") && has(c, "DayNight")) {
        readCapture(c, capture);
      } else if (has(c, "VideoFormat") && has(c, "SaturationCb")) {
        RcVideoFormatCapture& v = videoFormatCapture;
        v.VideoFormat = text(c, "VideoFormat");
        readInts(c, {{&v.Brightness, "Brightness"}, {&v.SaturationCb, "SaturationCb"},
                     {&v.SaturationCr, "SaturationCr"}, {&v.Contrast, "Contrast"}, {&v.XOffset, "XOffset"},
                     {&v.YOffset, "YOffset"}});
      }
    } else if (n == QLatin1String("AdvacedMediaConfig")) {  // the devices' spelling
      for (QDomElement e = c.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        const QString t = e.tagName();
        if (t == QLatin1String("AEConfig")) {
          readInts(e, {{&aeConfig.AEStep, "AEStep"}, {&aeConfig.AETolerance, "AETolerance"}});
        } else if (t == QLatin1String("ExposureConfig")) {
          RcExposureConfig& x = exposureConfig;
          readInts(e, {{&x.ExposureMode, "ExposureMode"}, {&x.SemiautoMode, "SemiautoMode"},
                       {&x.ExposureTime, "ExposureTime"}, {&x.DaySystemGain, "DaySystemGain"},
                       {&x.NightSystemGain, "NightSystemGain"}});
        } else if (t == QLatin1String("AWBConfig")) {
          readInts(e, {{&awbConfig.AWBMode, "AWBMode"}, {&awbConfig.AWBRGain, "AWBRGain"},
                       {&awbConfig.AWBBGain, "AWBBGain"}});
        } else if (t == QLatin1String("DRCConfig")) {
          readInts(e, {{&drcConfig.Mode, "Mode"}, {&drcConfig.StrenthTarget, "StrenthTarget"}});
          readTexts(e, {{&drcConfig.DRCStartTime, "DRCStartTime"}, {&drcConfig.DRCEndTime, "DRCEndTime"}});
        } else if (t == QLatin1String("DenoiseConfig")) {
          readInts(e, {{&denoiseConfig.DenoiseMode, "DenoiseMode"},
                       {&denoiseConfig.DenoiseDayStrenth, "DenoiseDayStrenth"},
                       {&denoiseConfig.DenoiseNightStrenth, "DenoiseNightStrenth"}});
        } else if (t == QLatin1String("ColorStyle")) {
          colorStyle.ColorStyleMode = num(e, "ColorStyleMode");
        } else if (t == QLatin1String("LDCConfig")) {
          readInts(e, {{&ldcConfig.enable, "enable"}, {&ldcConfig.centorX, "centorX"},
                       {&ldcConfig.centorY, "centorY"}, {&ldcConfig.ratio, "ratio"}});
        } else if (t == QLatin1String("StarlightConfig")) {
          starlightConfig.enable = num(e, "enable");
        } else if (t == QLatin1String("DefogConfig")) {
          readInts(e, {{&defogConfig.DefogMode, "DefogMode"}, {&defogConfig.DefogValue, "DefogValue"}});
        } else if (t == QLatin1String("DoubleLight")) {
          doubleLight.WeightCoefficient = num(e, "WeightCoefficient");
        }
      }
    }
  }
  return 0;
}
