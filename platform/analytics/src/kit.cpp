/*
 * Turns tracked events into compact JSON records, stages them in a file and uploads them in gzip
 * batches. What callers configure sits in one state object behind a mutex; staging and flushing
 * copy what they need under it, then do the slow file and network work with the mutex released, so
 * events can be tracked while an upload runs. Init must succeed before events are accepted. A
 * flush removes a batch from the file only after the server answered with a 2xx status.
 */
#include <cjson/cJSON.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <random>

#include "analytics/sensors_analytics.h"
#include "analytics/staging_file.h"
#include "analytics/upload.h"
#include "json_util.h"

namespace sensors_analytics {

namespace {

const char kLibName[] = "Kalmora-cpp";
const char kLibVersion[] = "1.0.0";

// Creates each missing level in turn: "a/b/c" makes "a", "a/b", then "a/b/c", open to the owner
// only. An existing level is fine, but EEXIST is also reported for a plain file of that name, so
// the closing stat checks that the last level really is a folder.
bool makeFolders(const std::string& dir) {
  if (dir.empty()) return true;
  std::string cur;
  size_t pos = 0;
  while (pos != std::string::npos) {
    pos = dir.find('/', pos + 1);
    cur = dir.substr(0, pos);
    if (cur.empty()) continue;
    if (::mkdir(cur.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  struct stat st {};
  return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Wall-clock time, as records need it. Flush measures its deadline on the steady clock instead,
// which clock changes do not move.
int64_t nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// A record ID that survives a round trip through a JSON double. The
// generator is seeded again in a forked child, which would otherwise repeat
// its parent's IDs.
int64_t newTrackId() {
  static std::mutex m;
  static std::mt19937_64 rng;
  static pid_t seededFor = 0;
  std::lock_guard<std::mutex> lock(m);
  if (seededFor != ::getpid()) {
    seededFor = ::getpid();
    std::random_device rd;
    rng.seed((static_cast<uint64_t>(rd()) << 32) ^ rd() ^ static_cast<uint64_t>(seededFor) ^
             static_cast<uint64_t>(nowMs()));
  }
  // The mask keeps 52 bits, and a double holds every such integer exactly. Zero is drawn again
  // because TrackIdOf returns 0 for a record without an ID.
  int64_t id = 0;
  while (id == 0) id = static_cast<int64_t>(rng() & ((1ULL << 52) - 1));
  return id;
}

}  // namespace

// Shutdown takes flushMutex before mutex. Flush lets go of mutex before it waits for flushMutex,
// so the two cannot block each other; keep that order.
struct Kit::State {
  mutable std::mutex mutex;       // the fields below
  std::timed_mutex flushMutex;    // one flush of this process at a time
  bool initialized = false;
  std::shared_ptr<StagingFile> staging;  // shared: calls in flight keep it alive
  std::string serverUrl;
  std::string distinctId;
  bool distinctIsLogin = false;
  std::string loginId;
  size_t cap = 200;
  PropertiesNode superProperties;
  Limits limits;
  bool logEnabled = false;
  std::function<void(const std::string&)> sink;
};

// The default sink writes to stderr. SetLogSink ignores an empty function, so the sink stays
// callable without a check.
Kit::Kit() : state_(new State) {
  state_->sink = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
}

Kit::~Kit() { Shutdown(); }

// Folders are made before the state is touched, so a failed call leaves an earlier setup as it
// was. A bare file name or one directly under the root needs no folder. Calling it again swaps the
// staging object, while calls already running finish on the one they copied.
bool Kit::Init(const std::string& stagingFile, const std::string& serverUrl, const std::string& distinctId,
               bool isLoginId, size_t maxStagedRecords) {
  if (stagingFile.empty() || serverUrl.empty()) return false;
  size_t slash = stagingFile.rfind('/');
  if (slash != std::string::npos && slash > 0 && !makeFolders(stagingFile.substr(0, slash))) return false;
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->staging.reset(new StagingFile(stagingFile));
  state_->serverUrl = serverUrl;
  state_->distinctId = distinctId;
  state_->distinctIsLogin = isLoginId;
  // With a login ID given here, records carry it as both distinct_id and login_id from the start.
  // Logout clears only loginId, after which distinct_id falls back to distinctId.
  state_->loginId = isLoginId ? distinctId : std::string();
  // StagingFile::Append reads a cap of 0 as no limit, so 0 is turned into the default here and the
  // file stays bounded.
  state_->cap = maxStagedRecords > 0 ? maxStagedRecords : 200;
  state_->superProperties.Clear();
  state_->initialized = true;
  return true;
}

bool Kit::IsInitialized() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->initialized;
}

void Kit::EnableLog(bool enable) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->logEnabled = enable;
}

void Kit::SetLogSink(std::function<void(const std::string&)> sink) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  if (sink) state_->sink = std::move(sink);
}

void Kit::SetLimits(const Limits& limits) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->limits = limits;
  // Flush advances by batchSize, so with 0 its loop would never move past the first record.
  if (state_->limits.batchSize == 0) state_->limits.batchSize = 1;
}

Limits Kit::GetLimits() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->limits;
}

