#pragma once
// The analytics kit: typed event properties, a staging file shared by every
// process of the product, and a synchronous upload of the staged events.
//
// Records
//   Each tracked event becomes one JSON record:
//     {"_track_id":N,"time":<ms since 1970>,"type":"track"|"track_installation",
//      "event":name,"distinct_id":<login ID when logged in, else the distinct ID>,
//      "anonymous_id":<distinct ID>,"login_id":<only when logged in>,
//      "lib":{"$lib":"Kalmora-cpp","$lib_version":...},
//      "properties":{<super properties>, <event properties>, "$lib":..., "$lib_version":...,
//                    "$is_login_id":bool}}
//   Event properties replace super properties of the same key.
//
// Staging
//   Records are appended to the staging file (a JSON array, one record per line)
//   under an flock on "<staging file>.lock", so that several processes (the client
//   and the watchdog) can stage into one file at once without losing records. The
//   file is rewritten through a temporary file and a rename, so a crash leaves the
//   old or the new content. Past the cap (max staged records) the oldest records
//   are dropped. Staged records survive restarts.
//
// Upload
//   flush() sends the staged records in batches of up to 50: the JSON array of the
//   batch, gzip-compressed, POSTed to the server URL with
//   "Content-Type: application/json" and "Content-Encoding: gzip". A batch leaves
//   the staging file only after a 2xx answer; any other outcome keeps it and ends
//   the flush. A batch is sent only when its removal is written first (to a side
//   file that takes the staging file's place), so a full disk never makes the
//   same records go out again. Every transfer has a connect time-out and a total time-out, and the
//   whole flush a deadline, so a dead server never blocks the caller for long.
//   Only one process uploads at a time (flock on "<staging file>.flush.lock"), so
//   a record is not sent twice by two processes flushing together.
//
// Threads
//   All operations may be called from any thread; the kit serialises them itself.
//   Tracking never waits for an upload in progress.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace sensors_analytics {

namespace utils {

// An ordered map from key to a typed value. A second set of one key replaces
// its value in place.
class ObjectNode {
 public:
  enum class Kind { String, Int, Double, Bool, StringList };

  struct Value {
    Kind kind = Kind::String;
    std::string text;
    int64_t integer = 0;
    double number = 0.0;
    bool boolean = false;
    std::vector<std::string> list;
  };

  virtual ~ObjectNode() = default;

  void SetList(const std::string& key, const std::vector<std::string>& value);
  void SetString(const std::string& key, const std::string& value);
  void SetString(const std::string& key, const char* value);
  void SetNumber(const std::string& key, int32_t value);  // widened to 64 bits
  void SetNumber(const std::string& key, int64_t value);
  void SetNumber(const std::string& key, double value);
  void SetBool(const std::string& key, bool value);

  bool Has(const std::string& key) const;
  const Value* Get(const std::string& key) const;
  void Remove(const std::string& key);
  void Clear() { entries_.clear(); }
  size_t Size() const { return entries_.size(); }
  const std::vector<std::pair<std::string, Value>>& Entries() const { return entries_; }

  // Adds or replaces every entry of other.
  void Merge(const ObjectNode& other);

  // Compact JSON object text. Doubles that are not finite become null.
  std::string ToJson() const;

 private:
  void Put(const std::string& key, Value v);
  std::vector<std::pair<std::string, Value>> entries_;
};

}  // namespace utils

// The property set of one event.
class PropertiesNode : public utils::ObjectNode {};

// Tunable limits of one kit instance. Defaults suit an interactive program.
struct Limits {
  long connectTimeoutMs = 5000;    // per transfer
  long transferTimeoutMs = 15000;  // per transfer, connect included
  long flushDeadlineMs = 30000;    // whole flush, including waiting for another uploader and for the staging lock
  long lockTimeoutMs = 10000;      // waiting for the staging lock (in a flush, at most until its deadline)
  size_t batchSize = 50;           // records per POST
  bool verifyTls = true;           // peer and host verification for https
};

// One kit instance. Most programs use the process-wide one through Sdk below;
// tests create their own.
class Kit {
 public:
  Kit();
  ~Kit();
  Kit(const Kit&) = delete;
  Kit& operator=(const Kit&) = delete;

  // Sets the kit up. Creates the staging file's folder when missing. Returns
  // false (and stays uninitialised) when the path or URL is empty or the folder
  // cannot be created. While not initialised, every other call does nothing.
  // isLoginId: the distinct ID already is a login ID. maxStagedRecords: the cap.
  bool Init(const std::string& stagingFile, const std::string& serverUrl, const std::string& distinctId,
            bool isLoginId, size_t maxStagedRecords);
  bool IsInitialized() const;

  // Print every flushed record through the log sink (stderr by default).
  void EnableLog(bool enable);
  void SetLogSink(std::function<void(const std::string&)> sink);

  void SetLimits(const Limits& limits);
  Limits GetLimits() const;

  // Later records carry this login ID as their distinct_id.
  void Login(const std::string& loginId);
  void Logout();

  // Merged into every later event (a later registration adds or replaces keys).
  void RegisterSuperProperties(const PropertiesNode& properties);
  void ClearSuperProperties();

  // Stage one event. False when not initialised, the name is empty, or the
  // staging file could not be written (the event is then lost).
  bool Track(const std::string& event, const PropertiesNode& properties);
  bool TrackInstallation(const std::string& event, const PropertiesNode& properties);

  // Upload every record staged when the flush starts, in batches; returns when
  // done. True when nothing is left of them; false on the first failed batch
  // (that batch and the rest stay staged) or when the deadline passed.
  bool Flush();

  // Records now in the staging file (reads it under the lock).
  size_t StagedCount() const;

  // Releases the kit; it is uninitialised afterwards. Staged records stay.
  void Shutdown();

 private:
  struct State;
  bool Stage(const std::string& type, const std::string& event, const PropertiesNode& properties);
  std::unique_ptr<State> state_;
};

// The URL of the analytics endpoint for a base URL ("https://host[:port]"):
// base + "/sa?project=default" in test mode, base + "/sa?project=production"
// otherwise. A trailing "/" of base is dropped.
std::string ProjectUrl(const std::string& base, bool testMode);

// The analytics base URL the programs use: $KALMORA_ANALYTICS_URL when set,
// else iniValue when not empty, else kDefaultAnalyticsBase. (The ini key is
// UI_CONFIG/AnalyticsHost in kalmora.ini; callers read it and pass it in.)
extern const char kDefaultAnalyticsBase[];
std::string AnalyticsBase(const std::string& iniValue);

// The process-wide kit.
class Sdk {
 public:
  static Kit& Instance();
  static bool Init(const std::string& stagingFile, const std::string& serverUrl, const std::string& distinctId,
                   bool isLoginId, size_t maxStagedRecords) {
    return Instance().Init(stagingFile, serverUrl, distinctId, isLoginId, maxStagedRecords);
  }
  static void EnableLog(bool enable) { Instance().EnableLog(enable); }
  static void Login(const std::string& loginId) { Instance().Login(loginId); }
  static void RegisterSuperProperties(const PropertiesNode& p) { Instance().RegisterSuperProperties(p); }
  static bool Track(const std::string& event, const PropertiesNode& p) { return Instance().Track(event, p); }
  static bool TrackInstallation(const std::string& event, const PropertiesNode& p) {
    return Instance().TrackInstallation(event, p);
  }
  static bool Flush() { return Instance().Flush(); }
  static void Shutdown() { Instance().Shutdown(); }
};

}  // namespace sensors_analytics
