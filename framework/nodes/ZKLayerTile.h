#pragma once

#include <string>

#include "framework/nodes/ZKLayer.h"

namespace engine {
class SpriteBatchNode;
}

/// A layer covered by a grid of copies of one picture, drawn in one batch. The first tile is centred
/// on the layer's origin; columns go to the right of it and rows downwards.
class ZKLayerTile : public ZKLayer {
public:
    /// Null when the picture cannot be loaded or the grid has no column or no row.
    static ZKLayerTile* create(const char* file, float scale, int columns, int rows);
    bool init() override;

    /// The size of one scaled tile.
    float getOneTileWidth() const { return m_tileWidth; }
    float getOneTileHeight() const { return m_tileHeight; }
    /// The size of the whole grid.
    float getTileWidth() const { return float(m_columns) * m_tileWidth; }
    float getTileHeight() const { return float(m_rows) * m_tileHeight; }
    int getColumns() const { return m_columns; }
    int getRows() const { return m_rows; }
    /// The batch holding the tiles, the layer's one child.
    engine::SpriteBatchNode* getBatchNode() const { return m_batch; }

private:
    std::string m_file;
    float m_scale = 1;
    int m_columns = 0, m_rows = 0;
    float m_tileWidth = 0, m_tileHeight = 0;
    engine::SpriteBatchNode* m_batch = nullptr;  // a child of the layer
};
