#pragma once

#include <deque>
#include <string>

#include "engine/input/TouchDelegate.h"
#include "engine/nodes/Sprite.h"
#include "framework/nodes/ZKBase.h"

namespace engine {
class SpriteFrame;
class Texture2D;
}  // namespace engine

/// The program's sprite: an engine sprite with the ZKBase touch behaviour. It remembers the file
/// (or sprite-frame name) it shows, so that its picture can be unloaded to the placeholder
/// "base/none.png" and loaded again, at once or asynchronously; it swaps pictures by file-name
/// suffix; and it keeps an opacity and colour (opacity2, color2) that survive unloading.
class ZKSprite : public engine::Sprite, public engine::TouchDelegate, public ZKBase {
public:
    static constexpr const char* PLACEHOLDER_FILE = "base/none.png";

    // ---- Factories (autoreleased; null when the initialisation fails)
    static ZKSprite* create();
    static ZKSprite* create(const char* file);
    static ZKSprite* spriteWithFile(const char* file);
    static ZKSprite* createWithSpriteFrame(engine::SpriteFrame* frame);
    /// Null when the name is not in the sprite-frame cache.
    static ZKSprite* createWithSpriteFrameName(const char* name);
    /// An empty sprite marked as made from a sprite frame.
    static ZKSprite* createWithSpriteFrame();
    /// Shows the placeholder and remembers `file` (when not null) without reading it.
    static ZKSprite* spriteWithoutLoad(const char* file);

    ZKSprite();
    ~ZKSprite() override;

    // ---- Initialisation: these remember the file or frame name
    bool initWithFile(const std::string& file) override;
    bool initWithFile(const std::string& file, const engine::Rect& rect) override;
    bool initWithSpriteFrame(engine::SpriteFrame* frame) override;
    bool initWithSpriteFrameName(const std::string& name) override;

    // ---- Picture
    /// Shows the placeholder; the sprite is then not loaded.
    virtual void loadLazySpriteTexture();
    const std::string& getSpriteFileName() const { return m_spriteFileName; }
    void setSpriteFileName(const std::string& name) { m_spriteFileName = name; }
    /// True while the real picture is shown or on its way (also when its file was missing).
    bool isSpriteLoaded() const { return m_loaded; }
    bool isFromSpriteFrame() const { return m_fromSpriteFrame; }
    /// Applies a loaded texture, keeping the anchor point and showing opacity2 and color2; a null
    /// texture changes nothing.
    void asyncLoadCallback(engine::Texture2D* texture);
    void onFadeInCallback();

    // ---- ZKBase
    void addTouchDelegate() override;
    bool onTouchBegan(engine::Touch* touch) override { return touchBegan(touch); }
    void onTouchMoved(engine::Touch* touch) override { touchMoved(touch); }
    void onTouchEnded(engine::Touch* touch) override { touchEnded(touch); }
    void onTouchCancelled(engine::Touch* touch) override { touchCancelled(touch); }
    void onTouchesBegan(const std::vector<engine::Touch*>& touches) override { touchesBegan(touches); }
    void onTouchesMoved(const std::vector<engine::Touch*>& touches) override { touchesMoved(touches); }
    void onTouchesEnded(const std::vector<engine::Touch*>& touches) override { touchesEnded(touches); }
    void onTouchesCancelled(const std::vector<engine::Touch*>& touches) override {
        touchesCancelled(touches);
    }
    engine::Node* nodeInstance() override { return this; }
    /// Loads the remembered picture; nothing when it is loaded already.
    void loadSpriteTexture(bool async) override;
    /// Replaces the picture: remembers `fileName` and loads it.
    virtual void loadSpriteTexture(const char* fileName, bool async);
    void loadSpriteTextureAddSuffix(const char* suffix, const char* fileName, bool async) override;
    void loadSpriteTextureRemoveSuffix(const char* suffix, bool async) override;
    /// Back to the placeholder, keeping the anchor point; nothing when not loaded.
    void unloadSpriteTexture() override;
    engine::Size getContentScaleSize() override;
    engine::Rect getContentRectInWorld() override;
    engine::Rect getContentRectNotTransform() override;
    void setOpacity2(uint8_t opacity) override;
    void setColor2(const engine::Color3B& color) override;
    engine::Color3B getColor2() override { return m_color2; }
    uint8_t getOpacity2() const { return m_opacity2; }
    /// Fades to full opacity, then settles on opacity2. `depth` is for layers.
    void runActionFadeIn(float duration, float delay, bool show, int depth, bool stopActions) override;
    void runActionFadeOut(float duration, float delay, bool hide, int depth, bool stopActions) override;
    void runActionFadeTo(float duration, uint8_t opacity, float delay, bool stopActions) override;
    void setEnabled(bool enabled, bool recursive = false) override;
    /// Children are never cloned.
    ZKBase* clone(bool copyCallbacks, bool withChildren) override;

    void onEnter() override;
    void onExit() override;

private:
    void stopActionsAndTimers();
    void onAsyncTextureLoaded(engine::Texture2D* texture);

    std::string m_spriteFileName;
    bool m_loaded = true;
    bool m_fromSpriteFrame = false;
    uint8_t m_opacity2 = 255;
    engine::Color3B m_color2 = engine::Color3B::white();
    bool m_registered = false;
    std::deque<std::string> m_asyncRequests;  // file names of the loads still on their way, oldest first
};
