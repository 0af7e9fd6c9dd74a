#pragma once
// SlotIndex: places in a table (small integers) by a 32-bit hash of the
// value each is indexed under, in one array sized up front: open addressing
// with linear probing, no node for each value. Several places may share a
// hash (records sharing a value, or values whose hashes collide): a look-up
// hands out every place under the hash, and the caller tests the value at
// each.
//
// The array is a power of two in size and at most half full, so that a
// probe meets a free slot within a few steps. A slot erased is filled by the
// slots after it that belong before it, so no marks are left behind and a
// long-lived index does not slow down.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

class SlotIndex {
 public:
  // Hashes for the index, well mixed in the low bits, which pick the slot.
  static uint32_t mix(uint64_t h) {
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    h ^= h >> 33;
    return static_cast<uint32_t>(h);
  }
  static uint32_t hashBytes(const void* bytes, size_t size) {
    const unsigned char* p = static_cast<const unsigned char*>(bytes);
    uint64_t h = 0x9E3779B97F4A7C15ULL ^ size;
    // Eight bytes a step (the values indexed are short texts).
    for (; size >= 8; p += 8, size -= 8) {
      uint64_t v;
      std::memcpy(&v, p, 8);
      h = (h ^ v) * 0xbf58476d1ce4e5b9ULL;
      h ^= h >> 31;
    }
    if (size != 0) {
      uint64_t v = 0;
      std::memcpy(&v, p, size);
      h = (h ^ v) * 0xbf58476d1ce4e5b9ULL;
    }
    return mix(h);
  }

  // Room for n places without growing.
  void reserve(size_t n) {
    size_t capacity = 16;
    while (capacity < 2 * n) capacity *= 2;
    if (capacity > m_slots.size()) grow(capacity);
  }

  void insert(uint32_t hash, uint32_t place) {
    if (2 * (m_count + 1) > m_slots.size()) grow(std::max<size_t>(16, 2 * m_slots.size()));
    const size_t mask = m_slots.size() - 1;
    size_t i = hash & mask;
    while (m_slots[i].place != 0) i = (i + 1) & mask;
    m_slots[i] = Slot{hash, place + 1};
    ++m_count;
  }

  // Takes the place out from under the hash (nothing when it is not there).
  void erase(uint32_t hash, uint32_t place) {
    if (m_slots.empty()) return;
    const size_t mask = m_slots.size() - 1;
    size_t i = hash & mask;
    for (;; i = (i + 1) & mask) {
      const Slot& s = m_slots[i];
      if (s.place == 0) return;
      if (s.hash == hash && s.place == place + 1) break;
    }
    for (size_t j = (i + 1) & mask; m_slots[j].place != 0; j = (j + 1) & mask) {
      // The slot at j may fill the hole at i unless its home lies after the
      // hole, cyclically in (i, j].
      const size_t home = m_slots[j].hash & mask;
      const bool homeAfterHole = i < j ? (home > i && home <= j) : (home > i || home <= j);
      if (homeAfterHole) continue;
      m_slots[i] = m_slots[j];
      i = j;
    }
    m_slots[i] = Slot{0, 0};
    --m_count;
  }

  // fn(place) for every place under the hash, until fn returns false.
  template <class Fn>
  void forEach(uint32_t hash, Fn fn) const {
    if (m_slots.empty()) return;
    const size_t mask = m_slots.size() - 1;
    for (size_t i = hash & mask; m_slots[i].place != 0; i = (i + 1) & mask)
      if (m_slots[i].hash == hash && !fn(m_slots[i].place - 1)) return;
  }

  size_t size() const { return m_count; }
  // Slots in the array (for tests of where a hash lands: slot hash & (capacity - 1)).
  size_t capacity() const { return m_slots.size(); }

 private:
  struct Slot {
    uint32_t hash;
    uint32_t place;  // the place + 1; 0: a free slot
  };

  void grow(size_t capacity) {
    std::vector<Slot> old(capacity, Slot{0, 0});
    old.swap(m_slots);
    const size_t mask = capacity - 1;
    for (const Slot& s : old) {
      if (s.place == 0) continue;
      size_t i = s.hash & mask;
      while (m_slots[i].place != 0) i = (i + 1) & mask;
      m_slots[i] = s;
    }
  }

  std::vector<Slot> m_slots;
  size_t m_count = 0;
};
