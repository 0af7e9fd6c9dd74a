// Our packets against real peers: tshark dissects them as RTP H.264, H.265,
// G.711 (and AAC at the RTP level, tshark has no RFC 3640 dissector) without
// malformed packets, and FFmpeg receives an H.264 and an AAC stream we send
// to it from an SDP file and decodes them to the same pictures and samples as
// the source files. Each check skips when its tool is missing.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kit_util.h"
#include "testenv/temp_path.h"

extern char** environ;

using namespace kit_test;

namespace {

// Looks in three fixed directories, not in PATH, and the first executable match wins. An empty
// result is what the callers turn into a skip.
std::string FindTool(const char* name) {
  for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"}) {
    std::string p = std::string(dir) + "/" + name;
    if (access(p.c_str(), X_OK) == 0) return p;
  }
  return "";
}

// A pid of -1 marks a failed spawn. Finish closes out and reaps the process, so it must run once
// for each child that started.
struct Child {
  pid_t pid = -1;
  int out = -1;
};

Child Spawn(const std::vector<std::string>& args) {
  Child c;
  int fds[2];
  if (pipe(fds) != 0) return c;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  // Only standard output goes into the pipe. Standard error is inherited, so a tool's messages
  // appear in the test log and do not mix with the output that is parsed.
  posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
  posix_spawn_file_actions_addclose(&fa, fds[0]);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  std::vector<char*> argv;
  // The pointers refer to the strings in args, which live until posix_spawn returns. posix_spawn
  // does not search PATH, so args[0] has to be a full path.
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  if (posix_spawn(&c.pid, argv[0], &fa, nullptr, argv.data(), environ) != 0) c.pid = -1;
  posix_spawn_file_actions_destroy(&fa);
  // The parent must drop its copy of the write end; otherwise read would never report end of file
  // after the child exits.
  close(fds[1]);
  c.out = fds[0];
  return c;
}

// Collects the child's output until it exits or the deadline passes (then it
// is killed). Returns the exit status, or -1 on time-out.
int Finish(Child& c, std::string& out, int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  char buf[4096];
  for (;;) {
    const int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(
                             end - std::chrono::steady_clock::now())
                             .count());
    if (left <= 0) break;
    pollfd p{c.out, POLLIN, 0};
    // Zero is a time-out and a negative value an interrupted wait. Both go back to the top, where
    // the remaining time decides.
    if (poll(&p, 1, left) <= 0) continue;
    const ssize_t n = read(c.out, buf, sizeof buf);
    if (n <= 0) break;
    out.append(buf, size_t(n));
  }
  close(c.out);
  int status = 0;
  // WNOHANG returns 0 while the child is still running. It then gets up to 200 rounds of 10 ms,
  // about two seconds, to exit by itself.
  if (waitpid(c.pid, &status, WNOHANG) == 0) {
    // Still running: either it closed its output early or the time ran out.
    for (int i = 0; i < 200 && waitpid(c.pid, &status, WNOHANG) == 0; ++i) {
      // A poll without descriptors serves as a sleep.
      pollfd none{-1, 0, 0};
      poll(&none, 0, 10);
    }
    // If the loop above has reaped the child, this call returns -1 and not 0, so only a child that
    // is still running gets killed.
    if (waitpid(c.pid, &status, WNOHANG) == 0) {
      kill(c.pid, SIGKILL);
      waitpid(c.pid, &status, 0);
      return -1;
    }
  }
  // Death by a signal also gives -1, so a caller that compares with 0 sees every kind of failure.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Output is appended to out, so a caller that uses the same string for a second run has to clear
// it first.
int Run(const std::vector<std::string>& args, std::string& out, int timeoutMs = 60000) {
  Child c = Spawn(args);
  if (c.pid < 0) return -1;
  return Finish(c, out, timeoutMs);
}

struct TempDir {
  std::string path;
  TempDir() {
    std::string tPath = testenv::tempPath("rtppayload-XXXXXX");
    char* t = &tPath[0];
    // mkdtemp replaces the X characters in place, which is why it gets a writable string. On
    // failure path stays empty, and the destructor then removes nothing.
    path = mkdtemp(t) ? t : "";
  }
  ~TempDir() {
    if (path.empty()) return;
    std::string out;
    Run({"/bin/rm", "-rf", path}, out);
  }
  std::string File(const char* name) const { return path + "/" + name; }
};

