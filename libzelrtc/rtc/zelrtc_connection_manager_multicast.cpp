// The manager's multicast operations: creating, finding, starting,
// redirecting and closing live connections, routing publish, unpublish,
// subscribe, unsubscribe and feature updates to them, and reading the cloud
// multicast URL of ZELRTC_Subscribe.
#include <cstdlib>
#include <cstring>

#include "dbg.h"
#include "zelrtc_connection_manager.h"
#include "zelrtc_live_connection.h"
#include "zelrtc_utils.h"

namespace zelrtc {

namespace {

// Gives null for a null pointer and for an entry that is some other kind of LiveConnectionBase.
// MulticastCall treats that null like an unknown handle.
LiveConnection* AsLive(LiveConnectionBase* c) { return dynamic_cast<LiveConnection*>(c); }

// Takes plain decimal digits only, so the signs, blanks and trailing text that strtol would
// tolerate are refused. "80" and "00080" both give 80, while "0" and "65536" fail. port is written
// only on success.
bool ParsePort(const std::string& text, unsigned short& port) {
  // Five digits stay at or below 99999, which fits any long, so strtol cannot overflow here.
  if (text.empty() || text.size() > 5) return false;
  for (char ch : text)
    if (ch < '0' || ch > '9') return false;
  const long v = strtol(text.c_str(), nullptr, 10);
  if (v <= 0 || v > 65535) return false;
  port = static_cast<unsigned short>(v);
  return true;
}

}  // namespace

// Returns the handle before the connection has started: Start runs later on the engine thread, so
// a failure there does not show in this return value. Null means a missing host or token, or that
// no id was left.
void* RtcConnectionManager::OpenMulticast(const char* host, unsigned short port, const char* token,
                                          int keyIndex, ZELRTC_EventCb eventCb,
                                          ZELRTC_DataCb dataCb, void* user, bool alwaysTcp,
                                          bool useIpMapping) {
  if (!host || !*host || !token || !*token) {
    dbg_printf(DBG_LV_ERROR, "RTCMGR: Multicast address cannot be set to null");
    return nullptr;
  }
  const uint32_t id = NextConnectionId();
  if (!id) return nullptr;
  // The three empty strings are the stream id, user name and password that AsynSubscribe fills in;
  // a connection opened here starts without a stream.
  LiveConnection* c = new LiveConnection(id, host, port, token, keyIndex, eventCb, dataCb, user,
                                         alwaysTcp, useIpMapping, "", "", "");
  void* h = HandleOf(id);
  c->SetHandle(h);
  dbg_printf(DBG_LV_INFO, "RTCMGR: Creating multicast connection");
  // The entry must be in the map before the queued start runs, because MulticastCall finds the
  // connection by handle and returns 13 otherwise. Taking the queue mutex inside PushStack while
  // holding this one follows the lock order.
  MutexLock g(connMutex_);
  multicasts_[h] = c;
  PushStack(new RtcAsynCallParams(kCallOpenMulticast, h));
  return h;
}

// An unknown handle also gives 0, since the lookup happens only when the queued call runs. The
// plain RtcAsynCallParams marks an explicit close, which goes ahead even if the connection is in
// use.
int RtcConnectionManager::CloseMulticast(void* handle) {
  PushStack(new RtcAsynCallParams(kCallCloseMulticast, handle));
  if (wakeupOpen_) WakeupIO();
  return 0;
}

// Only the address and token are checked here, with -1 on failure. The handle is looked up when
// the call runs.
int RtcConnectionManager::AsynRedirectMulticast(void* handle, const char* host,
                                                unsigned short port, const char* token,
                                                int keyIndex, bool alwaysTcp, bool useIpMapping) {
  if (!host || !*host || !token || !*token) {
    dbg_printf(DBG_LV_ERROR, "RTCMGR: Multicast address cannot be set to null");
    return -1;
  }
  RtcAsynMulticast* p = new RtcAsynMulticast(handle);
  p->server = host;
  p->port = port;
  p->token = token;
  p->keyIndex = keyIndex;
  p->alwaysTcp = alwaysTcp;
  p->useIpMapping = useIpMapping;
  return PushStack(p);
}

int RtcConnectionManager::AsynPublish(void* handle, const ZELRTC_MediaMetadata* channel,
                                      const char* userName, const char* password,
                                      const char* profile) {
  if (!channel) return -1;
  RtcAsynMessage* p = new RtcAsynMessage(kCallPublish, handle);
  p->message.Assign(channel, sizeof *channel);
  // Credentials count only as a pair: a name without a password, or the reverse, leaves both
  // unset.
  if (userName && password) {
    p->auth.userName = userName;
    p->auth.password = password;
  }
  if (profile) p->auth.profile = profile;
  return PushStack(p);
}

int RtcConnectionManager::AsynUnpublish(void* handle, const char* streamId) {
  RtcAsynMediaControl* p = new RtcAsynMediaControl(kCallUnpublish, handle);
  // A std::string must not be assigned a null pointer, so a null id travels as an empty one.
  p->streamId = streamId ? streamId : "";
  return PushStack(p);
}

int RtcConnectionManager::AsynUnsubscribe(void* handle, const char* streamId) {
  RtcAsynMediaControl* p = new RtcAsynMediaControl(kCallUnsubscribe, handle);
  p->streamId = streamId ? streamId : "";
  return PushStack(p);
}

// Reuses a connection to the same host and port if there is one and returns its existing handle.
// In that case the callbacks, user pointer, token, key and transport options of this call are not
// applied; only the stream id and the URL's user and password are passed on.
void* RtcConnectionManager::AsynSubscribe(void*, const char* url, ZELRTC_EventCb eventCb,
                                          ZELRTC_DataCb dataCb, void* user) {
  if (!url || !*url) return nullptr;
  URLInfo info;
  unsigned short port = 0;
  // The path is optional: "host:port?query" reads as "host:port/?query".
  std::string text = url;
  const size_t from = text.find("://") == std::string::npos ? 0 : text.find("://") + 3;
  const size_t qm = text.find('?', from), slash = text.find('/', from);
  if (qm != std::string::npos && (slash == std::string::npos || slash > qm)) text.insert(qm, "/");
  if (String::ParseURL(text, info, "zrtc://") != 0 || info.host.empty() ||
      !ParsePort(info.port, port)) {
    dbg_printf(DBG_LV_ERROR, "RTCMGR: Incorrect cloud multicast URL");
    return nullptr;
  }
  // A parameter that is absent and one that is blank both read as empty, so the check below
  // refuses either.
  auto q = [&info](const char* k) {
    auto it = info.query.find(k);
    return it == info.query.end() ? std::string() : it->second;
  };
  const std::string token = q("token"), key = q("key"), streamId = q("streamId");
  if (token.empty() || key.empty() || streamId.empty()) {
    dbg_printf(DBG_LV_ERROR, "RTCMGR: Incorrect URL parameters");
    return nullptr;
  }
  const bool tcp = q("transport") == "tcp";
  // Mapping is on by default; only "bgp=1" turns it off.
  const bool mapping = q("bgp") != "1";
  const int keyIndex = atoi(key.c_str());
  {
    MutexLock g(connMutex_);
    for (auto& e : multicasts_) {
      if (e.second->GetServerHost() == info.host && e.second->GetServerPort() == port) {
        // The close a last unsubscribe queued may run before this subscribe:
        // the wish is taken back here, under the lock the close decides in.
        if (LiveConnection* live = AsLive(e.second)) live->TakeBackIdleClose();
        RtcAsynMediaControl* p = new RtcAsynMediaControl(kCallSubscribe, e.first);
        p->streamId = streamId;
        p->userName = info.user;
        p->password = info.password;
        // An explicit close queued earlier still runs first; this subscribe then finds no
        // connection and ends with 13.
        PushStack(p);
        return e.first;
      }
    }
  }
  const uint32_t id = NextConnectionId();
  if (!id) return nullptr;
  // The stream and its credentials go in through the constructor, so only the start is queued and
  // no separate subscribe call follows.
  LiveConnection* c = new LiveConnection(id, info.host, port, token, keyIndex, eventCb, dataCb,
                                         user, tcp, mapping, streamId, info.user, info.password);
  void* h = HandleOf(id);
  c->SetHandle(h);
  dbg_printf(DBG_LV_INFO, "RTCMGR: Creating multicast connection");
  MutexLock g(connMutex_);
  multicasts_[h] = c;
  PushStack(new RtcAsynCallParams(kCallOpenMulticast, h));
  return h;
}

// Runs one queued call. 13 means that the handle names no live connection, and -1 that a publish
// record is too short; otherwise the connection's own result is passed on.
int RtcConnectionManager::MulticastCall(RtcAsynCallParams* p) {
  // The mutex covers only the lookup, and the pointer is used after its release. This relies on
  // connections being deleted on the engine thread, as in the close case below, so a close cannot
  // run in the middle of another queued call.
  auto find = [this](void* h) -> LiveConnection* {
    MutexLock g(connMutex_);
    auto it = multicasts_.find(h);
    return it == multicasts_.end() ? nullptr : AsLive(it->second);
  };
  switch (p->type) {
    case kCallOpenMulticast: {
      dbg_printf(DBG_LV_INFO, "RTCMGR: Asyn start multicast connection: %p", p->handle);
      LiveConnection* c = find(p->handle);
      return c ? c->Start() : 13;
    }
    case kCallCloseMulticast: {
      dbg_printf(DBG_LV_INFO, "RTCMGR: Asyn close multicast connection: %p", p->handle);
      LiveConnectionBase* c = nullptr;
      {
        MutexLock g(connMutex_);
        auto it = multicasts_.find(p->handle);
        if (it == multicasts_.end()) return 13;
        c = it->second;
        // The close of a last unsubscribe, but the connection was taken again
        // (its handle handed out for another stream): it stays.
        LiveConnection* live = AsLive(c);
        if (dynamic_cast<RtcAsynIdleCloseMulticast*>(p) && live && !live->IdleCloseWanted()) {
          dbg_printf(DBG_LV_INFO, "RTCMGR: Multicast connection %p in use again, not closed",
                     p->handle);
          return 0;
        }
        // The order matters: once erased, the connection can no longer be found by new host calls,
        // then those already inside are waited for, and only then is it deleted. The wait happens
        // with the mutex released, because live connections take that mutex themselves.
        multicasts_.erase(it);
      }
      c->WaitForHostCalls();
      delete c;
      return 0;
    }
    case kCallRedirectMulticast: {
      dbg_printf(DBG_LV_INFO, "RTCMGR: Asyn redirect multicast connection: %p", p->handle);
      // The cast is unchecked and depends on the call type: whoever queues this type must pass an
      // RtcAsynMulticast. The same pairing holds for the casts in the other cases.
      RtcAsynMulticast* m = static_cast<RtcAsynMulticast*>(p);
      LiveConnection* c = find(p->handle);
      return c ? c->Redirect(m->server, m->port, m->token, m->keyIndex, m->alwaysTcp,
                             m->useIpMapping)
               : 13;
    }
    case kCallPublish: {
      dbg_printf(DBG_LV_INFO, "RTCMGR: Asyn publish: %p", p->handle);
      RtcAsynMessage* m = static_cast<RtcAsynMessage*>(p);
      LiveConnection* c = find(p->handle);
      if (!c) return 13;
      // Guards the memcpy below against reading past a buffer shorter than one record.
      if (m->message.end < sizeof(ZELRTC_MediaMetadata)) return -1;
      ZELRTC_MediaMetadata record;
      memcpy(&record, m->message.buf, sizeof record);
      return c->Publish(&record, m->auth.userName, m->auth.password, m->auth.profile);
    }
    case kCallUnpublish: {
      RtcAsynMediaControl* m = static_cast<RtcAsynMediaControl*>(p);
      dbg_printf(DBG_LV_INFO, "RTCMGR: Asyn unpublish: %p(%s)", p->handle, m->streamId.c_str());
      LiveConnection* c = find(p->handle);
      return c ? c->Unpublish(m->streamId) : 13;
    }
    case kCallSubscribe: {
      RtcAsynMediaControl* m = static_cast<RtcAsynMediaControl*>(p);
      dbg_printf(DBG_LV_INFO, "RTCMGR: Asyn subscribe: %p(%s)", p->handle, m->streamId.c_str());
      LiveConnection* c = find(p->handle);
      return c ? c->Subscribe(m->streamId, m->userName, m->password) : 13;
    }
    case kCallUnsubscribe: {
      RtcAsynMediaControl* m = static_cast<RtcAsynMediaControl*>(p);
      dbg_printf(DBG_LV_INFO, "RTCMGR: Asyn unsubscribe: %p(%s)", p->handle, m->streamId.c_str());
      LiveConnection* c = find(p->handle);
      if (!c) return 13;
      bool last = false;
      const int r = c->Unsubscribe(m->streamId, last);
      // The close is queued rather than done here, which leaves room for a change of mind. If the
      // last stream s1 ends and AsynSubscribe asks for s2 on the same server before the close
      // runs, the wish is withdrawn, the close returns 0 and s2 continues on this connection.
      if (last) {
        c->WantIdleClose();
        PushStack(new RtcAsynIdleCloseMulticast(p->handle));
      }
      return r;
    }
    case kCallUpdateFeature: {
      dbg_printf(DBG_LV_INFO, "RTCMGR: Asyn update feature for multicast");
      MutexLock g(connMutex_);
      // A null handle means every multicast connection; their separate results are then dropped
      // and the call returns 0. The mutex stays held so that the map cannot change during the
      // loop.
      if (p->handle) {
        auto it = multicasts_.find(p->handle);
        return it == multicasts_.end() ? 13 : it->second->UpdateFeature();
      }
      for (auto& e : multicasts_) e.second->UpdateFeature();
      return 0;
    }
    default: return 0;
  }
}

}  // namespace zelrtc
