/*
 * Fills a layer with sprites that share one batch's texture, so the picture is loaded once. create
 * stores the grid's settings and then runs init, which measures the first scaled tile and uses its
 * size as the step for the rest.
 */
#include "framework/nodes/ZKLayerTile.h"

#include "engine/base/Log.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/SpriteBatchNode.h"

using namespace engine;

namespace {
const char* const TAG = "ZKUtils";
const size_t BATCH_CAPACITY = 29;
}  // namespace

ZKLayerTile* ZKLayerTile::create(const char* file, float scale, int columns, int rows) {
    if (!file) return nullptr;
    if (columns < 1 || rows < 1) {
        log::debug(TAG, "%s: %s %d", "ZKLayerTile::create",
                   "a grid needs a column and a row, columns x rows =", columns * rows);
        return nullptr;
    }
    auto* layer = new ZKLayerTile();
    // The fields are set before autoreleased runs init, because init reads them.
    layer->m_file = file;
    layer->m_scale = scale;
    layer->m_columns = columns;
    layer->m_rows = rows;
    return autoreleased(layer, [](ZKLayerTile* l) { return l->init(); });
}

bool ZKLayerTile::init() {
    if (!ZKLayer::init()) return false;
    SpriteBatchNode* batch = SpriteBatchNode::create(m_file, BATCH_CAPACITY);
    if (!batch) return false;
    addChild(batch);
    m_batch = batch;
    Sprite* first = Sprite::createWithTexture(batch->getTexture());
    if (!first) return false;
    first->setScale(m_scale);
    first->setPosition(0, 0);
    batch->addChild(first);
    const Size tile = first->getBoundingBox().size;
    m_tileWidth = tile.width;
    m_tileHeight = tile.height;
    for (int r = 0; r < m_rows; ++r) {
        for (int c = 0; c < m_columns; ++c) {
            if (r == 0 && c == 0) continue;
            Sprite* sprite = Sprite::createWithTexture(batch->getTexture());
            if (!sprite) continue;
            sprite->setScale(m_scale);
            // The first tile's scaled size is the step: with 100 x 50 tiles, column 2 of row 1
            // lands at (200, -50). A sprite that could not be made leaves a gap without shifting
            // the others.
            sprite->setPosition(float(c) * m_tileWidth, -float(r) * m_tileHeight);
            batch->addChild(sprite);
        }
    }
    return true;
}
