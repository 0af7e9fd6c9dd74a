/*
 * Records the microphone, encodes it as G.711 or AAC and sends each encoded block to a list of
 * devices. initializeAudio() sets up encoder, converter and source in that order; after that
 * readyRead drives readMore(), which converts chunks to the encoder's format and collects them in
 * m_inBuffer, and encodeBlocks() takes whole blocks from there and passes them to the TalkSender.
 * stop() undoes the set-up at whatever stage it was left, so the failure paths use it too. Frame
 * numbers come from one counter shared by the process.
 */
#include "render/audio/audio_input.h"

#include <QDateTime>
#include <QDebug>

#include <atomic>
#include <cstring>

#include "core/dev_info.h"
#include "core/log_categories.h"
#include "core/log_writer.h"
#include "render/audio/audio_backend.h"
#include "vidaplay/vidaplay.h"

#ifdef KALMORA_HAVE_ORVALINK
#include "orvalink/orvalink.h"
#endif

namespace {

// Counts encoded frames over all AudioInput objects and is not reset by a new capture, so
// numbering continues from one talk session to the next.
std::atomic<int32_t> g_talkSequence{0};

// Cloud devices are addressed by their key, others by their login handle. A null device, or a
// build without the device library, gives -1.
class DeviceLayerTalkSender : public TalkSender {
 public:
  int sendTalkData(const ORV_DEV_INFO* device, const TalkFrame& frame) override {
    if (!device) return -1;
#ifdef KALMORA_HAVE_ORVALINK
    OL_TALK_FRAME f;
    f.length = frame.length;
    f.timeStamp = frame.timeStamp;
    f.sequence16 = frame.sequence16;
    f.reserved = 0;
    f.sequence = frame.sequence;
    f.data = frame.data;
    if (isCloudDevice(device)) return OL_SendTalkData(device->key, f);
    return OL_Loc_SendTalkData(device->loginHandle, f);
#else
    (void)frame;
    return -1;
#endif
  }

  int startTalk(const ORV_DEV_INFO* device) override {
    if (!device) return -1;
#ifdef KALMORA_HAVE_ORVALINK
    return isCloudDevice(device) ? OL_StartSpeak(device->key, 0) : OL_Loc_StartSpeak(device->loginHandle, 0);
#else
    return -1;
#endif
  }

  int stopTalk(const ORV_DEV_INFO* device) override {
    if (!device) return -1;
#ifdef KALMORA_HAVE_ORVALINK
    return isCloudDevice(device) ? OL_StopSpeak(device->key, 0) : OL_Loc_StopSpeak(device->loginHandle, 0);
#else
    return -1;
#endif
  }
};

}  // namespace

TalkSender::~TalkSender() = default;
// Senders that do not override startTalk() and stopTalk() report -1 from them.
int TalkSender::startTalk(const ORV_DEV_INFO*) { return -1; }
int TalkSender::stopTalk(const ORV_DEV_INFO*) { return -1; }

TalkSender* TalkSender::defaultSender() {
  static DeviceLayerTalkSender sender;
  return &sender;
}

AudioInfo::AudioInfo(const QAudioFormat& format, QObject* parent) : QIODevice(parent), m_format(format) {}

qint64 AudioInfo::readData(char*, qint64) { return 0; }

// Reports the full length as written although nothing is stored, so a writer sees no short write.
qint64 AudioInfo::writeData(const char*, qint64 len) { return len; }

// Backend and sender are borrowed, not owned: any passed in must outlive this object, whose
// destructor still calls stop().
AudioInput::AudioInput(QWidget* parent, AudioBackend* backend, TalkSender* sender)
    : QWidget(parent),
      m_backend(backend ? backend : AudioBackend::defaultBackend()),
      m_sender(sender ? sender : TalkSender::defaultSender()),
      m_inBuffer(kBufferBytes),
      m_outBuffer(kBufferBytes) {}

AudioInput::~AudioInput() { stop(); }

int32_t AudioInput::sequenceCounter() { return g_talkSequence.load(); }

