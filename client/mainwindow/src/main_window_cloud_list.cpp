// The cloud account's device list: the first list after a login, the merge of
// later lists, the removal of vanished devices, and the share permissions.
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "core/dev_info_row.h"
#include "core/json_number.h"
#include "core/stored_rows.h"
#include "core/globals.h"
#include "device/playback/global.h"
#include "device/playback/player_device.h"
#include "hub_util.h"
#include "main_window_factories.h"
#include "mainwindow/main_window.h"
#include "ostradb/cms_db.h"
#include "core/log_categories.h"
#include "cloud_list_reader.h"

using hub::keyOf;
using hub::registry;

namespace {

QString defaultGroupName() { return ClientConfig::getInstance()->getDefaultGroupName(); }

using cloudlist::Entry;
using F = cloudlist::Field;

QString groupNameOf(const Entry& o) {
  const qint64 groupId = o.value(F::GroupId).toInt();
  return groupId != 0 ? o.value(F::GroupName).toString() : defaultGroupName();
}

// A list string into a record's text field, as fitText writes its text: the
// list's own bytes when they need no unescaping (no trip through UTF-16 and
// back for each text of each device), else the string's text.
template <size_t N>
void fitValue(char (&field)[N], const cloudlist::Value& v) {
  const char* bytes = nullptr;
  int size = 0;
  if (!v.rawUtf8(&bytes, &size)) {
    fitText(field, v.toString());
    return;
  }
  size_t n = std::min(static_cast<size_t>(size), N - 1);
  // Cut short: not inside a UTF-8 sequence.
  if (n < static_cast<size_t>(size))
    while (n > 0 && (static_cast<unsigned char>(bytes[n]) & 0xC0) == 0x80) --n;
  std::memcpy(field, bytes, n);
  std::memset(field + n, 0, N - n);
}

// The array of a list answer; false when the text is not a JSON array.
bool parseArray(const QByteArray& text, QJsonArray* out) {
  QJsonParseError err{};
  const QJsonDocument doc = QJsonDocument::fromJson(text, &err);
  if (err.error != QJsonParseError::NoError || !doc.isArray()) return false;
  *out = doc.array();
  return true;
}

}  // namespace

// The device rows a list collects: each row's numbers as they stand in it,
// and its texts packed one after the other in one buffer of the list (a
// text column is its text and zeros after it). The database's writer spreads
// them into the 1.6 KB rows, so the window's thread neither clears nor
// faults in the rows of a whole list, nor allocates for each.
struct MainWindow::CloudRowSource {
  int32_t id, status, type, playStatus, devPort, rtspPort, channelMode;
  uint8_t reserved336[4], reserved1632[16];
  uint32_t textAt;  // where the row's first text starts in CloudRows::texts
  uint16_t textSize[7];
};

struct MainWindow::CloudRows {
  std::vector<CloudRowSource> rows;
  std::string texts;  // every row's texts, in the rows' order
  // The row of a record, as devInfoToRow makes it.
  void add(const ORV_DEV_INFO& dev);
  // The i-th row, byte for byte as devInfoToRow made it.
  void spread(size_t i, DbDevInfo* row) const;
  void reserve(size_t n);
  size_t size() const { return rows.size(); }
  bool empty() const { return rows.empty(); }
};

namespace {

struct TextColumn {
  size_t at, size;
};
constexpr TextColumn kTextColumns[] = {
    {offsetof(DbDevInfo, key), sizeof(DbDevInfo::key)},
    {offsetof(DbDevInfo, name), sizeof(DbDevInfo::name)},
    {offsetof(DbDevInfo, devId), sizeof(DbDevInfo::devId)},
    {offsetof(DbDevInfo, groupName), sizeof(DbDevInfo::groupName)},
    {offsetof(DbDevInfo, user), sizeof(DbDevInfo::user)},
    {offsetof(DbDevInfo, password), sizeof(DbDevInfo::password)},
    {offsetof(DbDevInfo, playStatusText), sizeof(DbDevInfo::playStatusText)},
};

constexpr size_t textColumnBytes() {
  size_t n = 0;
  for (const TextColumn& c : kTextColumns) n += c.size;
  return n;
}
// Every byte of a row is a text column's or one of the fields kept apart: a
// column added to the row must be added here too.
static_assert(textColumnBytes() + 7 * sizeof(int32_t) + sizeof(DbDevInfo::reserved336) +
                      sizeof(DbDevInfo::reserved1632) ==
                  sizeof(DbDevInfo),
              "a device row's columns");
static_assert(sizeof(DbDevInfo::playStatusText) <= UINT16_MAX, "a text's size in 16 bits");

// The fields of a row kept apart from its texts, one way or the other: a row
// and its packed source name them alike.
template <class To, class From>
void copyKeptFields(To* to, const From& from) {
  to->id = from.id;
  to->status = from.status;
  to->type = from.type;
  to->playStatus = from.playStatus;
  to->devPort = from.devPort;
  to->rtspPort = from.rtspPort;
  to->channelMode = from.channelMode;
  static_assert(sizeof to->reserved336 == sizeof from.reserved336, "reserved336");
  static_assert(sizeof to->reserved1632 == sizeof from.reserved1632, "reserved1632");
  std::memcpy(to->reserved336, from.reserved336, sizeof to->reserved336);
  std::memcpy(to->reserved1632, from.reserved1632, sizeof to->reserved1632);
}

}  // namespace

void MainWindow::CloudRows::add(const ORV_DEV_INFO& dev) {
  DbDevInfo row;
  devInfoToRow(dev, &row);
  CloudRowSource r;
  copyKeptFields(&r, row);
  r.textAt = static_cast<uint32_t>(texts.size());
  const char* bytes = reinterpret_cast<const char*>(&row);
  for (size_t i = 0; i < std::size(kTextColumns); ++i) {
    const char* column = bytes + kTextColumns[i].at;
    const size_t n = strnlen(column, kTextColumns[i].size);
    r.textSize[i] = static_cast<uint16_t>(n);
    texts.append(column, n);
  }
  rows.push_back(r);
}

