/*
 * Shows a picture that can be dropped for a placeholder and brought back, with fades, enabling,
 * cloning and touch registration around it. The state rests on the remembered name, the loaded
 * flag and the flag that says whether the name is a file or a sprite frame. Changing the picture
 * stores the new name, clears the loaded flag and goes through loadSpriteTexture(bool), which
 * loads a frame, a file at once or a file in the background; both file ways end in
 * asyncLoadCallback. Opacity2 and color2 are stored apart from the shown values and applied when
 * the picture arrives.
 */
#include "framework/nodes/ZKSprite.h"

#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionFade.h"
#include "engine/actions/ActionInstants.h"
#include "engine/actions/DelayTime.h"
#include "engine/core/Director.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/SpriteFrame.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "framework/utils/ZKUtils.h"

using namespace engine;

ZKSprite* ZKSprite::create() {
    return autoreleased(new ZKSprite(), [](ZKSprite* s) { return s->init(); });
}

ZKSprite* ZKSprite::create(const char* file) {
    if (!file) return nullptr;
    return autoreleased(new ZKSprite(), [file](ZKSprite* s) { return s->initWithFile(file); });
}

ZKSprite* ZKSprite::spriteWithFile(const char* file) { return create(file); }

ZKSprite* ZKSprite::createWithSpriteFrame(SpriteFrame* frame) {
    return autoreleased(new ZKSprite(), [frame](ZKSprite* s) { return s->initWithSpriteFrame(frame); });
}

ZKSprite* ZKSprite::createWithSpriteFrameName(const char* name) {
    if (!name) return nullptr;
    return autoreleased(new ZKSprite(), [name](ZKSprite* s) { return s->initWithSpriteFrameName(name); });
}

// Nothing is looked up here: only the mark is set, so that loadSpriteTexture takes a name given
// later as a frame name.
ZKSprite* ZKSprite::createWithSpriteFrame() {
    ZKSprite* sprite = create();
    if (sprite) sprite->m_fromSpriteFrame = true;
    return sprite;
}

ZKSprite* ZKSprite::spriteWithoutLoad(const char* file) {
    return autoreleased(new ZKSprite(), [file](ZKSprite* s) {
        // Loading the placeholder leaves the name alone, so the name is set here for a later
        // loadSpriteTexture. A missing placeholder file does not make this fail.
        s->loadLazySpriteTexture();
        if (file) s->m_spriteFileName = file;
        return true;
    });
}

ZKSprite::ZKSprite() = default;
ZKSprite::~ZKSprite() = default;

// ---- initialisation

bool ZKSprite::initWithFile(const std::string& file) {
    // Set before the engine tries the file, so a failed load still leaves the sprite marked loaded
    // with this name.
    m_loaded = true;
    m_spriteFileName = file;
    if (!Sprite::initWithFile(file)) return false;
    resetSelectedFramePos();
    return true;
}

bool ZKSprite::initWithFile(const std::string& file, const Rect& rect) {
    m_loaded = true;
    m_spriteFileName = file;
    if (!Sprite::initWithFile(file, rect)) return false;
    resetSelectedFramePos();
    return true;
}

bool ZKSprite::initWithSpriteFrame(SpriteFrame* frame) {
    m_loaded = true;
    m_fromSpriteFrame = true;
    return Sprite::initWithSpriteFrame(frame);
}

bool ZKSprite::initWithSpriteFrameName(const std::string& name) {
    m_spriteFileName = name;
    // Looks the frame up and ends in initWithSpriteFrame above.
    return Sprite::initWithSpriteFrameName(name);
}

// ---- picture

void ZKSprite::loadLazySpriteTexture() {
    // The engine's own file initialisation: the placeholder is not the sprite's picture.
    if (!Sprite::initWithFile(PLACEHOLDER_FILE)) Sprite::initWithTexture(nullptr, Rect());
    m_loaded = false;
}

void ZKSprite::unloadSpriteTexture() {
    if (!m_loaded) return;
    // The placeholder's initialisation would put the anchor point back to its default, and a
    // sprite placed by another anchor would move.
    Vec2 anchor = getAnchorPoint();
    loadLazySpriteTexture();
    setAnchorPoint(anchor);
}