int AudioInput::initializeAudio(TalkAudioParam p) {
  // Must come before the fields are overwritten: stop() needs the old m_audioType and
  // m_encoderPort to free the previous encoder.
  if (isCapturing()) stop();
  // The device list is not copied, so the caller's array has to stay valid while capturing. A null
  // list gives a count of 0: blocks are still encoded but go to nobody.
  m_devices = p.devices;
  m_count = p.devices ? std::max(0, p.count) : 0;
  m_audioType = p.audioType;
  m_encoderPort = p.encoderPort;
  writeLog(0, "initializeAudio is audiotype=%d, samplerate=%d,bitspersample=%d,channels=%d", p.audioType,
           p.sampleRate, p.bitsPerSample, p.channels);
  if (p.audioType != 0 && p.audioType != 1) {
    writeLog(0, "initializeAudio: audio type %d is not supported, no capture", p.audioType);
    return -1;
  }
  if (p.sampleRate <= 0 || p.channels <= 0 || p.channels > 8) {
    writeLog(0, "initializeAudio: bad format rate=%d channels=%d, no capture", p.sampleRate, p.channels);
    return -1;
  }
  // Another sample size is only logged; the capture goes on with 16 bits.
  if (p.bitsPerSample != 16)
    writeLog(0, "initializeAudio: the encoders take 16-bit samples, %d bits requested", p.bitsPerSample);
  // Both encoders take signed 16-bit PCM in the device's rate and channels.
  m_encoderFormat = pcm16Format(p.sampleRate, p.channels);
  if (p.audioType == 1) {
    const int r = VP_InitAACEncode(p.sampleRate, 16, p.channels, p.encoderPort);
    if (r != 0) {
      // Without its encoder every block would fail: nothing could be sent.
      writeLog(0, "VP_InitAACEncode return error code=%d, no capture", r);
      stop();
      return -1;
    }
  }
  // The microphone may run in another format than the encoder. m_format is what is recorded,
  // m_encoderFormat what the encoder gets, and m_converter bridges the two.
  m_format = m_encoderFormat;
  if (!m_backend->inputSupports(m_format)) {
    qCWarning(lcRender) << "Default format not supported - trying to use nearest";
    m_format = m_backend->inputNearest(m_format);
  }
  m_converter = PcmConverter(m_format, p.sampleRate, p.channels);
  if (!m_converter.valid()) {
    writeLog(0, "initializeAudio: the microphone's format cannot be converted, no capture");
    stop();
    return -1;
  }
  m_audioInfo = new AudioInfo(m_format, this);
  m_source = m_backend->createSource(m_format, this);
  if (!m_source) {
    writeLog(0, "initializeAudio: no audio input device, no capture");
    stop();
    return -1;
  }
  connect(m_source.get(), &AudioSource::notify, this, &AudioInput::notified);
  m_audioInfo->open(QIODevice::WriteOnly);
  m_ioDevice = m_source->start();
  if (!m_ioDevice) {
    writeLog(0, "initializeAudio: the audio input could not be started");
    stop();
    return -1;
  }
  // Connected after start(), since the device to read from does not exist earlier.
  connect(m_ioDevice, &QIODevice::readyRead, this, &AudioInput::readMore);
  m_fill = 0;
  return 0;
}

// May be called repeatedly and after a partly failed initializeAudio(): each step checks whether
// its object exists.
void AudioInput::stop() {
  if (m_source) {
    m_source->stop();
    // The connections are cut before the source is released, so no late notify or readyRead
    // reaches this object. m_ioDevice goes with the source and must be nulled alongside it.
    disconnect(m_source.get(), nullptr, this, nullptr);
    if (m_ioDevice) disconnect(m_ioDevice, nullptr, this, nullptr);
    m_source.reset();
    m_ioDevice = nullptr;
  }
  // A valid m_encoderFormat marks that set-up got as far as the encoder, even when m_audioInfo was
  // not created yet. Setting the port to -1 keeps a second stop() from freeing the encoder again.
  if (m_audioType == 1 && m_encoderPort >= 0 && (m_audioInfo || m_encoderFormat.isValid())) {
    VP_FreeAACEncode(m_encoderPort);
    m_encoderPort = -1;
  }
  if (m_audioInfo) {
    m_audioInfo->close();
    delete m_audioInfo;
    m_audioInfo = nullptr;
  }
  m_encoderFormat = QAudioFormat();
  m_fill = 0;
  m_converter.reset();
}