Bytes ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// A pcap file of UDP datagrams (Ethernet, IPv4, UDP) from 127.0.0.1:5000 to :5004.
void WritePcap(const std::string& path, const std::vector<Bytes>& datagrams) {
  std::ofstream f(path, std::ios::binary);
  // Writes in host byte order. A pcap reader learns the order from the magic number that comes
  // first.
  auto put32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
  auto put16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
  put32(0xa1b2c3d4);
  put16(2);
  put16(4);
  put32(0);
  put32(0);
  put32(65535);
  put32(1);  // Ethernet
  uint32_t usec = 0;
  for (const Bytes& d : datagrams) {
    // The MAC addresses stay zero; only the EtherType 0x0800 is filled in.
    Bytes frame(14, 0);
    frame[12] = 0x08;  // IPv4
    Bytes ip(20, 0);
    const size_t total = 20 + 8 + d.size();
    // Version 4 with a header of five 32-bit words. Further down, 64 is the time to live and 17
    // the protocol number of UDP.
    ip[0] = 0x45;
    ip[2] = uint8_t(total >> 8);
    ip[3] = uint8_t(total);
    ip[8] = 64;
    ip[9] = 17;
    const uint8_t lo[4] = {127, 0, 0, 1};
    for (int i = 0; i < 4; ++i) ip[12 + i] = ip[16 + i] = lo[i];
    // The header checksum is summed while its own two bytes are still zero, as IPv4 demands.
    // Carries are folded back into 16 bits and the complement is stored, so this must come after
    // all other header fields are set.
    uint32_t sum = 0;
    for (int i = 0; i < 20; i += 2) sum += uint32_t(ip[i] << 8 | ip[i + 1]);
    while (sum >> 16) sum = (sum & 0xffff) + (sum >> 16);
    ip[10] = uint8_t(~sum >> 8);
    ip[11] = uint8_t(~sum);
    // 0x1388 is port 5000 and 0x138c is 5004. The length covers the 8 header bytes as well, and a
    // checksum of 0 means that none was computed, which IPv4 allows.
    Bytes udp{0x13, 0x88, 0x13, 0x8c, uint8_t((8 + d.size()) >> 8), uint8_t(8 + d.size()), 0, 0};
    const Bytes all = Cat({frame, ip, udp, d});
    put32(1700000000);
    put32(usec += 1000);
    put32(uint32_t(all.size()));
    put32(uint32_t(all.size()));
    f.write(reinterpret_cast<const char*>(all.data()), std::streamsize(all.size()));
  }
}

// Splits an Annex B stream into access units at access unit delimiters.
std::vector<Bytes> SplitAtAud(const Bytes& s, bool hevc) {
  std::vector<Bytes> out;
  size_t start = 0;
  // Starts at 4 so that the delimiter that opens the stream does not cut off an empty first unit.
  // Only four-byte start codes count as a cut.
  for (size_t i = 4; i + 4 < s.size(); ++i) {
    if (s[i] == 0 && s[i + 1] == 0 && s[i + 2] == 0 && s[i + 3] == 1) {
      const uint8_t h = s[i + 4];
      // The delimiter is NAL type 35 in H.265 and 9 in H.264, and the type sits at a different
      // place in the header byte: 0x46 >> 1 is 35, 0x09 & 0x1f is 9.
      const bool aud = hevc ? ((h >> 1) & 0x3f) == 35 : (h & 0x1f) == 9;
      if (aud) {
        out.emplace_back(s.begin() + long(start), s.begin() + long(i));
        start = i;
      }
    }
  }
  if (start < s.size()) out.emplace_back(s.begin() + long(start), s.end());
  return out;
}

std::vector<Bytes> PackStream(int pt, const char* name, const std::vector<Bytes>& frames,
                              uint32_t step) {
  std::vector<Bytes> all;
  Packets out;
  rtp_payload_handler h = PacketHandler();
  // One encoder serves all frames, so sequence numbers run on from 1000 across frame borders as in
  // a real stream. Packing each frame by itself would start them again every time.
  rtp_payload_encoder* e = rtp_payload_encode_create(pt, name, 1000, 0x1234, &h, &out);
  if (!e) return all;
  uint32_t ts = 0;
  for (const Bytes& f : frames) {
    rtp_payload_encode_input(e, f.data(), int(f.size()), ts, 0);
    ts += step;
  }
  rtp_payload_encode_destroy(e);
  return out.list;
}

// tshark prints one line for each packet that passes the filter, so this counts packets.
int CountLines(const std::string& s) {
  int n = 0;
  std::istringstream in(s);
  std::string line;
  while (std::getline(in, line))
    if (!line.empty()) ++n;
  return n;
}

