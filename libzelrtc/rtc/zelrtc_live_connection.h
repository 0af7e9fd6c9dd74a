#pragma once
// The seam between the engine and live multicast connections.
//
// The connection manager keeps multicast connections in their own map (the
// handle of each is a never-reused id, as for peer connections) and reaches
// them through this interface for the operations it shares with peer
// connections: stop at shut-down, sending, buffer state and the feature text.
// The multicast operations themselves (open, redirect, publish, subscribe)
// come with the live connection.

#include <re.h>

#include <string>

namespace zelrtc {

class LiveConnectionBase {
 public:
  virtual ~LiveConnectionBase() {}
  virtual void Stop() = 0;
  virtual int SendData(const unsigned char* data, unsigned int length, unsigned char sendClass,
                       const char* channelName) = 0;
  virtual void PrioritySending(struct mbuf* message, unsigned char sendClass,
                               const std::string& channelName) = 0;
  virtual int SendMediaPacket(const char* streamId, const unsigned char* packet,
                              unsigned int length, unsigned short headerLength,
                              unsigned short trailerLength, int frameType,
                              unsigned int timestamp) = 0;
  virtual int SendMediaPacket(const char* streamId, const unsigned char* payload,
                              unsigned int payloadLength, const unsigned char* header,
                              unsigned short headerLength, const unsigned char* trailer,
                              unsigned short trailerLength, int frameType,
                              unsigned int timestamp) = 0;
  virtual int IsBufferFull() = 0;
  virtual int UpdateFeature() = 0;
  virtual const std::string& GetServerHost() const = 0;
  virtual unsigned short GetServerPort() const = 0;
};

}  // namespace zelrtc