void AudioInput::notified() {
  if (!m_source) return;
  qCDebug(lcRender) << "bytesReady = " << m_source->bytesReady() << ", "
             << "elapsedUSecs = " << m_source->elapsedUSecs() << ", "
             << "processedUSecs = " << m_source->processedUSecs();
}

// Reads whole chunks only. A remainder smaller than kChunkBytes stays in the device until a later
// readyRead, and one call takes at most kBufferBytes.
void AudioInput::readMore() {
  if (!m_source || !m_ioDevice) return;
  int ready = m_source->bytesReady();
  if (ready < kChunkBytes) return;
  if (ready > kBufferBytes) ready = kBufferBytes;
  const int chunks = ready / kChunkBytes;
  char chunk[kChunkBytes];
  for (int i = 0; i < chunks; ++i) {
    const qint64 r = m_ioDevice->read(chunk, kChunkBytes);
    if (r <= 0) {
      writeLog(0, "m_audioInputIODevice->read return =%d!=%d,", static_cast<int>(r), kChunkBytes);
      continue;
    }
    // Converts the r bytes really read, which may be fewer than a chunk. The result can be longer
    // than the input, for instance when the rate is raised, hence the growing buffer below.
    const QByteArray pcm = m_converter.convert(chunk, static_cast<int>(r));
    if (m_fill + pcm.size() > static_cast<int>(m_inBuffer.size())) m_inBuffer.resize(m_fill + pcm.size());
    std::memcpy(m_inBuffer.data() + m_fill, pcm.constData(), static_cast<size_t>(pcm.size()));
    m_fill += pcm.size();
    // Encoding after each chunk leaves less than one block in m_inBuffer, so it does not pile up
    // over the loop.
    encodeBlocks();
  }
}

// Takes as many whole blocks as m_inBuffer holds. With two and a half blocks collected, two are
// encoded and the half moves to the front to be completed by the next chunk.
void AudioInput::encodeBlocks() {
  const int block = m_audioType != 0 ? kAacBlockBytes : kG711BlockBytes;
  int offset = 0;
  while (m_fill - offset >= block) {
    const char* in = m_inBuffer.data() + offset;
    // Advanced before encoding, so a block the encoder refuses is skipped instead of being tried
    // forever.
    offset += block;
    int encoded;
    if (m_audioType != 0)
      encoded = VP_EncodeAAC(m_outBuffer.data(), in, block, m_encoderPort);
    else
      encoded = VP_EncodeG711(m_outBuffer.data(), in, block);
    if (encoded <= 0) {
      writeLog(0, "audio Encode return error code=%d,m_audiotype=%d", encoded, m_audioType);
      continue;
    }
    // Numbers are drawn after successful encoding, so a refused block leaves no gap. All devices
    // get the same number for the same frame.
    const int32_t sequence = g_talkSequence.fetch_add(1);
    TalkFrame frame;
    frame.length = encoded;
    // Keeps the low 32 bits of the millisecond clock, which wrap about every 49.7 days.
    frame.timeStamp = static_cast<uint32_t>(QDateTime::currentMSecsSinceEpoch());
    // The low 16 bits of the same number: sequence 65537 gives 1 here.
    frame.sequence16 = static_cast<uint16_t>(sequence);
    frame.sequence = sequence;
    frame.data = reinterpret_cast<const unsigned char*>(m_outBuffer.data());
    for (int i = 0; i < m_count; ++i) m_sender->sendTalkData(&m_devices[i], frame);
  }
  if (offset > 0) {
    // memmove, because the remainder and its new place can overlap.
    std::memmove(m_inBuffer.data(), m_inBuffer.data() + offset, static_cast<size_t>(m_fill - offset));
    m_fill -= offset;
  }
}
