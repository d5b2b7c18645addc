/*
 * Builds an animated winter scene from textures painted pixel by pixel in memory, then keeps it
 * moving. Setup fetches or paints the discs and the lamp strip, hangs the sprites into the scene
 * and leaves the cyclic motion to engine actions. The falling flakes and the corner picture are
 * driven by the frame update instead, for which setup registers as its last step. That update
 * reaches its nodes through raw pointers, so they must stay in the scene for as long as it runs.
 * Scattered positions come from a generator with a fixed seed, so stars and flakes start in the
 * same places on each run.
 */
#include "shell/common/DemoScene.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionFade.h"
#include "engine/actions/ActionInstants.h"
#include "engine/actions/ActionTransform.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/LayerColor.h"
#include "engine/input/Touch.h"
#include "engine/nodes/Animate.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/SpriteBatchNode.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"

using namespace engine;

namespace shell {
namespace {

/// A soft-edged disc, straight alpha like a picture file, cached under `key`.
Texture2D* discTexture(const char* key, int size, Color4B color) {
    // The key alone decides a hit: a second call with the same key but another size or colour gets
    // the first picture back.
    if (Texture2D* t = TextureCache::getInstance().textureForKey(key)) return t;
    RefPtr<Image> image = Image::make(size, size, nullptr, false);
    float r = size / 2.0f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Measured from the pixel's centre, hence the 0.5; without it the disc would sit half
            // a pixel off. At size 32, r is 16 and columns 15 and 16 both lie 0.5 from the middle.
            float d = std::hypot(x + 0.5f - r, y + 0.5f - r);
            // Alpha falls from 1 to 0 across the last pixel of the radius: with r = 16, d = 15.25
            // gives 0.75 and d = 16 gives 0.
            float edge = std::clamp(r - d, 0.0f, 1.0f);
            // A little shading towards the lower right, as the picture book's snow has.
            float shade = 1.0f - 0.18f * std::clamp((x + y) / (2.0f * size) - 0.3f, 0.0f, 1.0f);
            // Only alpha takes the edge factor, since the colour is not premultiplied. The shade
            // stays 1 while x + y is at most 0.6 of size and sinks to about 0.87 in the lower
            // right corner.
            image->setPixel(x, y,
                            Color4B(uint8_t(color.r * shade), uint8_t(color.g * shade),
                                    uint8_t(color.b * shade), uint8_t(color.a * edge)));
        }
    return TextureCache::getInstance().addImage(image.get(), key);
}

/// Four lamp colours side by side, for a frame animation.
Texture2D* lampStrip() {
    const char* key = "demo/lamps";
    if (Texture2D* t = TextureCache::getInstance().textureForKey(key)) return t;
    const Color4B colours[4] = {
        {255, 210, 80, 255}, {255, 120, 60, 255}, {120, 200, 255, 255}, {150, 255, 150, 255}};
    // The scene cuts its frames out with a literal 32, so the two must agree: frame k covers
    // columns 32k to 32k + 31.
    int size = 32;
    RefPtr<Image> image = Image::make(size * 4, size, nullptr, false);
    for (int k = 0; k < 4; ++k)
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                float d = std::hypot(x + 0.5f - size / 2.0f, y + 0.5f - size / 2.0f);
                float a = std::clamp(size / 2.0f - d, 0.0f, 1.0f);
                Color4B c = colours[k];
                image->setPixel(k * size + x, y, Color4B(c.r, c.g, c.b, uint8_t(255 * a)));
            }
    return TextureCache::getInstance().addImage(image.get(), key);
}

Sprite* disc(Texture2D* texture, float x, float y, float scale) {
    Sprite* s = Sprite::createWithTexture(texture);
    s->setPosition(Vec2(x, y));
    s->setScale(scale);
    return s;
}

/// Each touch puffs a snowball where the finger lands and plays a sound, so a person (or
/// xdotool) can see and hear that input arrives.
class TapLayer : public Layer {
public:
    static TapLayer* create(Texture2D* snow) {
        return autoreleased(new TapLayer(), [&](TapLayer* layer) {
            layer->init();
            layer->m_snow = snow;
            // This mode suits the handler below, which takes one Touch at a time rather than a
            // set.
            layer->setTouchMode(TouchMode::OneByOne);
            layer->setTouchEnabled(true);
            return true;
        });
    }
    bool onTouchBegan(Touch* touch) override {
        Vec2 at = touch->getLocation();
        Sprite* puff = disc(m_snow, at.x, at.y, 0.3f);
        addChild(puff);
        // Growing and fading run together for 0.4 s, and only then is the puff removed, so taps
        // leave no nodes behind. The callback receives the node the action ran on, which lets one
        // method serve any number of overlapping puffs.
        puff->runAction(Sequence::create({Spawn::create({ScaleTo::create(0.4f, 1.0f), FadeOut::create(0.4f)}),
                                          CallFuncN::create(this, callNodeFn(&TapLayer::removePuff))}));
        AudioEngine::getInstance()->playEffect("sound/button.mp3", false);
        ++taps;
        return true;
    }
    void removePuff(Node* puff) { puff->removeFromParent(); }
    int taps = 0;

private:
    Texture2D* m_snow = nullptr;
};

}  // namespace

