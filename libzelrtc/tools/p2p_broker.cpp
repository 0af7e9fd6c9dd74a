// p2p-broker: carries signalling texts between p2p-peer processes, on any
// address (test namespaces reach it across their NATs).
//
//   p2p-broker [--listen IP] [--port N] [--replies]
//
// Prints {"listening":PORT}. A peer connects and sends JSON lines:
//   {"register":"<user id>"}
//   {"type":T,"to":"<peer id>","routing":"...","text":"<signalling JSON>"}
// The broker forwards {"type":T,"from":..,"routing":..,"text":..} to the
// registered peer and, with --replies, answers the sender as a signalling
// server would ({"type":T,"reply":true,"text":"{\"error\":<kind<<16>,...}"},
// an offer's reply quoting its receipt and relay ids). stdin "quit" ends it.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cjson/cJSON.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

struct Client {
  int fd;
  std::string in;
  std::string user;
};

std::string print(cJSON* o) {
  char* t = cJSON_PrintUnformatted(o);
  std::string s = t ? t : "";
  cJSON_free(t);
  return s;
}

void write_all(int fd, const std::string& s) {
  size_t off = 0;
  while (off < s.size()) {
    const ssize_t n = write(fd, s.data() + off, s.size() - off);
    if (n <= 0) {
      pollfd p{fd, POLLOUT, 0};
      if (poll(&p, 1, 1000) <= 0) return;
      continue;
    }
    off += size_t(n);
  }
}

std::string reply_for(int type, const cJSON* msg, bool ok) {
  const int kind = type + 3;
  cJSON* r = cJSON_CreateObject();
  cJSON_AddNumberToObject(r, "error", double((kind << 16) | (ok ? 0 : 6)));
  if (!ok) cJSON_AddStringToObject(r, "msg", "peer not registered");
  if (ok && type == 1 && msg) {
    cJSON* data = cJSON_AddObjectToObject(r, "data");
    const cJSON* receipt = cJSON_GetObjectItemCaseSensitive(msg, "receipt");
    const cJSON* caller = cJSON_GetObjectItemCaseSensitive(msg, "caller_relay_id");
    const cJSON* called = cJSON_GetObjectItemCaseSensitive(msg, "called_relay_id");
    cJSON_AddNumberToObject(data, "receipt", cJSON_IsNumber(receipt) ? receipt->valuedouble : 0);
    cJSON_AddStringToObject(data, "caller_relay_id", cJSON_IsString(caller) ? caller->valuestring : "");
    cJSON_AddStringToObject(data, "called_relay_id", cJSON_IsString(called) ? called->valuestring : "");
  }
  const std::string s = print(r);
  cJSON_Delete(r);
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  signal(SIGPIPE, SIG_IGN);
  std::string ip = "127.0.0.1";
  uint16_t port = 0;
  bool replies = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--listen" && i + 1 < argc) ip = argv[++i];
    else if (a == "--port" && i + 1 < argc) port = uint16_t(atoi(argv[++i]));
    else if (a == "--replies") replies = true;
    else {
      fprintf(stderr, "p2p-broker: unknown option %s\n", a.c_str());
      return 2;
    }
  }
  const int lfd = socket(AF_INET, SOCK_STREAM, 0);
  const int one = 1;
  setsockopt(lfd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  if (inet_pton(AF_INET, ip.c_str(), &a.sin_addr) != 1 ||
      bind(lfd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(lfd, 16) != 0) {
    perror("p2p-broker");
    return 1;
  }
  socklen_t l = sizeof a;
  getsockname(lfd, reinterpret_cast<sockaddr*>(&a), &l);
  printf("{\"listening\":%u}\n", unsigned(ntohs(a.sin_port)));
  fflush(stdout);
  std::vector<Client> clients;
  fcntl(0, F_SETFL, fcntl(0, F_GETFL) | O_NONBLOCK);
  bool stdinOpen = true;
  for (;;) {
    std::vector<pollfd> pf{{lfd, POLLIN, 0}, {stdinOpen ? 0 : -1, POLLIN, 0}};
    for (const Client& c : clients) pf.push_back({c.fd, POLLIN, 0});
    if (poll(pf.data(), pf.size(), 1000) < 0) continue;
    if (pf[0].revents & POLLIN) {
      const int c = accept(lfd, nullptr, nullptr);
      if (c >= 0) {
        setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        clients.push_back(Client{c, std::string(), std::string()});
      }
    }
    if (stdinOpen && (pf[1].revents & (POLLIN | POLLHUP))) {
      char buf[256];
      const ssize_t n = read(0, buf, sizeof buf);
      if (n <= 0)
        stdinOpen = false;
      else if (std::string(buf, size_t(n)).find("quit") != std::string::npos)
        return 0;
    }
    std::vector<size_t> dead;
    const size_t polled = pf.size() - 2;
    for (size_t i = 0; i < polled && i < clients.size(); ++i) {
      if (!(pf[2 + i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buf[65536];
      const ssize_t n = read(clients[i].fd, buf, sizeof buf);
      if (n <= 0) {
        dead.push_back(i);
        continue;
      }
      clients[i].in.append(buf, size_t(n));
      size_t nl;
      while ((nl = clients[i].in.find('\n')) != std::string::npos) {
        const std::string line = clients[i].in.substr(0, nl);
        clients[i].in.erase(0, nl + 1);
        cJSON* m = cJSON_Parse(line.c_str());
        if (!m) continue;
        const cJSON* reg = cJSON_GetObjectItemCaseSensitive(m, "register");
        if (cJSON_IsString(reg)) {
          clients[i].user = reg->valuestring;
          printf("{\"registered\":\"%s\"}\n", reg->valuestring);
          fflush(stdout);
        }
        const cJSON* type = cJSON_GetObjectItemCaseSensitive(m, "type");
        const cJSON* to = cJSON_GetObjectItemCaseSensitive(m, "to");
        const cJSON* text = cJSON_GetObjectItemCaseSensitive(m, "text");
        const cJSON* routing = cJSON_GetObjectItemCaseSensitive(m, "routing");
        if (cJSON_IsNumber(type) && cJSON_IsString(to) && cJSON_IsString(text)) {
          int target = -1;
          for (size_t j = 0; j < clients.size(); ++j)
            if (clients[j].user == to->valuestring) target = int(j);
          if (target >= 0) {
            cJSON* f = cJSON_CreateObject();
            cJSON_AddNumberToObject(f, "type", type->valueint);
            cJSON_AddStringToObject(f, "from", clients[i].user.c_str());
            cJSON_AddStringToObject(f, "routing", cJSON_IsString(routing) ? routing->valuestring : "");
            cJSON_AddStringToObject(f, "text", text->valuestring);
            write_all(clients[size_t(target)].fd, print(f) + "\n");
            cJSON_Delete(f);
          }
          if (replies) {
            cJSON* msg = cJSON_Parse(text->valuestring);
            cJSON* r = cJSON_CreateObject();
            cJSON_AddNumberToObject(r, "type", type->valueint);
            cJSON_AddBoolToObject(r, "reply", true);
            cJSON_AddStringToObject(r, "text", reply_for(type->valueint, msg, target >= 0).c_str());
            write_all(clients[i].fd, print(r) + "\n");
            cJSON_Delete(r);
            cJSON_Delete(msg);
          }
        }
        cJSON_Delete(m);
      }
    }
    for (size_t k = dead.size(); k-- > 0;) {
      close(clients[dead[k]].fd);
      clients.erase(clients.begin() + long(dead[k]));
    }
  }
}
