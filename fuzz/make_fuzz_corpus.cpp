// Writes the seed corpora under <dir>/<target>/ with the project's own
// writers: wire messages, cloud and push texts, RTP packets from the packers,
// libzelrtc link frames, reliable segments, signalling texts and IoT frames,
// a record card, MP4 files and firmware packages.
//   make_fuzz_corpus <corpus dir>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>


#include "MessageProto.pb.h"
#include "analytics/sensors_analytics.h"
#include "analytics/staging_file.h"
#include "orvalink/wire.h"
#include "quillmp4/mp4_reader.h"
#include "quillmp4/mp4_writer.h"
#include "rtppayload/rtp_payload.h"
#include "vidaplay/annexb.h"
#include "vidaplay/g711.h"
#include "vidaplay/test_source.h"
#include "vovare_frames.h"
#include "zelrecord/card_writer.h"
#include "tmr.h"
#include "zelrtc_datapack.h"
#include "zelrtc_media_metadata.h"
#include "zelrtc_p2p_transport.h"
#include <cjson/cJSON.h>
#include "zelrtc_rtp_stream.h"
#include "zelrtc_signaling_exchange.h"
#include "zelrtc_utils.h"

using Bytes = std::vector<uint8_t>;
using vidaplay::VideoCodec;

namespace {

// Builds sample inputs for fuzz targets and writes them under one corpus directory. Each generator
// assembles its bytes in memory, often with withMode() for a leading selector byte and chunk() for
// length-prefixed parts, and hands them to save(). Order matters in main(): mp4() comes before
// rtp() and mediaStreams(), which take the AAC frames it returns, and peers() before answers(),
// which reads two of its seeds back from disk. mp4(), recordCard() and analyticsStaging() share a
// temporary directory and clear their files out of it so that main() can remove it.
std::string g_dir;
int g_written = 0;

// Makes at most two directory levels, so the parent of g_dir must exist; mkdir just fails when a
// directory is already there. The ofstream is a temporary and closes at the end of its statement,
// which is why a later step can open a file saved by an earlier one. A file of the same name is
// truncated, so a rerun replaces seeds instead of adding to them.
void save(const std::string &target, const std::string &name, const Bytes &b) {
  const std::string d = g_dir + "/" + target;
  mkdir(g_dir.c_str(), 0755);
  mkdir(d.c_str(), 0755);
  std::ofstream(d + "/" + name, std::ios::binary).write(reinterpret_cast<const char *>(b.data()), long(b.size()));
  ++g_written;
}
Bytes text(const std::string &s) { return Bytes(s.begin(), s.end()); }
// An empty b still gives a one-byte seed. The braces in Bytes out{mode} matter: they make one
// element with that value, where parentheses would make a vector of mode zero bytes.
Bytes withMode(uint8_t mode, const Bytes &b) {
  Bytes out{mode};
  out.insert(out.end(), b.begin(), b.end());
  return out;
}
// Appends a 16-bit length, low byte first, then the bytes: 600 bytes are preceded by 58 02, and an
// empty b gives 00 00. Input over 65535 bytes is cut to that size, so the length and the bytes
// behind it still agree.
void chunk(Bytes &out, const Bytes &b) {
  const size_t n = b.size() > 0xFFFF ? 0xFFFF : b.size();
  out.push_back(uint8_t(n));
  out.push_back(uint8_t(n >> 8));
  out.insert(out.end(), b.begin(), b.begin() + long(n));
}
// A file that can't be opened gives an empty vector and no error, so a caller that chunks the
// result writes a part of length 0.
Bytes readFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
// Returns no frames when the encoder can't be set up for the codec. Callers rely on that: mp4()
// and mediaStreams() pass over such a codec, and rtp() leaves out the H.265 seed. The frames run
// at 25 per second, so 40 ms apart, which is the step used wherever times are written by hand
// below.
std::vector<vidaplay::testsrc::EncodedFrame> video(VideoCodec c, int n) {
  vidaplay::testsrc::TestVideoEncoder enc(c, 176, 144, 25, 10);
  return enc.ok() ? enc.encode(n) : std::vector<vidaplay::testsrc::EncodedFrame>();
}

// --- device wire protocol -------------------------------------------------
void wire() {
  using namespace orvalink::wire;
  // Starts with one zero byte, the selector; the messages are then appended back to back with no
  // separator, in the order a session would bring them, from the hello to the talk data.
  Bytes stream{0};
  auto add = [&](const Bytes &m) { stream.insert(stream.end(), m.begin(), m.end()); };
  add(buildMessage(HELLO, 0, std::string(R"({"proto":1,"nonce":"00112233445566778899aabbccddeeff","deviceId":"CAM1","serial":"S1","model":"M","type":"ipc"})")));
  add(buildMessage(LOGIN_RESULT, 1, std::string(R"({"status":0,"channels":4,"states":"1101","features":7})")));
  add(buildMessage(EVENT, 0, std::string(R"({"code":1001,"text":"alarm=1,channel=2"})")));
  add(buildMessage(RESPONSE, 2, std::string(R"({"packed":65793,"text":"<Response Stream=\"1\"/>"})")));
  add(buildMessage(MEDIA_HEADER, 3, std::string(R"({"video":{"codec":"H264","width":352,"height":288,"extra":"0000000167","fps":25,"bitrate":512},"audio":{"codec":"G711U","rate":8000,"bits":16,"channels":1,"frameSamples":320,"bitrate":64}})")));
  const auto frames = video(VideoCodec::H264, 2);
  for (const auto &f : frames) {
    MediaFrame m;
    m.dataType = 1;
    m.keyFlag = f.key;
    m.timeStamp = double(f.ptsMs);
    // The body starts as a zeroed area of the head's size, which is then encoded in place with the
    // frame's data appended behind it. payloadLength has to be set before the head is encoded, or
    // the head would state the wrong size.
    Bytes body(kMediaFrameHead);
    m.payloadLength = uint32_t(f.data.size());
    encodeMediaFrameHead(body.data(), m);
    body.insert(body.end(), f.data.begin(), f.data.end());
    add(buildMessage(MEDIA_FRAME, 3, body.data(), body.size()));
  }
  TalkData t;
  const Bytes pcm(160, 0xD5);
  t.sequence = 7;
  // Only a pointer is stored here, so pcm must stay alive until encodeTalkBody() has run.
  t.payload = pcm.data();
  t.payloadLength = uint32_t(pcm.size());
  const Bytes talk = encodeTalkBody(t);
  add(buildMessage(TALK_DATA, 4, talk.data(), talk.size()));
  save("wire", "stream", stream);
  save("wire", "search_answer", withMode(1, buildMessage(PROBE_ANSWER, 0, std::string(R"({"deviceId":"CAM1","model":"IPC","rtspPort":554,"port":8091,"dhcp":1,"ip":"127.0.0.1","mask":"255.0.0.0","gateway":"127.0.0.1","cloudId":"1001","token":"0a0b0c","feature":3})"))));
  // Carries nothing but the id, so a reader meets the port, address and token fields as absent.
  save("wire", "search_no_token", withMode(1, buildMessage(PROBE_ANSWER, 0, std::string(R"({"deviceId":"1"})"))));
  save("wire", "host_port", withMode(4, text("127.0.0.1:8091")));
}

// --- cloud and push -------------------------------------------------------
void cloud() {
  save("cloud", "device_list", withMode(0, text(R"([{"devId":"1001","devLoginUser":"admin","devLoginPassword":"x","devSn":"SN1"},{"devId":1002}])")));
  // 1e300 is a valid JSON number and a finite double but lies far outside each integer type. C++
  // leaves the conversion of such a double to an integer undefined, so a reader must check the
  // range first.
  save("cloud", "device_list_huge_id", withMode(0, text(R"([{"devId":1e300}])")));
  save("cloud", "user_info", withMode(1, text(R"({"userName":"u","userId":42,"id":"7"})")));
  save("cloud", "answer", withMode(2, text(R"({"code":200,"msg":"ok","data":{"expires_in":7200}})")));
  save("cloud", "answer_huge_code", withMode(2, text(R"({"code":1e300})")));
  save("cloud", "xml", withMode(3, text(R"(<Response Stream="1" TimeSliceInfo='0,3600' Time="202401" RecordData="0101"/>)")));
  save("cloud", "talk", withMode(4, text("audiotype=0,samplerate=8000,bits=16,channels=1,")));
  save("cloud", "key", withMode(5, text("1001-CH-3")));
  // Serialises a protobuf message around the JSON body and puts selector 1 in front. The
  // body_repeated_key seed below doesn't go through it: with selector 0 it is the bare JSON text.
  auto frame = [](const std::string &id, const std::string &body) {
    MessageData m;
    m.set_msgid(id);
    m.set_msgtype(MessageData::MSG);
    m.set_msgbody(body);
    const std::string s = m.SerializeAsString();
    return withMode(1, Bytes(s.begin(), s.end()));
  };
  save("push", "purchase", frame("m1", R"({"biz":"pc_flow_commodity_purchase_notice","data":{"deviceSn":"SN1","deviceId":"1001"}})"));
  save("push", "channels", frame("m2", R"({"biz":"res_get_device_channel_info","data":{"deviceChannels":[{"devId":"1002-CH-1","devChName":"Door"}]}})"));
  save("push", "modify", frame("m3", R"({"biz":"res_modify_device_channel_info","data":{"code":200,"msg":"ok"}})"));
  save("push", "body_repeated_key", withMode(0, text(R"({"a":{},"a":{}})")));
}

// --- device answer texts (as devsim answers the calendar commands) --------
void deviceText() {
  // One character for each minute of the day, 24 * 60 = 1440. Indexes 60 to 119 are 01:00 to 02:00
  // and 600 to 639 are 10:00 to 10:40, the same two ranges that the slice texts below spell out.
  // Change both together if the two forms are to go on describing one day.
  std::string map(1440, 'C');
  for (int m = 60; m < 120; ++m) map[size_t(m)] = 'A';
  for (int m = 600; m < 640; ++m) map[size_t(m)] = 'D';
  const std::string minuteMap = R"(<RESPONSE_PARAM ChannelId="0" Time="20240105" Stream=")" + map + R"("/>)";
  const std::string slices = R"(<RESPONSE_PARAM ChannelId="0" Time="20240105" TimeSliceInfo="01:00:00-02:00:00-A,10:00:00-10:40:00-D"/>)";
  save("device_text", "minute_map", withMode(0, text(minuteMap)));
  save("device_text", "slices", withMode(1, text(slices)));
  // Cloud answers carry the attribute's value in the cloud half's record.
  save("device_text", "cloud_minute_map", withMode(2, text(map)));
  save("device_text", "cloud_slices", withMode(3, text("01:00:00-02:00:00-A,10:00:00-10:40:00-D")));
  // The two paths start at 010000 and 100000, in line with the ranges above, and both lengths come
  // to 64000 per unit of duration: 3840000 / 60 and 2560000 / 40.
  const std::string files = "<RESPONSE_PARAM FileCount=\"2\" Page=\"0\">\n"
                            "<File FilePath=\"/mnt/sd/20240105/010000.zfr\" FileLength=\"3840000\" FileDuration=\"60\"/>\n"
                            "<File FilePath=\"/mnt/sd/20240105/100000.zfr\" FileLength=\"2560000\" FileDuration=\"40\"/>\n"
                            "</RESPONSE_PARAM>";
  save("device_text", "record_files_query", withMode(4, text(files)));
  save("device_text", "time_slice", withMode(5, text("20240105|01:00:00-02:00:00-A")));
  save("device_text", "record_files", withMode(6, text(files)));
  save("device_text", "system_config",
       withMode(7, text(R"(<RESPONSE_PARAM SystemConfigString="DeviceName=CAM9;Channels=4;Version=V1.0.0-sim"/>)")));
  save("device_text", "cloud_capability",
       withMode(0x11, text(R"(<DevId>1001</DevId><RESPONSE_PARAM CapabilityV2List="ptz=1,talk=1,sd=1"/>)")));
}

// --- RTP ------------------------------------------------------------------
Bytes packetise(int pt, const char *name, const std::vector<Bytes> &units, int selector) {
  // Holds the state for the three callbacks. They are lambdas without captures, so that they
  // convert to plain function pointers, and reach this object through the void pointer given to
  // the encoder.
  struct Sink {
    Bytes out;
    Bytes buf;
  } sink;
  rtp_payload_handler h{};
  // Lends out the same buffer for each packet. A new request may move or clear it, so this works
  // only while the encoder finishes with one packet before it asks for the next; the packet
  // callback copies the bytes out at once.
  h.alloc = [](void *p, int bytes) -> void * {
    auto *s = static_cast<Sink *>(p);
    s->buf.assign(size_t(bytes), 0);
    return s->buf.data();
  };
  // Nothing to release, as the vector in Sink owns the memory.
  h.free = [](void *, void *) {};
  h.packet = [](void *p, const void *data, int bytes, uint32_t, int) {
    auto *s = static_cast<Sink *>(p);
    chunk(s->out, Bytes(static_cast<const uint8_t *>(data), static_cast<const uint8_t *>(data) + bytes));
    return 0;
  };
  rtp_payload_encoder *e = rtp_payload_encode_create(pt, name, 100, 0x1234, &h, &sink);
  // The result is then wholly empty, without even the selector byte.
  if (!e) return {};
  uint32_t ts = 0;
  // The step is added before the call, so the first unit has timestamp 3600 and the second 7200.
  // 3600 is one frame at 25 per second on RTP's 90 kHz video clock (90000 / 25); audio units get
  // the same step.
  for (const Bytes &u : units) rtp_payload_encode_input(e, u.data(), int(u.size()), ts += 3600, 0);
  rtp_payload_encode_destroy(e);
  return withMode(uint8_t(selector), sink.out);
}
void rtp(const std::vector<Bytes> &aacFrames) {
  // The call names no encoder, so it is made before packetise() creates the first one.
  rtp_packet_setsize(600);  // fragmentation units as well as single units
  std::vector<Bytes> h264, h265;
  for (const auto &f : video(VideoCodec::H264, 3)) h264.push_back(f.data);
  for (const auto &f : video(VideoCodec::H265, 3)) h265.push_back(f.data);
  save("rtp", "h264", packetise(96, "H264", h264, 0));
  if (!h265.empty()) save("rtp", "h265", packetise(98, "H265", h265, 1));
  if (!aacFrames.empty()) save("rtp", "aac", packetise(97, "mpeg4-generic", aacFrames, 3));
  Bytes pcm(320);
  // The product wraps at 8 bits, so index 7 gives 259 - 256 = 3. As 37 is odd, the first 256
  // entries take each byte value once, and both G.711 decoders see their full input range.
  for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = uint8_t(i * 37);
  // Payload types 0 and 8 are statically assigned to PCMU and PCMA in RTP, so no encoding name is
  // passed. The types from 96 up are dynamic and need one.
  save("rtp", "pcmu", packetise(0, nullptr, {pcm}, 4));
  save("rtp", "pcma", packetise(8, nullptr, {pcm}, 5));
}

// --- libzelrtc and IoT ----------------------------------------------------
void peers() {
  using namespace zelrtc;
  unsigned char buf[2048];
  unsigned pos = 0;
  unsigned char ext[256];
  unsigned extLen = 0;
  // The items are written before any header because the header states their total length. That
  // length goes into one byte, so the items together may not pass 255 bytes. The casts below fix
  // the type of each number and with it the Write that is called.
  ExtHelper::Write(ext, extLen, kTagSessionId, std::string("session-1"));
  ExtHelper::Write(ext, extLen, kTagSequence, (unsigned int)42);
  ExtHelper::Write(ext, extLen, kTagHeartbeatStamp, (unsigned long long)123456789);
  ExtHelper::Write(ext, extLen, kTagEnciphered, (unsigned char)1);
  // sizeof counts the terminating zero, so the uses below take one off: the array has 17 bytes and
  // the payload 16.
  const char payload[] = "{\"type\":\"hello\"}";
  // The header writers start a frame at buf; frames are appended to `frames`.
  Bytes frames;
  auto flush = [&] {
    frames.insert(frames.end(), buf, buf + pos);
    pos = 0;
  };
  // The first of four frames that cover each mix of items and payload: both, payload only, items
  // only, and neither. After a header call pos stands just behind the header, which is where the
  // copies go.
  FullHeader(buf, pos, 7, uint8_t(extLen), unsigned(sizeof payload - 1));
  std::memcpy(buf + pos, ext, extLen);
  pos += extLen;
  std::memcpy(buf + pos, payload, sizeof payload - 1);
  pos += sizeof payload - 1;
  flush();
  WithoutExtHeader(buf, pos, 5, 4);
  std::memcpy(buf + pos, "ping", 4);
  pos += 4;
  flush();
  WithoutPayloadHeader(buf, pos, 6, uint8_t(extLen));
  std::memcpy(buf + pos, ext, extLen);
  pos += extLen;
  flush();
  Header(buf, pos, 2);
  flush();
  save("zelrtc_frames", "frames", withMode(0, frames));
  save("zelrtc_frames", "url", withMode(3, text("udp://user:pw@127.0.0.1:3478/path?relay_token=abc&x=1")));

  // Reliable segments as the sender cuts a message.
  struct Host : ReliableHost {
    unsigned ReliableConnId() const override { return 7; }
    bool ReliableIsPNP() const override { return false; }
    int ReliableHandOver(const unsigned char *, unsigned) override { return -1; }
    void ReliableDeliver(const unsigned char *, unsigned) override {}
  } host;
  struct Link : ReliableLink {
    // Keeps each segment as a chunk of its own, so that the boundaries survive. It is used twice:
    // for the reliable seed, and later to wrap the same segments in tunnel frames.
    Bytes out;
    int SendReliable(const unsigned char *d, unsigned n) override {
      chunk(out, Bytes(d, d + n));
      return 0;
    }
  } link;
  DataPack pack(&host, 64 * 1024);
  Bytes message(5000);
  for (size_t i = 0; i < message.size(); ++i) message[i] = uint8_t(i);
  // Both messages go through the same pack, 5000 bytes and then 10, so the second is cut with
  // whatever state the first one left.
  pack.Input(message.data(), unsigned(message.size()), &link);
  pack.Input(message.data(), 10, &link);
  save("zelrtc_frames", "reliable", withMode(1, link.out));

  // Signalling texts as this side sends them.
  static std::vector<std::pair<int, std::string>> sent;
  struct Quiet : SignalingSink {
    int IncomingHandshake(const std::string &, const std::string &, const std::string &, const std::string &,
                          const std::string &, const std::string &, const std::string &, int, int, int, int, int,
                          int, std::vector<RelayNode> *, const std::string &, int, ZELRTC_MediaMetadata *,
                          int) override { return 0; }
    int SetEndpointInfo(unsigned int, const std::string &, const std::string &) override { return 0; }
    int AddCandidates(const std::string &, const std::string &, const std::string &, const std::string &) override {
      return 0;
    }
    int UpdateTURN(const std::string &, const std::string &, const std::string &, std::vector<RelayNode> *,
                   const std::string &, int) override { return 0; }
    void PostSignalingEvent(void *, int, int, const unsigned char *, unsigned int) override {}
  } sink;
  SignalingExchange x(&sink);
  // The lambda captures nothing and can reach sent only because that vector is static. The text is
  // copied using the given length, so it doesn't depend on a terminator or on the buffer staying
  // valid after the call.
  x.SetExternalSender(
      [](unsigned char type, const char *t, unsigned int n, const char *, const char *, void *) {
        sent.emplace_back(type, std::string(t, n));
      },
      nullptr, nullptr, nullptr);
  std::vector<RelayNode> relays(1);
  relays[0].host = "127.0.0.1";
  relays[0].port = 3478;
  relays[0].network = 1;
  std::vector<RelayNode> sentRelays;
  // The four Send calls must stay in this order and send one text each, because the loop that
  // saves them takes the selector from a text's place in sent. A fifth text would get 4 % 4 = 0
  // and be read as an offer.
  x.SendOffer(9, "peer-1", "route", "relay-a", "relay-b", "v=0\r\n", 1, &relays, "token", 2, nullptr, 0, false,
              false, &sentRelays);
  x.SendAnswer("peer-1", "route", "relay-a", "relay-b", "v=0\r\n", &relays, nullptr, 0);
  x.SendCandidates("peer-1", "route", "candidate:1 1 udp 1 127.0.0.1 5000 typ host");
  x.SendTURN("peer-1", "route", 1, &relays, "token", 2);
  // Offer 0, answer 1, candidates 2, TURN 3 in the harness's selector.
  for (size_t i = 0; i < sent.size(); ++i)
    save("zelrtc_signal", "sent" + std::to_string(i), withMode(uint8_t(i % 4), text(sent[i].second)));
  save("zelrtc_signal", "config",
       withMode(4, text(R"({"relay":[{"ip":"127.0.0.1","port":3478,"network":1,"domain":"relay.local"}],"nat":[{"ip":"127.0.0.1","port":3479}]})")));

  // A media channel's RTP (video and audio) as a pushing stream sends it,
  // the NACK body it makes for lost packets, and its loss report.
  {
    test_clock_enable(1000000);
    // One object fills both roles the stream takes, its context and its channel, and so is passed
    // to the constructor twice. It is declared before push and is therefore destroyed after it.
    struct Owner : ConnectionContext, RtpStream::StreamChannel {
      Bytes records;
      void RtpPacket(const std::string &, const unsigned char *p, int n, uint32_t, int, bool) override {
        // A record is one kind byte, a two-byte length and the body. Kind 0 is an RTP packet;
        // kinds 2, 3 and 4 are added below for the NACK, the report and an empty body.
        records.push_back(0);
        chunk(records, Bytes(p, p + n));
      }
      void RtpFeedback(int, const std::string &, const unsigned char *, int, int) override {}
    } owner;
    ZELRTC_MediaMetadata m;
    // Fields not set below stay 0 because of this. strncpy also fills the rest of its 35 bytes
    // with zeros when the id is shorter.
    std::memset(&m, 0, sizeof m);
    std::strncpy(m.streamId, "cam", 35);
    m.direction = 1;
    m.ssrc = 1000;
    m.videoEnable = 1;
    m.videoCodec = 1;
    m.videoPt = 96;
    m.videoBitrate = 2000;
    m.audioEnable = 1;
    m.audioCodec = 1;
    m.audioPt = 8;
    m.audioFreq = 8000;
    m.audioChannels = 1;
    RtpStream push(&owner, &owner, m, false);
    push.Start();
    const auto v = video(VideoCodec::H264, 3);
    // Frame i is stamped i * 40 ms, so the three frames stand at 0, 40 and 80, and the audio
    // packet after them at 40.
    for (size_t i = 0; i < v.size(); ++i)
      push.EncodeMediaPacket(1, v[i].data.data(), uint32_t(v[i].data.size()), 0, 0, uint32_t(i * 40));
    const Bytes g(160, 0xD5);
    push.EncodeMediaPacket(4, g.data(), uint32_t(g.size()), 0, 0, 40);
    unsigned char nack[64];
    const unsigned char lost[] = {0, 3, 0, 4, 0, 9};
    const int n = push.MakeNACK(lost, int(sizeof lost), 96, nack, int(sizeof nack));
    // Works on a copy so that owner.records goes on holding nothing but RTP packets. The loops
    // that wrap them in type 6 frames skip the kind byte without looking at it, so a NACK or
    // report in there would be sent as media.
    Bytes records = owner.records;
    // If no NACK was made, this record and the type 7 frames further down are left out, as they
    // test the same n.
    if (n > 0) {
      records.push_back(2);
      chunk(records, Bytes(nack, nack + n));
    }
    std::string report;
    push.StatLossRate(report);
    records.push_back(3);
    chunk(records, text(report));
    records.push_back(4);
    chunk(records, Bytes());
    save("zelrtc_rtp", "stream", records);

    // The same packets as a relay carries them, between a heartbeat, a
    // metadata message, a NACK, a report and a transport change.
    Bytes relay;
    // Writes the items first to learn their length, picks the header that fits what is present,
    // and appends the finished frame to relay. As relay is captured by reference, what it holds
    // when save() is called decides which frames a seed contains.
    auto frame = [&](uint8_t type, const std::vector<std::pair<uint8_t, std::string>> &items, const Bytes &body) {
      unsigned char e[255];
      unsigned n = 0;
      for (const auto &it : items) ExtHelper::Write(e, n, it.first, it.second);
      // Leaves 16 bytes for the header. The true length is known only once pos has moved past
      // header, items and body, so just the bytes up to pos are appended.
      std::vector<unsigned char> f(16 + n + body.size());
      unsigned pos = 0;
      if (n && !body.empty()) FullHeader(f.data(), pos, type, uint8_t(n), unsigned(body.size()));
      else if (n) WithoutPayloadHeader(f.data(), pos, type, uint8_t(n));
      else if (!body.empty()) WithoutExtHeader(f.data(), pos, type, unsigned(body.size()));
      else Header(f.data(), pos, type);
      std::memcpy(f.data() + pos, e, n);
      pos += n;
      if (!body.empty()) std::memcpy(f.data() + pos, body.data(), body.size());
      pos += unsigned(body.size());
      relay.insert(relay.end(), f.begin(), f.begin() + pos);
    };
    frame(2, {{kTagPeerRelayId, "relay-b"}}, Bytes());
    frame(4, {}, text(R"([{"streamId":"cam0","direction":1,"videoEnable":1,"videoCodec":1,"videoPt":96,"ssrc":4001}])"));
    // Walks the records by their length. With 00 58 02 at i, n is 0x58 + 0x02 * 256 = 600, the
    // body starts at i + 3 and the next record at i + 603. The loop needs three readable bytes to
    // go on, so it ends at the end of the records.
    for (size_t i = 0; i + 3 <= owner.records.size();) {
      const size_t n = owner.records[i + 1] | (owner.records[i + 2] << 8);
      frame(6, {{kTagStreamId, "cam0"}}, Bytes(owner.records.begin() + long(i + 3), owner.records.begin() + long(i + 3 + n)));
      i += 3 + n;
    }
    // The NACK names cam1 while the media is for cam0: packets are asked back on the stream this
    // side publishes, not on the one it receives.
    if (n > 0) frame(7, {{kTagStreamId, "cam1"}}, Bytes(nack, nack + n));
    frame(12, {{kTagStreamId, "cam0"}}, text(report));
    frame(8, {}, text(R"({"transport":"udp"})"));
    frame(11, {}, Bytes());
    save("zelrtc_relay", "frames", relay);
    // The P2P tunnel carries the same frame types, and reliable segments as
    // type 3.
    for (size_t i = 0; i + 2 <= link.out.size();) {
      // Segments in link.out have no kind byte, so the length is at i, the body at i + 2, and the
      // step is 2 + n, not the 3 + n of the RTP records. relay hasn't been cleared, so this seed
      // is the relay one with these frames behind it.
      const size_t n = link.out[i] | (link.out[i + 1] << 8);
      frame(3, {}, Bytes(link.out.begin() + long(i + 2), link.out.begin() + long(i + 2 + n)));
      i += 2 + n;
    }
    save("zelrtc_p2p", "frames", relay);

    // A live server's answers as the live test server gives them (publish
    // and subscribe answers with the stream id and message name items, the
    // subscribed stream's metadata as the library writes it), then the
    // subscribed stream's RTP, a NACK for the published one, a report, a
    // key-frame request and a heartbeat.
    relay.clear();
    ZELRTC_MediaMetadata sub = m;
    std::strncpy(sub.streamId, "cam0", 35);
    // The item taken from the array still belongs to it, so only the array is deleted, while the
    // printed text is freed separately, after it has been copied into metaJson. When either step
    // fails the metadata becomes an empty object, and the frame below is valid JSON all the same.
    cJSON *array = MediaMetadata::MediaMetadataToJson(&sub, nullptr);
    char *metaText = array ? cJSON_PrintUnformatted(cJSON_GetArrayItem(array, 0)) : nullptr;
    const std::string metaJson = metaText ? metaText : "{}";
    cJSON_free(metaText);
    cJSON_Delete(array);
    // The items name the stream and the message, and the body holds the answer. Publishing uses
    // cam1 and subscribing cam0, and the frames after these keep to that split.
    frame(32, {{kTagStreamId, "cam1"}, {kTagSubject, "publish"}},
          text(R"({"error":589824,"msg":"ok","url":"zrtc://127.0.0.1:9?streamId=cam1"})"));
    frame(33, {{kTagStreamId, "cam0"}, {kTagSubject, "subscribe"}},
          text(R"({"error":655360,"msg":"ok","metadata":)" + metaJson + "}"));
    for (size_t i = 0; i + 3 <= owner.records.size();) {
      const size_t n = owner.records[i + 1] | (owner.records[i + 2] << 8);
      frame(6, {{kTagStreamId, "cam0"}}, Bytes(owner.records.begin() + long(i + 3), owner.records.begin() + long(i + 3 + n)));
      i += 3 + n;
    }
    if (n > 0) frame(7, {{kTagStreamId, "cam1"}}, Bytes(nack, nack + n));
    frame(12, {{kTagStreamId, "cam0"}}, text(report));
    frame(37, {{kTagStreamId, "cam1"}}, Bytes());
    frame(2, {}, Bytes());
    save("zelrtc_live", "frames", relay);
    push.Stop();
  }

  using namespace vovare;
  std::vector<unsigned char> iot, f;
  // f is reused, and all of it is appended after each call, so each call has to leave only its own
  // frame there. The payload lengths are given by hand and must match the literals: {"cmd":1} has
  // 9 characters.
  EncodeFullFrame(f, 3, AppMessageItems(1, "SN1", "gw-1", "msg-1", 1, 1), "{\"cmd\":1}", 9);
  iot.insert(iot.end(), f.begin(), f.end());
  EncodeFullFrame(f, 4, DeviceMessageItems("user-1", "gw-2", 'g', "msg-2"), "{\"ack\":1}", 9);
  iot.insert(iot.end(), f.begin(), f.end());
  EncodeFullFrame(f, 8, PeerMessageItems("peer-1", "gw-3", "msg-3", 0), "hi", 2);
  iot.insert(iot.end(), f.begin(), f.end());
  save("iot", "frames", Bytes(iot.begin(), iot.end()));
  // Access server answers as the stub server gives them: the app's and the
  // device's handshake answers, then a server message.
  std::vector<unsigned char> server;
  // Both answers go out as type 1 with no items; only the JSON tells the app's, with its
  // sessionId, from the device's, with its heartbeat.
  for (const char *answer : {R"({"error":65536,"sessionId":"sess-1"})", R"({"error":65536,"heartbeat":15000})"}) {
    EncodeFullFrame(f, 1, FrameItems(), answer, unsigned(std::strlen(answer)));
    server.insert(server.end(), f.begin(), f.end());
  }
  EncodeFullFrame(f, 5, FrameItems(), "{\"notice\":1}", 12);
  server.insert(server.end(), f.begin(), f.end());
  save("iot", "server", Bytes(server.begin(), server.end()));
}

// --- files ----------------------------------------------------------------
std::vector<Bytes> mp4(const std::string &tmp) {
  using namespace quillmp4;
  // Filled only from the H.264 file. If that codec or its file isn't available the list is
  // returned empty, and the callers leave out their AAC seeds.
  std::vector<Bytes> aac;
  for (VideoCodec c : {VideoCodec::H264, VideoCodec::H265}) {
    const auto v = video(c, 12);
    if (v.empty()) continue;
    vidaplay::VideoParams vp;
    vp.codec = c;
    vp.width = 176;
    vp.height = 144;
    vp.frameRate = 25;
    vidaplay::AudioParams ap;
    ap.codec = vidaplay::AudioCodec::G711A;
    ap.sampleRate = 8000;
    ap.channels = 1;
    ap.bitsPerSample = 16;
    const std::string path = tmp + (c == VideoCodec::H264 ? "/h264.mp4" : "/h265.mp4");
    Mp4Writer w;
    // One codec failing to open doesn't end the loop; the other still gets its file.
    if (!w.open(path, vp, ap)) continue;
    Bytes g(320, 0xD5);
    int64_t audioMs = 0;
    for (const auto &f : v) {
      w.writeVideo(f.data.data(), f.data.size(), f.ptsMs, f.key);
      // Audio is written until it has caught up with the video frame. 320 bytes of G.711 at 8000
      // samples per second last 40 ms, the same as a frame, so one block follows each frame: 0
      // after 0, 40 after 40.
      while (audioMs <= f.ptsMs) {
        w.writeAudio(g.data(), g.size(), audioMs);
        audioMs += 40;
      }
    }
    // The writer is closed before the file is read back, so that the seed is the finished file.
    w.close();
    const Bytes file = readFile(path);
    save("mp4", c == VideoCodec::H264 ? "h264_g711" : "h265_g711", file);
    Mp4Reader r;
    if (c == VideoCodec::H264 && r.open(path)) {
      Mp4Frame f;
      // The audio that comes back is taken as AAC behind a 7-byte ADTS header, which is cut off
      // because RTP and the recording streams want the bare frame. Frames with nothing behind the
      // header are passed over, and four are enough for the callers.
      while (r.readFrame(&f))
        if (!f.isVideo && f.data.size() > 7 && aac.size() < 4) aac.emplace_back(f.data.begin() + 7, f.data.end());
    }
    unlink(path.c_str());
  }
  return aac;
}

// Streams for the two recording harnesses (see fuzz_media_input.h): camera
// frames from our encoder with G.711, AAC or no audio between them, a key
// frame followed only by audio, and a clock that jumps.
void mediaFrame(Bytes &out, uint8_t flags, uint16_t step, const Bytes &frame) {
  // The entry is a flags byte, a 16-bit time step with the low byte first, and the frame as a
  // chunk. Callers set bit 0 for video and bit 1 for a key frame. The step counts from the entry
  // before it, so 0 means the same moment.
  out.push_back(flags);
  out.push_back(uint8_t(step));
  out.push_back(uint8_t(step >> 8));
  chunk(out, frame);
}
void mediaStreams(const std::vector<Bytes> &aacFrames) {
  for (VideoCodec c : {VideoCodec::H264, VideoCodec::H265}) {
    const auto v = video(c, 12);
    if (v.empty()) continue;
    const bool h265 = c == VideoCodec::H265;
    const Bytes g711(320, 0xD5);
    // Taken from the first frame, so that frame must be a key frame carrying its parameter sets.
    // They go only into the mp4_export seeds.
    const Bytes parameterSets = vidaplay::extractParameterSets(v[0].data.data(), v[0].data.size(), c);
    for (int audio : {0, 1, 3}) {
      if (audio == 3 && aacFrames.empty()) continue;
      // Bit 0 is the codec, the audio kind starts at bit 1, and 8 is added for AAC. H.264 with
      // G.711 gives 0 | 2 = 2, and H.265 with AAC gives 1 | 6 | 8 = 15.
      const uint8_t stream = uint8_t((h265 ? 1 : 0) | (audio << 1) | (audio == 3 ? 8 : 0));
      Bytes frames;
      size_t a = 0;
      for (size_t i = 0; i < v.size(); ++i) {
        mediaFrame(frames, uint8_t(1 | (v[i].key ? 2 : 0)), i ? 40 : 0, v[i].data);
        // The AAC list has at most four frames for twelve video frames, so the index wraps round.
        // An empty list never gets here, which keeps the remainder from dividing by zero.
        if (audio) mediaFrame(frames, 0, 0, audio == 3 ? aacFrames[a++ % aacFrames.size()] : g711);
      }
      const std::string name = std::string(h265 ? "h265" : "h264") + (audio == 0 ? "" : audio == 1 ? "_g711" : "_aac");
      save("record_stream", name, withMode(stream, frames));
      // The export seed has the same frames behind a longer start: the stream byte, the frame rate
      // of 25, and the parameter sets as a chunk.
      Bytes exported{stream, 25};
      chunk(exported, parameterSets);
      exported.insert(exported.end(), frames.begin(), frames.end());
      save("mp4_export", name, exported);
    }
    // One key frame, then only audio from 80 ms on; and a clock set forward
    // by two hours and back by one between key frames.
    Bytes lone;
    mediaFrame(lone, 3, 0, v[0].data);
    // The first audio entry comes 80 ms after the key frame and the rest follow at 40 ms, so the
    // last of the eight is at 80 + 7 * 40 = 360 ms.
    for (int i = 0; i < 8; ++i) mediaFrame(lone, 0, i ? 40 : 80, g711);
    Bytes jumps;
    for (size_t i = 0; i < v.size(); ++i) {
      // A step has only 16 bits, at most 65535, so the jumps also set a code in bits 2 and 3 of
      // the flags. Frame 4 gets 2 << 2 = 8 with step 120, and frame 8 gets 1 << 2 = 4 with step
      // 60000. The other frames have code 0 and the usual 40.
      const uint8_t time = i == 4 ? 2 << 2 : i == 8 ? 1 << 2 : 0;
      const uint16_t step = i == 4 ? 120 : i == 8 ? 60000 : 40;
      mediaFrame(jumps, uint8_t(1 | (v[i].key ? 2 : 0) | time), step, v[i].data);
      mediaFrame(jumps, 16, 0, g711);
    }
    const uint8_t withG711 = uint8_t((h265 ? 1 : 0) | (1 << 1));
    for (const auto &seed : {std::make_pair("lone_key", lone), std::make_pair("clock_jumps", jumps)}) {
      const std::string name = std::string(h265 ? "h265_" : "h264_") + seed.first;
      save("record_stream", name, withMode(withG711, seed.second));
      Bytes exported{withG711, 25};
      chunk(exported, parameterSets);
      exported.insert(exported.end(), seed.second.begin(), seed.second.end());
      save("mp4_export", name, exported);
    }
  }
}

void recordCard(const std::string &tmp) {
  const std::string root = tmp + "/card";
  zelrecord::CardWriter w(root, 1);
  // Without a card and an open segment there is nothing to read back, so this seed is left out and
  // the run goes on.
  if (!w.open() || !w.beginSegment(0, 1, 1, 1)) return;
  const auto v = video(VideoCodec::H264, 6);
  int32_t t0 = 1704067200;  // 2024-01-01
  for (size_t i = 0; i < v.size(); ++i) {
    zelrecord::WriterFrame f;
    f.frameType = 1;
    f.subType = v[i].key ? 1 : 0;
    // Integer division puts two frames in each second: the six frames fall in seconds 0, 0, 1, 1,
    // 2, 2.
    f.showTime = t0 + int32_t(i / 2);
    // The cast comes before the multiplication, since seconds since 1970 times 90000 don't fit in
    // 32 bits. Frame 3 gets (t0 + 1) * 90000 + 10800, so the fine part keeps rising by 3600 a
    // frame on top of the whole second.
    f.timestamp90k = uint64_t(f.showTime) * 90000 + i * 3600;
    f.data = v[i].data.data();
    f.length = uint32_t(v[i].data.size());
    w.writeFrame(0, f);
    const Bytes g(160, 0xFF);
    // The copy gives the audio block the same times as its video frame. Kind, data and length must
    // then all be replaced, or the audio would still point at the video bytes.
    zelrecord::WriterFrame a = f;
    a.frameType = 3;
    a.subType = 0;
    a.data = g.data();
    a.length = uint32_t(g.size());
    w.writeFrame(0, a);
  }
  w.endSegment(0);
  w.close();
  // Built only after the segment has ended and the card is closed. Selector 0 is followed by three
  // files as chunks, so a file over 65535 bytes is cut.
  Bytes out{0};
  chunk(out, readFile(root + "/record.zel"));
  chunk(out, readFile(root + "/REC/CH0/SEGMENTS.ZST"));
  chunk(out, readFile(root + "/REC/CH0/00000001.ZFR"));
  // The key index comes last and has no length in front: it runs to the end of the seed and isn't
  // limited to 16 bits.
  const Bytes keys = readFile(root + "/REC/CH0/00000001.ZKI");
  out.insert(out.end(), keys.begin(), keys.end());
  save("record_card", "one_segment", out);
  std::string cmd;
  // rmdir removes only empty directories, so the files go first and then the directories from the
  // innermost outwards.
  for (const char *f : {"/REC/CH0/00000001.ZFR", "/REC/CH0/00000001.ZKI", "/REC/CH0/SEGMENTS.ZST", "/record.zel"})
    unlink((root + f).c_str());
  rmdir((root + "/REC/CH0").c_str());
  rmdir((root + "/REC").c_str());
  rmdir(root.c_str());
}

// Writes v at off with the low byte first, so 300 becomes 2C 01 00 00. The index isn't checked: b
// must already reach at least to off + 4.
void put32le(Bytes &b, size_t off, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[off + i] = uint8_t(v >> (8 * i));
}
// libre's CRC-32 (IEEE, as zlib computes it), which its headers declare.
uint32_t crcOf(const uint8_t *p, size_t n) { return uint32_t(crc32(0, p, uint32_t(n))); }

// A package as the firmware header documents it: fixed area, va-marks and
// their texts, then the images; every CRC filled in.
Bytes firmwarePackage(const char *magic, int type) {
  const std::vector<std::pair<int, std::string>> texts = {{1, "pkg"}, {2, "v1.0"}, {4, "IPC-A,IPC-B"}};
  const std::vector<std::string> images = {std::string(300, 'a'), std::string(10, 'b')};
  size_t textBytes = 0;
  for (auto &t : texts) textBytes += t.second.size();
  // The fixed area of 248 bytes, 12 for each text's entry, then the texts. Here that is 248 + 36 +
  // 18 = 302, and with 310 bytes of images the package has 612. The buffer gets its final size at
  // once, so the writes below never move it.
  const size_t headerSize = 248 + 12 * texts.size() + textBytes;
  size_t imageBytes = 0;
  for (auto &i : images) imageBytes += i.size();
  Bytes b(headerSize + imageBytes, 0);
  // Copies exactly 8 bytes, so magic must have at least that many; its terminator isn't stored.
  std::memcpy(b.data(), magic, 8);
  put32le(b, 24, uint32_t(headerSize));
  put32le(b, 28, uint32_t(b.size()));
  put32le(b, 32, uint32_t(type));
  std::memcpy(b.data() + 36, "TYPETEXT1234", 12);
  put32le(b, 48, uint32_t(texts.size()));
  put32le(b, 52, uint32_t(images.size()));
  size_t pos = headerSize;
  for (size_t i = 0; i < images.size(); ++i) {
    // Slots are 24 bytes from offset 56. The text table starts at 248, which leaves room for (248
    // - 56) / 24 = 8 images; a ninth would overwrite it.
    const size_t slot = 56 + 24 * i;
    for (int k = 0; k < 8; ++k) b[slot + k] = uint8_t(0x10 + i + k);
    put32le(b, slot + 8, uint32_t(pos));
    put32le(b, slot + 12, uint32_t(images[i].size()));
    std::memcpy(b.data() + pos, images[i].data(), images[i].size());
    // The image has to be copied in before its CRC is taken from the buffer. The slots lie in the
    // range that the CRC at offset 16 covers, so they must be complete before that one is made.
    put32le(b, slot + 16, crcOf(b.data() + pos, images[i].size()));
    pos += images[i].size();
  }
  // The texts follow the table without gaps or terminators: at 284, 287 and 291, the last one
  // ending at 302, where the first image begins.
  size_t textPos = 248 + 12 * texts.size();
  for (size_t i = 0; i < texts.size(); ++i) {
    const size_t e = 248 + 12 * i;
    put32le(b, e, uint32_t(texts[i].first));
    put32le(b, e + 4, uint32_t(textPos));
    put32le(b, e + 8, uint32_t(texts[i].second.size()));
    std::memcpy(b.data() + textPos, texts[i].second.data(), texts[i].second.size());
    textPos += texts[i].second.size();
  }
  // Covers the fixed area from offset 24 to 247, so it includes the sizes, counts and image slots
  // but none of the four CRC fields in front of them.
  put32le(b, 16, crcOf(b.data() + 24, 224));
  put32le(b, 20, crcOf(b.data() + 248, 12 * texts.size()));
  put32le(b, 12, crcOf(b.data() + 24, headerSize - 24));
  // Must come last: its range starts at offset 12 and so takes in the other three CRC fields.
  // Those three start at 24 or later, don't cover one another, and could be written in any order.
  put32le(b, 8, crcOf(b.data() + 12, b.size() - 12));
  return b;
}

void firmware() {
  save("firmware", "fmw", withMode(0, firmwarePackage("ZELFMW22", 1)));
  save("firmware", "alg", withMode(2, firmwarePackage("ZELALG22", 8)));
  // A block of zeros with only the magic filled in, so each count and size that a reader takes
  // from it is 0.
  Bytes pack(1556 + 64, 0);
  std::memcpy(pack.data(), "ZELPACK1", 8);
  save("firmware", "pack_header", withMode(1, pack));
}

// --- relay and live answers, P2P datagrams --------------------------------
// A "$ZEL" frame as the library writes it: items, then the payload.
Bytes zelFrame(uint8_t type, const std::function<void(unsigned char *, unsigned &)> &items, const Bytes &body) {
  using namespace zelrtc;
  // Unlike the frame helper in peers(), this one has the caller write the items through a
  // callback, so one frame can mix strings, 16-bit numbers and raw bytes. A null callback means no
  // items. Their total has to fit in 255 bytes, the size of this buffer and the most the header's
  // length byte can say.
  unsigned char e[255];
  unsigned n = 0;
  if (items) items(e, n);
  std::vector<unsigned char> f(16 + n + body.size());
  unsigned pos = 0;
  if (n && !body.empty()) FullHeader(f.data(), pos, type, uint8_t(n), unsigned(body.size()));
  else if (n) WithoutPayloadHeader(f.data(), pos, type, uint8_t(n));
  else if (!body.empty()) WithoutExtHeader(f.data(), pos, type, unsigned(body.size()));
  else Header(f.data(), pos, type);
  std::memcpy(f.data() + pos, e, n);
  pos += n;
  if (!body.empty()) std::memcpy(f.data() + pos, body.data(), body.size());
  pos += unsigned(body.size());
  return Bytes(f.begin(), f.begin() + pos);
}

void answers() {
  // The login and transport answers as the relay and live test servers
  // write them, and a relay change as a relay connection announces one.
  const std::string relayLogin =
      R"({"error":196608,"sessionId":"0f3a9c2e7b1d4a6f","keepalive":5000,"udpTransport":{"ip":"127.0.0.1","port":40002}})";
  const std::string relayRefused = R"({"error":196611,"msg":"token expired"})";
  const std::string liveLogin =
      R"({"error":196608,"msg":"ok","sessionId":"sess-1-4242","keepalive":3000,"udpTransport":{"ip":"127.0.0.1","port":40003}})";
  const std::string transport = R"({"error":524288,"msg":"ok","udpTransport":{"ip":"127.0.0.1","port":40002}})";
  const std::string liveTransport =
      R"({"error":524288,"msg":"ok","enableEncryptStream":1,"udpTransport":{"ip":"127.0.0.1","port":40003}})";
  const std::string transportRefused = R"({"error":524306,"msg":"bad transport change"})";
  const std::string change = R"({"host":"127.0.0.1","port":9001,"network":1})";
  save("zelrtc_answers", "relay_login", withMode(0, text(relayLogin)));
  save("zelrtc_answers", "relay_refused", withMode(0, text(relayRefused)));
  save("zelrtc_answers", "live_login", withMode(0, text(liveLogin)));
  save("zelrtc_answers", "transport", withMode(0, text(liveTransport)));
  save("zelrtc_answers", "transport_refused", withMode(0, text(transportRefused)));
  save("zelrtc_answers", "relay_change", withMode(1, text(change)));
  save("zelrtc_answers", "relay_change_token", withMode(1, text(R"({"host":"127.0.0.1","port":9002,"network":2,"token":"tk","key":3})")));
  // Selectors 2 and 3 take two texts in one seed, login and then transport, so each is a chunk.
  // The single-text seeds above have no length and run to the end.
  Bytes live{2}, relay{3};
  chunk(live, text(liveLogin));
  chunk(live, text(liveTransport));
  chunk(relay, text(relayLogin));
  chunk(relay, text(transport));
  save("zelrtc_answers", "live_link", live);
  save("zelrtc_answers", "relay_link", relay);
  // The relay and live links' frames after their servers' login answers and
  // a transport change.
  for (const auto &t : {std::make_pair(std::string("zelrtc_relay"), relayLogin),
                        std::make_pair(std::string("zelrtc_live"), liveLogin)}) {
    // Puts login and transport answers in front of the session frames, so the link meets them in
    // the order a server sends them. This works by plain joining because the seeds read back have
    // no selector byte.
    Bytes after = zelFrame(1, nullptr, text(t.second));
    const Bytes more = zelFrame(8, nullptr, text(t.first == "zelrtc_relay" ? transport : liveTransport));
    after.insert(after.end(), more.begin(), more.end());
    // Needs peers() to have saved this file in the same run. If it can't be read, the seed holds
    // just the two answers.
    const Bytes frames = readFile(g_dir + "/" + t.first + "/frames");
    after.insert(after.end(), frames.begin(), frames.end());
    save(t.first, "after_login", after);
  }

  // P2P datagrams: a hole-punch request as a peer signs it (the harness
  // signs it again with its own credential), a response, a gather answer,
  // then in the tunnel an echo request and reply as SendEchoMessage writes
  // them and a metadata message.
  using namespace zelrtc;
  const std::string nonce = "n0nce-01";
  const auto request = zelFrame(49, [&](unsigned char *e, unsigned &n) {
    ExtHelper::Write(e, n, kTagSequence, (unsigned short)7);
    ExtHelper::Write(e, n, kTagRequesterSession, std::string("peer-abcdefgh-1"));
    ExtHelper::Write(e, n, kTagRelayPeerId, std::string());
    unsigned char mac[P2PTransport::kMacLength] = {0};
    // The MAC is made over the same type, sequence number, session, peer id, nonce and target that
    // the items carry. A change to one of them has to be made in both places, or the MAC no longer
    // belongs to the request.
    P2PTransport::PunchMac("peer-credential", 49, 7, "peer-abcdefgh-1", "", nonce, "127.0.0.1:0", mac);
    ExtHelper::Write(e, n, P2PTransport::kTagMac, mac, P2PTransport::kMacLength);
    ExtHelper::Write(e, n, P2PTransport::kTagNonce, nonce);
    ExtHelper::Write(e, n, P2PTransport::kTagTarget, std::string("127.0.0.1:0"));
  }, Bytes());
  const auto response = zelFrame(50, [&](unsigned char *e, unsigned &n) {
    ExtHelper::Write(e, n, kTagSequence, (unsigned short)1);
    ExtHelper::Write(e, n, kTagRequesterSession, std::string("own-session"));
    ExtHelper::Write(e, n, kTagRelayPeerId, std::string());
    unsigned char mac[P2PTransport::kMacLength] = {0};
    ExtHelper::Write(e, n, P2PTransport::kTagMac, mac, P2PTransport::kMacLength);
    ExtHelper::Write(e, n, P2PTransport::kTagNonce, nonce);
    ExtHelper::Write(e, n, P2PTransport::kTagTarget, std::string("127.0.0.1:40001"));
  }, Bytes());
  // Shares type 50 with the response above; the items tell them apart, an address and a port here
  // against a session, MAC and nonce there.
  const auto gather = zelFrame(50, [&](unsigned char *e, unsigned &n) {
    ExtHelper::Write(e, n, kTagSequence, (unsigned short)1);
    ExtHelper::Write(e, n, kTagAddress, std::string("203.0.113.7"));
    ExtHelper::Write(e, n, kTagPort, (unsigned short)40100);
  }, Bytes());
  auto echo = [](bool reply) {
    Bytes p(13, 0);
    p[1] = 3;
    // Writes 1000 as 64 bits, high byte first: p[8] gets 3 and p[9] gets 232, as 3 * 256 + 232 =
    // 1000. The cast is needed because shifting a 32-bit int by 56 is undefined.
    for (int i = 0; i < 8; ++i) p[2 + i] = uint8_t(uint64_t(1000) >> (56 - 8 * i));
    p[11] = 20;
    p[12] = reply ? 1 : 0;
    return zelFrame(1, [](unsigned char *e, unsigned &n) {
      ExtHelper::Write(e, n, kTagSessionId, std::string("peer-abcdefgh-1"));
    }, p);
  };
  const auto meta = zelFrame(4, nullptr,
      text(R"([{"streamId":"cam0","direction":1,"videoEnable":1,"videoCodec":1,"videoPt":96,"ssrc":4001}])"));
  // A mode byte, then for each datagram a tag byte and the frame. No length is stored, so where a
  // datagram ends can be told only from the lengths in its own frame header.
  auto datagrams = [](uint8_t mode, const std::vector<std::pair<uint8_t, Bytes>> &list) {
    Bytes out{mode};
    for (const auto &d : list) {
      out.push_back(d.first);
      out.insert(out.end(), d.second.begin(), d.second.end());
    }
    return out;
  };
  save("zelrtc_punch", "request_signed", datagrams(2, {{0, request}, {0, response}, {1, gather}}));
  // The same request goes in twice, under tag 2 and then tag 0, so the two passes differ in the
  // tag alone.
  save("zelrtc_punch", "request_stranger", datagrams(0, {{2, request}, {0, request}}));
  save("zelrtc_punch", "tunnel_echo", datagrams(1, {{0, echo(false)}, {0, echo(true)}, {0, meta}, {2, echo(false)}}));
  save("zelrtc_punch", "tunnel_request", datagrams(3, {{0, request}, {0, echo(true)}}));
}

// --- analytics staging file -------------------------------------------------
void analyticsStaging(const std::string &tmp) {
  const std::string path = tmp + "/staging.json";
  {
    sensors_analytics::Kit kit;
    // The server address is a loopback port where normally nothing listens, so the events can't be
    // delivered and remain in the staging file for the seeds.
    if (!kit.Init(path, "http://127.0.0.1:1/sa", "device-1", false, 200)) return;
    sensors_analytics::PropertiesNode super;
    super.SetString("app_version", "3.2.0");
    kit.RegisterSuperProperties(super);
    sensors_analytics::PropertiesNode p;
    p.SetString("page", "live");
    p.SetNumber("channels", int32_t(16));
    p.SetBool("cloud", true);
    p.SetList("devices", {"CAM1", "NVR1"});
    kit.Track("OpenPage", p);
    kit.Login("user-7");
    kit.Track("Login", sensors_analytics::PropertiesNode());
    kit.TrackInstallation("AppInstall", sensors_analytics::PropertiesNode());
    // Shutdown and the end of this block finish the kit's work before the file is read below.
    kit.Shutdown();
  }
  const Bytes staged = readFile(path);
  save("analytics_staging", "kit", staged);
  // The same records in other layouts the reader takes: one line, and a
  // file cut by a crash before its closing bracket.
  std::vector<std::string> bad;
  const std::vector<std::string> records =
      sensors_analytics::StagingFile::Parse(std::string(staged.begin(), staged.end()), &bad);
  std::string line = "[";
  // The comma goes in front of each record but the first, so no trailing one is left. With no
  // records the text is [], still a valid array.
  for (size_t i = 0; i < records.size(); ++i) line += (i ? "," : "") + records[i];
  line += "]";
  save("analytics_staging", "one_line", text(line));
  // Cuts at half the file's size, wherever that falls, so the end is usually in the middle of a
  // record.
  save("analytics_staging", "cut", Bytes(staged.begin(), staged.begin() + long(staged.size() / 2)));
  // The kit may have left any of these beside the file, and removing one that isn't there does no
  // harm. A file left behind would keep main() from removing the temporary directory.
  for (const char *suffix : {"", ".lock", ".flush.lock", ".corrupt", ".tmp"}) std::remove((path + suffix).c_str());
}

// --- remote configuration answers ------------------------------------------
// Answers as devsim's remote-config=1 device gives them where it has one, a
// root with a child of its own kind for the other codes; the first byte is
// the code's place in the harness's list.
void remoteConfig() {
  // The position in this list is the seed's selector: 300 is 0, 311 is 3, and 500, the last of the
  // 27, is 26. Putting a code in the middle would shift the selectors of those after it, so the
  // order must stay that of the harness's list.
  const int codes[] = {300,  305,  306,  311,  314,  315,  316,  501,  600,  650,  700,  800,  1026, 1030,
                       1031, 1050, 1201, 1300, 1402, 1404, 1407, 1412, 1417, 1429, 1520, 1522, 500};
  // Shared by answers 300 and 305, so the LAN settings read the same alone and inside the whole
  // network configuration.
  const std::string lan =
      R"(MacAddress="00:12:34:56:78:01" DHCP="0" IPAddress="127.0.0.20" Netmask="255.0.0.0" Gateway="127.0.0.1" )"
      R"(DNS1="127.0.0.53" DNS2="" MTU="1500" AllNetConnectEnable="0")";
  const std::map<int, std::string> answers = {
      {300, "<NetworkConfig><LANConfig " + lan +
                R"(/><WIFIConfig Version="1" Enable="0" DHCP="1" MacAddress="00:12:34:56:79:01" ESSID="">)"
                R"(<WirelessEncrypt Enable="0" EncryptType="0"/></WIFIConfig><DDNSConfig Enable="0" Server="" )"
                R"(Domain="" FreshInterval="60"/><UPNPConfig Enable="0"/><P2PConfig Enable="1" SyncTime="1"/>)"
                "</NetworkConfig>"},
      {305, "<LANConfig " + lan + "/>"},
      {306, R"(<WIFIConfig Version="1" Enable="1" DHCP="1" ESSID="lab"><WirelessEncrypt Enable="1" EncryptType="2"/>)"
            R"(<WPAEncrypt EncryptType="1" AuthMode="2" KeyValue="k"/></WIFIConfig>)"},
      {311, R"(<DDNSConfig Enable="1" Server="1" Domain="cam.example" Username="u" Password="p" FreshInterval="60"/>)"},
      {314, R"(<PPTPConfig Enable="0" Server="" Username="" Password="" MTU="1400"/>)"},
      {315, R"(<P2PConfig Enable="1" SyncTime="1" Passwd=""/>)"},
      {316, R"(<GB28181 Enable="0" DevPort="5060" ServerID="34020000002000000001" ServerName="3402000000" )"
            R"(ServerIP="127.0.0.1" ServerPort="5060" DevName="" DevID="" Passwd="" Expires="3600" KeepAlive="60" )"
            R"(KeepAliveNum="3" StreamIdx="0" AlarmID=""/>)"},
      {501, R"(<Video><Capture Brightness="50" Contrast="50" Saturation="50"/></Video>)"},
      {600, R"(<MediaStreamConfig><StreamAccess Auth="1" VideoPort="554" RTPOverRTSP="0" PTZPort="6000" )"
            R"(WEBPort="80" RTPPacketSize="1400"/></MediaStreamConfig>)"},
      {650, R"(<PlatformConfig Enable="0" Server="" Port="0" Username="" Password=""/>)"},
      {700, R"(<RecordConfig><Schedule Day="0" Start="000000" End="240000"/></RecordConfig>)"},
      {800, R"(<AlarmConfig><MotionDetect Enable="1" Sensitivity="3"/></AlarmConfig>)"},
      {1026, R"(<RESPONSE_PARAM><WIRE_NETWORK MacAddress="00:12:34:56:78:01" IPType="STATIC" )"
             R"(IPAddress="127.0.0.20" Netmask="255.0.0.0" Gateway="127.0.0.1" Dns1="127.0.0.53" Dns2="" )"
             R"(MTU="1500"/><CLOUD LoginStatus="1" ID="CLOUD1"/></RESPONSE_PARAM>)"},
      {1030, R"(<RESPONSE_PARAM DeviceType="ipc" IPC_Type="101" DevMType="100" DefaultIP="127.0.0.20"/>)"},
      {1031, R"(<RESPONSE_PARAM><VideoCap CapList="H264:1280*720,640*360"/><AudioCap CapList="G711A"/>)"
             "</RESPONSE_PARAM>"},
      {1050, R"(<RESPONSE_PARAM><AP Ssid="lab" WirelessMode="11n" AuthMode="WPA2" EncryptType="AES" Quality="80" )"
             R"(SignalLevel="-40" NoiseLevel="-90"/></RESPONSE_PARAM>)"},
      {1201, R"(<HardwareConfig SupportLightMode="0,1,2" AudioInputType="0" LightMode="0" LightVal="50" )"
             R"(LightSwitch="0" HWVersion="HW-sim"/>)"},
      {1300, R"(<LightConfig LightMode="0" LightCtrl="0" LightVal="50" LightModeRange="0,1,2"/>)"},
      {1402, R"(<SmartConfig><RegionDetection Enable="1"><Region Point="0,0;100,0;100,100;0,100"/>)"
             "</RegionDetection></SmartConfig>"},
      {1404, R"(<VehicleAnalysis Enable="1" Sensitivity="3"/>)"},
      {1407, R"(<HumanFaceRecognition Enable="1" Similarity="80"/>)"},
      {1412, R"(<SmartConfig><VehicleShape Enable="1"/></SmartConfig>)"},
      {1417, R"(<SmartConfig><HumanForm Enable="1" Sensitivity="3"/></SmartConfig>)"},
      {1429, R"(<config><Parabola Enable="1" Sensitivity="3"/></config>)"},
      {1520, R"(<RESPONSE_PARAM IotLightMode="0" IotTimingStart="18:00:00" IotTimingEnd="06:00:00" )"
             R"(IotLightOnSensitivity="3" IotLightOffSensitivity="3" DefIotLightMode="0" DefIotLightOnSensitivity="3" )"
             R"(DefIotLightOffSensitivity="3" DefIotLightVal="50"/>)"},
      {1522, R"(<HumanAlarmConfig Enable="1"><MediaConfig/></HumanAlarmConfig>)"},
      {500, R"(<MediaConfig><Video><Encode><EncodeConfig Stream="1" Resolution="1280*720" EncodeFormat="H264" )"
            R"(BitRateControl="0" Initquant="0" BitRate="2048" FrameRate="25"/><EncodeConfig Stream="2" )"
            R"(Resolution="640*360" EncodeFormat="H264" BitRateControl="0" Initquant="0" BitRate="512" FrameRate="25"/>)"
            R"(<AdvanceEncodeConfig H265plus="0" H265subplus="0"/></Encode><JpegConfig Enable="1" Stream="1" )"
            R"(Quality="80" Framerate="1"/><Mask><MainStream/></Mask><Overlay Enable="1" Transparency="0">)"
            R"(<TimeOverlay PosX="0" PosY="0" Format="yyyy-mm-dd hh:mm:ss" WeekDisplayEn="0"/><TitleOverlay )"
            R"(PosX="1" PosY="1" Title=""/></Overlay></Video><Audio><Capture Volume="5"/><Encode Enable="1" )"
            R"(SampleRate="8000" EncodeType="G711A" BitRate="64"/><Play Volume="5"/></Audio></MediaConfig>)"},
  };
  for (size_t i = 0; i < sizeof codes / sizeof codes[0]; ++i) {
    // A code without an answer is skipped but keeps its place, so the selectors of the others
    // don't move.
    auto it = answers.find(codes[i]);
    if (it != answers.end()) save("remote_config", std::to_string(codes[i]), withMode(uint8_t(i), text(it->second)));
  }
}

}  // namespace

// The relays a peer names, as this side's writers list them: an offer and a
// TURN message with relays on loopback, on the engine's interface list
// (192.0.2.10, which the harness gives it), outside, a multi-line one and a
// domain hint, and relay changes; each with allow-loopback-peers off and on,
// and the ISP mapping's addresses (198.51.100.50 and .51 in the harness).
void peerRelays() {
  using namespace zelrtc;
  static std::vector<std::string> sent;
  struct Quiet : SignalingSink {
    int IncomingHandshake(const std::string &, const std::string &, const std::string &, const std::string &,
                          const std::string &, const std::string &, const std::string &, int, int, int, int, int,
                          int, std::vector<RelayNode> *, const std::string &, int, ZELRTC_MediaMetadata *,
                          int) override { return 0; }
    int SetEndpointInfo(unsigned int, const std::string &, const std::string &) override { return 0; }
    int AddCandidates(const std::string &, const std::string &, const std::string &, const std::string &) override {
      return 0;
    }
    int UpdateTURN(const std::string &, const std::string &, const std::string &, std::vector<RelayNode> *,
                   const std::string &, int) override { return 0; }
    void PostSignalingEvent(void *, int, int, const unsigned char *, unsigned int) override {}
  } sink;
  SignalingExchange x(&sink);
  // As in peers(), the lambda has no captures and depends on sent being static.
  x.SetExternalSender([](unsigned char, const char *t, unsigned int n, const char *, const char *,
                         void *) { sent.emplace_back(t, n); },
                      nullptr, nullptr, nullptr);
  auto node = [](const char *host, uint16_t port, uint16_t network, const char *address) {
    RelayNode n;
    n.host = host;
    n.port = port;
    n.network = network;
    n.address = address;
    return n;
  };
  const std::vector<RelayNode> relays = {node("127.0.0.1", 7001, 1, ""), node("192.0.2.10", 7002, 1, ""),
                                         node("203.0.113.5", 7003, 1, ""), node("127.0.0.2", 7004, 4, ""),
                                         node("relay.example", 7005, 1, "127.0.0.1")};
  const std::vector<RelayNode> mapped = {node("198.51.100.50", 7006, 1, ""), node("198.51.100.51", 7007, 4, "")};
  x.SendOffer(9, "me", "route", "relay-a", "relay-b", "", 1, &relays, "caller-token", 1, nullptr, 0, false, false,
              nullptr);
  x.SendOffer(9, "me", "route", "relay-a", "relay-b", "", 1, &mapped, "caller-token", 1, nullptr, 0, false, false,
              nullptr);
  // A copy, because relays is const and SendTURN() is given a pointer to a vector that it may
  // change.
  std::vector<RelayNode> turn = relays;
  x.SendTURN("me", "route", 1, &turn, "peer-token", 2);
  // The seeds below pick texts by index: 0 the offer, 1 the offer with the mapped relays, 2 the
  // TURN message. With another count the indexes could mean something else, so nothing is written
  // then.
  if (sent.size() != 3) return;
  // The texts go out addressed to the peer; the peer's copies, as this side
  // reads them, carry our id.
  for (std::string &t : sent) {
    cJSON *o = cJSON_Parse(t.c_str());
    if (!o) continue;
    // Both members are removed before new ones are added, since cJSON appends without looking for
    // an existing name and the object would end up with two of each. The new pair therefore stands
    // at the end of the text.
    cJSON_DeleteItemFromObjectCaseSensitive(o, "id");
    cJSON_DeleteItemFromObjectCaseSensitive(o, "peer");
    cJSON_AddStringToObject(o, "id", "me");
    cJSON_AddStringToObject(o, "peer", "you");
    char *p = cJSON_PrintUnformatted(o);
    // t is replaced only when printing worked; otherwise the text goes into the seeds as it was
    // sent.
    if (p) t = p;
    cJSON_free(p);
    cJSON_Delete(o);
  }
  const std::string change = R"({"host":"127.0.0.1","port":7008,"network":1,"token":"peer-token","key":2})";
  const std::string outside = R"({"host":"203.0.113.7","port":7009,"network":4,"token":"peer-token","key":2})";
  // The selector is a set of bits: the low two give the kind of message (0 offer, 1 TURN, 2
  // change, 3 all of them), 4 turns the hints on, 8 allows loopback and 16 turns the mapping on.
  // offer_hints_allowed is 0 | 4 | 8 = 12, and offer_mapped_allowed 24.
  for (const uint8_t allow : {uint8_t(0), uint8_t(8)}) {
    const std::string a = allow ? "_allowed" : "";
    save("zelrtc_peer_relays", "offer" + a, withMode(uint8_t(0 | allow), text(sent[0])));
    save("zelrtc_peer_relays", "offer_hints" + a, withMode(uint8_t(0 | 4 | allow), text(sent[0])));
    save("zelrtc_peer_relays", "offer_mapped" + a, withMode(uint8_t(0 | 16 | allow), text(sent[1])));
    save("zelrtc_peer_relays", "turn" + a, withMode(uint8_t(1 | allow), text(sent[2])));
    save("zelrtc_peer_relays", "change" + a, withMode(uint8_t(2 | allow), text(change)));
    save("zelrtc_peer_relays", "change_outside" + a, withMode(uint8_t(2 | allow), text(outside)));
    // The only kind with several texts, so each is a chunk; the others run to the end of the seed.
    Bytes all{uint8_t(3 | 4 | allow)};
    chunk(all, text(sent[0]));
    chunk(all, text(sent[2]));
    chunk(all, text(change));
    save("zelrtc_peer_relays", "all" + a, all);
  }
}

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <corpus dir>\n", argv[0]);
    return 2;
  }
  g_dir = argv[1];
  // A writable array and not a string literal, because mkdtemp() replaces the X characters in
  // place. tmp points into this array, so it stays valid until main() returns.
  char tmpl[] = "/tmp/kalmora-corpus-XXXXXX";
  const char *tmp = mkdtemp(tmpl);
  if (!tmp) return 1;
  wire();
  cloud();
  deviceText();
  const std::vector<Bytes> aac = mp4(tmp);
  rtp(aac);
  mediaStreams(aac);
  peers();
  recordCard(tmp);
  firmware();
  answers();
  peerRelays();
  analyticsStaging(tmp);
  remoteConfig();
  // Succeeds only if the steps above left the directory empty, so a new step that uses tmp has to
  // delete what it creates there.
  rmdir(tmp);
  std::printf("%d seed files written under %s\n", g_written, g_dir.c_str());
  return 0;
}