void MainWindow::CloudRows::spread(size_t i, DbDevInfo* row) const {
  const CloudRowSource& r = rows[i];
  std::memset(row, 0, sizeof *row);
  copyKeptFields(row, r);
  const char* text = texts.data() + r.textAt;
  char* bytes = reinterpret_cast<char*>(row);
  for (size_t c = 0; c < std::size(kTextColumns); ++c) {
    std::memcpy(bytes + kTextColumns[c].at, text, r.textSize[c]);
    text += r.textSize[c];
  }
}

void MainWindow::CloudRows::reserve(size_t n) {
  rows.reserve(n);
  texts.reserve(n * 48);  // a cloud camera's texts are mostly some 40 bytes
}

namespace {

// While a list is applied its new rows are collected and handed to the
// database's writer in one save at its end (one transaction instead of one
// per device, and the GUI thread does not wait for the disk).
struct PendingRows {
  MainWindow::CloudRows rows;
  std::vector<std::weak_ptr<ORV_DEV_INFO>> records;  // the record each row is of
};
PendingRows* g_pendingRows = nullptr;

// The row of a device a list added, collected for the list's one save.
void collectCloudRow(PendingRows* pending, const DevInfoPtr& dev) {
  pending->rows.add(*dev);
  pending->records.push_back(dev);
}

// The decimal text of a cloud number, in buf (no allocation).
const char* numberText(int number, char (&buf)[16]) {
  const auto r = std::to_chars(buf, buf + sizeof buf - 1, number);
  *r.ptr = '\0';
  return buf;
}

template <class T>
void mixValue(uint64_t* h, const T& v) {
  cloudlist::mixBytes(h, &v, sizeof v);
}

constexpr uint64_t kHashBasis = 14695981039346656037ULL;

using cloudlist::RecordPart;

// The record parts recordState reads: every part a list value is written
// into (the list's own field table), and what the status views and the
// playback entries take from a record besides. Each part once.
struct StateParts {
  // Where a part lies in a record, found once (a list hashes every record
  // it applies).
  struct At {
    std::ptrdiff_t offset;
    size_t size;  // a text's capacity; a number's or flag's size
    bool string;  // a std::string
  };
  std::vector<At> texts;  // texts and strings
  std::vector<At> bytes;  // numbers and flags
  StateParts() {
    const RecordPart extra[] = {RECORD_PART(sharePermission), RECORD_PART(channelNo),  RECORD_PART(onlineStatus4g),
                                RECORD_PART(NetWorkMode),     RECORD_PART(remind),     RECORD_PART(comboType),
                                RECORD_PART(loginHandle),     RECORD_PART(onlineByPush), RECORD_PART(isLifeFree)};
    std::vector<RecordPart> all;
    for (int f = 0; f < cloudlist::FieldCount; ++f)
      for (const RecordPart& p : cloudlist::fieldEntry(F(f)).parts)
        if (p.kind != RecordPart::None) all.push_back(p);
    all.insert(all.end(), std::begin(extra), std::end(extra));
    const auto probe = std::make_unique<ORV_DEV_INFO>();
    const char* base = reinterpret_cast<const char*>(probe.get());
    std::vector<std::ptrdiff_t> offsets;
    for (const RecordPart& p : all) {
      const std::ptrdiff_t at = p.in(*probe) - base;
      if (std::find(offsets.begin(), offsets.end(), at) != offsets.end()) continue;
      offsets.push_back(at);
      (p.kind == RecordPart::Bytes ? bytes : texts).push_back({at, p.size, p.kind == RecordPart::String});
    }
  }
};

const StateParts& stateParts() {
  static const StateParts parts;
  return parts;
}

// A hash of what a list writes into a record and of what the status views
// and the playback entries take from it: equal hashes, nothing to refresh.
uint64_t recordState(const ORV_DEV_INFO& d) {
  const StateParts& parts = stateParts();
  uint64_t h = kHashBasis;
  // Every part side by side (a text after its length), hashed in as few
  // runs as the buffer allows: a list hashes every device it applies.
  unsigned char run[2048];
  size_t n = 0;
  auto put = [&](const void* bytes, size_t size) {
    if (n + size > sizeof run) {
      cloudlist::mixBytes(&h, run, n);
      n = 0;
      if (size > sizeof run) {
        cloudlist::mixBytes(&h, bytes, size);
        return;
      }
    }
    std::memcpy(run + n, bytes, size);
    n += size;
  };
  const char* base = reinterpret_cast<const char*>(&d);
  for (const StateParts::At& p : parts.bytes) put(base + p.offset, p.size);
  for (const StateParts::At& p : parts.texts) {
    const char* at = base + p.offset;
    size_t size;
    if (!p.string) {
      size = strnlen(at, p.size);
    } else {
      const std::string& s = *reinterpret_cast<const std::string*>(at);
      at = s.data();
      size = s.size();
    }
    put(&size, sizeof size);
    put(at, size);
  }
  cloudlist::mixBytes(&h, run, n);
  return h;
}

// A device a list may leave alone when nothing changed: a plain cloud camera.
// An NVR or a device with channels is merged in full every time (its channel
// states, channel names and channel list are asked for again).
bool plainCamera(const ORV_DEV_INFO& d) {
  return d.type == DEV_KIND_CLOUD && d.channelNo == 0 && d.channelCount == 0 && !hub::isParent(&d) &&
         !isNVRDevice(&d) && !isMultiChannelDevice(&d);
}

// What an entry is read against besides its own values: the names follow
// the devices' titles or the list, and the default group's name.
uint64_t listSeed(bool nameSync) {
  uint64_t h = kHashBasis;
  mixValue(&h, nameSync);
  const QString g = defaultGroupName();
  cloudlist::mixBytes(&h, g.constData(), static_cast<size_t>(g.size()) * sizeof(QChar));
  return h;
}

bool sameRecord(const std::weak_ptr<ORV_DEV_INFO>& noted, const DevInfoPtr& dev) {
  return !noted.expired() && !noted.owner_before(dev) && !dev.owner_before(noted);
}

}  // namespace

