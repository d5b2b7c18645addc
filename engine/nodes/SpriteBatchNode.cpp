/*
 * Gathers the quads of a subtree of sprites and sends them to the renderer in one call. addChild
 * admits a subtree only if it consists of sprites on the batch's texture, and visit walks it
 * through collect, which appends world-space quads to m_quads in drawing order. The sprites' own
 * draw is not called on this path, so their blend functions and shader programs have no effect
 * here.
 */
#include "engine/nodes/SpriteBatchNode.h"

#include "engine/base/Log.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/TextureCache.h"

namespace engine {

SpriteBatchNode* SpriteBatchNode::create(const std::string& file, size_t capacity) {
    Texture2D* texture = TextureCache::getInstance().addImage(file);
    if (!texture) return nullptr;
    return createWithTexture(texture, capacity);
}

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture2D* texture, size_t capacity) {
    return autoreleased(new SpriteBatchNode(),
                        [&](SpriteBatchNode* batch) { return batch->initWithTexture(texture, capacity); });
}

// The capacity only reserves room; m_quads still grows when more sprites are drawn.
bool SpriteBatchNode::initWithTexture(Texture2D* texture, size_t capacity) {
    if (!texture) return false;
    setTexture(texture);
    m_quads.reserve(capacity);
    return true;
}

// Picks the blend function anew, replacing one given through setBlendFunc. Children are not
// checked again; collect leaves out those on another texture.
void SpriteBatchNode::setTexture(Texture2D* texture) {
    m_texture = texture;
    m_blendFunc = !texture || texture->hasPremultipliedAlpha() ? BlendFunc::premultiplied()
                                                               : BlendFunc::straightAlpha();
}

namespace {
// A sprite and its sprite descendants all on `texture`.
bool fitsBatch(Node* node, Texture2D* texture) {
    auto* sprite = dynamic_cast<Sprite*>(node);
    if (!sprite || sprite->getTexture() != texture) return false;
    // One unsuitable descendant at any depth refuses the whole subtree.
    for (Node* child : node->getChildren())
        if (!fitsBatch(child, texture)) return false;
    return true;
}
}  // namespace

void SpriteBatchNode::addChild(Node* child, int zOrder, int tag) {
    if (!child) return;
    if (!fitsBatch(child, m_texture.get())) {
        log::warn("SpriteBatchNode", "only sprites on the batch's texture can be added");
        return;
    }
    Node::addChild(child, zOrder, tag);
    // The cast relies on fitsBatch having found a Sprite. Only the added child gets the batch
    // pointer, not its descendants.
    static_cast<Sprite*>(child)->setBatchNode(this);
}

void SpriteBatchNode::removeChild(Node* child, bool cleanup) {
    auto* sprite = dynamic_cast<Sprite*>(child);
    // The parent is tested before the base call detaches the child, and a sprite belonging to
    // another parent keeps its batch pointer.
    if (sprite && sprite->getParent() == this) sprite->setBatchNode(nullptr);
    Node::removeChild(child, cleanup);
}

void SpriteBatchNode::removeAllChildren(bool cleanup) {
    for (Node* child : m_children)
        if (auto* sprite = dynamic_cast<Sprite*>(child)) sprite->setBatchNode(nullptr);
    Node::removeAllChildren(cleanup);
}

void SpriteBatchNode::collect(Node* node, const AffineTransform& parentToWorld) {
    if (!node->isVisible()) return;
    AffineTransform world = parentToWorld * node->nodeToParentTransform();
    const auto& children = node->getChildren();
    size_t i = 0;
    // Relies on children being sorted by ascending z-order: with -2, -1, 0, 3 the first two go
    // behind the node and the rest in front.
    for (; i < children.size() && children[i]->getZOrder() < 0; ++i) collect(children[i], world);
    // Nodes that reached the subtree behind the batch's back are skipped, not drawn with the wrong texture.
    auto* sprite = dynamic_cast<Sprite*>(node);
    if (sprite && sprite->getTexture() == m_texture.get()) m_quads.push_back(sprite->getWorldQuad(world));
    for (; i < children.size(); ++i) collect(children[i], world);
}

void SpriteBatchNode::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    // Without this check a null batch texture would match sprites that have no texture either.
    if (!m_visible || !m_texture) return;
    AffineTransform world = parentToWorld * nodeToParentTransform();
    // Clearing keeps the vector's storage for the next frame.
    m_quads.clear();
    for (Node* child : m_children) collect(child, world);
    if (!m_quads.empty()) renderer.drawQuads(m_quads.data(), m_quads.size(), m_texture.get(), m_blendFunc);
}

}  // namespace engine
