// A hashed index of the entries of an ordered registry, kept beside it: a
// key is found by one hash over its text and one comparison, where the
// ordered map walks a path of comparisons through keys that share long
// prefixes. Keys compare as the registry compares them, with A-Z folded to
// lower case.
#ifndef NBL_KEY_INDEX_H
#define NBL_KEY_INDEX_H

#include "less_c_string.h"
#include "nbl_key.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

class NBL_ELEMENT;

// Removal from a table probed slot after slot: slot i is to be emptied, and
// the filled slots after it that a probe from their home slot would no longer
// reach move back into the hole. Returns the slot left to empty. A slot's
// home is its hash (member `hash`) under the mask.
template <class SLOTS, class FILLED>
inline size_t nbl_close_probe_hole(SLOTS &slots, size_t i, size_t mask, FILLED filled)
{
    for (size_t j = (i + 1) & mask; filled(slots[j]); j = (j + 1) & mask) {
        size_t home = slots[j].hash & mask;
        bool stays = i <= j ? (i < home && home <= j) : (i < home || home <= j);
        if (stays)
            continue;
        slots[i] = slots[j];
        i = j;
    }
    return i;
}

class NBL_KEY_INDEX {
public:
    typedef std::map<std::string, NBL_ELEMENT *, LESS_KEY> MAP;

    // The hash of text with A-Z folded: texts equal but for the case of
    // those letters hash alike.
    static uint64_t hash(const char *text, size_t size);
    // Equality with A-Z folded, as the registry's ordering sees it.
    static bool equal(const char *a, size_t a_size, const char *b, size_t b_size);

    bool active() const { return m_active; }
    // Indexes every entry of map and keeps the index active from then on.
    void build(MAP &map);
    // Forgets every entry and goes inactive.
    void clear();
    void insert(MAP::iterator entry);
    void erase(MAP::iterator entry);
    // The entry of key, or end when the index holds none.
    MAP::iterator find(const char *key, size_t size, MAP::iterator end) const;
    MAP::iterator find(const std::string &key, MAP::iterator end) const { return find(key.data(), key.size(), end); }

private:
    struct SLOT {
        // 0 marks an empty slot; a hash of 0 is stored as 1.
        uint64_t hash;
        MAP::iterator entry;
    };
    static uint64_t stored(uint64_t h) { return h ? h : 1; }
    void grow();
    void place(uint64_t h, MAP::iterator entry);

    std::vector<SLOT> m_slots;
    size_t m_used = 0;
    bool m_active = false;
};

// A generator's ports by name and its generators by instance name: the hash
// of the kind ('P' or 'G') and the name with A-Z folded, to the element.
// Elements whose hashes meet are told apart by their names; one element may
// stand in it once. Open addressing as NBL_KEY_INDEX below.
class NBL_NAME_INDEX {
public:
    void insert(uint64_t hash, NBL_ELEMENT *element);
    void erase(uint64_t hash, NBL_ELEMENT *element);
    void clear();
    // Calls visit(element) for every element indexed under hash.
    template <class VISIT> void for_each_under(uint64_t hash, VISIT visit) const;
    // Calls visit(element) for every element indexed.
    template <class VISIT> void for_each(VISIT visit) const;

private:
    struct SLOT {
        uint64_t hash;
        NBL_ELEMENT *element;  // null marks an empty slot
    };
    void grow();
    void place(const SLOT &slot);

    std::vector<SLOT> m_slots;
    size_t m_used = 0;
};

// Open addressing with linear probing, the table at most half full, and
// deletion by shifting the following entries back (no tombstones).

namespace nbl_key_index_detail {

constexpr uint64_t BYTES_ONES = 0x0101010101010101ULL;
constexpr uint64_t BYTES_HIGH = 0x8080808080808080ULL;
constexpr uint64_t MIX = 0x9E3779B97F4A7C15ULL;

// Eight bytes with A-Z turned into a-z and every other byte as it was.
inline uint64_t fold_word(uint64_t word)
{
    uint64_t low7 = word & ~BYTES_HIGH;
    uint64_t from_a = low7 + (0x80 - 'A') * BYTES_ONES;  // top bit: byte >= 'A'
    uint64_t past_z = low7 + (0x7F - 'Z') * BYTES_ONES;  // top bit: byte > 'Z'
    uint64_t upper = from_a & ~past_z & ~word & BYTES_HIGH;
    return word | (upper >> 2);
}

inline uint64_t load(const char *text, size_t size)
{
    uint64_t word = 0;
    std::memcpy(&word, text, size < 8 ? size : 8);
    return word;
}

}  // namespace nbl_key_index_detail

inline void NBL_NAME_INDEX::place(const SLOT &slot)
{
    size_t mask = m_slots.size() - 1;
    size_t i = slot.hash & mask;
    while (m_slots[i].element)
        i = (i + 1) & mask;
    m_slots[i] = slot;
}

inline void NBL_NAME_INDEX::grow()
{
    std::vector<SLOT> old;
    old.swap(m_slots);
    m_slots.assign(old.empty() ? 64 : old.size() * 2, SLOT{0, nullptr});
    for (const SLOT &slot : old)
        if (slot.element)
            place(slot);
}

inline void NBL_NAME_INDEX::insert(uint64_t hash, NBL_ELEMENT *element)
{
    if (2 * (m_used + 1) > m_slots.size())
        grow();
    place(SLOT{hash, element});
    ++m_used;
}

