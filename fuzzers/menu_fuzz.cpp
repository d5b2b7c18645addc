// Menu descriptions under arbitrary input, read from a file in a folder as the toolbar reads them:
// never a crash, a description loads exactly when the reader gives a dictionary, and every lookup,
// in range or not, answers consistently.
#include <sys/stat.h>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Values.h"
#include "engine/data/PListReader.h"
#include "fuzzers/FuzzSupport.h"
#include "uikit/PVMenuPListInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::CountingSink sink;
    fuzz::install(sink);
    static bool ready = (::mkdir((fuzz::scratchFolder() + "/menus").c_str(), 0755), true);
    (void)ready;

    fuzz::writeScratch("menus/menu.plist", data, size);
    engine::Dictionary* root = engine::PListReader::dictionaryFromBuffer(data, size, "fuzz");
    PVMenuPListInfo info("menus/menu.plist");
    fuzz::check(info.isLoaded() == (root != nullptr));
    fuzz::check(info.getMenuPath() == "menus/");

    engine::Array* items = root ? root->arrayForKey("menuItems") : nullptr;
    const int count = info.getMenuCount();
    fuzz::check(count == (items ? int(items->count()) : 0));
    for (int i = -1; i <= count; ++i) {
        engine::Dictionary* item = info.getMenuItemInfo(i);
        if (i < 0 || i == count) fuzz::check(item == nullptr && !info.haveSubMenuItems(i));
        const std::string name = info.getMenuItemName(i);
        fuzz::check(item || name.empty());
        fuzz::check(info.getMenuItemPath(i) == "menus/" + name + "/");
        (void)info.getMenuItemCount(i);
        (void)info.haveBackButton(i);
        if (item && name.find('\0') == std::string::npos) {  // the lookup takes a C string
            int first = info.getMenuItemIndexByName(name.c_str());
            fuzz::check(first >= 0 && first <= i && info.getMenuItemName(first) == name);
        }
    }
    fuzz::check(info.getMenuItemIndexByName(nullptr) == -1);
    engine::AutoreleasePool::getInstance().drain();
    return 0;
}