DemoScene* DemoScene::create() {
    return autoreleased(new DemoScene(), [](DemoScene* scene) { return scene->init(); });
}

bool DemoScene::init() {
    if (!Scene::init()) return false;
    Size win = Director::getInstance().getWinSize();

    // The z orders fix the stacking, whatever the order of the calls: sky -10, stars -8, ground
    // -5, snowman 1, lamps 2, flakes 5, border 9, thumbnail 10, touch layer 50.
    addChild(LayerGradient::create(Color4B(20, 40, 110, 255), Color4B(150, 200, 245, 255)), -10);
    LayerColor* ground = LayerColor::create(Color4B(245, 248, 255, 255), win.width, 260);
    addChild(ground, -5);

    Texture2D* snow = discTexture("demo/snow", 128, {255, 255, 255, 255});
    Texture2D* coal = discTexture("demo/coal", 32, {40, 40, 50, 255});
    Texture2D* carrot = discTexture("demo/carrot", 32, {250, 130, 40, 255});

    // An empty parent node, so that one move, turn or scale carries all the parts. Their positions
    // are relative to its origin near the foot, which is also the point the rocking turns around.
    m_snowman = Node::create();
    m_snowman->setPosition(Vec2(win.width / 2, 200));
    m_snowman->addChild(disc(snow, 0, 130, 2.2f));
    m_snowman->addChild(disc(snow, 0, 330, 1.6f));
    m_snowman->addChild(disc(snow, 0, 480, 1.15f));
    for (int i = 0; i < 3; ++i) m_snowman->addChild(disc(coal, 0, 250.0f + 55 * i, 0.9f));
    m_snowman->addChild(disc(coal, -25, 500, 0.6f));
    m_snowman->addChild(disc(coal, 25, 500, 0.6f));
    Sprite* nose = disc(carrot, 0, 470, 0.7f);
    // Overrides the horizontal scale only, which stretches the round disc into an oval, 1.6 wide
    // to 0.7 high.
    nose->setScaleX(1.6f);
    m_snowman->addChild(nose);
    addChild(m_snowman, 1);
    addChild(TapLayer::create(snow), 50);
    // Bobbing and rocking run side by side on the same node, with periods of 2.4 s and 4.8 s. Each
    // is a pair of opposite relative steps, so the snowman comes back to its start and does not
    // wander off.
    m_snowman->runAction(RepeatForever::create(
        Sequence::create({ActionEase::create(MoveBy::create(1.2f, Vec2(0, 24)), Tween::SineInOut),
                          ActionEase::create(MoveBy::create(1.2f, Vec2(0, -24)), Tween::SineInOut)})));
    m_snowman->runAction(RepeatForever::create(
        Sequence::create({ActionEase::create(RotateBy::create(2.4f, 6), Tween::SineInOut),
                          ActionEase::create(RotateBy::create(2.4f, -6), Tween::SineInOut)})));

    // Lamps on the ground blink through four frames of one strip.
    Texture2D* lamps = lampStrip();
    std::vector<SpriteFrame*> frames;
    for (int k = 0; k < 4; ++k)
        frames.push_back(SpriteFrame::createWithTexture(lamps, Rect(k * 32.0f, 0, 32, 32)));
    for (int i = 0; i < 6; ++i) {
        Sprite* lamp = Sprite::createWithSpriteFrame(frames[static_cast<size_t>(i % 4)]);
        lamp->setPosition(Vec2(90.0f + i * 118, 60));
        lamp->setScale(1.5f);
        addChild(lamp, 2);
        // Each lamp gets its own Animation because the delay differs: 0.25 s a frame for the
        // first, 0.5 s for the sixth. A full cycle therefore takes 1 to 2 s and the lamps fall out
        // of step.
        Animation* animation = Animation::createWithSpriteFrames(frames, 0.25f + 0.05f * i, 1);
        lamp->runAction(RepeatForever::create(Animate::create(animation)));
    }

    // Stars in one batch: one draw call however many.
    Texture2D* star = discTexture("demo/star", 16, {255, 250, 210, 255});
    // A batch draws from a single texture, so its children must all be made from this one.
    SpriteBatchNode* stars = SpriteBatchNode::createWithTexture(star, 60);
    for (int i = 0; i < 60; ++i) {
        // One step of a linear congruential generator; unsigned overflow wraps by definition. The
        // low bits of such a sequence repeat quickly, so the lowest eight are shifted out before
        // the modulo.
        m_seed = m_seed * 1103515245u + 12345u;
        float x = static_cast<float>((m_seed >> 8) % 768);
        m_seed = m_seed * 1103515245u + 12345u;
        float y = 700.0f + static_cast<float>((m_seed >> 8) % 320);
        Sprite* s = disc(star, x, y, 0.4f + (i % 5) * 0.15f);
        // At most 120 + 134 = 254, so the cast cannot wrap.
        s->setOpacity(static_cast<uint8_t>(120 + (i * 37) % 135));
        stars->addChild(s);
    }
    addChild(stars, -8);

    for (int i = 0; i < 220; ++i) {
        m_seed = m_seed * 1103515245u + 12345u;
        float x = static_cast<float>((m_seed >> 8) % 768);
        m_seed = m_seed * 1103515245u + 12345u;
        float y = static_cast<float>((m_seed >> 8) % 1024);
        float scale = 0.08f + (i % 7) * 0.03f;
        Sprite* flake = disc(snow, x, y, scale);
        flake->setOpacity(static_cast<uint8_t>(170 + (i * 13) % 85));
        addChild(flake, 5);
        // Speed grows with size, so that bigger flakes seem nearer: scale 0.08 falls at 40 + 51.2
        // = 91.2 units a second, scale 0.26 at 206.4. Drift lies between -5 and 5.
        m_flakes.push_back({flake, 40.0f + 160.0f * scale * 4, static_cast<float>(i % 11) - 5});
    }

    // A photo of the snowman in the corner, redrawn through a render texture twice a second.
    m_thumbnail = RenderTexture::create(192, 256);
    if (m_thumbnail) {
        m_thumbnail->setPosition(Vec2(win.width - 130, win.height - 170));
        addChild(m_thumbnail, 10);
        LayerColor* border = LayerColor::create(Color4B(255, 255, 255, 230), 204, 268);
        // Makes the position mean the layer's centre, as it does for the thumbnail; a layer is
        // otherwise placed by its lower left corner. The border then shows 6 units on each side,
        // (204 - 192) / 2.
        border->ignoreAnchorPointForPosition(false);
        border->setPosition(m_thumbnail->getPosition());
        addChild(border, 9);
        refreshThumbnail();
    }

    scheduleUpdate();
    return true;
}