MainWindow::CloudListApplied* MainWindow::findCloudListApplied(int number, size_t* hint) {
  std::vector<CloudListApplied>& v = m_cloudListApplied;
  const size_t n = std::min(m_cloudListSorted, v.size());
  if (*hint < n && v[*hint].number == number) return &v[(*hint)++];
  auto end = v.begin() + static_cast<std::ptrdiff_t>(n);
  auto it = std::lower_bound(v.begin(), end, number, [](const CloudListApplied& a, int k) { return a.number < k; });
  if (it == end || it->number != number) return nullptr;
  *hint = static_cast<size_t>(it - v.begin()) + 1;
  return &*it;
}

// Notes what a list applied to a device. Until settleCloudListApplied the
// new notes are not in order (no look-ups are made in between).
void MainWindow::noteCloudListApplied(int number, const DevInfoPtr& dev, uint64_t entry, uint32_t pass) {
  size_t hint = 0;
  CloudListApplied* found = findCloudListApplied(number, &hint);
  if (!dev || !plainCamera(*dev)) {
    if (found) found->pass = 0;
    return;
  }
  if (!found) {
    m_cloudListApplied.emplace_back();
    found = &m_cloudListApplied.back();
  }
  CloudListApplied& a = *found;
  a.number = number;
  a.record = dev;
  a.entry = entry;
  a.state = recordState(*dev);
  a.pass = pass;
}

// Back in order, without the devices the last list did not name (or named
// twice: the later note holds).
void MainWindow::settleCloudListApplied(uint32_t pass) {
  std::vector<CloudListApplied>& v = m_cloudListApplied;
  v.erase(std::remove_if(v.begin(), v.end(), [pass](const CloudListApplied& a) { return a.pass != pass; }), v.end());
  std::stable_sort(v.begin(), v.end(),
                   [](const CloudListApplied& a, const CloudListApplied& b) { return a.number < b.number; });
  auto last = std::unique(v.rbegin(), v.rend(),
                          [](const CloudListApplied& a, const CloudListApplied& b) { return a.number == b.number; });
  v.erase(v.begin(), last.base());
  m_cloudListSorted = v.size();
}

DevInfoPtr MainWindow::createCloudDevInfo(const QJsonObject& o) {
  std::vector<QString> texts;
  return createCloudDevInfo(Entry::fromObject(o, &texts));
}

// The registry's record of a listed device, built once: the registry takes
// this record itself.
DevInfoPtr MainWindow::createCloudDevInfo(const Entry& o) {
  DevInfoPtr dev = makeDevInfo();
  char id[16];
  numberText(o.value(F::DevId).toInt(), id);
  fitText(dev->key, id);
  fitText(dev->devId, id);
  fitValue(dev->devSn, o.value(F::DevSn));
  dev->seq = o.value(F::Seq).toInt();
  dev->isTop = o.value(F::IsTop).toInt() != 0;
  dev->groupId = o.value(F::GroupId).toInt();
  if (o.value(F::GroupId).toInt() != 0)
    fitValue(dev->groupName, o.value(F::GroupName));
  else
    fitText(dev->groupName, defaultGroupName());
  dev->isBinder = o.value(F::IsBinder).toInt();
  dev->devIsOnline = o.value(F::DevIsOnline).toInt() == 1 ? 1 : 0;
  dev->onlineByPush = false;
  dev->onlineStatus4g = 0;
  dev->isCorrectPassword = o.value(F::IsCorrectPassword).toInt() != 0;
  if (dev->devIsOnline == 1 && !dev->isCorrectPassword) dev->devIsOnline = 2;
  dev->supportPlatform = o.value(F::SupportPlatform).toInt();
  fitValue(dev->user, o.value(F::DevLoginUser));
  fitValue(dev->password, o.value(F::DevLoginPassword));
  dev->feature = o.value(F::Feature).integer<uint64_t>();
  dev->lastHeartTime = o.value(F::LastHeartTime).integer<int64_t>();
  dev->devSubType = o.value(F::DevSubType).toInt();
  dev->isBindVersion = o.value(F::IsBindVersion).toInt() != 0;
  const int devType = o.value(F::DevType).toInt();
  dev->type = (devType == 200 || devType == 201) ? DEV_KIND_CLOUD_NVR : DEV_KIND_CLOUD;
  dev->devType = devType;
  // A name of at most 256 bytes has at most 256 UTF-16 units: the list's
  // bytes are the name as cut below.
  const char* nameBytes = nullptr;
  int nameSize = 0;
  if (o.value(F::DevName).rawUtf8(&nameBytes, &nameSize) && nameSize > 0 && nameSize <= 256) {
    fitValue(dev->devName, o.value(F::DevName));
  } else {
    const QString name = o.value(F::DevName).toString();
    fitText(dev->devName, name.isEmpty() ? QString::fromLatin1(id) : name.left(256));
  }
  if (dev->type == DEV_KIND_CLOUD_NVR) {
    dev->channelCount = hub::boundedChannelCount(o.value(F::DevChannelCount).toInt(), kMaxChannels);
    std::string states = o.value(F::DevChannelStates).toString().left(kMaxChannels).toStdString();
    if (dev->devIsOnline != 1)
      for (char& c : states)
        if (c == '1') c = '0';
    dev->devChannelStates = states;
  } else if (dev->feature & DEV_FEATURE_MULTI_CHANNEL) {
    dev->channelCount = 2;
    const char digit = static_cast<char>('0' + dev->devIsOnline);
    dev->devChannelStates = std::string(2, digit);
  } else {
    dev->channelCount = 0;
    // As a later list sets it (online or not).
    dev->devChannelStates = dev->devIsOnline == 1 ? "1" : "0";
  }
  return dev;
}

