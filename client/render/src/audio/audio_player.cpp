/*
 * Plays the PCM of one stream at a time through a buffer of about one second. inputPcm() appends
 * blocks, and the audio output pulls them through Generator and readBuffer(), both sides sharing
 * m_buffer under m_bufferMutex. When the buffer runs dry the output is suspended, and the next
 * block resumes it; m_starved records which of the two holds. setAudioFormat() has to precede the
 * start, and m_identity names the stream whose blocks, starts and stops are accepted. If the
 * output device disappears, one reopening is tried before outputLost is emitted.
 */
#include "render/audio/audio_player.h"

#include <QMutexLocker>

#include <algorithm>
#include <cstring>

#include "core/log_writer.h"
#include "render/audio/audio_backend.h"

Generator::Generator(AudioPlayer* player) : QIODevice(player), m_player(player) {}

qint64 Generator::readData(char* data, qint64 maxlen) { return m_player->readBuffer(data, maxlen); }

qint64 Generator::writeData(const char*, qint64) { return 0; }

// The lock covers just the size query. The base class adds whatever QIODevice itself holds.
qint64 Generator::bytesAvailable() const {
  qint64 n;
  {
    QMutexLocker lock(&m_player->m_bufferMutex);
    n = m_player->m_buffer.size();
  }
  return n + QIODevice::bytesAvailable();
}

AudioPlayer::AudioPlayer(QObject* parent, AudioBackend* backend)
    : QThread(parent), m_backend(backend ? backend : AudioBackend::defaultBackend()), m_generator(new Generator(this)) {
  connect(this, &AudioPlayer::startPlay, this, &AudioPlayer::onStartPlay);
  connect(this, &AudioPlayer::resumePlay, this, &AudioPlayer::onResumePlay);
}

// The output goes first because it pulls from m_generator, a child that is deleted later by the
// QObject base.
AudioPlayer::~AudioPlayer() {
  m_hasOutput = false;
  if (m_output) m_output->stop();
  m_output.reset();
}

// The object lives in the thread that calls this first, and its queued calls need that thread's
// event loop.
AudioPlayer* AudioPlayer::getInstance() {
  static AudioPlayer* instance = new AudioPlayer();
  return instance;
}

// Returns false also when the nearest format was adopted, so false does not mean that playback is
// impossible. Setting m_stopping makes inputPcm() discard blocks until onStartPlay() succeeds.
bool AudioPlayer::setAudioFormat(int sampleRate, int sampleSize, int channels) {
  m_stopping = true;
  // Rates outside 4000 to 48000 Hz fall back to 8000 Hz.
  if (sampleRate < 4000 || sampleRate > 48000) sampleRate = 8000;
  if (channels < 1) channels = 1;
  // The format's rate is the stream's rate: the channels are interleaved in
  // each sample frame, so multiplying the rate by them would play stereo at
  // twice the speed.
  m_format.setSampleRate(sampleRate);
  m_format.setSampleSize(sampleSize);
  m_format.setChannelCount(channels);
  m_format.setCodec(QStringLiteral("audio/pcm"));
  m_format.setSampleType(QAudioFormat::SignedInt);
  m_format.setByteOrder(QAudioFormat::LittleEndian);
  bool ok = true;
  if (!m_backend->hasOutputDevice()) {
    writeLog(0, "QAudioDeviceInfo::defaultOutputDevice DeviceName is NULL\n");
    ok = false;
  } else if (!m_backend->outputSupports(m_format)) {
    writeLog(0, "JDefault format not supported, trying to use the nearest\n");
    m_format = m_backend->outputNearest(m_format);
    ok = false;
  }
  // Computed from the format finally adopted. 16-bit stereo gives 2 * 16 / 8 = 4 bytes a frame,
  // and at 8000 Hz a cap of 32000 bytes, one second of sound.
  const int frameBytes = std::max(1, m_format.channelCount() * std::max(8, m_format.sampleSize()) / 8);
  m_bufferCap = std::max(frameBytes, m_format.sampleRate() * frameBytes);
  return ok;
}

