#pragma once
// cJSON helpers shared by the kit's sources.
#include <cjson/cJSON.h>

#include <memory>
#include <string>

#include "analytics/sensors_analytics.h"

namespace sensors_analytics {

struct JsonDeleter {
  void operator()(cJSON* p) const { cJSON_Delete(p); }
};
using JsonPtr = std::unique_ptr<cJSON, JsonDeleter>;

namespace detail {

cJSON* toJson(const utils::ObjectNode::Value& v);
// Adds (or replaces) every named entry of node to the JSON object obj.
void addProperties(cJSON* obj, const utils::ObjectNode& node);
std::string printCompact(const cJSON* item);

}  // namespace detail
}  // namespace sensors_analytics
