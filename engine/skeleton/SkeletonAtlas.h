#pragma once

#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Texture2D.h"

namespace engine {

/// One picture of an atlas. Its texture is held by the page.
struct AtlasPage {
    std::string name;  // the picture's path, relative to the atlas's folder
    std::string format = "RGBA8888";
    std::string filter = "Linear,Linear";
    std::string repeat = "none";
    int width = 0, height = 0;  // the texture's pixels once loaded, else the "size:" line's
    RefPtr<Texture2D> texture;
};

/// A picture's place on its page. Sizes are the picture's own, upright; a rotated region is stored
/// turned a quarter clockwise, so it covers height × width pixels of the page. `orig` is the size
/// before transparent edges were cut away and `offset` where the kept part starts in it, from the
/// bottom-left.
struct AtlasRegion {
    std::string name;
    int page = 0;
    bool rotate = false;
    int x = 0, y = 0;  // top-left on the page
    int width = 0, height = 0;
    int origWidth = 0, origHeight = 0;
    int offsetX = 0, offsetY = 0;
    int index = -1;
    float u = 0, v = 0, u2 = 0, v2 = 0;  // the covered page rectangle, v down from the top

    /// Texture coordinates of the picture's corners in the order bottom-left, bottom-right,
    /// top-left, top-right.
    void cornerTexCoords(Vec2 out[4]) const;
};

/// Gives the texture of an atlas page from the page's path. The page references what it is given.
using AtlasTextureLoader = Texture2D* (*)(const std::string& path);

/// The pages and regions of an atlas text:
///
///     (an empty line)
///     page.png
///     format: RGBA8888
///     filter: Linear,Linear
///     repeat: none
///     region
///       rotate: false
///       xy: 0, 0
///       size: 96, 64
///       orig: 96, 64
///       offset: 0, 0
///       index: -1
///
/// An empty line ends a page; the next line names a new one. Unknown keys are skipped.
class SkeletonAtlas : public Ref {
public:
    static constexpr size_t MAX_PAGES = 1024;
    static constexpr size_t MAX_REGIONS = 65536;
    static constexpr int MAX_SIDE = 65536;

    /// Reads the file and loads each page's texture; a bad text or a missing page picture logs one
    /// line and gives null.
    static SkeletonAtlas* createWithFile(const std::string& path);
    /// The same, handed out without the frame's pool (for code off the main thread's frame).
    static RefPtr<SkeletonAtlas> loadFile(const std::string& path);
    /// `directory` is put before each page's name ("" or ending in "/").
    static SkeletonAtlas* createWithText(const std::string& text, const std::string& directory);
    /// Parses without loading anything; on failure `error` says what and where.
    static bool parse(const std::string& text, std::vector<AtlasPage>& pages,
                      std::vector<AtlasRegion>& regions, std::string& error);

    /// Replaces how page textures are found (null restores the texture cache); returns the previous.
    static AtlasTextureLoader setTextureLoader(AtlasTextureLoader loader);
    static AtlasTextureLoader getTextureLoader();

    const std::vector<AtlasPage>& getPages() const { return m_pages; }
    const std::vector<AtlasRegion>& getRegions() const { return m_regions; }
    const AtlasRegion* findRegion(const std::string& name) const;
    Texture2D* getTexture(const AtlasRegion& region) const;

private:
    SkeletonAtlas() = default;
    bool initWithText(const std::string& text, const std::string& directory, const std::string& source);

    std::vector<AtlasPage> m_pages;
    std::vector<AtlasRegion> m_regions;
};

/// Texture coordinates of every region from its page's size.
void computeRegionTexCoords(const std::vector<AtlasPage>& pages, std::vector<AtlasRegion>& regions);

}  // namespace engine
