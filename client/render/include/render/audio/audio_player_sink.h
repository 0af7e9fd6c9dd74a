#pragma once
// AudioPlayerSink: an AudioPlayer as the device layer's AudioSink, so the
// device host hands decoded sound of live streams and replays to the player
// (DeviceHost::setLiveAudio / setPlaybackAudio). Start requests go through
// the player's startPlay signal, so they run on the player's (GUI) thread
// whichever thread asks; everything else is the player's own call.
#include "device/device_host.h"

class AudioPlayer;

class AudioPlayerSink : public AudioSink {
 public:
  explicit AudioPlayerSink(AudioPlayer* player) : m_player(player) {}

  // The playback module's shared player (AudioPlayer::getInstance()).
  static AudioPlayerSink* playback();
  // The live view's player: one of its own with the live sound's identity 1,
  // so the playback module's choice of view never takes its output. Made on
  // first use, on the GUI thread.
  static AudioPlayerSink* live();
  // The program's start hands both sinks to the device layer (live sound of
  // the panes, the replays' sound); its end takes them back.
  static void installSinks();
  static void removeSinks();

  void setIdentity(int identity) override;
  void setAudioFormat(int sampleRate, int sampleSize, int channels) override;
  bool canPlay() const override;
  void startPlay(int identity) override;
  void stopPlay(int identity) override;
  void setPause(bool pause) override;
  void inputData(int identity, const YuvFrameInfo* frame) override;

  AudioPlayer* player() const { return m_player; }

 private:
  AudioPlayer* m_player;
};
