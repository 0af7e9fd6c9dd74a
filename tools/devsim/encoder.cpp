// Live encoding of the test picture (libx264 / libx265 through libavcodec),
// the test decoder, and the audio helpers (vidaplay's G.711 and tones).
#include <cstring>
#include <map>

#include "media.h"
#include "vidaplay/g711.h"
#include "vidaplay/test_source.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
}

namespace devsim {

namespace {

// Called by both the encoder and the decoder before they touch libavcodec; the log level holds for
// the whole process.
void quietLibav() {
    static bool done = false;
    if (!done) {
        av_log_set_level(AV_LOG_ERROR);
        done = true;
    }
}

// Recognises both start code forms, 00 00 01 and 00 00 00 01, and gives the length so the caller
// can find the unit behind it. len is left alone when there is none.
bool startCodeAt(const std::vector<uint8_t> &au, size_t p, size_t &len) {
    if (p + 3 <= au.size() && au[p] == 0 && au[p + 1] == 0 && au[p + 2] == 1) {
        len = 3;
        return true;
    }
    if (p + 4 <= au.size() && au[p] == 0 && au[p + 1] == 0 && au[p + 2] == 0 && au[p + 3] == 1) {
        len = 4;
        return true;
    }
    return false;
}

}  // namespace

// Cuts the access unit at its start codes and keeps only the parameter sets: VPS, SPS and PPS for
// H265, SPS and PPS for H264. Each is written with a four-byte start code whatever length it had
// before. The result is empty when the picture carries none.
std::vector<uint8_t> parameterSets(const std::string &codec, const std::vector<uint8_t> &au) {
    std::vector<uint8_t> out;
    const bool hevc = codec == "H265";
    size_t i = 0;
    while (i < au.size()) {
        size_t sc = 0;
        if (!startCodeAt(au, i, sc)) {
            ++i;
            continue;
        }
        const size_t start = i, payload = i + sc;
        size_t j = payload, dummy = 0;
        while (j < au.size() && !startCodeAt(au, j, dummy)) ++j;
        if (payload < au.size()) {
            // The unit type sits in different bits: for H264 a first byte of 0x67 gives 0x67 &
            // 0x1F = 7, for H265 0x40 gives 0x40 >> 1 = 32.
            const int type = hevc ? (au[payload] >> 1) & 0x3F : au[payload] & 0x1F;
            const bool ps = hevc ? (type >= 32 && type <= 34) : (type == 7 || type == 8);
            if (ps) {
                out.insert(out.end(), {0, 0, 0, 1});
                out.insert(out.end(), au.begin() + static_cast<long>(payload), au.begin() + static_cast<long>(j));
            }
        }
        // Goes on at the next start code, which the inner loop has already found.
        i = j > start ? j : start + 1;
    }
    return out;
}

int defaultBFrames(const std::string &codec, const std::string &profile) {
    if (codec == "H265") return 0;
    if (profile == "high") return 3;
    if (profile == "main") return 2;
    return 0;
}

struct StreamEncoder::Impl {
    EncoderConfig cfg;
    AVCodecContext *c = nullptr;
    AVFrame *frame = nullptr;
    AVPacket *pkt = nullptr;
    // inputs is the pts of the next picture put in, outputs the dts of the next packet taken out.
    int64_t inputs = 0, outputs = 0;
    // Once set, encode() and flush() both refuse, as the encoder is draining and takes no more
    // pictures.
    bool flushed = false;
    struct Pending {
        int number;
        double timeMs;
    };
    std::map<int64_t, Pending> pending;  // by input index (pts)

