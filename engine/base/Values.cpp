/*
 * Holds text, arrays and dictionaries as reference-counted trees: containers retain what they
 * store and release it on removal or destruction. A dictionary keeps its entries in a vector in
 * insertion order and finds keys in one of two ways. While it is small, a 64-bit mask can rule a
 * key out and a scan settles the rest; beyond that, a hash table of entry positions takes over.
 * Adding entries can switch from mask to table and removing them can switch back, with
 * rebuildIndex making whichever one the size calls for.
 */
#include "engine/base/Values.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "engine/base/BlockCache.h"
#include "engine/base/Log.h"
#include "engine/base/StringUtils.h"

namespace engine {

void* String::operator new(size_t size) { return BlockCache<String>::allocate(size); }
// Ref's virtual destructor makes a delete through a Ref pointer arrive here with the real type's
// size.
void String::operator delete(void* block, size_t size) { BlockCache<String>::release(block, size); }
void* Array::operator new(size_t size) { return BlockCache<Array>::allocate(size); }
void Array::operator delete(void* block, size_t size) { BlockCache<Array>::release(block, size); }
void* Dictionary::operator new(size_t size) { return BlockCache<Dictionary>::allocate(size); }
void Dictionary::operator delete(void* block, size_t size) { BlockCache<Dictionary>::release(block, size); }

String* String::create(std::string text) { return autoreleased(new String(std::move(text))); }

namespace {

void refuseLeaf(const std::string& text) {
    log::warn("Values", "the number \"%s\" is out of range (-%g to %g); it reads as 0", text.c_str(),
              MAX_FILE_NUMBER, MAX_FILE_NUMBER);
}

}  // namespace

int String::intValue() const {
    // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would
    // refuse a good number.
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(m_text.c_str(), &end, 10);
    // The limit is tighter than a 32-bit int: "2000000000" would fit but is refused, while "12px"
    // reads as 12.
    if (errno == ERANGE || value > static_cast<long long>(MAX_FILE_NUMBER) ||
        value < -static_cast<long long>(MAX_FILE_NUMBER)) {
        refuseLeaf(m_text);
        return 0;
    }
    return static_cast<int>(value);
}

float String::floatValue() const {
    double value = 0;
    // Text without a number leaves value at 0, so it reads as 0 without a warning.
    if (readFileNumber(m_text.c_str(), value) == NumberRead::OutOfRange) {
        refuseLeaf(m_text);
        return 0;
    }
    return static_cast<float>(value);
}

bool String::boolValue() const { return !(m_text.empty() || m_text == "0" || m_text == "false"); }

Array* Array::create() { return autoreleased(new Array()); }

Array::~Array() { removeAllObjects(); }

void Array::addObject(Ref* object) {
    if (!object) return;
    object->retain();
    m_items.push_back(object);
}

void Array::insertObject(Ref* object, size_t index) {
    if (!object) return;
    object->retain();
    // An index past the end appends.
    m_items.insert(m_items.begin() + static_cast<long>(std::min(index, m_items.size())), object);
}

void Array::removeObjectAtIndex(size_t index) {
    if (index >= m_items.size()) return;
    Ref* object = m_items[index];
    m_items.erase(m_items.begin() + static_cast<long>(index));
    // Released last, since this may destroy the object, whose destructor then finds the array
    // already consistent.
    object->release();
}

void Array::removeObject(Ref* object) {
    long index = indexOfObject(object);
    if (index >= 0) removeObjectAtIndex(static_cast<size_t>(index));
}

void Array::removeAllObjects() {
    std::vector<Ref*> items;
    // Emptied before the releases, so a destructor that reaches back into this array cannot
    // disturb the loop.
    items.swap(m_items);
    for (Ref* object : items) object->release();
}

long Array::indexOfObject(const Ref* object) const {
    auto it = std::find(m_items.begin(), m_items.end(), object);
    return it == m_items.end() ? -1 : static_cast<long>(it - m_items.begin());
}

void Array::reverse() { std::reverse(m_items.begin(), m_items.end()); }

void Array::sort(const std::function<bool(Ref*, Ref*)>& less) {
    std::stable_sort(m_items.begin(), m_items.end(), less);
}

Dictionary* Dictionary::create() { return autoreleased(new Dictionary()); }

Dictionary::~Dictionary() {
    for (auto& entry : m_entries) entry.second->release();
}

uint32_t Dictionary::hashKey(const char* key, size_t size) {
    uint64_t h = std::hash<std::string_view>()(std::string_view(key, size));
    // Folds the upper half in, so both halves of a 64-bit hash affect the slot.
    return static_cast<uint32_t>(h ^ (h >> 32));
}

long Dictionary::find(const char* key, size_t size) const {
    if (m_index.empty()) {
        // A clear bit proves the key absent; a set bit may belong to another key, so the scan
        // decides.
        if (!(m_keyBits & keyBit(key, size))) return -1;
        for (size_t i = 0; i < m_entries.size(); ++i) {
            const std::string& k = m_entries[i].first;
            if (k.size() == size && std::memcmp(k.data(), key, size) == 0) return static_cast<long>(i);
        }
        return -1;
    }
    const Slot& slot = m_index[probe(key, size, hashKey(key, size))];
    // A free slot has position 0, so a missing key comes out as -1.
    return static_cast<long>(slot.position) - 1;
}

// The slot holding the key, or the free slot where it would go.
size_t Dictionary::probe(const char* key, size_t size, uint32_t hash) const {
    // The size is a power of two, so the mask wraps the slot number. The loop ends because the
    // table keeps free slots.
    size_t mask = m_index.size() - 1;
    for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const Slot& s = m_index[slot];
        if (s.position == 0) return slot;
        // A different hash means a different key, so the text is compared only when the hashes
        // agree.
        if (s.hash != hash) continue;
        const std::string& k = m_entries[s.position - 1].first;
        if (k.size() == size && std::memcmp(k.data(), key, size) == 0) return slot;
    }
}