// tshark over a pcap of our packets: no malformed packet, and every packet
// dissected by the payload dissector (when one is given).
void CheckWithTshark(const std::vector<Bytes>& packets, const std::string& decodeAs,
                     const std::string& payloadFilter) {
  const std::string tshark = FindTool("tshark");
  if (tshark.empty()) GTEST_SKIP() << "tshark is not installed (Debian package tshark)";
  TempDir dir;
  const std::string pcap = dir.File("kit.pcap");
  WritePcap(pcap, packets);
  // RTP has no fixed port, so tshark is told to read port 5004 as RTP. The optional decodeAs rule
  // then maps the payload type to a codec.
  std::vector<std::string> base = {tshark, "-n", "-r", pcap, "-d", "udp.port==5004,rtp"};
  if (!decodeAs.empty()) {
    base.push_back("-d");
    base.push_back(decodeAs);
  }
  std::string out;
  std::vector<std::string> a = base;
  a.insert(a.end(), {"-Y", "_ws.malformed || _ws.expert.severity >= error"});
  ASSERT_EQ(Run(a, out), 0);
  // The filter lets through only malformed packets and errors, so no line at all is the good
  // result.
  EXPECT_EQ(CountLines(out), 0) << out;
  out.clear();
  a = base;
  a.insert(a.end(), {"-Y", payloadFilter});
  ASSERT_EQ(Run(a, out), 0);
  // Here the filter passes what the payload dissector recognised, so every packet has to appear.
  // Without this check a stream that tshark did not understand would pass the first one.
  EXPECT_EQ(CountLines(out), int(packets.size())) << out;
}

bool Encode(const std::vector<std::string>& args) {
  std::string out;
  return Run(args, out) == 0;
}

std::vector<Bytes> H264Frames(const TempDir& dir, const std::string& ffmpeg, bool hevc) {
  const std::string file = dir.File(hevc ? "in.h265" : "in.h264");
  // The delimiters inserted by the bitstream filter are what SplitAtAud cuts at. Without B-frames,
  // decoding order equals display order, so timestamps that rise by a fixed step are right.
  std::vector<std::string> a = {ffmpeg, "-v", "error", "-y", "-f", "lavfi", "-i",
                                "testsrc=size=352x288:rate=25", "-frames:v", "30", "-g", "10",
                                "-bf", "0"};
  if (hevc)
    a.insert(a.end(), {"-c:v", "libx265", "-x265-params", "log-level=error", "-bsf:v",
                       "hevc_metadata=aud=insert", "-f", "hevc", file});
  else
    a.insert(a.end(), {"-c:v", "libx264", "-bsf:v", "h264_metadata=aud=insert", "-f", "h264",
                       file});
  // An ffmpeg without the encoder ends here with an empty list. The H.265 test skips on that,
  // while the H.264 tests fail on their frame count.
  if (!Encode(a)) return {};
  return SplitAtAud(ReadFile(file), hevc);
}

// A free even port whose odd neighbour is free too (FFmpeg takes both).
int FreePortPair() {
  for (int attempt = 0; attempt < 50; ++attempt) {
    int s = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    // The port is still 0 here, so the kernel picks a free one and getsockname tells which.
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    close(s);
    // Rounds down to even: 40001 becomes 40000, and then both 40000 and 40001 are tried. The first
    // socket is closed by now, so it does not block the test of its own port.
    int port = ntohs(a.sin_port) & ~1;
    bool ok = true;
    for (int p : {port, port + 1}) {
      int t = socket(AF_INET, SOCK_DGRAM, 0);
      sockaddr_in b{};
      b.sin_family = AF_INET;
      b.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      b.sin_port = htons(uint16_t(p));
      if (bind(t, reinterpret_cast<sockaddr*>(&b), sizeof b) != 0) ok = false;
      close(t);
    }
    if (ok && port > 1024) return port;
  }
  return -1;
}

// True once some process has a UDP socket bound to the port (/proc/net/udp).
bool PortBound(int port) {
  std::ifstream f("/proc/net/udp");
  std::string line;
  char want[8];
  // The file lists local addresses as hex address, colon, four upper-case hex digits, so port 5004
  // is looked up as ":138C".
  snprintf(want, sizeof want, ":%04X", port);
  // Skips the line with the column titles.
  std::getline(f, line);
  while (std::getline(f, line)) {
    std::istringstream in(line);
    std::string slot, local;
    in >> slot >> local;
    if (local.size() > 5 && local.substr(local.size() - 5) == want) return true;
  }
  return false;
}

