// One opened stream: live pictures from the stream's own encoder, or replay
// of the simulated card at a position, with the G.711 tone beside them.
//
// Pictures are drawn and encoded when a coded frame is due, so an encoder
// that holds B-frames back is fed ahead until a frame comes out; every coded
// frame carries the time stamp of its own picture (presentation time), sent
// in decoding order as a camera does.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <thread>

#include "devsim.h"

namespace devsim {

using namespace orvalink::wire;

namespace {

using Clock = std::chrono::steady_clock;

// Seconds of the day of "yyyyMMddHHmmss"; -1 when malformed.
int secondsOfDay(const std::string &t) {
    if (t.size() != 14) return -1;
    return parseHms(t.substr(8, 6));
}

std::chrono::nanoseconds periodNs(double ms) { return std::chrono::nanoseconds(std::llround(ms * 1e6)); }

// Milliseconds from `from` to `to`; 0 when `to` is not later.
double msBetween(Clock::time_point from, Clock::time_point to) {
    return to > from ? std::chrono::duration<double, std::milli>(to - from).count() : 0.0;
}

// One encoding of `pictures` pictures (frame numbers 0..pictures-1, key
// frames at the GOP boundaries), in decoding order with their presentation
// indexes, shared by every live stream of a device with encode=once and the
// same settings. Made once per settings, by the first stream that asks.
struct CodedLoop {
    std::vector<EncodedFrame> frames;
    bool ok = false;
};

std::shared_ptr<const CodedLoop> codedLoop(const EncoderConfig &cfg, int pictures, const std::string &deviceId,
                                           const std::string &dumpDir) {
    static std::mutex lock;
    static std::map<std::string, std::shared_ptr<CodedLoop>> loops;
    const std::string key = deviceId + "|" + cfg.codec + "|" + cfg.profile + "|" + std::to_string(cfg.bframes) + "|" +
                            std::to_string(cfg.width) + "x" + std::to_string(cfg.height) + "|" +
                            std::to_string(cfg.fps) + "|" + std::to_string(cfg.gop) + "|" + std::to_string(pictures);
    std::lock_guard<std::mutex> l(lock);
    std::shared_ptr<CodedLoop> &made = loops[key];
    if (made) return made;
    made = std::make_shared<CodedLoop>();
    StreamEncoder enc;
    std::string error;
    if (!enc.open(cfg, error)) return made;
    const double period = 1000.0 / std::max(1, cfg.fps);
    bool ok = true;
    for (int n = 0; n < pictures && ok; ++n) {
        PictureStamp stamp;
        stamp.deviceTag = deviceTag(deviceId);
        stamp.label = deviceId;
        stamp.frame = n;
        stamp.timeMs = std::llround(n * period);
        ok = enc.encode(stamp, n * period, false, made->frames);
    }
    made->ok = ok && enc.flush(made->frames) && !made->frames.empty() && made->frames.front().key;
    if (made->ok && !dumpDir.empty()) {
        const std::string path = dumpDir + "/loop-" + std::to_string(cfg.width) + "x" + std::to_string(cfg.height) + "-" +
                                 std::to_string(cfg.fps) + "fps-" + cfg.codec + ".h264";
        const std::string part = path + ".part";
        if (FILE *f = std::fopen(part.c_str(), "wb")) {
            bool written = true;
            for (const EncodedFrame &fr : made->frames)
                written = written && std::fwrite(fr.data.data(), 1, fr.data.size(), f) == fr.data.size();
            written = std::fclose(f) == 0 && written;
            // Whole or not at all: a reader never sees a file cut short.
            if (!written || std::rename(part.c_str(), path.c_str()) != 0) std::remove(part.c_str());
        }
    }
    return made;
}

class StreamSession {
public:
    StreamSession(Connection &conn, Device &dev, const Json &open, int channelArg)
        : conn_(conn), dev_(dev), replay_(open.getString("kind") == "replay") {
        channel_ = static_cast<int>(open.getInt("channel", -1));
        if (channel_ < 0) channel_ = channelArg >= 0 ? channelArg : 0;
        stream_ = static_cast<int>(open.getInt("stream", 0));
        openTime_ = open.getString("time");
    }

