// zelcard: writes a record card with real H.264/H.265 video and G.711 audio.
//
//   zelcard <folder> [--channels 1|2] [--size WxH] [--fps N] [--gop SECONDS]
//           [--bitrate BIT/S] [--date YYYY-MM-DD]
//           --segment ch=0,codec=h264,start=08:00:00,len=600[,audio=1][,type=1] ...
//
// Without --segment a demo card is written: today, channel 0, 08:00-08:10 H.264,
// 08:15-08:20 H.265, and on two-channel cards channel 1 08:00-08:10 H.264.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "zelrecord/test_card.h"

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: zelcard <folder> [--channels 1|2] [--size WxH] [--fps N] [--gop S] "
               "[--bitrate B] [--date YYYY-MM-DD] [--segment ch=0,codec=h264|h265,start=HH:MM:SS,"
               "len=SECONDS[,audio=0|1][,type=N]]...\n");
  return 2;
}

// Fills s from comma-separated key=value items in any order; keys left out keep the values s came
// with. The date arguments supply the day, since the text holds only a time. An unknown key, an
// item without '=', a missing start or a length that is not positive gives false.
bool parseSegment(const std::string& text, int y, int m, int d, zelrecord::TestSegment* s) {
  size_t pos = 0;
  bool haveStart = false;
  while (pos <= text.size()) {
    size_t comma = text.find(',', pos);
    // For "ch=0,len=600" the first comma is at 4, so the item is "ch=0" and the next search starts
    // at 5. A trailing comma leaves an empty last item, which is rejected below for having no '='.
    std::string item = text.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
    size_t eq = item.find('=');
    if (eq == std::string::npos) return false;
    std::string k = item.substr(0, eq), v = item.substr(eq + 1);
    if (k == "ch") s->channel = std::atoi(v.c_str());
    else if (k == "codec") {
      if (v == "h264") s->codec = 1;
      else if (v == "h265") s->codec = 2;
      else return false;
    } else if (k == "start") {
      int hh, mm, ss;
      if (std::sscanf(v.c_str(), "%d:%d:%d", &hh, &mm, &ss) != 3) return false;
      s->start = zelrecord::localTime(y, m, d, hh, mm, ss);
      haveStart = true;
    } else if (k == "len") s->seconds = std::atoi(v.c_str());
    else if (k == "audio") s->audio = std::atoi(v.c_str()) != 0;
    else if (k == "type") s->recordType = uint16_t(std::atoi(v.c_str()));
    else return false;
    // Needed before the step below: npos + 1 wraps to 0 and would parse the text from the
    // beginning again, without end.
    if (comma == std::string::npos) break;
    pos = comma + 1;
  }
  return haveStart && s->seconds > 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argv[1][0] == '-') return usage();
  std::string root = argv[1];
  zelrecord::TestCardPlan cardPlan;
  std::time_t now = std::time(nullptr);
  std::tm today{};
  localtime_r(&now, &today);
  // tm_year counts from 1900 and tm_mon from 0, while localTime and --date use calendar numbers.
  int y = today.tm_year + 1900, m = today.tm_mon + 1, d = today.tm_mday;
  std::vector<std::string> segments;
  for (int i = 2; i < argc; ++i) {
    std::string a = argv[i];
    // Every option takes a value, so a last argument standing alone is an error.
    if (i + 1 >= argc) return usage();
    std::string v = argv[++i];
    if (a == "--channels") cardPlan.channels = std::atoi(v.c_str());
    else if (a == "--size") {
      if (std::sscanf(v.c_str(), "%dx%d", &cardPlan.width, &cardPlan.height) != 2) return usage();
    } else if (a == "--fps") cardPlan.fps = std::atoi(v.c_str());
    else if (a == "--gop") cardPlan.gopSeconds = std::atoi(v.c_str());
    else if (a == "--bitrate") cardPlan.bitrate = std::atoi(v.c_str());
    else if (a == "--date") {
      if (std::sscanf(v.c_str(), "%d-%d-%d", &y, &m, &d) != 3) return usage();
    } else if (a == "--segment") segments.push_back(v);
    else return usage();
  }
  // atoi turns non-numeric text into 0, which the lower bounds catch here too.
  if (cardPlan.channels < 1 || cardPlan.channels > 2 || cardPlan.fps < 1 || cardPlan.gopSeconds < 1) return usage();
  for (const std::string& t : segments) {
    zelrecord::TestSegment s;
    if (!parseSegment(t, y, m, d, &s)) {
      std::fprintf(stderr, "zelcard: bad segment '%s'\n", t.c_str());
      return 2;
    }
    cardPlan.segments.push_back(s);
  }
  if (cardPlan.segments.empty()) {
    zelrecord::TestSegment a;
    a.start = zelrecord::localTime(y, m, d, 8, 0, 0);
    a.seconds = 600;
    cardPlan.segments.push_back(a);
    // Starts five minutes after the first segment ends (08:00 plus 600 s is 08:10), leaving a gap
    // in the recording.
    zelrecord::TestSegment b;
    b.codec = 2;
    b.start = zelrecord::localTime(y, m, d, 8, 15, 0);
    b.seconds = 300;
    b.recordType = 2;
    cardPlan.segments.push_back(b);
    if (cardPlan.channels == 2) {
      // Copying a gives channel 1 the same start and length, so both channels cover the same ten
      // minutes.
      zelrecord::TestSegment c = a;
      c.channel = 1;
      cardPlan.segments.push_back(c);
    }
  }
  std::string error;
  if (!zelrecord::makeTestCard(root, cardPlan, &error)) {
    std::fprintf(stderr, "zelcard: %s\n", error.c_str());
    // Exit status 1 means the card could not be written; bad arguments give 2.
    return 1;
  }
  std::printf("zelcard: wrote %zu segment(s) to %s\n", cardPlan.segments.size(), root.c_str());
  return 0;
}
