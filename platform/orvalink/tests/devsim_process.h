// Test helpers: devsim as a child process, a recorder of the layer's
// callbacks, and polls with deadlines.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "orvalink/orvalink.h"
#include "orvalink/wire.h"
#include "os/process.h"
#include "testenv/wait_until.h"
#include "testenv/temp_path.h"

extern char **environ;

namespace oltest {

using Clock = std::chrono::steady_clock;

// Waits until value() has stayed the same for stableMs; returns that value
// (or the last one after timeoutMs).
inline long long waitStable(const std::function<long long()> &value, int stableMs = 250, int timeoutMs = 10000) {
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    long long last = value();
    auto since = Clock::now();
    while (Clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const long long now = value();
        if (now != last) {
            last = now;
            since = Clock::now();
        } else if (Clock::now() - since >= std::chrono::milliseconds(stableMs)) {
            return now;
        }
    }
    return last;
}

struct DeviceEntry {
    std::string id;
    std::string type;
    int port = 0;
    int channels = 0;
};

class Devsim {
public:
    ~Devsim() { stop(); }

    // Starts devsim with the given arguments; false when it did not report ready.
    bool start(const std::vector<std::string> &args, int timeoutMs = 20000) {
        int out[2];
        if (pipe2(out, O_CLOEXEC) != 0) return false;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, out[1], 1);
        std::vector<std::string> all{std::string(KALMORA_BIN_DIR) + "/devsim"};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char *> argv;
        for (auto &a : all) argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        const int rc = posix_spawn(&pid_, argv[0], &fa, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&fa);
        close(out[1]);
        if (rc != 0) {
            close(out[0]);
            pid_ = -1;
            return false;
        }
        fd_ = out[0];
        std::string line;
        const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
        while (Clock::now() < end) {
            if (orvalink::wire::waitReadable(fd_, 100) <= 0) continue;
            char c;
            if (read(fd_, &c, 1) != 1) return false;
            if (c != '\n') {
                line.push_back(c);
                continue;
            }
            auto j = orvalink::wire::Json::parse(line.data(), line.size());
            line.clear();
            if (!j.valid()) continue;
            if (j.getString("event") == "device") {
                DeviceEntry d;
                d.id = j.getString("id");
                d.type = j.getString("type");
                d.port = static_cast<int>(j.getInt("port"));
                d.channels = static_cast<int>(j.getInt("channels"));
                devices[d.id] = d;
            } else if (j.getString("event") == "ready") {
                searchPort = static_cast<int>(j.getInt("search_port"));
                controlPort = static_cast<int>(j.getInt("control_port"));
                loopFrames = static_cast<int>(j.getInt("loop_frames"));
                gop = static_cast<int>(j.getInt("gop"));
                return true;
            }
        }
        return false;
    }

    void stop() {
        if (pid_ > 0) {
            os::signalChild(pid_, SIGTERM);
            int st;
            waitpid(pid_, &st, 0);
            pid_ = -1;
        }
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
    }

    // Ends devsim at once (SIGKILL), as a device that loses its power: no
    // connection is closed by it. Its ports are free for a new start.
    void crash() {
        if (pid_ > 0) {
            os::signalChild(pid_, SIGKILL);
            int st;
            waitpid(pid_, &st, 0);
            pid_ = -1;
        }
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
    }

    // One control-port command; returns the JSON answer line.
    std::string control(const std::string &cmd) {
        std::string error;
        int fd = orvalink::wire::connectTcp("127.0.0.1", controlPort, 3000, error);
        if (fd < 0) return "";
        std::string line = cmd + "\n";
        orvalink::wire::sendAll(fd, line.data(), line.size());
        std::string out;
        char c;
        while (orvalink::wire::waitReadable(fd, 10000) > 0 && ::recv(fd, &c, 1, 0) == 1 && c != '\n') out.push_back(c);
        close(fd);
        return out;
    }

    long long stat(const std::string &dev, const char *key) {
        const std::string s = control("stats " + dev);
        auto j = orvalink::wire::Json::parse(s.data(), s.size());
        return j.getInt(key, -1);
    }
    double statDouble(const std::string &dev, const char *key) {
        const std::string s = control("stats " + dev);
        auto j = orvalink::wire::Json::parse(s.data(), s.size());
        return j.getDouble(key, -1);
    }