DevInfoPtr MainWindow::addCloudDevice(DevInfoPtr record, QStringList& serials4G) {
  DeviceRegistry* reg = registry();
  if (!record || !reg) return nullptr;
  if (record->type == DEV_KIND_CLOUD && (record->devSubType == 3 || record->devSubType == 6)) {
    const QString sn = QString::fromUtf8(fieldBytes(record->devSn));
    if (isValidCloudId(sn)) {
      serials4G.append(sn);
      record->serviceQueryTime = QDateTime::currentMSecsSinceEpoch();
    }
  }
  reg->loadRecentPlayStatus(record.get());
  DevInfoPtr dev = record;
  if (registerOwnDevice(record) != 0) {
    // Another record under its key took this one's credentials and name:
    // that record stays the device's.
    dev = reg->devInfo(keyOf(record.get()));
    if (!dev) return nullptr;
    dev->serviceQueryTime = record->serviceQueryTime;
    dev->playStatus = record->playStatus;
  }
  if (g_pendingRows) {
    collectCloudRow(g_pendingRows, dev);
  } else {
    PendingRows one;
    collectCloudRow(&one, dev);
    storeCloudRows(std::move(one.rows), std::move(one.records));
  }
  if (dev->type == DEV_KIND_CLOUD_NVR && dev->isCorrectPassword) {
    addChannelRecords(dev.get());
    refreshChannelStates(dev.get());
  }
  if (LiveViewPageIf* lv = liveView()) lv->updateDeviceStatus(dev.get());
  return dev;
}

// The window the writer's outcome goes to; null once it is gone.
struct MainWindow::CloudRowWrites {
  std::mutex mu;
  MainWindow* window = nullptr;
};

MainWindow::CloudRowWriteLink::~CloudRowWriteLink() {
  if (!writes) return;
  std::lock_guard<std::mutex> lock(writes->mu);
  writes->window = nullptr;
}

void MainWindow::storeCloudRows(CloudRows rows, std::vector<std::weak_ptr<ORV_DEV_INFO>> records) {
  if (rows.empty()) return;
  if (!m_cloudRowWrites.writes) {
    m_cloudRowWrites.writes = std::make_shared<CloudRowWrites>();
    m_cloudRowWrites.writes->window = this;
  }
  ++m_cloudRowWritesPending;
  std::shared_ptr<CloudRowWrites> to = m_cloudRowWrites.writes;
  auto of = std::make_shared<std::vector<std::weak_ptr<ORV_DEV_INFO>>>(std::move(records));
  // On the writer thread: the outcome is handed to the window's thread.
  auto sources = std::make_shared<CloudRows>(std::move(rows));
  auto makeRows = [sources] {
    std::vector<DbDevInfo> out(sources->size());
    for (size_t i = 0; i < out.size(); ++i) sources->spread(i, &out[i]);
    *sources = CloudRows();
    return out;
  };
  ostradb::saveDevicesQueued(g_cloudUserName, ostradb::DeviceRowsMaker(makeRows),
                             [to, of](int result, std::vector<DbDevInfo>& stored) {
    auto rowsOut = std::make_shared<std::vector<DbDevInfo>>(std::move(stored));
    std::lock_guard<std::mutex> lock(to->mu);
    MainWindow* w = to->window;
    if (!w) return;
    QMetaObject::invokeMethod(
        w, [w, result, rowsOut, of] { w->cloudRowsStored(result, *rowsOut, *of); }, Qt::QueuedConnection);
  });
}

// A record learns whether its row is stored (and under which id) only from
// the outcome of the save; a save that failed marks every row of it.
void MainWindow::cloudRowsStored(int result, std::vector<DbDevInfo>& rows,
                                 const std::vector<std::weak_ptr<ORV_DEV_INFO>>& records) {
  --m_cloudRowWritesPending;
  const size_t n = std::min(rows.size(), records.size());
  for (size_t i = 0; i < n; ++i) {
    if (result != CMS_DB_OK && rows[i].status >= 0) rows[i].status = result;
    if (DevInfoPtr d = records[i].lock()) applyRowSaveStatus(rows[i], d.get());
  }
  if (result == CMS_DB_OK) return;
  qCWarning(lcMainWindow, "MainWindow: %d device rows of the cloud list were not stored (error %d)",
            static_cast<int>(rows.size()), result);
  tellInLiveView(tr("The device list could not be saved on this computer"));
}