void ZKSprite::loadSpriteTexture(bool async) {
    if (m_loaded) return;
    // Loaded at once, also while an asynchronous picture is still on its way.
    m_loaded = true;
    if (m_fromSpriteFrame) {
        Vec2 anchor = getAnchorPoint();
        initWithSpriteFrameName(m_spriteFileName);
        setAnchorPoint(anchor);
        setOpacity(m_opacity2);
        setColor(m_color2);
    } else if (async) {
        // Queued before the request goes out, so that a completion delivered within the call would
        // still find its name.
        m_asyncRequests.push_back(m_spriteFileName);
        TextureCache::getInstance().addImageAsync(m_spriteFileName, this,
                                                  textureLoadFn(&ZKSprite::onAsyncTextureLoaded));
    } else {
        asyncLoadCallback(TextureCache::getInstance().addImage(m_spriteFileName));
    }
}

void ZKSprite::onAsyncTextureLoaded(Texture2D* texture) {
    // Completions arrive in request order.
    std::string requested;
    // The call-back brings only the texture, so the queue tells which file it belongs to; a stale
    // completion takes its name off too, which keeps the two in step. Example: a.png is requested,
    // then b.png. When a.png arrives, its name differs from the remembered b.png and it is
    // dropped; the next completion takes b.png and is shown.
    if (!m_asyncRequests.empty()) {
        requested = std::move(m_asyncRequests.front());
        m_asyncRequests.pop_front();
    }
    // A picture that was replaced or unloaded meanwhile is stale.
    if (!m_loaded || m_fromSpriteFrame || requested != m_spriteFileName) return;
    asyncLoadCallback(texture);
}

void ZKSprite::asyncLoadCallback(Texture2D* texture) {
    // A missing file leaves the picture shown so far, while the name and the loaded flag already
    // stand for the new one.
    if (!texture) return;
    Vec2 anchor = getAnchorPoint();
    initWithTexture(texture);
    setAnchorPoint(anchor);
    setOpacity(m_opacity2);
    setColor(m_color2);
}

void ZKSprite::loadSpriteTexture(const char* fileName, bool async) {
    m_spriteFileName = fileName ? fileName : "";
    // Clearing the flag gets past the guard in loadSpriteTexture(bool), which would otherwise keep
    // the old picture.
    m_loaded = false;
    loadSpriteTexture(async);
}

void ZKSprite::loadSpriteTextureAddSuffix(const char* suffix, const char* fileName, bool async) {
    if (!suffix) return;
    // A suffix beginning with the first character of BAR_SUFFIX means a whole replacement by
    // fileName. Otherwise the suffix is worked into the present name, and an unchanged name loads
    // nothing.
    if (suffix[0] == BAR_SUFFIX[0]) return loadSpriteTexture(fileName, async);
    if (m_spriteFileName.empty()) return;
    std::string name = ZKUtils::addFileSuffix(m_spriteFileName, suffix, fileName ? fileName : "");
    if (name != m_spriteFileName) loadSpriteTexture(name.c_str(), async);
}

void ZKSprite::loadSpriteTextureRemoveSuffix(const char* suffix, bool async) {
    if (!suffix) return;
    if (suffix[0] == BAR_SUFFIX[0]) {
        std::string normal = getNormalFileName();
        return loadSpriteTexture(normal.c_str(), async);
    }
    if (m_spriteFileName.empty()) return;
    std::string name = ZKUtils::removeFileSuffix(m_spriteFileName, suffix);
    if (name != m_spriteFileName) loadSpriteTexture(name.c_str(), async);
}

// ---- geometry

Size ZKSprite::getContentScaleSize() { return getContentSize() * getScale(); }

Rect ZKSprite::getContentRectInWorld() { return nodeToWorldTransform().apply(getContentRectNotTransform()); }

Rect ZKSprite::getContentRectNotTransform() { return Rect(Vec2(), getContentSize()); }

// ---- look

void ZKSprite::setOpacity2(uint8_t opacity) {
    // While the placeholder shows, the value is only kept; it reaches the screen when
    // loadSpriteTexture brings the picture.
    m_opacity2 = opacity;
    if (m_loaded) setOpacity(opacity);
}

void ZKSprite::setColor2(const Color3B& color) {
    m_color2 = color;
    if (m_loaded) setColor(color);
}

void ZKSprite::onFadeInCallback() { setOpacity(m_opacity2); }

// Scheduled selectors go too, so a fade with stopActions also ends the sprite's timers.
void ZKSprite::stopActionsAndTimers() {
    stopAllActions();
    unscheduleAllSelectors();
}

