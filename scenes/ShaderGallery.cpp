/*
 * Builds a screen showing one picture through each sprite shader and blend equation in turn, on a
 * labelled grid, so the effects can be compared side by side. A scene request creates the layer,
 * whose setup loads the picture, fetches a rainbow mask from the texture cache or paints it, and
 * then walks a table of labelled factories. Each factory returns a ready sprite, which the loop
 * stretches to a common size and places over its own card. The picture must load first, because
 * the factories capture it.
 */
#include "scenes/ShaderGallery.h"

#include <cmath>
#include <functional>
#include <vector>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/nodes/LabelTTF.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "framework/nodes/ZKSpriteBlendEquation.h"
#include "framework/nodes/ZKSpriteShader.h"
#include "framework/nodes/ZKSpriteShaderColorHSL.h"

using namespace engine;

namespace {
constexpr const char* TAG = "ShaderGallery";
constexpr const char* MASK_KEY = "ShaderGallery/rainbow";
constexpr int COLUMNS = 3;
constexpr float TILE_W = 240, TILE_H = 215, PICTURE_W = 200;
const Color3B INK(46, 64, 98);

// Turns a hue in 0..1 into a fully saturated colour by sampling one clamped triangle wave at three
// phases. For h = 0, red has t = 0 and |0 - 3| - 1 = 2, clamped to 255, while green (t = 2/3) and
// blue (t = 1/3) both come to 0. At h = 1/6, red and green are both 255, giving yellow.
Color4B hueColor(float h, uint8_t alpha = 255) {
    auto channel = [h](float offset) {
        float t = std::fmod(h + offset + 1.0f, 1.0f);
        float v = std::fabs(t * 6.0f - 3.0f) - 1.0f;
        return static_cast<uint8_t>(std::lround(255.0f * std::fmin(std::fmax(v, 0.0f), 1.0f)));
    };
    return Color4B(channel(0), channel(2.0f / 3.0f), channel(1.0f / 3.0f), alpha);
}

// The rainbow as colour without coverage, uploaded as it is (premultiplied data may not hold it).
Texture2D* colourOnlyRainbow() {
    constexpr int W = 64, H = 8;
    std::vector<uint8_t> pixels(W * H * 4);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            Color4B c = hueColor(float(x) / W, 0);
            uint8_t* p = &pixels[(y * W + x) * 4];
            // At 0.6 a full channel becomes 153, so subtracting it darkens the picture without
            // always driving that channel to zero.
            p[0] = uint8_t(c.r * 0.6f);
            p[1] = uint8_t(c.g * 0.6f);
            p[2] = uint8_t(c.b * 0.6f);
            p[3] = 0;
        }
    auto* texture = autoreleased(new Texture2D());
    if (!texture->initWithData(pixels.data(), W, H, true)) return nullptr;
    return texture;
}
}  // namespace

Scene* ShaderGallery::scene() {
    // The layer comes first so that a failed setup returns null before any scene is made.
    ShaderGallery* layer = ShaderGallery::create();
    if (!layer) return nullptr;
    Scene* scene = Scene::create();
    scene->addChild(layer);
    return scene;
}

ShaderGallery* ShaderGallery::create() {
    return autoreleased(new ShaderGallery(), [](ShaderGallery* layer) { return layer->init(); });
}

Texture2D* ShaderGallery::rainbowMask() {
    TextureCache& cache = TextureCache::getInstance();
    // Later visits reuse the cached texture, so changes to the painting below show only once this
    // key has left the cache.
    if (Texture2D* texture = cache.textureForKey(MASK_KEY)) return texture;
    constexpr int W = 64, H = 64;
    RefPtr<Image> image = Image::make(W, H, nullptr, false);
    // Only rows 0 to 50 are painted (64 * 4 / 5 = 51); the remaining 13 stay as the image was
    // created, so the mask also has a part without rainbow.
    for (int y = 0; y < H * 4 / 5; ++y)
        for (int x = 0; x < W; ++x) image->setPixel(x, y, hueColor(float(x) / W));
    return cache.addImage(image.get(), MASK_KEY);
}

