// The analytics staging file as another process (or a crash, or a full disk)
// may leave it: parsed into records, each of which must be exactly one JSON
// object (it goes into an upload batch as it stands), written back and read
// again to the same records; then loaded from a real file, a record removed
// and one appended under the file's lock, and the file read once more.
#include <cjson/cJSON.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "analytics/staging_file.h"
#include "fuzz_input.h"

using sensors_analytics::StagingFile;

namespace {

bool oneObject(const std::string &text) {
  if (std::strlen(text.c_str()) != text.size()) return false;
  const char *end = nullptr;
  cJSON *doc = cJSON_ParseWithOpts(text.c_str(), &end, 1);
  const bool ok = doc && cJSON_IsObject(doc);
  cJSON_Delete(doc);
  return ok;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string content(reinterpret_cast<const char *>(data), size);
  std::vector<std::string> bad;
  const std::vector<std::string> records = StagingFile::Parse(content, &bad);
  for (const std::string &r : records) {
    if (!oneObject(r)) abort();
    (void)StagingFile::TrackIdOf(r);
  }
  std::vector<std::string> bad2;
  if (StagingFile::Parse(StagingFile::Serialize(records), &bad2) != records || !bad2.empty()) abort();

  const std::string path = fuzz::scratchDir() + "/staging.json";
  std::remove((path + ".corrupt").c_str());
  if (!fuzz::writeFile(path, data, size)) return 0;
  StagingFile file(path);
  std::vector<std::string> loaded;
  if (!file.Load(&loaded, 1000)) return 0;
  if (loaded != records) abort();
  size_t removed = 0;
  if (!loaded.empty() && (!file.Remove({loaded.front()}, 1000, &removed) || removed != 1)) abort();
  size_t dropped = 0;
  if (!file.Append({"{\"event\":\"fuzz\",\"_track_id\":1}"}, 100, 1000, &dropped)) abort();
  std::vector<std::string> after;
  if (!file.Load(&after, 1000)) abort();
  if (after.empty() || after.back() != "{\"event\":\"fuzz\",\"_track_id\":1}") abort();
  return 0;
}
