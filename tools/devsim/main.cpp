// devsim: simulated cameras, NVRs and multi-channel devices on 127.0.0.1.
//
//   devsim [--config FILE.json] [--device DEVICE]... [--search-port N]
//          [--control-port N] [--loop-frames N] [--gop N] [--loop-dump DIR]
//
// DEVICE is key=value pairs separated by ',' (schedule slices separated by '/'):
//   remote-config=1 (answers for a remote configuration: network, cloud host,
//   media, light, hardware), caps=TOKEN/TOKEN (more capability tokens),
//   id=CAM1,type=camera|nvr|multi,channels=N,user=admin,password-file=PATH
//   (or password=TEXT), port=N, serial=..., model=..., codec=H264|H265,
//   profile=baseline|main|high (H.264), bframes=0..4 (default by profile:
//   baseline 0, main 2, high 3; H.265 0, so bframes=3 gives reordering),
//   audio=g711a|none, main=WxH, sub=WxH, fps=25, encode=live|once, battery=1, 4g=1, ptz=0|1,
//   replay-sec=0|1, states=1101, record-days=N, days=yyyyMMdd/yyyyMMdd,
//   sleep-after=MS (a battery/4G device sleeps after MS without a stream;
//   asleep it answers logins with -304 until woken), wake-delay=MS (1000),
//   never-wakes=0|1, clock-offset=MS (the device clock's error until a time
//   sync), fixed-clock=yyyy-MM-ddThh:mm:ss (a clock that stands there; the
//   host's clock otherwise), restart-ms=MS (how long a restart keeps it away, 300),
//   clock=own|zone (downloads timed by a day of 24 hours, or by the host's
//   zone, skipping and repeating its hours),
//   schedule=000000-013000-A/013000-240000-D, no-permission=CH/CH, cloud-id=ID,
//   disks=N (hard disks the disk check 3500 reports, 1), ipc-type=N (the
//   platform code of the device type answer 1030, 101; 100 a production model),
//   drive-away=SEC (the drive-away feature: IoT 1528 starts or stops one of
//   SEC seconds, 1529 reports what remains), replay-down=0|1 (its second
//   capability list, answer 1800, offers the download of recordings)
// The JSON file holds {"devices":[{same keys, "params":{"300":"<xml>"}}],
// "search_port":N, "control_port":N}. A device needs a password: none is
// built in.
//
// Every stream is encoded live and each picture carries its frame number,
// device tag, channel, stream and time stamp as blocks (media.h readStamp)
// and as text. encode=once (a device key): the live streams of that device
// loop one encoding of loop-frames pictures per size, rate and codec
// settings, shared by all its channels and streams of that size (made on
// first use); their pictures carry channel 0 and the frame number, the
// frames' time stamps on the wire are live, and a key frame comes at the
// loop's GOP boundaries only (a request for one is not answered early).
// --loop-dump DIR writes each such loop there once it is made, as
// loop-<W>x<H>-<fps>fps-<codec>.h264 (Annex B, decoding order).
//
// On start it prints one JSON line per device ({"event":"device","id",
// "type","port","channels"}) and then {"event":"ready","search_port",
// "control_port","loop_frames","gop"}. Ports 0 pick free ones.
//
// Control port (one command a line, one JSON line back):
//   stats DEV | pause-stream DEV CH STREAM | resume-stream DEV CH STREAM
//   (live and replay streams of that channel and stream send nothing) |
//   resolution DEV CH STREAM WxH | drop DEV|all | refuse-password DEV on|off |
//   delay DEV MS | login-stall DEV on|off (control logins wait before their
//   answer; off answers them) | bad-header DEV on|off | flood DEV on|off | states DEV TEXT |
//   channels DEV N (reports event 50 with N) | event DEV CODE [TEXT] |
//   login-event DEV CODE [TEXT] (event CODE sent as soon as the next control
//   login's answer has gone, before that login ends) |
//   event-flood DEV CODE COUNT [TEXT] (COUNT events of CODE sent back to
//   back, 1 to 1000000; "{n}" in TEXT becomes each event's number from 1) |
//   answer-flood DEV CODE COUNT [STATUS [TEXT]] (COUNT answers of CODE with
//   STATUS, 0 unless given, that no request asked for, sent back to back;
//   COUNT and "{n}" as for event-flood) |
//   replay-fail DEV STATUS | replay-refuse DEV STATUS (replays
//   refused at their start with STATUS, 0: off) | live-refuse DEV STATUS (live
//   stream opens refused with STATUS, 0: off) | stream-login-refuse DEV STATUS
//   (the logins of stream connections refused with STATUS, the control
//   connection's taken; 0: off) | talk-delay DEV MS (the talk-back
//   answers, events 6 to 9, sent MS late; 0: at once) | wake DEV | sleep DEV | release DEV |
//   sleep-ends-replays DEV STATUS (a fall asleep ends each running replay with
//   STATUS before the connections drop; 0: they just drop) |
//   power DEV ({"state":"awake|asleep|waking","link4g","sleep_time"}) |
//   wake-delay DEV MS | never-wakes DEV on|off | sleep-after DEV MS |
//   corrupt-frames DEV [N] (bytes flipped in the next N video frames, 1) |
//   truncate-frames DEV [N] (the next frame cut on the wire, the stream
//   connection closes) | time-jump DEV MS (every later time stamp moves by MS,
//   negative back) | loss DEV PERCENT (video frames lost) | bandwidth DEV KBPS
//   (0: no cap) | corrupt-answers DEV on|off | lock-after DEV N [MS] (after N
//   refused logins in a row the account answers -104 for MS, 60000; 0: off) |
//   unlock DEV | ptz DEV [CH] (the PTZ state: position, motion, presets,
//   cruises, tracks, watch preset) | clock DEV (offset, time sync) |
//   titles DEV (overlay titles by 0-based channel and the logged overlay
//   requests) | titles-clear DEV | title DEV CH HEX |
//   clock-offset DEV MS | restart DEV | upgrade DEV (firmware version,
//   uploads, last status) | upgrade-fail DEV STATUS (the next firmware upload
//   ends with STATUS; 0 off) | upgrade-check-ms DEV MS (the verdict on a
//   firmware comes MS after its upload) | upload-ms DEV MS (an upload is read
//   over at least MS) | upgrade-stall DEV on|off (no
//   verdict, no restart) | command-fail DEV CODE STATUS|stall|off (a command
//   or GET code refused with STATUS, or never answered) | config-fail DEV
//   STATUS|stall|off (configuration uploads and downloads refused with
//   STATUS, or never answered) | config-verdict-ms DEV MS (the verdict on an
//   uploaded configuration comes MS late) | answer-fail DEV FAMILY CODE
//   refuse|garble|silent|off (FAMILY get, set, iot, hw or cmd, or search for
//   the day searches 3001/3017 and the month search 3016: that code's
//   command is not carried out and is answered with result -1, with a text
//   that does not parse (result 0), or not at all) | answer-fail DEV clear |
//   answer-fail DEV (the faults set, and the GETs and SETs received by code) |
//   ptz-fail DEV COMMAND refuse|garble|silent|off (a PTZ command by its
//   name, e.g. setpreset, AddOrbit, RecordLocus, GetPresetList: a change is
//   not carried out and answered (event 21) "<NAME Result="-1"/>", with a
//   text that does not parse, or not at all; a list request gets the same
//   instead of its list) | ptz-fail DEV clear | ptz-fail DEV (the faults) |
//   received DEV [clear] (the same counts; clear starts them anew) |
//   heard DEV (the bodies of the last requests it was sent, one a line) |
//   param DEV CODE (a stored parameter text) | set-param DEV CODE TEXT | quit
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <sstream>

