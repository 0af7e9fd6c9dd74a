// The SDK callbacks: device messages, device events, AUX answers, LAN search
// results and log lines. Each copies what it received and hands it over
// without waiting for the GUI thread.
#include <QByteArray>
#include <QCoreApplication>
#include <QReadLocker>
#include <QWidget>

#include <cstring>

#include "core/globals.h"
#include "core/log_categories.h"
#include "core/log_writer.h"
#include "core/module_signal_ctrl.h"
#include "device/answer_router.h"
#include "device/device_event_gate.h"
#include "device/live/video_management.h"
#include "device/playback/orvalink_impl.h"
#include "function/kalmora_client_function.h"
#include "cloud_request.h"
#include "orvalink/orvalink_cloud.h"

namespace {

char* copyText(const char* text) {
  if (!text) return nullptr;
  const size_t n = std::strlen(text);
  char* out = new char[n + 1];
  std::memcpy(out, text, n + 1);
  return out;
}

bool isPlaybackType(int type) {
  switch (type) {
    case 3500: case 8217: case 8218: case 8227: case 8229: case 8235: case 8236: case 8237: case 8249:
      return true;
    // A cloud device's system and capability answers also go to the playback
    // module, which keeps them per entry (the seconds day search depends on them).
    case 1020: case 1800:
      return true;
    default:
      return false;
  }
}

}  // namespace

void freeDevEventInfo(TDevEventInfo* info) {
  if (!info) return;
  delete[] static_cast<char*>(info->data);
  delete info;
}

void freeDevMessageInfo(TDevMessageInfo* info) {
  if (!info) return;
  delete[] info->text;
  delete info;
}

void freeAuxResponseInfo(TAuxResponseInfo* info) {
  if (!info) return;
  delete[] info->data;
  delete info;
}

TAuxResponseInfo* makeAuxResponseInfo(int responseType, const char* data, int length) {
  auto* info = new TAuxResponseInfo();
  info->responseType = responseType;
  if (data && length >= 0) {
    info->data = new char[static_cast<size_t>(length) + 1];
    if (length > 0) std::memcpy(info->data, data, static_cast<size_t>(length));
    info->data[length] = 0;
    info->length = length;
  }
  return info;
}

int funDevMessageCallBack(int loginHandle, int code, const char* text, void* user) {
  QReadLocker lock(&KalmoraClientFunction::callbackLock());
  if (!g_clientFunction) return -1;
  // Past the device's bound its answers are dropped (the gate says so once).
  DeviceEventGate::AnswerTicket ticket =
      DeviceEventGate::instance().admitAnswer(DeviceEventGate::answerKey(loginHandle), code);
  if (!ticket) return 0;
  OrvalinkImpl::onDeviceStatus(loginHandle, code, text, user);
  auto* info = new TDevMessageInfo();
  info->loginHandle = loginHandle;
  info->code = code;
  info->text = copyText(text);
  info->value = 0;
  if (!postToMainWindow(DeviceEventGate::makeAnswerEvent(ticket, EVENT_DEVICE_AUX_RESPONSE, payloadParam(info))))
    freeDevMessageInfo(info);
  // The pages that asked hear it from the router, after the main window.
  AnswerRouter::instance().postDeviceAnswer(loginHandle, code, text ? QByteArray(text) : QByteArray(),
                                            std::move(ticket));
  return 0;
}

namespace {

TDevEventInfo* makeDevEventInfo(int loginHandle, int eventCode, const void* data) {
  auto* info = new TDevEventInfo();
  std::memset(info, 0, sizeof *info);
  info->loginHandle = loginHandle;
  info->eventCode = eventCode;
  if (data) {
    if (eventCode == 23 || eventCode == 79) {
      // The receivers read a 168-byte block. The device layer hands over the
      // device's text, NUL-terminated and often shorter: copy what is there
      // (never past its end) and zero the rest.
      constexpr size_t kBlock = 168;
      char* block = new char[kBlock]();
      const char* text = static_cast<const char*>(data);
      std::memcpy(block, text, strnlen(text, kBlock));
      info->data = block;
    } else {
      info->data = copyText(static_cast<const char*>(data));
    }
  }
  return info;
}

void releaseDevEventInfo(void* payload) { freeDevEventInfo(static_cast<TDevEventInfo*>(payload)); }

// A device's state, on the GUI thread, where it stood in the queue (the
// newest of its kind, see DeviceEventGate): the playback module, the main
// window (which frees it) and, for a lost connection, the requests and
// pages that await answers over it.
void deliverDeviceState(int loginHandle, int eventCode, void* payload) {
  auto* info = static_cast<TDevEventInfo*>(payload);
  if (!g_clientFunction) {
    freeDevEventInfo(info);
    return;
  }
  const QByteArray text = info->data ? QByteArray(static_cast<const char*>(info->data)) : QByteArray();
  OrvalinkImpl::onDeviceEvent(loginHandle, eventCode, info->data ? text.constData() : nullptr, nullptr);
  if (QWidget* window = g_mainWindow.load()) {
    KalmoraEvent e(EVENT_NVR_CHANNELS, payloadParam(info), 0);
    QCoreApplication::sendEvent(window, &e);
  } else {
    freeDevEventInfo(info);
  }
  if (eventCode == OL_EVENT_OFFLINE) AnswerRouter::instance().deliverDeviceEvent(loginHandle, eventCode, text);
}

}  // namespace

