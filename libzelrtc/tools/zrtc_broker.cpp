// zrtc-broker: carries signalling texts between test peers and can play the
// signalling server's replies.
//
//   zrtc-broker [--port N] [--replies]
//
// Listens on 127.0.0.1 (port 0: any) and prints {"listening":PORT} on
// stdout. Each peer connects and sends JSON lines:
//   {"register":"<user id>"}
//   {"type":T,"to":"<peer user id>","routing":"...","text":"<signalling JSON>"}
// (T: 1 offer, 2 answer, 3 candidates, 4 TURN). The broker forwards a
// message to the registered peer as {"type":T,"from":..,"routing":..,"text":..}.
// With --replies it also answers the sender as the signalling server would:
// {"type":T,"reply":true,"text":"{\"error\":<kind<<16>,\"data\":{...}}"}; an
// offer's reply quotes its receipt and relay ids. A message for a peer that
// is not registered gets the reply error kind<<16|6 with "msg".
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cjson/cJSON.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "line_channel.h"

using namespace zrtc_tools;

namespace {

// One connected peer, keyed in main's map by the same descriptor. The reader belongs to the
// connection because a TCP read may end in the middle of a line. An empty user means the peer has
// not registered yet.
struct Client {
  int fd;
  LineReader reader;
  std::string user;
};

// Copies cJSON's allocated text into a string and frees it; a failed print gives "". The tree
// stays with the caller, who still has to delete it.
std::string print(cJSON* o) {
  char* t = cJSON_PrintUnformatted(o);
  std::string s = t ? t : "";
  cJSON_free(t);
  return s;
}

// Builds the inner JSON text of a reply. The error number holds the kind in its high bits and the
// result in the low 16: a delivered offer gives 4<<16 = 262144, an undelivered one 262150. msg may
// be null, and an offer's reply then has no "data".
std::string server_reply(int type, const cJSON* msg, bool ok, const char* why) {
  const int kind = type + 3;  // 1 offer -> 4, 2 -> 5, 3 -> 6, 4 -> 7
  cJSON* r = cJSON_CreateObject();
  cJSON_AddNumberToObject(r, "error", double((kind << 16) | (ok ? 0 : 6)));
  if (!ok) cJSON_AddStringToObject(r, "msg", why);
  if (ok && type == 1 && msg) {
    cJSON* data = cJSON_AddObjectToObject(r, "data");
    const cJSON* receipt = cJSON_GetObjectItemCaseSensitive(msg, "receipt");
    const cJSON* caller = cJSON_GetObjectItemCaseSensitive(msg, "caller_relay_id");
    const cJSON* called = cJSON_GetObjectItemCaseSensitive(msg, "called_relay_id");
    // A missing or mistyped field becomes 0 or "", so "data" has all three keys whenever it is
    // present.
    cJSON_AddNumberToObject(data, "receipt", cJSON_IsNumber(receipt) ? receipt->valuedouble : 0);
    cJSON_AddStringToObject(data, "caller_relay_id",
                            cJSON_IsString(caller) ? caller->valuestring : "");
    cJSON_AddStringToObject(data, "called_relay_id",
                            cJSON_IsString(called) ? called->valuestring : "");
  }
  const std::string s = print(r);
  cJSON_Delete(r);
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  unsigned short port = 0;
  bool replies = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // A trailing --port without a value fails this test and ends in the usage message.
    if (a == "--port" && i + 1 < argc)
      port = static_cast<unsigned short>(atoi(argv[++i]));
    else if (a == "--replies")
      replies = true;
    else {
      fprintf(stderr, "usage: zrtc-broker [--port N] [--replies]\n");
      return 2;
    }
  }
  unsigned short chosen = 0;
  const int lfd = tcp_listen_on(port, &chosen);
  if (lfd < 0) {
    perror("zrtc-broker: listen");
    return 1;
  }
  printf("{\"listening\":%u}\n", unsigned(chosen));
  // Stdout is fully buffered when it is a pipe, so without the flush a parent process waiting for
  // the port would not see it yet.
  fflush(stdout);

