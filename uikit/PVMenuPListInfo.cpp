/*
 * Answers questions about a menu from a property list that the constructor loads once. The item
 * lookups start from items(), which is null when the file did not load, and each caller turns that
 * null into an empty answer. The versions taking an index fetch the dictionary with
 * getMenuItemInfo and hand it to the versions taking a dictionary.
 */
#include "uikit/PVMenuPListInfo.h"

#include "engine/base/Log.h"
#include "engine/data/PListReader.h"
#include "engine/platform/FileUtils.h"

using namespace engine;

PVMenuPListInfo::PVMenuPListInfo(const char* file) : m_file(file ? file : "") {
    if (!m_file.empty()) m_root = PListReader::dictionaryFromFile(m_file);  // it logs a bad file
}

PVMenuPListInfo::~PVMenuPListInfo() = default;

std::string PVMenuPListInfo::getMenuPath() const { return FileUtils::folderOf(m_file); }

Array* PVMenuPListInfo::items() const { return m_root ? m_root->arrayForKey("menuItems") : nullptr; }

int PVMenuPListInfo::getMenuCount() const {
    Array* list = items();
    return list ? static_cast<int>(list->count()) : 0;
}

Dictionary* PVMenuPListInfo::getMenuItemInfo(int i) const {
    Array* list = items();
    // A negative index is stopped here because the cast to size_t would turn -1 into a huge
    // number.
    if (!list || i < 0) return nullptr;
    return dynamic_cast<Dictionary*>(list->getObjectAtIndex(static_cast<size_t>(i)));
}

std::string PVMenuPListInfo::getMenuItemName(Dictionary* item) const {
    return item ? item->valueForKey("name") : std::string();
}

// For the file "menus/main.plist" and an item named "snow" this gives "menus/snow/".
std::string PVMenuPListInfo::getMenuItemPath(Dictionary* item) const {
    return getMenuPath() + getMenuItemName(item) + "/";
}

int PVMenuPListInfo::getMenuItemCount(Dictionary* item) const {
    // A missing count, or one that is not a string, reads as 0 without a log line.
    auto* count = item ? dynamic_cast<String*>(item->objectForKey("count")) : nullptr;
    if (!count) return 0;
    const int n = count->intValue();
    if (n < 0 || n > MAX_ITEM_COUNT) {
        log::warn("PVMenuPListInfo", "%s: the count \"%s\" is not from 0 to %d; it reads as 0",
                  m_file.c_str(), count->getText().c_str(), MAX_ITEM_COUNT);
        return 0;
    }
    return n;
}

int PVMenuPListInfo::getMenuItemIndexByName(const char* name) const {
    if (!name) return -1;
    // An empty name matches the first item that has no name.
    for (int i = 0, n = getMenuCount(); i < n; ++i)
        if (getMenuItemName(i) == name) return i;
    return -1;
}

Ref* PVMenuPListInfo::getSubMenuItemsInfo(int i) const {
    Dictionary* item = getMenuItemInfo(i);
    return item ? item->objectForKey("subItems") : nullptr;
}

bool PVMenuPListInfo::haveBackButton(Dictionary* item) const {
    auto* back = item ? dynamic_cast<String*>(item->objectForKey("back")) : nullptr;
    if (!back || back->getText().empty()) return false;
    return back->boolValue();
}