void MainWindow::onCloudDeviceList(const TAuxResponseInfo* answer) {
  // The answer's own bytes (they outlive this call), not a copy of them.
  const QByteArray text = (answer && answer->data)
                              ? QByteArray::fromRawData(answer->data, static_cast<int>(std::strlen(answer->data)))
                              : m_pendingCloudDevList.toUtf8();
  const bool whole = answer ? answer->responseType != AUX_CLOUD_DEVICE_LIST_PARTIAL : m_pendingCloudDevListWhole;
  cloudlist::List read;
  // A text that is not a list is no list: the devices we know stay as they are.
  if (!cloudlist::read(text, &read)) return;
  const std::vector<Entry>& list = read.entries;
  DeviceRegistry* reg = registry();
  if (!reg) return;
  const std::vector<std::string> known = Global::getInstance()->deviceIds(true);
  LiveViewPageIf* lv = liveView();
  // The SDK takes the list as the cloud sent it: the text was read above and
  // is a JSON array.
  const QByteArray& sdkText = text;
  qCInfo(lcMainWindow, "MainWindow: cloud device list of %d devices (%s)", static_cast<int>(list.size()),
         known.empty() ? "first" : "merge");
  // A list applied while this one is (a nested event loop) collects its own
  // rows and hands this one's back at its end.
  PendingRows pending;
  struct Flush {
    MainWindow* w;
    PendingRows* p;
    PendingRows* outer;
    ~Flush() {
      g_pendingRows = outer;
      w->storeCloudRows(std::move(p->rows), std::move(p->records));
    }
  } flush{this, &pending, g_pendingRows};
  g_pendingRows = &pending;
  // Every device of a first list gets a row: room for them all up front (a
  // row is 1.6 KB; grown step by step, 128,000 of them were copied over and
  // over).
  if (known.empty()) {
    pending.rows.reserve(list.size());
    pending.records.reserve(list.size());
    reg->reserveFor(static_cast<int>(list.size()));
    Global::getInstance()->reserveDevices(true, list.size());
    m_cloudListApplied.clear();
    m_cloudListApplied.reserve(list.size());
    m_cloudListSorted = 0;
    const uint32_t pass = ++m_cloudListPass;
    const uint64_t seed = listSeed(m_devNameSynOsd);
    QStringList nvrKeys, serials;
    std::vector<int> listed;
    listed.reserve(list.size());
    for (const Entry& v : list) {
      DevInfoPtr dev = createCloudDevInfo(v);
      const int number = v.value(F::DevId).toInt();
      listed.push_back(number);
      const QString key = keyOf(dev.get());
      if (isNVRDevice(dev.get()) || isMultiChannelDevice(dev.get())) nvrKeys.append(key);
      // A record still registered under the key (the sign-out drops the
      // account's records; one may come back meanwhile) would refuse the new
      // one and the device would never come back into the tree and the
      // playback module. It makes way (its stored row stays).
      if (reg->devInfo(key)) removeDeviceByKey(key, true);
      DevInfoPtr added = addCloudDevice(std::move(dev), serials);
      // Noted only when it is the record a later list finds by its ID (not
      // another record with that ID): a later list takes the noted record
      // for that look-up.
      if (added && added->type == DEV_KIND_CLOUD) {
        char idBytes[16];
        DevInfoPtr found = reg->cloudDevInfoByDevId(numberText(number, idBytes));
        if (found == added) noteCloudListApplied(number, added, v.fingerprint(seed), pass);
      }
    }
    settleCloudListApplied(pass);
    QByteArray keptText;
    if (!whole) {
      std::sort(listed.begin(), listed.end());
      keptText = keepUnlistedStoredDevices(listed);
    }
    if (lv) lv->sortGroupItems(true);
    if (auto* dp = builtPage<PlaybackPageIf>(PAGE_DEVICE_PLAYBACK)) dp->sortGroupItems(true);
    reg->releaseDbDeviceCache();
    handCloudListToSdk(sdkText, whole);
    // The devices kept from their rows are reached with their stored logins.
    if (!keptText.isEmpty()) handCloudListToSdk(keptText, false);
    m_cloudListRegistryVersion = reg->version();
    if (g_clientFunction) {
      if (!serials.isEmpty()) g_clientFunction->query4GService(serials);
      // With the name-to-title synchronisation on, the channel-name manager
      // takes the names from the devices once they had time to log in;
      // otherwise the cloud names them.
      if (m_devNameSynOsd) {
        killTimerId(&m_devNameSyncTimerId);
        m_devNameSyncTimerId = startTimer(10000, Qt::CoarseTimer);
      } else if (!nvrKeys.isEmpty()) {
        g_clientFunction->requestNVRChannelNames(nvrKeys);
      }
    }
    if (!whole) notePartialCloudList();
    return;
  }
  parseCloudDeviceList(list, known, whole);
  if (!whole) {
    // The groups a partial list leaves stale wait for a whole one: their
    // devices may be among those it did not name.
    handCloudListToSdk(sdkText, false);
    notePartialCloudList();
    return;
  }
  // A group the account's devices still name is no stale one, whatever the
  // group list left out: its item goes with the rows of its devices, which
  // no later list puts back (their group has not changed).
  QSet<QString> named;
  if (!m_staleCloudGroups.isEmpty()) {
    DeviceRegistry::DevInfoPtrMap devices;
    reg->getDevInfoPtrMap(&devices, true);
    for (auto it = devices.cbegin(); it != devices.cend(); ++it)
      if (it.value()) named.insert(QString::fromUtf8(fieldBytes(it.value()->groupName)));
  }
  for (const QString& g : m_staleCloudGroups) {
    if (named.contains(g)) {
      qCWarning(lcMainWindow, "MainWindow: the cloud group list left out \"%s\", which listed devices name; it is kept",
                qPrintable(g));
      continue;
    }
    if (lv) lv->removeGroupItem(g, true);
    reg->removeGroup(g, true);
    Global::getInstance()->delGroup(g.toUtf8().constData(), true);
  }
  m_staleCloudGroups.clear();
  handCloudListToSdk(sdkText, true);
}

// The SDK takes a whole list for the account's list (its streams of devices
// that left it stop); a partial one only adds and updates its records.
void MainWindow::handCloudListToSdk(const QByteArray& text, bool whole) {
  if (whole)
    hubSdk().setCloudDeviceList(text.constData());
  else if (hubSdk().mergeCloudDeviceList)
    hubSdk().mergeCloudDeviceList(text.constData());
}

