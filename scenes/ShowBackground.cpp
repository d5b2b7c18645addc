/*
 * Gives a show background its own layout and moves the shared snowman model into it.
 * initWithLayout must succeed first: the other methods work on `m_layout`, and without it they
 * give null or do nothing. addSnow puts the flakes one level above the model inside that same
 * layout.
 */
#include "scenes/ShowBackground.h"

#include "app/services/Globals.h"
#include "engine/base/Log.h"
#include "engine/nodes/ParticleSystem.h"
#include "framework/nodes/ZKSprite.h"
#include "scenes/LayerExpand.h"

using namespace engine;

ShowBackground::~ShowBackground() = default;

bool ShowBackground::initWithLayout(const char* file) {
    if (!Layer::init()) return false;
    m_layout = ZKLayerPList::create(file, false);
    if (!m_layout) return false;  // the reader has named the file
    m_layout->setTag(LAYOUT_TAG);
    addChild(m_layout.get(), LAYOUT_Z_ORDER);
    return true;
}

ZKSprite* ShowBackground::layoutSprite(const char* key) const {
    ZKSprite* sprite = m_layout ? m_layout->getSubSpriteByKey(key) : nullptr;
    if (!sprite) log::warn("ShowBackground", "the layout has no picture \"%s\"", key);
    return sprite;
}

void ShowBackground::initModel() {
    Node* model = g_modelToShow;
    if (!model || !m_layout) return;
    // Holds the model between leaving its old parent and joining the layout, when nothing else
    // might own it.
    RefPtr<Node> keep(model);
    model->removeFromParent(false);
    model->setTag(MODEL_TAG);
    m_layout->addChild(model, MODEL_Z_ORDER);
    if (auto* snowman = dynamic_cast<LayerExpand*>(model->getChildByTag(SNOWMAN_TAG)))
        snowman->startPlayEyeAni();
}

Node* ShowBackground::getModel() const { return m_layout ? m_layout->getChildByTag(MODEL_TAG) : nullptr; }

ParticleSystem* ShowBackground::addSnow(const Vec2& position) {
    ParticleSystem* snow = ParticleSystem::create("particles/snow.plist");
    if (!snow || !m_layout) return nullptr;
    snow->setPosition(position);
    m_layout->addChild(snow, MODEL_Z_ORDER + 1);
    // The flakes are born above the screen: the air starts as it looks once the first ones have
    // lived their lives, not empty.
    const ParticleConfig& config = snow->getConfig();
    const float step = 1.0f / 30;
    // Runs the system forward by the longest flake life: with life 5 and variance 1 that is about
    // 180 updates of 1/30 second.
    for (float t = 0; t < config.life + config.lifeVariance; t += step) snow->update(step);
    return snow;
}
