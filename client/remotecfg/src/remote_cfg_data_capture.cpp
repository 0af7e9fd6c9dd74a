// The video configuration answer (501): stream encoding, advanced encoding,
// the sensor's image settings in either of their two forms and the advanced
// image processing groups.
#include "rc_xml.h"

using namespace rcxml;

namespace {

// The groups of the answer, read into a copy first: a number the pages show
// and write back that the camera garbled leaves every group as it was.
struct VideoGroups {
  // The member order is a rule: parseCaptureConfig fills this struct by position, so it must match
  // the initializer there. A new group needs three changes: a member here, its place in that
  // initializer, and a line that copies it back at the end. Without the last, its values are read
  // and then lost.
  RcEncode mainEncode, subEncode;
  RcAdvanceEncode advanceEncode;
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
};

using IntField = std::pair<int*, const char*>;
// Reads each attribute through the caller's NumberReader and stores it at the paired address. The
// reader is passed by reference because its garbled mark has to build up over the whole document;
// a copy would lose it. Reading does not stop at a bad number, which is harmless as long as the
// targets lie in the working copy.
void readInts(NumberReader& num, const QDomElement& e, std::initializer_list<IntField> fields) {
  for (const IntField& f : fields) *f.first = num(e, f.second);
}

// Takes no NumberReader: the values are kept as texts, BitRate and FrameRate included, and nothing
// in them can cause the answer to be refused.
void readEncode(const QDomElement& e, RcEncode& g) {
  readTexts(e, {{&g.Stream, "Stream"},
                {&g.Resolution, "Resolution"},
                {&g.EncodeFormat, "EncodeFormat"},
                {&g.BitRateControl, "BitRateControl"},
                {&g.Initquant, "Initquant"},
                {&g.BitRate, "BitRate"},
                {&g.FrameRate, "FrameRate"}});
}

// The closing loop discards what num returns. It is there for its effect on num.garbled: a WDRMode
// that is not a number makes parseCaptureConfig refuse the answer, though the field itself holds
// text.
void readAdvanceEncode(NumberReader& num, const QDomElement& e, RcAdvanceEncode& a) {
  readTexts(e, {{&a.EncodeProfile, "EncodeProfile"},
                {&a.WDRMode, "WDRMode"},
                {&a.WDRStartTime, "WDRStartTime"},
                {&a.WDREndTime, "WDREndTime"},
                {&a.DisablePrivateData, "DisablePrivateData"},
                {&a.DefaultDPrivateData, "DefaultDPrivateData"},
                {&a.H265plus, "H265plus"},
                {&a.DefaultH265plus, "DefaultH265plus"},
                {&a.H265subplus, "H265subplus"},
                {&a.DefaultH265subplus, "DefaultH265subplus"},
                {&a.IvpAdvanceIsp, "IvpAdvanceIsp"},
                {&a.IvpLowBitrate, "IvpLowBitrate"},
                {&a.DefaultIvpAdvanceIsp, "DefaultIvpAdvanceIsp"}});
  // Kept as texts, but the encoding page takes these as numbers.
  for (const char* n : {"WDRMode", "H265plus", "H265subplus"}) num(e, n);
}

// Fills the form of the image settings that is told by BackLight and DayNight. The start and end
// times of the night and IrcutLumaList are texts and bypass the number reader; everything else
// here counts towards num.garbled.
void readCapture(NumberReader& num, const QDomElement& e, RcCapture& c) {
  readInts(num, e,
           {{&c.Brightness, "Brightness"},
            {&c.Contrast, "Contrast"},
            {&c.Saturation, "Saturation"},
            {&c.Sharpness, "Sharpness"},
            {&c.DayNight, "DayNight"},
            {&c.WhiteBalance, "WhiteBalance"},
            {&c.BackLight, "BackLight"},
            {&c.Switch2A, "Switch2A"},
            {&c.BinningSkip, "BinningSkip"},
            {&c.TVSystem, "TVSystem"},
            {&c.HFlip, "HFlip"},
            {&c.VFlip, "VFlip"},
            {&c.Rotation, "Rotation"},
            {&c.PreventOverexposure, "PreventOverexposure"},
            {&c.TNF, "TNF"},
            {&c.SNF, "SNF"},
            {&c.VSTAB, "VSTAB"},
            {&c.LDC, "LDC"},
            {&c.FD, "FD"},
            {&c.IrcutMode, "IrcutMode"},
            {&c.IrcutSensitivity, "IrcutSensitivity"}});
  readTexts(e, {{&c.IrcutNightStartTime, "IrcutNightStartTime"}, {&c.IrcutNightEndTime, "IrcutNightEndTime"}});
  readInts(num, e,
           {{&c.IrcutKeepColor, "IrcutKeepColor"},
            {&c.SoftResDelayValue, "SoftResDelayValue"},
            {&c.IrcutLuma, "IrcutLuma"}});
  c.IrcutLumaList = text(e, "IrcutLumaList");
  readInts(num, e,
           {{&c.IrcutDelayValue, "IrcutDelayValue"},
            {&c.SoftPhotoresistanceSensitivity, "SoftPhotoresistanceSensitivity"},
            {&c.soft_pr_luma_day_to_night, "soft_pr_luma_day_to_night"}});
}

// Handles one child of the advanced group, choosing the target by tag name. An unknown tag matches
// no branch and is ignored, and a group whose tag does not occur keeps the value it was copied
// with.
void readMedia(NumberReader& num, const QDomElement& e, VideoGroups& g) {
  const QString t = e.tagName();
  if (t == QLatin1String("AEConfig")) {
    readInts(num, e, {{&g.aeConfig.AEStep, "AEStep"}, {&g.aeConfig.AETolerance, "AETolerance"}});
  } else if (t == QLatin1String("ExposureConfig")) {
    RcExposureConfig& x = g.exposureConfig;
    readInts(num, e,
             {{&x.ExposureMode, "ExposureMode"},
              {&x.SemiautoMode, "SemiautoMode"},
              {&x.ExposureTime, "ExposureTime"},
              {&x.DaySystemGain, "DaySystemGain"},
              {&x.NightSystemGain, "NightSystemGain"}});
  } else if (t == QLatin1String("AWBConfig")) {
    RcAwbConfig& w = g.awbConfig;
    readInts(num, e, {{&w.AWBMode, "AWBMode"}, {&w.AWBRGain, "AWBRGain"}, {&w.AWBBGain, "AWBBGain"}});
  } else if (t == QLatin1String("DRCConfig")) {
    RcDrcConfig& d = g.drcConfig;
    readInts(num, e, {{&d.Mode, "Mode"}, {&d.StrenthTarget, "StrenthTarget"}});
    readTexts(e, {{&d.DRCStartTime, "DRCStartTime"}, {&d.DRCEndTime, "DRCEndTime"}});
  } else if (t == QLatin1String("DenoiseConfig")) {
    RcDenoiseConfig& d = g.denoiseConfig;
    readInts(num, e,
             {{&d.DenoiseMode, "DenoiseMode"},
              {&d.DenoiseDayStrenth, "DenoiseDayStrenth"},
              {&d.DenoiseNightStrenth, "DenoiseNightStrenth"}});
  } else if (t == QLatin1String("ColorStyle")) {
    g.colorStyle.ColorStyleMode = num(e, "ColorStyleMode");
  } else if (t == QLatin1String("LDCConfig")) {
    RcLdcConfig& l = g.ldcConfig;
    // XML names are case-sensitive: this element and StarlightConfig use a lower-case "enable",
    // unlike the "Enable" of the analysis answers. The strings are what is looked up in the
    // document, so they must keep their exact spelling.
    readInts(num, e, {{&l.enable, "enable"}, {&l.centorX, "centorX"}, {&l.centorY, "centorY"}, {&l.ratio, "ratio"}});
  } else if (t == QLatin1String("StarlightConfig")) {
    g.starlightConfig.enable = num(e, "enable");
  } else if (t == QLatin1String("DefogConfig")) {
    readInts(num, e, {{&g.defogConfig.DefogMode, "DefogMode"}, {&g.defogConfig.DefogValue, "DefogValue"}});
  } else if (t == QLatin1String("DoubleLight")) {
    g.doubleLight.WeightCoefficient = num(e, "WeightCoefficient");
  }
}

}  // namespace