void Kit::Login(const std::string& loginId) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  if (!state_->initialized || loginId.empty()) return;
  state_->loginId = loginId;
}

void Kit::Logout() {
  std::lock_guard<std::mutex> lock(state_->mutex);
  if (!state_->initialized) return;
  state_->loginId.clear();
}

void Kit::RegisterSuperProperties(const PropertiesNode& properties) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  if (!state_->initialized) return;
  state_->superProperties.Merge(properties);
}

void Kit::ClearSuperProperties() {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->superProperties.Clear();
}

bool Kit::Track(const std::string& event, const PropertiesNode& properties) {
  return Stage("track", event, properties);
}

bool Kit::TrackInstallation(const std::string& event, const PropertiesNode& properties) {
  return Stage("track_installation", event, properties);
}

// Builds the record under the mutex, so that identity and super properties belong together, and
// appends it after release, because the wait for the file lock can be long. True means the record
// was written to the staging file; older ones may have been dropped for it to respect the cap.
bool Kit::Stage(const std::string& type, const std::string& event, const PropertiesNode& properties) {
  if (event.empty()) return false;
  std::string record;
  std::shared_ptr<StagingFile> staging;
  size_t cap = 0;
  long lockTimeout = 0;
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    if (!state_->initialized) return false;
    const bool loggedIn = !state_->loginId.empty();
    JsonPtr obj(cJSON_CreateObject());
    cJSON_AddItemToObject(obj.get(), "_track_id", cJSON_CreateNumber(static_cast<double>(newTrackId())));
    cJSON_AddItemToObject(obj.get(), "time", cJSON_CreateRaw(std::to_string(nowMs()).c_str()));
    cJSON_AddStringToObject(obj.get(), "type", type.c_str());
    cJSON_AddStringToObject(obj.get(), "event", event.c_str());
    cJSON_AddStringToObject(obj.get(), "distinct_id",
                            loggedIn ? state_->loginId.c_str() : state_->distinctId.c_str());
    cJSON_AddStringToObject(obj.get(), "anonymous_id", state_->distinctId.c_str());
    if (loggedIn) cJSON_AddStringToObject(obj.get(), "login_id", state_->loginId.c_str());
    cJSON* lib = cJSON_AddObjectToObject(obj.get(), "lib");
    cJSON_AddStringToObject(lib, "$lib", kLibName);
    cJSON_AddStringToObject(lib, "$lib_version", kLibVersion);
    cJSON_AddStringToObject(lib, "$lib_method", "code");
    cJSON* props = cJSON_AddObjectToObject(obj.get(), "properties");
    detail::addProperties(props, state_->superProperties);
    // Event properties go in second and replace super properties of the same name: plan "free"
    // registered and plan "pro" on the event leave a single plan, "pro".
    detail::addProperties(props, properties);
    // Names the kit sets itself are removed first, because the cJSON add calls append without
    // looking for an existing name and a caller's "$lib" would then appear twice.
    cJSON_DeleteItemFromObjectCaseSensitive(props, "$lib");
    cJSON_DeleteItemFromObjectCaseSensitive(props, "$lib_version");
    cJSON_DeleteItemFromObjectCaseSensitive(props, "$is_login_id");
    cJSON_AddStringToObject(props, "$lib", kLibName);
    cJSON_AddStringToObject(props, "$lib_version", kLibVersion);
    cJSON_AddBoolToObject(props, "$is_login_id", loggedIn);
    record = detail::printCompact(obj.get());
    staging = state_->staging;
    cap = state_->cap;
    lockTimeout = state_->limits.lockTimeoutMs;
  }
  if (record.empty() || !staging) return false;
  return staging->Append({record}, cap, lockTimeout);
}

