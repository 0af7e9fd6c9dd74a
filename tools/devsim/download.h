// Record downloads of a simulated device: a stream session of kind
// "download" {channel, stream, time "yyyyMMddHHmmss", end "yyyyMMddHHmmss"}
// that sends the recordings of that range of one day faster than real time
// and ends with STREAM_END status 0. Faults, per device, set from the
// control port:
//   download-rate DEV X          media ms sent per real ms (default 16; 0 as fast as the link takes)
//   download-stall DEV MS        after MS ms of media the frames stop, the connection stays (0 off)
//   download-stall-at DEV HHMMSS [once]  the frames stop where the recordings reach that time of
//                                 the day, in every download that gets there; the connection
//                                 stays (0 off). With once, a stall of its own, in the next
//                                 download that gets there only, before the other (0 once: off)
//   download-clock DEV own|zone   the clock of the device's downloads: own keeps a day of 24 hours
//                                 whatever the host's zone does (the default); zone reads the range
//                                 and stamps the pictures in the host's zone (TZ), so the pictures
//                                 skip the hour it skips and come twice in the hour it repeats
//   download-no-end DEV 1|0      after the range's last recording no end comes: the frames stop
//                                 and the connection stays, as on devices that send no end code
//   download-fail DEV STATUS [MS [ANSWER]] refuse the open with STATUS (MS 0 or absent), or end
//                                 with STATUS after MS ms of media (STATUS 0 off); ANSWER (the
//                                 rest of the line) is the text of that end or refusal in place
//                                 of "<RESPONSE_PARAM ... Result=STATUS/>", "none" for no text
//   download-first-after DEV MS  the first picture comes MS ms after the open, as from a camera
//                                 that wakes before it sends (0 off)
//   download-state DEV           {"started","finished","stalled","failed","active"}
// A range without recordings is refused with -15; more than the device's
// download channels at once (4) with -14.
#pragma once

#include <atomic>
#include <mutex>
#include <sstream>
#include <string>

#include "orvalink/wire.h"

namespace devsim {

class Connection;
class Device;

struct DownloadModel {
    std::atomic<int> rate{16};
    std::atomic<long long> stallAfterMs{0};
    std::atomic<int> stallAtSecond{-1};  // second of the day where the frames stop (-1 off)
    std::atomic<int> stallOnceAtSecond{-1};  // the same for the next download that gets there only
    std::atomic<bool> zoneClock{false};
    std::atomic<bool> noEnd{false};
    std::atomic<int> failStatus{0};
    std::atomic<long long> failAfterMs{0};
    // The text of the failure's answer, when set (failTextM guards both).
    std::mutex failTextM;
    bool failTextSet = false;
    std::string failText;
    std::atomic<int> firstPictureAfterMs{0};
    std::atomic<int> maxActive{4};
    std::atomic<long long> started{0}, finished{0}, stalled{0}, failed{0};
    std::atomic<int> active{0};
};

void runDownload(Connection &conn, Device &dev, const orvalink::wire::Json &open, int channelArg);

// The control-port commands above; false when cmd is none of them (reply untouched).
bool handleDownloadControl(const std::string &cmd, Device &dev, std::istream &args, std::string &reply);

}  // namespace devsim