#include <cjson/cJSON.h>

#include "devsim.h"
#include "testenv/end_with_starter.h"

using namespace devsim;
using namespace orvalink::wire;

namespace {

// The same text as the comment at the top.
const char *const kUsage = R"(
  devsim [--config FILE.json] [--device DEVICE]... [--search-port N]
         [--control-port N] [--loop-frames N] [--gop N] [--loop-dump DIR]

DEVICE is key=value pairs separated by ',' (schedule slices separated by '/'):
  remote-config=1 (answers for a remote configuration: network, cloud host,
  media, light, hardware), caps=TOKEN/TOKEN (more capability tokens),
  id=CAM1,type=camera|nvr|multi,channels=N,user=admin,password-file=PATH
  (or password=TEXT), port=N, serial=... (also the ID the LAN search answers
  with, unless search-id=... names another), model=..., codec=H264|H265,
  profile=baseline|main|high (H.264), bframes=0..4 (default by profile:
  baseline 0, main 2, high 3; H.265 0, so bframes=3 gives reordering),
  audio=g711a|none, main=WxH, sub=WxH, fps=25, battery=1, 4g=1, ptz=0|1,
  replay-sec=0|1, states=1101, record-days=N, days=yyyyMMdd/yyyyMMdd,
  sleep-after=MS (a battery/4G device sleeps after MS without a stream;
  asleep it answers logins with -304 until woken), wake-delay=MS (1000),
  never-wakes=0|1, clock-offset=MS (the device clock's error until a time
  sync), fixed-clock=yyyy-MM-ddThh:mm:ss (a clock that stands there; the
  host's clock otherwise), restart-ms=MS (how long a restart keeps it away, 300),
  clock=own|zone (the clock its downloads are timed by: own, the default,
  keeps every hour of a day of 24 hours whatever the host's zone does; zone
  follows the host's time zone (TZ): the range is read as that local time,
  the recordings are where the local time of the day is in the schedule,
  and the pictures skip the hour the zone skips and come twice in the hour
  it repeats, each stamped with that local time of the day),
  schedule=000000-013000-A/013000-240000-D, no-permission=CH/CH, cloud-id=ID,
  ip=A.B.C.D, mask=, gateway=, dns1=, dns2=, dhcp=0|1 (what the LAN search
  answer reports; a 127.x.y.z address is also where the device listens),
  fullnetcom=none|off|on (the Full Netcom switch), channel-name=TEXT,
  disks=N (hard disks reported by the disk check, 1), ipc-type=N (the
  platform code of the device type answer, 101; 100 a production model),
  drive-away=SEC (reports the drive-away feature; a drive-away, started and
  stopped by IoT command 1528, lasts SEC seconds; 1529 asks what remains),
  replay-down=0|1 (the second capability list, answer 1800, offers the
  download of recordings: iot_support_replay_down; 0 by default)
The JSON file holds {"devices":[{same keys, "params":{"300":"<xml>"}}],
"search_port":N, "control_port":N}. A device needs a password: none is
built in.

On start it prints one JSON line per device ({"event":"device","id",
"type","port","channels"}) and then {"event":"ready","search_port",
"control_port","loop_frames","gop"}. Ports 0 pick free ones.

Control port (one command a line, one JSON line back):
  stats DEV | pause-stream DEV CH STREAM | resume-stream DEV CH STREAM
  (live and replay streams of that channel and stream send nothing) |
  resolution DEV CH STREAM WxH | drop DEV|all | refuse-password DEV on|off |
  delay DEV MS | login-stall DEV on|off (control logins wait before their
  answer; off answers them) | bad-header DEV on|off | flood DEV on|off | states DEV TEXT |
  channels DEV N (reports event 50 with N) | event DEV CODE [TEXT] |
  login-event DEV CODE [TEXT] (event CODE sent as soon as the next control
  login's answer has gone, before that login ends) |
  event-flood DEV CODE COUNT [TEXT] (COUNT events of CODE sent back to
  back, 1 to 1000000; "{n}" in TEXT becomes each event's number from 1) |
  answer-flood DEV CODE COUNT [STATUS [TEXT]] (COUNT answers of CODE with
  STATUS, 0 unless given, that no request asked for, sent back to back;
  COUNT and "{n}" as for event-flood) |
  replay-fail DEV STATUS | replay-refuse DEV STATUS (replays
  refused at their start with STATUS, 0: off) | live-refuse DEV STATUS (live
  stream opens refused with STATUS, 0: off) | stream-login-refuse DEV STATUS
  (the logins of stream connections refused with STATUS, the control
  connection's taken; 0: off) | talk-delay DEV MS (the talk-back
  answers, events 6 to 9, sent MS late; 0: at once) | wake DEV | sleep DEV | release DEV |
  sleep-ends-replays DEV STATUS (a fall asleep ends each running replay with
  STATUS before the connections drop; 0: they just drop) |
  power DEV ({"state":"awake|asleep|waking","link4g","sleep_time"}) |
  wake-delay DEV MS | never-wakes DEV on|off | sleep-after DEV MS |
  corrupt-frames DEV [N] (bytes flipped in the next N video frames, 1) |
  truncate-frames DEV [N] (the next frame cut on the wire, the stream
  connection closes) | time-jump DEV MS (every later time stamp moves by MS,
  negative back) | loss DEV PERCENT (video frames lost) | bandwidth DEV KBPS
  (0: no cap) | corrupt-answers DEV on|off | lock-after DEV N [MS] (after N
  refused logins in a row the account answers -104 for MS, 60000; 0: off) |
  unlock DEV | ptz DEV [CH] (the PTZ state: position, motion, presets,
  cruises, tracks, watch preset) | clock DEV (offset, time sync) |
  titles DEV (overlay titles by 0-based channel and the logged overlay
  requests) | titles-clear DEV | title DEV CH HEX |
  clock-offset DEV MS | restart DEV | upgrade DEV (firmware version,
  uploads, last status) | upgrade-fail DEV STATUS (the next firmware upload
  ends with STATUS; 0 off) | upgrade-check-ms DEV MS (the verdict on a
  firmware comes MS after its upload) | upload-ms DEV MS (an upload is read
  over at least MS) | upgrade-stall DEV on|off (no
  verdict, no restart) | command-fail DEV CODE STATUS|stall|off (a command
  or GET code refused with STATUS, or never answered) | config-fail DEV
  STATUS|stall|off (configuration uploads and downloads refused with
  STATUS, or never answered) | config-verdict-ms DEV MS (the verdict on an
  uploaded configuration comes MS late) | download-rate DEV X (media ms of a record
  download sent per real ms, 16; 0 as fast as the link takes) |
  download-stall DEV MS (after MS of media the download stops sending, its
  connection kept; 0 off) | download-stall-at DEV HHMMSS [once] (every download
  stops sending where the recordings reach that time, its connection kept;
  0 off; with once, a stall of its own in the next download that gets there
  only, before the other) |
  download-clock DEV own|zone (the clock downloads are timed by, as the
  device key clock=) |
  download-no-end DEV 1|0 (after the range's last
  recording no end code comes, the connection kept) | download-fail DEV STATUS [MS] (refused at its
  start, or ended with STATUS after MS of media; 0 off) | download-first-after
  DEV MS (a download's first picture comes MS after its open; 0 off) |
  record-schedule DEV HHMMSS-HHMMSS-T[,...] (the recordings of every channel
  from now on, as a device that recorded on) | download-state DEV |
  disks DEV N (the hard disks the disk check reports) | answer-fail DEV
  FAMILY CODE refuse|garble|silent|off (FAMILY get, set, iot, hw or cmd, or
  search for the day searches 3001/3017 and the month search 3016: that
  code's command is not carried out and is answered with result -1, with a
  text that does not parse (result 0), or not at all) | answer-fail DEV clear
  | answer-fail DEV (the faults set, and the GETs and SETs received by code)
  | ptz-fail DEV COMMAND refuse|garble|silent|off (a PTZ command by its
  name, e.g. setpreset, AddOrbit, RecordLocus, GetPresetList: a change is
  not carried out and answered (event 21) "<NAME Result="-1"/>", with a
  text that does not parse, or not at all; a list request gets the same
  instead of its list) | ptz-fail DEV clear | ptz-fail DEV (the faults)
  | received DEV [clear] (the same counts; clear starts them anew) |
  | heard DEV (the bodies of the last requests it was sent, one a line) |
  param DEV CODE (a stored parameter text) | set-param DEV CODE TEXT | quit)";

std::vector<std::unique_ptr<Device>> g_devices;
std::atomic<bool> g_quit{false};

[[noreturn]] void fail(const std::string &msg) {
    std::fprintf(stderr, "devsim: %s\n", msg.c_str());
    std::exit(2);
}

bool parseSize(const std::string &s, StreamConfig &out) {
    auto x = s.find('x');
    if (x == std::string::npos) return false;
    out.width = std::atoi(s.substr(0, x).c_str());
    out.height = std::atoi(s.substr(x + 1).c_str());
    return out.width >= 16 && out.height >= 16 && out.width <= 4096 && out.height <= 4096 && out.width % 2 == 0 &&
           out.height % 2 == 0;
}

std::string readFile(const std::string &path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) fail("cannot read " + path);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

std::vector<std::string> split(const std::string &s, char sep) {
    std::vector<std::string> out;
    std::stringstream ss(s);
    std::string item;
    while (std::getline(ss, item, sep))
        if (!item.empty()) out.push_back(item);
    return out;
}

bool truthy(const std::string &v) { return v == "1" || v == "true" || v == "on" || v == "yes"; }

void applyKey(DeviceConfig &d, const std::string &k, const std::string &v) {
    if (k == "id")
        d.id = v;
    else if (k == "type")
        d.type = v;
    else if (k == "channels")
        d.channels = std::atoi(v.c_str());
    else if (k == "user")
        d.user = v;
    else if (k == "password")
        d.password = v;
    else if (k == "password-file" || k == "password_file") {
        d.password = readFile(v);
        while (!d.password.empty() && (d.password.back() == '\n' || d.password.back() == '\r')) d.password.pop_back();
    } else if (k == "port")
        d.port = std::atoi(v.c_str());
    else if (k == "serial")
        d.serial = v;
    else if (k == "search-id")
        d.searchId = v;
    else if (k == "model")
        d.model = v;
    else if (k == "codec")
        d.codec = v == "H265" || v == "h265" || v == "hevc" ? "H265" : "H264";
    else if (k == "profile") {
        if (v != "baseline" && v != "main" && v != "high") fail("bad profile " + v + " (baseline, main or high)");
        d.profile = v;
    } else if (k == "bframes") {
        d.bframes = std::atoi(v.c_str());
        if (d.bframes < 0 || d.bframes > 4 || v.empty()) fail("bad bframes " + v + " (0 to 4)");
    } else if (k == "audio")
        d.audio = v != "none" && v != "0";
    else if (k == "main") {
        if (!parseSize(v, d.main)) fail("bad size " + v);
    } else if (k == "sub") {
        if (!parseSize(v, d.sub)) fail("bad size " + v);
    } else if (k == "fps")
        d.fps = std::max(1, std::min(60, std::atoi(v.c_str())));
    else if (k == "encode") {
        if (v != "once" && v != "live") fail("bad encode " + v + " (live or once)");
        d.encodeOnce = v == "once";
    }
    else if (k == "battery")
        d.battery = truthy(v);
    else if (k == "clock") {
        if (v != "own" && v != "zone") fail("bad clock " + v + " (own or zone)");
        d.zoneClock = v == "zone";
    }
    else if (k == "clock-offset" || k == "clock_offset")
        d.clockOffsetMs = std::atoll(v.c_str());
    else if (k == "fixed-clock" || k == "fixed_clock") {
        // yyyy-MM-ddThh:mm:ss in the host's time zone: the clock stands there.
        tm when{};
        const char *end = strptime(v.c_str(), "%Y-%m-%dT%H:%M:%S", &when);
        if (!end || *end) fail("fixed-clock: not yyyy-MM-ddThh:mm:ss: " + v);
        when.tm_isdst = -1;
        d.fixedClockMs = static_cast<long long>(mktime(&when)) * 1000;
    }
    else if (k == "restart-ms" || k == "restart_ms")
        d.restartMs = std::max(0, std::min(600000, std::atoi(v.c_str())));
    else if (k == "sleep-after" || k == "sleep_after")
        d.power.sleepAfterMs = std::max(0, std::atoi(v.c_str()));
    else if (k == "wake-delay" || k == "wake_delay")
        d.power.wakeDelayMs = std::max(0, std::atoi(v.c_str()));
    else if (k == "never-wakes" || k == "never_wakes")
        d.power.neverWakes = truthy(v);
    else if (k == "4g")
        d.fourG = truthy(v);
    else if (k == "ptz")
        d.ptz = truthy(v);
    else if (k == "replay-down" || k == "replay_down")
        d.replayDownload = truthy(v);
    else if (k == "replay-sec" || k == "replay_sec")
        d.replaySec = truthy(v);
    else if (k == "states")
        d.states = v;
    else if (k == "record-days" || k == "record_days")
        d.recordDays = std::atoi(v.c_str());
    else if (k == "ipc-type" || k == "ipc_type")
        d.ipcType = std::max(0, std::min(999, std::atoi(v.c_str())));
    else if (k == "remote-config" || k == "remote_config")
        d.remoteConfig = v == "1";
    else if (k == "caps")
        d.extraCaps = split(v, '/');
    else if (k == "days")
        d.recordDayList = split(v, '/');
    else if (k == "schedule") {
        std::string s = v;
        for (char &c : s)
            if (c == '/') c = ',';
        d.schedule = s;
    } else if (k == "no-permission" || k == "no_permission") {
        for (auto &c : split(v, '/')) d.noPermission.insert(std::atoi(c.c_str()));
    } else if (k == "cloud-id" || k == "cloud_id")
        d.cloudId = v;
    else if (k == "disks")
        d.disks = std::max(0, std::min(9, std::atoi(v.c_str())));
    else if (k == "drive-away" || k == "drive_away")
        d.driveAwaySec = std::max(0, std::min(3600, std::atoi(v.c_str())));
    else if (!applyNetworkKey(d, k, v))
        fail("unknown device key " + k);
}

DeviceConfig parseDeviceArg(const std::string &text) {
    DeviceConfig d;
    for (auto &kv : split(text, ',')) {
        auto eq = kv.find('=');
        if (eq == std::string::npos) fail("bad device option " + kv);
        applyKey(d, kv.substr(0, eq), kv.substr(eq + 1));
    }
    return d;
}

void loadConfig(const std::string &path, std::vector<DeviceConfig> &devices, int &searchPort, int &controlPort) {
    const std::string text = readFile(path);
    cJSON *root = cJSON_ParseWithLength(text.data(), text.size());
    if (!root || !cJSON_IsObject(root)) fail("config is not a JSON object: " + path);
    if (cJSON *p = cJSON_GetObjectItem(root, "search_port"); cJSON_IsNumber(p)) searchPort = p->valueint;
    if (cJSON *p = cJSON_GetObjectItem(root, "control_port"); cJSON_IsNumber(p)) controlPort = p->valueint;
    cJSON *list = cJSON_GetObjectItem(root, "devices");
    if (!cJSON_IsArray(list)) fail("config has no \"devices\" array");
    cJSON *dev;
    cJSON_ArrayForEach(dev, list) {
        if (!cJSON_IsObject(dev)) fail("a device entry is not an object");
        DeviceConfig d;
        cJSON *item;
        cJSON_ArrayForEach(item, dev) {
            const std::string key = item->string ? item->string : "";
            if (key == "params" && cJSON_IsObject(item)) {
                cJSON *p;
                cJSON_ArrayForEach(p, item) {
                    if (cJSON_IsString(p) && p->string) d.params[std::atoi(p->string)] = p->valuestring;
                }
                continue;
            }
            if (cJSON_IsArray(item)) {
                std::vector<std::string> values;
                cJSON *v;
                cJSON_ArrayForEach(v, item) {
                    if (cJSON_IsString(v))
                        values.push_back(v->valuestring);
                    else if (cJSON_IsNumber(v))
                        values.push_back(std::to_string(v->valueint));
                }
                if (key == "channel_schedules") {
                    d.channelSchedules = values;
                } else {
                    std::string joined;
                    for (auto &x : values) joined += (joined.empty() ? "" : "/") + x;
                    applyKey(d, key, joined);
                }
                continue;
            }
            std::string v;
            if (cJSON_IsString(item))
                v = item->valuestring;
            else if (cJSON_IsNumber(item))
                v = std::to_string(item->valueint);
            else if (cJSON_IsBool(item))
                v = cJSON_IsTrue(item) ? "1" : "0";
            else
                continue;
            if (key == "audio" && v == "0") v = "none";
            if (key == "schedule") {
                d.schedule = v;
                continue;
            }
            applyKey(d, key, v);
        }
        devices.push_back(d);
    }
    cJSON_Delete(root);
}

void writeLine(int fd, const std::string &s) {
    std::string line = s + "\n";
    sendAll(fd, line.data(), line.size());
}

Device *findDevice(const std::string &id) {
    for (auto &d : g_devices)
        if (d->config().id == id) return d.get();
    return nullptr;
}

// The device a LAN search request names by the ID its search answer gave.
Device *findSearchedDevice(const std::string &searchId) {
    for (auto &d : g_devices)
        if (d->config().searchName() == searchId) return d.get();
    return nullptr;
}

std::string handleControl(const std::string &line) {
    std::stringstream ss(line);
    std::string cmd, id;
    ss >> cmd;
    auto err = [](const std::string &m) { return Json().set("ok", false).set("error", m).dump(); };
    auto ok = [] { return Json().set("ok", true).dump(); };
    if (cmd == "quit") {
        g_quit = true;
        return ok();
    }
    ss >> id;
    if (cmd == "drop" && id == "all") {
        for (auto &d : g_devices) d->dropAll();
        return ok();
    }
    Device *d = findDevice(id);
    if (!d) return err("unknown device '" + id + "'");
    if (cmd == "stats") return d->statsJson();
    {
        std::string reply;
        if (handleDownloadControl(cmd, *d, ss, reply)) return reply;
    }
    if (cmd == "drop") {
        d->dropAll();
        return ok();
    }
    if (cmd == "param" || cmd == "set-param") {
        // param DEV CODE: the stored parameter text of one code;
        // set-param DEV CODE TEXT: replaces it (TEXT is the rest of the line).
        std::string codeText;
        ss >> codeText;
        char *end = nullptr;
        const long code = std::strtol(codeText.c_str(), &end, 10);
        if (codeText.empty() || *end || code < 0 || code > 0xFFFFFF) return err("usage: " + cmd + " DEV CODE");
        if (cmd == "set-param") {
            std::string text;
            std::getline(ss, text);
            if (!text.empty() && text.front() == ' ') text.erase(0, 1);
            d->putParam(static_cast<int>(code), text);
            return ok();
        }
        std::string text;
        if (!d->param(static_cast<int>(code), text)) return err("no parameter " + codeText);
        return Json().set("ok", true).set("text", text).dump();
    }
    if (cmd == "store-as") {
        // store-as DEV CODE ATTR VALUE: the device stores ATTR of group CODE
        // as VALUE whenever it writes the group (VALUE off: the rule goes);
        // store-as DEV clear: no rule.
        std::string v;
        ss >> v;
        if (v == "clear") {
            d->clearStoreRules();
            return ok();
        }
        std::string attr, value, extra;
        ss >> attr >> value >> extra;
        char *end = nullptr;
        const long code = std::strtol(v.c_str(), &end, 10);
        const bool nameOk = !attr.empty() && attr.size() <= 64 &&
                            attr.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_") ==
                                std::string::npos;
        if (v.empty() || *end || code < 0 || code > 0xFFFFFF || !nameOk || value.empty() || value.size() > 256 ||
            !extra.empty())
            return err("usage: store-as DEV [clear | CODE ATTR VALUE|off]");
        d->setStoreRule(static_cast<int>(code), attr, value == "off" ? std::string() : value);
        return ok();
    }
    if (cmd == "pause-stream" || cmd == "resume-stream") {
        int ch = 0, st = 0;
        if (!(ss >> ch >> st)) return err("usage: " + cmd + " DEV CH STREAM");
        d->pauseStream(ch, st, cmd == "pause-stream");
        return ok();
    }
    if (cmd == "resolution") {
        int ch = 0, st = 0;
        std::string size;
        StreamConfig sc;
        if (!(ss >> ch >> st >> size) || !parseSize(size, sc)) return err("usage: resolution DEV CH STREAM WxH");
        std::string e;
        if (!d->setResolution(ch, st, sc.width, sc.height, e)) return err(e);
        return ok();
    }
    std::string v;
    ss >> v;
    if (cmd == "refuse-password") {
        d->refusePassword = v == "on";
        return ok();
    }
    if (cmd == "login-stall") {
        if (v != "on" && v != "off") return err("usage: login-stall DEV on|off");
        d->setLoginStall(v == "on");
        return ok();
    }
    if (cmd == "delay") {
        d->delayMs = std::max(0, std::atoi(v.c_str()));
        return ok();
    }
    if (cmd == "bad-header") {
        d->badHeader = v == "on";
        return ok();
    }
    if (cmd == "flood") {
        d->flood = v == "on";
        return ok();
    }
    if (cmd == "states") {
        d->setStates(v);
        return ok();
    }
    if (cmd == "channels") {
        d->broadcastEvent(50, v);
        return ok();
    }
    if (cmd == "login-event") {
        std::string text;
        std::getline(ss, text);
        if (!text.empty() && text[0] == ' ') text.erase(0, 1);
        char *end = nullptr;
        const long code = std::strtol(v.c_str(), &end, 10);
        if (v.empty() || *end || code < 0 || code > 0xFFFFFF) return err("usage: login-event DEV CODE [TEXT]");
        d->armLoginEvent(static_cast<int>(code), text);
        return ok();
    }
    if (cmd == "event") {
        std::string text;
        std::getline(ss, text);
        if (!text.empty() && text[0] == ' ') text.erase(0, 1);
        d->broadcastEvent(std::atoi(v.c_str()), text);
        return ok();
    }
    if (cmd == "event-flood" || cmd == "answer-flood") {
        // event-flood DEV CODE COUNT [TEXT]; answer-flood DEV CODE COUNT
        // [STATUS [TEXT]]: answers no request asked for.
        const bool answers = cmd == "answer-flood";
        std::string countText, statusText, text;
        ss >> countText;
        if (answers) ss >> statusText;
        std::getline(ss, text);
        if (!text.empty() && text[0] == ' ') text.erase(0, 1);
        char *end = nullptr;
        const long code = std::strtol(v.c_str(), &end, 10);
        const bool codeOk = !v.empty() && !*end;
        const long long count = std::strtoll(countText.c_str(), &end, 10);
        const bool countOk = !countText.empty() && !*end && count >= 1 && count <= 1000000;
        const long status = statusText.empty() ? 0 : std::strtol(statusText.c_str(), &end, 10);
        const bool statusOk = statusText.empty() || (!*end && status >= 0 && status <= 255);
        if (!codeOk || !countOk || !statusOk)
            return err(answers ? "usage: answer-flood DEV CODE COUNT [STATUS [TEXT]] (COUNT 1 to 1000000, STATUS 0 to 255)"
                               : "usage: event-flood DEV CODE COUNT [TEXT] (COUNT 1 to 1000000)");
        const size_t mark = text.find("{n}");
        for (long long n = 1; n <= count; ++n) {
            std::string t = text;
            if (mark != std::string::npos) t.replace(mark, 3, std::to_string(n));
            if (answers)
                d->pushAnswer(static_cast<int>(code), static_cast<int>(status), t);
            else
                d->broadcastEvent(static_cast<int>(code), t);
        }
        return Json().set("ok", true).set("sent", count).dump();
    }
    if (cmd == "corrupt-frames" || cmd == "truncate-frames" || cmd == "loss" || cmd == "bandwidth" ||
        cmd == "time-jump" || cmd == "lock-after") {
        const bool counted = cmd == "corrupt-frames" || cmd == "truncate-frames";
        if (v.empty() && !counted) return err("usage: " + cmd + " DEV N");
        char *end = nullptr;
        const long long n = v.empty() ? 1 : std::strtoll(v.c_str(), &end, 10);
        if (!v.empty() && *end) return err("usage: " + cmd + " DEV N (a number)");
        if (cmd == "corrupt-frames" || cmd == "truncate-frames") {
            if (n < 0 || n > 1000000) return err(cmd + ": N frames, 0 to 1000000");
            (cmd == "corrupt-frames" ? d->corruptFrames : d->truncateFrames) = static_cast<int>(n);
        } else if (cmd == "loss") {
            if (n < 0 || n > 100) return err("loss: a percentage, 0 to 100");
            d->lossPercent = static_cast<int>(n);
        } else if (cmd == "bandwidth") {
            if (n < 0 || n > 10000000) return err("bandwidth: kbit/s, 0 (no cap) to 10000000");
            d->bandwidthKbps = static_cast<int>(n);
        } else if (cmd == "time-jump") {
            if (n < -86400000LL * 365 || n > 86400000LL * 365) return err("time-jump: ms, at most a year either way");
            d->timeJumpMs += n;
        } else {
            int ms = 60000;
            std::string msText;
            if (ss >> msText) {
                char *e2 = nullptr;
                const long m = std::strtol(msText.c_str(), &e2, 10);
                if (*e2 || m < 0 || m > 86400000) return err("lock-after: DEV N [MS]");
                ms = static_cast<int>(m);
            }
            if (n < 0 || n > 1000) return err("lock-after: N refusals, 0 (no lock) to 1000");
            d->setLockout(static_cast<int>(n), ms);
        }
        return ok();
    }
    if (cmd == "ptz") {
        char *end = nullptr;
        const long ch = v.empty() ? 0 : std::strtol(v.c_str(), &end, 10);
        if ((!v.empty() && *end) || ch < 0 || ch >= d->channelCount()) return err("usage: ptz DEV [CH] (0-based)");
        return d->ptz.stateJson(static_cast<int>(ch));
    }
    if (cmd == "clock") return d->clock.stateJson();
    if (cmd == "titles") return d->titles.stateJson();
    if (cmd == "titles-clear") {
        d->titles.clearLog();
        return ok();
    }
    if (cmd == "title") {
        std::string hex;
        ss >> hex;
        d->titles.setTitle(std::atoi(v.c_str()), hex);
        return ok();
    }
    if (cmd == "upgrade") return d->upload.stateJson();
    if (cmd == "upgrade-fail") {
        char *end = nullptr;
        const long st = std::strtol(v.c_str(), &end, 10);
        if (v.empty() || *end || st > 0 || st < -1000) return err("usage: upgrade-fail DEV STATUS (negative, 0 off)");
        d->upload.setFailure(static_cast<int>(st));
        return ok();
    }
    if (cmd == "upgrade-check-ms") {
        char *end = nullptr;
        const long ms = std::strtol(v.c_str(), &end, 10);
        if (v.empty() || *end || ms < 0 || ms > 3600000) return err("usage: upgrade-check-ms DEV MS");
        d->upload.setVerdictDelay(static_cast<int>(ms));
        return ok();
    }
    if (cmd == "config-verdict-ms") {
        char *end = nullptr;
        const long ms = std::strtol(v.c_str(), &end, 10);
        if (v.empty() || *end || ms < 0 || ms > 3600000) return err("usage: config-verdict-ms DEV MS");
        d->upload.setConfigVerdictDelay(static_cast<int>(ms));
        return ok();
    }
    if (cmd == "upload-ms") {
        char *end = nullptr;
        const long ms = std::strtol(v.c_str(), &end, 10);
        if (v.empty() || *end || ms < 0 || ms > 600000) return err("usage: upload-ms DEV MS");
        d->upload.setReceiveTime(static_cast<int>(ms));
        return ok();
    }
    if (cmd == "upgrade-stall") {
        if (v != "on" && v != "off") return err("usage: upgrade-stall DEV on|off");
        d->upload.setVerdictStall(v == "on");
        return ok();
    }
    if (cmd == "config-fail") {
        // config-fail DEV STATUS|stall|off
        long st = 0;
        if (v == "stall")
            st = UploadModel::kStall;
        else if (v != "off") {
            char *end = nullptr;
            st = std::strtol(v.c_str(), &end, 10);
            if (v.empty() || *end || st >= 0 || st < -1000) return err("usage: config-fail DEV STATUS|stall|off (STATUS negative)");
        }
        d->upload.setConfigFault(static_cast<int>(st));
        return ok();
    }
    if (cmd == "command-fail") {
        // command-fail DEV CODE STATUS|stall|off
        std::string what;
        ss >> what;
        char *end = nullptr;
        const long code = std::strtol(v.c_str(), &end, 10);
        long st = 0;
        if (what == "stall")
            st = UploadModel::kStall;
        else if (what != "off") {
            char *e2 = nullptr;
            st = std::strtol(what.c_str(), &e2, 10);
            if (what.empty() || *e2 || st >= 0 || st < -1000) st = 2;
        }
        if (v.empty() || *end || code < 0 || code > 0xFFFFFF || st == 2)
            return err("usage: command-fail DEV CODE STATUS|stall|off (STATUS negative)");
        d->upload.setCommandFault(static_cast<int>(code), static_cast<int>(st));
        return ok();
    }
    if (cmd == "answer-fail") {
        // answer-fail DEV: the faults set and the GETs/SETs received;
        // answer-fail DEV clear; answer-fail DEV FAMILY CODE refuse|garble|silent|off
        if (v.empty()) return d->answerFaults.stateJson();
        if (v == "clear") {
            d->answerFaults.clear();
            return ok();
        }
        std::string codeText, kindText, extra;
        ss >> codeText >> kindText >> extra;
        char *end = nullptr;
        const long code = std::strtol(codeText.c_str(), &end, 10);
        AnswerFaults::Kind kind = AnswerFaults::None;
        if (!AnswerFaults::familyKnown(v) || codeText.empty() || *end || code < 0 || code > 0xFFFFFF ||
            !AnswerFaults::parseKind(kindText, kind) || !extra.empty())
            return err("usage: answer-fail DEV [clear | get|set|iot|hw|cmd CODE refuse|garble|silent|off]");
        d->answerFaults.set(v, static_cast<int>(code), kind);
        return ok();
    }
    if (cmd == "ptz-fail") {
        // ptz-fail DEV: the PTZ faults set; ptz-fail DEV clear;
        // ptz-fail DEV COMMAND refuse|garble|silent|off
        if (v.empty()) return d->ptz.faultsJson();
        if (v == "clear") {
            d->ptz.clearFaults();
            return ok();
        }
        std::string kindText, extra;
        ss >> kindText >> extra;
        AnswerFaults::Kind kind = AnswerFaults::None;
        if (v.size() > 64 || !AnswerFaults::parseKind(kindText, kind) || !extra.empty())
            return err("usage: ptz-fail DEV [clear | COMMAND refuse|garble|silent|off]");
        d->ptz.setFault(v, kind);
        return ok();
    }
    if (cmd == "heard") {
        // heard DEV: the bodies of the last requests the device was sent
        // (commands, searches, stream opens, replay controls), oldest first;
        // received DEV clear forgets them too.
        if (!v.empty()) return err("usage: heard DEV");
        return d->answerFaults.heardJson();
    }
    if (cmd == "received") {
        // received DEV: the GETs and SETs received by code; received DEV clear
        if (v == "clear") {
            d->answerFaults.clearReceived();
            return ok();
        }
        if (!v.empty()) return err("usage: received DEV [clear]");
        return d->answerFaults.stateJson();
    }
    if (cmd == "clock-offset") {
        char *end = nullptr;
        const long long ms = std::strtoll(v.c_str(), &end, 10);
        if (v.empty() || *end) return err("usage: clock-offset DEV MS");
        d->clock.setOffset(ms);
        return ok();
    }
    if (cmd == "restart") {
        d->restart();
        return ok();
    }
    if (cmd == "unlock") {
        d->unlock();
        return ok();
    }
    if (cmd == "corrupt-answers") {
        if (v != "on" && v != "off") return err("usage: corrupt-answers DEV on|off");
        d->corruptAnswers = v == "on";
        return ok();
    }
    if (cmd == "power") {
        return Json()
            .set("ok", true)
            .set("state", std::string(powerStateName(d->power.state())))
            .set("link4g", d->power.link4g() ? 1 : 0)
            .set("sleep_time", d->power.sleptAt())
            .set("sleeps", d->power.sleeps())
            .dump();
    }
    if (cmd == "wake") {
        d->power.wake();
        return ok();
    }
    if (cmd == "sleep") {
        if (!d->power.sleeps()) return err("device '" + id + "' does not sleep (no sleep-after)");
        d->power.sleepNow();
        return ok();
    }
    if (cmd == "release") {
        d->power.release();
        return ok();
    }
    if (cmd == "wake-delay" || cmd == "sleep-after") {
        char *end = nullptr;
        const long ms = std::strtol(v.c_str(), &end, 10);
        if (v.empty() || *end || ms < 0 || ms > 3600000) return err("usage: " + cmd + " DEV MS (0 to 3600000)");
        if (cmd == "wake-delay")
            d->power.setWakeDelay(static_cast<int>(ms));
        else
            d->power.setSleepAfter(static_cast<int>(ms));
        return ok();
    }
    if (cmd == "never-wakes") {
        if (v != "on" && v != "off") return err("usage: never-wakes DEV on|off");
        d->power.setNeverWakes(v == "on");
        return ok();
    }
    if (cmd == "sleep-ends-replays") {
        char *end = nullptr;
        const long status = std::strtol(v.c_str(), &end, 10);
        if (v.empty() || *end || status < INT32_MIN || status > INT32_MAX)
            return err("usage: sleep-ends-replays DEV STATUS (0: off)");
        d->sleepEndsReplays = static_cast<int>(status);
        return ok();
    }
    if (cmd == "replay-fail") {
        d->replayFailStatus = std::atoi(v.c_str());
        return ok();
    }
    if (cmd == "replay-refuse") {
        d->replayRefuseStatus = std::atoi(v.c_str());
        return ok();
    }
    if (cmd == "live-refuse" || cmd == "stream-login-refuse" || cmd == "talk-delay") {
        char *end = nullptr;
        const long n = std::strtol(v.c_str(), &end, 10);
        if (cmd == "live-refuse") {
            if (v.empty() || *end || n > 0 || n < -1000) return err("usage: live-refuse DEV STATUS (negative, 0 off)");
            d->liveRefuseStatus = static_cast<int>(n);
        } else if (cmd == "stream-login-refuse") {
            if (v.empty() || *end || n > 0 || n < -1000)
                return err("usage: stream-login-refuse DEV STATUS (negative, 0 off)");
            d->streamLoginStatus = static_cast<int>(n);
        } else {
            if (v.empty() || *end || n < 0 || n > 600000) return err("usage: talk-delay DEV MS (0 to 600000)");
            d->talkDelayMs = static_cast<int>(n);
        }
        return ok();
    }
    return err("unknown command '" + cmd + "'");
}

void controlServer(int listenFd) {
    for (;;) {
        int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR) continue;
            return;
        }
        std::thread([fd] {
            std::string buf;
            char c;
            for (;;) {
                ssize_t n = ::recv(fd, &c, 1, 0);
                if (n <= 0) break;
                if (c == '\n') {
                    if (!buf.empty() && buf.back() == '\r') buf.pop_back();
                    writeLine(fd, handleControl(buf));
                    buf.clear();
                    if (g_quit) break;
                } else if (buf.size() < 4096) {
                    buf.push_back(c);
                }
            }
            ::close(fd);
            if (g_quit) std::_Exit(0);
        }).detach();
    }
}

void searchResponder(int fd) {
    std::vector<uint8_t> buf(65536);
    for (;;) {
        sockaddr_in from{};
        socklen_t len = sizeof from;
        ssize_t n = recvfrom(fd, buf.data(), buf.size(), 0, reinterpret_cast<sockaddr *>(&from), &len);
        if (n < 0) {
            if (errno == EINTR) continue;
            return;
        }
        Header h;
        std::string error;
        if (n < static_cast<ssize_t>(kHeaderSize) || !decodeHeader(buf.data(), kMaxControlBody, h, error) ||
            h.bodyLength != static_cast<uint32_t>(n) - kHeaderSize)
            continue;
        auto reply = [&](uint16_t type, const std::string &body) {
            auto msg = buildMessage(type, h.requestId, body);
            sendto(fd, msg.data(), msg.size(), 0, reinterpret_cast<sockaddr *>(&from), len);
        };
        if (h.type == PROBE) {
            for (auto &d : g_devices) reply(PROBE_ANSWER, d->netJson().dump());
            continue;
        }
        Json j = Json::parse(buf.data() + kHeaderSize, h.bodyLength);
        if (!j.valid()) continue;
        Device *d = findSearchedDevice(j.getString("deviceId"));
        if (h.type == MODIFY_NET) {
            const bool done = d && d->modifyNet(j);
            // The next change's token goes to the one who proved the password.
            Json ack;
            ack.set("status", done ? 0 : -1);
            if (done) ack.set("token", d->netJson().getString("token"));
            reply(MODIFY_ACK, ack.dump());
        } else if (h.type == RESTORE_SEARCHED) {
            const bool done = d && d->restoreSearched(j);
            reply(RESTORE_ACK, Json().set("status", done ? 0 : -1).dump());
        }
    }
}

}  // namespace

int main(int argc, char **argv) {
    signal(SIGPIPE, SIG_IGN);
    // SIGTERM and SIGINT are taken by sigwait below, on the main thread only.
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    testenv::endWithTheTestProgramThatStartedThis();
    std::vector<DeviceConfig> configs;
    int searchPort = 0, controlPort = 0, loopFrames = 250, gop = 25;
    std::string loopDump;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) fail("missing value for " + a);
            return argv[++i];
        };
        if (a == "--config")
            loadConfig(value(), configs, searchPort, controlPort);
        else if (a == "--device")
            configs.push_back(parseDeviceArg(value()));
        else if (a == "--search-port")
            searchPort = std::atoi(value().c_str());
        else if (a == "--control-port")
            controlPort = std::atoi(value().c_str());
        else if (a == "--loop-frames")
            loopFrames = std::max(2, std::min(20000, std::atoi(value().c_str())));
        else if (a == "--gop")
            gop = std::max(1, std::min(250, std::atoi(value().c_str())));
        else if (a == "--loop-dump")
            loopDump = value();
        else if (a == "--help" || a == "-h") {
            std::printf("usage:%s\n", kUsage);
            return 0;
        } else
            fail("unknown option " + a);
    }
    if (configs.empty()) fail("no device configured (use --device or --config)");
    if (loopFrames % gop) loopFrames += gop - loopFrames % gop;

    static MediaSettings media;
    media.loopFrames = loopFrames;
    media.gop = gop;
    media.loopDump = loopDump;
    static Scheduler scheduler;
    for (auto &c : configs) {
        if (c.id.empty()) fail("a device has no id");
        if (c.password.empty()) fail("device " + c.id + " has no password (password= or password-file=)");
        if (c.type != "camera" && c.type != "nvr" && c.type != "multi") fail("device " + c.id + ": bad type " + c.type);
        if (c.type == "multi" && c.channels < 2) c.channels = 2;
        if (c.type == "camera") c.channels = 1;
        std::string error;
        auto dev = std::make_unique<Device>(c, media, scheduler);
        if (!dev->checkEncoders(error)) fail("device " + c.id + ": " + error);
        if (!dev->start(error)) fail("device " + c.id + ": " + error);
        g_devices.push_back(std::move(dev));
    }
    std::string error;
    int boundSearch = 0, boundControl = 0;
    int sfd = bindUdp("127.0.0.1", searchPort, boundSearch, error);
    if (sfd < 0) fail("search port: " + error);
    int cfd = listenTcp("127.0.0.1", controlPort, boundControl, error);
    if (cfd < 0) fail("control port: " + error);
    std::thread(searchResponder, sfd).detach();
    std::thread(controlServer, cfd).detach();

    for (auto &d : g_devices) {
        Json j;
        j.set("event", "device")
            .set("id", d->config().id)
            .set("type", d->config().type)
            .set("port", d->port())
            .set("channels", d->channelCount());
        std::printf("%s\n", j.dump().c_str());
    }
    Json ready;
    ready.set("event", "ready")
        .set("search_port", boundSearch)
        .set("control_port", boundControl)
        .set("loop_frames", loopFrames)
        .set("gop", gop);
    std::printf("%s\n", ready.dump().c_str());
    std::fflush(stdout);

    int sig = 0;
    sigwait(&set, &sig);
    std::_Exit(0);
}
