// Record downloads: the recordings of a time range sent faster than real
// time on a stream connection, with the download faults of the control port.
#include "download.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <thread>

#include "devsim.h"

namespace devsim {

using namespace orvalink::wire;
using Clock = std::chrono::steady_clock;

namespace {

// "yyyyMMddHHmmss" -> seconds of the day; -1 when malformed.
int secondsOf(const std::string &t) {
    // The length and the digits are checked before any conversion, so atoi sees nothing but
    // two-digit groups. The date part is only checked to be digits, which lets download-stall-at
    // pass a zero date in front of its time.
    if (t.size() != 14) return -1;
    for (char c : t)
        if (c < '0' || c > '9') return -1;
    const int h = std::atoi(t.substr(8, 2).c_str()), m = std::atoi(t.substr(10, 2).c_str()),
              s = std::atoi(t.substr(12, 2).c_str());
    if (h > 23 || m > 59 || s > 59) return -1;
    // For example "20240105083000" gives 8 * 3600 + 30 * 60 = 30600.
    return h * 3600 + m * 60 + s;
}

// A device whose clock follows the host's zone (TZ): the instant (s since
// the epoch) the zone reads as that second of the day "yyyyMMdd", the
// earlier one in an hour the zone repeats; in an hour it skips, where mktime
// puts it (past the gap).
long long zoneInstant(const std::string &day, int second) {
    tm t{};
    t.tm_year = std::atoi(day.substr(0, 4).c_str()) - 1900;
    t.tm_mon = std::atoi(day.substr(4, 2).c_str()) - 1;
    t.tm_mday = std::atoi(day.substr(6, 2).c_str());
    // The whole time goes into tm_sec with hour and minute left at 0; mktime carries it over into
    // hours and minutes.
    t.tm_sec = second;
    long long best = -1;
    // Both readings, standard and summer time, are tried because a repeated hour has one instant
    // for each.
    for (int dst : {0, 1}) {
        tm c = t;
        c.tm_isdst = dst;
        const time_t at = mktime(&c);
        if (at == static_cast<time_t>(-1)) continue;
        // mktime also returns an instant for a reading the zone doesn't have, so the result is
        // turned back into local time and counts only when day and second come out unchanged.
        tm back{};
        localtime_r(&at, &back);
        if (back.tm_year == t.tm_year && back.tm_mon == t.tm_mon && back.tm_mday == t.tm_mday &&
            back.tm_hour * 3600 + back.tm_min * 60 + back.tm_sec == second && (best < 0 || at < best))
            best = at;
    }
    // Neither reading survived the way back: the second lies in a skipped hour, and mktime chooses
    // with tm_isdst -1.
    if (best < 0) {
        tm c = t;
        c.tm_isdst = -1;
        best = mktime(&c);
    }
    return best;
}

// The second of the day the zone reads at that instant; -1 on another day.
int zoneSecondOf(long long at, const std::string &day) {
    const time_t t = static_cast<time_t>(at);
    tm l{};
    localtime_r(&t, &l);
    char d[16];
    std::snprintf(d, sizeof d, "%04d%02d%02d", l.tm_year + 1900, l.tm_mon + 1, l.tm_mday);
    if (day != d) return -1;
    return l.tm_hour * 3600 + l.tm_min * 60 + l.tm_sec;
}

// One download on one connection. run() checks the request and collects pieces_, send() encodes
// and paces them, and serveClient() is called between frames so that pings and stops are still
// handled on the same thread. The DownloadModel is shared by the device's sessions and the control
// port, hence its atomics and the lock around the text.
class DownloadSession {
public:
    DownloadSession(Connection &conn, Device &dev, const Json &open, int channelArg) : conn_(conn), dev_(dev) {
        channel_ = static_cast<int>(open.getInt("channel", -1));
        // The open message's channel wins, then the caller's argument, then channel 0; a negative
        // number counts as not given.
        if (channel_ < 0) channel_ = channelArg >= 0 ? channelArg : 0;
        stream_ = static_cast<int>(open.getInt("stream", 0));
        start_ = open.getString("time");
        end_ = open.getString("end");
    }

