/*
 * Makes and checks test media: a moving YUV pattern with its frame number painted in as black and
 * white blocks, encoded to H.264 or H.265 and readable again after decoding. encodeLoop draws and
 * encodes numbered pictures, and FrameNumberDecoder turns such access units back into numbers, so
 * a caller can tell which pictures arrived. The block layout and luma levels are shared between
 * drawPattern and readFrameNumber and must change together. The audio half pairs an A-law encoder
 * and decoder with a tone generator and two measurements, pitch and level.
 */
#include "media.h"

#include <cmath>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
}

namespace devsim {

// Paints back to front: luma checkerboard, white box, chroma bars, then the number, which must
// come last so nothing covers it. The chroma planes are half size in both directions (4:2:0).
void drawPattern(uint8_t *y, int yPitch, uint8_t *u, int uPitch, uint8_t *v, int vPitch, int width, int height,
                 int frameNumber) {
    const int shift = (frameNumber * 2) % (width > 0 ? width : 1);
    for (int row = 0; row < height; ++row) {
        uint8_t *line = y + row * yPitch;
        for (int x = 0; x < width; ++x) line[x] = static_cast<uint8_t>(40 + (((x + shift) / 8 + row / 8) % 2) * 40);
    }
    // A moving white box in the lower half.
    const int box = std::max(8, height / 8);
    const int bx = (frameNumber * 4) % std::max(1, width - box);
    // The modulo keeps the whole box inside the picture: at height 480 the box is 60 high, and its
    // top runs from 240 to 419.
    const int by = height / 2 + (frameNumber % std::max(1, height / 2 - box));
    for (int row = by; row < std::min(height, by + box); ++row)
        std::memset(y + row * yPitch + bx, 235, static_cast<size_t>(std::min(box, width - bx)));
    // Colour bars in the chroma planes.
    static const uint8_t bars[4][2] = {{90, 240}, {54, 34}, {240, 110}, {128, 128}};
    for (int row = 0; row < height / 2; ++row) {
        for (int x = 0; x < width / 2; ++x) {
            // Splits the chroma width into four equal bars: at width 640 there are 320 chroma
            // samples, so x = 80 gives 320 / 320 = 1, the second bar.
            const int b = (x * 4) / std::max(1, width / 2);
            u[row * uPitch + x] = bars[b & 3][0];
            v[row * vPitch + x] = bars[b & 3][1];
        }
    }
    // The frame number.
    if (width >= kNumberBlocks * kBlockSize && height >= kBlockSize) {
        for (int i = 0; i < kNumberBlocks; ++i) {
            // Most significant bit first, the order in which readFrameNumber shifts them in. Only
            // the low kNumberBlocks bits survive, so larger numbers wrap.
            const bool bit = (frameNumber >> (kNumberBlocks - 1 - i)) & 1;
            for (int row = 0; row < kBlockSize; ++row)
                std::memset(y + row * yPitch + i * kBlockSize, bit ? 235 : 16, kBlockSize);
        }
        // Neutral chroma under the blocks, over half the luma size, so the colour bars do not tint
        // them.
        for (int row = 0; row < kBlockSize / 2; ++row)
            for (int x = 0; x < kNumberBlocks * kBlockSize / 2; ++x) {
                u[row * uPitch + x] = 128;
                v[row * vPitch + x] = 128;
            }
    }
}

// Returns -1 if the picture is too small to hold the number or a block is not clearly black or
// white. Blocks reading white, black, white at the end, with black before, give 5.
int readFrameNumber(const uint8_t *y, int yPitch, int width, int height) {
    if (width < kNumberBlocks * kBlockSize || height < kBlockSize) return -1;
    int n = 0;
    for (int i = 0; i < kNumberBlocks; ++i) {
        int sum = 0;
        // Averages 64 pixels set in from the block's top left edges, since lossy coding smears the
        // borders and shifts single pixels.
        for (int row = 4; row < 12; ++row)
            for (int x = 4; x < 12; ++x) sum += y[row * yPitch + i * kBlockSize + x];
        const int avg = sum / 64;
        if (avg > 60 && avg < 190) return -1;  // neither black nor white
        n = (n << 1) | (avg >= 190 ? 1 : 0);
    }
    return n;
}

static void quietLibav() {
    static bool done = false;
    if (!done) {
        av_log_set_level(AV_LOG_ERROR);
        done = true;
    }
}

// Collects the parameter sets of an Annex B access unit, each behind a four-byte start code
// whatever length it had in the input. Returns an empty vector if there are none.
std::vector<uint8_t> parameterSets(const std::string &codec, const std::vector<uint8_t> &au) {
    std::vector<uint8_t> out;
    const bool hevc = codec == "H265";
    size_t i = 0;
    auto startCode = [&](size_t p, size_t &len) -> bool {
        if (p + 3 <= au.size() && au[p] == 0 && au[p + 1] == 0 && au[p + 2] == 1) {
            len = 3;
            return true;
        }
        // Matching the four-byte form at its first zero ends the previous unit there, so that zero
        // is not copied onto its tail.
        if (p + 4 <= au.size() && au[p] == 0 && au[p + 1] == 0 && au[p + 2] == 0 && au[p + 3] == 1) {
            len = 4;
            return true;
        }
        return false;
    };
    while (i < au.size()) {
        size_t sc = 0;
        if (!startCode(i, sc)) {
            ++i;
            continue;
        }
        size_t start = i, payload = i + sc, j = payload;
        size_t dummy;
        while (j < au.size() && !startCode(j, dummy)) ++j;
        if (payload < au.size()) {
            // The two codecs keep the type in different bits of the first header byte: 0x67 & 0x1F
            // = 7 is an H.264 SPS, and (0x40 >> 1) & 0x3F = 32 is an H.265 VPS.
            const int type = hevc ? (au[payload] >> 1) & 0x3F : au[payload] & 0x1F;
            const bool ps = hevc ? (type >= 32 && type <= 34) : (type == 7 || type == 8);
            if (ps) {
                out.insert(out.end(), {0, 0, 0, 1});
                out.insert(out.end(), au.begin() + static_cast<long>(payload), au.begin() + static_cast<long>(j));
            }
        }
        // Resumes on the next start code itself, not after it, so that the next pass recognises
        // it.
        i = j > start ? j : start + 1;
    }
    return out;
}

// Returns null with error set on failure, including a count of zero. Any codec name other than
// "H265" selects H.264.
std::shared_ptr<EncodedLoop> encodeLoop(const std::string &codec, int width, int height, int fps, int count, int gop,
                                        std::string &error) {
    quietLibav();
    const bool hevc = codec == "H265";
    const AVCodec *enc = avcodec_find_encoder_by_name(hevc ? "libx265" : "libx264");
    if (!enc) {
        error = std::string("no encoder for ") + codec;
        return nullptr;
    }
    AVCodecContext *c = avcodec_alloc_context3(enc);
    c->width = width;
    c->height = height;
    c->time_base = AVRational{1, fps};
    c->framerate = AVRational{fps, 1};
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    c->gop_size = gop;
    // Without B-frames packets leave in display order, which lets drain number them by counting.
    c->max_b_frames = 0;
    c->thread_count = 1;
    av_opt_set(c->priv_data, "preset", "ultrafast", 0);
    av_opt_set(c->priv_data, "tune", "zerolatency", 0);
    av_opt_set(c->priv_data, "crf", hevc ? "26" : "22", 0);
    const std::string g = std::to_string(gop);
    // Equal keyint and min-keyint with scene cuts off put key frames exactly gop apart. Repeated
    // headers place the parameter sets in the key frames, where parameterSets looks for them
    // below.
    if (hevc)
        av_opt_set(c->priv_data, "x265-params",
                   ("log-level=error:keyint=" + g + ":min-keyint=" + g + ":scenecut=0:repeat-headers=1:bframes=0")
                       .c_str(),
                   0);
    else
        av_opt_set(c->priv_data, "x264-params", ("keyint=" + g + ":min-keyint=" + g + ":scenecut=0:repeat-headers=1")
                                                     .c_str(),
                   0);
    if (avcodec_open2(c, enc, nullptr) < 0) {
        avcodec_free_context(&c);
        error = "cannot open the " + codec + " encoder";
        return nullptr;
    }
    auto loop = std::make_shared<EncodedLoop>();
    loop->codec = hevc ? "H265" : "H264";
    loop->width = width;
    loop->height = height;
    loop->fps = fps;
    AVFrame *f = av_frame_alloc();
    f->format = AV_PIX_FMT_YUV420P;
    f->width = width;
    f->height = height;
    av_frame_get_buffer(f, 0);
    AVPacket *pkt = av_packet_alloc();
    bool ok = true;
    // Takes every packet that is ready. EAGAIN means the encoder wants more input and EOF that
    // flushing is complete; other errors clear ok and stop the loop.
    auto drain = [&]() {
        for (;;) {
            int r = avcodec_receive_packet(c, pkt);
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) break;
            if (r < 0) {
                ok = false;
                break;
            }
            EncodedFrame ef;
            ef.data.assign(pkt->data, pkt->data + pkt->size);
            ef.key = (pkt->flags & AV_PKT_FLAG_KEY) != 0;
            ef.number = static_cast<int>(loop->frames.size());
            loop->frames.push_back(std::move(ef));
            av_packet_unref(pkt);
        }
    };
    for (int i = 0; i < count && ok; ++i) {
        // The encoder may still hold a reference to the last picture's buffer; this gives a
        // private one before drawing over it.
        av_frame_make_writable(f);
        drawPattern(f->data[0], f->linesize[0], f->data[1], f->linesize[1], f->data[2], f->linesize[2], width, height,
                    i);
        f->pts = i;
        if (avcodec_send_frame(c, f) < 0) ok = false;
        drain();
    }
    // A null frame starts flushing, so the second drain picks up packets the encoder still held.
    avcodec_send_frame(c, nullptr);
    drain();
    av_packet_free(&pkt);
    av_frame_free(&f);
    avcodec_free_context(&c);
    // One packet per picture and a key frame first are required, or frame numbers would not match
    // the pattern and decoding could not begin at the start.
    if (!ok || static_cast<int>(loop->frames.size()) != count || loop->frames.empty() || !loop->frames[0].key) {
        error = "encoding the test pattern failed";
        return nullptr;
    }
    loop->codecData = parameterSets(loop->codec, loop->frames[0].data);
    return loop;
}

