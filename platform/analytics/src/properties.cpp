/*
 * Keeps named, typed properties and turns them into cJSON items. Every setter fills one payload of
 * a Value, tags it with its kind and stores it through Put, which keeps names unique; the
 * conversion later reads just the payload that the kind selects. Event records and ToJson share
 * the same conversion path.
 */
#include <cjson/cJSON.h>

#include <cmath>
#include <memory>
#include <string>

#include "analytics/sensors_analytics.h"
#include "json_util.h"

namespace sensors_analytics {
namespace utils {

// Replacing keeps the entry's place: setting a, b, then a again leaves the order a, b with the new
// a.
void ObjectNode::Put(const std::string& key, Value v) {
  for (auto& e : entries_) {
    if (e.first == key) {
      e.second = std::move(v);
      return;
    }
  }
  entries_.emplace_back(key, std::move(v));
}

void ObjectNode::SetList(const std::string& key, const std::vector<std::string>& value) {
  Value v;
  v.kind = Kind::StringList;
  v.list = value;
  Put(key, std::move(v));
}

void ObjectNode::SetString(const std::string& key, const std::string& value) {
  Value v;
  v.kind = Kind::String;
  v.text = value;
  Put(key, std::move(v));
}

// A null pointer is stored as empty text, since building a std::string from null is undefined.
void ObjectNode::SetString(const std::string& key, const char* value) { SetString(key, std::string(value ? value : "")); }

void ObjectNode::SetNumber(const std::string& key, int32_t value) { SetNumber(key, static_cast<int64_t>(value)); }

void ObjectNode::SetNumber(const std::string& key, int64_t value) {
  Value v;
  v.kind = Kind::Int;
  v.integer = value;
  Put(key, std::move(v));
}

void ObjectNode::SetNumber(const std::string& key, double value) {
  Value v;
  v.kind = Kind::Double;
  v.number = value;
  Put(key, std::move(v));
}

void ObjectNode::SetBool(const std::string& key, bool value) {
  Value v;
  v.kind = Kind::Bool;
  v.boolean = value;
  Put(key, std::move(v));
}

bool ObjectNode::Has(const std::string& key) const { return Get(key) != nullptr; }

// The pointer leads into the node's own storage, so do not keep it across later changes to the
// node.
const ObjectNode::Value* ObjectNode::Get(const std::string& key) const {
  for (const auto& e : entries_)
    if (e.first == key) return &e.second;
  return nullptr;
}

void ObjectNode::Remove(const std::string& key) {
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (it->first == key) {
      entries_.erase(it);
      return;
    }
  }
}

void ObjectNode::Merge(const ObjectNode& other) {
  for (const auto& e : other.entries_) Put(e.first, e.second);
}

std::string ObjectNode::ToJson() const {
  JsonPtr obj(cJSON_CreateObject());
  detail::addProperties(obj.get(), *this);
  return detail::printCompact(obj.get());
}

}  // namespace utils

namespace detail {

// The caller owns the returned item until it is added to a parent.
cJSON* toJson(const utils::ObjectNode::Value& v) {
  using Kind = utils::ObjectNode::Kind;
  switch (v.kind) {
    case Kind::String:
      return cJSON_CreateString(v.text.c_str());
    case Kind::Int:
      // Printed as the exact integer text: a double would round values past 2^53.
      return cJSON_CreateRaw(std::to_string(v.integer).c_str());
    case Kind::Double:
      // JSON has no notation for NaN or infinity, so these become null.
      if (!std::isfinite(v.number)) return cJSON_CreateNull();
      return cJSON_CreateNumber(v.number);
    case Kind::Bool:
      return cJSON_CreateBool(v.boolean);
    case Kind::StringList: {
      cJSON* arr = cJSON_CreateArray();
      for (const auto& s : v.list) cJSON_AddItemToArray(arr, cJSON_CreateString(s.c_str()));
      return arr;
    }
  }
  return cJSON_CreateNull();
}

void addProperties(cJSON* obj, const utils::ObjectNode& node) {
  for (const auto& e : node.Entries()) {
    if (e.first.empty()) continue;  // a property needs a name
    // cJSON would append a second entry of the same name, so the old one goes first. A replaced
    // name therefore moves to the end of the object.
    cJSON_DeleteItemFromObjectCaseSensitive(obj, e.first.c_str());
    cJSON_AddItemToObject(obj, e.first.c_str(), toJson(e.second));
  }
}

// Line breaks inside strings come out escaped, so a record fits on one line of the staging file.
// An empty result means printing failed, and Stage checks for it.
std::string printCompact(const cJSON* item) {
  char* text = cJSON_PrintUnformatted(item);
  if (!text) return std::string();
  std::string out(text);
  cJSON_free(text);
  return out;
}

}  // namespace detail
}  // namespace sensors_analytics
