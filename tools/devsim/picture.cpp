// The test picture: a moving background, the stamp blocks and a text line.
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <ctime>

#include "media.h"

namespace devsim {

namespace {

// 5x7 glyphs, one byte a row (bit 4 is the left pixel).
const char kGlyphChars[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ:.-/_";
// Rows must stay in the order of kGlyphChars, because glyph() uses a character's position there as
// the index here. A new character needs an entry at the same place in both.
const uint8_t kGlyphs[][7] = {
    {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E},  // 0
    {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E},  // 1
    {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F},  // 2
    {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E},  // 3
    {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02},  // 4
    {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E},  // 5
    {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E},  // 6
    {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08},  // 7
    {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E},  // 8
    {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C},  // 9
    {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11},  // A
    {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E},  // B
    {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E},  // C
    {0x1C, 0x12, 0x11, 0x11, 0x11, 0x12, 0x1C},  // D
    {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F},  // E
    {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10},  // F
    {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F},  // G
    {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11},  // H
    {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E},  // I
    {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C},  // J
    {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11},  // K
    {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F},  // L
    {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11},  // M
    {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11},  // N
    {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E},  // O
    {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10},  // P
    {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D},  // Q
    {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11},  // R
    {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E},  // S
    {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04},  // T
    {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E},  // U
    {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04},  // V
    {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A},  // W
    {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11},  // X
    {0x11, 0x11, 0x11, 0x0A, 0x04, 0x04, 0x04},  // Y
    {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F},  // Z
    {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00},  // :
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C},  // .
    {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00},  // -
    {0x00, 0x01, 0x02, 0x04, 0x08, 0x10, 0x00},  // /
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1F},  // _
};

const uint8_t *glyph(char c) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    const char *p = std::strchr(kGlyphChars, c);
    // strchr also finds the terminating zero of the string, so a zero character would give an
    // index one past the last glyph without this test.
    if (!p || c == '\0') return nullptr;
    return kGlyphs[p - kGlyphChars];
}

// Draws text in white on a black band, scale pixels a glyph pixel; clipped.
void drawText(uint8_t *y, int pitch, int width, int height, int x0, int y0, int scale, const std::string &text) {
    const int advance = 6 * scale;
    // A glyph cell is six units wide, five for the glyph and one for the gap, and one more unit
    // closes the band on the right. Four characters at scale 2 need 4 * 12 + 2 = 50 pixels.
    const int bandW = std::min(width - x0, static_cast<int>(text.size()) * advance + scale);
    for (int row = y0; row < std::min(height, y0 + 9 * scale); ++row)
        if (bandW > 0) std::memset(y + row * pitch + x0, 16, static_cast<size_t>(bandW));
    for (size_t i = 0; i < text.size(); ++i) {
        const uint8_t *g = glyph(text[i]);
        // A character without a glyph, such as a space, leaves its cell black; later ones keep
        // their place because the position comes from the index.
        if (!g) continue;
        const int gx = x0 + scale + static_cast<int>(i) * advance;
        for (int r = 0; r < 7; ++r)
            for (int c = 0; c < 5; ++c) {
                if (!((g[r] >> (4 - c)) & 1)) continue;
                for (int sy = 0; sy < scale; ++sy) {
                    const int py = y0 + scale + r * scale + sy;
                    if (py >= height) continue;
                    for (int sx = 0; sx < scale; ++sx) {
                        const int px = gx + c * scale + sx;
                        if (px < width) y[py * pitch + px] = 235;
                    }
                }
            }
    }
}

// The highest of the 16 bits goes to the leftmost block, so the value 5 makes blocks 13 and 15
// white. There is no bounds check: callers test the size with fitsBlocks first.
void drawBits(uint8_t *y, int pitch, int row, uint32_t bits) {
    for (int i = 0; i < kNumberBlocks; ++i) {
        const bool bit = (bits >> (kNumberBlocks - 1 - i)) & 1;
        for (int r = 0; r < kBlockSize; ++r)
            std::memset(y + (row * kBlockSize + r) * pitch + i * kBlockSize, bit ? 235 : 16, kBlockSize);
    }
}