    int port(const std::string &id) { return devices.at(id).port; }

    // Answer faults of one device's GETs and SETs (family "get", "set", "iot"
    // or "hw", "cmd", or "search" for the day and month searches): the command is not carried out and is answered with result
    // -1 (Refuse), with a text that does not parse (Garble), or not at all
    // (Silent). Off clears one code, clearAnswerFaults every code.
    enum class Answer { Refuse, Garble, Silent, Off };
    bool failAnswer(const std::string &dev, const std::string &family, int code, Answer how) {
        static const char *const words[] = {"refuse", "garble", "silent", "off"};
        const std::string cmd = "answer-fail " + dev + " " + family + " " + std::to_string(code) + " " +
                                words[static_cast<int>(how)];
        return control(cmd).find("\"ok\":true") != std::string::npos;
    }
    bool clearAnswerFaults(const std::string &dev) {
        return control("answer-fail " + dev + " clear").find("\"ok\":true") != std::string::npos;
    }
    // How many commands of a family and code the device has received (those
    // faulted included) since it started or since clearReceived.
    long long received(const std::string &dev, const std::string &family, int code) {
        const std::string s = control("received " + dev);
        auto j = orvalink::wire::Json::parse(s.data(), s.size());
        return j.child("received").child(family.c_str()).getInt(std::to_string(code).c_str(), 0);
    }
    // Every SET received, all codes together.
    long long setsReceived(const std::string &dev) {
        const std::string s = control("received " + dev);
        auto j = orvalink::wire::Json::parse(s.data(), s.size());
        return j.getInt("sets", -1);
    }
    bool clearReceived(const std::string &dev) {
        return control("received " + dev + " clear").find("\"ok\":true") != std::string::npos;
    }
    // A stored parameter text ("" when the device has none).
    std::string param(const std::string &dev, int code) {
        const std::string s = control("param " + dev + " " + std::to_string(code));
        auto j = orvalink::wire::Json::parse(s.data(), s.size());
        return j.getString("text");
    }

    std::map<std::string, DeviceEntry> devices;
    int searchPort = 0, controlPort = 0, loopFrames = 0, gop = 0;

private:
    pid_t pid_ = -1;
    int fd_ = -1;
};

// A fresh folder under /tmp ("" when none could be made), removed with all
// it holds when the test program ends (by the process that made it, not by a
// forked child).
inline std::string scratchDir(const std::string &prefix) {
    struct Made {
        std::mutex m;
        std::vector<std::string> dirs;
        pid_t owner = ::getpid();
        ~Made() {
            if (::getpid() != owner) return;
            for (const std::string &d : dirs) {
                std::error_code ec;
                std::filesystem::remove_all(d, ec);
            }
        }
    };
    static Made made;
    std::string dir = testenv::tempPath(prefix + "XXXXXX");
    if (!mkdtemp(dir.data())) return "";
    std::lock_guard<std::mutex> l(made.m);
    made.dirs.push_back(dir);
    return dir;
}

// Writes a password file (mode 0600) in a fresh temporary folder.
inline std::string passwordFile(const std::string &password) {
    const std::string dir = scratchDir("oltest");
    if (dir.empty()) return "";
    std::string path = dir + "/pw";
    int fd = open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
    if (write(fd, password.data(), password.size()) < 0) {}
    close(fd);
    return path;
}

struct Event {
    int handle;
    int code;
    std::string text;
};
struct Message {
    int handle;
    int packed;
    std::string text;
};

