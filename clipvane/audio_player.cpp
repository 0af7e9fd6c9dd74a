/*
 * Feeds decoded PCM to a QAudioOutput that pulls it through a small read-only QIODevice. inputData
 * appends to m_buffers on the caller's thread, and the output drains that buffer through
 * Generator::readData and AudioPlayer::readData; both sides take m_bufferMutex. The order is
 * setIdentity, setFormat, then the startPlay signal, which makes the output and opens the gate
 * m_reset; setFormat, or stopPlay with an output present, closes it again. Suspending, resuming
 * and deleting the output are done on the player's own thread, by a queued call where needed.
 */
#include "audio_player.h"

#include <QAudioDeviceInfo>
#include <QAudioOutput>
#include <QMetaObject>
#include <QThread>

#include "log.h"
#include "vidaplay/vidaplay.h"

Generator::Generator(AudioPlayer* player) : QIODevice(player), m_player(player) {}
Generator::~Generator() = default;

// Counts what QIODevice itself holds as well as the waiting PCM. The repeat chunk is not counted,
// so this can be 0 while readData still delivers bytes.
qint64 Generator::bytesAvailable() const { return m_player->bufferedBytes() + QIODevice::bytesAvailable(); }
qint64 Generator::readData(char* data, qint64 maxlen) { return m_player->readData(data, maxlen); }
qint64 Generator::writeData(const char*, qint64) { return 0; }

AudioPlayer* AudioPlayer::getInstance() {
  // Made on the first call and never deleted. The player belongs to the thread of that first call,
  // and the thread() tests below depend on it, so the first call has to come from the GUI thread.
  static AudioPlayer* instance = new AudioPlayer;
  return instance;
}

AudioPlayer::AudioPlayer() {
  m_device = new Generator(this);
  // An automatic connection: startPlay emitted on another thread is queued, so onStartPlay still
  // runs on the player's thread.
  connect(this, &AudioPlayer::startPlay, this, &AudioPlayer::onStartPlay);
}

void AudioPlayer::setIdentity(int identity) {
  LogPrint(LOG_LEVEL_DEBUG, "AudioPlayer:: setIdentity(), identity = %d", identity);
  m_identity = identity;
}

bool AudioPlayer::setFormat(int sampleRate, int sampleSize, int channels) {
  LogPrint(LOG_LEVEL_DEBUG, "AudioPlayer:: setFormat() Enter");
  m_reset = true;
  if (sampleRate < 4000 || sampleRate > 48000) sampleRate = 8000;
  if (channels < 1) channels = 1;
  QAudioFormat f;
  // Decoded PCM is signed 16-bit; the rate is per channel.
  f.setSampleRate(sampleRate);
  f.setSampleSize(sampleSize);
  f.setChannelCount(channels);
  f.setCodec("audio/pcm");
  f.setSampleType(QAudioFormat::SignedInt);
  f.setByteOrder(QAudioFormat::LittleEndian);
  m_format = f;
  QAudioDeviceInfo info = QAudioDeviceInfo::defaultOutputDevice();
  if (info.isNull()) {
    LogPrint(LOG_LEVEL_ERROR, "AudioPlayer:: setFormat() Exit, OutputDeviceInfo is Null");
    return false;
  }
  if (!info.isFormatSupported(f)) {
    LogPrint(LOG_LEVEL_ERROR, "AudioPlayer:: setFormat() Exit, format not supported, ret = %d", 0);
    return false;
  }
  LogPrint(LOG_LEVEL_DEBUG, "AudioPlayer:: setFormat() Exit");
  return true;
}

