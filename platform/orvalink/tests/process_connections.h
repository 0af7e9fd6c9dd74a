// This process's own TCP connections to a port of this machine, counted by
// state from /proc/self/fd (the process's socket inodes) and /proc/net/tcp
// (and tcp6): connections another process of the machine holds are not
// counted.
#pragma once

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace cloudtest {

// This process's TCP connections to one port of this machine, by state.
struct Connections {
    int established = 0;
    int closeWait = 0;  // closed by the peer, not yet by us
    int open() const { return established + closeWait; }
    std::string text() const {
        return std::to_string(established) + " established, " + std::to_string(closeWait) + " half-closed";
    }
};

inline std::set<unsigned long> ownSocketInodes() {
    std::set<unsigned long> out;
    DIR *d = opendir("/proc/self/fd");
    if (!d) return out;
    while (dirent *e = readdir(d)) {
        char link[128];
        const std::string path = std::string("/proc/self/fd/") + e->d_name;
        const ssize_t n = readlink(path.c_str(), link, sizeof link - 1);
        if (n <= 0) continue;
        link[n] = 0;
        unsigned long inode = 0;
        if (std::sscanf(link, "socket:[%lu]", &inode) == 1) out.insert(inode);
    }
    closedir(d);
    return out;
}

inline Connections connectionsTo(int port) {
    const std::set<unsigned long> own = ownSocketInodes();
    Connections c;
    for (const char *table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        std::ifstream f(table);
        std::string line;
        std::getline(f, line);  // the heading
        while (std::getline(f, line)) {
            std::istringstream in(line);
            std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout;
            unsigned long inode = 0;
            in >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >> inode;
            if (!in || !own.count(inode)) continue;
            const size_t colon = remote.rfind(':');
            if (colon == std::string::npos || std::strtol(remote.c_str() + colon + 1, nullptr, 16) != port) continue;
            if (state == "01") ++c.established;
            if (state == "08") ++c.closeWait;
        }
    }
    return c;
}

}  // namespace cloudtest