inline void NBL_NAME_INDEX::erase(uint64_t hash, NBL_ELEMENT *element)
{
    if (m_slots.empty())
        return;
    size_t mask = m_slots.size() - 1;
    size_t i = hash & mask;
    while (m_slots[i].element && m_slots[i].element != element)
        i = (i + 1) & mask;
    if (!m_slots[i].element)
        return;
    i = nbl_close_probe_hole(m_slots, i, mask, [](const SLOT &slot) { return slot.element != nullptr; });
    m_slots[i] = SLOT{0, nullptr};
    --m_used;
}

inline void NBL_NAME_INDEX::clear()
{
    std::vector<SLOT>().swap(m_slots);
    m_used = 0;
}

template <class VISIT> void NBL_NAME_INDEX::for_each_under(uint64_t hash, VISIT visit) const
{
    if (m_slots.empty())
        return;
    size_t mask = m_slots.size() - 1;
    for (size_t i = hash & mask; m_slots[i].element; i = (i + 1) & mask)
        if (m_slots[i].hash == hash)
            visit(m_slots[i].element);
}

template <class VISIT> void NBL_NAME_INDEX::for_each(VISIT visit) const
{
    for (const SLOT &slot : m_slots)
        if (slot.element)
            visit(slot.element);
}

inline uint64_t NBL_KEY_INDEX::hash(const char *text, size_t size)
{
    uint64_t h = size * nbl_key_index_detail::MIX;
    for (size_t i = 0; i < size; i += 8) {
        h ^= nbl_key_index_detail::fold_word(nbl_key_index_detail::load(text + i, size - i));
        h *= nbl_key_index_detail::MIX;
        h ^= h >> 32;
    }
    h ^= h >> 29;
    h *= nbl_key_index_detail::MIX;
    return h ^ (h >> 32);
}

inline bool NBL_KEY_INDEX::equal(const char *a, size_t a_size, const char *b, size_t b_size)
{
    if (a_size != b_size)
        return false;
    // Shared texts are told apart by their handles' bytes alone.
    if (nbl_key_node(a, a_size) || nbl_key_node(b, b_size))
        return std::memcmp(a, b, a_size) == 0;
    for (size_t i = 0; i < a_size; i += 8) {
        uint64_t x = nbl_key_index_detail::load(a + i, a_size - i);
        uint64_t y = nbl_key_index_detail::load(b + i, b_size - i);
        if (x != y && nbl_key_index_detail::fold_word(x) != nbl_key_index_detail::fold_word(y))
            return false;
    }
    return true;
}

inline void NBL_KEY_INDEX::build(MAP &map)
{
    clear();
    m_active = true;
    size_t capacity = 64;
    while (capacity < 2 * map.size() + 2)
        capacity *= 2;
    m_slots.assign(capacity, SLOT{0, MAP::iterator()});
    for (auto it = map.begin(); it != map.end(); ++it)
        insert(it);
}

inline void NBL_KEY_INDEX::clear()
{
    std::vector<SLOT>().swap(m_slots);
    m_used = 0;
    m_active = false;
}

inline void NBL_KEY_INDEX::grow()
{
    std::vector<SLOT> old;
    old.swap(m_slots);
    m_slots.assign(old.empty() ? 64 : old.size() * 2, SLOT{0, MAP::iterator()});
    for (const SLOT &slot : old)
        if (slot.hash)
            place(slot.hash, slot.entry);
}

inline void NBL_KEY_INDEX::place(uint64_t h, MAP::iterator entry)
{
    size_t mask = m_slots.size() - 1;
    size_t i = h & mask;
    while (m_slots[i].hash)
        i = (i + 1) & mask;
    m_slots[i].hash = h;
    m_slots[i].entry = entry;
}

inline void NBL_KEY_INDEX::insert(MAP::iterator entry)
{
    if (!m_active)
        return;
    if (2 * (m_used + 1) > m_slots.size())
        grow();
    place(stored(hash(entry->first.data(), entry->first.size())), entry);
    ++m_used;
}

inline void NBL_KEY_INDEX::erase(MAP::iterator entry)
{
    if (!m_active || m_slots.empty())
        return;
    const uint64_t h = stored(hash(entry->first.data(), entry->first.size()));
    size_t mask = m_slots.size() - 1;
    size_t i = h & mask;
    while (m_slots[i].hash && !(m_slots[i].hash == h && m_slots[i].entry == entry))
        i = (i + 1) & mask;
    if (!m_slots[i].hash)
        return;
    i = nbl_close_probe_hole(m_slots, i, mask, [](const SLOT &slot) { return slot.hash != 0; });
    m_slots[i].hash = 0;
    --m_used;
}

inline NBL_KEY_INDEX::MAP::iterator NBL_KEY_INDEX::find(const char *key, size_t size, MAP::iterator end) const
{
    if (m_slots.empty())
        return end;
    const uint64_t h = stored(hash(key, size));
    size_t mask = m_slots.size() - 1;
    for (size_t i = h & mask; m_slots[i].hash; i = (i + 1) & mask)
        if (m_slots[i].hash == h && equal(key, size, m_slots[i].entry->first.data(), m_slots[i].entry->first.size()))
            return m_slots[i].entry;
    return end;
}

#endif
