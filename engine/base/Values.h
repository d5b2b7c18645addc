#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class PListParser;

// The three value types take their memory from a per-thread cache of freed blocks (BlockCache.h).

/// A text leaf. Property-list leaves of every kind arrive as text ("true" reads as "1").
class String : public Ref {
public:
    static String* create(std::string text);
    static void* operator new(size_t size);
    static void operator delete(void* block, size_t size);

    const std::string& getText() const { return m_text; }
    void setText(std::string text) { m_text = std::move(text); }
    /// As C's atoi and atof, but a number that is not finite or beyond ±MAX_FILE_NUMBER
    /// (StringUtils.h) reads as 0, with a log line.
    int intValue() const;
    float floatValue() const;
    bool boolValue() const;  // false for "", "0" and "false"

private:
    friend class PListParser;  // builds its trees with the first reference owned by the container
    explicit String(std::string text) : m_text(std::move(text)) {}
    String(const char* text, size_t size) : m_text(text, size) {}
    std::string m_text;
};

/// An ordered array that retains what it holds.
class Array : public Ref {
public:
    static Array* create();
    ~Array() override;
    static void* operator new(size_t size);
    static void operator delete(void* block, size_t size);

    size_t count() const { return m_items.size(); }
    Ref* getObjectAtIndex(size_t index) const { return index < m_items.size() ? m_items[index] : nullptr; }
    Ref* getLastObject() const { return m_items.empty() ? nullptr : m_items.back(); }
    void addObject(Ref* object);
    void insertObject(Ref* object, size_t index);
    void removeObjectAtIndex(size_t index);
    void removeObject(Ref* object);  // first occurrence
    void removeAllObjects();
    long indexOfObject(const Ref* object) const;  // -1 when absent
    bool containsObject(const Ref* object) const { return indexOfObject(object) >= 0; }
    void reverse();
    /// Stable sort; `less` returns true when a goes before b.
    void sort(const std::function<bool(Ref* a, Ref* b)>& less);

    const std::vector<Ref*>& items() const { return m_items; }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    friend class PListParser;
    Array() = default;
    /// Appends objects whose references the caller hands over (no retain).
    void adoptObjects(Ref* const* objects, size_t count) {
        m_items.insert(m_items.end(), objects, objects + count);
    }

    std::vector<Ref*> m_items;
};

/// A dictionary with text keys that keeps insertion (file) order and retains its values.
/// Small dictionaries are searched in order; larger ones keep a hash index beside the entries.
class Dictionary : public Ref {
public:
    static Dictionary* create();
    ~Dictionary() override;
    static void* operator new(size_t size);
    static void operator delete(void* block, size_t size);

    size_t count() const { return m_entries.size(); }
    /// Sets a key; a new key goes to the end, an existing key keeps its place.
    void setObject(Ref* object, const std::string& key);
    Ref* objectForKey(const std::string& key) const;  // null when absent
    /// Text of a String value; "" when the key is absent or not text.
    const std::string& valueForKey(const std::string& key) const;
    Dictionary* dictionaryForKey(const std::string& key) const;
    Array* arrayForKey(const std::string& key) const;
    void removeObjectForKey(const std::string& key);

    const std::vector<std::pair<std::string, Ref*>>& entries() const { return m_entries; }
    std::vector<std::string> allKeys() const;

    /// Beyond this many entries look-ups go through the hash index.
    static constexpr size_t INDEX_THRESHOLD = 16;

private:
    friend class PListParser;
    struct Slot {
        uint32_t position;  // entry position + 1; 0 marks a free slot
        uint32_t hash;
    };

    Dictionary() = default;
    void reserve(size_t count);
    /// setObject with a reference the caller hands over (no retain).
    void adoptObject(Ref* object, const char* key, size_t size) {
        if (m_index.empty() && m_entries.size() < INDEX_THRESHOLD) {
            const uint64_t bit = keyBit(key, size);
            if (!(m_keyBits & bit)) {  // certainly a new key
                m_keyBits |= bit;
                m_entries.emplace_back(std::piecewise_construct, std::forward_as_tuple(key, size),
                                       std::forward_as_tuple(object));
                return;
            }
        }
        adoptSlowly(object, key, size);
    }
    void adoptSlowly(Ref* object, const char* key, size_t size);
    void replace(size_t position, Ref* object);
    long find(const char* key, size_t size) const;  // entry position, -1 when absent
    size_t probe(const char* key, size_t size, uint32_t hash) const;
    void rebuildIndex(size_t count);
    static uint32_t hashKey(const char* key, size_t size);
    // A cheap mix of the length and three characters; a clash only costs a scan.
    static uint64_t keyBit(const char* key, size_t size) {
        if (size == 0) return 1;
        auto byte = [key](size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(key[i])); };
        unsigned mix =
            byte(0) * 31u + byte(size - 1) * 7u + byte(size / 2) * 3u + static_cast<unsigned>(size);
        return uint64_t{1} << (mix & 63u);
    }

    std::vector<std::pair<std::string, Ref*>> m_entries;
    std::vector<Slot> m_index;  // open addressing, power-of-two size; empty up to INDEX_THRESHOLD entries
    uint64_t m_keyBits = 0;     // one bit per key of a small dictionary: most misses end here
};

}  // namespace engine
