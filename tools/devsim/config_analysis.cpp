// The video analysis answers of a simulated camera: humanoid region and line
// crossing (1402 / SET 1403), licence plate (1404 / 1405), face recognition
// (1407 / 1408), vehicle shape (1412 / 1413), humanoid detection (1417 /
// 1416), high-altitude parabola (1429 / 1430; the installed algorithm list
// 1428 names "HA"), and the IoT humanoid alarm document (IoT 1522 / 1523).
//
// A SET carries only the attributes a page writes (never the device's
// defaults and ranges, and the IoT write only the elements the device
// supports), so each SET is merged into the stored answer attribute by
// attribute, element by element by name; what the next GET answers is the
// stored answer with the written values in it. The SET text itself is kept
// under its own code, for the tests. A SET that is not XML is refused
// (status -1) and changes nothing.
#include <tinyxml.h>

#include "config_areas.h"
#include "devsim.h"

namespace devsim {

namespace {

const char *const kRegionCommon =
    "DetectionAttr=\"0\" DetectionSens=\"65\" LightAudioAlarmStartTime=\"00:00:00\" "
    "LightAudioAlarmEndTime=\"23:59:59\" LightAlarmEnable=\"0\" AudioAlarmEnable=\"0\" AlarmTime=\"10\" "
    "ShowAlarmCount=\"1\" ShowAlarmLine=\"1\" VideoResolution=\"1600*900\" DefDetectionSensRange=\"1,100\" "
    "DefLightdurationRange=\"1,60\" DefAudioAlarmTimesRange=\"1,10\" DefDetectionSens=\"80\" DefLightduration=\"30\" "
    "DefAudioAlarmTimes=\"5\" Lightduration=\"20\" LightScheduleMode=\"2\" AudioAlarmTimes=\"3\" "
    "AudioScheduleMode=\"0\" LightAlarmPeriodNum=\"1\" LightAlarmPeriod=\"[08:00:00-18:00:00],\" "
    "AudioAlarmPeriodNum=\"0\" AudioAlarmPeriod=\"\" DefEnable=\"1\" DefLightAlarmEnable=\"0\" "
    "DefLightScheduleMode=\"0\" DefAudioAlarmEnable=\"0\" DefAudioScheduleMode=\"0\"";

const char *const kVehicleCommon =
    "DetectionAttr=\"0\" DetectionSens=\"25\" LightAlarmEnable=\"1\" Lightduration=\"15\" "
    "LightAlarmPeriod=\"[20:00:00-23:59:59],\" LightAlarmPeriodNum=\"1\" LightScheduleMode=\"2\" "
    "AudioAlarmEnable=\"0\" AudioAlarmTimes=\"2\" AudioAlarmPeriodNum=\"0\" AudioAlarmPeriod=\"\" "
    "AudioScheduleMode=\"0\" ShowAlarmCount=\"1\" ShowAlarmLine=\"0\" VideoResolution=\"1600*900\" "
    "DefEnable=\"1\" DefDetectionSens=\"80\" DefDetectionSensRange=\"1,100\" DefLightAlarmEnable=\"0\" "
    "DefLightduration=\"30\" DefLightdurationRange=\"1,60\" DefLightScheduleMode=\"0\" DefAudioAlarmEnable=\"0\" "
    "DefAudioAlarmTimes=\"5\" DefAudioAlarmTimesRange=\"1,10\" DefAudioScheduleMode=\"0\"";

const char *const kSlotsTail =
    "AlarmStartTime1=\"00:00:00\" AlarmEndTime1=\"00:00:00\" AlarmStartTime2=\"00:00:00\" "
    "AlarmEndTime2=\"00:00:00\" AlarmStartTime3=\"00:00:00\" AlarmEndTime3=\"00:00:00\"";

void seeds(const DeviceConfig &cfg, std::map<int, std::string> &store) {
    if (cfg.type == "nvr") return;
    const std::string tail = kSlotsTail;
    store[1402] = std::string("<SmartConfig><RegionDetection Enable=\"1\" ") + kRegionCommon +
                  " MaxCoordinateCapability=\"4\" LineCoordinatesNum=\"4\" "
                  "LineCoordinates=\"[100,100],[1500,100],[1500,800],[100,800],\"/>"
                  "<CrossBoundaryDetection Enable=\"0\" " +
                  kRegionCommon +
                  " MaxCoordinateCapability=\"2\" LineCoordinatesNum=\"2\" LineCoordinates=\"[799,0],[799,899],\"/>"
                  "</SmartConfig>";
    store[1404] =
        "<VehicleAnalysis Enable=\"1\" VirtualLoopEnable=\"0\" LightAlarmEnable=\"0\" AudioAlarmEnable=\"0\" "
        "AlarmTime=\"10\" ShowAlarmLine=\"1\" VideoResolution=\"1600*900\" LineCoordinatesNum=\"2\" "
        "LineCoordinates=\"[200,150],[1400,750]\" AnalysisPeriodNum=\"1\" AnalysisPeriod=\"[00:00:00-23:59:59],\" "
        "LightAlarmPeriodNum=\"0\" LightAlarmPeriod=\"\" AudioAlarmPeriodNum=\"0\" AudioAlarmPeriod=\"\" "
        "StrongLightSupprSens=\"40\" StrongLightSupprSensRange=\"1,100\" DefStrongLightSupprSens=\"50\"/>";
    store[1407] =
        "<HumanFaceRecognition Enable=\"1\" DetectionSens=\"65\" DefDetectionSens=\"80\" LightAlarmEnable=\"0\" "
        "AudioAlarmEnable=\"0\" AlarmTime=\"10\" ShowFaceBox=\"1\" ShowAlarmLine=\"1\" VideoResolution=\"1600*900\" "
        "LineCoordinatesNum=\"2\" LineCoordinates=\"[400,225],[1200,675]\" AnalysisPeriodNum=\"1\" "
        "AnalysisPeriod=\"[08:00:00-20:00:00],\" LightAlarmPeriodNum=\"0\" LightAlarmPeriod=\"\" "
        "AudioAlarmPeriodNum=\"0\" AudioAlarmPeriod=\"\"/>";
    store[1412] = std::string("<SmartConfig><VehicleRegion Enable=\"1\" ") + kVehicleCommon +
                  " MaxCoordinateCapability=\"6\" LineCoordinatesNum=\"3\" "
                  "LineCoordinates=\"[200,200],[1400,200],[800,850],\"/><VehicleCrossBoundary Enable=\"0\" " +
                  kVehicleCommon +
                  " MaxCoordinateCapability=\"2\" LineCoordinatesNum=\"2\" LineCoordinates=\"[0,450],[1599,450],\"/>"
                  "<VehicleShapeAlarmPushTime OfflinePush=\"1\" ScheduleMode=\"2\" AlarmStartTime=\"08:00:00\" "
                  "AlarmEndTime=\"12:00:00\" " +
                  tail + "/></SmartConfig>";
    store[1417] = "<SmartConfig><HumanFormDetection Enable=\"1\" DefEnable=\"1\" ShowAlarmCount=\"1\" "
                  "DetectionSens=\"25\" DefDetectionSens=\"80\" DefDetectionSensRange=\"1,100\" "
                  "LightAlarmEnable=\"1\" DefLightAlarmEnable=\"0\" Lightduration=\"20\" DefLightduration=\"30\" "
                  "DefLightdurationRange=\"1,60\" LightScheduleMode=\"2\" DefLightScheduleMode=\"0\" "
                  "LightAlarmPeriodNum=\"1\" LightAlarmPeriod=\"[18:00:00-23:00:00],\" AudioAlarmEnable=\"0\" "
                  "DefAudioAlarmEnable=\"0\" AudioAlarmTimes=\"3\" DefAudioAlarmTimes=\"5\" "
                  "DefAudioAlarmTimesRange=\"1,10\" AudioScheduleMode=\"0\" DefAudioScheduleMode=\"0\" "
                  "AudioAlarmPeriodNum=\"0\" AudioAlarmPeriod=\"\" AudioAlarmFileSize=\"0\"/>"
                  "<HumanDetectAlarmPushTime OfflinePush=\"1\" ScheduleMode=\"0\" AlarmStartTime=\"00:00:00\" "
                  "AlarmEndTime=\"00:00:00\" " +
                  tail + "/></SmartConfig>";
    store[1428] = "<Algorithms><ls><algorithmId>HA</algorithmId><install>1</install></ls></Algorithms>";
    store[1429] = "<config algorithmId=\"HA\"><highAltitudeParabolic Enable=\"1\" DetectionSens=\"65\" "
                  "ShowTrackLine=\"1\" ShowAlarmLine=\"0\" VideoResolution=\"1600*900\" MaxCoordinateCapability=\"4\" "
                  "LineCoordinatesNum=\"4\" LineCoordinates=\"[100,50],[1500,50],[1500,850],[100,850],\"/></config>";
    store[1522] = "<HumanAlarmConfig><HumanAlarm Enable=\"1\" DetectionSens=\"65\" OfflinePush=\"1\" AlarmShow=\"0\"/>"
                  "<LightAlarm Enable=\"1\" duration=\"20\" ScheduleMode=\"2\" AlarmStartTime0=\"18:00:00\" "
                  "AlarmEndTime0=\"23:00:00\" " + tail +
                  "/><AudioAlarm Enable=\"0\" AlarmTimes=\"3\" ScheduleMode=\"0\" AlarmStartTime0=\"00:00:00\" "
                  "AlarmEndTime0=\"00:00:00\" " + tail +
                  "/><TrackAlarm Enable=\"0\" CenterMode=\"0\" ScheduleMode=\"0\" AlarmStartTime=\"00:00:00\" "
                  "AlarmEndTime=\"00:00:00\" " + tail +
                  "/><AlarmPushTime ScheduleMode=\"0\" AlarmStartTime=\"00:00:00\" AlarmEndTime=\"00:00:00\" " + tail +
                  "/><IoAlarm Enable=\"0\" ScheduleMode=\"0\" AlarmStartTime0=\"00:00:00\" AlarmEndTime0=\"00:00:00\" " +
                  tail + "/></HumanAlarmConfig>";
}

// The SETs written whole (their GET answer replaced by the merge below) by
// code: SET -> GET.
int getOfSet(int setCode) {
    switch (setCode) {
    case 1403: return 1402;
    case 1405: return 1404;
    case 1408: return 1407;
    case 1413: return 1412;
    case 1416: return 1417;
    case 1430: return 1429;
    default: return 0;
    }
}

void mergeAttributes(TiXmlElement *into, const TiXmlElement *from) {
    for (const TiXmlAttribute *a = from->FirstAttribute(); a; a = a->Next()) into->SetAttribute(a->Name(), a->Value());
}

// Merges one written element into the children of root: the element of the
// same name takes its attributes, or it is appended.
void mergeChild(TiXmlElement *root, const TiXmlElement *written) {
    if (TiXmlElement *mine = root->FirstChildElement(written->Value()))
        mergeAttributes(mine, written);
    else
        root->InsertEndChild(*written);
}

// The stored answer with the written text merged in; false when the written
// text is not XML.
bool merged(const std::string &stored, const std::string &written, std::string &out) {
    TiXmlDocument in;
    in.Parse(written.c_str(), nullptr, TIXML_ENCODING_UTF8);
    const TiXmlElement *wroot = in.RootElement();
    if (in.Error() || !wroot) return false;
    TiXmlDocument doc;
    doc.Parse(stored.c_str(), nullptr, TIXML_ENCODING_UTF8);
    TiXmlElement *root = doc.Error() ? nullptr : doc.RootElement();
    if (!root) {
        out = written;
        return true;
    }
    if (std::string(wroot->Value()) == root->Value()) {
        mergeAttributes(root, wroot);
        for (const TiXmlElement *c = wroot->FirstChildElement(); c; c = c->NextSiblingElement()) mergeChild(root, c);
    } else {
        mergeChild(root, wroot);  // one element of the group, without its wrapper
    }
    TiXmlPrinter printer;
    printer.SetStreamPrinting();
    doc.Accept(&printer);
    out = printer.CStr();
    return true;
}

bool command(Device &dev, const AreaCommand &cmd, int &status, std::string &answer) {
    int get = 0;
    if (cmd.family == "set")
        get = getOfSet(cmd.code);
    else if (cmd.family == "iot" && cmd.code == 1523)
        get = 1522;
    if (!get) return false;
    std::string stored, out;
    dev.param(get, stored);
    if (!merged(stored, cmd.text, out)) {
        status = -1;
        answer = "<RESPONSE_PARAM Result=\"-1\"/>";
        return true;
    }
    dev.setParam(cmd.code, cmd.text);
    dev.setParam(get, out);
    status = 0;
    answer = "<RESPONSE_PARAM Result=\"0\"/>";
    return true;
}

}  // namespace

const ConfigArea kAnalysisArea = {"analysis", seeds, getOfSet, command};

}  // namespace devsim