// Codes a sample as sign, 3-bit segment and 4-bit mantissa. For 1000 the top set bit is bit 9, so
// the segment is 2, the mantissa (1000 >> 5) & 15 = 15, and the byte 0xAF ^ 0x55 = 0xFA.
uint8_t alawEncode(int16_t pcm) {
    int sign = (pcm >> 8) & 0x80;
    int v = pcm;
    // The extra -1 maps -32768 to 32767 and -1 to 0, keeping negatives in the same range as
    // positives.
    if (sign) v = -v - 1;
    if (v > 32635) v = 32635;
    int exponent = 7;
    for (int mask = 0x4000; (v & mask) == 0 && exponent > 0; mask >>= 1) --exponent;
    int mantissa = (v >> (exponent == 0 ? 4 : exponent + 3)) & 0x0F;
    uint8_t a = static_cast<uint8_t>((exponent << 4) | mantissa);
    return static_cast<uint8_t>((a | (sign ^ 0x80)) ^ 0x55);
}

// Rebuilds the middle of the quantising step, not its lower edge: 0xFA gives (240 + 264) << 1 =
// 1008 for an original 1000. A set top bit means positive.
int16_t alawDecode(uint8_t a) {
    a ^= 0x55;
    int t = (a & 0x0F) << 4;
    int seg = (a & 0x70) >> 4;
    if (seg == 0)
        t += 8;
    else if (seg == 1)
        t += 0x108;
    else {
        t += 0x108;
        t <<= seg - 1;
    }
    return static_cast<int16_t>((a & 0x80) ? t : -t);
}

