// device_tree_removal_bench: what removing rows from the live device tree
// costs against the number of rows removed.
//
//   device_tree_removal_bench [--rounds N]
//
// Rows, each at a size and at ten times that size, in the same run (the
// tree built afresh before each timed removal, the sizes in turns, the
// median of N rounds, default 11):
//   - a group of cameras removed with its rows (the group deletion's road);
//   - NVRs of four channels removed one by one, as the main window removes
//     the devices of a removal event;
//   - the same two in the playback pages' tree, whose filter model
//     (QSortFilterProxyModel) re-maps the siblings of each removed row: those
//     rows are printed beside the others, without the bound.
// Each row prints both times and their ratio; removal is linear in the rows
// when ten times the rows cost at most fifteen times the time. The program
// ends with 1 when a ratio of the live tree is above that.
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
#include "devicelist/device_tree.h"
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

// The playback pages' tree with its devices.
struct PlaybackTree {
  DeviceTree tree{nullptr, true};
  std::vector<PlayerDevicePtr> devices;

  void add(int i, int channels) {
    const std::string id = "ID" + std::to_string(i);
    PlayerDevicePtr d = PlayerDevice::create();
    d->id = id;
    d->name = "Device " + std::to_string(i);
    d->loginInfo.setKeyText("10.0." + std::to_string(i / 250) + "." + std::to_string(i % 250 + 1));
    d->groupName = "Bench";
    d->type = channels > 0 ? 1 : 0;
    d->online = true;
    for (int c = 0; c < channels; ++c) {
      PlayerDevicePtr ch = PlayerDevice::create();
      ch->id = PlayerDevice::makeChannelId(id.c_str(), c);
      ch->groupName = "Bench";
      ch->type = 1;
      ch->channel = c;
      ch->online = true;
      d->addChannel(ch);
    }
    tree.onUpdateItem(d);
    devices.push_back(d);
  }
};

using Clock = std::chrono::steady_clock;

template <typename T>
double timedMs(const std::function<void(T&)>& build, const std::function<void(T&)>& remove) {
  T t;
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
  bool bounded;
  // The removal of n, timed on a tree built for it.
  std::function<double(int n)> timed;
};

template <typename T>
std::function<double(int)> removal(std::function<void(T&)> remove, int channels) {
  return [remove, channels](int n) {
    return timedMs<T>(
        [&](T& t) {
          for (int i = 0; i < n; ++i) t.add(i, channels);
        },
        remove);
  };
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  int rounds = 11;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--rounds") == 0) rounds = std::max(1, std::atoi(argv[i + 1]));

  const Row rows[] = {
      {"a group of cameras, the group removed", "cameras", 200, true,
       removal<Tree>([](Tree& t) { t.list->removeGroupRow(QStringLiteral("Bench"), false); }, 0)},
      {"NVRs of four channels, removed one by one", "NVRs", 100, true, removal<Tree>([](Tree& t) {
         for (const DevInfoPtr& d : t.devices) t.list->removeDeviceRow(d.get());
       }, 4)},
      {"playback tree: a group of cameras removed", "cameras", 200, false,
       removal<PlaybackTree>([](PlaybackTree& t) { t.tree.onDelGroupItem(QStringLiteral("Bench"), false); }, 0)},
      {"playback tree: NVRs removed one by one", "NVRs", 100, false, removal<PlaybackTree>([](PlaybackTree& t) {
         for (const PlayerDevicePtr& d : t.devices) t.tree.onRemoveItem(d);
       }, 4)},
  };
  bool linear = true;
  for (const Row& r : rows) {
    std::vector<double> small, large;
    // The first turn of each size warms the code and the allocator; not counted.
    r.timed(r.small);
    r.timed(r.small * 10);
    for (int k = 0; k < rounds; ++k) {
      small.push_back(r.timed(r.small));
      large.push_back(r.timed(r.small * 10));
    }
    const double s = median(small), l = median(large);
    const double ratio = s > 0 ? l / s : 0;
    std::printf("%-42s %5d %-7s %9.3f ms   %5d %-7s %9.3f ms   ratio %6.2f%s\n", r.name, r.small, r.unit, s,
                r.small * 10, r.unit, l, ratio, r.bounded ? " (at most 15)" : "");
    if (r.bounded && ratio > 15) linear = false;
  }
  return linear ? 0 : 1;
}