// Reads the whole answer into a VideoGroups copy, then either drops the copy or stores all of it.
// Returns -1 for a wrong root, -2 for a root without children, kRcNumberUnreadable for a garbled
// number, and 0 otherwise.
int RemoteCfgData::parseCaptureConfig(const char* xml) {
  // These two groups are cleared before the document is even loaded, so they never carry values
  // over from an earlier answer: if the answer is refused or lacks them, they hold their defaults.
  // The other groups keep their old values in those cases.
  videoFormatCapture = RcVideoFormatCapture();
  ldcConfig = RcLdcConfig();
  QDomDocument doc;
  const QDomElement root = load(xml, &doc);
  if (!isRoot(root, "Video")) return -1;
  if (!root.hasChildNodes()) return -2;
  // The copy starts from the current members, taken after the clearing above. Copying back at the
  // end is therefore harmless for a group the answer did not mention.
  VideoGroups g{mainEncode, subEncode,      advanceEncode,   capture,     videoFormatCapture,
                aeConfig,   exposureConfig, awbConfig,       drcConfig,   denoiseConfig,
                colorStyle, ldcConfig,      starlightConfig, defogConfig, doubleLight};
  // One reader serves the whole document, so a single garbled number in any group is enough to
  // refuse all of them.
  NumberReader num;
  for (QDomElement c = root.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
    const QString n = c.tagName();
    if (n == QLatin1String("Encode")) {
      for (QDomElement e = c.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (e.tagName() == QLatin1String("EncodeConfig")) {
          // The Stream attribute chooses the target: "1" fills mainEncode and "2" fills subEncode.
          // An element with another value, or with none, is skipped without an error.
          const QString stream = e.attribute(QStringLiteral("Stream"));
          if (stream == QLatin1String("1"))
            readEncode(e, g.mainEncode);
          else if (stream == QLatin1String("2"))
            readEncode(e, g.subEncode);
        } else if (e.tagName() == QLatin1String("AdvanceEncodeConfig")) {
          readAdvanceEncode(num, e, g.advanceEncode);
        }
      }
    } else if (n == QLatin1String("Capture")) {
      // The two forms of the sensor's image settings, told by the attributes
      // that name them.
      if (has(c, "BackLight") && has(c, "DayNight")) {
        // This form is tested first, so an element carrying the marks of both forms is read only
        // as this one. An element with neither pair of marks is skipped.
        readCapture(num, c, g.capture);
      } else if (has(c, "VideoFormat") && has(c, "SaturationCb")) {
        // Since videoFormatCapture was cleared at the start, it differs from its defaults only if
        // this answer came in the second form.
        RcVideoFormatCapture& v = g.videoFormatCapture;
        v.VideoFormat = text(c, "VideoFormat");
        readInts(num, c,
                 {{&v.Brightness, "Brightness"},
                  {&v.SaturationCb, "SaturationCb"},
                  {&v.SaturationCr, "SaturationCr"},
                  {&v.Contrast, "Contrast"},
                  {&v.XOffset, "XOffset"},
                  {&v.YOffset, "YOffset"}});
      }
    } else if (n == QLatin1String("AdvacedMediaConfig")) {  // the devices' spelling
      for (QDomElement e = c.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) readMedia(num, e, g);
    }
  }
  // Tested once, after the walk, as the readers go on past a bad number. Up to this point only the
  // copy has changed, so returning here needs no undoing.
  if (num.garbled) return kRcNumberUnreadable;
  // No test or return stands between these assignments, so the groups always change together. Each
  // member of VideoGroups needs its line here.
  mainEncode = g.mainEncode;
  subEncode = g.subEncode;
  advanceEncode = g.advanceEncode;
  capture = g.capture;
  videoFormatCapture = g.videoFormatCapture;
  aeConfig = g.aeConfig;
  exposureConfig = g.exposureConfig;
  awbConfig = g.awbConfig;
  drcConfig = g.drcConfig;
  denoiseConfig = g.denoiseConfig;
  colorStyle = g.colorStyle;
  ldcConfig = g.ldcConfig;
  starlightConfig = g.starlightConfig;
  defogConfig = g.defogConfig;
  doubleLight = g.doubleLight;
  return 0;
}