// Phase follows the absolute sample index, so successive blocks join without a click if start
// advances by samples each time. Keep amplitude within the int16_t range.
void makeTone(double frequency, int sampleRate, int64_t start, int samples, double amplitude, int16_t *out) {
    for (int i = 0; i < samples; ++i)
        out[i] = static_cast<int16_t>(
            std::lround(amplitude * std::sin(2.0 * M_PI * frequency * static_cast<double>(start + i) / sampleRate)));
}

// Runs a Goertzel filter for each candidate in 10 Hz steps from lowHz, so the answer lies on that
// grid. Ties keep the lower frequency; silence or no samples give lowHz.
double dominantFrequency(const int16_t *pcm, size_t count, int sampleRate, double lowHz, double highHz) {
    double best = 0, bestPower = -1;
    for (double f = lowHz; f <= highHz; f += 10) {
        const double w = 2 * M_PI * f / sampleRate, coeff = 2 * std::cos(w);
        double s1 = 0, s2 = 0;
        for (size_t i = 0; i < count; ++i) {
            const double s = pcm[i] + coeff * s1 - s2;
            s2 = s1;
            s1 = s;
        }
        const double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
        if (power > bestPower) {
            bestPower = power;
            best = f;
        }
    }
    return best;
}

double rms(const int16_t *pcm, size_t count) {
    if (!count) return 0;
    double sum = 0;
    // Summing in double avoids integer overflow, which three full-scale squares would already
    // cause in 32 bits.
    for (size_t i = 0; i < count; ++i) sum += static_cast<double>(pcm[i]) * pcm[i];
    return std::sqrt(sum / static_cast<double>(count));
}

// A null c marks a decoder that could not be opened, and pkt and frame are allocated only after
// opening succeeds. The size stays 0 until a picture has been decoded.
struct FrameNumberDecoder::Impl {
    AVCodecContext *c = nullptr;
    AVPacket *pkt = nullptr;
    AVFrame *frame = nullptr;
    int width = 0, height = 0;
};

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

// Appends one entry per decoded picture, -1 where the number is unreadable, and does not clear the
// vector. True with nothing added is possible when the decoder needs more data.
bool FrameNumberDecoder::decode(const uint8_t *data, size_t length, std::vector<int> &numbers) {
    if (!d->c) return false;
    // Copies into a packet from av_new_packet because libavcodec may read past the end of the data
    // and needs the padding this allocates.
    if (av_new_packet(d->pkt, static_cast<int>(length)) < 0) return false;
    std::memcpy(d->pkt->data, data, length);
    int r = avcodec_send_packet(d->c, d->pkt);
    av_packet_unref(d->pkt);
    if (r < 0) return false;
    // Emptying the decoder on each call leaves it ready to accept the next packet.
    for (;;) {
        r = avcodec_receive_frame(d->c, d->frame);
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) break;
        if (r < 0) return false;
        d->width = d->frame->width;
        d->height = d->frame->height;
        numbers.push_back(readFrameNumber(d->frame->data[0], d->frame->linesize[0], d->frame->width, d->frame->height));
        av_frame_unref(d->frame);
    }
    return true;
}

}  // namespace devsim