int funDevEventCallBack(int loginHandle, int eventCode, const void* data, void* user) {
  QReadLocker lock(&KalmoraClientFunction::callbackLock());
  if (!g_clientFunction) return -1;
  DeviceEventGate& gate = DeviceEventGate::instance();
  // A lost connection is counted as it is told: the requests sent once the
  // login is up again, while it waits for the window, are not its own.
  if (eventCode == OL_EVENT_OFFLINE) AnswerRouter::noteConnectionLoss(loginHandle);
  // A state: only its newest waits for the window.
  if (DeviceEventGate::stateKind(eventCode) >= 0) {
    gate.postState(loginHandle, eventCode, makeDevEventInfo(loginHandle, eventCode, data), deliverDeviceState,
                   releaseDevEventInfo);
    return 0;
  }
  // An event that answers a request waits with the device's answers, under
  // their bound; any other past the device's bound for events is dropped
  // (the gate says so once).
  DeviceEventGate::AnswerTicket ticket;
  if (DeviceEventGate::answersRequest(eventCode)) {
    ticket = gate.admitAnswer(DeviceEventGate::answerKey(loginHandle), eventCode);
    if (!ticket) return 0;
  } else if (!gate.admit(loginHandle, eventCode)) {
    return 0;
  }
  OrvalinkImpl::onDeviceEvent(loginHandle, eventCode, static_cast<const char*>(data), user);
  TDevEventInfo* info = makeDevEventInfo(loginHandle, eventCode, data);
  QEvent* event = ticket ? DeviceEventGate::makeAnswerEvent(ticket, EVENT_NVR_CHANNELS, payloadParam(info))
                         : gate.makeEvent(loginHandle, EVENT_NVR_CHANNELS, payloadParam(info));
  if (!postToMainWindow(event)) freeDevEventInfo(info);
  // The PTZ panel hears its results (event 21) from the router.
  if (eventCode == 21)
    AnswerRouter::instance().postDeviceEvent(loginHandle, eventCode,
                                             data ? QByteArray(static_cast<const char*>(data)) : QByteArray());
  return 0;
}

int funAuxResponseCallBack(int responseType, const char* data, int len) {
  QReadLocker lock(&KalmoraClientFunction::callbackLock());
  KalmoraClientFunction* core = g_clientFunction;
  if (!core || core->m_bExit) return -1;
  if (len < 0) len = 0;
  // The SDK's online poll: its outcome is the cloud's word as a request's
  // is, told the same way (a cloud that stopped answering, or answers again).
  if (responseType == OL_AUX_CLOUD_POLL) {
    const QByteArray text = data && len > 0 ? QByteArray(data, static_cast<int>(strnlen(data, len))) : QByteArray();
    bool ok = false;
    const int rc = text.toInt(&ok);
    if (ok) cloudreq::noteAnswer(OL_MODE_BUSINESS, rc, rc == 0);
    return 0;
  }
  // The session the cloud refused sends nothing more from now on, while the
  // window tells the user.
  if (responseType == AUX_SESSION_ENDED) core->noteSessionRefused();
  // The stream's start is taken here, on this thread: nothing of it waits.
  if (responseType == AUX_WATCH_ANSWER) VideoManagement::onStreamStartInfo(data, len);
  // Past the bound of the device it names (or of the cloud's own answers)
  // the answer is dropped (the gate says so once).
  const QByteArray record = data ? QByteArray(data, len) : QByteArray();
  DeviceEventGate::AnswerTicket ticket = DeviceEventGate::instance().admitAnswer(
      DeviceEventGate::cloudAnswerKey(AnswerRouter::cloudDevId(record)), responseType);
  if (!ticket) return 0;
  if (isPlaybackType(responseType)) OrvalinkImpl::onAuxResponse(responseType, data, len);
  if (g_mainWindow) {
    TAuxResponseInfo* info = makeAuxResponseInfo(responseType, data, data ? len : -1);
    if (info && (responseType == AUX_TOKEN_ANSWER || responseType == AUX_SESSION_ENDED))
      info->sessionGeneration = core->sessionGeneration();
    if (!postToMainWindow(DeviceEventGate::makeAnswerEvent(ticket, EVENT_CLOUD_DEVICE_AUX_RESPONSE, payloadParam(info))))
      freeAuxResponseInfo(info);
  }
  // The pages that asked hear it from the router, after the main window.
  AnswerRouter::instance().postCloudAnswer(responseType, record, std::move(ticket));
  return 0;
}

int funSearchDevCallBack(void* user, int devIdx) {
  QReadLocker lock(&KalmoraClientFunction::callbackLock());
  if (!g_clientFunction) return -1;
  emit ModuleSignalCtrl::getInstance()->signalSDKSearchDeviceCallback(devIdx);
  return 0;
}

namespace {

// The datagram keeps the SDK's own level; standard error and the data root's
// log get the line when kalmora.sdk lets its level through.
void logLine(int level, const char* text) {
  if (!text) return;
  writeLog(level, "%s", text);
  const QtMsgType type = level <= 0 ? QtCriticalMsg : level == 1 ? QtWarningMsg : level == 2 ? QtInfoMsg : QtDebugMsg;
  if (lcSdk().isEnabled(type))
    writeLogMessage(level < 0 ? 0 : level > 3 ? 3 : level, lcSdk().categoryName(), text, false);
}

}  // namespace

void funSdkLogCallBack(int level, const char* text) { logLine(level, text); }
void funPlayLogCallBack(int level, const char* text, void* user) { logLine(level, text); }
