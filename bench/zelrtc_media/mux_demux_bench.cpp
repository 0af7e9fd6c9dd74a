// Muxer -> demuxer, in process: H.264 frames of a 4 Mbit/s 25 fps stream are
// packetised by RtpMuxer (1200-byte FU-A packets), reordered (0 %, 5 %,
// 20 % of packets moved 1 to 8 places later), and fed to the receive side
// (RtpDemuxer: ACK bookkeeping, reorder queue, unpacker, frame assembly).
// Prints packets per second of one core for the receive side alone and for
// both sides together, next to a plain memcpy of the same bytes.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "tmr.h"
#include "zelrtc_config.h"
#include "zelrtc_rtp_demuxer.h"
#include "zelrtc_rtp_muxer.h"

using namespace zelrtc;
typedef std::vector<unsigned char> Bytes;

namespace {

struct Sink {
  std::vector<Bytes> packets;
  static void On(const unsigned char* p, int n, uint32_t, int, void* u, RtpMuxer*, Packet*) {
    static_cast<Sink*>(u)->packets.emplace_back(p, p + n);
  }
};

struct Count {
  uint64_t frames = 0, bytes = 0;
  static void OnFrame(const unsigned char*, int n, uint32_t, int, uint8_t, uint8_t, void* u) {
    Count* c = static_cast<Count*>(u);
    ++c->frames;
    c->bytes += uint64_t(n);
  }
  static void OnFeedback(int, const unsigned char*, int, int, void*) {}
};

Bytes Frame(uint32_t i, size_t n, bool key) {
  Bytes f{0, 0, 0, 1, uint8_t(key ? 0x65 : 0x41)};
  uint32_t x = i * 2654435761u + 1;
  for (size_t k = 0; k < n; ++k) {
    x = x * 1103515245u + 12345u;
    f.push_back(uint8_t((x >> 16) | 1));
  }
  // The wire trailer of a host frame without header part.
  f.insert(f.end(), {0, 0, 1, 0, 0});
  return f;
}

double Seconds(std::chrono::steady_clock::time_point a) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count();
}

std::vector<Bytes> Reorder(std::vector<Bytes> p, double share, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(0, 1);
  std::uniform_int_distribution<int> d(1, 8);
  for (size_t i = 1; i + 9 < p.size(); ++i)
    if (u(rng) < share) std::swap(p[i], p[i + size_t(d(rng))]);
  return p;
}

}  // namespace

int main() {
  Config::Instance().ResetForTests();
  const int frames = 3000;  // two minutes of video
  const size_t frameBytes = 4000000 / 8 / 25;
  Sink sink;
  RtpMuxer mux(&Sink::On, &sink, 0);
  if (mux.Init(96, "H264", 0, 1, 1200) != 0) return 1;
  std::vector<Bytes> frameData;
  for (int i = 0; i < frames; ++i) frameData.push_back(Frame(uint32_t(i), frameBytes, i % 50 == 0));
  auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < frames; ++i)
    mux.InputFrame(frameData[size_t(i)].data(), uint32_t(frameData[size_t(i)].size()), 5,
                   uint32_t(i * 40));
  const double muxSeconds = Seconds(t0);
  const std::vector<Bytes> packets = sink.packets;
  uint64_t totalBytes = 0;
  for (const Bytes& p : packets) totalBytes += p.size();
  printf("stream: %d frames, %zu packets, %.1f MB\n", frames, packets.size(), totalBytes / 1e6);
  printf("muxer alone: %.0f packets/s\n", double(packets.size()) / muxSeconds);

  // Reference: copying the same packet bytes once.
  Bytes dst(2000);
  uint64_t guard = 0;
  t0 = std::chrono::steady_clock::now();
  for (int r = 0; r < 20; ++r)
    for (const Bytes& p : packets) {
      memcpy(dst.data(), p.data(), p.size());
      guard += dst[p.size() / 2];
    }
  const double copySeconds = Seconds(t0) / 20;
  printf("memcpy of the same bytes: %.0f packets/s (%llu)\n", double(packets.size()) / copySeconds,
         (unsigned long long)(guard & 1));

  for (double share : {0.0, 0.05, 0.20}) {
    const std::vector<Bytes> in = Reorder(packets, share, 11);
    Count count;
    t0 = std::chrono::steady_clock::now();
    {
      RtpDemuxer demux(&Count::OnFrame, &Count::OnFeedback, &count, 1);
      demux.Init(96, "H264", 3000);
      for (const Bytes& p : in) demux.InputRtpPacket(p.data(), uint32_t(p.size()), 0);
    }
    const double s = Seconds(t0);
    const double rate = double(in.size()) / s;
    printf("reorder %2.0f%%: receive side %.0f packets/s, mux+demux %.0f packets/s, "
           "%llu of %d frames, %.1fx memcpy time%s\n",
           share * 100, rate, double(in.size()) / (s + muxSeconds),
           (unsigned long long)count.frames, frames, s / copySeconds,
           rate >= 200000 ? "" : "  (below the 200,000 target)");
  }
  return 0;
}
