#include "engine/base/Values.h"

#include <algorithm>
#include <cstdlib>

namespace engine {

String* String::create(std::string text) {
    auto* s = new String(std::move(text));
    s->autorelease();
    return s;
}

int String::intValue() const { return std::atoi(m_text.c_str()); }
float String::floatValue() const { return static_cast<float>(std::atof(m_text.c_str())); }
bool String::boolValue() const { return !(m_text.empty() || m_text == "0" || m_text == "false"); }

Array* Array::create() {
    auto* a = new Array();
    a->autorelease();
    return a;
}

Array::~Array() { removeAllObjects(); }

void Array::addObject(Ref* object) {
    if (!object) return;
    object->retain();
    m_items.push_back(object);
}

void Array::insertObject(Ref* object, size_t index) {
    if (!object) return;
    object->retain();
    m_items.insert(m_items.begin() + static_cast<long>(std::min(index, m_items.size())), object);
}

void Array::removeObjectAtIndex(size_t index) {
    if (index >= m_items.size()) return;
    Ref* object = m_items[index];
    m_items.erase(m_items.begin() + static_cast<long>(index));
    object->release();
}

void Array::removeObject(Ref* object) {
    long index = indexOfObject(object);
    if (index >= 0) removeObjectAtIndex(static_cast<size_t>(index));
}

void Array::removeAllObjects() {
    std::vector<Ref*> items;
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

Dictionary* Dictionary::create() {
    auto* d = new Dictionary();
    d->autorelease();
    return d;
}

Dictionary::~Dictionary() {
    for (auto& entry : m_entries) entry.second->release();
}

void Dictionary::setObject(Ref* object, const std::string& key) {
    if (!object) {
        removeObjectForKey(key);
        return;
    }
    object->retain();
    auto it = m_index.find(key);
    if (it != m_index.end()) {
        m_entries[it->second].second->release();
        m_entries[it->second].second = object;
        return;
    }
    m_index.emplace(key, m_entries.size());
    m_entries.emplace_back(key, object);
}

Ref* Dictionary::objectForKey(const std::string& key) const {
    auto it = m_index.find(key);
    return it == m_index.end() ? nullptr : m_entries[it->second].second;
}

const std::string& Dictionary::valueForKey(const std::string& key) const {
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
    auto it = m_index.find(key);
    if (it == m_index.end()) return;
    size_t position = it->second;
    Ref* object = m_entries[position].second;
    m_entries.erase(m_entries.begin() + static_cast<long>(position));
    m_index.erase(it);
    for (auto& slot : m_index)
        if (slot.second > position) --slot.second;
    object->release();
}

std::vector<std::string> Dictionary::allKeys() const {
    std::vector<std::string> keys;
    keys.reserve(m_entries.size());
    for (const auto& entry : m_entries) keys.push_back(entry.first);
    return keys;
}

}  // namespace engine