int AudioPlayer::bufferCap() const { return m_bufferCap; }

bool AudioPlayer::hasOutputDevice() const { return m_backend->hasOutputDevice(); }

int AudioPlayer::bufferedBytes() const {
  QMutexLocker lock(&m_bufferMutex);
  return m_buffer.size();
}

// Replaces any current output. m_hasOutput is cleared before the old one stops, so
// handleStateChanged() does not take that stop for a lost device.
void AudioPlayer::onStartPlay(int identity) {
  if (identity != m_identity) return;
  m_reopens = 0;
  m_paused = false;
  m_hasOutput = false;
  if (m_output) m_output->stop();
  m_output.reset();
  {
    QMutexLocker lock(&m_bufferMutex);
    m_buffer.clear();
  }
  m_output = m_backend->createSink(m_format, this);
  if (!m_output) {
    writeLog(0, "AudioPlayer: no audio output device, the sound is not played");
    return;
  }
  connect(m_output.get(), &AudioOutputDevice::stateChanged, this, &AudioPlayer::handleStateChanged);
  if (m_generator->isOpen()) m_generator->close();
  // Unbuffered, so QIODevice keeps no copy of its own and clearing m_buffer really discards the
  // sound waiting there.
  m_generator->open(QIODevice::ReadOnly | QIODevice::Unbuffered);
  if (!m_output->start(m_generator)) {
    writeLog(0, "AudioPlayer: the audio output could not be started");
    m_output.reset();
    return;
  }
  applyVolume();
  m_stopping = false;
  // Starts out suspended and marked as starved, so the first accepted block triggers resumePlay.
  // m_hasOutput is set last and opens the gate in inputPcm().
  m_starved = true;
  m_output->suspend();
  m_hasOutput = true;
}

void AudioPlayer::applyVolume() {
  if (m_output) m_output->setVolume(m_volumeEnabled ? m_volume : 0.0);
}

void AudioPlayer::inputData(int identity, const YuvFrameInfo* frame) {
  if (!frame || frame->mediaKind != VP_MEDIA_AUDIO) return;
  inputPcm(identity, reinterpret_cast<const char*>(frame->plane[0]), frame->pcmLength);
}

// Blocks are dropped, not queued, while paused, muted or stopped, so old sound is not played
// afterwards. Accepted data is copied before the call returns.
void AudioPlayer::inputPcm(int identity, const char* data, int length) {
  if (!data || length <= 0) return;
  if (identity != m_identity || m_stopping || m_paused || !m_volumeEnabled || !m_hasOutput) return;
  const int cap = m_bufferCap;
  const int frameBytes = std::max(1, m_format.channelCount() * std::max(8, m_format.sampleSize()) / 8);
  {
    QMutexLocker lock(&m_bufferMutex);
    // The block alone fills the buffer, so everything waiting is discarded as well; m_dropped
    // counts both the old bytes and the skipped start of the block.
    if (length >= cap) {
      // Keep only the newest second of this block.
      const int keep = cap - cap % frameBytes;
      m_dropped += m_buffer.size() + (length - keep);
      m_buffer = QByteArray(data + (length - keep), keep);
    } else {
      m_buffer.append(data, length);
      if (m_buffer.size() > cap) {
        int excess = m_buffer.size() - cap;
        // Rounds up to whole sample frames so that the channels keep their places: with 4-byte
        // frames an excess of 10 becomes 12, three frames of the oldest sound.
        excess += (frameBytes - excess % frameBytes) % frameBytes;
        m_buffer.remove(0, excess);
        m_dropped += excess;
      }
    }
  }
  // exchange() emits the signal once per dry spell, not for each block. Emitted outside the lock,
  // because a direct connection would run the output's resume at once.
  if (m_starved.exchange(false)) emit resumePlay();
}

