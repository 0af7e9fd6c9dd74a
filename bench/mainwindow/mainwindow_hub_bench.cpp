// The main window's hub under load: per-event dispatch of device events,
// device answers and cloud status answers against a registry of 500 to 32,000
// records, a registry look-up that misses,
// and the handling of a cloud list of 500 to 32,000 devices, first and merged (10% of
// the devices moved to another group), then the first load and the merge of
// 32,000 and 128,000 devices, each round in a fresh copy of the program, the
// sizes in turns. No pages are built, so the figures are
// the hub's own work (registry, playback registry, database), not painting.
//
//   mainwindow_hub_bench [--benchmark_filter=...] [--first-load=32000,128000]
#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/client_config.h"
#include "bench_client_home.h"
#include "core/device_registry.h"
#include "core/globals.h"
#include "core/login_state.h"
#include "device/playback/global.h"
#include "function/kalmora_client_function.h"
#include "mainwindow/main_window.h"
#include "ostradb/cms_db.h"
#include "resources/client_resources.h"

namespace {

// The registry and list sizes every figure is taken at: growth from one to
// the next shows whether a path is linear in the number of devices. Each
// sized figure ends with its fit (_BigO: the cost per device of a list, or
// the constant cost of a dispatch or look-up) and how far the sizes stray
// from it (_RMS): the anchor and the ratio of the growth.
constexpr int kSizes[] = {500, 2000, 8000, 32000};
MainWindow* g_window = nullptr;

void quietSdk() {
  HubSdk& s = hubSdk();
  s.localCommand = [](int, int, const char*) { return 0; };
  s.localConfig = [](int, int) { return 0; };
  s.cloudCommand = [](const char*, int, const char*) { return 0; };
  s.cloudConfig = [](const char*, int, const char*, int) { return 0; };
  s.wakeLowPower = [](const char*) { return 0; };
  s.setCloudDeviceList = [](const char*) { return 0; };
}

QByteArray cloudList(int count, int movedEvery) {
  QJsonArray list;
  for (int i = 0; i < count; ++i) {
    const bool moved = movedEvery > 0 && i % movedEvery == 0;
    list.append(QJsonObject{{"devId", 100000 + i},
                            {"devSn", QString("SN%1").arg(i)},
                            {"devName", QString("Camera %1").arg(i)},
                            {"devType", 1},
                            {"devIsOnline", 1},
                            {"isCorrectPassword", 1},
                            {"groupId", moved ? 2 : 1},
                            {"groupName", moved ? "Garden" : "Home"}});
  }
  return QJsonDocument(list).toJson(QJsonDocument::Compact);
}

void localRecords(DeviceRegistry* reg, int count) {
  for (int i = 0; i < count; ++i) {
    DevInfoPtr d = makeDevInfo();
    d->type = DEV_KIND_LOCAL;
    const QByteArray key = "10.0." + QByteArray::number(i / 250) + "." + QByteArray::number(i % 250);
    fitText(d->key, key);
    d->loginHandle = 1000 + i;
    d->devIsOnline = 1;
    reg->addDevInfo(QString::fromUtf8(key), d);
  }
}

void BM_DispatchMixedEvents(benchmark::State& state) {
  DeviceRegistry* reg = g_clientFunction->m_pDeviceRegistry;
  const int devices = int(state.range(0));
  state.SetComplexityN(devices);
  localRecords(reg, devices);
  int i = 0;
  for (auto _ : state) {
    const int handle = 1000 + (i * 7919) % devices;
    switch (i % 3) {
      case 0: {  // a disconnection event of a device reached by address
        auto* e = new TDevEventInfo();
        e->loginHandle = handle;
        e->eventCode = 3;
        e->data = nullptr;
        KalmoraEvent ev(EVENT_NVR_CHANNELS, payloadParam(e), 0);
        QCoreApplication::sendEvent(g_window, &ev);
        break;
      }
      case 1: {  // an answer no handler takes: broadcast on the hub
        auto* m = new TDevMessageInfo();
        m->loginHandle = handle;
        m->code = 3806;
        m->text = new char[20];
        std::strcpy(m->text, "<RESPONSE_PARAM/>");
        KalmoraEvent ev(EVENT_DEVICE_AUX_RESPONSE, payloadParam(m), 0);
        QCoreApplication::sendEvent(g_window, &ev);
        break;
      }
      default: {  // a cloud online-state answer for an unknown device
        KalmoraEvent ev(EVENT_CLOUD_DEVICE_AUX_RESPONSE, payloadParam(makeAuxResponseInfo(8202, "999999", 6)), 0);
        QCoreApplication::sendEvent(g_window, &ev);
        break;
      }
    }
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["devices"] = devices;
  for (int n = 0; n < devices; ++n)
    reg->delDevInfo(QStringLiteral("10.0.%1.%2").arg(n / 250).arg(n % 250));
}
BENCHMARK(BM_DispatchMixedEvents)->Unit(benchmark::kMicrosecond)->Arg(kSizes[0])->Arg(kSizes[1])->Arg(kSizes[2])->Arg(kSizes[3])->Complexity(benchmark::o1);

// A look-up by login handle that finds nothing (an answer of a device that
// is gone): the worst case of the registry's handle look-up.
void BM_RegistryHandleMiss(benchmark::State& state) {
  DeviceRegistry* reg = g_clientFunction->m_pDeviceRegistry;
  const int devices = int(state.range(0));
  state.SetComplexityN(devices);
  localRecords(reg, devices);
  for (auto _ : state) benchmark::DoNotOptimize(reg->devInfoByHandle(7, true));
  state.counters["devices"] = devices;
  for (int n = 0; n < devices; ++n)
    reg->delDevInfo(QStringLiteral("10.0.%1.%2").arg(n / 250).arg(n % 250));
}
BENCHMARK(BM_RegistryHandleMiss)->Unit(benchmark::kMicrosecond)->Arg(kSizes[0])->Arg(kSizes[1])->Arg(kSizes[2])->Arg(kSizes[3])->Complexity(benchmark::o1);

// The rows of the lists before are stored and their outcome is back: a
// list is timed against an idle database.
void settleRows() {
  ostradb::waitForQueuedWrites();
  QCoreApplication::sendPostedEvents();
}

void clearCloud() {
  settleRows();
  Global::getInstance()->removeAllDevices(true);
  DeviceRegistry::DevInfoPtrMap map;
  g_clientFunction->m_pDeviceRegistry->getDevInfoPtrMap(&map, true);
  for (auto it = map.begin(); it != map.end(); ++it) g_clientFunction->m_pDeviceRegistry->delDevInfo(it.key());
}

// A list as the window's thread is given it: the answer's copy of the text
// is made by the thread that fetched the list, before it is posted.
TAuxResponseInfo* listAnswer(const QByteArray& text) {
  return makeAuxResponseInfo(AUX_CLOUD_DEVICE_LIST, text.constData(), text.size());
}

// The window's thread applies the list and frees the answer with its event.
void applyAnswer(TAuxResponseInfo* a) {
  g_window->onCloudDeviceList(a);
  freeAuxResponseInfo(a);
}

void applyList(const QByteArray& text) { applyAnswer(listAnswer(text)); }

// The list whose handling is timed, apart from the untimed set-up lists (a
// frame of its own in a profile); its answer is made before the clock starts.
__attribute__((noinline)) void applyTimedList(TAuxResponseInfo* a) { applyAnswer(a); }

void BM_CloudListFirst(benchmark::State& state) {
  const int devices = int(state.range(0));
  state.SetComplexityN(devices);
  const QByteArray first = cloudList(devices, 0);
  for (auto _ : state) {
    state.PauseTiming();
    clearCloud();
    TAuxResponseInfo* a = listAnswer(first);
    state.ResumeTiming();
    applyTimedList(a);
  }
  state.counters["devices"] = devices;
}
BENCHMARK(BM_CloudListFirst)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime()->Arg(kSizes[0])->Arg(kSizes[1])->Arg(kSizes[2])->Arg(kSizes[3])->Complexity(benchmark::oN);

void BM_CloudListMerge(benchmark::State& state) {
  const int devices = int(state.range(0));
  state.SetComplexityN(devices);
  const QByteArray first = cloudList(devices, 0);
  const QByteArray later = cloudList(devices, 10);
  for (auto _ : state) {
    state.PauseTiming();
    clearCloud();
    applyList(first);
    settleRows();
    TAuxResponseInfo* a = listAnswer(later);
    state.ResumeTiming();
    applyTimedList(a);
  }
  state.counters["devices"] = devices;
}
BENCHMARK(BM_CloudListMerge)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime()->Arg(kSizes[0])->Arg(kSizes[1])->Arg(kSizes[2])->Arg(kSizes[3])->Complexity(benchmark::oN);

// The first list and the merge of the same list after it: the merge is the
// first load's anchor (both handle every device of the list once). The first
// list's target: 32,000 devices in under 300 ms, linear beyond.
//
// A user's first list is the first of the program, so each round runs in a
// fresh copy of this program (nothing the list needs is warm, whatever its
// size), and the sizes take turns: the cost per device of each size is
// compared equally cold with the smallest's.
double msSince(const std::chrono::steady_clock::time_point& t) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

struct Round {
  double first = 0, merge = 0, stored = 0;
};

Round firstAndMerge(int devices) {
  const QByteArray first = cloudList(devices, 0);
  const QByteArray later = cloudList(devices, 10);
  Round r;
  clearCloud();
  TAuxResponseInfo* a = listAnswer(first);
  const auto start = std::chrono::steady_clock::now();
  auto t = start;
  applyTimedList(a);
  r.first = msSince(t);
  a = listAnswer(later);
  t = std::chrono::steady_clock::now();
  applyTimedList(a);
  r.merge = msSince(t);
  settleRows();
  r.stored = msSince(start);
  clearCloud();
  return r;
}

// One round in a fresh copy of this program; false (and what it printed)
// when the copy did not give its figures.
bool freshRound(int devices, Round* out) {
  QProcess child;
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QCoreApplication::applicationFilePath(),
              {"--benchmark_filter=^$", QString("--first-load-round=%1").arg(devices)});
  if (!child.waitForFinished(600000)) {
    fprintf(stderr, "a round of %d devices did not end: %s\n", devices, child.readAll().constData());
    return false;
  }
  const QByteArray text = child.readAll();
  const int at = text.indexOf("round ");
  if (at < 0 || std::sscanf(text.constData() + at, "round %lf %lf %lf", &out->first, &out->merge, &out->stored) != 3) {
    fprintf(stderr, "a round of %d devices gave no figures (exit %d): %s\n", devices, child.exitCode(), text.constData());
    return false;
  }
  return true;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void printFirstAndMerge(const std::vector<int>& sizes, int rounds) {
  std::vector<std::vector<Round>> got(sizes.size());
  for (int r = 0; r < rounds; ++r)
    for (size_t i = 0; i < sizes.size(); ++i) {
      Round one;
      if (freshRound(sizes[i], &one)) got[i].push_back(one);
    }
  double smallestPerDevice = 0;
  for (size_t i = 0; i < sizes.size(); ++i) {
    const int devices = sizes[i];
    if (got[i].empty()) {
      printf("cloud list of %d devices: no round gave figures\n", devices);
      continue;
    }
    std::vector<double> f, m, stored;
    for (const Round& one : got[i]) {
      f.push_back(one.first);
      m.push_back(one.merge);
      stored.push_back(one.stored);
    }
    const double fm = median(f), mm = median(m), sm = median(stored);
    const double perDevice = fm * 1000.0 / devices;
    QByteArray growth;
    if (smallestPerDevice > 0)
      growth = QByteArray("; a device costs ") + QByteArray::number(perDevice / smallestPerDevice, 'f', 2) +
               "x what it costs in the list of " + QByteArray::number(sizes[0]);
    else
      smallestPerDevice = perDevice;
    printf("cloud list of %d devices, first list of a fresh program, median of %d: first load %.0f ms (%.1f us a "
           "device), merge of the same list %.0f ms (%.1f us a device); first %.2fx the merge%s%s; "
           "rows stored by the database's writer %.0f ms after the first list came\n",
           devices, int(f.size()), fm, perDevice, mm, mm * 1000.0 / devices, mm > 0 ? fm / mm : 0.0,
           devices == 32000 ? "; target first load under 300 ms" : "", growth.constData(), sm);
    fflush(stdout);
  }
}

}  // namespace

int main(int argc, char** argv) {
  QTemporaryDir home;
  bench::setClientEnvironment(home.path());
  QApplication app(argc, argv);
  bench::startClientIn(home.path());
  quietSdk();
  g_isLocalLogin = true;
  setOwnerKey(g_cloudUserName, sizeof g_cloudUserName, "bench@example.com");
  {
    MainWindow window;
    g_window = &window;
    // The first-and-merge lines unless a filter leaves the cloud list out.
    // --first-load=N[,N...]: the sizes of those lines (default 32,000 and
    // 128,000); --first-load=0 leaves them out.
    bool summary = true;
    std::vector<int> sizes{32000, 128000};
    int roundOnly = 0;
    for (int i = 1; i < argc; ++i) {
      // One round of the first-and-merge lines, as a fresh copy runs it.
      if (std::strncmp(argv[i], "--first-load-round=", 19) == 0) roundOnly = std::atoi(argv[i] + 19);
      if (std::strncmp(argv[i], "--benchmark_filter=", 19) == 0 && !std::strstr(argv[i], "CloudList"))
        summary = false;
      if (std::strncmp(argv[i], "--first-load=", 13) == 0) {
        sizes.clear();
        for (const QByteArray& n : QByteArray(argv[i] + 13).split(','))
          if (n.toInt() > 0) sizes.push_back(n.toInt());
        summary = !sizes.empty();
        for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
        --argc;
        --i;
      }
    }
    if (roundOnly > 0) {
      const Round r = firstAndMerge(roundOnly);
      printf("round %.3f %.3f %.3f\n", r.first, r.merge, r.stored);
    } else {
      ::benchmark::Initialize(&argc, argv);
      ::benchmark::RunSpecifiedBenchmarks();
      if (summary) printFirstAndMerge(sizes, 5);
    }
    g_window = nullptr;
  }
  delete g_clientFunction;
  g_clientFunction = nullptr;
  return 0;
}