    void run();

private:
    // ---- setup and sending ----
    bool refuseIfUnavailable();
    void refuse(int status);
    bool openEncoder(bool intraOnly);
    bool sendHeader();
    bool sendFrame(const uint8_t *data, size_t size, bool key, double ts, uint8_t type);
    void end(int status);

    // ---- video ----
    // Makes sure a coded frame is ready; false when the replay has no more
    // pictures and the encoder is empty, or on an encoder fault.
    bool fillReady();
    bool feedPicture();
    bool sendVideo();
    static bool takeOne(std::atomic<int> &counter);
    void sendTruncated(const std::vector<uint8_t> &data, bool key, double ts);
    void paceBandwidth(size_t bytes);

    // ---- live ----
    bool liveChanges();

    // ---- replay ----
    bool placeReplay(double &positionMs);
    void restartReplayAt(double positionMs, int number);
    bool handleReplayControl(const Json &j);

    // ---- audio ----
    bool audioDue(Clock::time_point now) const;
    bool sendLiveAudio(Clock::time_point now);
    bool sendReplayAudio(Clock::time_point now);
    bool audioRecorded() const;

    bool handleClientMessage();

    Connection &conn_;
    Device &dev_;
    const bool replay_;
    int channel_ = 0, stream_ = 0;
    std::string openTime_;
    std::string chText_;

    EncoderConfig encCfg_;
    std::unique_ptr<StreamEncoder> encoder_;
    // encode=once: the looped encoding and the next frame of it (decoding
    // order; loopTaken_ / size() passes done).
    std::shared_ptr<const CodedLoop> loop_;
    long long loopTaken_ = 0;
    std::deque<EncodedFrame> ready_;
    std::vector<uint8_t> codecData_;
    bool headerSent_ = false;
    bool forceKey_ = false;
    bool finished_ = false;  // replay: no more pictures
    int number_ = 0;         // frame number of the next picture
    double period_ = 40;     // ms a frame

    // Live: the picture clock (ms since the epoch).
    double liveStart_ = 0;
    long long livePictures_ = 0;

    // Replay: slices of the day and the position of the next picture.
    std::vector<Slice> slices_;
    double inPosition_ = 0;
    bool paused_ = false;
    int speed_ = 1;
    bool slow_ = false;
    int singleSteps_ = 0;

    // Audio: live sample clock; replay audio position (ms of the day).
    long long audioSample_ = 0;
    bool audioResync_ = true;
    double audioPosition_ = 0;

    Clock::time_point start_, next_, nextAudio_;
    long long sentFrames_ = 0;