QByteArray MainWindow::keepUnlistedStoredDevices(const std::vector<int>& listed) {
  DeviceRegistry* reg = registry();
  if (!reg) return QByteArray();
  std::vector<DbDevInfo> rows;
  const storedrows::ReadResult read = storedrows::readDeviceRows(g_cloudUserName, &rows);
  if (read.rc != 0) {
    qCWarning(lcMainWindow, "MainWindow: the account's stored devices could not be read (error %d)", read.rc);
    return QByteArray();
  }
  const QString defaultGroup = defaultGroupName();
  QJsonArray entries;
  for (const DbDevInfo& row : rows) {
    if (row.type != DEV_KIND_CLOUD && row.type != DEV_KIND_CLOUD_NVR) continue;
    const std::string id(row.devId, strnlen(row.devId, sizeof row.devId));
    if (id.empty() || isChannelDevId(id.c_str())) continue;
    int number = 0;
    const char* end = id.data() + id.size();
    const auto r = std::from_chars(id.data(), end, number);
    char idBytes[16];
    if (r.ec == std::errc() && r.ptr == end && numberText(number, idBytes) == id &&
        std::binary_search(listed.begin(), listed.end(), number))
      continue;
    if (reg->cloudDevInfoByDevId(id.c_str())) continue;
    DevInfoPtr dev = makeDevInfo();
    devInfoFromRow(row, dev.get(), defaultGroup);
    // Not heard of in this session: offline until a list or the push link
    // tells otherwise.
    dev->devIsOnline = 0;
    dev->devChannelStates = "0";
    if (registerOwnDevice(dev) != 0) continue;
    if (LiveViewPageIf* lv = liveView()) lv->updateDeviceStatus(dev.get());
    entries.append(QJsonObject{{QStringLiteral("devId"), QString::fromStdString(id)},
                               {QStringLiteral("devLoginUser"), QString::fromUtf8(fieldBytes(dev->user))},
                               {QStringLiteral("devLoginPassword"), QString::fromUtf8(fieldBytes(dev->password))}});
  }
  if (entries.isEmpty()) return QByteArray();
  qCInfo(lcMainWindow, "MainWindow: %d stored devices the partial list did not name are kept",
         static_cast<int>(entries.size()));
  return QJsonDocument(entries).toJson(QJsonDocument::Compact);
}

void MainWindow::notePartialCloudList() {
  qCWarning(lcMainWindow, "MainWindow: the cloud device list came partial; no device was removed");
  tellInLiveView(tr("The device list could not be read whole; the devices not in it are kept"));
}

// The status views of the devices a merge touches: each refreshed once, at
// the end of the merge's walk over the list. A record whose playback entry
// the walk brought up to date after its change needs only the live view.
struct MainWindow::StatusViewBatch {
  struct Item {
    DevInfoPtr dev;
    bool playbackEntry;
  };
  std::vector<Item> items;
  QHash<const ORV_DEV_INFO*, size_t> index;
  void playbackEntryDone(const ORV_DEV_INFO* dev) {
    auto it = index.constFind(dev);
    if (it != index.constEnd()) items[*it].playbackEntry = false;
  }
};

bool MainWindow::deferStatusView(ORV_DEV_INFO* dev) {
  StatusViewBatch* b = m_statusViewBatch;
  auto it = b->index.constFind(dev);
  if (it != b->index.constEnd()) {
    b->items[*it].playbackEntry = true;
    return true;
  }
  DeviceRegistry* reg = registry();
  DevInfoPtr keep = reg ? reg->acquireDevInfo(dev) : nullptr;
  if (!keep) return false;  // not a registered record: refreshed at once
  b->index.insert(dev, b->items.size());
  b->items.push_back({std::move(keep), true});
  return true;
}

