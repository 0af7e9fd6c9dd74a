#pragma once
// RemoteCfgRequest: the one path by which the remote configuration, its
// pages, the NVR pages, the channel dialogs and the main window send a
// parameter request to a device, by command code.
//
// The device's kind picks the route: cloud devices (kinds 2 and 3) are
// addressed by their cloud identity (the record's device ID) through the
// by-ID calls, every other kind by its SDK login handle. For GET and SET a
// cloud NVR (kind 3) passes the caller's channel, a cloud camera (kind 2)
// always -1. Cloud commands and IoT commands carry neither the integer
// argument nor the channel; hardware commands are never sent to cloud
// devices (0, nothing sent).
//
// It never waits: each call returns the SDK's result at once (negative: not
// sent; a null device: -1, nothing sent). The answer comes later as a device
// answer (event 1010 by login handle, 1018 for cloud devices), which the
// main window hands on. Of a request it keeps one thing, per thread: the
// identity the SDK gave it (a cloud request's OL_LastControlId, a request by
// login handle's OL_Loc_LastControlId, which the device echoes), which its
// answer names, until takeRequestId() or takeCloudRequestId() takes it or
// the next call of this class.
//
// The SDK calls are replaceable, so that tests record the exact requests.
#include <QtGlobal>

#include <functional>

struct ORV_DEV_INFO;

class RemoteCfgRequest {
 public:
  static RemoteCfgRequest* getInstance();

  int getConfig(ORV_DEV_INFO* dev, int code, const char* requestText, int channel);
  int setConfig(ORV_DEV_INFO* dev, int code, const char* xmlText, int channel);
  int sendCommand(ORV_DEV_INFO* dev, int code, int arg, const char* text, int channel);
  int sendIotCommand(ORV_DEV_INFO* dev, int code, int arg, const char* data, int channel);
  int sendHardwareCommand(ORV_DEV_INFO* dev, int code, int arg, const char* param);

  // A cloud device's parameter request by its key (the device ID, with
  // "-CH-n" for a channel): the by-ID calls without a channel argument.
  int cloudGet(const char* key, int code, const char* requestText);
  int cloudSet(const char* key, int code, const char* xmlText);

  // The identity of the cloud request the calling thread's last call of this
  // class sent, when that call was a by-ID call for dev's device ID and code
  // and the SDK gave one; else 0. It is handed out once.
  static quint32 takeCloudRequestId(const ORV_DEV_INFO* dev, int code);
  // The same for either road: also the identity of a request by login
  // handle, when the call was for dev's login handle and code.
  static quint32 takeRequestId(const ORV_DEV_INFO* dev, int code);
  // What a replaced by-ID call (tests) says the SDK gave the request it sent.
  static void noteCloudRequestId(quint32 id);
  // A request another table of SDK calls sent (the device list's and the
  // panes' configuration request, whose answer the main window awaits): the
  // identity the SDK gave it (0: none), handed out by takeRequestId as for a
  // call of this class. The tables' default calls note it; replaced ones
  // (tests) note nothing, and the answer is then awaited by order.
  static void noteCloudSent(const char* devId, int code, quint32 id);
  static void noteLocalSent(int loginHandle, int code, quint32 id);
  // The SDK's configuration reads for such tables: the call, then the
  // identity the SDK gave the request noted as above.
  static int localGetNoted(int loginHandle, int code, int arg, const char* request, int requestLength, int* answerInt,
                           int channel);
  static int cloudGetNoted(const char* devId, int code, const char* request, int channel0);

  struct Sdk {
    std::function<int(int handle, int code, const char* text, int channel)> localGet, localSet;
    std::function<int(const char* devId, int code, const char* text, int channel)> cloudGet, cloudSet;
    std::function<int(int handle, int code, int arg, const char* text, int channel)> localCommand, localIot;
    std::function<int(const char* devId, int code, const char* text)> cloudCommand, cloudIot;
    std::function<int(int handle, int code, int arg, const char* param)> localHardware;
  };
  static Sdk& sdk();
  static void resetSdk();

 private:
  RemoteCfgRequest() = default;
};