  std::map<int, Client> clients;
  for (;;) {
    // Rebuilt every round because clients come and go. Entry 0 is the listener, which is why the
    // client loop starts at 1.
    std::vector<pollfd> pfds;
    pfds.push_back(pollfd{lfd, POLLIN, 0});
    for (auto& c : clients) pfds.push_back(pollfd{c.first, POLLIN, 0});
    if (poll(pfds.data(), nfds_t(pfds.size()), -1) < 0) continue;
    if (pfds[0].revents & POLLIN) {
      const int fd = accept(lfd, nullptr, nullptr);
      // The new client is not in pfds yet, so it is first read in the next round.
      if (fd >= 0) clients[fd] = Client{fd, LineReader(), ""};
    }
    for (size_t i = 1; i < pfds.size(); ++i) {
      // Any event counts, not just POLLIN: poll also reports hang-ups and errors unasked, and Fill
      // has to run for the client to be dropped.
      if (!pfds[i].revents) continue;
      Client& c = clients[pfds[i].fd];
      if (!c.reader.Fill(c.fd)) {
        close(c.fd);
        // c refers into the erased entry and must not be used after this.
        clients.erase(pfds[i].fd);
        continue;
      }
      std::string line;
      // Takes every complete line now, since poll reports only bytes still in the socket, not
      // lines already held by the reader.
      while (c.reader.Next(line)) {
        cJSON* m = cJSON_Parse(line.c_str());
        if (!m) continue;
        const cJSON* reg = cJSON_GetObjectItemCaseSensitive(m, "register");
        // A line with "register" is handled as a registration only, even if it also carries a
        // message. Registering again replaces the id.
        if (cJSON_IsString(reg)) {
          c.user = reg->valuestring;
          printf("{\"registered\":\"%s\"}\n", c.user.c_str());
          fflush(stdout);
          cJSON_Delete(m);
          continue;
        }
        const cJSON* type = cJSON_GetObjectItemCaseSensitive(m, "type");
        const cJSON* to = cJSON_GetObjectItemCaseSensitive(m, "to");
        const cJSON* text = cJSON_GetObjectItemCaseSensitive(m, "text");
        const cJSON* routing = cJSON_GetObjectItemCaseSensitive(m, "routing");
        // routing is optional and is forwarded as "" when absent.
        if (!cJSON_IsNumber(type) || !cJSON_IsString(to) || !cJSON_IsString(text)) {
          cJSON_Delete(m);
          continue;
        }
        int target = -1;
        // The loop does not stop at a match, so of several clients with one id the highest
        // descriptor gets the message.
        for (auto& o : clients)
          if (o.second.user == to->valuestring) target = o.first;
        // Parsed only so that the reply can quote its ids; the peer is sent the original text.
        // Null when the text is not JSON.
        cJSON* inner = cJSON_Parse(text->valuestring);
        if (target >= 0) {
          cJSON* f = cJSON_CreateObject();
          cJSON_AddNumberToObject(f, "type", type->valueint);
          cJSON_AddStringToObject(f, "from", c.user.c_str());
          cJSON_AddStringToObject(f, "routing", cJSON_IsString(routing) ? routing->valuestring : "");
          cJSON_AddStringToObject(f, "text", text->valuestring);
          write_line(target, print(f));
          cJSON_Delete(f);
        }
        printf("{\"forward\":%d,\"from\":\"%s\",\"to\":\"%s\",\"delivered\":%s}\n",
               type->valueint, c.user.c_str(), to->valuestring, target >= 0 ? "true" : "false");
        fflush(stdout);
        // An undelivered message is answered even without --replies. For example, an answer (type
        // 2) to an absent peer returns 5<<16|6 = 327686.
        if (replies || target < 0) {
          cJSON* r = cJSON_CreateObject();
          cJSON_AddNumberToObject(r, "type", type->valueint);
          cJSON_AddBoolToObject(r, "reply", true);
          const std::string body =
              server_reply(type->valueint, inner, target >= 0, "peer is not online");
          // The body goes in as a string, so its JSON is escaped and the receiver parses twice.
          cJSON_AddStringToObject(r, "text", body.c_str());
          write_line(c.fd, print(r));
          cJSON_Delete(r);
        }
        cJSON_Delete(inner);
        // to, text and routing point into m, so it is freed only after their last use.
        cJSON_Delete(m);
      }
    }
  }
}