    // Each pointer is tested, so this also works when open() failed halfway or was never called.
    ~Impl() {
        if (pkt) av_packet_free(&pkt);
        if (frame) av_frame_free(&frame);
        if (c) avcodec_free_context(&c);
    }
};

StreamEncoder::StreamEncoder() : d(new Impl) {}
StreamEncoder::~StreamEncoder() = default;
const EncoderConfig &StreamEncoder::config() const { return d->cfg; }
int StreamEncoder::pending() const { return static_cast<int>(d->pending.size()); }

bool StreamEncoder::open(const EncoderConfig &config, std::string &error) {
    quietLibav();
    d->cfg = config;
    const bool hevc = config.codec == "H265";
    const AVCodec *enc = avcodec_find_encoder_by_name(hevc ? "libx265" : "libx264");
    if (!enc) {
        error = std::string("no encoder for ") + config.codec;
        return false;
    }
    // B frames are limited to 0 to 4, and an intra-only stream has none.
    const int bframes = config.intraOnly ? 0 : std::max(0, std::min(4, config.bframes));
    AVCodecContext *c = avcodec_alloc_context3(enc);
    c->width = config.width;
    c->height = config.height;
    c->time_base = AVRational{1, std::max(1, config.fps)};
    c->framerate = AVRational{std::max(1, config.fps), 1};
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    c->gop_size = config.intraOnly ? 1 : 100000;  // key frames are forced at the GOP boundaries
    c->max_b_frames = bframes;
    c->thread_count = 1;
    av_opt_set(c->priv_data, "preset", "ultrafast", 0);
    // This tuning drops the lookahead and B frames so that packets come out without delay, hence
    // only when no B frames are wanted.
    if (bframes == 0) av_opt_set(c->priv_data, "tune", "zerolatency", 0);
    av_opt_set(c->priv_data, "crf", hevc ? "26" : "22", 0);
    av_opt_set(c->priv_data, "forced-idr", "1", 0);
    const std::string b = std::to_string(bframes);
    std::string params;
    if (hevc) {
        // repeat-headers puts the parameter sets in front of the key frames, which parameterSets()
        // relies on, and scenecut=0 keeps the encoder from adding key frames of its own. The H264
        // branch sets both as well.
        params = "log-level=error:scenecut=0:repeat-headers=1:pools=none:frame-threads=1:open-gop=0:bframes=" + b;
        params += config.intraOnly ? ":keyint=1:min-keyint=1" : ":keyint=-1:min-keyint=1";
        if (bframes > 0) params += ":b-adapt=0:b-pyramid=1:rc-lookahead=" + std::to_string(bframes + 1);
    } else {
        params = "scenecut=0:repeat-headers=1:open-gop=0:bframes=" + b;
        params += config.intraOnly ? ":keyint=1:min-keyint=1" : ":keyint=infinite:min-keyint=1";
        if (config.profile == "main" || config.profile == "high") params += ":cabac=1";
        if (config.profile == "high") params += ":8x8dct=1";
        if (bframes > 0)
            params += std::string(":b-adapt=0:rc-lookahead=0:b-pyramid=") +
                      (bframes >= 2 && config.profile == "high" ? "normal" : "none");
        av_opt_set(c->priv_data, "profile",
                   config.profile == "high"   ? "high"
                   : config.profile == "main" ? "main"
                                              : "baseline",
                   0);
    }
    av_opt_set(c->priv_data, hevc ? "x265-params" : "x264-params", params.c_str(), 0);
    // The private options above take effect here, so they have to be set before this call. The
    // context goes into d only on success, so after a failure encode() finds none and returns
    // false.
    if (avcodec_open2(c, enc, nullptr) < 0) {
        avcodec_free_context(&c);
        error = "cannot open the " + config.codec + " encoder";
        return false;
    }
    d->c = c;
    d->frame = av_frame_alloc();
    d->frame->format = AV_PIX_FMT_YUV420P;
    d->frame->width = config.width;
    d->frame->height = config.height;
    if (av_frame_get_buffer(d->frame, 0) < 0) {
        error = "cannot allocate a picture";
        return false;
    }
    d->pkt = av_packet_alloc();
    return true;
}

// Draws the stamped picture, hands it to the encoder and collects whatever packets are ready. out
// is appended to and may gain no frame, or frames of earlier pictures.
bool StreamEncoder::encode(const PictureStamp &stamp, double timeMs, bool forceKey, std::vector<EncodedFrame> &out) {
    if (!d->c || d->flushed) return false;
    AVFrame *f = d->frame;
    // The encoder may still refer to the buffer of the previous picture; drawing into it without
    // this could change a picture not yet encoded.
    if (av_frame_make_writable(f) < 0) return false;
    drawPicture(f->data[0], f->linesize[0], f->data[1], f->linesize[1], f->data[2], f->linesize[2], d->cfg.width,
                d->cfg.height, stamp);
    // Three ways to a key frame: the caller's wish, an intra-only stream, or the GOP boundary.
    // With a GOP of 50 these are the stamp numbers 0, 50, 100 and so on.
    const bool key = forceKey || d->cfg.intraOnly || stamp.frame % std::max(1, d->cfg.gop) == 0;
    f->pict_type = key ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
    f->key_frame = key ? 1 : 0;
    f->pts = d->inputs;
    // Stored before the picture is sent, since drain() may get its packet back at once and looks
    // it up by pts.
    d->pending[d->inputs] = {stamp.frame, timeMs};
    ++d->inputs;
    if (avcodec_send_frame(d->c, f) < 0) return false;
    return drain(out);
}

bool StreamEncoder::flush(std::vector<EncodedFrame> &out) {
    if (!d->c || d->flushed) return false;
    d->flushed = true;
    // A null frame starts the draining; drain() then reads until the end of the stream.
    avcodec_send_frame(d->c, nullptr);
    return drain(out);
}

bool StreamEncoder::drain(std::vector<EncodedFrame> &out) {
    for (;;) {
        const int r = avcodec_receive_packet(d->c, d->pkt);
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) break;
        if (r < 0) return false;
        EncodedFrame ef;
        ef.data.assign(d->pkt->data, d->pkt->data + d->pkt->size);
        ef.key = (d->pkt->flags & AV_PKT_FLAG_KEY) != 0;
        ef.pts = d->pkt->pts;
        // Counts packets in output order, while pts counts pictures in input order. With B frames
        // the inputs 0 1 2 3 can come out with pts 0 3 1 2 and dts 0 1 2 3.
        ef.dts = d->outputs++;
        // Gives the packet the number and time of its own picture, even after reordering, and
        // forgets the entry, so pending holds only pictures still inside the encoder.
        auto it = d->pending.find(d->pkt->pts);
        if (it != d->pending.end()) {
            ef.number = it->second.number;
            ef.timeMs = it->second.timeMs;
            d->pending.erase(it);
        }
        out.push_back(std::move(ef));
        av_packet_unref(d->pkt);
    }
    return true;
}

