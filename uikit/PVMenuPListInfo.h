#pragma once

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/base/Values.h"

/// Reads a menu description: a root dictionary whose "menuItems" array holds one dictionary per
/// item ("name", "count", optional "subItems" and "back"). Lookups on an index past the end, or on a
/// file that did not load, answer empty values.
class PVMenuPListInfo {
public:
    explicit PVMenuPListInfo(const char* file);
    virtual ~PVMenuPListInfo();
    PVMenuPListInfo(const PVMenuPListInfo&) = delete;
    PVMenuPListInfo& operator=(const PVMenuPListInfo&) = delete;

    bool isLoaded() const { return m_root != nullptr; }
    /// The folder of the file with its trailing "/", or "" when the path has none.
    std::string getMenuPath() const;
    int getMenuCount() const;
    engine::Dictionary* getMenuItemInfo(int i) const;

    std::string getMenuItemName(int i) const { return getMenuItemName(getMenuItemInfo(i)); }
    std::string getMenuItemName(engine::Dictionary* item) const;
    /// Menu path + name + "/": the item's folder.
    std::string getMenuItemPath(int i) const { return getMenuItemPath(getMenuItemInfo(i)); }
    std::string getMenuItemPath(engine::Dictionary* item) const;
    int getMenuItemCount(int i) const { return getMenuItemCount(getMenuItemInfo(i)); }
    /// 0 to MAX_ITEM_COUNT; any other count reads as 0, with a log line naming the file.
    int getMenuItemCount(engine::Dictionary* item) const;
    static constexpr int MAX_ITEM_COUNT = 10000;
    int getMenuItemIndexByName(const char* name) const;  // the first match, or -1

    engine::Ref* getSubMenuItemsInfo(int i) const;
    bool haveSubMenuItems(int i) const { return getSubMenuItemsInfo(i) != nullptr; }
    /// False without "back" or with an empty one; otherwise false only for "0" and "false".
    bool haveBackButton(int i) const { return haveBackButton(getMenuItemInfo(i)); }
    bool haveBackButton(engine::Dictionary* item) const;

private:
    engine::Array* items() const;

    std::string m_file;
    engine::RefPtr<engine::Dictionary> m_root;
};
