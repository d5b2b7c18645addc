#pragma once

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/skeleton/SkeletonAtlas.h"
#include "engine/skeleton/SkeletonData.h"

/// A loaded skeleton and the atlas it was read with, shared by every node made from it.
class ZKSkeletonData : public engine::Ref {
public:
    ZKSkeletonData(engine::SkeletonData* skeletonData, engine::SkeletonAtlas* atlas)
        : m_skeletonData(skeletonData), m_atlas(atlas) {}

    engine::SkeletonData* getSkeletonData() const { return m_skeletonData.get(); }
    engine::SkeletonAtlas* getAtlas() const { return m_atlas.get(); }

private:
    engine::RefPtr<engine::SkeletonData> m_skeletonData;
    engine::RefPtr<engine::SkeletonAtlas> m_atlas;
};