// Sends what is staged when it starts; later records wait for the next flush. True also when
// nothing was staged. After a false, batches committed before the failure are already gone from
// the file.
bool Kit::Flush() {
  using clock = std::chrono::steady_clock;
  std::string url;
  std::shared_ptr<StagingFile> staging;
  Limits limits;
  bool log = false;
  std::function<void(const std::string&)> sink;
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    if (!state_->initialized) return false;
    url = state_->serverUrl;
    staging = state_->staging;
    limits = state_->limits;
    log = state_->logEnabled;
    sink = state_->sink;
  }
  const auto deadline = clock::now() + std::chrono::milliseconds(limits.flushDeadlineMs);
  auto remainingMs = [&] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now()).count();
  };
  // Waits for the staging lock count against the deadline too (one try once
  // it has passed). Taking out a batch the server accepted gets a short grace
  // past it: giving up there means the batch goes again with the next flush.
  auto lockWaitMs = [&](long graceMs) {
    // With a lock time-out of 2000 ms and 300 ms left, a wait without grace lasts up to 300 ms and
    // a commit up to 1000 ms. Once the deadline has passed, a grace of 0 gives 0.
    return std::min(limits.lockTimeoutMs, std::max<long>(graceMs, static_cast<long>(remainingMs())));
  };
  const long kCommitGraceMs = 1000;

  std::unique_lock<std::timed_mutex> flushing(state_->flushMutex, std::defer_lock);
  if (!flushing.try_lock_until(deadline)) return false;
  // One uploader across processes, so no batch goes out twice.
  FileLock uploader(staging->path() + ".flush.lock", std::max<long>(0, static_cast<long>(remainingMs())));
  if (!uploader.locked()) return false;

  std::vector<std::string> records;
  // Load comes after both upload locks. Read earlier, the list could still hold records that
  // another uploader was just sending, and they would go out twice.
  if (!staging->Load(&records, lockWaitMs(0))) return false;

  PostOptions options;
  options.contentEncoding = "gzip";
  options.verifyTls = limits.verifyTls;
  // With 120 records and a batch size of 50, the batches cover 0 to 49, 50 to 99 and 100 to 119.
  for (size_t start = 0; start < records.size(); start += limits.batchSize) {
    long left = static_cast<long>(remainingMs());
    if (left <= 0) return false;
    std::vector<std::string> batch(records.begin() + static_cast<long>(start),
                                   records.begin() + static_cast<long>(std::min(records.size(), start + limits.batchSize)));
    // Staged records are complete JSON objects already, so joining them with commas gives a valid
    // array without parsing them again.
    std::string body = "[";
    for (size_t i = 0; i < batch.size(); ++i) {
      if (i) body += ",";
      body += batch[i];
    }
    body += "]";
    std::string gz = GzipCompress(body);
    if (gz.empty()) return false;
    // A batch goes out only once its removal is written: on a full disk an
    // accepted batch that cannot leave the file would be sent again by every
    // later flush.
    std::vector<std::string> prepared;
    if (!staging->PrepareRemoval(batch, lockWaitMs(0), &prepared)) {
      if (log)
        sink("analytics: the upload could not be recorded in the staging file (no room, or not readable); " + std::to_string(records.size() - start) +
             " records stay staged, none sent");
      return false;
    }
    options.connectTimeoutMs = std::min(limits.connectTimeoutMs, left);
    options.totalTimeoutMs = std::min(limits.transferTimeoutMs, left);
    PostResult r = HttpPost(url, gz, options);
    // Anything outside 200 to 299 is a failure, including a redirect and the 0 that stands for no
    // answer. The staging file is still unchanged then, so dropping the side file is enough to
    // keep the batch for the next flush.
    if (!r.ok()) {
      staging->DiscardRemoval();
      if (log)
        sink("analytics: upload failed (status " + std::to_string(r.status) + (r.error.empty() ? "" : ", " + r.error) +
             "); " + std::to_string(records.size() - start) + " records stay staged");
      return false;
    }
    if (log)
      for (const auto& rec : batch) sink("analytics: flushed " + rec);
    if (!staging->CommitRemoval(batch, prepared, lockWaitMs(kCommitGraceMs))) return false;
  }
  return true;
}

// Zero can also mean not initialized, or that the file could not be locked or read in time.
size_t Kit::StagedCount() const {
  std::shared_ptr<StagingFile> staging;
  long timeout = 0;
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    if (!state_->initialized) return 0;
    staging = state_->staging;
    timeout = state_->limits.lockTimeoutMs;
  }
  std::vector<std::string> records;
  if (!staging->Load(&records, timeout)) return 0;
  return records.size();
}

// Staged records stay on disk; nothing is sent here. Taking the state mutex first would block
// every Track call while a running flush finishes.
void Kit::Shutdown() {
  // Wait for a flush of this process to end before the staging object goes.
  std::lock_guard<std::timed_mutex> flushing(state_->flushMutex);
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->initialized = false;
  state_->staging.reset();
  state_->loginId.clear();
  state_->superProperties.Clear();
}

const char kDefaultAnalyticsBase[] = "https://analytics.kalmora.invalid";

// All trailing slashes go, so a base ending in "/v1//" yields "/v1/sa?project=default" in test
// mode.
std::string ProjectUrl(const std::string& base, bool testMode) {
  std::string b = base;
  while (!b.empty() && b.back() == '/') b.pop_back();
  return b + (testMode ? "/sa?project=default" : "/sa?project=production");
}

// The environment wins over the ini value, and a variable that is set but empty counts as unset.
std::string AnalyticsBase(const std::string& iniValue) {
  const char* env = std::getenv("KALMORA_ANALYTICS_URL");
  if (env && *env) return env;
  if (!iniValue.empty()) return iniValue;
  return kDefaultAnalyticsBase;
}

// Built on first use, which C++ makes thread-safe; its destructor runs Shutdown at normal program
// exit.
Kit& Sdk::Instance() {
  static Kit kit;
  return kit;
}

}  // namespace sensors_analytics
