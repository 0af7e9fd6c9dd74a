// Talk-back capture and audio output with a fake sound backend, the format
// converter, and the real Qt backend where this machine has no sound device.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QSignalSpy>

#include <cmath>

#include "core/dev_info.h"
#include "render/audio/audio_input.h"
#include "render/audio/audio_player.h"
#include "render/audio/audio_player_sink.h"
#include "render/audio/pcm_convert.h"
#include "render_test_util.h"
#include "vidaplay/aac.h"
#include "vidaplay/g711.h"
#include "vidaplay/test_source.h"

namespace {

struct Sent {
  const ORV_DEV_INFO* device;
  TalkFrame frame;
  QByteArray data;
};

class RecordingSender : public TalkSender {
 public:
  int sendTalkData(const ORV_DEV_INFO* device, const TalkFrame& frame) override {
    sent.push_back({device, frame, QByteArray(reinterpret_cast<const char*>(frame.data), frame.length)});
    return 0;
  }
  std::vector<Sent> sent;
};

struct TalkFixture : ::testing::Test {
  rt::FakeBackend backend;
  RecordingSender sender;
  ORV_DEV_INFO devices[2];
  std::unique_ptr<AudioInput> input;

  void SetUp() override {
    devices[0].loginHandle = 11;
    devices[1].loginHandle = 12;
    input = std::make_unique<AudioInput>(nullptr, &backend, &sender);
  }
  TalkAudioParam param(int type, int devicesUsed = 1) {
    TalkAudioParam p;
    p.devices = devices;
    p.count = devicesUsed;
    p.audioType = type;
    p.sampleRate = type == 1 ? 16000 : 8000;
    p.bitsPerSample = 16;
    p.channels = 1;
    p.encoderPort = 3;
    return p;
  }
  void feed(int bytes) { backend.mic.push(QByteArray(bytes, 0)); }
};

TEST_F(TalkFixture, ChunkingAndG711Blocks) {
  ASSERT_EQ(0, input->initializeAudio(param(0)));
  EXPECT_TRUE(backend.lastSource->started);
  backend.mic.pushQuiet(QByteArray(639, 0));
  input->readMore();
  EXPECT_EQ(0, backend.mic.consumed) << "639 bytes ready: nothing is read";
  backend.mic.push(QByteArray(11361, 0));  // 12000 ready
  EXPECT_EQ(16 * 640, backend.mic.consumed) << "at most 10240 per round, in whole chunks";
  // 10240 bytes = five 2048-byte blocks, nothing left.
  EXPECT_EQ(5u, sender.sent.size());
  EXPECT_EQ(0, input->fillLevel());
  for (const Sent& s : sender.sent) EXPECT_EQ(1024, s.frame.length);

  sender.sent.clear();
  input->stop();
  rt::FakeBackend fresh;
  AudioInput second(nullptr, &fresh, &sender);
  ASSERT_EQ(0, second.initializeAudio(param(0)));
  fresh.mic.push(QByteArray(2048 + 640, 0));  // four whole chunks are read: 2560 bytes
  EXPECT_EQ(1u, sender.sent.size());
  EXPECT_EQ(2560 - 2048, second.fillLevel()) << "the rest waits at the start of the buffer";
  fresh.mic.push(QByteArray(640 * 3, 0));  // 128 + 1920 ready: three chunks
  EXPECT_EQ(2u, sender.sent.size());
  EXPECT_EQ(512 + 1920 - 2048, second.fillLevel());
}

TEST_F(TalkFixture, EveryDeviceGetsTheSameFrameAndTheSequenceRuns) {
  ASSERT_EQ(0, input->initializeAudio(param(0, 2)));
  const int32_t before = AudioInput::sequenceCounter();
  const qint64 t0 = QDateTime::currentMSecsSinceEpoch();
  feed(7 * 640);  // seven chunks: two blocks
  ASSERT_EQ(4u, sender.sent.size());
  EXPECT_EQ(&devices[0], sender.sent[0].device);
  EXPECT_EQ(&devices[1], sender.sent[1].device);
  EXPECT_EQ(sender.sent[0].frame.sequence, sender.sent[1].frame.sequence);
  EXPECT_EQ(sender.sent[0].frame.timeStamp, sender.sent[1].frame.timeStamp);
  EXPECT_EQ(sender.sent[0].data, sender.sent[1].data);
  EXPECT_EQ(before, sender.sent[0].frame.sequence);
  EXPECT_EQ(before + 1, sender.sent[2].frame.sequence);
  EXPECT_EQ(static_cast<uint16_t>(sender.sent[2].frame.sequence), sender.sent[2].frame.sequence16);
  EXPECT_LE(static_cast<uint32_t>(t0) - 5, sender.sent[0].frame.timeStamp + 0u);
  EXPECT_EQ(before + 2, AudioInput::sequenceCounter());
}

TEST_F(TalkFixture, AacBlocksWithoutOutputSendNothingAndKeepTheSequence) {
  ASSERT_EQ(0, input->initializeAudio(param(1)));
  const int32_t before = AudioInput::sequenceCounter();
  // A tone, so the encoder has something to say once its look-ahead is full.
  const auto tone = vidaplay::testsrc::makeTone(1000, 16000, 2048);
  backend.mic.push(rt::pcmBytes(tone));  // one 4096-byte block: the encoder's first call gives 0
  EXPECT_TRUE(sender.sent.empty());
  EXPECT_EQ(before, AudioInput::sequenceCounter()) << "a block that gave no output advances nothing";
  for (int i = 0; i < 4; ++i) backend.mic.push(rt::pcmBytes(vidaplay::testsrc::makeTone(1000, 16000, 2048, 8000, 2048 * (i + 1))));
  ASSERT_FALSE(sender.sent.empty());
  vidaplay::AdtsHeader adts;
  ASSERT_TRUE(vidaplay::parseAdtsHeader(reinterpret_cast<const uint8_t*>(sender.sent[0].data.constData()),
                                        sender.sent[0].data.size(), &adts));
  EXPECT_EQ(16000, adts.sampleRate);
  EXPECT_EQ(1, adts.channels);
  input->stop();
  EXPECT_EQ(-1, input->encoderPort());
  std::vector<char> out(8192);
  std::vector<int16_t> silence(2048, 0);
  EXPECT_LT(VP_EncodeAAC(out.data(), silence.data(), 4096, 3), 0) << "the encoder slot is freed by stop";
}

TEST_F(TalkFixture, TheNearestMicrophoneFormatIsConvertedForTheEncoder) {
  // The microphone only offers 16 kHz stereo; the device wants 8 kHz mono G.711.
  backend.inputFormat = pcm16Format(16000, 2);
  ASSERT_EQ(0, input->initializeAudio(param(0)));
  EXPECT_EQ(16000, input->captureFormat().sampleRate());
  EXPECT_EQ(8000, input->encoderFormat().sampleRate());
  EXPECT_EQ(1, input->encoderFormat().channelCount());
  const auto mono = vidaplay::testsrc::makeTone(1000, 16000, 16000);
  std::vector<int16_t> stereo;
  for (int16_t s : mono) {
    stereo.push_back(s);
    stereo.push_back(s);
  }
  const QByteArray bytes = rt::pcmBytes(stereo);
  for (int off = 0; off < bytes.size(); off += 6400) backend.mic.push(bytes.mid(off, 6400));
  // One second at 8 kHz mono is 16000 bytes: seven whole 2048-byte blocks.
  ASSERT_GE(sender.sent.size(), 7u);
  std::vector<int16_t> decoded;
  for (const Sent& s : sender.sent) {
    std::vector<int16_t> pcm(static_cast<size_t>(s.data.size()));
    vidaplay::decodeAlaw(reinterpret_cast<const uint8_t*>(s.data.constData()), pcm.size(), pcm.data());
    decoded.insert(decoded.end(), pcm.begin(), pcm.end());
  }
  EXPECT_NEAR(1000, vidaplay::testsrc::dominantFrequency(decoded.data(), decoded.size(), 8000), 15)
      << "fed at the wrong format the tone would come out at 500 Hz";
}

TEST_F(TalkFixture, StopAndStartEdgeCases) {
  input->stop();  // right after construction: nothing
  EXPECT_FALSE(input->isCapturing());
  EXPECT_EQ(-1, input->initializeAudio(param(5))) << "unknown audio types are refused";
  EXPECT_FALSE(input->isCapturing());
  ASSERT_EQ(0, input->initializeAudio(param(0)));
  ASSERT_EQ(0, input->initializeAudio(param(0))) << "a second start replaces the first";
  EXPECT_TRUE(input->isCapturing());
  input->stop();
  EXPECT_FALSE(input->isCapturing());

  backend.inputDevice = false;
  EXPECT_EQ(-1, input->initializeAudio(param(0))) << "no microphone: reported, no crash";
  EXPECT_FALSE(input->isCapturing());
}

// An AAC talk whose encoder cannot be opened for the device's format sends
// nothing: the start says so instead of capturing blocks no encoder takes.
TEST_F(TalkFixture, AnAacEncoderThatCannotOpenStartsNoCapture) {
  struct Case {
    const char* what;
    int rate;
    int channels;
  };
  const Case cases[] = {{"three channels", 16000, 3}, {"a rate AAC has no index for", 12345, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TalkAudioParam p = param(1);
    p.sampleRate = c.rate;
    p.channels = c.channels;
    EXPECT_EQ(-1, input->initializeAudio(p));
    EXPECT_FALSE(input->isCapturing());
    feed(8192);
    EXPECT_TRUE(sender.sent.empty());
  }
  ASSERT_EQ(0, input->initializeAudio(param(1))) << "a format the encoder takes starts as before";
  EXPECT_TRUE(input->isCapturing());
}

TEST(PcmConverter, RateChannelsAndSampleSize) {
  // 8-bit unsigned stereo 16 kHz to s16 mono 8 kHz.
  QAudioFormat f;
  f.setSampleRate(16000);
  f.setChannelCount(2);
  f.setSampleSize(8);
  f.setSampleType(QAudioFormat::UnSignedInt);
  f.setCodec("audio/pcm");
  PcmConverter c(f, 8000, 1);
  ASSERT_TRUE(c.valid());
  EXPECT_FALSE(c.passThrough());
  QByteArray in;
  for (int i = 0; i < 1600; ++i) in.append(char(200)).append(char(200));
  const QByteArray out = c.convert(in.constData(), in.size() - 1);  // a partial frame is kept
  EXPECT_NEAR(800, out.size() / 2, 2);
  const int16_t* s = reinterpret_cast<const int16_t*>(out.constData());
  EXPECT_NEAR((200 - 128) * 256, s[10], 300);
  PcmConverter same(pcm16Format(8000, 1), 8000, 1);
  EXPECT_TRUE(same.passThrough());
  QAudioFormat bad;
  EXPECT_FALSE(PcmConverter(bad, 8000, 1).valid());
}

// ---- audio output --------------------------------------------------------------------

struct PlayerFixture : ::testing::Test {
  rt::FakeBackend backend;
  std::unique_ptr<AudioPlayer> player;
  void SetUp() override {
    player = std::make_unique<AudioPlayer>(nullptr, &backend);
    player->setIdentity(1);
  }
  void start(int rate = 8000, int channels = 1) {
    player->setAudioFormat(rate, 16, channels);
    player->onStartPlay(1);
  }
};

TEST_F(PlayerFixture, RateIsClampedAndStereoIsNotDoubled) {
  EXPECT_TRUE(player->setAudioFormat(3999, 16, 1));
  EXPECT_EQ(8000, player->format().sampleRate());
  player->setAudioFormat(48001, 16, 2);
  EXPECT_EQ(8000, player->format().sampleRate()) << "the stream's rate, not rate x channels";
  EXPECT_EQ(2, player->format().channelCount());
  player->setAudioFormat(44100, 16, 2);
  EXPECT_EQ(44100, player->format().sampleRate());
  EXPECT_EQ(44100 * 4, player->bufferCap());
  EXPECT_TRUE(player->isStopping()) << "input is refused until the next start";
}

TEST_F(PlayerFixture, StartsSuspendedAndResumesWithTheFirstFrame) {
  start();
  ASSERT_NE(nullptr, backend.lastSink);
  EXPECT_EQ(QAudio::SuspendedState, backend.lastSink->state());
  EXPECT_TRUE(player->isStarved());
  QSignalSpy resumed(player.get(), &AudioPlayer::resumePlay);
  player->inputPcm(2, "abcd", 4);  // another identity
  EXPECT_EQ(0, player->bufferedBytes());
  player->inputPcm(1, "abcd", 4);
  EXPECT_EQ(4, player->bufferedBytes());
  EXPECT_EQ(1, resumed.count());
  ASSERT_TRUE(rt::waitUntil([&] { return backend.lastSink->state() == QAudio::ActiveState; }));
  EXPECT_EQ(QByteArray("abcd"), backend.lastSink->pull(100));
  // A read of 0 bytes does not touch the starved flag; an empty read starves.
  player->inputPcm(1, "x", 1);
  EXPECT_FALSE(player->isStarved());
  EXPECT_EQ(QByteArray("x"), backend.lastSink->pull(1));
  EXPECT_FALSE(player->isStarved());
  EXPECT_EQ(0, backend.lastSink->pull(0).size());
  EXPECT_TRUE(backend.lastSink->pull(10).isEmpty());
  EXPECT_TRUE(player->isStarved());
  ASSERT_TRUE(rt::waitUntil([&] { return backend.lastSink->state() == QAudio::SuspendedState; }));
}

TEST_F(PlayerFixture, FramesFromDecodersAndTheOneSecondCap) {
  start(8000, 1);
  const int cap = player->bufferCap();
  EXPECT_EQ(16000, cap);
  std::vector<int16_t> block(800, 7);  // 100 ms
  YuvFrameInfo frame{};
  frame.mediaKind = VP_MEDIA_AUDIO;
  frame.pcmLength = 1600;
  frame.plane[0] = reinterpret_cast<uint8_t*>(block.data());
  for (int i = 0; i < 30; ++i) player->inputData(1, &frame);  // 3 s, nobody pulls
  EXPECT_EQ(cap, player->bufferedBytes());
  EXPECT_EQ(3 * cap - cap, player->droppedBytes());
  frame.mediaKind = VP_MEDIA_VIDEO;
  player->inputData(1, &frame);
  EXPECT_EQ(cap, player->bufferedBytes()) << "pictures are not sound";
  player->inputPcm(1, QByteArray(5 * cap, 1).constData(), 5 * cap);
  EXPECT_EQ(cap, player->bufferedBytes());
}

TEST_F(PlayerFixture, PauseVolumeAndStop) {
  player->setAudioFormat(8000, 16, 1);
  player->setPause(false);  // no output yet: starts for the current identity
  ASSERT_NE(nullptr, backend.lastSink);
  player->inputPcm(1, "abcd", 4);
  player->setPause(true);
  EXPECT_EQ(0, player->bufferedBytes());
  player->inputPcm(1, "abcd", 4);
  EXPECT_EQ(0, player->bufferedBytes()) << "paused: refused";
  player->setPause(false);

  player->setVolume(0.6);
  EXPECT_DOUBLE_EQ(0.6, backend.lastSink->volume());
  player->setVolumeEnable(false);
  EXPECT_DOUBLE_EQ(0.0, backend.lastSink->volume());
  EXPECT_DOUBLE_EQ(0.6, player->volume());
  player->inputPcm(1, "abcd", 4);
  EXPECT_EQ(0, player->bufferedBytes()) << "muted: refused";
  // A volume change while muted is kept, not heard.
  player->setVolume(0.8);
  EXPECT_DOUBLE_EQ(0.0, backend.lastSink->volume());
  player->onVolumeChanged(70);
  EXPECT_DOUBLE_EQ(0.0, backend.lastSink->volume());
  EXPECT_DOUBLE_EQ(0.7, player->volume());
  player->setVolume(0.6);
  player->setVolumeEnable(true);
  EXPECT_DOUBLE_EQ(0.6, backend.lastSink->volume());
  player->onVolumeChanged(25);
  EXPECT_DOUBLE_EQ(0.25, backend.lastSink->volume());

  player->stopPlay(2);  // another identity: untouched
  EXPECT_TRUE(player->hasOutput());
  player->stopPlay(1);
  EXPECT_FALSE(player->hasOutput());
  player->inputPcm(1, "abcd", 4);
  EXPECT_EQ(0, player->bufferedBytes());
}

// The device layer reaches the player through its AudioSink: the format, the
// start (by the player's signal), decoded sound of the wanted identity, the
// pause and the stop.
TEST_F(PlayerFixture, TheDeviceLayerPlaysThroughTheSink) {
  AudioPlayerSink sink(player.get());
  DeviceHost::instance().setPlaybackAudio(&sink);
  AudioSink* asSink = DeviceHost::instance().playbackAudio();
  asSink->setIdentity(3);
  asSink->setAudioFormat(16000, 16, 1);
  EXPECT_EQ(16000, player->format().sampleRate());
  asSink->startPlay(3);
  ASSERT_NE(nullptr, backend.lastSink);
  EXPECT_FALSE(player->isStopping());
  std::vector<int16_t> block(160, 5);
  YuvFrameInfo frame{};
  frame.mediaKind = VP_MEDIA_AUDIO;
  frame.pcmLength = 320;
  frame.plane[0] = reinterpret_cast<uint8_t*>(block.data());
  asSink->inputData(2, &frame);
  EXPECT_EQ(0, player->bufferedBytes()) << "another view's sound";
  asSink->inputData(3, &frame);
  EXPECT_EQ(320, player->bufferedBytes());
  asSink->setPause(true);
  EXPECT_TRUE(player->isPaused());
  asSink->setPause(false);
  asSink->stopPlay(3);
  EXPECT_TRUE(player->isStopping());
  DeviceHost::instance().setPlaybackAudio(nullptr);
}

// An output device that goes away mid-play: the sound moves to the device that
// is now the default; with none left (or a second loss) the player says so and
// refuses input until the next start.
TEST_F(PlayerFixture, AnOutputDeviceGoneMidPlayIsReopenedOrReported) {
  start();
  QSignalSpy lost(player.get(), &AudioPlayer::outputLost);
  rt::FakeSink* first = backend.lastSink;
  ASSERT_NE(nullptr, first);
  player->inputPcm(1, "abcd", 4);
  // A stop of our own, or a state change without an error, is no loss.
  emit first->stateChanged(QAudio::IdleState);
  EXPECT_EQ(first, backend.lastSink);
  first->lose();
  // (The new sink may take the old one's address: its state tells them apart.)
  ASSERT_TRUE(rt::waitUntil([&] { return player->output() && player->output()->state() != QAudio::StoppedState; }))
      << "the output was not reopened";
  EXPECT_TRUE(player->hasOutput());
  EXPECT_EQ(0, lost.count());
  player->inputPcm(1, "abcd", 4);
  EXPECT_EQ(4, player->bufferedBytes()) << "the reopened output plays";
  // The second device goes too and none is left: reported, input refused.
  backend.outputDevice = false;
  backend.lastSink->lose();
  ASSERT_TRUE(rt::waitUntil([&] { return lost.count() == 1; })) << "the loss was not reported";
  EXPECT_FALSE(player->hasOutput());
  EXPECT_EQ(nullptr, player->output());
  player->inputPcm(1, "abcd", 4);
  EXPECT_EQ(0, player->bufferedBytes());
  // A device comes back: the next start plays again.
  backend.outputDevice = true;
  start();
  EXPECT_TRUE(player->hasOutput());
  // Lost right after a reopen: reported rather than reopened for ever.
  backend.lastSink->lose();
  ASSERT_TRUE(rt::waitUntil([&] { return player->output() && player->output()->state() != QAudio::StoppedState; }));
  backend.lastSink->lose();
  ASSERT_TRUE(rt::waitUntil([&] { return lost.count() == 2; })) << "lost twice: " << lost.count();
  // After our own stop a late stop signal of the old sink changes nothing.
  start();
  rt::FakeSink* last = backend.lastSink;
  player->stopPlay(1);
  EXPECT_FALSE(player->hasOutput());
  EXPECT_EQ(last, backend.lastSink);
}

TEST(AudioPlayerNoDevice, FailsCleanly) {
  rt::FakeBackend none;
  none.outputDevice = false;
  AudioPlayer player(nullptr, &none);
  player.setIdentity(1);
  EXPECT_FALSE(player.setAudioFormat(8000, 16, 1));
  player.onStartPlay(1);
  EXPECT_FALSE(player.hasOutput());
  player.inputPcm(1, "abcd", 4);
  EXPECT_EQ(0, player.bufferedBytes());
  player.setPause(false);
  player.stopPlay(1);
  // The device layer's sink tells the panes before they show sound on.
  EXPECT_FALSE(AudioPlayerSink(&player).canPlay());
  rt::FakeBackend speakers;
  AudioPlayer withOutput(nullptr, &speakers);
  EXPECT_TRUE(AudioPlayerSink(&withOutput).canPlay());
}

// What the program's start installs: the panes' live sound reaches a player
// of its own (identity 1) whatever view the playback module plays, and the
// replays keep the shared player.
TEST(AudioSinks, TheLiveSoundHasAPlayerOfItsOwnFromTheStart) {
  AudioSink* const liveBefore = DeviceHost::instance().liveAudio();
  AudioSink* const playbackBefore = DeviceHost::instance().playbackAudio();
  AudioPlayerSink::installSinks();
  ASSERT_EQ(DeviceHost::instance().liveAudio(), AudioPlayerSink::live()) << "the panes' sound went nowhere";
  EXPECT_EQ(DeviceHost::instance().playbackAudio(), AudioPlayerSink::playback());
  AudioPlayer* live = AudioPlayerSink::live()->player();
  EXPECT_NE(live, AudioPlayer::getInstance());
  const int playbackIdentity = AudioPlayer::getInstance()->identity();
  AudioPlayer::getInstance()->setIdentity(1 + 7);  // a replay view takes the shared player
  EXPECT_EQ(live->identity(), 1);
  AudioPlayer::getInstance()->setIdentity(playbackIdentity);
  AudioPlayerSink::removeSinks();
  EXPECT_EQ(DeviceHost::instance().liveAudio(), nullptr);
  EXPECT_EQ(DeviceHost::instance().playbackAudio(), nullptr);
  DeviceHost::instance().setLiveAudio(liveBefore);
  DeviceHost::instance().setPlaybackAudio(playbackBefore);
}

TEST(QtAudioBackend, StartsOrReportsCleanly) {
  // The real backend: on a machine without sound devices both sides report it.
  AudioPlayer player;
  player.setIdentity(1);
  player.setAudioFormat(8000, 16, 1);
  player.onStartPlay(1);
  if (!AudioBackend::defaultBackend()->hasOutputDevice()) {
    EXPECT_FALSE(player.hasOutput());
  }
  player.stopPlay(1);
  RecordingSender sender;
  AudioInput input(nullptr, nullptr, &sender);
  ORV_DEV_INFO dev;
  TalkAudioParam p;
  p.devices = &dev;
  p.count = 1;
  const int r = input.initializeAudio(p);
  if (!AudioBackend::defaultBackend()->hasInputDevice()) {
    EXPECT_EQ(-1, r);
  }
  input.stop();
}

}  // namespace
