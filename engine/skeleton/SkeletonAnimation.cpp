/*
 * Plays one skeleton as a scene node: the animation state is moved on, written onto bones and
 * slots, and the result drawn as textured quads. The factories all end in initWithData, which
 * builds the skeleton and the state over the same data; the other methods use both unchecked, so
 * it must have succeeded first. Between onEnter and onExit, update advances time and calls
 * updatePose, and draw reads the pose left there.
 */
#include "engine/skeleton/SkeletonAnimation.h"

namespace engine {

SkeletonAnimation* SkeletonAnimation::createWithFile(const std::string& skeletonFile,
                                                     const std::string& atlasFile, float scale) {
    SkeletonAtlas* atlas = SkeletonAtlas::createWithFile(atlasFile);
    if (!atlas) return nullptr;
    return createWithFile(skeletonFile, atlas, scale);
}

SkeletonAnimation* SkeletonAnimation::createWithFile(const std::string& skeletonFile, SkeletonAtlas* atlas,
                                                     float scale) {
    SkeletonData* data = SkeletonJson::readFile(skeletonFile, atlas, scale);
    if (!data) return nullptr;
    return createWithData(data);
}

SkeletonAnimation* SkeletonAnimation::createWithData(SkeletonData* data) {
    return autoreleased(new SkeletonAnimation(),
                        [data](SkeletonAnimation* node) { return node->initWithData(data); });
}

SkeletonAnimation::~SkeletonAnimation() = default;

// The data is checked before Node::init runs. The listener keeps a bare `this`, which holds
// because the node owns the state; it forwards to a virtual method, so a subclass gets the events
// by overriding that.
bool SkeletonAnimation::initWithData(SkeletonData* data) {
    if (!data || data->bones.empty() || !Node::init()) return false;
    m_data = data;
    m_skeleton = std::make_unique<Skeleton>(data);
    m_state = std::make_unique<AnimationState>(data);
    m_state->setListener(
        [this](int track, AnimationEventType type, TrackEntry* entry, const Event* event, int loopCount) {
            onAnimationStateEvent(track, type, entry, event, loopCount);
        });
    return true;
}

TrackEntry* SkeletonAnimation::setAnimation(int track, const std::string& name, bool loop) {
    return m_state->setAnimation(track, name, loop);
}

TrackEntry* SkeletonAnimation::addAnimation(int track, const std::string& name, bool loop, float delay) {
    return m_state->addAnimation(track, name, loop, delay);
}

void SkeletonAnimation::onAnimationStateEvent(int, AnimationEventType, TrackEntry*, const Event*, int) {}

void SkeletonAnimation::update(float dt) {
    // Held: a call-back may let the last outside reference go.
    RefPtr<SkeletonAnimation> self(this);
    m_state->update(dt);
    updatePose();
}

// Bones return to setup first, so one that no animation moves does not keep an older pose. Slots
// are not reset here. World transforms come last because they are built from the local poses.
void SkeletonAnimation::updatePose() {
    m_skeleton->setBonesToSetupPose();
    m_state->apply(*m_skeleton);
    m_skeleton->updateWorldTransform();
}

void SkeletonAnimation::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void SkeletonAnimation::onExit() {
    unscheduleUpdate();
    Node::onExit();
}

Rect SkeletonAnimation::getSkeletonBoundingBox() const {
    return nodeToParentTransform().apply(m_skeleton->getBounds());
}

void SkeletonAnimation::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    Texture2D* runTexture = nullptr;
    BlendFunc runBlend;
    // Captures by reference, so it draws with the run's texture and blend as they stand at the
    // call.
    auto flush = [&]() {
        if (!m_quads.empty()) renderer.drawQuads(m_quads.data(), m_quads.size(), runTexture, runBlend);
        m_quads.clear();
    };
    for (const Slot* slot : m_skeleton->getDrawOrder()) {
        const RegionAttachment* attachment = slot->attachment;
        if (!attachment) continue;
        Texture2D* texture = attachment->getTexture();
        if (!texture) continue;
        const bool premultiplied = texture->hasPremultipliedAlpha();
        BlendFunc blend = premultiplied ? BlendFunc::premultiplied() : BlendFunc::straightAlpha();
        // Additive keeps the destination whole (ONE). Premultiplied colour already carries its
        // alpha, so its source factor is ONE too; straight colour still needs SRC_ALPHA.
        if (slot->data->blend == SlotBlend::Additive)
            blend = BlendFunc{premultiplied ? BlendFactor::ONE : BlendFactor::SRC_ALPHA, BlendFactor::ONE};

        const Color4B& sc = slot->color;
        const Color4B& ac = attachment->color;
        // Multiplies three 0 to 255 factors back into 0 to 255, rounding down: 128, 128, 255 gives
        // 64. The largest product, 255 cubed, fits in an unsigned.
        auto channel = [](unsigned a, unsigned b, unsigned c) { return a * b * c / (255u * 255u); };
        const unsigned alpha = channel(m_opacity, sc.a, ac.a);
        unsigned r = channel(m_color.r, sc.r, ac.r), g = channel(m_color.g, sc.g, ac.g),
                 b = channel(m_color.b, sc.b, ac.b);
        // The tint must be premultiplied like the texture: r 200 at alpha 128 becomes 100.
        if (premultiplied) {
            r = r * alpha / 255;
            g = g * alpha / 255;
            b = b * alpha / 255;
        }
        const Color4B colour(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b),
                             static_cast<uint8_t>(alpha));
        // Skipped before the run check, so an invisible slot does not split a run.
        if (alpha == 0) continue;

        Vec2 corners[4];
        attachment->computeWorldVertices(*slot->bone, corners);
        Vec2 uv[4];
        attachment->getRegion()->cornerTexCoords(uv);
        Quad quad;
        // Same corner order as computeWorldVertices and cornerTexCoords fill, so one index serves
        // all three.
        QuadVertex* vertices[4] = {&quad.bl, &quad.br, &quad.tl, &quad.tr};
        for (int i = 0; i < 4; ++i) {
            vertices[i]->position = nodeToWorld.apply(corners[i]);
            vertices[i]->color = colour;
            vertices[i]->texCoords = uv[i];
        }
        // Must come before runTexture and runBlend change, or the waiting quads would be drawn
        // with the new slot's. Only neighbours merge, which keeps the draw order: textures A, A,
        // B, A make three draws.
        if (!m_quads.empty() && (texture != runTexture || blend != runBlend)) flush();
        runTexture = texture;
        runBlend = blend;
        m_quads.push_back(quad);
    }
    // The last run has no following slot to push it out.
    flush();
}

}  // namespace engine
