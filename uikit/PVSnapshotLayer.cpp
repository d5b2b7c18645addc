/*
 * Shows a captured picture as a framed preview over the whole window, with a close button and a
 * row of further buttons. The snapShow overloads make a texture and hand it to show, which lays
 * everything out from the texture's proportions and then turns the controls on, at once or after a
 * camera flash. Layer, frame, photo and buttons are switched together by setControlVisibleEnabled,
 * which respects the visibility that onEnter recorded for each row button. The row is placed
 * during show, so its buttons have to be added before it.
 */
#include "uikit/PVSnapshotLayer.h"

#include <cstdint>

#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionFade.h"
#include "engine/actions/ActionInstants.h"
#include "engine/actions/DelayTime.h"
#include "engine/core/Director.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Texture2D.h"
#include "framework/nodes/ZKSprite.h"
#include "framework/utils/ZKUtils.h"

using namespace engine;

namespace {

// The user data holds a number in the pointer itself, not an address, so it must not be
// dereferenced or freed.
intptr_t recordedState(const ZKSprite* button) { return reinterpret_cast<intptr_t>(button->getUserData2()); }

}  // namespace

PVSnapshotLayer* PVSnapshotLayer::create() {
    return autoreleased(new PVSnapshotLayer(), [](PVSnapshotLayer* layer) { return layer->init(); });
}

bool PVSnapshotLayer::init() {
    if (!ZKLayer::init()) return false;
    Director& director = Director::getInstance();
    const Size win = director.getWinSize();
    const Size visible = director.getVisibleSize();

    m_frame = Sprite::create(FRAME_FILE);
    if (!m_frame) return false;
    addChild(m_frame);
    m_photo = Sprite::create();
    addChild(m_photo);
    const Size frame = m_frame->getContentSize();
    // The factors stretch the frame to the visible width or height; the test keeps a frame without
    // a size from dividing by zero.
    if (frame.width > 0 && frame.height > 0) {
        m_scaleToWidth = visible.width / frame.width;
        m_scaleToHeight = visible.height / frame.height;
    }

    setClickAble(true);
    noClickMoveEffect();
    setSwallowTouches(true);
    setTouchPriority(-127);
    setCustomizeTouchRect(Rect(0, 0, win.width, win.height), false);
    setVisible(false);
    setEnabled(false);
    return true;
}

void PVSnapshotLayer::onEnter() {
    ZKLayer::onEnter();
    for (ZKSprite* button : m_buttons) {
        // Recorded once: hide makes the buttons invisible, and reading them again on a later entry
        // would record that instead of the owner's setting.
        if (recordedState(button) != BUTTON_STATE_UNKNOWN) continue;
        const intptr_t state = button->isVisible() ? BUTTON_STATE_VISIBLE : BUTTON_STATE_HIDDEN;
        button->setUserData2(reinterpret_cast<void*>(state));
    }
}

ZKSprite* PVSnapshotLayer::addButton(const char* file, int tag, float scale, float x, float y,
                                     const char* selectedSuffix, const char* selectedFileName,
                                     int touchPriority) {
    ZKSprite* button = ZKSprite::create(file);
    if (!button) return nullptr;
    button->setTag(tag);
    button->setScale(scale);
    button->setSelectedSpriteSuffix(selectedSuffix, selectedFileName, false);
    if (selectedSuffix && selectedFileName) button->noClickMoveEffect();
    button->setTouchPriority(touchPriority);
    button->setSwallowTouches(true);
    button->setOnClick(this, zkFn(&PVSnapshotLayer::onButtonClick));
    button->setEnabled(false);
    // The close button stays out of the row, since show places it by the frame's corner and its
    // visibility is not recorded.
    if (tag == CLOSE_TAG) {
        m_closeButton = button;
    } else {
        m_buttons.push_back(button);
    }
    // A position of 0, 0 counts as none given.
    if (x != 0 || y != 0) button->setPosition(x, y);
    addChild(button);
    return button;
}

void PVSnapshotLayer::setOnButtonClick(Ref* target, ObjectFn handler) {
    m_clickTarget = target;
    m_clickHandler = handler;
}