qint64 AudioPlayer::readBuffer(char* data, qint64 maxlen) {
  if (maxlen <= 0) return 0;
  QMutexLocker lock(&m_bufferMutex);
  if (m_buffer.isEmpty()) {
    if (!m_starved.exchange(true)) {
      // Suspend from the event loop, not from inside the output's own pull.
      QMetaObject::invokeMethod(
          this,
          [this] {
            // Checked again because a block may have arrived since this call was queued;
            // suspending then would leave sound waiting in the buffer.
            if (m_starved && m_output) m_output->suspend();
          },
          Qt::QueuedConnection);
    }
    return 0;
  }
  const qint64 n = std::min<qint64>(maxlen, m_buffer.size());
  std::memcpy(data, m_buffer.constData(), static_cast<size_t>(n));
  m_buffer.remove(0, static_cast<int>(n));
  return n;
}

void AudioPlayer::onResumePlay() {
  if (m_output) m_output->resume();
}

// Pausing discards the buffered sound, so playback continues with new blocks. Resuming without an
// output starts one for the current stream.
void AudioPlayer::setPause(bool pause) {
  m_paused = pause;
  if (!pause) {
    if (m_output)
      m_output->resume();
    else
      onStartPlay(m_identity);
  } else if (m_output) {
    m_output->suspend();
    QMutexLocker lock(&m_bufferMutex);
    m_buffer.clear();
  }
}

// The volume is kept; the output gets it only while the sound is on, so a
// muted stream stays silent whatever its volume is set to.
void AudioPlayer::setVolume(double volume) {
  m_volume = volume;
  applyVolume();
}

void AudioPlayer::onVolumeChanged(int volume) {
  m_volume = volume * 0.01;
  applyVolume();
}

// Muting works twice: the output volume becomes 0 for what is already buffered, and inputPcm()
// turns new blocks away.
void AudioPlayer::setVolumeEnable(bool enable) {
  m_volumeEnabled = enable;
  applyVolume();
  emit volumeEnable(enable);
}

void AudioPlayer::stopPlay(int identity) {
  if (identity != m_identity) return;
  m_generator->close();
  if (m_output) {
    // Both flags change before stop(), whose state change handleStateChanged() must ignore.
    m_stopping = true;
    m_hasOutput = false;
    m_output->stop();
    m_output.reset();
    QMutexLocker lock(&m_bufferMutex);
    m_buffer.clear();
  }
}

void AudioPlayer::handleStateChanged(QAudio::State state) {
  // Our own stop clears m_hasOutput first; a stop that comes from the output
  // itself with an error means its device is gone.
  if (state != QAudio::StoppedState || !m_hasOutput || m_stopping) return;
  auto* sink = qobject_cast<AudioOutputDevice*>(sender());
  // A signal from an output already replaced, or a stop without error, is not a loss.
  if (!sink || sink != m_output.get() || sink->error() == QAudio::NoError) return;
  m_hasOutput = false;
  writeLog(0, "AudioPlayer: the audio output device stopped (error %d) while playing", static_cast<int>(sink->error()));
  // The sink is the sender: replace it from the event loop, not inside its signal.
  QMetaObject::invokeMethod(this, &AudioPlayer::reopenLostOutput, Qt::QueuedConnection);
}

void AudioPlayer::reopenLostOutput() {
  if (m_hasOutput || m_stopping) return;  // stopped or restarted meanwhile
  if (m_reopens < 1 && m_backend->hasOutputDevice()) {
    ++m_reopens;
    // onStartPlay() resets m_reopens to 0, so the count is restored after it. The first loss
    // raises it to 1 and a second one finds 1 < 1 false and gives up; without this, a failing
    // device would be reopened endlessly.
    const int reopens = m_reopens;
    onStartPlay(m_identity);
    m_reopens = reopens;
    if (m_hasOutput) {
      writeLog(0, "AudioPlayer: the audio output was opened again on the default device");
      return;
    }
  }
  writeLog(0, "AudioPlayer: no audio output device left, the sound is not played");
  // Blocks that still arrive are refused from here on, until a new start succeeds.
  m_stopping = true;
  if (m_output) m_output->stop();
  m_output.reset();
  {
    QMutexLocker lock(&m_bufferMutex);
    m_buffer.clear();
  }
  emit outputLost();
}
