/*
 * Forwards the audio calls of DeviceHost to an AudioPlayer held in m_player. Two sinks exist, each
 * built on its first use: playback wraps the shared AudioPlayer instance, live a separate player
 * of its own. installSinks hands both to DeviceHost, and removeSinks puts null in their place
 * without deleting them.
 */
#include "render/audio/audio_player_sink.h"

#include "render/audio/audio_player.h"

AudioPlayerSink* AudioPlayerSink::playback() {
  static AudioPlayerSink sink(AudioPlayer::getInstance());
  return &sink;
}

AudioPlayerSink* AudioPlayerSink::live() {
  // The lambda runs once, while the static is initialised, so the new player has its identity
  // before a caller can get hold of the sink.
  static AudioPlayerSink sink([] {
    auto* player = new AudioPlayer();
    player->setIdentity(1);
    return player;
  }());
  return &sink;
}

void AudioPlayerSink::installSinks() {
  DeviceHost::instance().setLiveAudio(live());
  DeviceHost::instance().setPlaybackAudio(playback());
}

void AudioPlayerSink::removeSinks() {
  DeviceHost::instance().setLiveAudio(nullptr);
  DeviceHost::instance().setPlaybackAudio(nullptr);
}

void AudioPlayerSink::setIdentity(int identity) { m_player->setIdentity(identity); }

void AudioPlayerSink::setAudioFormat(int sampleRate, int sampleSize, int channels) {
  m_player->setAudioFormat(sampleRate, sampleSize, channels);
}

bool AudioPlayerSink::canPlay() const { return m_player->hasOutputDevice(); }

void AudioPlayerSink::startPlay(int identity) { emit m_player->startPlay(identity); }

void AudioPlayerSink::stopPlay(int identity) { m_player->stopPlay(identity); }

void AudioPlayerSink::setPause(bool pause) { m_player->setPause(pause); }

void AudioPlayerSink::inputData(int identity, const YuvFrameInfo* frame) { m_player->inputData(identity, frame); }