void DemoScene::refreshThumbnail() {
    if (!m_thumbnail || !m_snowman) return;
    // Drawn with its own transform only: move and scale it into the thumbnail by hand, then put it back.
    Vec2 position = m_snowman->getPosition();
    float scale = m_snowman->getScale();
    // 96 is half the thumbnail's width. At scale 0.42 the top of the head, 480 + 64 * 1.15 = 553.6
    // above the origin, comes to about 242 of the 256 high. The rotation is left alone, so the
    // picture shows the current tilt.
    m_snowman->setPosition(Vec2(96, 10));
    m_snowman->setScale(0.42f);
    m_thumbnail->beginWithClear(0.55f, 0.75f, 0.95f, 1);
    m_thumbnail->drawNode(m_snowman);
    m_thumbnail->end();
    // Put back within the same call, so neither the next screen drawing nor the running bob sees
    // the borrowed place.
    m_snowman->setPosition(position);
    m_snowman->setScale(scale);
}

void DemoScene::update(float dt) {
    m_time += dt;
    for (Flake& f : m_flakes) {
        Vec2 p = f.sprite->getPosition();
        p.y -= f.speed * dt;
        // The sway adds at most 12 units a second; the height in its phase keeps flakes at
        // different heights from swinging in unison.
        p.x += (f.drift + 12 * std::sin(m_time * 1.3f + p.y * 0.01f)) * dt;
        // Wrapping adds a fixed span instead of setting an edge position, so the overshoot is kept
        // and flakes do not bunch into a line: y = -12 becomes 1032, just above a 1024-high view.
        if (p.y < -10) p.y += 1044;
        if (p.x < -10) p.x += 788;
        if (p.x > 778) p.x -= 788;
        f.sprite->setPosition(p);
    }
    m_sinceThumbnail += dt;
    if (m_sinceThumbnail >= 0.5f) {
        // Reset to zero, not reduced by 0.5, so a long frame costs one redraw and no burst of them
        // afterwards.
        m_sinceThumbnail = 0;
        refreshThumbnail();
    }
}

}  // namespace shell
