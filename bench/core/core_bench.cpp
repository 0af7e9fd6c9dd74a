// Registry look-ups, buffer pool against malloc, toImage of a 1080p frame and
// the log writer, with Google Benchmark. Targets: a registry scan under 100 us
// over 1,024 devices with 16 channels each; toImage of 1080p under 10 ms.
#include "core/device_registry.h"
#include "core/frame_buffer.h"
#include "core/log_writer.h"
#include "core/memory_ctrl.h"

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

// The constructor fills the registry once with 1,024 recorders, odd i as cloud devices and even i
// as local ones, each with 16 channels. nvrs keeps a pointer to each in creation order, so nvrs[i]
// is the device numbered i.
struct BigRegistry {
  DeviceRegistry reg;
  std::vector<DevInfoPtr> nvrs;
  BigRegistry() {
    for (int i = 0; i < 1024; ++i) {
      DevInfoPtr d = makeDevInfo();
      d->type = (i % 2) ? DEV_KIND_CLOUD_NVR : DEV_KIND_LOCAL_NVR;
      const QByteArray key = (i % 2) ? QByteArray::number(100000 + i) : "10.0." + QByteArray::number(i / 250) + "." +
                                                                            QByteArray::number(i % 250);
      fitText(d->key, key);
      fitText(d->devId, QByteArray::number(100000 + i));
      fitText(d->devSn, "SN" + QByteArray::number(i));
      d->channelCount = 16;
      // Handles run from 1000 to 2023, so the negative handle of the miss benchmark matches none
      // of these devices.
      d->loginHandle = 1000 + i;
      reg.addDevInfo(QString::fromLatin1(key), d);
      reg.createChannelDevInfos(d.get());
      nvrs.push_back(d);
    }
  }
};

// Built on the first call and shared by the registry benchmarks, which fetch it before their timed
// loops so that filling it is not measured. It is never deleted, so no teardown runs at exit.
BigRegistry& bigRegistry() {
  static BigRegistry* r = new BigRegistry;
  return *r;
}

void BM_RegistryScanByHandleMiss(benchmark::State& state) {
  BigRegistry& b = bigRegistry();
  ORV_DEV_INFO* out = nullptr;
  for (auto _ : state) {
    b.reg.getAnyDevInfoByHandle(-12345, &out);  // no match: a full scan
    benchmark::DoNotOptimize(out);
  }
  state.counters["records"] = b.reg.count();
}
BENCHMARK(BM_RegistryScanByHandleMiss)->Unit(benchmark::kMicrosecond);