// The decoded frames' hashes of a framemd5 listing.
std::vector<std::string> Hashes(const std::string& framemd5) {
  std::vector<std::string> out;
  std::istringstream in(framemd5);
  std::string line;
  while (std::getline(in, line)) {
    // Lines that start with # are the listing's header. In the others the hash is the last column,
    // after the last comma; a blank in front of it stays, but it does so in both lists that are
    // compared.
    if (line.empty() || line[0] == '#') continue;
    out.push_back(line.substr(line.rfind(',') + 1));
  }
  return out;
}

// Sends the packets to FFmpeg reading the SDP and compares the decoded frames
// with those of the reference file.
void CheckWithFfmpeg(const TempDir& dir, const std::string& ffmpeg, const std::string& sdpMedia,
                     const std::vector<Bytes>& packets, const std::string& reference,
                     const char* framesOption, int frames) {
  const int port = FreePortPair();
  ASSERT_GT(port, 0);
  const std::string sdp = dir.File("stream.sdp");
  {
    // The inner block closes the stream, so the file is complete on disk before FFmpeg opens it.
    std::ofstream f(sdp);
    std::string media = sdpMedia;
    // sdpMedia must contain the word PORT; without it find returns npos and replace throws.
    media.replace(media.find("PORT"), 4, std::to_string(port));
    f << "v=0\r\no=- 0 0 IN IP4 127.0.0.1\r\ns=kit\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\n" << media;
  }
  const std::string n = std::to_string(frames);
  // One decoding thread: frame threads would hold the last frames back until
  // an end of stream that a live stream never reaches.
  Child c = Spawn({ffmpeg, "-v", "error", "-protocol_whitelist", "file,udp,rtp", "-probesize",
                   "32", "-analyzeduration", "0", "-threads", "1", "-i", sdp, framesOption, n, "-f", "framemd5",
                   "-"});
  ASSERT_GT(c.pid, 0);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // Datagrams sent before FFmpeg has bound its port would be dropped, and the first of them carry
  // what the decoder needs to start.
  while (!PortBound(port) && std::chrono::steady_clock::now() < deadline) {
    pollfd none{-1, 0, 0};
    poll(&none, 0, 5);
  }
  ASSERT_TRUE(PortBound(port)) << "FFmpeg did not open its port";
  int s = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  to.sin_port = htons(uint16_t(port));
  for (size_t i = 0; i < packets.size(); ++i) {
    sendto(s, packets[i].data(), packets[i].size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    // Leave the receiver time to drain its socket, as a paced sender would.
    pollfd none{-1, 0, 0};
    poll(&none, 0, 1);
  }
  close(s);
  std::string got;
  // FFmpeg ends by itself once it has the requested number of frames. If packets are missing it
  // goes on waiting, and Finish kills it after 30 seconds and returns -1.
  const int rc = Finish(c, got, 30000);
  ASSERT_EQ(rc, 0) << "FFmpeg did not decode " << frames << " frames, only "
                    << Hashes(got).size();
  std::string want;
  // The reference is decoded by the same ffmpeg with the same frame limit, so the two hash lists
  // can differ only through the way over RTP.
  ASSERT_EQ(Run({ffmpeg, "-v", "error", "-i", reference, framesOption, n, "-f", "framemd5", "-"},
                want),
            0);
  const std::vector<std::string> g = Hashes(got), w = Hashes(want);
  // Checked on its own first, because two equally short or empty lists would also compare equal.
  ASSERT_EQ(int(g.size()), frames);
  EXPECT_EQ(g, w);
}

}  // namespace

TEST(PeerCheck, TsharkDissectsH264) {
  const std::string ffmpeg = FindTool("ffmpeg");
  if (ffmpeg.empty()) GTEST_SKIP() << "ffmpeg is not installed";
  TempDir dir;
  const std::vector<Bytes> frames = H264Frames(dir, ffmpeg, false);
  ASSERT_GT(frames.size(), 20u);
  // 3600 ticks are one frame: the 90 kHz RTP video clock divided by 25 frames a second.
  const std::vector<Bytes> pk = PackStream(96, "H264", frames, 3600);
  CheckWithTshark(pk, "rtp.pt==96,h264", "h264");
}

TEST(PeerCheck, TsharkDissectsH265) {
  const std::string ffmpeg = FindTool("ffmpeg");
  if (ffmpeg.empty()) GTEST_SKIP() << "ffmpeg is not installed";
  TempDir dir;
  const std::vector<Bytes> frames = H264Frames(dir, ffmpeg, true);
  if (frames.empty()) GTEST_SKIP() << "ffmpeg has no H.265 encoder";
  const std::vector<Bytes> pk = PackStream(98, "H265", frames, 3600);
  CheckWithTshark(pk, "rtp.pt==98,h265", "h265");
}

