#pragma once

#include <string>

#include "engine/nodes/MenuItemSprite.h"

namespace engine {

/// A sprite menu item made from picture files. The selected and disabled files may be empty.
class MenuItemImage : public MenuItemSprite {
public:
    /// Null when the normal picture cannot be loaded. A selected or disabled picture that cannot be
    /// loaded is left out (the texture cache names it).
    static MenuItemImage* create(const std::string& normalFile, const std::string& selectedFile,
                                 Ref* target = nullptr, ObjectFn handler = nullptr);
    static MenuItemImage* create(const std::string& normalFile, const std::string& selectedFile,
                                 const std::string& disabledFile, Ref* target, ObjectFn handler);
    bool initWithFiles(const std::string& normalFile, const std::string& selectedFile,
                       const std::string& disabledFile, Ref* target, ObjectFn handler);
};

}  // namespace engine