    // Faults: the loss draw, the bandwidth cap's account.
    std::minstd_rand lossRandom_{12345};
    int capKbps_ = 0;
    Clock::time_point capStart_;
    long long capBytes_ = 0;
};

void StreamSession::refuse(int status) {
    conn_.send(STREAM_OPENED, Json()
                                  .set("status", status)
                                  .set("answer", "<RESPONSE_PARAM Result=\"" + std::to_string(status) + "\"/>")
                                  .dump());
}

bool StreamSession::refuseIfUnavailable() {
    if (channel_ >= dev_.channelCount() || channel_ < 0 || stream_ < 0 || stream_ > 1) {
        refuse(-10);
        return true;
    }
    if (dev_.isNvr()) {
        const std::string st = dev_.states();
        if (static_cast<size_t>(channel_) < st.size() && st[static_cast<size_t>(channel_)] != '1') {
            refuse(-11);
            return true;
        }
    }
    return false;
}

bool StreamSession::openEncoder(bool intraOnly) {
    encCfg_ = dev_.encoderConfig(channel_, stream_);
    encCfg_.intraOnly = intraOnly;
    period_ = 1000.0 / std::max(1, encCfg_.fps);
    loop_.reset();
    if (!replay_ && dev_.config().encodeOnce) {
        // The loop starts with a key frame, as a new encoder does.
        loop_ = codedLoop(encCfg_, std::max(1, dev_.media.loopFrames), dev_.config().id, dev_.media.loopDump);
        loopTaken_ = 0;
        ready_.clear();
        if (loop_->ok) return true;
        loop_.reset();
        return false;
    }
    encoder_ = std::make_unique<StreamEncoder>();
    ready_.clear();
    std::string error;
    return encoder_->open(encCfg_, error);
}

bool StreamSession::sendHeader() {
    const bool bad = dev_.badHeader.load();
    Json v;
    v.set("codec", encCfg_.codec).set("width", encCfg_.width).set("height", encCfg_.height).set("bitrate", 512000);
    if (bad) {
        std::vector<uint8_t> extra(300, 0x42);
        v.set("fps", 100000).set("extra", toHex(extra.data(), extra.size()));
    } else {
        v.set("fps", encCfg_.fps).set("extra", toHex(codecData_.data(), codecData_.size()));
    }
    Json h;
    h.setObject("video", std::move(v));
    if (dev_.config().audio) {
        Json a;
        a.set("codec", "G711A").set("rate", 8000).set("bits", 16).set("channels", 1).set("frameSamples", 320);
        h.setObject("audio", std::move(a));
    }
    headerSent_ = true;
    return conn_.send(MEDIA_HEADER, h.dump());
}

bool StreamSession::sendFrame(const uint8_t *data, size_t size, bool key, double ts, uint8_t type) {
    MediaFrame mf;
    mf.dataType = type;
    mf.keyFlag = key ? 1 : 0;
    mf.channel = static_cast<uint16_t>(channel_);
    mf.frameType = key ? 1 : 0;
    mf.timeStamp = ts;
    mf.payloadLength = static_cast<uint32_t>(size);
    std::vector<uint8_t> msg(kHeaderSize + kMediaFrameHead + size);
    Header h;
    h.type = MEDIA_FRAME;
    h.bodyLength = static_cast<uint32_t>(kMediaFrameHead + size);
    encodeHeader(msg.data(), h);
    encodeMediaFrameHead(msg.data() + kHeaderSize, mf);
    if (size) std::memcpy(msg.data() + kHeaderSize + kMediaFrameHead, data, size);
    return conn_.sendRaw(msg);
}

void StreamSession::end(int status) {
    Json j;
    j.set("status", status);
    j.set("answer", status ? "<RESPONSE_PARAM ChannelId=\"" + chText_ + "\" Result=\"" + std::to_string(status) + "\"/>"
                           : "<RESPONSE_PARAM ChannelId=\"" + chText_ + "\"/>");
    conn_.send(STREAM_END, j.dump());
}

// ---- video ----

bool StreamSession::feedPicture() {
    if (loop_) {
        // The next frame of the loop, stamped with the live clock of its own
        // picture (its presentation index in the loop, plus the passes done).
        const std::vector<EncodedFrame> &frames = loop_->frames;
        const long long n = static_cast<long long>(frames.size());
        EncodedFrame f = frames[static_cast<size_t>(loopTaken_ % n)];
        const long long pass = loopTaken_ / n;
        ++loopTaken_;
        forceKey_ = false;
        f.timeMs = liveStart_ + static_cast<double>(pass * n + f.pts) * period_;
        ++livePictures_;
        ready_.push_back(std::move(f));
        return true;
    }
    PictureStamp stamp;
    stamp.deviceTag = deviceTag(dev_.config().id);
    stamp.label = dev_.config().id;
    stamp.channel = channel_;
    stamp.stream = stream_;
    stamp.live = !replay_;
    double ts;
    bool key = forceKey_;
    forceKey_ = false;
    if (replay_) {
        if (finished_) return false;
        double pos = inPosition_;
        if (!placeReplay(pos)) {
            // The end of the day's recordings: the frames still held come out.
            finished_ = true;
            std::vector<EncodedFrame> out;
            encoder_->flush(out);
            for (auto &f : out) ready_.push_back(std::move(f));
            return !ready_.empty();
        }
        if (pos != inPosition_) {
            number_ = 0;  // the next recording starts with a key frame
            key = true;
        }
        inPosition_ = pos;
        ts = pos;
        const bool keyOnly = encCfg_.intraOnly;
        const int gop = std::max(1, dev_.media.gop);
        const int step = keyOnly ? gop : 1;
        stamp.frame = number_;
        number_ = (number_ + step) % std::max(1, dev_.media.loopFrames);
        if (keyOnly) number_ = (number_ / gop) * gop;
        inPosition_ = pos + period_ * step;
    } else {
        ts = liveStart_ + static_cast<double>(livePictures_) * period_;
        ++livePictures_;
        stamp.frame = number_;
        number_ = (number_ + 1) % std::max(1, dev_.media.loopFrames);
    }
    stamp.timeMs = std::llround(ts);
    std::vector<EncodedFrame> out;
    if (!encoder_->encode(stamp, ts, key, out)) return false;
    for (auto &f : out) ready_.push_back(std::move(f));
    return true;
}

bool StreamSession::fillReady() {
    // An encoder holding B-frames needs a few pictures before its first frame.
    for (int guard = 0; ready_.empty() && guard < 16 && !(replay_ && finished_); ++guard)
        if (!feedPicture()) break;
    return !ready_.empty();
}

bool StreamSession::sendVideo() {
    EncodedFrame f = std::move(ready_.front());
    ready_.pop_front();
    if (!headerSent_) {
        codecData_ = parameterSets(encCfg_.codec, f.data);
        if (!sendHeader()) return false;
    }
    const double ts = f.timeMs + static_cast<double>(dev_.timeJumpMs.load());
    if (takeOne(dev_.truncateFrames)) {
        // Cut on the wire: the header promises the whole frame, half of it
        // comes, then the connection ends (a device that fails mid-send).
        dev_.counters.framesTruncated++;
        sendTruncated(f.data, f.key, ts);
        return false;
    }
    const int loss = dev_.lossPercent.load();
    if (loss > 0 && static_cast<int>(lossRandom_() % 100) < loss) {
        dev_.counters.framesLost++;  // lost on the way: never sent
        return true;
    }
    std::vector<uint8_t> data = f.data;
    if (takeOne(dev_.corruptFrames) && data.size() > 64) {
        // Bytes flipped inside the slice data, past the NAL headers.
        for (size_t i = data.size() / 2; i < data.size() / 2 + 24 && i < data.size(); ++i) data[i] ^= 0x5A;
        dev_.counters.framesCorrupted++;
    }
    paceBandwidth(data.size());
    if (!sendFrame(data.data(), data.size(), f.key, ts, 0)) return false;
    dev_.counters.framesSent++;
    ++sentFrames_;
    return true;
}

bool StreamSession::takeOne(std::atomic<int> &counter) {
    int n = counter.load();
    while (n > 0)
        if (counter.compare_exchange_weak(n, n - 1)) return true;
    return false;
}

void StreamSession::sendTruncated(const std::vector<uint8_t> &data, bool key, double ts) {
    MediaFrame mf;
    mf.keyFlag = key ? 1 : 0;
    mf.channel = static_cast<uint16_t>(channel_);
    mf.frameType = key ? 1 : 0;
    mf.timeStamp = ts;
    mf.payloadLength = static_cast<uint32_t>(data.size());
    std::vector<uint8_t> msg(kHeaderSize + kMediaFrameHead + data.size() / 2);
    Header h;
    h.type = MEDIA_FRAME;
    h.bodyLength = static_cast<uint32_t>(kMediaFrameHead + data.size());
    encodeHeader(msg.data(), h);
    encodeMediaFrameHead(msg.data() + kHeaderSize, mf);
    std::memcpy(msg.data() + kHeaderSize + kMediaFrameHead, data.data(), data.size() / 2);
    conn_.sendRaw(msg);
    conn_.shutdown();
}

// Holds the stream to the bandwidth cap: a frame leaves once the bytes sent
// so far fit the cap since the stream started (or the cap last changed).
void StreamSession::paceBandwidth(size_t bytes) {
    const int kbps = dev_.bandwidthKbps.load();
    if (kbps != capKbps_) {
        capKbps_ = kbps;
        capStart_ = Clock::now();
        capBytes_ = 0;
    }
    if (kbps <= 0) return;
    capBytes_ += static_cast<long long>(bytes);
    const auto due = capStart_ + std::chrono::microseconds(capBytes_ * 8000 / kbps);
    while (Clock::now() < due && waitReadable(conn_.fd(), 0) == 0)
        std::this_thread::sleep_for(std::min<Clock::duration>(due - Clock::now(), std::chrono::milliseconds(20)));
}

// ---- live ----

bool StreamSession::liveChanges() {
    // A resolution change: a new encoder, a new media header, then frames of the new size.
    const EncoderConfig now = dev_.encoderConfig(channel_, stream_);
    if (now.width != encCfg_.width || now.height != encCfg_.height) {
        if (!openEncoder(false)) return false;
        number_ = 0;
        headerSent_ = false;
    }
    if (dev_.takeKeyFrameRequest(channel_, stream_)) forceKey_ = true;
    return true;
}

// ---- replay ----

// Moves a position out of a gap to the start of the next recording; false
// past the end of the day's recordings.
bool StreamSession::placeReplay(double &positionMs) {
    const int sec = static_cast<int>(positionMs / 1000);
    for (const Slice &s : slices_) {
        if (sec < s.start) {
            positionMs = s.start * 1000.0;
            return true;
        }
        if (sec < s.end) return true;
    }
    return false;
}

void StreamSession::restartReplayAt(double positionMs, int number) {
    openEncoder(speed_ > 4);
    inPosition_ = positionMs;
    number_ = number;
    finished_ = false;
    forceKey_ = true;
    audioResync_ = true;
}

bool StreamSession::handleReplayControl(const Json &j) {
    dev_.counters.replayControls++;
    const int code = static_cast<int>(j.getInt("code", 0));
    const bool wasKeyOnly = speed_ > 4;
    switch (code) {
    case 1: paused_ = false; break;
    case 2: paused_ = true; break;
    case 3: return false;
    case 4:
        speed_ = std::max(1, std::min(32, static_cast<int>(j.getInt("param", 2))));  // up to 32X, as the client offers
        slow_ = false;
        break;
    case 5:
        // The client paces slow playback; the wire stays at one frame a
        // period. A factor of 0 or 1 means normal again.
        speed_ = 1;
        slow_ = j.getInt("param", 0) > 1;
        break;
    case 6: {
        const int sec = secondsOfDay(j.getString("time"));
        for (const Slice &s : slices_)
            if (sec >= 0 && sec < s.end) {
                restartReplayAt(std::max(sec, s.start) * 1000.0, 0);
                break;
            }
        break;
    }
    case 7:
        paused_ = true;
        singleSteps_++;
        break;
    default: break;
    }
    if ((speed_ > 4) != wasKeyOnly) {
        // Key frames only from here (or no longer): the next picture not yet
        // sent is where the new encoder starts.
        double at = inPosition_;
        int number = number_;
        if (!ready_.empty()) {
            at = ready_.front().timeMs;
            number = ready_.front().number;
            for (const EncodedFrame &f : ready_)
                if (f.timeMs < at) {
                    at = f.timeMs;
                    number = f.number;
                }
        }
        const int gop = std::max(1, dev_.media.gop);
        restartReplayAt(at, speed_ > 4 ? (number / gop) * gop : number);
        forceKey_ = true;
    }
    next_ = Clock::now();
    return true;
}

// ---- audio ----

bool StreamSession::audioDue(Clock::time_point now) const { return dev_.flood.load() || now >= nextAudio_; }

bool StreamSession::sendLiveAudio(Clock::time_point now) {
    if (!audioDue(now)) return true;
    int16_t pcm[320];
    makeTone(1000.0, 8000, audioSample_, 320, 8000.0, pcm);
    audioSample_ += 320;
    uint8_t alaw[320];
    for (int i = 0; i < 320; ++i) alaw[i] = alawEncode(pcm[i]);
    const double jump = static_cast<double>(dev_.timeJumpMs.load());
    if (!sendFrame(alaw, sizeof alaw, false, liveStart_ + static_cast<double>(audioSample_) / 8.0 + jump, 1))
        return false;
    dev_.counters.audioSent++;
    nextAudio_ += std::chrono::milliseconds(40);
    if (now - nextAudio_ > std::chrono::seconds(1)) nextAudio_ = now;
    return true;
}

bool StreamSession::audioRecorded() const {
    const int sec = static_cast<int>(audioPosition_ / 1000);
    for (const Slice &s : slices_)
        if (sec >= s.start && sec < s.end) return true;
    return false;
}

// Replay audio: the same tone, 40 ms frames stamped in ms of the day like the
// video. Audio only inside a recording; past its end it waits for the video
// to jump to the next one (or to end the replay).
bool StreamSession::sendReplayAudio(Clock::time_point now) {
    const bool recorded = audioRecorded();
    if (!recorded) {
        nextAudio_ = next_;
        return true;
    }
    if (!audioDue(now)) return true;
    int16_t pcm[320];
    makeTone(1000.0, 8000, std::llround(audioPosition_) * 8, 320, 8000.0, pcm);
    uint8_t alaw[320];
    for (int i = 0; i < 320; ++i) alaw[i] = alawEncode(pcm[i]);
    if (!sendFrame(alaw, sizeof alaw, false, audioPosition_ + static_cast<double>(dev_.timeJumpMs.load()), 1))
        return false;
    dev_.counters.audioSent++;
    audioPosition_ += 40;
    nextAudio_ += std::chrono::milliseconds(40);
    if (now - nextAudio_ > std::chrono::seconds(1)) nextAudio_ = now;
    return true;
}

bool StreamSession::handleClientMessage() {
    Header h;
    std::vector<uint8_t> body;
    std::string error;
    if (!readMessage(conn_.fd(), kMaxControlBody, h, body, error)) return false;
    Json j = Json::parse(body.data(), body.size());
    if (!j.valid()) {
        dev_.counters.badFrames++;
        return false;
    }
    if (h.type != PING) dev_.answerFaults.hear(body.data(), body.size());
    if (h.type == PING) {
        conn_.send(PONG, "{}");
    } else if (h.type == KEYFRAME) {
        forceKey_ = true;  // the next picture is an IDR
        next_ = Clock::now();
    } else if (h.type == REPLAY_CONTROL && replay_) {
        return handleReplayControl(j);
    }
    return true;
}

void StreamSession::run() {
    if (refuseIfUnavailable()) return;
    if (replay_ && dev_.replayRefuseStatus.load() != 0) {
        refuse(dev_.replayRefuseStatus.load());
        return;
    }
    if (!replay_ && dev_.liveRefuseStatus.load() != 0) {
        refuse(dev_.liveRefuseStatus.load());
        return;
    }
    if (replay_) {
        const int sec = secondsOfDay(openTime_);
        const std::string day = openTime_.substr(0, std::min<size_t>(8, openTime_.size()));
        for (const Slice &s : dev_.slices(channel_))
            if (s.type != 'C') slices_.push_back(s);
        int startSec = -1;
        if (sec >= 0 && dev_.isRecordDay(day))
            for (const Slice &s : slices_)
                if (sec < s.end) {
                    startSec = std::max(sec, s.start);
                    break;
                }
        if (startSec < 0) {
            refuse(-1);
            return;
        }
        inPosition_ = startSec * 1000.0;
    }
    if (!openEncoder(false)) {
        refuse(-20);
        return;
    }
    chText_ = std::to_string(channel_);
    if (replay_) conn_.setReplayChannel(chText_);
    conn_.send(
        STREAM_OPENED,
        Json().set("status", 0).set("answer", "<RESPONSE_PARAM ChannelId=\"" + chText_ + "\" Result=\"0\"/>").dump());
    const DeviceConfig &cfg = dev_.config();
    liveStart_ = static_cast<double>(dev_.clock.nowMs());  // live pictures carry the device's clock
    start_ = next_ = nextAudio_ = Clock::now();
    long long ticks = 0;  // live frames sent at the exact period since start_
    bool holding = false;  // nothing is sent: a hold
    Clock::time_point dueAtHold = start_;  // when the next frame was due as the hold began

    for (;;) {
        auto now = Clock::now();
        const bool flood = dev_.flood.load();
        // pause-stream holds live and replay streams of its channel and stream
        // alike (a replay's own pause is the client's).
        const bool held = dev_.streamPaused(channel_, stream_);
        const bool stopped = held || (replay_ && paused_ && singleSteps_ == 0);
        const bool audioNow = cfg.audio && (!replay_ || (!paused_ && speed_ == 1 && !slow_));
        if (!audioNow) audioResync_ = true;
        int waitMs;
        if (stopped)
            waitMs = 100;
        else if (flood)
            waitMs = 0;
        else
            waitMs = static_cast<int>(std::max<long long>(0, std::chrono::duration_cast<std::chrono::milliseconds>(
                                                                 (audioNow ? std::min(next_, nextAudio_) : next_) - now)
                                                                 .count()));
        const int r = waitReadable(conn_.fd(), waitMs);
        if (r < 0) return;
        if (r > 0) {
            if (!handleClientMessage()) return;
            continue;
        }
        now = Clock::now();
        if (stopped) {
            if (!holding) dueAtHold = next_;
            holding = true;
            next_ = nextAudio_ = now;
            ticks = 0;
            start_ = now;
            continue;
        }
        if (holding) {
            // A camera's clock runs on while nothing is sent: the first live
            // picture after the hold carries the time it is sent, not the
            // time it was due when the hold began.
            holding = false;
            if (!replay_) liveStart_ += msBetween(dueAtHold, now);
        }
        if (!replay_ && !liveChanges()) return;
        if (!fillReady()) {
            if (replay_ && finished_) {
                end(0);
                return;
            }
            return;  // encoder fault
        }
        if (replay_ && audioNow && (audioResync_ || std::abs(audioPosition_ - ready_.front().timeMs) > 500)) {
            // Before the next video frame, so both start at its position.
            audioResync_ = false;
            audioPosition_ = ready_.front().timeMs;
            nextAudio_ = now;
        }
        if (flood || now >= next_) {
            if (!sendVideo()) return;
            if (replay_) {
                if (singleSteps_ > 0) singleSteps_--;
                const int fail = dev_.replayFailStatus.load();
                if (fail != 0) {
                    end(fail);
                    return;
                }
                const bool keyOnly = speed_ > 4;
                const double interval = keyOnly ? std::max(1.0, std::max(1, dev_.media.gop) * period_ / speed_)
                                                : std::max(1.0, period_ / speed_);
                next_ += periodNs(interval);
            } else {
                // Exact period: the n-th frame is due at start + n * period.
                ++ticks;
                next_ = start_ + periodNs(period_ * static_cast<double>(ticks));
            }
            if (now - next_ > std::chrono::seconds(1)) {  // do not burst after a stall
                // The pictures not sent in the stall are skipped, the clock is not.
                if (!replay_) liveStart_ += msBetween(next_, now);
                next_ = now;
                start_ = now;
                ticks = 0;
            }
        }
        if (replay_ && audioNow) {
            if (!sendReplayAudio(now)) return;
        } else if (!replay_ && cfg.audio) {
            if (!sendLiveAudio(now)) return;
        }
    }
}

}  // namespace

void runStream(Connection &conn, Device &dev, const Json &open, int channelArg) {
    StreamSession(conn, dev, open, channelArg).run();
}

}  // namespace devsim