bool PVSnapshotLayer::snapShow(const char* file, bool flash) {
    return show(ZKUtils::captureScreenFromFile(file), flash);
}

bool PVSnapshotLayer::snapShow(Node* node, const Rect& rect, bool flash, bool toDevicePixels) {
    return show(ZKUtils::captureScreen(node, rect, toDevicePixels), flash);
}

bool PVSnapshotLayer::snapShow(Node* node, bool flash, bool toDevicePixels) {
    return snapShow(node, Rect(), flash, toDevicePixels);
}

bool PVSnapshotLayer::show(Texture2D* texture, bool flash) {
    // A failed or empty capture leaves the layer as it was. The size test also guards the
    // divisions by tw and th below.
    if (!texture || texture->getPixelsWide() <= 0 || texture->getPixelsHigh() <= 0) return false;
    Director& director = Director::getInstance();
    const Size win = director.getWinSize();
    const Size visible = director.getVisibleSize();
    const bool portrait = win.height > win.width;
    const float tw = static_cast<float>(texture->getPixelsWide());
    const float th = static_cast<float>(texture->getPixelsHigh());
    m_photo->setTexture(texture);
    m_photo->setTextureRect(Rect(0, 0, tw, th));

    // The frame takes the photo's proportions, a little shorter (portrait) or narrower (landscape).
    const Size frameSize = m_frame->getContentSize();
    const float bw = frameSize.width, bh = frameSize.height;
    float sx, sy;
    // In portrait, a frame of 600 x 900 at width factor 1 and a photo of 600 x 1000 give sy =
    // (1000 - 15) / 900, so the frame is drawn 985 high.
    if (portrait) {
        sx = m_scaleToWidth;
        sy = (bw * m_scaleToWidth * th / tw - 15) / bh;
    } else {
        sy = m_scaleToHeight;
        sx = (bh * m_scaleToHeight * tw / th - 20) / bw;
    }
    // Undoes the shrinking of an earlier show; the end of this method sets it again if needed.
    setScale(1);
    m_frame->setScaleX(sx);
    m_frame->setScaleY(sy);
    m_frame->setPosition(win.width * 0.5f, win.height * 0.5f);
    // Read only after the frame is scaled and placed, because the positions below build on its
    // final box.
    const Rect f = m_frame->getBoundingBox();

    if (m_closeButton) {
        if (portrait) {
            m_closeButton->setAnchorPoint(Vec2(1, 1));
            m_closeButton->setPosition(f.getMaxX() - 5, f.getMaxY());
        } else {
            m_closeButton->setAnchorPoint(Vec2(0.5f, 0.5f));
            m_closeButton->setPosition(f.getMaxX() - sx * 66, f.getMaxY() - sy * 42);
        }
    }

    // The photo takes 80% of the visible width or 77.5% of the visible height: a capture 1200 wide
    // in a visible width of 600 gets 0.4 and is 480 wide.
    const float photoScale = portrait ? visible.width / tw * 0.8f : visible.height / th * 0.775f;
    m_photo->setScale(photoScale);
    m_photo->setAnchorPoint(Vec2(0.5f, 1));
    const float photoW = tw * photoScale, photoH = th * photoScale;
    // In portrait, a frame 600 wide at sx 1 and a photo 480 wide put the photo's top (600 - 16 -
    // 480) / 2 = 52 below the frame's. In landscape 40% of the spare height goes above the photo.
    const float photoTop = portrait ? f.getMaxY() - (f.size.width - sx * 16 - photoW) * 0.5f
                                    : f.getMaxY() - (f.size.height - photoH) * 0.4f;
    m_photo->setPosition(win.width * 0.5f, photoTop);
    const Rect p = m_photo->getBoundingBox();

    // Halfway between the photo's bottom and a line sy * 34 above the frame's bottom: with edges
    // at 200 and 20 and sy 1, that is (200 + 54) / 2 = 127.
    const float rowY = p.getMinY() - (p.getMinY() - (f.getMinY() + sy * 34)) * 0.5f;
    layOutButtons(f, p, rowY);

    // The whole layer shrinks, so the layout keeps its proportions: a frame 1200 high in a visible
    // height of 960 gives 0.8.
    if (f.size.width > visible.width) {
        setScale(visible.width / f.size.width);
    } else if (f.size.height > visible.height) {
        setScale(visible.height / f.size.height);
    }

    setVisible(true);
    if (flash) {
        playCameraEffect();
    } else {
        setControlVisibleEnabled(true);
    }
    return true;
}

