// orvalink_bench: one login to a simulated 64-channel NVR (352x288 at 25 fps,
// H.264) over loopback. For 16 and 64 open streams it prints the frames per
// second received against the rate the device sends (N x 25), and the CPU
// time this process (the layer plus an empty callback) spends per frame.
// A last run floods 16 channels (no pacing) for the layer's ceiling.
#include <sys/resource.h>

#include <atomic>
#include <cstdio>

#include "devsim_process.h"

using namespace oltest;

namespace {

std::atomic<long long> g_frames{0};
std::atomic<long long> g_bytes{0};

int onData(int, int type, const void *, int length, OL_FRAME_INFO *) {
    if (type == OL_DATA_VIDEO) {
        g_frames++;
        g_bytes += length;
    }
    return 0;
}

double cpuSeconds() {
    rusage u;
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void run(Devsim &sim, int lh, int channels, bool flood, double seconds) {
    sim.control(std::string("flood NVR64 ") + (flood ? "on" : "off"));
    std::vector<int> streams;
    for (int ch = 0; ch < channels; ++ch) {
        OL_REALPLAY_PARAM p{554, 1, ch | (1 << 8) | OL_STREAM_CODE_NVR, nullptr, -1};
        streams.push_back(OL_Loc_RealPlayEx(lh, "zel://127.0.0.1", "", "", &onData, &p, ""));
    }
    // Warm up until every stream delivers.
    waitUntil([&] { return g_frames >= channels * 10; }, 20000);
    const long long f0 = g_frames, b0 = g_bytes;
    const double c0 = cpuSeconds();
    const auto t0 = Clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(seconds * 1000)));
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    const long long frames = g_frames - f0, bytes = g_bytes - b0;
    const double cpu = cpuSeconds() - c0;
    for (int s : streams) OL_Loc_StopRealPlay(s);
    const double fps = frames / wall;
    if (flood)
        std::printf("%2d channels, flooded : %8.0f fps received  %7.1f MB/s  CPU %6.2f us/frame (%4.0f%% of a core)\n",
                    channels, fps, bytes / wall / 1e6, cpu / frames * 1e6, cpu / wall * 100);
    else
        std::printf("%2d channels @25 fps  : %8.0f fps received (device sends %d)  %5.1f MB/s  CPU %6.2f us/frame "
                    "(%4.1f%% of a core)\n",
                    channels, fps, channels * 25, bytes / wall / 1e6, cpu / frames * 1e6, cpu / wall * 100);
}

}  // namespace

int main(int argc, char **argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 5.0;
    const std::string pw = passwordFile("bench-pw");
    Devsim sim;
    if (!sim.start({"--device", "id=NVR64,type=nvr,channels=64,password-file=" + pw +
                                    ",main=352x288,sub=352x288,audio=none,fps=25",
                    "--loop-frames", "100"})) {
        std::fprintf(stderr, "devsim did not start\n");
        return 1;
    }
    std::atomic<bool> up{false};
    struct Ctx {
        std::atomic<bool> *up;
    } ctx{&up};
    OL_SetDevEventCallBack(
        [](int, int code, const void *, void *u) {
            if (code == OL_EVENT_LOGGED_IN) static_cast<Ctx *>(u)->up->store(true);
            return 0;
        },
        &ctx);
    const int lh = OL_Loc_LoginEx("127.0.0.1", sim.port("NVR64"), "admin", "bench-pw", 0, "", -1);
    if (!waitUntil([&] { return up.load(); })) {
        std::fprintf(stderr, "login failed\n");
        return 1;
    }
    std::printf("orvalink_bench: one login, NVR channels of 352x288 H.264, %.0f s per run\n", seconds);
    run(sim, lh, 16, false, seconds);
    run(sim, lh, 64, false, seconds);
    run(sim, lh, 16, true, seconds);
    OL_Cleanup();
    sim.stop();
    return 0;
}
