// The media and recording answers of a remote-config camera: its recording
// configuration (GET 700, replaced whole by SET 720) and alarm arming times
// (GET 800), and the media groups that pages write as fragments: picture
// capture (SET 526), audio volumes (527), privacy masks (529) and audio
// encoding (522) are merged into the media configuration that GET 500
// answers, and so is the overlay (SET 525) once the title model has taken
// it; the light board (SET 1301) into GET
// 1300's answer and the IoT light (IoT 1521) into IoT 1520's.
#include <tinyxml.h>

#include <regex>

#include "config_areas.h"
#include "devsim.h"

namespace devsim {

namespace {

void seeds(const DeviceConfig &, std::map<int, std::string> &store) {
    store.insert(
        {700,
         "<RecordConfig><Common LocalEnable=\"1\" StorageSequence=\"123\" RemoteEnable=\"0\" MountParam=\"\" "
         "StoragePolicy=\"FIFO\" RecordFileSize=\"20\"/>"
         "<ScheduleRecord Stream=\"1\" FileFormat=\"AVI\" MediaType=\"VIDEO\" LocalStore=\"1\" RemoteStore=\"0\" "
         "JpegInterval=\"5\" FtpUpload=\"0\" EmailUpload=\"0\"><EnableTimeList><Workday Day=\"1\"><TimeSpan "
         "StartTime=\"08:00:00\" EndTime=\"12:00:00\"/></Workday></EnableTimeList></ScheduleRecord>"
         "<MotionDetectRecord Stream=\"1\" FileFormat=\"AVI\" MediaType=\"VIDEO\" PreRecordTime=\"3\" "
         "RecordTime=\"30\" LocalStore=\"1\" RemoteStore=\"0\" FtpUpload=\"0\" EmailUpload=\"0\"/>"
         "<MotionDetectCapture PreTakeTime=\"2\" TotalTakeTime=\"10\" LocalStore=\"1\" RemoteStore=\"0\" "
         "FtpUpload=\"0\" EmailUpload=\"0\"/>"
         "<InputAlarmRecord Stream=\"1\" FileFormat=\"AVI\" MediaType=\"VIDEO\" PreRecordTime=\"3\" "
         "RecordTime=\"30\" LocalStore=\"0\" RemoteStore=\"0\" FtpUpload=\"0\" EmailUpload=\"0\"/>"
         "<InputAlarmCapture PreTakeTime=\"2\" TotalTakeTime=\"10\" LocalStore=\"0\" RemoteStore=\"0\" "
         "FtpUpload=\"0\" EmailUpload=\"0\"/>"
         "<LinkdownRecord Stream=\"2\" FileFormat=\"AVI\" MediaType=\"VIDEO\" PreRecordTime=\"1\" "
         "RecordTime=\"0\" LocalStore=\"1\" RemoteStore=\"0\" FtpUpload=\"0\" EmailUpload=\"0\"/>"
         "<LinkdownCapture PreTakeTime=\"1\" TotalTakeTime=\"0\" LocalStore=\"1\" RemoteStore=\"0\" "
         "FtpUpload=\"0\" EmailUpload=\"0\"/></RecordConfig>"});
    // The alarm area's own answer wins when it has one (areas seed in order).
    store.insert({800,
                  "<AlarmConfig><InputAlarm><AlarmChannel PortIndex=\"0\" ChannelType=\"0\" TriggerType=\"0\" "
                  "Enable=\"0\"><EnableTimeList><Workday Day=\"7\"><TimeSpan StartTime=\"00:00:00\" "
                  "EndTime=\"23:59:00\"/></Workday></EnableTimeList></AlarmChannel></InputAlarm>"
                  "<MotionDetectAlarm Enable=\"0\" Sensitivity=\"3\"><EnableTimeList><Workday Day=\"7\"><TimeSpan "
                  "StartTime=\"00:00:00\" EndTime=\"23:59:00\"/></Workday></EnableTimeList></MotionDetectAlarm>"
                  "</AlarmConfig>"});
}

int getOfSet(int setCode) { return setCode == 720 ? 700 : 0; }

TiXmlElement *childOf(TiXmlElement *parent, const char *name) {
    TiXmlElement *c = parent->FirstChildElement(name);
    if (!c) c = parent->InsertEndChild(TiXmlElement(name))->ToElement();
    return c;
}

// Every attribute of src onto target, and its children onto the target's
// children of the same name (made when missing).
void merge(TiXmlElement *target, const TiXmlElement *src) {
    for (const TiXmlAttribute *a = src->FirstAttribute(); a; a = a->Next()) target->SetAttribute(a->Name(), a->Value());
    for (const TiXmlElement *c = src->FirstChildElement(); c; c = c->NextSiblingElement())
        merge(childOf(target, c->Value()), c);
}

std::string print(const TiXmlDocument &doc) {
    TiXmlPrinter printer;
    printer.SetStreamPrinting();
    doc.Accept(&printer);
    return printer.CStr();
}

// The fragment's top-level elements merged under path (from the root of the
// stored answer of getCode); false when either text is no XML or the
// fragment's elements are not the ones named.
bool mergeFragment(Device &dev, int getCode, const std::string &text, const std::vector<const char *> &path,
                   const std::vector<const char *> &allowed) {
    std::string stored;
    if (!dev.param(getCode, stored)) return false;
    TiXmlDocument doc, frag;
    doc.Parse(stored.c_str());
    frag.Parse(text.c_str());
    if (doc.Error() || frag.Error() || !doc.RootElement() || !frag.RootElement()) return false;
    TiXmlElement *at = doc.RootElement();
    for (const char *p : path) at = childOf(at, p);
    int merged = 0;
    for (const TiXmlElement *e = frag.FirstChildElement(); e; e = e->NextSiblingElement()) {
        bool ok = false;
        for (const char *a : allowed) ok = ok || std::string(a) == e->Value();
        if (!ok) return false;
        if (path.empty() && std::string(e->Value()) == at->Value())
            merge(at, e);
        else
            merge(childOf(at, e->Value()), e);
        ++merged;
    }
    if (merged == 0) return false;
    dev.setParam(getCode, print(doc));
    return true;
}

// The IoT light text carries its attributes without blanks between them,
// which no XML reader takes: read as name="value" pairs.
bool mergeIotLight(Device &dev, const std::string &text) {
    std::string stored;
    if (!dev.param(1520, stored)) return false;
    TiXmlDocument doc;
    doc.Parse(stored.c_str());
    if (doc.Error() || !doc.RootElement() || text.find("<IotLightControl") == std::string::npos) return false;
    static const std::regex pair("([A-Za-z]+)=\"([^\"<>&]*)\"");
    int count = 0;
    for (std::sregex_iterator it(text.begin(), text.end(), pair), end; it != end; ++it, ++count)
        doc.RootElement()->SetAttribute((*it)[1].str().c_str(), (*it)[2].str().c_str());
    if (count == 0) return false;
    dev.setParam(1520, print(doc));
    return true;
}

bool command(Device &dev, const AreaCommand &cmd, int &status, std::string &answer) {
    bool handled = true, ok = false;
    if (cmd.family == "set") {
        switch (cmd.code) {
        case 526: ok = mergeFragment(dev, 500, cmd.text, {"Video"}, {"JpegConfig"}); break;
        case 529: ok = mergeFragment(dev, 500, cmd.text, {"Video"}, {"Mask"}); break;
        case 522: ok = mergeFragment(dev, 500, cmd.text, {}, {"Audio"}); break;
        case 527: ok = mergeFragment(dev, 500, cmd.text, {"Audio"}, {"Capture", "Play"}); break;
        case 1301: ok = mergeFragment(dev, 1300, cmd.text, {}, {"LightConfig"}); break;
        default: handled = false; break;
        }
    } else if (cmd.family == "iot" && cmd.code == 1521) {
        ok = mergeIotLight(dev, cmd.text);
    } else {
        handled = false;
    }
    if (!handled) return false;
    if (ok) dev.setParam(cmd.code, cmd.text);
    status = ok ? 0 : -1;
    answer = ok ? "<RESPONSE_PARAM Result=\"0\"/>" : "<RESPONSE_PARAM Result=\"-1\"/>";
    return true;
}

}  // namespace

void mergeMediaOverlay(Device &dev, const std::string &text) {
    if (mergeFragment(dev, 500, text, {"Video"}, {"Overlay"})) dev.setParam(525, text);
}

const ConfigArea kRecordArea = {"record", seeds, getOfSet, command};

}  // namespace devsim
