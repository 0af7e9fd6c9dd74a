// Record card files as the export tool reads them from a camera's card: the
// root index, a channel's segment table, one frame file and its key-frame
// index (four chunks with 2-byte length prefixes), opened as a card, queried
// by month and day, and played through the reader to its end.
#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <ctime>
#include <mutex>
#include <string>

#include "card.h"
#include "format.h"
#include "fuzz_input.h"
#include "zelrecord/zelrecord.h"

namespace {

std::mutex g_m;
std::condition_variable g_cv;
bool g_done = false;

int onFrame(RecReaderHandle, const RecFrameInfo *info, int status) {
  if (status == ZELREC_CB_FRAME && info && info->pFrameData && info->iFrameLen > 0) {
    volatile uint8_t last = info->pFrameData[info->iFrameLen - 1];
    (void)last;
  }
  if (status != ZELREC_CB_FRAME) {
    std::lock_guard<std::mutex> l(g_m);
    g_done = true;
    g_cv.notify_all();
  }
  return 0;
}

// The card's CRCs made right, so mutations reach the checks behind them
// (inputs whose first byte is odd keep theirs, for the damaged-CRC paths).
void fixCrc(std::vector<uint8_t> &b, size_t at, size_t covered) {
  if (b.size() >= at + 4 && covered <= at) zelrecord::put32(&b[at], zelrecord::crc32(b.data() + at - covered, covered));
}
void fixCard(std::vector<uint8_t> &root, std::vector<uint8_t> &table, std::vector<uint8_t> &frames,
             std::vector<uint8_t> &keys) {
  fixCrc(root, 60, 60);
  fixCrc(table, 28, 28);
  for (size_t e = 32; e + 48 <= table.size(); e += 48) {
    const uint32_t crc = zelrecord::crc32(&table[e], 44);
    zelrecord::put32(&table[e + 44], crc);
  }
  fixCrc(frames, 28, 28);
  for (size_t r = 32; r + 40 <= frames.size();) {
    const uint32_t len = zelrecord::get32(&frames[r + 12]);
    if (len <= frames.size() - r - 40) zelrecord::put32(&frames[r + 28], zelrecord::crc32(&frames[r + 40], len));
    zelrecord::put32(&frames[r + 36], zelrecord::crc32(&frames[r], 36));
    if (len > frames.size() - r - 40) break;
    r += 40 + len;
  }
  fixCrc(keys, 28, 28);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz::Input in(data, size);
  const bool keepCrc = in.byte() & 1;
  const std::string root = fuzz::scratchDir() + "/card";
  const std::string ch = root + "/" + zelrecord::channelDirName(0);
  mkdir(root.c_str(), 0700);
  mkdir((root + "/REC").c_str(), 0700);
  mkdir(ch.c_str(), 0700);
  std::vector<uint8_t> rootIndex = in.chunk(), table = in.chunk(), frames = in.chunk(), keys = in.rest();
  if (!keepCrc) fixCard(rootIndex, table, frames, keys);
  // The frame file and key index carry the first table entry's file number.
  const uint32_t fileNo = table.size() >= 36 ? zelrecord::get32(&table[32]) : 1;
  fuzz::writeFile(root + "/record.zel", rootIndex.data(), rootIndex.size());
  fuzz::writeFile(ch + "/SEGMENTS.ZST", table.data(), table.size());
  fuzz::writeFile(ch + "/" + zelrecord::frameFileName(fileNo), frames.data(), frames.size());
  fuzz::writeFile(ch + "/" + zelrecord::keyIndexName(fileNo), keys.data(), keys.size());

  if (RecLibInit(root.c_str(), 0) == 0) {
    int status = 0, channels = 0, segments = 0, version = 0;
    RecLibGetStatus(&status, &channels, &segments, &version);
    const auto card = zelrecord::loadCard(root);
    int first = 0, last = 0;
    if (card && !card->segments.empty() && !card->segments[0].empty()) {
      first = card->segments[0].front().entry.first;
      last = card->segments[0].back().entry.last;
    }
    const time_t t = first;
    struct tm tm;
    if (localtime_r(&t, &tm)) {
      int mask = 0;
      RecLibQueryMonth(tm.tm_year + 1900, tm.tm_mon + 1, &mask);
      RecSegInfo *head = nullptr;
      int count = 0;
      if (RecLibQueryDay(0, tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, -1, &head, &count) == 0)
        RecLibFreeSegments(head);
    }
    int video = 0, audio = 0;
    RecLibGetStreamInfo(0, first, &video, &audio);
    {
      std::lock_guard<std::mutex> l(g_m);
      g_done = false;
    }
    if (RecReaderHandle r = RecLibOpenReader(first, last < first ? first : last, -1, onFrame)) {
      RecLibResume(r);
      std::unique_lock<std::mutex> l(g_m);
      g_cv.wait_for(l, std::chrono::seconds(5), [] { return g_done; });
      l.unlock();
      RecLibReleaseReader(r);
    }
  }
  RecLibUninit();
  return 0;
}