// A single button sits 20 inside the photo's right edge. Several get equal gaps, also at both
// ends: three of width 100 under a photo 480 wide leave 180 / 4 = 45, with centres at 95, 240 and
// 385 from the photo's left edge. Hidden buttons keep their slot.
void PVSnapshotLayer::layOutButtons(const Rect& f, const Rect& p, float rowY) {
    if (m_buttons.empty()) return;
    auto width = [](const ZKSprite* b) { return b->getContentSize().width * b->getScaleX(); };
    if (m_buttons.size() == 1) {
        ZKSprite* only = m_buttons.front();
        only->setPosition(p.getMaxX() - width(only) * 0.5f - 20, rowY);
        return;
    }
    float total = 0;
    for (const ZKSprite* b : m_buttons) total += width(b);
    const float gap = (p.size.width - total) / static_cast<float>(m_buttons.size() + 1);
    float x = f.getMinX() + (f.size.width - p.size.width) * 0.5f;  // the photo's left edge
    for (ZKSprite* b : m_buttons) {
        x += gap + width(b) * 0.5f;
        b->setPosition(x, rowY);
        x += width(b) * 0.5f;
    }
}

void PVSnapshotLayer::playCameraEffect() {
    // The flash sprite is made once and reused by later shows.
    if (!m_flash) {
        const Size win = Director::getInstance().getWinSize();
        m_flash = Sprite::create(FLASH_FILE);
        if (m_flash) {
            m_flash->setPosition(win.width * 0.5f, win.height * 0.5f - getPositionY());
            m_flash->setScale(5);
            addChild(m_flash, FLASH_Z_ORDER);
        }
    }
    // This switches the layer off as well, so setEnabled(true) has to follow it.
    setControlVisibleEnabled(false);
    // The controls wait for the flash, but the preview is up: nothing behind it may take a touch.
    setEnabled(true);
    // Without a flash picture the controls come at once; no action would bring them up later.
    if (!m_flash) return onCameraEffectEnded();
    m_flash->stopAllActions();
    m_flash->setVisible(true);
    m_flash->setOpacity(255);
    // The controls appear 0.25 + 0.3 = 0.55 s after the start.
    m_flash->runAction(
        Sequence::create({FadeOut::create(0.25f), Hide::create(), DelayTime::create(0.3f),
                          CallFunc::create(this, callFn(&PVSnapshotLayer::onCameraEffectEnded))}));
}

void PVSnapshotLayer::onCameraEffectEnded() { setControlVisibleEnabled(true); }

void PVSnapshotLayer::setControlVisibleEnabled(bool on) {
    setEnabled(on);
    if (m_closeButton) {
        m_closeButton->setEnabled(on);
        m_closeButton->setVisible(on);
    }
    for (ZKSprite* button : m_buttons) {
        button->setEnabled(on);
        // A button recorded as hidden stays hidden; one without a record yet is shown.
        button->setVisible(on && recordedState(button) != BUTTON_STATE_HIDDEN);
    }
    m_frame->setVisible(on);
    m_photo->setVisible(on);
}

void PVSnapshotLayer::onButtonClick(Node* button, void*) {
    if (!button) return;
    // Told not to notify, because the next line passes the same button to the handler, which would
    // otherwise be called twice.
    if (button->getTag() == CLOSE_TAG) hide(false);
    if (m_clickTarget && m_clickHandler) (m_clickTarget->*m_clickHandler)(button);
}

// With notify the handler receives the close button, just as after a click on it; without a close
// button it is not called.
void PVSnapshotLayer::hide(bool notify) {
    setVisible(false);
    setControlVisibleEnabled(false);
    if (notify && m_closeButton && m_clickTarget && m_clickHandler)
        (m_clickTarget->*m_clickHandler)(m_closeButton);
}