// -1 when a block is neither black nor white.
int readBits(const uint8_t *y, int pitch, int row) {
    int n = 0;
    for (int i = 0; i < kNumberBlocks; ++i) {
        int sum = 0;
        // Just the inner 8x8 pixels of each block are averaged, because lossy coding smears the
        // edges between black and white blocks.
        for (int r = 4; r < 12; ++r)
            for (int x = 4; x < 12; ++x) sum += y[(row * kBlockSize + r) * pitch + i * kBlockSize + x];
        const int avg = sum / 64;
        // Blocks are drawn at 16 and 235, which leaves a wide margin on both sides. An average
        // from 61 to 189 makes the whole row unreadable instead of yielding a guessed bit. A
        // readable row gives 0..65535, so -1 cannot be mistaken for a value.
        if (avg > 60 && avg < 190) return -1;
        n = (n << 1) | (avg >= 190 ? 1 : 0);
    }
    return n;
}

bool fitsBlocks(int width, int height, int rows) {
    return width >= kNumberBlocks * kBlockSize && height >= rows * kBlockSize;
}

std::string timeText(int64_t ms, bool live) {
    char buf[48];
    if (live) {
        const time_t t = static_cast<time_t>(ms / 1000);
        tm lt{};
        localtime_r(&t, &lt);
        char day[32];
        strftime(day, sizeof day, "%Y-%m-%d %H:%M:%S", &lt);
        std::snprintf(buf, sizeof buf, "%s.%03d", day, static_cast<int>(ms % 1000));
    } else {
        // Replay times are plain durations with no time zone applied: 3723045 ms gives
        // 01:02:03.045.
        const int64_t s = ms / 1000;
        std::snprintf(buf, sizeof buf, "%02d:%02d:%02d.%03d", static_cast<int>(s / 3600), static_cast<int>(s / 60 % 60),
                      static_cast<int>(s % 60), static_cast<int>(ms % 1000));
    }
    return buf;
}

}  // namespace

int deviceTag(const std::string &deviceId) {
    const uLong crc = crc32(0L, reinterpret_cast<const Bytef *>(deviceId.data()), static_cast<uInt>(deviceId.size()));
    // Both halves of the CRC are combined: 0x12345678 gives 0x1234 ^ 0x5678 = 0x444C. Different
    // ids can share a tag, as there are 65536 of them.
    return static_cast<int>(((crc >> 16) ^ crc) & 0xFFFF);
}

