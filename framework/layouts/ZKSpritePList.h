#pragma once

#include "framework/layouts/ZKNodePList.h"
#include "framework/nodes/ZKSprite.h"

/// A layout whose root is a ZKSprite with a picture of its own (the root's "filename"); the file's
/// other pictures become its children. Children it had before a load stay.
class ZKSpritePList : public ZKSprite, public ZKNodePList {
public:
    /// Null, with one log line, when the file is missing, not a property list or malformed.
    static ZKSpritePList* create(const char* file, bool lazy);

    engine::Node* getNodeInstance() override { return this; }
    virtual bool initFromPListFile(const char* file, bool lazy);
    /// Its own picture first (when visible), then the children's.
    void loadVisibleSpriteTexture(bool async) override;
};