uint8_t alawEncode(int16_t pcm) { return vidaplay::linearToAlaw(pcm); }
int16_t alawDecode(uint8_t a) { return vidaplay::alawToLinear(a); }

// out must have room for all the samples. The order of the arguments differs from the vidaplay
// function, which takes start last.
void makeTone(double frequency, int sampleRate, int64_t start, int samples, double amplitude, int16_t *out) {
    const std::vector<int16_t> tone = vidaplay::testsrc::makeTone(frequency, sampleRate, samples, amplitude, start);
    std::copy(tone.begin(), tone.end(), out);
}

double dominantFrequency(const int16_t *pcm, size_t count, int sampleRate, double lowHz, double highHz) {
    return vidaplay::testsrc::dominantFrequency(pcm, count, sampleRate, lowHz, highHz);
}

double rms(const int16_t *pcm, size_t count) { return vidaplay::testsrc::rms(pcm, count); }

struct FrameNumberDecoder::Impl {
    AVCodecContext *c = nullptr;
    AVPacket *pkt = nullptr;
    AVFrame *frame = nullptr;
    int width = 0, height = 0;
};

// A failure leaves the context null, which ok() reports and decodeStamps() checks.
FrameNumberDecoder::FrameNumberDecoder(const std::string &codec) : d(new Impl) {
    quietLibav();
    const AVCodec *dec = avcodec_find_decoder(codec == "H265" ? AV_CODEC_ID_HEVC : AV_CODEC_ID_H264);
    if (!dec) return;
    d->c = avcodec_alloc_context3(dec);
    d->c->thread_count = 1;
    if (avcodec_open2(d->c, dec, nullptr) < 0) {
        avcodec_free_context(&d->c);
        return;
    }
    d->pkt = av_packet_alloc();
    d->frame = av_frame_alloc();
}

FrameNumberDecoder::~FrameNumberDecoder() {
    if (d->pkt) av_packet_free(&d->pkt);
    if (d->frame) av_frame_free(&d->frame);
    if (d->c) avcodec_free_context(&d->c);
}

bool FrameNumberDecoder::ok() const { return d->c != nullptr; }
int FrameNumberDecoder::width() const { return d->width; }
int FrameNumberDecoder::height() const { return d->height; }

// Takes one chunk of stream and appends a stamp for each picture that comes out, which may be none
// or several. Null or empty data drains the decoder.
bool FrameNumberDecoder::decodeStamps(const uint8_t *data, size_t length, std::vector<PictureStamp> &stamps) {
    if (!d->c) return false;
    int r;
    if (!data || length == 0) {
        r = avcodec_send_packet(d->c, nullptr);  // the end: pictures still held come out
    } else {
        // The data is copied into a packet of its own because libavcodec wants padding behind the
        // input, which the caller's buffer need not have.
        if (av_new_packet(d->pkt, static_cast<int>(length)) < 0) return false;
        std::memcpy(d->pkt->data, data, length);
        r = avcodec_send_packet(d->c, d->pkt);
        av_packet_unref(d->pkt);
    }
    if (r < 0) return false;
    for (;;) {
        r = avcodec_receive_frame(d->c, d->frame);
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) break;
        if (r < 0) return false;
        d->width = d->frame->width;
        d->height = d->frame->height;
        PictureStamp s;
        if (!readStamp(d->frame->data[0], d->frame->linesize[0], d->width, d->height, s)) {
            // Without a readable stamp only the frame number is taken from the picture. The stamp
            // is reset first, and -1 marks the fields that are not known.
            s = PictureStamp();
            s.frame = readFrameNumber(d->frame->data[0], d->frame->linesize[0], d->width, d->height);
            s.deviceTag = -1;
            s.channel = -1;
            s.stream = -1;
            s.timeMs = -1;
        }
        stamps.push_back(s);
        av_frame_unref(d->frame);
    }
    return true;
}

bool FrameNumberDecoder::decode(const uint8_t *data, size_t length, std::vector<int> &numbers) {
    std::vector<PictureStamp> stamps;
    const bool ok = decodeStamps(data, length, stamps);
    // The numbers are handed over even when decoding failed, so pictures that came out before the
    // error are not lost.
    for (const PictureStamp &s : stamps) numbers.push_back(s.frame);
    return ok;
}

}  // namespace devsim