    // Exactly one STREAM_OPENED answers the open: a refusal from here, or the one send() writes.
    // The order of the checks decides which status a request with several problems gets.
    void run() {
        DownloadModel &m = dev_.download;
        const int s = secondsOf(start_), e = secondsOf(end_);
        // Start and end must lie on the same day with the end later. The end is exclusive, so an
        // end of 235959 leaves out the day's last second.
        if (channel_ >= dev_.channelCount() || stream_ < 0 || stream_ > 1 || s < 0 || e < 0 || e <= s ||
            start_.substr(0, 8) != end_.substr(0, 8)) {
            refuse(-1);
            return;
        }
        if (dev_.isNvr()) {
            const std::string st = dev_.states();
            // A channel beyond the end of the states string is let through; only a listed channel
            // whose state is not '1' is refused.
            if (static_cast<size_t>(channel_) < st.size() && st[static_cast<size_t>(channel_)] != '1') {
                refuse(-11);
                return;
            }
        }
        const int fail = m.failStatus.load();
        // With a delay of 0 the fault is the answer to the open; with a positive delay it is left
        // to the frame loop in send(), which ends the running stream instead.
        if (fail != 0 && m.failAfterMs.load() <= 0) {
            m.failed++;
            refuse(fail, true);
            return;
        }
        // The pieces of recordings inside the range, in ms of the day (own
        // clock), or in ms from the zone's midnight of the day, each real
        // second recorded when the zone's time of the day then is.
        const std::string day = start_.substr(0, 8);
        // Read once here, so a download-clock command during a download doesn't change how its
        // positions are turned into times.
        zone_ = m.zoneClock.load();
        if (dev_.isRecordDay(day) && !zone_)
            for (const Slice &sl : dev_.slices(channel_)) {
                if (sl.type == 'C') continue;
                // The slice is cut to the range. A request for 08:00 to 09:00 against a slice from
                // 08:30 to 12:00 gives a = 30600 and b = 32400, so the piece is 30600000 to
                // 32400000 ms.
                const int a = std::max(s, sl.start), b = std::min(e, sl.end);
                if (a < b) pieces_.push_back({a * 1000.0, b * 1000.0});
            }
        if (dev_.isRecordDay(day) && zone_) {
            day_ = day;
            zoneMidnight_ = zoneInstant(day, 0);
            const long long from = zoneInstant(day, s), to = zoneInstant(day, e);
            const std::vector<Slice> slices = dev_.slices(channel_);
            long long run = -1;
            // Walks the real seconds one by one, because the zone's time can jump or repeat
            // between them and a slice may then cover two separate stretches. A stretch opens at
            // the first recorded second and closes at the first one that isn't. The step at == to
            // reads as -1, which closes a stretch still open at the end of the range.
            for (long long at = from; at <= to; ++at) {
                bool recorded = false;
                const int w = at < to ? zoneSecondOf(at, day) : -1;
                for (const Slice &sl : slices)
                    if (sl.type != 'C' && w >= sl.start && w < sl.end) recorded = true;
                if (recorded && run < 0) run = at;
                if (!recorded && run >= 0) {
                    // Positions are real time since midnight, not clock time: on a day that skips
                    // 02:00 to 03:00, a recording from 03:00 on starts at 7200000 ms.
                    pieces_.push_back({(run - zoneMidnight_) * 1000.0, (at - zoneMidnight_) * 1000.0});
                    run = -1;
                }
            }
        }
        if (pieces_.empty()) {
            refuse(-15);  // no video in this period
            return;
        }
        // The slot is taken first and checked afterwards, so two sessions opening together can't
        // both get the last one. fetch_add returns the count before the addition: with a limit of
        // 4, the fifth session sees 4 and gives its slot back.
        if (m.active.fetch_add(1) >= m.maxActive.load()) {
            m.active--;
            refuse(-14);  // the device's download channels are all busy
            return;
        }
        // Counted before the encoder is opened, so a session refused with -20 is in started too.
        m.started++;
        const bool ok = send();
        m.active--;
        (void)ok;
    }

private:
    // Only valid before STREAM_OPENED has gone out; after that a failure has to go through end().
    // With fault set, the text of download-fail may replace the standard answer.
    void refuse(int status, bool fault = false) {
        conn_.send(STREAM_OPENED,
                   Json()
                       .set("status", status)
                       .set("answer", faultText(fault, "<RESPONSE_PARAM Result=\"" + std::to_string(status) + "\"/>"))
                       .dump());
    }

