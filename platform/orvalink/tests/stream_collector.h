// Collects what one stream's data callback receives and decodes the video.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "media.h"
#include "orvalink/orvalink.h"

namespace oltest {

// Records each delivery of one or more streams under one lock, so a test can look at counts,
// sizes, order and decoded frame numbers while a stream's thread is still delivering. The static
// callback finds the collector through the frame info's user pointer and passes the call to
// onData, which sorts it by data type. A media header has to come first for video to be decoded,
// since it creates the decoder. The getters return copies made under the same lock, and the
// destructor stops the streams whose handles were recorded.
class StreamCollector {
public:
    StreamCollector() = default;
    StreamCollector(const StreamCollector &) = delete;
    StreamCollector &operator=(const StreamCollector &) = delete;
    // The streams that delivered here stop first: a collector is often a local
    // of a test body, gone before the fixture's teardown ends the streams, and
    // their threads would call into it after it was destroyed. A stop returns
    // only when no call of the callback runs; one already stopped is refused.
    ~StreamCollector() {
        std::vector<int> seen;
        {
            std::lock_guard<std::mutex> l(m);
            seen = handles;
        }
        // Called with m released: a stop waits for a running callback, and that callback needs m
        // in onData, so holding it here would deadlock.
        for (int h : seen) OL_Loc_StopRealPlay(h);
    }

    // The stream must have been started with the collector's own address as its user pointer; the
    // cast checks nothing.
    static int callback(int handle, int dataType, const void *data, int length, OL_FRAME_INFO *info) {
        auto *c = static_cast<StreamCollector *>(info->user);
        return c->onData(handle, dataType, data, length, info);
    }

    int onData(int handle, int dataType, const void *data, int length, OL_FRAME_INFO *info) {
        std::lock_guard<std::mutex> l(m);
        lastHandle = handle;
        if (std::find(handles.begin(), handles.end(), handle) == handles.end()) handles.push_back(handle);
        if (dataType == OL_DATA_MEDIA_HEADER) {
            headers++;
            headerLengths.push_back(length);
            // A header of another size is still counted and its length kept, but neither copied
            // nor used for a decoder.
            if (length == static_cast<int>(sizeof(OL_MEDIA_HEADER))) {
                std::memcpy(&header, data, sizeof header);
                // A later header replaces the decoder, while the numbers gathered so far stay.
                decoder = std::make_unique<devsim::FrameNumberDecoder>(header.video.codec);
            }
            order.push_back('H');
        } else if (dataType == OL_DATA_VIDEO) {
            video++;
            videoBytes += length;
            if (info->frameType) keyFrames++;
            channels.push_back(info->channel);
            timeStamps.push_back(info->timeStamp);
            // Video that arrives before a usable header is counted and timed but gives no numbers.
            if (decoder) {
                decoder->decode(static_cast<const uint8_t *>(data), static_cast<size_t>(length), numbers);
                width = decoder->width();
                height = decoder->height();
            }
            order.push_back('V');
        } else if (dataType == OL_DATA_AUDIO) {
            audio++;
            audioBytes += length;
            order.push_back('A');
        } else if (dataType == OL_DATA_STREAM_GAP && length == static_cast<int>(sizeof(OL_STREAM_GAP))) {
            std::memcpy(&lastGap, data, sizeof lastGap);
            gaps++;
            order.push_back('G');
        } else if (dataType == OL_DATA_STREAM_REFUSED && length == static_cast<int>(sizeof(OL_STREAM_REFUSAL))) {
            std::memcpy(&lastRefusal, data, sizeof lastRefusal);
            refusals++;
            order.push_back('R');
        }
        return 0;
    }
    int refusalCount() {
        std::lock_guard<std::mutex> l(m);
        return refusals;
    }
    OL_STREAM_REFUSAL refusal() {
        std::lock_guard<std::mutex> l(m);
        return lastRefusal;
    }
    int gapCount() {
        std::lock_guard<std::mutex> l(m);
        return gaps;
    }
    OL_STREAM_GAP gap() {
        std::lock_guard<std::mutex> l(m);
        return lastGap;
    }

    std::vector<int> decoded() {
        std::lock_guard<std::mutex> l(m);
        return numbers;
    }
    int videoCount() {
        std::lock_guard<std::mutex> l(m);
        return video;
    }
    int headerCount() {
        std::lock_guard<std::mutex> l(m);
        return headers;
    }
    std::vector<double> stamps() {
        std::lock_guard<std::mutex> l(m);
        return timeStamps;
    }

    // True when every decoded number follows the one before (modulo loop).
    static bool consecutive(const std::vector<int> &n, int loop, size_t from = 0) {
        // The element at from is only the starting point. With loop 25, 23, 24, 0, 1 passes
        // because (24 + 1) % 25 is 0, and 3, 5 fails. An empty or one-element list passes too, so
        // check the size separately.
        for (size_t i = from + 1; i < n.size(); ++i)
            if (n[i] < 0 || n[i] != (n[i - 1] + 1) % loop) return false;
        return true;
    }

    // Guards the fields below; a test that reads them directly while a stream delivers has to hold
    // it.
    std::mutex m;
    int gaps = 0;
    OL_STREAM_GAP lastGap{};
    int refusals = 0;
    OL_STREAM_REFUSAL lastRefusal{};
    int headers = 0, video = 0, audio = 0, keyFrames = 0, lastHandle = 0;
    long long audioBytes = 0, videoBytes = 0;
    std::vector<int> handles;  // every stream that delivered here
    std::vector<int> headerLengths;
    std::vector<int> numbers;
    std::vector<int> channels;
    std::vector<double> timeStamps;
    // One letter for each delivery taken, in order of arrival: a header, two video frames and a
    // gap give "HVVG".
    std::string order;
    OL_MEDIA_HEADER header{};
    std::unique_ptr<devsim::FrameNumberDecoder> decoder;
    int width = 0, height = 0;
};

}  // namespace oltest
