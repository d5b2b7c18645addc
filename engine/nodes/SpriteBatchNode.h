#pragma once

#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/core/Node.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"

namespace engine {

class Sprite;

/// Draws its sprites (children and their sprite children, in drawing order) in one call with one
/// texture and the batch's blend function. Only sprites on the batch's texture can be added.
class SpriteBatchNode : public Node {
public:
    static constexpr size_t DEFAULT_CAPACITY = 29;

    static SpriteBatchNode* create(const std::string& file, size_t capacity = DEFAULT_CAPACITY);
    static SpriteBatchNode* createWithTexture(Texture2D* texture, size_t capacity = DEFAULT_CAPACITY);
    bool initWithTexture(Texture2D* texture, size_t capacity);

    Texture2D* getTexture() const { return m_texture.get(); }
    void setTexture(Texture2D* texture);
    const BlendFunc& getBlendFunc() const { return m_blendFunc; }
    void setBlendFunc(const BlendFunc& blend) { m_blendFunc = blend; }

    /// Refuses (with a log line) anything that is not a sprite on the batch's texture.
    void addChild(Node* child, int zOrder, int tag) override;
    using Node::addChild;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildren(bool cleanup = true) override;

    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;

private:
    void collect(Node* node, const AffineTransform& parentToWorld);

    RefPtr<Texture2D> m_texture;
    BlendFunc m_blendFunc = BlendFunc::premultiplied();
    std::vector<Quad> m_quads;
};

}  // namespace engine