void drawPicture(uint8_t *y, int yPitch, uint8_t *u, int uPitch, uint8_t *v, int vPitch, int width, int height,
                 const PictureStamp &stamp) {
    const int frameNumber = stamp.frame;
    // The checkerboard of 8x8 squares slides two pixels a frame, so successive pictures differ
    // over their whole area.
    const int shift = (frameNumber * 2) % (width > 0 ? width : 1);
    for (int row = 0; row < height; ++row) {
        uint8_t *line = y + row * yPitch;
        for (int x = 0; x < width; ++x) line[x] = static_cast<uint8_t>(40 + (((x + shift) / 8 + row / 8) % 2) * 40);
    }
    // A moving white box in the lower half.
    const int box = std::max(8, height / 8);
    const int bx = (frameNumber * 4) % std::max(1, width - box);
    // For 352x288 the box is 36 pixels and its top runs from 144 to 251, so it stays inside the
    // picture. Frame 100 puts it at x = 400 % 316 = 84, y = 244. The max with 1 keeps the divisor
    // above zero in tiny pictures.
    const int by = height / 2 + (frameNumber % std::max(1, height / 2 - box));
    for (int row = by; row < std::min(height, by + box); ++row)
        std::memset(y + row * yPitch + bx, 235, static_cast<size_t>(std::min(box, width - bx)));
    // Colour bars in the chroma planes.
    static const uint8_t bars[4][2] = {{90, 240}, {54, 34}, {240, 110}, {128, 128}};
    for (int row = 0; row < height / 2; ++row) {
        for (int x = 0; x < width / 2; ++x) {
            // The chroma planes have half the width and height of the luma plane. With 176 chroma
            // columns each of the four bars is 44 wide.
            const int b = (x * 4) / std::max(1, width / 2);
            u[row * uPitch + x] = bars[b & 3][0];
            v[row * vPitch + x] = bars[b & 3][1];
        }
    }
    if (!fitsBlocks(width, height, 1)) return;
    // It is all six rows or just the first: a 320x64 picture has room for four but gets the frame
    // number alone. The blocks come after the background and the box, which would otherwise paint
    // over them.
    const int rows = fitsBlocks(width, height, kStampRows) ? kStampRows : 1;
    // The number wraps at 65536, so frame 65537 reads back as 1, while the text line shows it in
    // full.
    drawBits(y, yPitch, 0, static_cast<uint32_t>(frameNumber) & 0xFFFF);
    if (rows == kStampRows) {
        // The time is split into three 16-bit rows, highest first: 0x0123456789AB becomes 0x0123,
        // 0x4567 and 0x89AB. readStamp joins them in the same order.
        const uint64_t t = static_cast<uint64_t>(stamp.timeMs) & 0xFFFFFFFFFFFFull;
        drawBits(y, yPitch, 1, static_cast<uint32_t>(stamp.deviceTag) & 0xFFFF);
        drawBits(y, yPitch, 2, ((static_cast<uint32_t>(stamp.channel) & 0xFF) << 8) | (stamp.stream & 0xFF));
        drawBits(y, yPitch, 3, static_cast<uint32_t>(t >> 32));
        drawBits(y, yPitch, 4, static_cast<uint32_t>(t >> 16) & 0xFFFF);
        drawBits(y, yPitch, 5, static_cast<uint32_t>(t) & 0xFFFF);
    }
    // Neutral chroma removes the colour bars here so that the blocks look black and white; the
    // readers use luma alone.
    for (int row = 0; row < rows * kBlockSize / 2; ++row)
        for (int x = 0; x < kNumberBlocks * kBlockSize / 2; ++x) {
            u[row * uPitch + x] = 128;
            v[row * vPitch + x] = 128;
        }
    if (rows != kStampRows) return;
    // The same in text, under the blocks: "CAM1 CH1 MAIN #123" and the time.
    const int top = kStampRows * kBlockSize + 4;
    const std::string id = (stamp.label.empty() ? "DEV" : stamp.label) + " CH" + std::to_string(stamp.channel + 1) +
                           (stamp.stream == 0 ? " MAIN" : " SUB") + " " + std::to_string(frameNumber);
    const std::string when = timeText(stamp.timeMs, stamp.live);
    const int longest = static_cast<int>(std::max(id.size(), when.size()));
    // The larger of the two lines sets the scale. With 23 characters in a 352 pixel wide picture,
    // 352 / 140 gives scale 2.
    const int scale = std::max(1, std::min(3, width / (longest * 6 + 2)));
    // Both lines are drawn or neither is. Each takes 9 * scale rows, so scale 2 needs a height of
    // at least 136.
    if (top + 18 * scale > height) return;
    drawText(y, yPitch, width, height, 0, top, scale, id);
    drawText(y, yPitch, width, height, 0, top + 9 * scale, scale, when);
    for (int row = top / 2; row < std::min(height / 2, (top + 18 * scale) / 2 + 1); ++row)
        for (int x = 0; x < std::min(width / 2, (longest * 6 * scale + scale) / 2 + 1); ++x) {
            u[row * uPitch + x] = 128;
            v[row * vPitch + x] = 128;
        }
}

void drawPattern(uint8_t *y, int yPitch, uint8_t *u, int uPitch, uint8_t *v, int vPitch, int width, int height,
                 int frameNumber) {
    // The default stamp leaves the tag, channel, stream and time at 0, so a picture large enough
    // for all rows still reads back with readStamp.
    PictureStamp s;
    s.frame = frameNumber;
    drawPicture(y, yPitch, u, uPitch, v, vPitch, width, height, s);
}

int readFrameNumber(const uint8_t *y, int yPitch, int width, int height) {
    // One row of blocks is enough here, so this also works on pictures too low for readStamp.
    if (!fitsBlocks(width, height, 1)) return -1;
    return readBits(y, yPitch, 0);
}

bool readStamp(const uint8_t *y, int yPitch, int width, int height, PictureStamp &out) {
    if (!fitsBlocks(width, height, kStampRows)) return false;
    int rows[kStampRows];
    // All rows are read before out is touched, so a failed read leaves it unchanged. On success
    // live and label keep their old values, since the blocks do not carry them.
    for (int r = 0; r < kStampRows; ++r)
        if ((rows[r] = readBits(y, yPitch, r)) < 0) return false;
    out.frame = rows[0];
    out.deviceTag = rows[1];
    out.channel = rows[2] >> 8;
    out.stream = rows[2] & 0xFF;
    // The rows are widened to 64 bits before shifting, because a 32-bit shift of an int is
    // undefined.
    out.timeMs = static_cast<int64_t>((static_cast<uint64_t>(rows[3]) << 32) | (static_cast<uint64_t>(rows[4]) << 16) |
                                      static_cast<uint64_t>(rows[5]));
    return true;
}

}  // namespace devsim
