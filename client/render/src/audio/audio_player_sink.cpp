#include "render/audio/audio_player_sink.h"

#include "render/audio/audio_player.h"

AudioPlayerSink* AudioPlayerSink::playback() {
  static AudioPlayerSink sink(AudioPlayer::getInstance());
  return &sink;
}

void AudioPlayerSink::setIdentity(int identity) { m_player->setIdentity(identity); }

void AudioPlayerSink::setAudioFormat(int sampleRate, int sampleSize, int channels) {
  m_player->setAudioFormat(sampleRate, sampleSize, channels);
}

void AudioPlayerSink::startPlay(int identity) { emit m_player->startPlay(identity); }

void AudioPlayerSink::stopPlay(int identity) { m_player->stopPlay(identity); }

void AudioPlayerSink::setPause(bool pause) { m_player->setPause(pause); }

void AudioPlayerSink::inputData(int identity, const YuvFrameInfo* frame) { m_player->inputData(identity, frame); }