// Keeps the table at most half full for `count` entries; small dictionaries drop it and go back
// to scanning.
void Dictionary::rebuildIndex(size_t count) {
    m_index.clear();
    m_keyBits = 0;
    // The count may exceed the present entries when room is made ahead, but must not be below
    // them.
    if (count <= INDEX_THRESHOLD) {
        for (const auto& entry : m_entries) m_keyBits |= keyBit(entry.first.data(), entry.first.size());
        m_index.shrink_to_fit();
        return;
    }
    // 17 entries need 36 slots and get 64; 40 need 82 and get 128.
    size_t slots = 64;
    while (slots < count * 2 + 2) slots *= 2;
    m_index.assign(slots, Slot{0, 0});
    for (size_t i = 0; i < m_entries.size(); ++i) {
        uint32_t hash = hashKey(m_entries[i].first.data(), m_entries[i].first.size());
        m_index[probe(m_entries[i].first.data(), m_entries[i].first.size(), hash)] =
            Slot{static_cast<uint32_t>(i + 1), hash};
    }
}

void Dictionary::reserve(size_t count) {
    m_entries.reserve(count);
    // Builds the table ahead of the entries, so adding up to count of them does not trigger a
    // rebuild.
    if (count > INDEX_THRESHOLD && m_index.size() < count * 2 + 2) rebuildIndex(count);
}

void Dictionary::adoptSlowly(Ref* object, const char* key, size_t size) {
    if (m_index.empty()) {
        const uint64_t bit = keyBit(key, size);
        if (m_keyBits & bit) {
            long position = find(key, size);
            if (position >= 0) {
                replace(static_cast<size_t>(position), object);
                return;
            }
        }
        m_entries.emplace_back(std::piecewise_construct, std::forward_as_tuple(key, size),
                               std::forward_as_tuple(object));
        m_keyBits |= bit;
        // The 17th entry ends the scanning stage.
        if (m_entries.size() > INDEX_THRESHOLD) rebuildIndex(m_entries.size());
        return;
    }
    const uint32_t hash = hashKey(key, size);
    // Probed before the entry is appended; appending changes only m_entries, so the slot found
    // stays right unless the table is rebuilt.
    const size_t slot = probe(key, size, hash);
    if (m_index[slot].position != 0) {
        replace(m_index[slot].position - 1, object);
        return;
    }
    m_entries.emplace_back(std::piecewise_construct, std::forward_as_tuple(key, size),
                           std::forward_as_tuple(object));
    // 64 slots serve 31 entries. The 32nd needs 66, so the table is rebuilt for 64 entries, with
    // 256 slots. The rebuild indexes the new entry itself, and slot no longer applies.
    if (m_entries.size() * 2 + 2 > m_index.size())
        rebuildIndex(m_entries.size() * 2);
    else
        m_index[slot] = Slot{static_cast<uint32_t>(m_entries.size()), hash};
}

void Dictionary::replace(size_t position, Ref* object) {
    Ref*& value = m_entries[position].second;
    value->release();
    value = object;
}

void Dictionary::setObject(Ref* object, const std::string& key) {
    if (!object) {
        removeObjectForKey(key);
        return;
    }
    // Retained before the old value is released, so setting the same object again cannot destroy
    // it: a count of 1 goes to 2 and back to 1.
    object->retain();
    adoptObject(object, key.data(), key.size());
}

Ref* Dictionary::objectForKey(const std::string& key) const {
    long position = find(key.data(), key.size());
    return position < 0 ? nullptr : m_entries[static_cast<size_t>(position)].second;
}

const std::string& Dictionary::valueForKey(const std::string& key) const {
    // Static, so the reference returned for a missing or non-text value stays valid after the
    // call.
    static const std::string empty;
    auto* s = dynamic_cast<String*>(objectForKey(key));
    return s ? s->getText() : empty;
}

Dictionary* Dictionary::dictionaryForKey(const std::string& key) const {
    return dynamic_cast<Dictionary*>(objectForKey(key));
}

Array* Dictionary::arrayForKey(const std::string& key) const {
    return dynamic_cast<Array*>(objectForKey(key));
}

void Dictionary::removeObjectForKey(const std::string& key) {
    long position = find(key.data(), key.size());
    if (position < 0) return;
    Ref* object = m_entries[static_cast<size_t>(position)].second;
    m_entries.erase(m_entries.begin() + position);
    // Erasing shifts the later positions, and another key may share the removed key's bit, so the
    // table or mask is made anew. Each removal therefore costs a pass over the entries.
    rebuildIndex(m_entries.size());
    object->release();
}

std::vector<std::string> Dictionary::allKeys() const {
    std::vector<std::string> keys;
    keys.reserve(m_entries.size());
    for (const auto& entry : m_entries) keys.push_back(entry.first);
    return keys;
}

}  // namespace engine