bool ShaderGallery::init() {
    const Size win = Director::getInstance().getWinSize();
    if (!initWithColor(Color4B(226, 236, 246, 255), win.width, win.height)) return false;
    Texture2D* picture = TextureCache::getInstance().addImage(PICTURE);
    if (!picture) {
        log::error(TAG, "cannot show the gallery without %s", PICTURE);
        return false;
    }
    Texture2D* mask = rainbowMask();

    if (LabelTTF* title = LabelTTF::create("Shader sprites", "Arial", 36)) {
        title->setColor(INK);
        title->setPosition(win.width / 2, win.height - 52);
        addChild(title);
    }

    // The factory runs only when the loop reaches its tile, and may return null to leave that
    // place empty.
    struct Tile {
        const char* label;
        std::function<Sprite*()> make;
    };
    auto masked = [picture, mask](ZKSpriteShader* sprite) -> Sprite* {
        sprite->initWithTexture(picture);
        sprite->setMaskTexture(mask);
        return sprite;
    };
    // The framebuffer's alpha must stay 1, or a screenshot shows holes where the screen shows colour:
    // subtracting takes an opaque source with (ONE, ONE_MINUS_SRC_COLOR), the reverse a colour-only
    // source (alpha 0) with (ONE, ONE) over the picture.
    auto subtract = [picture]() -> Sprite* {
        auto* sprite = autoreleased(new ZKSpriteBlendEquation());
        sprite->initWithTexture(picture);
        sprite->setGL_FUNC_SUBTRACT();
        sprite->setBlendFunc({BlendFactor::ONE, BlendFactor::ONE_MINUS_SRC_COLOR});
        return sprite;
    };
    auto reverseSubtract = [picture]() -> Sprite* {
        Sprite* base = Sprite::createWithTexture(picture);
        auto* sprite = autoreleased(new ZKSpriteBlendEquation());
        sprite->initWithTexture(colourOnlyRainbow());
        sprite->setGL_FUNC_REVERSE_SUBTRACT();
        sprite->setBlendFunc({BlendFactor::ONE, BlendFactor::ONE});
        // Anchored at its corner and scaled by the size ratio, the child covers the base exactly,
        // and it follows when the loop scales the base.
        sprite->setAnchorPoint(Vec2(0, 0));
        sprite->setScaleX(picture->getContentSize().width / sprite->getContentSize().width);
        sprite->setScaleY(picture->getContentSize().height / sprite->getContentSize().height);
        base->addChild(sprite);
        return base;
    };
    // Several factories capture locals by reference, so they must not outlive this call.
    const Tile tiles[] = {
        {"plain", [picture] { return Sprite::createWithTexture(picture); }},
        {"mask", [mask] { return Sprite::createWithTexture(mask); }},
        {"hue", [&] { return masked(autoreleased(new ZKSpriteShaderHue())); }},
        {"color", [&] { return masked(autoreleased(new ZKSpriteShaderColor())); }},
        {"saturation", [&] { return masked(autoreleased(new ZKSpriteShaderSaturation())); }},
        {"luminosity", [&] { return masked(autoreleased(new ZKSpriteShaderLuminosity())); }},
        {"screen", [&] { return masked(autoreleased(new ZKSpriteShaderScreen())); }},
        {"multiply", [&] { return masked(autoreleased(new ZKSpriteShaderMultiply())); }},
        {"overlay", [&] { return masked(autoreleased(new ZKSpriteShaderOverlay())); }},
        {"color HSL (orange)",
         [picture] {
             auto* sprite = autoreleased(new ZKSpriteShaderColorHSL());
             sprite->initWithTexture(picture);
             sprite->setMaskColor(Color3B(250, 140, 40));
             return static_cast<Sprite*>(sprite);
         }},
        {"subtract", subtract},
        {"reverse subtract", reverseSubtract},
    };
    const float left = (win.width - COLUMNS * TILE_W) / 2, top = win.height - 100;
    int i = 0;
    for (const Tile& tile : tiles) {
        // Tiles fill row by row from the top: i = 4 is column 1, row 1, so its centre lies 1.5
        // tile widths from the left edge and 322.5 below the top.
        const Vec2 centre(left + TILE_W * (float(i % COLUMNS) + 0.5f),
                          top - TILE_H * (float(i / COLUMNS) + 0.5f));
        // Advancing before the null check keeps later tiles in their own places when one is
        // skipped.
        ++i;
        Sprite* sprite = tile.make();
        if (!sprite) continue;
        // The blend equations need something under them.
        auto* card = LayerColor::create(Color4B(120, 150, 200, 255), PICTURE_W + 8, PICTURE_W * 0.93f + 8);
        // The card is 8 larger than the picture each way, so shifting its corner by 4 leaves an
        // even border; the 12 lifts both to make room for the label.
        card->setPosition(centre + Vec2(-PICTURE_W / 2 - 4, -PICTURE_W * 0.93f / 2 - 4 + 12));
        addChild(card);
        // Width and height scale separately to 200 by 186 whatever the texture's shape, so the 64
        // by 64 mask is stretched by 3.125 and about 2.9.
        sprite->setScaleX(PICTURE_W / sprite->getContentSize().width);
        sprite->setScaleY(PICTURE_W * 0.93f / sprite->getContentSize().height);
        sprite->setPosition(centre + Vec2(0, 12));
        addChild(sprite);
        if (LabelTTF* label = LabelTTF::create(tile.label, "Arial", 20)) {
            label->setColor(INK);
            label->setPosition(centre + Vec2(0, -TILE_H / 2 + 12));
            addChild(label);
        }
    }
    return true;
}