void MainWindow::parseCloudDeviceList(const std::vector<Entry>& list, const std::vector<std::string>& knownIds,
                                      bool whole) {
  DeviceRegistry* reg = registry();
  if (!reg) return;
  LiveViewPageIf* lv = liveView();
  auto global = Global::getInstance();
  // The listed device IDs; an ID is the decimal text of the listed number,
  // so the numbers stand for them (sorted after the walk).
  std::vector<int> seen;
  seen.reserve(list.size());
  const uint32_t pass = ++m_cloudListPass;
  const uint64_t seed = listSeed(m_devNameSynOsd);
  // The devices this list applied, noted once their views are refreshed.
  struct Applied {
    int number;
    uint64_t entry;
    DevInfoPtr dev;
  };
  std::vector<Applied> applied;
  applied.reserve(list.size());
  QStringList nvrKeys, serials;
  bool added = false, removed = false, renamed = false, kept = false;
  // A list applied while this one is (a nested event loop) has a batch of
  // its own and hands this one back at its end.
  StatusViewBatch batch;
  struct EndBatch {
    MainWindow* w;
    StatusViewBatch* b;
    StatusViewBatch* outer;
    bool done = false;
    ~EndBatch() { end(); }
    void end() {
      if (done) return;
      done = true;
      w->m_statusViewBatch = outer;
      LiveViewPageIf* lv = w->liveView();
      auto global = Global::getInstance();
      for (const StatusViewBatch::Item& i : b->items) {
        if (lv) lv->updateDeviceStatus(i.dev.get());
        if (i.playbackEntry) global->updateDeviceInfo(i.dev.get());
      }
      b->items.clear();
      b->index.clear();
    }
  } endBatch{this, &batch, m_statusViewBatch};
  m_statusViewBatch = &batch;
  // With nothing registered, removed or re-indexed since the last list, the
  // record a device's ID finds is the one that list noted.
  const uint64_t version = reg->version();
  const bool lookupsHold = version == m_cloudListRegistryVersion;
  char idBytes[16];
  size_t hint = 0;
  for (const Entry& o : list) {
    const int number = o.value(F::DevId).toInt();
    seen.push_back(number);
    const uint64_t entryHash = o.fingerprint(seed);
    // The same entry as last time for the same, untouched record: the
    // record, its status and its views already show it.
    CloudListApplied* noted = findCloudListApplied(number, &hint);
    const bool sameEntry = noted && noted->entry == entryHash;
    auto untouched = [&](const DevInfoPtr& d) { return plainCamera(*d) && noted->state == recordState(*d); };
    numberText(number, idBytes);
    DevInfoPtr dev;
    if (noted && lookupsHold && reg->version() == version) {
      // The registry is as the last list left it: the record its ID finds
      // is the one noted (changed or not, its entry is applied to it).
      dev = noted->record.lock();
      if (dev && sameEntry && untouched(dev)) {
        noted->pass = pass;
        continue;
      }
    }
    if (!dev) {
      // The account's record of the ID, never a device on the local network
      // that has the same device ID.
      dev = reg->cloudDevInfoByDevId(idBytes);
      if (dev && sameEntry && sameRecord(noted->record, dev) && untouched(dev)) {
        noted->pass = pass;
        continue;
      }
    }
    const QString id = QString::fromLatin1(idBytes);
    if (!dev) {
      DevInfoPtr rec = createCloudDevInfo(o);
      if (isNVRDevice(rec.get()) || isMultiChannelDevice(rec.get())) nvrKeys.append(keyOf(rec.get()));
      if (DevInfoPtr rec2 = addCloudDevice(std::move(rec), serials)) applied.push_back({number, entryHash, rec2});
      added = true;
      continue;
    }
    const bool parent = hub::isParent(dev.get());
    if (parent) nvrKeys.append(keyOf(dev.get()));
    dev->isBinder = o.value(F::IsBinder).toInt();
    dev->seq = o.value(F::Seq).toInt();
    dev->isTop = o.value(F::IsTop).toInt() != 0;
    dev->groupId = o.value(F::GroupId).toInt();
    dev->isCorrectPassword = o.value(F::IsCorrectPassword).toInt() != 0;
    int state = dev->onlineByPush ? dev->devIsOnline : (o.value(F::DevIsOnline).toInt() == 1 ? 1 : 0);
    // Online with a wrong password is state 2, as for a new device.
    if (!dev->onlineByPush && state == 1 && !dev->isCorrectPassword) state = 2;
    if (keyOf(dev.get()) == id)
      setRecordOnlineStatus(dev, id, state, false);
    else
      setDevOnlineStatus(id.toUtf8().constData(), state, false);
    // An NVR kept from its stored row (a partial list did not name it) has
    // no channels yet: the first list that names it brings them.
    if (dev->type == DEV_KIND_CLOUD_NVR && dev->channelCount == 0 && dev->isCorrectPassword &&
        o.value(F::DevChannelCount).toInt() > 0) {
      dev->channelCount = hub::boundedChannelCount(o.value(F::DevChannelCount).toInt(), kMaxChannels);
      dev->devChannelStates = o.value(F::DevChannelStates).toString().left(kMaxChannels).toStdString();
      addChannelRecords(dev.get());
      refreshChannelStates(dev.get());
      global->updateDeviceInfo(dev.get());
    }
    if (dev->type == DEV_KIND_CLOUD_NVR && dev->devIsOnline == 1) {
      const QString states = o.value(F::DevChannelStates).toString();
      const int n = std::min<int>(states.size(), hub::boundedChannelCount(dev->channelCount, kMaxChannels));
      for (int i = 0; i < n; ++i) {
        const QString chKey = DeviceRegistry::channelMapKey(id, i + 1);
        DevInfoPtr ch = reg->devInfo(chKey);
        if (!ch || ch->onlineByPush) continue;
        const QChar c = states.at(i);
        const int s = c == QLatin1Char('1') ? 1 : c == QLatin1Char('2') ? 2 : c == QLatin1Char('3') ? 3 : 0;
        setDevOnlineStatus(chKey.toUtf8().constData(), s, false);
      }
    }
    const QString group = groupNameOf(o);
    const bool groupChanged = group != QString::fromUtf8(fieldBytes(dev->groupName));
    fitText(dev->user, o.value(F::DevLoginUser).toString());
    fitText(dev->password, o.value(F::DevLoginPassword).toString());
    const QString name = o.value(F::DevName).toString();
    if (!name.isEmpty() && !m_devNameSynOsd && name != QString::fromUtf8(fieldBytes(dev->devName))) {
      fitText(dev->devName, name);
      renamed = true;
    }
    dev->isBindVersion = o.value(F::IsBindVersion).toInt() != 0;
    dev->feature = o.value(F::Feature).integer<uint64_t>();
    dev->lastHeartTime = o.value(F::LastHeartTime).integer<int64_t>();
    if (isMultiChannelDevice(dev.get()) && dev->channelCount > 0) {
      const int n = hub::boundedChannelCount(dev->channelCount, kMaxChannels);
      for (int c = 1; c <= n; ++c)
        if (DevInfoPtr ch = reg->devInfo(DeviceRegistry::channelMapKey(keyOf(dev.get()), c))) {
          ch->isBinder = dev->isBinder;
          ch->feature = dev->feature;
          ch->lastHeartTime = dev->lastHeartTime;
          fitText(ch->user, fieldBytes(dev->user));
          fitText(ch->password, fieldBytes(dev->password));
        }
    }
    if (lv) {
      lv->updateDeviceName(dev.get());
      if (groupChanged) {
        lv->removeDeviceItem(dev.get());
        fitText(dev->groupName, group);
        lv->addGroupItem(group, 65535, true);
        lv->addDeviceItem(dev.get());
        lv->updateDeviceStatus(dev.get());
        global->updateDeviceGroup(dev.get());
        if (hub::isParent(dev.get())) {
          const int n = hub::boundedChannelCount(dev->channelCount, kMaxChannels);
          for (int c = 1; c <= n; ++c)
            if (DevInfoPtr ch = reg->devInfo(DeviceRegistry::channelMapKey(keyOf(dev.get()), c)))
              fitText(ch->groupName, group);
          lv->addChannelItems(dev.get());
          refreshChannelStates(dev.get());
        }
      }
    }
    global->updateDeviceInfo(dev.get());
    batch.playbackEntryDone(dev.get());
    applied.push_back({number, entryHash, std::move(dev)});
  }
  endBatch.end();
  for (const Applied& a : applied) noteCloudListApplied(a.number, a.dev, a.entry, pass);
  applied.clear();
  std::sort(seen.begin(), seen.end());
  if (g_clientFunction) {
    if (!serials.isEmpty()) g_clientFunction->query4GService(serials);
    if (!m_devNameSynOsd && !nvrKeys.isEmpty()) g_clientFunction->requestNVRChannelNames(nvrKeys);
  }
  // The names follow the devices' titles: checked now and again 10 s later.
  if (m_devNameSynOsd && mw::factories().nameSync.cloudListApplied) {
    mw::factories().nameSync.cloudListApplied();
    killTimerId(&m_devNameSyncTimerId);
    m_devNameSyncTimerId = startTimer(10000);
  }
  // Only a whole list removes the devices it does not name.
  for (const std::string& id : whole ? knownIds : std::vector<std::string>()) {
    // Listed: the ID is the decimal text of a listed number.
    int number = 0;
    const char* end = id.data() + id.size();
    const auto r = std::from_chars(id.data(), end, number);
    if ((r.ec == std::errc() && r.ptr == end && std::binary_search(seen.begin(), seen.end(), number) &&
         numberText(number, idBytes) == id) ||
        isChannelDevId(id.c_str()))
      continue;
    DevInfoPtr dev = reg->cloudDevInfoByDevId(id.c_str());
    if (!dev) continue;
    if (removeCloudDevice(keyOf(dev.get())))
      removed = true;
    else
      kept = true;
  }
  if (kept && lv)
    tellInLiveView(
        tr("Devices no longer in the account could not be removed from this computer; the next device "
           "list tries again"));
  // Devices this list did not name are no longer noted.
  settleCloudListApplied(pass);
  m_cloudListRegistryVersion = reg->version();
  if (added || removed || renamed) {
    if (lv) lv->sortGroupItems(true);
    if (auto* dp = builtPage<PlaybackPageIf>(PAGE_DEVICE_PLAYBACK)) dp->sortGroupItems(true);
  }
}

