// device_tree_removal_bench: what removing rows from the live device tree
// costs against the number of rows removed.
//
//   device_tree_removal_bench [--rounds N]
//
// Rows, each at a size and at ten times that size, in the same run (the
// tree built afresh before each timed removal, the sizes in turns, the
// median of N rounds, default 7):
//   - a group of cameras removed with its rows (the group deletion's road);
//   - NVRs of four channels removed one by one, as the main window removes
//     the devices of a removal event.
// Each row prints both times and their ratio; removal is linear in the rows
// when ten times the rows cost at most fifteen times the time. The program
// ends with 1 when a ratio is above that.
#include <QApplication>
#include <QStandardItem>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "core/device_registry.h"
#include "core/globals.h"
#include "devicelist/mainview_device_list.h"

namespace {

struct Tree {
  DeviceRegistry registry;
  std::unique_ptr<MainviewDeviceList> list;
  std::vector<DevInfoPtr> devices;

  Tree() {
    MainviewDeviceList::Services s;
    s.registry = &registry;
    s.runModeFlags = 0;
    list = std::make_unique<MainviewDeviceList>(nullptr, s);
    list->removeLoginRow(false);
    list->addGroupRow(QStringLiteral("Bench"), 65535, false);
  }
  void add(int i, int channels) {
    DevInfoPtr d = makeDevInfo();
    d->type = channels > 0 ? DEV_KIND_LOCAL_NVR : DEV_KIND_LOCAL;
    const QByteArray key = "10." + QByteArray::number(i / 62500) + "." + QByteArray::number(i / 250 % 250) + "." +
                           QByteArray::number(i % 250 + 1);
    fitText(d->key, key);
    fitText(d->devId, "ID" + key);
    fitText(d->devName, "Device " + QByteArray::number(i));
    fitText(d->groupName, "Bench");
    d->channelCount = channels;
    d->devIsOnline = 1;
    registry.addDevInfo(QString::fromLatin1(key), d);
    if (channels > 0) registry.createChannelDevInfos(d.get());
    list->addDeviceRow(d.get());
    devices.push_back(d);
  }
};

using Clock = std::chrono::steady_clock;

double timedMs(const std::function<void(Tree&)>& build, const std::function<void(Tree&)>& remove) {
  Tree t;
  build(t);
  QCoreApplication::processEvents();
  const auto t0 = Clock::now();
  remove(t);
  const auto t1 = Clock::now();
  return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

struct Row {
  const char* name;
  const char* unit;  // what the size counts
  int small;
  std::function<void(Tree&, int)> build;
  std::function<void(Tree&)> remove;
};

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  int rounds = 7;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--rounds") == 0) rounds = std::max(1, std::atoi(argv[i + 1]));

  const Row rows[] = {
      {"a group of cameras, the group removed", "cameras", 200,
       [](Tree& t, int n) {
         for (int i = 0; i < n; ++i) t.add(i, 0);
       },
       [](Tree& t) { t.list->removeGroupRow(QStringLiteral("Bench"), false); }},
      {"NVRs of four channels, removed one by one", "NVRs", 100,
       [](Tree& t, int n) {
         for (int i = 0; i < n; ++i) t.add(i, 4);
       },
       [](Tree& t) {
         for (const DevInfoPtr& d : t.devices) t.list->removeDeviceRow(d.get());
       }},
  };
  bool linear = true;
  for (const Row& r : rows) {
    std::vector<double> small, large;
    // The first turn of each size warms the code and the allocator; not counted.
    timedMs([&](Tree& t) { r.build(t, r.small); }, r.remove);
    timedMs([&](Tree& t) { r.build(t, r.small * 10); }, r.remove);
    for (int k = 0; k < rounds; ++k) {
      small.push_back(timedMs([&](Tree& t) { r.build(t, r.small); }, r.remove));
      large.push_back(timedMs([&](Tree& t) { r.build(t, r.small * 10); }, r.remove));
    }
    const double s = median(small), l = median(large);
    const double ratio = s > 0 ? l / s : 0;
    std::printf("%-42s %5d %-7s %9.3f ms   %5d %-7s %9.3f ms   ratio %6.2f (at most 15)\n", r.name, r.small,
                r.unit, s, r.small * 10, r.unit, l, ratio);
    if (ratio > 15) linear = false;
  }
  return linear ? 0 : 1;
}