void AudioPlayer::onStartPlay(int identity) {
  LogPrint(LOG_LEVEL_DEBUG, "AudioPlayer:: onStartPlay() Enter");
  if (identity != m_identity) {
    LogPrint(LOG_LEVEL_ERROR, "AudioPlayer:: onStartPlay() Exit, m_identity = %d, identity = %d", int(m_identity),
             identity);
    return;
  }
  m_pause_play = false;
  // Clearing m_audio before closeOutput matters: with no current output it also closes m_device,
  // which is opened afresh below.
  if (QAudioOutput* old = m_audio.exchange(nullptr)) closeOutput(old);
  QAudioDeviceInfo info = QAudioDeviceInfo::defaultOutputDevice();
  if (info.isNull()) {
    // No device: the preview plays without sound; input stays refused.
    LogPrint(LOG_LEVEL_ERROR, "AudioPlayer:: onStartPlay() Exit, OutputDeviceInfo is Null");
    return;
  }
  auto* out = new QAudioOutput(info, m_format);
  connect(out, &QAudioOutput::stateChanged, this, &AudioPlayer::handleStateChanged);
  {
    QMutexLocker lock(&m_bufferMutex);
    // Four zero bytes of silence, so that a first pull before any input repeats them instead of
    // getting -1 from readData.
    m_last_buf.append(QByteArray(4, '\0'));
  }
  if (m_device->isOpen()) m_device->close();
  m_device->open(QIODevice::ReadOnly);
  out->start(m_device);
  out->setVolume(m_enable_volume ? m_volume : 0.0);
  // m_audio is published before m_reset is lifted, as inputData needs both to accept samples.
  m_audio = out;
  m_reset = false;
  LogPrint(LOG_LEVEL_DEBUG, "AudioPlayer:: onStartPlay() Exit");
}

void AudioPlayer::inputData(int identity, const YuvFrameInfo* f) {
  if (identity != m_identity) {
    LogPrint(LOG_LEVEL_ALLLOG, "AudioPlayer:: inputData() Exit, m_identity = %d, identity = %d", int(m_identity),
             identity);
    return;
  }
  if (!f) {
    LogPrint(LOG_LEVEL_ALLLOG, "AudioPlayer:: inputData() Exit, pFrameInfo is NULL");
    return;
  }
  if (m_reset) {
    LogPrint(LOG_LEVEL_ALLLOG, "AudioPlayer:: inputData() Exit, m_reset is true");
    return;
  }
  if (m_pause_play) {
    LogPrint(LOG_LEVEL_ALLLOG, "AudioPlayer:: inputData() Exit, m_pause_play is true");
    return;
  }
  if (!m_enable_volume) {
    LogPrint(LOG_LEVEL_ALLLOG, "AudioPlayer:: inputData() Exit, m_enable_volume is false");
    return;
  }
  if (!m_device || !m_audio) {
    LogPrint(LOG_LEVEL_ALLLOG, "AudioPlayer:: inputData() Exit, m_device is NULL or m_audio is NULL");
    return;
  }
  QMutexLocker lock(&m_bufferMutex);
  if (f->data[0] && f->pcmLength > 0) m_buffers.append(reinterpret_cast<const char*>(f->data[0]), f->pcmLength);
}

qint64 AudioPlayer::readData(char* data, qint64 maxlen) {
  QMutexLocker lock(&m_bufferMutex);
  if (maxlen == 0) {
    LogPrint(LOG_LEVEL_ALLLOG, "AudioPlayer:: readData() Exit, maxlen = 0");
    return 0;
  }
  if (!m_buffers.isEmpty()) {
    // With 5000 bytes waiting and maxlen 2048, 2048 are copied and 2952 stay. The chunk handed out
    // is kept whole as the one to repeat at an underrun.
    const qint64 n = std::min<qint64>(m_buffers.size(), maxlen);
    memcpy(data, m_buffers.constData(), size_t(n));
    m_last_buf = m_buffers.left(int(n));
    m_buffers.remove(0, int(n));
    return n;
  }
  // Empty only when stopPlay has cleared it or nothing was ever started; -1 then tells the reader
  // there is no data.
  if (m_last_buf.isEmpty()) {
    LogPrint(LOG_LEVEL_ALLLOG, "AudioPlayer:: readData() Exit, m_last_buf is empty");
    return -1;
  }
  // An underrun starts from the head of the last chunk again and may deliver only part of it; the
  // chunk stays as it is for the next underrun.
  const qint64 n = std::min<qint64>(m_last_buf.size(), maxlen);
  memcpy(data, m_last_buf.constData(), size_t(n));
  LogPrint(LOG_LEVEL_ALLLOG, "AudioPlayer:: readData() Exit, m_buffers is empty, Keep the last playback data");
  return n;
}