// Records device events, device messages and log lines of the layer.
class Recorder {
public:
    static Recorder &instance() {
        static Recorder r;
        return r;
    }
    void install() {
        OL_SetDevEventCallBack(&Recorder::onEvent, this);
        OL_SetDevMessageCallBack(&Recorder::onMessage, this);
        OL_SetLogCallBack(&Recorder::onLog, 3);
    }
    std::vector<Event> events(int handle) {
        std::lock_guard<std::mutex> l(m);
        std::vector<Event> out;
        for (auto &e : events_)
            if (e.handle == handle) out.push_back(e);
        return out;
    }
    std::vector<int> codes(int handle) {
        std::vector<int> out;
        for (auto &e : events(handle)) out.push_back(e.code);
        return out;
    }
    bool hasEvent(int handle, int code) {
        for (auto &e : events(handle))
            if (e.code == code) return true;
        return false;
    }
    int countEvent(int handle, int code) {
        int n = 0;
        for (auto &e : events(handle))
            if (e.code == code) ++n;
        return n;
    }
    std::vector<Message> messages(int handle, int code = -1) {
        std::lock_guard<std::mutex> l(m);
        std::vector<Message> out;
        for (auto &x : messages_)
            if (x.handle == handle && (code < 0 || OL_CODE_OF(x.packed) == code)) out.push_back(x);
        return out;
    }
    std::vector<std::string> logs() {
        std::lock_guard<std::mutex> l(m);
        return logs_;
    }
    void clear() {
        std::lock_guard<std::mutex> l(m);
        events_.clear();
        messages_.clear();
    }

private:
    static int onEvent(int handle, int code, const void *data, void *user) {
        auto *r = static_cast<Recorder *>(user);
        std::lock_guard<std::mutex> l(r->m);
        r->events_.push_back({handle, code, data ? static_cast<const char *>(data) : ""});
        return 0;
    }
    static int onMessage(int handle, int packed, const char *text, void *user) {
        auto *r = static_cast<Recorder *>(user);
        std::lock_guard<std::mutex> l(r->m);
        r->messages_.push_back({handle, packed, text ? text : ""});
        return 0;
    }
    static void onLog(int, const char *text) {
        Recorder &r = instance();
        std::lock_guard<std::mutex> l(r.m);
        r.logs_.push_back(text);
    }
    std::mutex m;
    std::vector<Event> events_;
    std::vector<Message> messages_;
    std::vector<std::string> logs_;
};

// Fast time-outs for tests.
// A loopback network 127.X.Y.0/24 (X from first to last) that no other
// running test holds, for devices on fixed ports: held by a lock of
// /tmp/kalmora-loopnet-X.Y (shared by every copy of the suites, whatever
// their TMPDIR) until the object goes, which removes the file. Two copies of a suite that picked a
// network from their process IDs met on one, and a fixed port was taken.
class LoopbackNet {
public:
    LoopbackNet(int first, int last) {
        const int count = (last - first + 1) * 250;
        const int start = static_cast<int>(::getpid()) % count;
        for (int i = 0; i < count && fd_ < 0; ++i) {
            const int k = (start + i) % count;
            const std::string net = "127." + std::to_string(first + k / 250) + "." + std::to_string(k % 250);
            const std::string path = "/tmp/kalmora-loopnet-" + net;
            const int fd = ::open(path.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0666);
            if (fd < 0) continue;
            // The holder removes the file when it lets go: a lock taken on a
            // file already removed (opened just before) holds nothing.
            struct stat held {}, named {};
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 &&
                ::stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
                fd_ = fd;
                path_ = path;
                prefix_ = net + ".";
            } else {
                ::close(fd);
            }
        }
    }
    ~LoopbackNet() {
        if (fd_ < 0) return;
        // Still held: no one takes the network between the two. A forked
        // child shares the lock and leaves the file to the holder.
        if (::getpid() == owner_) ::unlink(path_.c_str());
        ::close(fd_);
    }
    LoopbackNet(const LoopbackNet &) = delete;
    LoopbackNet &operator=(const LoopbackNet &) = delete;
    // "127.X.Y." (empty when every network of the range is held).
    const std::string &prefix() const { return prefix_; }

private:
    int fd_ = -1;
    pid_t owner_ = ::getpid();
    std::string path_;
    std::string prefix_;
};

inline void fastSettings() {
    OL_SetSetting("keepalive.ms", "200");
    OL_SetSetting("keepalive.misses", "3");
    OL_SetSetting("reconnect.min_ms", "50");
    OL_SetSetting("reconnect.max_ms", "300");
    OL_SetSetting("reconnect.refused_ms", "300");
    OL_SetSetting("connect.timeout_ms", "2000");
    OL_SetSetting("answer.timeout_ms", "3000");
}

}  // namespace oltest
