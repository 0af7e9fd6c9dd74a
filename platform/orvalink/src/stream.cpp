/*
 * Runs one media connection to a device on its own thread and turns the messages it reads into
 * calls on a sink. Each pass of the loop logs in, asks for the stream, reads until something ends
 * the connection, closes it and then reports what happened. A replay makes one pass, while a live
 * request goes round again after a growing wait until it is stopped. Other threads may send on the
 * same socket through fd_, which m_ guards; writeMutex_ serialises the writes and is taken before
 * m_ where both are held. Media descriptions are range-checked into a fixed-layout header before
 * the sink sees them.
 */
#include "stream.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstring>

#include "core.h"

namespace orvalink {

using namespace wire;

bool buildMediaHeader(const Json &desc, OL_MEDIA_HEADER &out, std::string &error) {
    // Unset fields must read as zero: the copies below write no terminator after a codec name, and
    // the final check relies on both present flags starting at 0. A false return can leave the
    // video half filled in, so out is usable only after true.
    std::memset(&out, 0, sizeof out);
    Json v = desc.child("video");
    Json a = desc.child("audio");
    if (v.valid()) {
        const std::string codec = v.getString("codec");
        // Using >= keeps one byte for the terminating zero: a 16-byte field would take at most 15
        // characters.
        if (codec.empty() || codec.size() >= sizeof out.video.codec) {
            error = "video codec name missing or too long";
            return false;
        }
        // Read as 64-bit values so that the range check comes before the narrowing to int32_t. A
        // missing size becomes -1 and is refused.
        const long long w = v.getInt("width", -1), h = v.getInt("height", -1);
        if (w <= 0 || h <= 0 || w > 16384 || h > 16384) {
            error = "video size out of range";
            return false;
        }
        std::vector<uint8_t> extra;
        if (!fromHex(v.getString("extra"), extra)) {
            error = "codec data is not hex";
            return false;
        }
        if (extra.size() > kMaxCodecData) {
            error = "codec data of " + std::to_string(extra.size()) + " bytes exceeds the " +
                    std::to_string(kMaxCodecData) + "-byte header field";
            return false;
        }
        // Both rates are optional: 0 passes, and run tests for a frame rate above 0 before it
        // divides by it.
        const long long fps = v.getInt("fps", 0), bitrate = v.getInt("bitrate", 0);
        if (fps < 0 || fps > 100000 || bitrate < 0 || bitrate > INT32_MAX) {
            error = "video rate out of range";
            return false;
        }
        std::memcpy(out.video.codec, codec.data(), codec.size());
        out.video.width = static_cast<int32_t>(w);
        out.video.height = static_cast<int32_t>(h);
        out.video.frameRate = static_cast<int32_t>(fps);
        out.video.bitRate = static_cast<int32_t>(bitrate);
        // data() of an empty vector may be null, which memcpy must not be given even for zero
        // bytes.
        if (!extra.empty()) std::memcpy(out.video.codecData, extra.data(), extra.size());
        out.video.codecDataLength = static_cast<int32_t>(extra.size());
        out.videoPresent = 1;
    }
    if (a.valid()) {
        const std::string codec = a.getString("codec");
        // The 0 defaults refuse a missing rate, bit depth or channel count, but let a missing
        // frameSamples or bitrate through as 0.
        const long long rate = a.getInt("rate", 0), bits = a.getInt("bits", 0), ch = a.getInt("channels", 0);
        const long long fs = a.getInt("frameSamples", 0), br = a.getInt("bitrate", 0);
        if (codec.empty() || codec.size() >= sizeof out.audio.codec || rate <= 0 || rate > 384000 || bits <= 0 ||
            bits > 32 || ch <= 0 || ch > 8 || fs < 0 || fs > 1 << 20 || br < 0 || br > INT32_MAX) {
            error = "audio description out of range";
            return false;
        }
        std::memcpy(out.audio.codec, codec.data(), codec.size());
        out.audio.sampleRate = static_cast<int32_t>(rate);
        out.audio.bitsPerSample = static_cast<int32_t>(bits);
        out.audio.channels = static_cast<int32_t>(ch);
        out.audio.frameSamples = static_cast<int32_t>(fs);
        out.audio.bitRate = static_cast<int32_t>(br);
        out.audioPresent = 1;
    }
    if (!out.videoPresent && !out.audioPresent) {
        error = "media header without video or audio";
        return false;
    }
    return true;
}

MediaStream::MediaStream(Endpoint ep, Credentials cred, int channelArg, StreamRequest req,
                         std::shared_ptr<MediaSink> sink)
    : ep_(std::move(ep)), cred_(std::move(cred)), channelArg_(channelArg), req_(std::move(req)), sink_(std::move(sink)) {}

// The thread's lambda owns a reference, so the object cannot be destroyed while run is executing.
// If that was the last reference, this destructor runs on the reader thread itself.
MediaStream::~MediaStream() { stop(); }

void MediaStream::start() {
    // The stream must already be owned by a shared_ptr, or shared_from_this throws.
    auto self = shared_from_this();
    thread_ = std::thread([self] { self->run(); });
}

void MediaStream::stop() { stopThread(); }

void MediaStream::letEnd() { stopThreadNoWait(); }

void MediaStream::setOpened(int status) {
    {
        std::lock_guard<std::mutex> l(m_);
        // The first outcome stands; later calls change nothing.
        if (openedKnown_) return;
        openedKnown_ = true;
        openedStatus_ = status;
    }
    cv_.notify_all();
}

int MediaStream::waitOpened(int timeoutMs) {
    std::unique_lock<std::mutex> l(m_);
    // The predicate covers an answer that came before the wait began as well as spurious wake-ups.
    // Only a replay sets the outcome, so waiting on a live stream ends in OL_ERR_TIMEOUT.
    if (!cv_.wait_for(l, std::chrono::milliseconds(timeoutMs), [&] { return openedKnown_; })) return OL_ERR_TIMEOUT;
    return openedStatus_;
}

int MediaStream::sendControl(uint16_t type, const std::string &json) {
    auto msg = buildMessage(type, 0, json);
    // Held for the whole send, so that a PING from the reader thread cannot land in the middle of
    // another thread's message. It also keeps run from closing the descriptor while it is being
    // written to.
    std::lock_guard<std::mutex> w(writeMutex_);
    int fd;
    {
        std::lock_guard<std::mutex> l(m_);
        fd = fd_;
    }
    if (fd < 0) return OL_ERR_NOT_LOGGED_IN;
    return sendAll(fd, msg.data(), msg.size()) ? OL_OK : OL_ERR_IO;
}

void MediaStream::run() {
    using SteadyClock = std::chrono::steady_clock;
    // Doubles after each wait up to the maximum, and goes back to the minimum when a stream opens.
    // With a minimum of 1000 and a maximum of 5000, failed tries wait 1000, 2000, 4000, 5000 and
    // 5000 ms.
    int backoff = settings().reconnectMinMs.load();
    const char *what = req_.replay ? "replay" : "stream";
    SteadyClock::time_point lastFrameAt = SteadyClock::now();
    double lastTimeStamp = 0;
    bool framesDelivered = false;  // since the last gap was told
    // A live stream no frame came from since it was asked for (its encoder
    // sends nothing, or only a header that is refused) is told once, as
    // silence, when that has lasted the silence time over its reopenings.
    SteadyClock::time_point quietSince = lastFrameAt;
    bool quietTold = false;
    // The status of the last refused open told (0: none told since the
    // stream was asked for, or since frames last came).
    int refusalTold = 0;
    while (!stopping_) {
        int status = 0;
        DeviceInfo info;
        bool reachable = false;
        std::string error;
        // A descriptor can come back together with a non-zero status: the device was reached but
        // refused the login. That case skips the open request and still goes through the close
        // below.
        int fd = openAuthenticated(ep_, cred_, "stream", channelArg_, 0, status, info, reachable, error);
        bool endedByDevice = false;
        bool opened = false;
        bool refusedOpen = false;  // the device answered the open with a non-zero status
        // A wrong password or a locked account: every refused try counts
        // towards the device's lock, as the control connection's do.
        const bool refusedCredentials = fd >= 0 && credentialsRefused(status);
        if (fd >= 0 && status == 0) {
            {
                std::lock_guard<std::mutex> l(m_);
                fd_ = fd;
                // A stop requested while the connection was being made found no descriptor in fd_
                // to shut down, so it is done here; otherwise the reads below could go on
                // blocking.
                if (stopping_) shutdownFd(fd_);
            }
            Json open;
            open.set("kind", req_.download ? "download" : req_.replay ? "replay" : "live")
                .set("channel", req_.channel)
                .set("stream", req_.stream)
                .set("time", req_.time)
                .set("flags", req_.typeFlags);
            if (req_.download) open.set("end", req_.endTime);
            setRecvTimeout(fd, settings().answerTimeoutMs.load());
            Header h;
            std::vector<uint8_t> body;
            // A failed send, a failed read and a first message of another type all count as
            // unreachable, not as a refusal, so onRefused is not called for them.
            if (sendControl(OPEN_STREAM, open.dump()) != OL_OK ||
                !readMessage(fd, kMaxControlBody, h, body, error) || h.type != STREAM_OPENED) {
                if (error.empty()) error = "no stream answer";
                status = OL_ERR_UNREACHABLE;
            } else {
                Json j = Json::parse(body.data(), body.size());
                // An answer that does not parse becomes OL_ERR_REFUSED, so it can never pass for a
                // successful open.
                status = j.valid() ? j.getInt32("status", OL_ERR_REFUSED, OL_ERR_REFUSED) : OL_ERR_REFUSED;
                if (!stopping_) sink_->onOpened(status, j.getString("answer"));
                if (status != 0) error = "device refused the " + std::string(what) + " (" + std::to_string(status) + ")";
                refusedOpen = status != 0;
                opened = status == 0;
            }
            setRecvTimeout(fd, 0);
        } else if (fd >= 0) {
            error = "login refused (" + std::to_string(status) + ")";
            // Refused for a reason of the device's (busy, too many links):
            // the caller hears it as a refused open. A refusal of the
            // credentials is the control connection's to tell.
            refusedOpen = !refusedCredentials;
        }
        // Set on every path of the pass, so that waitOpened wakes on failure too. Status can still
        // be 0 when no connection was made, which is why 0 is reported only if the stream opened.
        if (req_.replay) setOpened(opened ? 0 : (status != 0 ? status : OL_ERR_UNREACHABLE));

        bool silent = false;
        if (opened) {
            backoff = settings().reconnectMinMs.load();
            int missed = 0;
            const int keepMs = settings().keepaliveMs.load();
            const int maxMissed = settings().keepaliveMisses.load();
            // A live stream is watched for silence: the keep-alive answers
            // show the connection is there, not that pictures come.
            const bool watch = !req_.replay;
            // Until a header says otherwise, video is assumed, so frames of data type 1 alone do
            // not hold off the silence limit.
            bool videoExpected = true;
            int silenceMs = settings().streamSilenceMs.load();
            lastFrameAt = SteadyClock::now();
            SteadyClock::time_point lastMessageFrameAt = lastFrameAt;  // any frame, video or sound
            for (;;) {
                if (stopping_) break;
                int waitMs = keepMs;
                bool silenceWait = false;
                if (watch) {
                    const long long quiet = std::chrono::duration_cast<std::chrono::milliseconds>(
                                                SteadyClock::now() - lastFrameAt)
                                                .count();
                    if (quiet >= silenceMs) {
                        error = "no video from the device for " + std::to_string(quiet) + " ms; opened again";
                        silent = true;
                        break;
                    }
                    // The wait is cut to the nearest limit. With a keep-alive of 5000 ms, a
                    // silence limit of 8000 and 6000 already quiet, it waits 2000 ms, and a
                    // timeout then means the silence limit is due, not that a keep-alive was
                    // missed.
                    if (silenceMs - quiet < waitMs) {
                        waitMs = static_cast<int>(silenceMs - quiet);
                        silenceWait = true;
                    }
                }
                // The sink's own wait after the last frame (a download's
                // last position to report), whatever the keep-alives do.
                bool quietWait = false;
                const int sinkWaitMs = sink_->quietWaitMs();
                if (sinkWaitMs >= 0) {
                    const long long left =
                        sinkWaitMs - std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() -
                                                                                           lastMessageFrameAt)
                                         .count();
                    if (left <= 0) {
                        // lastMessageFrameAt is not moved by this call, so the sink must answer
                        // quietWaitMs with a negative or longer time afterwards, or the loop calls
                        // onQuiet again at once without reading.
                        sink_->onQuiet();
                        continue;
                    }
                    if (left < waitMs) {
                        waitMs = static_cast<int>(left);
                        quietWait = true;
                    }
                }
                int r = waitReadable(fd, waitMs);
                if (r < 0) {
                    error = "poll failed";
                    break;
                }
                if (r == 0) {
                    // A shortened wait says nothing about the keep-alive; the top of the loop
                    // works out which limit has been reached.
                    if (quietWait || silenceWait) continue;
                    // With a maximum of 3, the first and second empty waits each send a PING and
                    // the third ends the connection. Any complete message sets the count back to
                    // 0.
                    if (++missed >= maxMissed) {
                        error = "keep-alive: no answer";
                        break;
                    }
                    if (sendControl(PING, "{}") != OL_OK) {
                        error = "send failed";
                        break;
                    }
                    continue;
                }
                Header h;
                std::vector<uint8_t> body;
                if (!readMessage(fd, kMaxMediaBody, h, body, error)) break;
                missed = 0;
                if (h.type == MEDIA_FRAME) {
                    MediaFrame f;
                    if (!decodeMediaFrame(body.data(), body.size(), f, error)) break;
                    lastMessageFrameAt = SteadyClock::now();
                    // Where video is expected, frames of data type 1 still reach the sink but
                    // leave the silence clock alone, so a stream whose pictures stopped is
                    // reopened even though those frames keep coming.
                    if (f.dataType != 1 || !videoExpected) {
                        lastFrameAt = SteadyClock::now();
                        lastTimeStamp = f.timeStamp;
                        framesDelivered = true;
                        quietTold = true;  // frames came: later gaps are told after them
                        refusalTold = 0;
                    }
                    if (!stopping_) sink_->onFrame(f);
                } else if (h.type == MEDIA_HEADER) {
                    Json j = Json::parse(body.data(), body.size());
                    OL_MEDIA_HEADER mh;
                    if (!j.valid()) {
                        error = "malformed media header";
                        break;
                    }
                    // A refused header ends the connection. A live stream then reopens after the
                    // usual wait, and the sink never sees the partly filled header.
                    if (!buildMediaHeader(j, mh, error)) {
                        error = "media header refused: " + error;
                        break;
                    }
                    // Without video, every frame counts against silence. With it, 1 frame a second
                    // raises the limit to at least 3000 ms, while 25 give 120 ms, which matters
                    // only if the setting is lower.
                    videoExpected = mh.videoPresent != 0;
                    // Three frame periods, when that is longer than the least silence.
                    if (mh.videoPresent && mh.video.frameRate > 0)
                        silenceMs = std::max(settings().streamSilenceMs.load(), 3000 / mh.video.frameRate);
                    if (!stopping_) sink_->onMediaHeader(mh);
                } else if (h.type == STREAM_END) {
                    Json j = Json::parse(body.data(), body.size());
                    // Keeps a replay from being told a second end, with status -1, after the loop.
                    // A live stream is opened again even after this message.
                    endedByDevice = true;
                    if (!stopping_)
                        sink_->onEnded(j.valid() ? j.getInt32("status", 0, OL_ERR_REFUSED) : 0,
                                       j.valid() ? j.getString("answer") : std::string());
                    break;
                } else if (h.type == PONG) {
                    // alive
                } else {
                    logf(3, "%s %s:%d: message type %u ignored", what, ep_.host.c_str(), ep_.port, h.type);
                }
            }
        }
        {
            // Taking writeMutex_ first waits for a send in progress. Once fd_ is -1, later sends
            // fail with OL_ERR_NOT_LOGGED_IN instead of writing to a closed descriptor whose
            // number may since belong to something else.
            std::lock_guard<std::mutex> w(writeMutex_);
            std::lock_guard<std::mutex> l(m_);
            if (fd_ == fd) fd_ = -1;
        }
        closeFd(fd);
        // A stop ends here, before any gap, end or refusal is told to the sink.
        if (stopping_) break;
        if (!error.empty()) logf(1, "%s %s:%d channel %d: %s", what, ep_.host.c_str(), ep_.port, req_.channel,
                                 error.c_str());
        const long long quietMs =
            std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - quietSince).count();
        // Needs an open that succeeded in this pass, so an unreachable or refusing device is not
        // reported as silent. The time runs from the start of the thread, not from this
        // connection.
        if (!req_.replay && !framesDelivered && !quietTold && opened &&
            quietMs >= settings().streamSilenceMs.load()) {
            OL_STREAM_GAP gap{};
            gap.reason = OL_GAP_SILENCE;
            gap.silentMs = static_cast<int32_t>(std::min<long long>(INT32_MAX, quietMs));
            quietTold = true;
            sink_->onGap(gap);
        }
        if (!req_.replay && framesDelivered) {
            // Told once per gap: a stream that stays silent is opened again
            // and again, but only the first end came after frames.
            OL_STREAM_GAP gap{};
            // Every end other than the silence limit counts as a connection gap, including the
            // device's own end message.
            gap.reason = silent ? OL_GAP_SILENCE : OL_GAP_CONNECTION;
            gap.silentMs = static_cast<int32_t>(std::min<long long>(
                INT32_MAX,
                std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - lastFrameAt).count()));
            gap.lastTimeStamp = lastTimeStamp;
            framesDelivered = false;
            sink_->onGap(gap);
        }
        if (req_.replay) {
            // A replay that never opened gets no onEnded; its failure is passed on through
            // waitOpened.
            if (opened && !endedByDevice) sink_->onEnded(-1, "");
            break;
        }
        // Refused credentials wait their own configured time, since quick retries could lock the
        // account.
        const int waitMs = refusedCredentials ? settings().reconnectRefusedMs.load() : backoff;
        // The device answered the open with a refusal: the caller hears why
        // no picture comes (told once per status, not at every try).
        if (refusedOpen && status != refusalTold) {
            refusalTold = status;
            OL_STREAM_REFUSAL refusal{};
            refusal.status = status;
            refusal.retryMs = waitMs;
            sink_->onRefused(refusal);
        }
        if (waitStop(waitMs)) break;
        backoff = std::min(backoff * 2, settings().reconnectMaxMs.load());
    }
}

}  // namespace orvalink