void AudioPlayer::suspendOutput() {
  if (QAudioOutput* out = m_audio) out->suspend();
}

void AudioPlayer::resumeOutput() {
  if (QAudioOutput* out = m_audio) out->resume();
}

void AudioPlayer::closeOutput(QAudioOutput* output) {
  // The output and the device belong to the GUI thread.
  auto work = [this, output] {
    if (output) {
      output->stop();
      delete output;
    }
    // A queued run may come after a new output was started; the test of m_audio keeps that
    // output's device open.
    if (!m_audio && m_device->isOpen()) m_device->close();
  };
  if (QThread::currentThread() == thread())
    work();
  else
    QMetaObject::invokeMethod(this, work, Qt::QueuedConnection);
}

void AudioPlayer::pausePlay(bool pause) {
  LogPrint(LOG_LEVEL_DEBUG, "AudioPlayer:: pausePlay() Enter, pause = %d", int(pause));
  m_pause_play = pause;
  if (!m_audio) return;
  if (pause) {
    {
      // Drops what is waiting so that resuming does not play old sound; m_last_buf is kept for the
      // first pull after it.
      QMutexLocker lock(&m_bufferMutex);
      m_buffers.clear();
    }
    if (QThread::currentThread() == thread())
      suspendOutput();
    else
      QMetaObject::invokeMethod(this, [this] { suspendOutput(); }, Qt::QueuedConnection);
  } else {
    if (QThread::currentThread() == thread())
      resumeOutput();
    else
      QMetaObject::invokeMethod(this, [this] { resumeOutput(); }, Qt::QueuedConnection);
  }
}

void AudioPlayer::stopPlay(int identity) {
  LogPrint(LOG_LEVEL_DEBUG, "AudioPlayer:: stopPlay() Enter");
  if (identity != m_identity) {
    LogPrint(LOG_LEVEL_ERROR, "AudioPlayer:: stopPlay() Exit, m_identity = %d, identity = %d", int(m_identity),
             identity);
    return;
  }
  // The exchange hands the pointer to just one caller, so two stops cannot delete the same output.
  QAudioOutput* out = m_audio.exchange(nullptr);
  if (!out) {
    if (QThread::currentThread() == thread()) {
      if (m_device->isOpen()) m_device->close();
    } else {
      QMetaObject::invokeMethod(this, [this] { if (!m_audio && m_device->isOpen()) m_device->close(); },
                                Qt::QueuedConnection);
    }
    LogPrint(LOG_LEVEL_DEBUG, "AudioPlayer:: stopPlay() Exit, m_audio is NULL");
    return;
  }
  m_reset = true;
  {
    QMutexLocker lock(&m_bufferMutex);
    m_buffers.clear();
    m_last_buf.clear();
  }
  closeOutput(out);
  LogPrint(LOG_LEVEL_DEBUG, "AudioPlayer:: stopPlay() Exit");
}

void AudioPlayer::setVolumeEnable(bool enable) {
  LogPrint(LOG_LEVEL_DEBUG, "AudioPlayer:: setVolumeEnable() Enter, enable = %d", int(enable));
  // The stored m_volume is left alone, so enabling brings the earlier level back. While disabled,
  // inputData also drops samples.
  m_enable_volume = enable;
  if (QAudioOutput* out = m_audio) out->setVolume(enable ? m_volume : 0.0);
}

double AudioPlayer::volume() const {
  if (QAudioOutput* out = m_audio) return out->volume();
  return m_volume;
}

void AudioPlayer::setVolume(double volume) {
  m_volume = volume;
  if (QAudioOutput* out = m_audio) out->setVolume(volume);
}

qint64 AudioPlayer::bufferedBytes() const {
  QMutexLocker lock(&m_bufferMutex);
  return m_buffers.size();
}

// Maps percent to a factor: 75 becomes 0.75.
void AudioPlayer::onVolumeChanged(int volume) { setVolume(volume * 0.01); }

void AudioPlayer::handleStateChanged(QAudio::State) {
  LogPrint(LOG_LEVEL_ALLLOG, "AudioPlayer:: handleStateChanged() Enter");
  LogPrint(LOG_LEVEL_ALLLOG, "AudioPlayer:: handleStateChanged() Exit");
}
