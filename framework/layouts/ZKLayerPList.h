#pragma once

#include "framework/layouts/ZKNodePList.h"
#include "framework/nodes/ZKLayer.h"

/// A layout whose root is a ZKLayer: the file's pictures become the layer's children.
class ZKLayerPList : public ZKLayer, public ZKNodePList {
public:
    /// Null, with one log line, when the file is missing, not a property list or malformed. With
    /// `lazy` no picture is read: every child is a placeholder until loadVisibleSpriteTexture or its
    /// own loadSpriteTexture.
    static ZKLayerPList* create(const char* file, bool lazy);

    engine::Node* getNodeInstance() override { return this; }
    /// Replaces every child, key and rectangle by the file's; on failure the layer is left empty.
    virtual bool initFromPListFile(const char* file, bool lazy);
};