bool MainWindow::removeCloudDevice(const QString& key) {
  DeviceRegistry* reg = registry();
  DevInfoPtr dev = reg ? reg->devInfo(key) : nullptr;
  if (!dev) return true;
  DbDevInfo row{};
  devInfoToRow(*dev, &row);
  row.playStatus = 0;
  const int rc = cms_db_delDevices(g_cloudUserName, &row, 1);
  if (rc != 0) {
    qCWarning(lcMainWindow, "MainWindow: the cloud device %s could not be removed from the database (error %d); it stays",
              qPrintable(key), rc);
    return false;
  }
  removeDeviceByKey(key, true);
  return true;
}

void MainWindow::onCloudSharePermission(const TAuxResponseInfo* answer) {
  const QByteArray text = (answer && answer->data) ? QByteArray(answer->data) : m_pendingSharePermission.toUtf8();
  QJsonArray list;
  DeviceRegistry* reg = registry();
  if (parseArray(text, &list) && reg) {
    auto global = Global::getInstance();
    for (const QJsonValue& v : list) {
      const QJsonObject o = v.toObject();
      const int number = o.value(QStringLiteral("devId")).toInt();
      if (number <= 0) continue;
      // The account's devices and their channel records only: a device on
      // the local network of the same ID keeps its own rights.
      const QString id = QString::number(number);
      DevInfoPtr dev = hub::cloudRecord(reg, id);
      if (!dev || dev->channelNo != 0) continue;
      auto channel = [&](int c) { return hub::cloudRecord(reg, DeviceRegistry::channelMapKey(id, c)); };
      fitText(dev->sharePermission, o.value(QStringLiteral("sharePermission")).toString().left(127));
      const int typeId = o.value(QStringLiteral("devTypeId")).toInt();
      if (typeId == 200 || typeId == 201) {
        const QString perms = o.value(QStringLiteral("channelPermissions")).toString();
        const int n = std::min<int>(hub::boundedChannelCount(o.value(QStringLiteral("devChannelCount")).toInt(),
                                                             kMaxChannels),
                                    perms.size());
        for (int i = 0; i < n; ++i) {
          DevInfoPtr ch = channel(i + 1);
          if (!ch) continue;
          if (perms.at(i) == QLatin1Char('1'))
            fitText(ch->sharePermission, fieldBytes(dev->sharePermission));
          else
            ch->sharePermission[0] = '\0';
          global->updateSharePermission(ch.get(), i);
        }
      } else if (isMultiChannelDevice(dev.get())) {
        for (int i = 0; i < 2; ++i)
          if (DevInfoPtr ch = channel(i + 1)) {
            fitText(ch->sharePermission, fieldBytes(dev->sharePermission));
            global->updateSharePermission(ch.get(), i);
          }
      }
      global->updateDeviceInfo(dev.get());
    }
  }
  // The first answer after the restore came back without it: the shared
  // devices' panes, held back for want of their rights, play now where the
  // account may see them.
  const bool late = m_liveViewRestored && !m_sharePermissionsKnown;
  m_sharePermissionsKnown = true;
  if (LiveViewPageIf* lv = m_liveViewRestored ? liveView() : nullptr) {
    // A pane that plays a device the account may not see stops, and says so.
    lv->stopPanesWithoutPreviewRight();
    if (late && !m_cloudPanesDue && !m_liveViewSuspended && reg) {
      DeviceRegistry::DevInfoPtrMap cloud;
      reg->getDevInfoPtrMap(&cloud, true);
      for (const DevInfoPtr& d : cloud)
        if (d && d->channelNo == 0 && d->isBinder == 0) lv->restoreDevicePlayStatus(d.get());
    }
  }
  // Known permissions start the restore, unless it waits for the local
  // devices' login answers (it starts once they are in).
  if (!m_liveViewRestored && m_restoreWait.isEmpty()) {
    killTimerId(&m_restoreTimerId);
    m_restoreTimerId = startTimer(10, Qt::CoarseTimer);
  }
}
