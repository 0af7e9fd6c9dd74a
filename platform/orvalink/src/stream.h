// One media connection: a live stream (reconnects by itself) or a replay
// (ends with its connection), with its own reader thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "orvalink/orvalink.h"
#include "orvalink/wire.h"
#include "session.h"

namespace orvalink {

struct StreamRequest {
    bool replay = false;
    int channel = -1;  // 0-based channel; -1 the device itself
    int stream = 0;    // 0 main, 1 sub
    std::string time;  // replay start "yyyyMMddHHmmss"
    int typeFlags = 0;
    bool download = false;  // a record download (replay must be set too): time to endTime
    std::string endTime;    // download end "yyyyMMddHHmmss"
};

class MediaSink {
public:
    virtual ~MediaSink() = default;
    virtual void onMediaHeader(const OL_MEDIA_HEADER &header) = 0;
    virtual void onFrame(const wire::MediaFrame &frame) = 0;
    // The device's answer to each open, live or replay (replay: the 3002
    // answer text); a live stream is opened again after a refusal.
    virtual void onOpened(int status, const std::string &answer) {}
    // The stream ended (replay end, or a replay connection lost: status != 0).
    virtual void onEnded(int status, const std::string &answer) {}
    // A live stream that had delivered frames stopped (silence or a lost
    // connection); it is opened again after this returns.
    virtual void onGap(const OL_STREAM_GAP &gap) {}
    // A live stream whose open the device refused; it is asked again after
    // this returns (see OL_DATA_STREAM_REFUSED for when it is told).
    virtual void onRefused(const OL_STREAM_REFUSAL &refusal) {}
    // How long after the last frame the sink wants onQuiet called when no
    // frame comes (ms; negative: it wants no call). Asked before each wait.
    virtual int quietWaitMs() { return -1; }
    // No frame came for the time quietWaitMs asked for.
    virtual void onQuiet() {}
};

// Builds the fixed-layout header from the device's description; false (and
// error) when the description does not fit (codec data over 256 bytes, ...).
bool buildMediaHeader(const wire::Json &desc, OL_MEDIA_HEADER &out, std::string &error);

class MediaStream : public std::enable_shared_from_this<MediaStream>, private ReaderThread {
public:
    MediaStream(Endpoint ep, Credentials cred, int channelArg, StreamRequest req, std::shared_ptr<MediaSink> sink);
    ~MediaStream();

    void start();
    // For a replay: waits up to timeoutMs for the device's answer. Returns its
    // status, or OL_ERR_UNREACHABLE / OL_ERR_TIMEOUT.
    int waitOpened(int timeoutMs);
    // Stops; once it returns no sink call runs (except one from this thread).
    void stop();
    // Stops without waiting for the thread: a sink call under way may still
    // return after this does, and none begins after it.
    void letEnd();
    int sendControl(uint16_t type, const std::string &json);
    const StreamRequest &request() const { return req_; }

private:
    void run();
    void setOpened(int status);

    const Endpoint ep_;
    const Credentials cred_;
    const int channelArg_;
    const StreamRequest req_;
    std::shared_ptr<MediaSink> sink_;

    bool openedKnown_ = false;
    int openedStatus_ = 0;
};

}  // namespace orvalink