void ZKSprite::runActionFadeIn(float duration, float delay, bool show, int, bool stopActions) {
    if ((!isVisible() && !show) || !m_loaded) return;
    if (stopActions) stopActionsAndTimers();
    // The fade-in goes to full opacity; the call-back then settles on opacity2.
    FiniteTimeAction* settle = CallFunc::create(this, callFn(&ZKSprite::onFadeInCallback));
    if (delay > 0) {
        // Transparent at once, so a visible sprite does not stand there during the delay. With
        // opacity2 128, delay 0.5 and duration 0.3 it stays unseen for 0.5 s, reaches 255 at 0.8 s
        // and then drops to 128.
        setOpacity(0);
        runAction(
            Sequence::create({DelayTime::create(delay), Show::create(), FadeIn::create(duration), settle}));
    } else {
        runAction(Sequence::create({Show::create(), FadeIn::create(duration), settle}));
    }
}

void ZKSprite::runActionFadeOut(float duration, float delay, bool hide, int, bool stopActions) {
    if (!isVisible() || !m_loaded) return;
    if (stopActions) stopActionsAndTimers();
    // Opacity2 is left alone, so a later fade-in still ends at the same value.
    runAction(Sequence::create({delay > 0 ? DelayTime::create(delay) : nullptr, FadeOut::create(duration),
                                hide ? Hide::create() : nullptr}));
}

void ZKSprite::runActionFadeTo(float duration, uint8_t opacity, float delay, bool stopActions) {
    // Unlike the other two fades, this one ignores visibility and the loaded flag, and it neither
    // shows the sprite nor settles on opacity2.
    if (stopActions) stopActionsAndTimers();
    runAction(Sequence::create({DelayTime::create(delay), FadeTo::create(duration, opacity)}));
}

void ZKSprite::setEnabled(bool enabled, bool recursive) {
    ZKBase::setEnabled(enabled, recursive);
    if (const char* suffix = getDisabledSpriteSuffix()) {
        std::string disabledSuffix = suffix, disabledFile = getDisabledFileName();
        if (enabled) {
            loadSpriteTextureRemoveSuffix(disabledSuffix.c_str(), false);
        } else {
            loadSpriteTextureAddSuffix(disabledSuffix.c_str(), disabledFile.c_str(), false);
        }
    }
    if (recursive) forEachZKChild([enabled](ZKBase* child) { child->setEnabled(enabled, true); });
}

ZKBase* ZKSprite::clone(bool copyCallbacks, bool) {
    const char* name = m_spriteFileName.c_str();
    ZKSprite* copy = nullptr;
    if (m_spriteFileName.empty()) {
        copy = create();
    } else if (m_loaded) {
        copy = m_fromSpriteFrame ? createWithSpriteFrameName(name) : create(name);
    } else {
        copy = spriteWithoutLoad(name);
    }
    if (!copy) {
        // The picture is missing: a loaded placeholder, as for a sprite whose file went missing.
        copy = spriteWithoutLoad(name);
        copy->m_fromSpriteFrame = m_fromSpriteFrame;
        // Sets the loaded flag even though the picture cannot be read, so the copy counts as
        // loaded like its source.
        copy->loadSpriteTexture(false);
    }
    copyProperties(this, copy, copyCallbacks);
    copy->setOpacity(getOpacity());
    copy->setColor2(m_color2);
    copy->setBlendFunc(getBlendFunc());
    return copy;
}

// ---- scene membership

void ZKSprite::addTouchDelegate() {
    // The dispatcher leaves a delegate that it already holds as it is.
    TouchDispatcher& dispatcher = Director::getInstance().getTouchDispatcher();
    if (isClickAble() || isMoveAble()) {
        dispatcher.addTargetedDelegate(this, getTouchPriority(), isSwallowTouches());
        // Tells onExit that there is something to take out of the dispatcher; a sprite with none
        // of the four behaviours never gets here.
        m_registered = true;
    }
    if (isPinchScale() || isTwoFingerRotate()) {
        dispatcher.addStandardDelegate(this, getTouchPriority());
        m_registered = true;
    }
}

void ZKSprite::onEnter() {
    doOnEnter();
    if (isAutoRegisterTouchDelegate()) addTouchDelegate();
    Sprite::onEnter();
}

void ZKSprite::onExit() {
    doOnExit();
    if (isAutoRegisterTouchDelegate() && m_registered)
        Director::getInstance().getTouchDispatcher().removeDelegate(this);
    Sprite::onExit();
}
