// The simulators end with the test program that started them: a test program
// killed by ctest's time-out or a crash leaves no devsim or cloudsim behind.
// The "test program" here is a shell that starts the simulator in the
// background, names itself in KALMORA_TEST_RUN_PID as the test environment
// does, and ends at once without stopping it.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "os/process.h"

extern char **environ;

namespace {

// Running: the process exists and is no zombie.
bool running(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const auto close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() && text[close + 2] != 'Z';
}

// Starts `command` from a shell that ends once the simulator has printed its
// first line (it is running its main by then, past the look at its starter);
// the pid of that background job, or -1.
pid_t startOrphanPid(const std::string &command, bool nameTheShell) {
    const char *tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kalmora-lifetime-XXXXXX";
    if (!mkdtemp(&pattern[0])) return -1;
    const std::string fifo = pattern + "/out";
    if (mkfifo(fifo.c_str(), 0600) != 0) return -1;
    int out[2];
    if (pipe(out) != 0) return -1;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_addclose(&fa, out[0]);
    const std::string script = std::string(nameTheShell ? "KALMORA_TEST_RUN_PID=$$ " : "KALMORA_TEST_RUN_PID= ") +
                               command + " </dev/null 2>/dev/null >\"$1\" & echo $!; read line <\"$1\"";
    std::vector<char *> argv{const_cast<char *>("/bin/sh"), const_cast<char *>("-c"), const_cast<char *>(script.c_str()),
                             const_cast<char *>("sh"), const_cast<char *>(fifo.c_str()), nullptr};
    pid_t shell = -1;
    const int rc = posix_spawn(&shell, "/bin/sh", &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    close(out[1]);
    if (rc != 0) {
        close(out[0]);
        return -1;
    }
    std::string line;
    char c;
    while (read(out[0], &c, 1) == 1 && c != '\n') line.push_back(c);
    close(out[0]);
    int status = 0;
    waitpid(shell, &status, 0);
    unlink(fifo.c_str());
    rmdir(pattern.c_str());
    return line.empty() ? -1 : pid_t(std::atol(line.c_str()));
}

// A simulator whose starter has ended: no child of ours, so it is signalled
// only while its number still names the process that started then, with the
// same program (checked and signalled through a pidfd).
struct Orphan {
    pid_t pid = -1;
    std::string exe;
    unsigned long long started = 0;
    bool signal(int sig) const { return pid > 0 && os::killProcessWithExe(pid, exe, sig, started); }
};

Orphan startOrphan(const std::string &command, bool nameTheShell) {
    Orphan orphan;
    orphan.pid = startOrphanPid(command, nameTheShell);
    if (orphan.pid > 0) {
        // It runs until told otherwise: the shell waited for it to open its output.
        orphan.started = os::processStartTicks(orphan.pid);
        orphan.exe = os::processExePath(orphan.pid);
    }
    return orphan;
}

bool endsWithin(pid_t pid, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (!running(pid)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return !running(pid);
}

}  // namespace

TEST(SimulatorLifetime, ASimulatorEndsWithTheTestProgramThatStartedIt) {
    const std::string bin = KALMORA_BIN_DIR;
    const struct {
        const char *what;
        std::string command;
    } cases[] = {
        {"devsim", bin + "/devsim --device id=CAM1,type=camera,password=admin123 --loop-frames 25"},
        {"cloudsim", bin + "/cloudsim"},
    };
    for (const auto &c : cases) {
        const Orphan sim = startOrphan(c.command, true);
        ASSERT_GT(sim.pid, 0) << c.what << " was not started";
        const bool ended = endsWithin(sim.pid, std::chrono::seconds(10));
        if (!ended) sim.signal(SIGKILL);
        EXPECT_TRUE(ended) << c.what << " (pid " << sim.pid << ") still ran 10 s after the program that started it ended";
    }
}

// Started by anything but the test program it names (the demo's script, a
// person's shell), a simulator runs on when its starter ends.
TEST(SimulatorLifetime, ASimulatorStartedByAnythingElseRunsOn) {
    const Orphan sim = startOrphan(std::string(KALMORA_BIN_DIR) + "/devsim --device id=CAM1,type=camera,password=admin123 "
                                                                 "--loop-frames 25",
                                  false);
    ASSERT_GT(sim.pid, 0);
    // Longer than the watch's 200 ms look, several times over.
    const bool ended = endsWithin(sim.pid, std::chrono::milliseconds(1000));
    sim.signal(SIGTERM);
    EXPECT_FALSE(ended) << "devsim ended with a starter it was not told to follow";
    endsWithin(sim.pid, std::chrono::seconds(5)) || sim.signal(SIGKILL);
}