void BM_RegistryScanBySerialLast(benchmark::State& state) {
  BigRegistry& b = bigRegistry();
  for (auto _ : state) {
    DevInfoPtr out = b.reg.devInfoBySerial("SN1023");
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_RegistryScanBySerialLast)->Unit(benchmark::kMicrosecond);

void BM_RegistryIsValid(benchmark::State& state) {
  BigRegistry& b = bigRegistry();
  size_t i = 0;
  for (auto _ : state) {
    // The mask wraps the index at 1,024, which works because nvrs has exactly that many entries, a
    // power of two. Change the device count and the mask must change too.
    benchmark::DoNotOptimize(b.reg.isValidDevInfo(b.nvrs[i++ & 1023].get()));
  }
}
BENCHMARK(BM_RegistryIsValid);

void BM_RegistryByKey(benchmark::State& state) {
  BigRegistry& b = bigRegistry();
  ORV_DEV_INFO* out = nullptr;
  // "100513" is the key of device i = 513, a cloud one. The string is built outside the loop, so
  // only the look-up is timed.
  const QString key = "100513-CH-7";
  for (auto _ : state) {
    b.reg.getDevInfo(key, &out);
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_RegistryByKey);

// Buffer pool: a frame-sized block and a log-sized block, alloc then free.
void BM_PoolAllocFree(benchmark::State& state) {
  CMemoryCtrl* pool = CMemoryCtrl::getInstance();
  const int len = static_cast<int>(state.range(0));
  for (auto _ : state) {
    char* p = pool->allocMem(len);
    benchmark::DoNotOptimize(p);
    pool->freeMem(p);
  }
}
// Sizes and thread counts match those of BM_MallocFree, so the rows compare pair by pair. Real
// time is used because CPU time would hide any waiting between the 8 threads.
BENCHMARK(BM_PoolAllocFree)->Arg(10600)->Arg(345600)->Threads(1)->Threads(8)->UseRealTime();

void BM_MallocFree(benchmark::State& state) {
  const size_t len = static_cast<size_t>(state.range(0));
  for (auto _ : state) {
    char* p = static_cast<char*>(std::malloc(len));
    std::memset(p, 0, len);  // the pool zeroes the requested bytes too
    // Without this the compiler could drop the whole malloc, memset and free sequence, since
    // nothing else reads the block.
    benchmark::DoNotOptimize(p);
    std::free(p);
  }
}
BENCHMARK(BM_MallocFree)->Arg(10600)->Arg(345600)->Threads(1)->Threads(8)->UseRealTime();

// info points into the y, u and v vectors, so a copy of this struct would still refer to the
// original's planes. The constructor also loads fb, so toImage has a picture from the first pass.
struct Frame1080 {
  std::vector<uint8_t> y, u, v;
  YuvFrameInfo info{};
  FrameBuffer fb;
  Frame1080() : y(1920 * 1080), u(960 * 540), v(960 * 540) {
    for (size_t i = 0; i < y.size(); ++i) y[i] = static_cast<uint8_t>(i * 7);
    for (size_t i = 0; i < u.size(); ++i) u[i] = static_cast<uint8_t>(i * 3), v[i] = static_cast<uint8_t>(i * 5);
    info.width = 1920;
    info.height = 1080;
    info.pitch[0] = 1920;
    info.pitch[1] = info.pitch[2] = 960;
    info.plane[0] = y.data();
    info.plane[1] = u.data();
    info.plane[2] = v.data();
    fb.copyFrame(&info, 1);
  }
};

void BM_ToImage1080p(benchmark::State& state) {
  // Static because the library may call this function several times while it settles the iteration
  // count; the planes are then filled only once.
  static Frame1080 frame;
  const bool fixedPoint = state.range(0) != 0;
  for (auto _ : state) {
    char* rgb = nullptr;
    QImage img = frame.fb.toImage(&rgb, fixedPoint);
    benchmark::DoNotOptimize(img.constBits());
    // The buffer handed back through rgb returns to the pool on every pass, so its release is part
    // of the measured time. img is not read after this.
    CMemoryCtrl::getInstance()->freeMem(rgb);
  }
  state.SetLabel(fixedPoint ? "fixed point (painting)" : "floating point (snapshot)");
}
BENCHMARK(BM_ToImage1080p)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_CopyFrame1080p(benchmark::State& state) {
  static Frame1080 frame;
  for (auto _ : state) frame.fb.copyFrame(&frame.info, 1);
  // Three halves of a byte per pixel: one luma plane plus two quarter-size chroma planes,
  // 3,110,400 bytes a frame.
  state.SetBytesProcessed(state.iterations() * 1920 * 1080 * 3 / 2);
}
BENCHMARK(BM_CopyFrame1080p)->Unit(benchmark::kMicrosecond);

// Log writer: a line whose level is masked off, and a sent line to a local receiver.
int g_receiver = -1;
void BM_LogMasked(benchmark::State& state) {
  // With level 0 set, the level 3 line below is the masked case, while BM_LogSent writes at level
  // 0. Both set the level themselves, so either can run alone.
  setLogLevel(0);
  for (auto _ : state) writeLog(3, "renderer frame %d", 42);
}
BENCHMARK(BM_LogMasked);

void BM_LogSent(benchmark::State& state) {
  setLogLevel(0);
  for (auto _ : state) writeLog(0, "disk space, path=%s, space=%lld", "/data/record", 120LL);
  state.SetLabel("one UDP datagram per line");
}
BENCHMARK(BM_LogSent)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // The sent lines go to a socket of our own on a free port, drained by a thread.
  g_receiver = ::socket(AF_INET, SOCK_DGRAM, 0);
  // Zeroed, so the port is 0 and bind picks a free one; getsockname then reads it back into the
  // same struct.
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(g_receiver, reinterpret_cast<sockaddr*>(&a), sizeof(a));
  socklen_t len = sizeof(a);
  ::getsockname(g_receiver, reinterpret_cast<sockaddr*>(&a), &len);
  // Must come before the benchmarks run, or BM_LogSent would not send to this socket. The port is
  // in network byte order, hence ntohs.
  setLogPort(ntohs(a.sin_port));
  // Detached because recv blocks with no one to wake it, so a join could hang; the thread ends
  // with the process. An empty datagram returns 0 and keeps the loop going, and only an error
  // stops it.
  std::thread([] {
    char buf[11000];
    while (::recv(g_receiver, buf, sizeof(buf), 0) >= 0) {
    }
  }).detach();
  ::benchmark::Initialize(&argc, argv);
  ::benchmark::RunSpecifiedBenchmarks();
  return 0;
}
