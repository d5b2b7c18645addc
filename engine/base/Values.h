#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

/// A text leaf. Property-list leaves of every kind arrive as text ("true" reads as "1").
class String : public Ref {
public:
    static String* create(std::string text);

    const std::string& getText() const { return m_text; }
    void setText(std::string text) { m_text = std::move(text); }
    int intValue() const;      // as C atoi
    float floatValue() const;  // as C atof
    bool boolValue() const;    // false for "", "0" and "false"

private:
    explicit String(std::string text) : m_text(std::move(text)) {}
    std::string m_text;
};

/// An ordered array that retains what it holds.
class Array : public Ref {
public:
    static Array* create();
    ~Array() override;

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
    Array() = default;
    std::vector<Ref*> m_items;
};

/// A dictionary with text keys that keeps insertion (file) order and retains its values.
class Dictionary : public Ref {
public:
    static Dictionary* create();
    ~Dictionary() override;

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

private:
    Dictionary() = default;
    std::vector<std::pair<std::string, Ref*>> m_entries;
    std::unordered_map<std::string, size_t> m_index;
};

}  // namespace engine