    void end(int status, bool fault = false) {
        conn_.send(STREAM_END, Json()
                                   .set("status", status)
                                   .set("answer", faultText(fault, "<RESPONSE_PARAM ChannelId=\"" +
                                                                       std::to_string(channel_) + "\" Result=\"" +
                                                                       std::to_string(status) + "\"/>"))
                                   .dump());
    }

    // The answer of the download-fail fault: its text when one was set.
    std::string faultText(bool fault, const std::string &plain) {
        DownloadModel &m = dev_.download;
        // The control port can change the text at any moment. The string returned is copied while
        // the lock is still held.
        std::lock_guard<std::mutex> l(m.failTextM);
        return fault && m.failTextSet ? m.failText : plain;
    }

    // Answers what the client sends; false when it stops or goes.
    bool serveClient(int waitMs) {
        // Waits up to waitMs for one message and handles at most that one, so it can return early.
        // Callers that need the full time loop or work out the remaining wait again.
        const int r = waitReadable(conn_.fd(), waitMs);
        if (r < 0) return false;
        if (r == 0) return true;
        Header h;
        std::vector<uint8_t> body;
        std::string error;
        if (!readMessage(conn_.fd(), kMaxControlBody, h, body, error)) return false;
        if (h.type == PING) return conn_.send(PONG, "{}");
        if (h.type == REPLAY_CONTROL) {
            Json j = Json::parse(body.data(), body.size());
            if (j.valid() && j.getInt("code", 0) == 3) return false;  // stop
        }
        return true;
    }

    bool sendFrame(const EncodedFrame &f) {
        // The media header needs the codec's parameter sets, and these are taken from the first
        // encoded frame. It therefore goes out just before that frame, once per session, also when
        // there are several pieces.
        if (!headerSent_) {
            const std::vector<uint8_t> ps = parameterSets(cfg_.codec, f.data);
            Json v;
            v.set("codec", cfg_.codec)
                .set("width", cfg_.width)
                .set("height", cfg_.height)
                .set("bitrate", 512000)
                .set("fps", cfg_.fps)
                .set("extra", toHex(ps.data(), ps.size()));
            Json h;
            h.setObject("video", std::move(v));
            if (!conn_.send(MEDIA_HEADER, h.dump())) return false;
            headerSent_ = true;
        }
        MediaFrame mf;
        mf.dataType = 0;
        mf.keyFlag = f.key ? 1 : 0;
        mf.channel = static_cast<uint16_t>(channel_);
        mf.frameType = f.key ? 1 : 0;
        mf.timeStamp = f.timeMs;
        mf.payloadLength = static_cast<uint32_t>(f.data.size());
        // Header, frame head and picture go into one buffer and out in one send. bodyLength counts
        // the frame head and the picture but not the message header itself.
        std::vector<uint8_t> msg(kHeaderSize + kMediaFrameHead + f.data.size());
        Header h;
        h.type = MEDIA_FRAME;
        h.bodyLength = static_cast<uint32_t>(kMediaFrameHead + f.data.size());
        encodeHeader(msg.data(), h);
        encodeMediaFrameHead(msg.data() + kHeaderSize, mf);
        if (!f.data.empty()) std::memcpy(msg.data() + kHeaderSize + kMediaFrameHead, f.data.data(), f.data.size());
        if (!conn_.sendRaw(msg)) return false;
        dev_.counters.framesSent++;
        return true;
    }

