#include "core/slot_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

namespace {

using Item = std::pair<uint32_t, uint32_t>;  // hash, place

std::vector<uint32_t> placesUnder(const SlotIndex& index, uint32_t hash) {
  std::vector<uint32_t> out;
  index.forEach(hash, [&](uint32_t p) {
    out.push_back(p);
    return true;
  });
  std::sort(out.begin(), out.end());
  return out;
}

// What is left must be found, each under its own hash and only there.
void expectHolds(const SlotIndex& index, const std::vector<Item>& all, const std::vector<bool>& in,
                 const std::string& when) {
  std::map<uint32_t, std::vector<uint32_t>> want;
  size_t count = 0;
  for (size_t i = 0; i < all.size(); ++i) {
    want[all[i].first];  // every hash asked, held or not
    if (in[i]) {
      want[all[i].first].push_back(all[i].second);
      ++count;
    }
  }
  for (auto& w : want) {
    std::sort(w.second.begin(), w.second.end());
    EXPECT_EQ(placesUnder(index, w.first), w.second) << when << ", hash " << w.first;
  }
  EXPECT_EQ(index.size(), count) << when;
}

// Clusters of slots that run over the end of the array and on from its
// start, with hashes that share a home and hashes that are equal: every
// order of erasing them leaves the rest found (an erased slot is filled
// from after it only by slots whose home is not after it, across the end
// too).
TEST(SlotIndex, EveryOrderOfErasingKeepsTheRestFound) {
  struct Case {
    const char* what;
    std::vector<uint32_t> hashes;  // homes in an array of 16 slots: hash & 15
    bool placeInPairs;              // places 0, 0, 1, 1, ...: one place under two hashes
  };
  const Case cases[] = {
      {"a run over the end", {14, 15, 14 + 16, 15 + 32, 0, 1}, false},
      {"one home, several hashes", {15, 15 + 16, 15 + 32, 15 + 48, 15 + 64, 2}, false},
      {"one hash several times", {13, 13, 13, 14, 0, 0}, false},
      {"homes after the end first", {0, 1, 0 + 16, 15, 15 + 16, 14}, false},
      {"a place under two hashes", {15, 14, 15 + 16, 0, 14 + 16, 15 + 32}, true},
  };
  for (const Case& c : cases) {
    std::vector<Item> all;
    for (size_t i = 0; i < c.hashes.size(); ++i)
      all.push_back({c.hashes[i], static_cast<uint32_t>(c.placeInPairs ? i / 2 : i)});
    std::vector<size_t> order(all.size());
    std::iota(order.begin(), order.end(), 0);
    do {
      SlotIndex index;
      index.reserve(8);
      ASSERT_EQ(index.capacity(), 16u);
      for (const Item& it : all) index.insert(it.first, it.second);
      std::vector<bool> in(all.size(), true);
      std::string when = std::string(c.what) + ", erased";
      for (size_t k : order) {
        index.erase(all[k].first, all[k].second);
        in[k] = false;
        when += " " + std::to_string(k);
        expectHolds(index, all, in, when);
        if (::testing::Test::HasFailure()) return;
      }
    } while (std::next_permutation(order.begin(), order.end()));
  }
}

TEST(SlotIndex, GrowsKeepingEveryPlaceAndErasesOnlyWhatIsThere) {
  SlotIndex index;
  std::vector<Item> all;
  for (uint32_t i = 0; i < 1000; ++i) all.push_back({(i * 2654435761u) % 97, i});  // many shared hashes
  for (const Item& it : all) index.insert(it.first, it.second);
  EXPECT_GE(index.capacity(), 2 * all.size());
  std::vector<bool> in(all.size(), true);
  expectHolds(index, all, in, "after growing");
  index.erase(all[5].first, 999999);  // a place not under that hash
  index.erase(12345, all[5].second);  // a hash the place is not under
  expectHolds(index, all, in, "after erasing nothing");
  for (size_t i = 0; i < all.size(); i += 3) {
    index.erase(all[i].first, all[i].second);
    in[i] = false;
  }
  expectHolds(index, all, in, "after erasing a third");
}

TEST(SlotIndex, ALookUpStopsWhenAsked) {
  SlotIndex index;
  for (uint32_t p = 0; p < 5; ++p) index.insert(7, p);
  int seen = 0;
  index.forEach(7, [&](uint32_t) { return ++seen < 2; });
  EXPECT_EQ(seen, 2);
  seen = 0;
  SlotIndex().forEach(7, [&](uint32_t) { return ++seen, true; });
  EXPECT_EQ(seen, 0);
}

}  // namespace
