/*
 * Turns call signalling into compact JSON and back. Each Send method builds a cJSON tree with the
 * helpers here and gives it to Emit, which prints it, hands the text to the host's sender and
 * frees the tree. On the way in, OnOffer, OnAnswer, OnCandidate and OnTURN pass the text to Parse,
 * which settles a reply (a text with "error") itself and returns a tree for a peer's message; they
 * check the required items and call the sink. The host's callbacks are shared by both directions,
 * so SetExternalSender has to run before the first send, or the text goes nowhere.
 */
#include "zelrtc_signaling_exchange.h"

#include <cstring>

#include "dbg.h"
#include "zelrtc_dns_cache.h"
#include "zelrtc_media_metadata.h"
#include "zelrtc_utils.h"

namespace zelrtc {

namespace {

// Null when o is null or lacks the key. cJSON's type tests accept null as well, so lookups can be
// chained, as Parse does with "data" and "receipt", without a check between them.
const cJSON* item(const cJSON* o, const char* key) {
  return cJSON_GetObjectItemCaseSensitive(o, key);
}

// A missing item, an item of another type and "" all fail alike, and out then keeps its old value.
bool str_nonempty(const cJSON* o, const char* key, std::string& out) {
  const cJSON* it = item(o, key);
  if (!cJSON_IsString(it) || !it->valuestring || !*it->valuestring) return false;
  out = it->valuestring;
  return true;
}

// Differs from str_nonempty in letting "" through, which read_handshake needs for "sdp".
bool str_present(const cJSON* o, const char* key, std::string& out) {
  const cJSON* it = item(o, key);
  if (!cJSON_IsString(it) || !it->valuestring) return false;
  out = it->valuestring;
  return true;
}

// A JSON number as an unsigned 32-bit value; false for anything else,
// including numbers outside that range (whose cast would be undefined).
// A relay's port as a peer or the service lists it: a whole number within
// 1..65535, never one cut down to 16 bits (70000 is no port 4464).
// A whole number of 16 bits from min up: a relay's port (from 1) or its
// network, its operator's code (from 0). One beyond them is not cut down to
// another (a port of 70000 to 4464, a network of 65540 to 4, the multi-line
// relay).
bool whole_u16(const cJSON* it, int min, uint16_t& out) {
  // The range is a negated test so that a NaN, for which both comparisons are false, is refused
  // too.
  if (!cJSON_IsNumber(it) || !(it->valuedouble >= min && it->valuedouble <= 65535)) return false;
  // valueint drops the fraction: 443.5 gives 443, which differs from 443.5, so the item is
  // refused.
  if (it->valuedouble != double(it->valueint)) return false;
  out = uint16_t(it->valueint);
  return true;
}

// The range is tested before the cast. A fraction is cut off rather than refused: 7.9 gives 7.
bool json_u32(const cJSON* it, unsigned& out) {
  if (!cJSON_IsNumber(it)) return false;
  const double d = it->valuedouble;
  if (!(d >= 0 && d <= 4294967295.0)) return false;
  out = unsigned(d);
  return true;
}

// A value of another type counts as absent, so the text "1" gives dflt. No range is applied here:
// a peer's number goes on to the sink as cJSON's int.
int int_or(const cJSON* o, const char* key, int dflt) {
  const cJSON* it = item(o, key);
  return cJSON_IsNumber(it) ? it->valueint : dflt;
}

// Maps a message kind (4 to 7) to the event number the sink is told. Kind 7 takes the default
// branch, so a new kind would need its own case here and in name_of_kind, and an entry in both of
// Parse's text tables.
int event_of_kind(int kind) {
  switch (kind) {
    case 4: return 6;
    case 5: return 7;
    case 6: return 8;
    default: return 15;
  }
}

const char* name_of_kind(int kind) {
  switch (kind) {
    case 4: return "offer";
    case 5: return "answer";
    case 6: return "candidate";
    default: return "TURN";
  }
}

// A new signalling message for peerId with its "id" and "peer" items; null
// (and the error log) when it cannot be made.
cJSON* new_message(const char* what, const std::string& peerId) {
  cJSON* o = cJSON_CreateObject();
  if (!o) {
    dbg_printf(DBG_LV_ERROR, "SignalingExchange: Failed to cJSON_CreateObject for %s", what);
    return nullptr;
  }
  // The two items are named from the receiver's side: "id" is the user the message is for, "peer"
  // the user who sends it. The On methods pass them to the sink in that order, as userId and
  // peerId.
  cJSON_AddStringToObject(o, "id", peerId.c_str());
  cJSON_AddStringToObject(o, "peer", Config::Instance().GetUserId().c_str());
  return o;
}

// The session items of an offer or answer, after "id" and "peer".
void add_session(cJSON* o, const char* type, const std::string& callerRelayId,
                 const std::string& calledRelayId, const std::string& sdp) {
  cJSON_AddStringToObject(o, "caller_relay_id", callerRelayId.c_str());
  cJSON_AddStringToObject(o, "called_relay_id", calledRelayId.c_str());
  cJSON_AddStringToObject(o, "type", type);
  cJSON_AddStringToObject(o, "sdp", sdp.c_str());
}

// What this end's transport offers, in an offer or answer.
void add_transport(cJSON* o, bool extensions, bool alwaysTcp, bool disableP2p) {
  // Flags are written when set and left out otherwise. That reads the same at the other end, where
  // read_handshake takes 0 for a missing flag.
  const Config& c = Config::Instance();
  cJSON_AddNumberToObject(o, "network", c.GetNetworkOperator());
  cJSON_AddNumberToObject(o, "nat", c.GetNatType());
  cJSON_AddNumberToObject(o, "reliable_transport", 1);
  // The receiver tests whether this item is there, not its value, so writing it as 0 would still
  // announce the support.
  if (extensions) cJSON_AddNumberToObject(o, "support_extension", 1);
  if (c.EnableVideoEncryption()) cJSON_AddNumberToObject(o, "encrypt_stream", 1);
  if (alwaysTcp) cJSON_AddNumberToObject(o, "always_use_tcp", 1);
  if (disableP2p) cJSON_AddNumberToObject(o, "disable_p2p", 1);
}

// The items an incoming offer and answer both carry.
struct Handshake {
  std::string id, peer, type, caller, called, sdp;
  int network = 127, nat = 0, alwaysTcp = 0, reliable = 0, encrypt = 0, disableP2P = 0;
};

// False when a required item is missing or empty (an empty "sdp" is allowed).
bool read_handshake(const cJSON* root, Handshake& h) {
  // The test stops at the first failure, so h may be half filled after a false and must not be
  // used then.
  if (!str_nonempty(root, "id", h.id) || !str_nonempty(root, "peer", h.peer) ||
      !str_nonempty(root, "type", h.type) || !str_nonempty(root, "caller_relay_id", h.caller) ||
      !str_nonempty(root, "called_relay_id", h.called) || !str_present(root, "sdp", h.sdp))
    return false;
  // The remaining items are optional: a message without them is still accepted, with these
  // defaults.
  h.network = int_or(root, "network", 127);
  h.nat = int_or(root, "nat", 0);
  h.alwaysTcp = int_or(root, "always_use_tcp", 0);
  h.reliable = int_or(root, "reliable_transport", 0);
  h.encrypt = int_or(root, "encrypt_stream", 0);
  h.disableP2P = int_or(root, "disable_p2p", 0);
  return true;
}

// The relay token and key index that go with a relay list; both are kept
// only when the list is not empty and both are given (else "" and -1).
void read_relay_token(const cJSON* root, const std::vector<RelayNode>& relays,
                      std::string& token, int& keyIndex) {
  const cJSON* ki = item(root, "relay_key_index");
  // str_nonempty has already written token when the index turns out not to be a number, so the
  // other branch must clear it again. Otherwise a token would go on without its index.
  if (!relays.empty() && str_nonempty(root, "relay_token", token) && cJSON_IsNumber(ki)) {
    keyIndex = ki->valueint;
  } else {
    token.clear();
    keyIndex = -1;
  }
}

}  // namespace

// The sink is not owned and has to outlive this object. It may be null: events are then dropped
// and a well-formed peer message returns -1.
SignalingExchange::SignalingExchange(SignalingSink* sink) : sink_(sink) {}

SignalingExchange::~SignalingExchange() {
  dbg_printf(DBG_LV_DEBUG, "SignalingExchange: Destructor ended");
}

// The three callbacks may each be null, and user comes back as the last argument of each. Setting
// a getter has a second effect: offers and answers then carry "support_extension".
void SignalingExchange::SetExternalSender(ZELRTC_SenderCb sender, ZELRTC_ExtGetterCb getter,
                                          ZELRTC_ExtNotifierCb notifier, void* user) {
  sender_ = sender;
  getter_ = getter;
  notifier_ = notifier;
  user_ = user;
}

// Writes one relay and passes it to array, which owns it from then on. A name from the DNS cache
// goes out as "domain". The "ip" comes from the first source that fits: the cache's address when
// the host is itself that name, the node's own address when there is no name from the cache, else
// the host as it stands.
void SignalingExchange::AddRelay(cJSON* array, const RelayNode& node) {
  cJSON* o = cJSON_CreateObject();
  if (!o) {
    dbg_printf(DBG_LV_ERROR, "SignalingExchange: Failed to cJSON_CreateObject for addRelay");
    return;
  }
  bool ipAdded = false;
  std::string domain;
  if (DnsCache::Instance()->Reverse(node.host, domain)) {
    cJSON_AddStringToObject(o, "domain", domain.c_str());
    // Equal means the node was stored by name, so an address must be looked up for it. When they
    // differ, the host itself goes out as "ip" below.
    if (domain == node.host) {
      std::string ip;
      if (DnsCache::Instance()->Verify(domain, ip)) {
        cJSON_AddStringToObject(o, "ip", ip.c_str());
        ipAdded = true;
      }
    }
  }
  // Nodes read by GetRelayList with useDomain hold the name in host and its address in address,
  // and this writes them back into the same two items. Requiring an empty domain keeps a second
  // "domain" item out of the object.
  if (!ipAdded && !node.address.empty() && domain.empty()) {
    cJSON_AddStringToObject(o, "domain", node.host.c_str());
    cJSON_AddStringToObject(o, "ip", node.address.c_str());
    ipAdded = true;
  }
  if (!ipAdded) cJSON_AddStringToObject(o, "ip", node.host.c_str());
  cJSON_AddNumberToObject(o, "port", node.port);
  cJSON_AddNumberToObject(o, "network", node.network);
  cJSON_AddItemToArray(array, o);
}

// Picks the relays that suit the peer: those of its operator, else those of our own, else the
// first one listed, plus the relays of network 4 in each case. With networks 1, 4, 2, 3 in the
// list, a peer on 2 gets 2 and 4. A peer on 9 gets 3 and 4 when we are on 3, or 1 and 4 when we
// are on 8.
void SignalingExchange::AddRelayList(const std::vector<RelayNode>& list, cJSON* object,
                                     int peerNetworkOperator) {
  cJSON* array = cJSON_AddArrayToObject(object, "relay");
  if (!array) return;
  const int own = Config::Instance().GetNetworkOperator();
  int added = 0;
  for (const RelayNode& n : list)
    if (n.network != 4 && int(n.network) == peerNetworkOperator) {
      AddRelay(array, n);
      ++added;
    }
  // Our own operator counts only when the peer's matched nothing, so a relay is not written twice
  // when both ends share an operator.
  if (added == 0)
    for (const RelayNode& n : list)
      if (n.network != 4 && int(n.network) == own) {
        AddRelay(array, n);
        ++added;
      }
  // A match above uses up the fallback, so the loop below then adds nothing but relays of network
  // 4.
  bool fallbackDone = added != 0;
  for (const RelayNode& n : list) {
    if (n.network == 4) {
      AddRelay(array, n);
    } else if (!fallbackDone) {
      AddRelay(array, n);
      fallbackDone = true;
    }
  }
}

// With no operator to match, the list goes out whole and in order. An empty list leaves "relay"
// out, where the other overload would write an empty array.
void SignalingExchange::AddRelayList(const std::vector<RelayNode>& list, cJSON* object) {
  if (list.empty()) return;
  cJSON* array = cJSON_AddArrayToObject(object, "relay");
  if (!array) return;
  for (const RelayNode& n : list) AddRelay(array, n);
}

// Appends to list without clearing it, and leaves it alone when "relay" is missing or not an
// array. SendOffer and SendTURN also run it on their own outgoing tree, to learn which relays were
// really written.
void SignalingExchange::GetRelayList(const cJSON* object, std::vector<RelayNode>& list, bool log,
                                     bool useDomain) {
  const cJSON* relay = item(object, "relay");
  if (!cJSON_IsArray(relay)) return;
  // Walked once: an item looked up by its index walks the list from its
  // start, which a peer's long list made take the square of its length.
  int malformed = 0;
  const cJSON* e = nullptr;
  cJSON_ArrayForEach(e, relay) {
    std::string ip;
    const cJSON* port = item(e, "port");
    const cJSON* net = item(e, "network");
    uint16_t portNumber = 0, networkNumber = 0;
    // A bad entry is skipped and counted, so it does not cost the rest of the list.
    if (!str_nonempty(e, "ip", ip) || !whole_u16(port, 1, portNumber) || !whole_u16(net, 0, networkNumber)) {
      ++malformed;
      continue;
    }
    RelayNode node;
    std::string domain;
    // An entry without a usable "domain" falls back to its address as host, even when names are
    // wanted.
    if (useDomain && str_nonempty(e, "domain", domain)) {
      // The peer's hint stays with this node: what every other link dials
      // for that name is not the peer's to choose.
      node.host = domain;
      node.address = ip;
    } else {
      node.host = ip;
    }
    node.port = portNumber;
    node.network = networkNumber;
    list.push_back(node);
    if (log)
      dbg_printf(DBG_LV_ALERT, "SignalingExchange: Relay node %s:%d:%d", ip.c_str(),
                 int(node.port), int(node.network));
  }
  if (malformed)
    dbg_printf(DBG_LV_WARNING, "SignalingExchange: %d relay node(s) malformed, skipped", malformed);
}

// Null or empty metadata adds nothing, so "meta" is then missing from the message. The result is 0
// on each path and says nothing about whether the item was added.
int SignalingExchange::AddMediaMetadata(cJSON* object, const ZELRTC_MediaMetadata* meta,
                                        int count) {
  if (!meta || count <= 0) return 0;
  cJSON* array = nullptr;
  // Each call gets the array the one before returned, starting from null, so the entries collect
  // in one array.
  for (int i = 0; i < count; ++i) array = MediaMetadata::MediaMetadataToJson(&meta[i], array);
  if (!array) return 0;
  cJSON_AddItemToObject(object, "meta", array);
  return 0;
}

// Asks the host for an extension text for this message type and peer. A non-zero result or an
// empty text leaves the item out.
void SignalingExchange::AddExtension(cJSON* o, unsigned char type, const std::string& peerId) {
  if (!getter_) return;
  char buf[1024];
  memset(buf, 0, sizeof buf);
  const int r = getter_(type, peerId.c_str(), buf, sizeof buf, user_);
  // The host's callback may fill the buffer to its last byte. Ending it here keeps the read within
  // bounds, so at most 1023 bytes go out.
  buf[sizeof buf - 1] = 0;
  if (r == 0 && buf[0]) cJSON_AddStringToObject(o, "extension", buf);
}

// Takes over o and deletes it on success and on failure, so callers must not touch the tree after
// this call. The result is 0 once the text was made, with or without a sender set.
int SignalingExchange::Emit(cJSON* o, unsigned char type, const char* what,
                            const std::string& peerId, const std::string& userRouting) {
  char* text = cJSON_PrintUnformatted(o);
  if (!text) {
    dbg_printf(DBG_LV_ERROR, "SignalingExchange: %s cJSON_PrintUnformatted failed", what);
    cJSON_Delete(o);
    return -1;
  }
  // The log masks the credentials and tokens of every line (dbg.h).
  dbg_printf(DBG_LV_INFO, "SignalingExchange: %s: %s, %s", what, text, userRouting.c_str());
  // The text is freed right after this call, so a sender that needs it for longer has to copy it.
  Post(type, text, unsigned(strlen(text)), peerId, userRouting);
  cJSON_Delete(o);
  cJSON_free(text);
  return 0;
}

// Builds and posts an offer. The relays argument has three meanings: null makes a P2P-only offer
// without a token, an empty list sends the token and index without "relay", and a filled list is
// narrowed to the peer's operator first.
int SignalingExchange::SendOffer(unsigned int receipt, const std::string& peerId,
                                 const std::string& userRouting, const std::string& callerRelayId,
                                 const std::string& calledRelayId, const std::string& sdp,
                                 int peerNetworkOperator, const std::vector<RelayNode>* relays,
                                 const std::string& relayToken, int relayKeyIndex,
                                 const ZELRTC_MediaMetadata* meta, int count, bool p2pDisabled,
                                 bool alwaysTcp, std::vector<RelayNode>* sentRelays) {
  cJSON* o = new_message("sendOffer", peerId);
  if (!o) return -1;
  add_session(o, "offer", callerRelayId, calledRelayId, sdp);
  // Parse reads a "receipt" from the data of a successful offer reply and passes it to
  // SetEndpointInfo as the connection id. A double holds each 32-bit value exactly.
  cJSON_AddNumberToObject(o, "receipt", double(receipt));
  if (relays) {
    if (!relays->empty()) {
      AddRelayList(*relays, o, peerNetworkOperator);
      // Read back from the tree because AddRelayList may have left relays out. Names are not asked
      // for, so host holds what was written as "ip".
      if (sentRelays) GetRelayList(o, *sentRelays, false, false);
    }
    cJSON_AddStringToObject(o, "relay_token", relayToken.c_str());
    cJSON_AddNumberToObject(o, "relay_key_index", relayKeyIndex);
  } else {
    cJSON_AddStringToObject(o, "p2p", "only");
  }
  add_transport(o, getter_ != nullptr,
                alwaysTcp || Config::Instance().EnableAlwaysUseTcpTransport(), p2pDisabled);
  AddMediaMetadata(o, meta, count);
  AddExtension(o, kOffer, peerId);
  return Emit(o, kOffer, "Send offer", peerId, userRouting);
}

// Unlike an offer, an answer sends its relays unfiltered and without a token or key index.
// Transport flags come from the configuration alone.
int SignalingExchange::SendAnswer(const std::string& peerId, const std::string& userRouting,
                                  const std::string& callerRelayId,
                                  const std::string& calledRelayId, const std::string& sdp,
                                  const std::vector<RelayNode>* relays,
                                  const ZELRTC_MediaMetadata* meta, int count) {
  const Config& c = Config::Instance();
  cJSON* o = new_message("sendAnswer", peerId);
  if (!o) return -1;
  add_session(o, "answer", callerRelayId, calledRelayId, sdp);
  if (relays) AddRelayList(*relays, o);
  add_transport(o, getter_ != nullptr, c.EnableAlwaysUseTcpTransport(),
                c.GetP2pNetworkMode() == 2);
  AddMediaMetadata(o, meta, count);
  AddExtension(o, kAnswer, peerId);
  return Emit(o, kAnswer, "Send answer", peerId, userRouting);
}

int SignalingExchange::SendCandidates(const std::string& peerId, const std::string& userRouting,
                                      const std::string& candidates) {
  cJSON* o = new_message("sendCandidates", peerId);
  if (!o) return -1;
  cJSON_AddStringToObject(o, "type", "candidate");
  cJSON_AddStringToObject(o, "candidates", candidates.c_str());
  return Emit(o, kCandidates, "Send candidates", peerId, userRouting);
}

// Here relays is both input and output: on return it holds the nodes that went into the message,
// not the list passed in. The caller's list is replaced even if Emit then fails.
int SignalingExchange::SendTURN(const std::string& peerId, const std::string& userRouting,
                                int peerNetworkOperator, std::vector<RelayNode>* relays,
                                const std::string& relayToken, int relayKeyIndex) {
  cJSON* o = new_message("sendTURN", peerId);
  if (!o) return -1;
  cJSON_AddStringToObject(o, "type", "TURN");
  if (relays && !relays->empty()) AddRelayList(*relays, o, peerNetworkOperator);
  cJSON_AddStringToObject(o, "relay_token", relayToken.c_str());
  cJSON_AddNumberToObject(o, "relay_key_index", relayKeyIndex);
  if (relays) {
    std::vector<RelayNode> written;
    // Has to run before Emit, which deletes the tree. If nothing was written, the caller's list
    // becomes empty.
    GetRelayList(o, written, false, false);
    *relays = written;
  }
  return Emit(o, kTurn, "Send TURN", peerId, userRouting);
}

// Without a sender the text is dropped and the result is still 0; the sender's own outcome is not
// reported back.
int SignalingExchange::Post(unsigned char type, const char* text, unsigned int length,
                            const std::string& peerId, const std::string& userRouting) {
  if (sender_) sender_(type, text, length, peerId.c_str(), userRouting.c_str(), user_);
  return 0;
}

// Gives 0 for a peer's message, with the tree in *out for the caller to delete; 1 for a successful
// reply, already dealt with; -1 for a failure. Outside the 0 case the tree is gone and *out is
// null. kind must be 4 to 7, as it indexes the text tables with kind - 4.
int SignalingExchange::Parse(const char* text, unsigned int length, int kind, void* handle,
                             cJSON** out, std::string* copy) {
  *out = nullptr;
  // The text need not end in a zero byte: length bounds it. The callers log this copy after
  // parsing.
  copy->assign(text ? text : "", text ? length : 0);
  cJSON* root = cJSON_ParseWithLength(copy->c_str(), copy->size());
  const int event = event_of_kind(kind);
  if (!root || !cJSON_IsObject(root)) {
    cJSON_Delete(root);
    dbg_printf(DBG_LV_ERROR, "SignalingExchange: Failed to parse %s message", name_of_kind(kind));
    // The code holds the kind in its upper 16 bits and the reason in the lower: for an offer, (4
    // << 16) | 0x12 is 262162.
    if (sink_) sink_->PostSignalingEvent(handle, event, (kind << 16) | 0x12, nullptr, 0);
    return -1;
  }
  // The presence of "error" alone, whatever its value, makes the text a reply rather than a peer's
  // message.
  const cJSON* err = item(root, "error");
  if (err) {
    unsigned code = 0u;
    const bool numeric = json_u32(err, code);
    const int rkind = int(code >> 16), reason = int(code & 0xffff);
    static const char* const ok[] = {"Offer succeeded", "Answer succeeded",
                                     "Add candidates succeeded", "Update TURN succeeded"};
    static const char* const bad[] = {"Offer failed", "Answer failed", "Add candidates failed",
                                      "Update TURN failed"};
    // Success is the kind with reason 0, not a plain 0. For an offer that is 262144: shifted by 16
    // it gives 4, and its lower half is 0. An "error" of 0 has kind 0 and is taken as a failure.
    if (numeric && rkind == kind && reason == 0) {
      dbg_printf(DBG_LV_INFO, "SignalingExchange: %s", ok[kind - 4]);
      int result = 0;
      if (kind == 4) {
        // An offer's reply must also bring the connection's ids, so it stays a failure until the
        // sink has accepted them. The other kinds need no data.
        result = -1;
        const cJSON* data = item(root, "data");
        const cJSON* receipt = item(data, "receipt");
        std::string caller, called;
        unsigned connection = 0;
        if (cJSON_IsObject(data) && json_u32(receipt, connection) &&
            str_nonempty(data, "caller_relay_id", caller) &&
            str_nonempty(data, "called_relay_id", called)) {
          dbg_printf(DBG_LV_INFO, "SignalingExchange: Offer response, Caller id: %s, Called id: %s",
                     caller.c_str(), called.c_str());
          result = sink_ ? sink_->SetEndpointInfo(connection, caller, called)
                         : -1;
        }
      }
      cJSON_Delete(root);
      *out = nullptr;
      return result == 0 ? 1 : -1;  // 1: a handled reply
    }
    std::string msg;
    if (str_nonempty(root, "msg", msg))
      dbg_printf(DBG_LV_ERROR, "SignalingExchange: %s", msg.c_str());
    else
      dbg_printf(DBG_LV_ERROR, "SignalingExchange: %s", bad[kind - 4]);
    if (sink_) sink_->PostSignalingEvent(handle, event, int(code), nullptr, 0);
    cJSON_Delete(root);
    return -1;
  }
  *out = root;
  return 0;
}

// Returns the sink's result for a peer's offer and 0 for a successful reply to our own. Only a
// useDomain of exactly 1 lets relay names be used.
int SignalingExchange::OnOffer(const char* text, unsigned int length,
                               const std::string& userRouting, unsigned char useDomain,
                               void* handle) {
  cJSON* root = nullptr;
  std::string copy;
  const int p = Parse(text, length, 4, handle, &root, &copy);
  if (p != 0) return p == 1 ? 0 : -1;
  Handshake h;
  if (!read_handshake(root, h)) {
    dbg_printf(DBG_LV_ERROR, "SignalingExchange: Wrong offer message: %s",
               copy.c_str());
    // A message that parses but lacks a required item gives reason 6: (4 << 16) | 6 is 262150.
    if (sink_) sink_->PostSignalingEvent(handle, 6, (4 << 16) | 6, nullptr, 0);
    cJSON_Delete(root);
    return -1;
  }
  dbg_printf(DBG_LV_INFO, "SignalingExchange: OnOffer: %s, %s", copy.c_str(),
             userRouting.c_str());
  int count = 0;
  ZELRTC_MediaMetadata* meta = MediaMetadata::JsonToMediaMetadataArray(root, count);
  std::vector<RelayNode> relays;
  GetRelayList(root, relays, true, useDomain == 1);
  std::string token;
  int keyIndex = -1;
  read_relay_token(root, relays, token, keyIndex);
  dbg_printf(DBG_LV_INFO, "SignalingExchange: Received offer, Caller id: %s, Called id: %s",
             h.caller.c_str(), h.called.c_str());
  // relays and meta belong to this method and end with it, so the sink has to copy what it keeps.
  const int r = sink_ ? sink_->IncomingHandshake(h.id, h.peer, userRouting, h.caller, h.called,
                                                 h.type, h.sdp, h.network, h.nat, h.alwaysTcp,
                                                 h.reliable, h.encrypt, h.disableP2P, &relays,
                                                 token, keyIndex, meta, count)
                      : -1;
  delete[] meta;
  // The host is told of the extension even when the sink refused the offer, and after the sink has
  // seen it.
  if (notifier_) {
    const cJSON* ext = item(root, "extension");
    const unsigned char supported = item(root, "support_extension") ? 1 : 0;
    notifier_(kOffer, h.peer.c_str(), userRouting.c_str(), supported,
              cJSON_IsString(ext) ? ext->valuestring : nullptr, user_);
  }
  // Must follow the notifier, since the extension text it gets lies inside this tree.
  cJSON_Delete(root);
  return r;
}

// As OnOffer, but there is no routing or relay token to pass on, and relay names in the message
// are ignored.
int SignalingExchange::OnAnswer(const char* text, unsigned int length, void* handle) {
  cJSON* root = nullptr;
  std::string copy;
  const int p = Parse(text, length, 5, handle, &root, &copy);
  if (p != 0) return p == 1 ? 0 : -1;
  Handshake h;
  if (!read_handshake(root, h)) {
    dbg_printf(DBG_LV_ERROR, "SignalingExchange: Wrong answer message: %s", copy.c_str());
    if (sink_) sink_->PostSignalingEvent(handle, 7, (5 << 16) | 6, nullptr, 0);
    cJSON_Delete(root);
    return -1;
  }
  dbg_printf(DBG_LV_INFO, "SignalingExchange: OnAnswer sdp: %s", copy.c_str());
  int count = 0;
  ZELRTC_MediaMetadata* meta = MediaMetadata::JsonToMediaMetadataArray(root, count);
  std::vector<RelayNode> relays;
  GetRelayList(root, relays, true, false);
  dbg_printf(DBG_LV_INFO, "SignalingExchange: Received answer, Caller id: %s, Called id: %s",
             h.caller.c_str(), h.called.c_str());
  // An empty token with index 0 goes to the sink; "relay_token" in an answer is not read.
  const int r = sink_ ? sink_->IncomingHandshake(h.id, h.peer, std::string(), h.caller, h.called,
                                                 h.type, h.sdp, h.network, h.nat, h.alwaysTcp,
                                                 h.reliable, h.encrypt, h.disableP2P, &relays,
                                                 std::string(), 0, meta, count)
                      : -1;
  delete[] meta;
  if (notifier_) {
    const cJSON* ext = item(root, "extension");
    const unsigned char supported = item(root, "support_extension") ? 1 : 0;
    notifier_(kAnswer, h.peer.c_str(), nullptr, supported,
              cJSON_IsString(ext) ? ext->valuestring : nullptr, user_);
  }
  cJSON_Delete(root);
  return r;
}

// Candidates pass through as one opaque text, which must not be empty. The extension notifier is
// not involved.
int SignalingExchange::OnCandidate(const char* text, unsigned int length, void* handle) {
  cJSON* root = nullptr;
  std::string copy;
  const int p = Parse(text, length, 6, handle, &root, &copy);
  if (p != 0) return p == 1 ? 0 : -1;
  std::string id, peer, type, candidates;
  if (!str_nonempty(root, "id", id) || !str_nonempty(root, "peer", peer) ||
      !str_nonempty(root, "candidates", candidates) || !str_nonempty(root, "type", type)) {
    dbg_printf(DBG_LV_ERROR, "SignalingExchange: Wrong candidates message: %s", copy.c_str());
    if (sink_) sink_->PostSignalingEvent(handle, 8, (6 << 16) | 6, nullptr, 0);
    cJSON_Delete(root);
    return -1;
  }
  dbg_printf(DBG_LV_INFO, "SignalingExchange: OnCandidate: %s", copy.c_str());
  const int r = sink_ ? sink_->AddCandidates(id, peer, type, candidates) : -1;
  cJSON_Delete(root);
  return r;
}

// Hands the sink a new relay list for an existing exchange. Only "id", "peer" and "type" are
// required, so the list may be empty; the token is then "" and the index -1.
int SignalingExchange::OnTURN(const char* text, unsigned int length, unsigned char useDomain,
                              void* handle) {
  cJSON* root = nullptr;
  std::string copy;
  const int p = Parse(text, length, 7, handle, &root, &copy);
  if (p != 0) return p == 1 ? 0 : -1;
  std::string id, peer, type;
  if (!str_nonempty(root, "id", id) || !str_nonempty(root, "peer", peer) ||
      !str_nonempty(root, "type", type)) {
    dbg_printf(DBG_LV_ERROR, "SignalingExchange: Wrong TURN message: %s",
               copy.c_str());
    if (sink_) sink_->PostSignalingEvent(handle, 15, (7 << 16) | 6, nullptr, 0);
    cJSON_Delete(root);
    return -1;
  }
  dbg_printf(DBG_LV_INFO, "SignalingExchange: OnTURN: %s", copy.c_str());
  std::vector<RelayNode> relays;
  GetRelayList(root, relays, true, useDomain == 1);
  std::string token;
  int keyIndex = -1;
  read_relay_token(root, relays, token, keyIndex);
  const int r = sink_ ? sink_->UpdateTURN(id, peer, type, &relays, token, keyIndex) : -1;
  cJSON_Delete(root);
  return r;
}

// Returns 0 once the text is a JSON object. The results of the two updates are not passed on, and
// either part may be missing.
int SignalingExchange::OnConfig(const std::string& services) {
  dbg_printf(DBG_LV_INFO, "SignalingExchange: Configure server list: %s", services.c_str());
  cJSON* root = cJSON_ParseWithLength(services.c_str(), services.size());
  if (!root || !cJSON_IsObject(root)) {
    cJSON_Delete(root);
    dbg_printf(DBG_LV_ERROR, "SignalingExchange: Service configuration incorrect");
    return -1;
  }
  const cJSON* relay = item(root, "relay");
  if (relay) UpdateRelayList(relay);
  const cJSON* nat = item(root, "nat");
  if (nat) UpdateNatTraversalList(nat);
  cJSON_Delete(root);
  return 0;
}

// Relays set by assignment win: the service's list is then ignored and the result is still 0.
// Entries pass the same checks as a peer's, but a "domain" is not read.
int SignalingExchange::UpdateRelayList(const cJSON* relay) {
  Config& c = Config::Instance();
  if (c.AssignedRelayServer()) {
    dbg_printf(DBG_LV_WARNING, "SignalingExchange: Relay server has been assigned!");
    return 0;
  }
  std::vector<RelayNode> list;
  int malformed = 0;
  const cJSON* e = nullptr;
  // cJSON_ArrayForEach would also walk the members of an object, so anything but an array is
  // turned into null, which it walks zero times. An empty list is then set.
  const cJSON* nodes = cJSON_IsArray(relay) ? relay : nullptr;
  cJSON_ArrayForEach(e, nodes) {
    std::string ip;
    const cJSON* port = item(e, "port");
    const cJSON* net = item(e, "network");
    uint16_t portNumber = 0, networkNumber = 0;
    if (!str_nonempty(e, "ip", ip) || !whole_u16(port, 1, portNumber) || !whole_u16(net, 0, networkNumber)) {
      ++malformed;
      continue;
    }
    RelayNode node;
    node.host = ip;
    node.port = portNumber;
    node.network = networkNumber;
    dbg_printf(DBG_LV_INFO, "SignalingExchange: relay:%s:%d:%d", ip.c_str(), int(node.port),
               int(node.network));
    list.push_back(node);
  }
  if (malformed)
    dbg_printf(DBG_LV_WARNING, "SignalingExchange: %d relay(s) of the configuration malformed, skipped",
               malformed);
  c.SetRelayList(list);
  return 0;
}

// Tells the sink first (event 17), then sets the server. Anything but a non-empty text gives -1
// and changes nothing.
int SignalingExchange::UpdateNatTraversalList(const cJSON* nat) {
  if (!cJSON_IsString(nat) || !nat->valuestring || !*nat->valuestring) return -1;
  const std::string text = nat->valuestring;
  if (sink_)
    sink_->PostSignalingEvent(nullptr, 17, 0, reinterpret_cast<const unsigned char*>(text.data()),
                              unsigned(text.size()));
  return Config::Instance().SetNatTestServer(text, false);
}

}  // namespace zelrtc