    // Holds the connection without frames until the client goes.
    void stall() {
        dev_.download.stalled++;
        // The one-second wait is only the polling step; pings are still answered, so to the client
        // the connection looks alive.
        while (serveClient(1000)) {
        }
    }

    bool send() {
        DownloadModel &m = dev_.download;
        cfg_ = dev_.encoderConfig(channel_, stream_);
        cfg_.bframes = 0;  // a download is written as it comes: no reordering
        StreamEncoder enc;
        std::string error;
        // Opened before the success answer, so a failure can still be reported as a refusal.
        if (!enc.open(cfg_, error)) {
            refuse(-20);
            return false;
        }
        conn_.send(STREAM_OPENED, Json()
                                      .set("status", 0)
                                      .set("answer", "<RESPONSE_PARAM ChannelId=\"" + std::to_string(channel_) +
                                                         "\" Result=\"0\"/>")
                                      .dump());
        // A camera that wakes first: the open is answered, the pictures come later.
        const auto firstAt = Clock::now() + std::chrono::milliseconds(m.firstPictureAfterMs.load());
        // Loops because a message from the client ends a wait early. The added millisecond rounds
        // up: with 0.4 ms left the count is 0, and the loop would otherwise spin until the time is
        // reached.
        for (auto now = Clock::now(); now < firstAt; now = Clock::now())
            if (!serveClient(static_cast<int>(
                    std::chrono::duration_cast<std::chrono::milliseconds>(firstAt - now).count() + 1)))
                return false;
        const double period = 1000.0 / std::max(1, cfg_.fps);
        const int gop = std::max(1, dev_.media.gop);
        // Pacing starts after the wait for the first picture, so that delay isn't made up by a
        // burst of frames.
        const auto t0 = Clock::now();
        // Runs on across the pieces, while pos starts again at each piece. The gaps between
        // recordings thus take no sending time, and the limits in media ms count sent material
        // only.
        double media = 0;  // ms of media sent
        int number = 0;
        for (const auto &piece : pieces_) {
            // Each piece begins with a forced key frame, as its first picture doesn't continue the
            // one before.
            bool first = true;
            for (double pos = piece.first; pos < piece.second; pos += period) {
                const double clockMs = stampOf(pos);
                // The fault settings are loaded again for each frame, so a control command also
                // takes effect in a download already running.
                const long long stallAt = m.stallAfterMs.load();
                const int stallAtSecond = m.stallAtSecond.load(), onceAt = m.stallOnceAtSecond.load();
                const bool once = onceAt >= 0 && clockMs >= onceAt * 1000.0;
                // Checked before the frame is encoded: at 25 fps a limit of 1000 ms lets 25 frames
                // out, media 0 to 960, and stops in front of the 26th. The clock limits compare
                // with the picture's time of day instead.
                if ((stallAt > 0 && media >= stallAt) || once ||
                    (stallAtSecond >= 0 && clockMs >= stallAtSecond * 1000.0)) {
                    // Switched off before the stall begins, since stall() may hold this session
                    // for long and other downloads must pass meanwhile.
                    if (once) m.stallOnceAtSecond = -1;
                    stall();
                    return false;
                }
                const long long failAt = m.failAfterMs.load();
                const int fail = m.failStatus.load();
                if (fail != 0 && failAt > 0 && media >= failAt) {
                    m.failed++;
                    end(fail, true);
                    return false;
                }
                PictureStamp stamp;
                stamp.deviceTag = deviceTag(dev_.config().id);
                stamp.label = dev_.config().id;
                stamp.channel = channel_;
                stamp.stream = stream_;
                stamp.live = false;
                stamp.frame = number;
                stamp.timeMs = static_cast<int64_t>(clockMs);
                // The number wraps at the longer of GOP and loop, so at least one whole GOP is
                // counted through before it returns to 0.
                number = (number + 1) % std::max(gop, dev_.media.loopFrames);
                std::vector<EncodedFrame> out;
                if (!enc.encode(stamp, clockMs, first || stamp.frame % gop == 0, out)) return false;
                first = false;
                for (const EncodedFrame &f : out)
                    if (!sendFrame(f)) return false;
                media += period;
                const int rate = m.rate.load();
                if (rate > 0) {
                    // The due time is counted from t0, not from the previous frame, so slow frames
                    // and shortened waits are evened out. At rate 16 the first 40 ms of media are
                    // due 2500 microseconds after t0, and the wait is cut down to 2 ms.
                    const auto due = t0 + std::chrono::microseconds(static_cast<long long>(media * 1000.0 / rate));
                    const auto now = Clock::now();
                    const int wait = due > now ? static_cast<int>(
                                                     std::chrono::duration_cast<std::chrono::milliseconds>(due - now)
                                                         .count())
                                               : 0;
                    // Also called with a wait of 0 when the download is late, so a stop from the
                    // client is noticed at any rate.
                    if (!serveClient(wait)) return false;
                } else if (!serveClient(0)) {
                    return false;
                }
            }
        }
        std::vector<EncodedFrame> out;
        // Pictures the encoder still holds must go out before the end message.
        enc.flush(out);
        for (const EncodedFrame &f : out)
            if (!sendFrame(f)) return false;
        if (m.noEnd.load()) {
            stall();
            return false;
        }
        // Counted before the end is sent, so whoever has seen the end finds it in download-state.
        m.finished++;
        end(0);
        // The client closes once it has taken the end.
        serveClient(2000);
        return true;
    }