TEST(PeerCheck, TsharkDissectsG711AndAacRtp) {
  std::vector<Bytes> frames;
  for (int i = 0; i < 10; ++i) frames.push_back(Filler(160, uint8_t(i)));
  // 160 bytes of G.711 are 160 samples, so the step equals the size, 20 ms at 8 kHz. No decodeAs
  // rule is needed, since payload type 8 is a static assignment.
  CheckWithTshark(PackStream(8, "", frames, 160), "", "rtp.payload && rtp.p_type == 8");
  std::vector<Bytes> aac;
  // AU sizes run from 200 to 1550 bytes. The bytes are filler and not real AAC, which is enough
  // here because only the RTP level is looked at.
  for (int i = 0; i < 10; ++i) aac.push_back(Filler(size_t(200 + 150 * i), uint8_t(i)));
  CheckWithTshark(PackStream(97, "mpeg4-generic", aac, 1024), "",
                  "rtp.payload && rtp.p_type == 97");
}

TEST(PeerCheck, FfmpegDecodesOurH264Stream) {
  const std::string ffmpeg = FindTool("ffmpeg");
  if (ffmpeg.empty()) GTEST_SKIP() << "ffmpeg is not installed";
  TempDir dir;
  const std::vector<Bytes> frames = H264Frames(dir, ffmpeg, false);
  ASSERT_GT(frames.size(), 20u);
  const std::vector<Bytes> pk = PackStream(96, "H264", frames, 3600);
  // Asks for 25 of the 30 encoded frames, so FFmpeg can reach its count without needing the very
  // end of the stream.
  CheckWithFfmpeg(dir, ffmpeg,
                  "m=video PORT RTP/AVP 96\r\na=rtpmap:96 H264/90000\r\n"
                  "a=fmtp:96 packetization-mode=1\r\n",
                  pk, dir.File("in.h264"), "-frames:v", 25);
}

TEST(PeerCheck, FfmpegDecodesOurAacStream) {
  const std::string ffmpeg = FindTool("ffmpeg");
  if (ffmpeg.empty()) GTEST_SKIP() << "ffmpeg is not installed";
  TempDir dir;
  const std::string adts = dir.File("in.aac");
  ASSERT_TRUE(Encode({ffmpeg, "-v", "error", "-y", "-f", "lavfi", "-i",
                      "sine=frequency=440:sample_rate=48000", "-t", "1", "-ac", "2", "-c:a",
                      "aac", "-b:a", "96k", "-f", "adts", adts}));
  const Bytes s = ReadFile(adts);
  std::vector<Bytes> aus;
  for (size_t off = 0; off + 7 <= s.size();) {
    ASSERT_EQ(s[off], 0xff);
    // The 13-bit ADTS frame length is spread over three bytes: 2 bits, 8 bits and 3 bits. With 0,
    // 0x2e and 0xff that is 46 << 3 | 7 = 375, header included.
    const size_t len = size_t((s[off + 3] & 3) << 11 | s[off + 4] << 3 | s[off + 5] >> 5);
    // The length must cover at least the header. This also keeps the loop moving, as a length of 0
    // would never advance off.
    ASSERT_GE(len, 7u);
    ASSERT_LE(off + len, s.size());
    // Drops the 7-byte ADTS header, since the RTP payload carries bare access units and the SDP
    // gives the decoder its configuration.
    aus.emplace_back(s.begin() + long(off + 7), s.begin() + long(off + len));
    off += len;
  }
  // One second at 48000 samples and 1024 samples an AU gives about 47 units, enough for the 40
  // frames requested below.
  ASSERT_GT(aus.size(), 40u);
  const std::vector<Bytes> pk = PackStream(97, "mpeg4-generic", aus, 1024);
  // SizeLength 13 and IndexLength 3 describe the 16-bit AU headers of this payload format, and the
  // rate and channel count have to match what was encoded above.
  CheckWithFfmpeg(dir, ffmpeg,
                  "m=audio PORT RTP/AVP 97\r\na=rtpmap:97 mpeg4-generic/48000/2\r\n"
                  "a=fmtp:97 streamtype=5;profile-level-id=1;mode=AAC-hbr;config=1190;"
                  "SizeLength=13;IndexLength=3;IndexDeltaLength=3\r\n",
                  pk, adts, "-frames:a", 40);
}
