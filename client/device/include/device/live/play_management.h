#pragma once
// PlayManagement: the process-wide pool of decoder ports.
//
// Ports never go back to the player SDK while the program runs: a freed port
// stays idle with the stream headers it was last opened with, and the next
// request with the same headers gets it back without a reopen (only a
// VP_ResetPort). Requests whose headers differ reuse an idle port whose video
// header matches, else one whose audio header matches, else any idle port,
// and reopen what differs. Each port owns a slow-motion pacer.
//
// Choices beyond the plain pool:
//  - records are shared-owned, so a stream callback that has just looked one
//    up keeps it valid even against a concurrent stopAll();
//  - a video part whose codec data is longer than the header's 256 bytes (or
//    negative) is refused: no port, result 0.
#include <QMutex>
#include <QObject>

#include <map>
#include <memory>

#include "device/live/low_multiple_manager.h"
#include "orvalink/orvalink.h"
#include "vidaplay/stream_headers.h"

// The decoder headers built from the parts of a media header. False when the
// part cannot be described (codec data longer than 256 bytes or negative).
bool videoHeaderFromPart(const OL_STREAM_VIDEO_DESC *part, VideoStreamHeader *out);
void audioHeaderFromPart(const OL_STREAM_AUDIO_DESC *part, AudioStreamHeader *out);

struct PlayPortRecord {
  PlayPortRecord();
  int iPort = 0;
  bool bStarted = false;
  bool bIdle = true;
  int iVideoOpenResult = -1;
  VideoStreamHeader stVideoHeader{};
  int iAudioOpenResult = -1;
  AudioStreamHeader stAudioHeader{};
  std::unique_ptr<LowMultipleManager> pPacer;
};

class PlayManagement : public QObject {
  Q_OBJECT
 public:
  static PlayManagement *getInstance();
  ~PlayManagement() override;

  // Either part may be null. A port, or 0 or less on failure.
  int getPlayPort(const OL_STREAM_VIDEO_DESC *videoPart, const OL_STREAM_AUDIO_DESC *audioPart);
  int openPlayPort(const VideoStreamHeader *video, const AudioStreamHeader *audio);
  void freePlayPort(int port);
  void stopPlayPort(int port);
  int startPlay(int port, int window);
  int inputVideoData(int port, const void *data, int length, int frameType, double timeStamp);
  void setSpeed(int port, int speed);
  void resetPacer(int port);
  void stopAll();
  // Closes the ports kept idle for reuse (their decoders and buffers go);
  // the ports in use stay. The number closed.
  int releaseIdlePorts();

  // Inspection: the record of a port (null when the pool does not hold it),
  // the number of ports held and of idle ones.
  std::shared_ptr<PlayPortRecord> record(int port);
  int portCount();
  int idleCount();

 private:
  PlayManagement() = default;
  QMutex mtxPorts;
  std::map<int, std::shared_ptr<PlayPortRecord>> mapPorts;
};