    // The device's clock time of the day (ms) at that position of the pieces.
    double stampOf(double pos) const {
        if (!zone_) return pos;
        const long long whole = static_cast<long long>(pos / 1000.0);
        const int second = zoneSecondOf(zoneMidnight_ + whole, day_);
        return second < 0 ? pos : second * 1000.0 + (pos - whole * 1000.0);
    }

    Connection &conn_;
    Device &dev_;
    bool zone_ = false;
    std::string day_;
    // Seconds since the epoch; the zero point of pieces_ when zone_ is set.
    long long zoneMidnight_ = 0;
    int channel_ = 0, stream_ = 0;
    std::string start_, end_;
    // Start and end in ms, the end exclusive. run() fills it before send() walks it in order.
    std::vector<std::pair<double, double>> pieces_;
    EncoderConfig cfg_;
    bool headerSent_ = false;
};

// The whole string must be a number: "16x" fails because end stops at the x. A value too large for
// long long is clamped by strtoll and then fails the range check. out may be changed even when the
// result is false.
bool parseNumber(const std::string &s, long long lo, long long hi, long long &out) {
    if (s.empty()) return false;
    char *end = nullptr;
    out = std::strtoll(s.c_str(), &end, 10);
    return *end == 0 && out >= lo && out <= hi;
}

}  // namespace

// Blocks until the download is refused, finished or dropped; the session object lives only for
// this call.
void runDownload(Connection &conn, Device &dev, const Json &open, int channelArg) {
    DownloadSession(conn, dev, open, channelArg).run();
}

// True means the command was recognised, also when its arguments were wrong; the error is then in
// reply. args stands behind the device, so the first word read is the command's own first
// argument.
bool handleDownloadControl(const std::string &cmd, Device &dev, std::istream &args, std::string &reply) {
    auto err = [&](const std::string &m) {
        reply = Json().set("ok", false).set("error", m).dump();
        return true;
    };
    auto ok = [&] {
        reply = Json().set("ok", true).dump();
        return true;
    };
    DownloadModel &m = dev.download;
    std::string a, b;
    long long n = 0, after = 0;
    if (cmd == "download-rate") {
        args >> a;
        if (!parseNumber(a, 0, 10000, n)) return err("usage: download-rate DEV X (0 to 10000; 0 as fast as it goes)");
        m.rate = static_cast<int>(n);
        return ok();
    }
    if (cmd == "download-stall") {
        args >> a;
        if (!parseNumber(a, 0, 86400000, n)) return err("usage: download-stall DEV MS (media ms; 0 off)");
        m.stallAfterMs = n;
        return ok();
    }
    if (cmd == "download-stall-at") {
        args >> a >> b;
        // secondsOf wants a full timestamp, so a zero date is put in front: "083000" becomes
        // 30600. A plain "0" switches off, while "000000" means midnight.
        const int second = a == "0" ? -1 : secondsOf("00000000" + a);
        if ((a != "0" && second < 0) || (!b.empty() && b != "once"))
            return err("usage: download-stall-at DEV HHMMSS [once] (0 off)");
        (b == "once" ? m.stallOnceAtSecond : m.stallAtSecond) = second;
        return ok();
    }
    if (cmd == "download-clock") {
        args >> a;
        if (a != "own" && a != "zone") return err("usage: download-clock DEV own|zone");
        m.zoneClock = a == "zone";
        return ok();
    }
    if (cmd == "download-no-end") {
        args >> a;
        if (!parseNumber(a, 0, 1, n)) return err("usage: download-no-end DEV 1|0");
        m.noEnd = n != 0;
        return ok();
    }
    if (cmd == "download-fail") {
        args >> a >> b;
        std::string text;
        std::getline(args, text);
        // getline leaves the space that separates the text from MS, and just that one is removed.
        if (!text.empty() && text[0] == ' ') text.erase(0, 1);
        if (!parseNumber(a, -1000, 0, n) || (!b.empty() && !parseNumber(b, 0, 86400000, after)))
            return err("usage: download-fail DEV STATUS [MS [ANSWER|none]] (STATUS negative, 0 off)");
        {
            std::lock_guard<std::mutex> l(m.failTextM);
            // No text restores the standard answer, while "none" counts as set with an empty
            // string, so the answer is empty.
            m.failTextSet = !text.empty();
            m.failText = text == "none" ? std::string() : text;
        }
        // The delay is stored before the status. run() reads them the other way round, so a
        // session that sees the new status doesn't pair it with the old delay.
        m.failAfterMs = after;
        m.failStatus = static_cast<int>(n);
        return ok();
    }
    if (cmd == "download-first-after") {
        args >> a;
        if (!parseNumber(a, 0, 600000, n)) return err("usage: download-first-after DEV MS (0 off)");
        m.firstPictureAfterMs = static_cast<int>(n);
        return ok();
    }
    if (cmd == "record-schedule") {
        args >> a;
        // Parsed here only to reject a bad schedule before the device's current one is replaced.
        if (a.empty() || parseSchedule(a).empty())
            return err("usage: record-schedule DEV HHMMSS-HHMMSS-T[,...] (every channel from now on)");
        dev.setSchedule(a);
        return ok();
    }
    if (cmd == "download-state") {
        reply = Json()
                    .set("ok", true)
                    .set("started", m.started.load())
                    .set("finished", m.finished.load())
                    .set("stalled", m.stalled.load())
                    .set("failed", m.failed.load())
                    .set("active", m.active.load())
                    .dump();
        return true;
    }
    if (cmd == "disks") {
        args >> a;
        if (!parseNumber(a, 0, 9, n)) return err("usage: disks DEV N (0 to 9 hard disks)");
        dev.diskCount = static_cast<int>(n);
        return ok();
    }
    return false;
}

}  // namespace devsim
