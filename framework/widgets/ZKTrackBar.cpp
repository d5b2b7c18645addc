/*
 * Lays out evenly spaced page dots from two pictures and marks one by hiding its dot and showing
 * the highlight in the same place. New pictures or a new count take every child down and build the
 * row again, with the highlight hidden. A selection therefore has to be applied after a rebuild,
 * as setCount and clone do.
 */
#include "framework/widgets/ZKTrackBar.h"

#include "engine/base/Log.h"
#include "framework/nodes/ZKSprite.h"

using namespace engine;

namespace {
const char* const TAG = "ZKUtils";
const int HIGHLIGHT_TAG = -1;
}  // namespace

ZKTrackBar* ZKTrackBar::create() {
    return autoreleased(new ZKTrackBar(), [](ZKTrackBar* bar) { return bar->init(); });
}

bool ZKTrackBar::init() {
    if (!ZKLayer::init()) return false;
    ignoreAnchorPointForPosition(false);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

void ZKTrackBar::setSpriteFile(const char* normal, const char* selected, float scale, float spacing) {
    m_normalFile = normal ? normal : "";
    m_selectedFile = selected ? selected : "";
    // Only null counts as not given here; an empty normal name is stopped separately in
    // recreateSprites.
    m_hasFiles = normal && selected;
    m_dotScale = scale;
    m_spacing = spacing;
    recreateSprites();
}

void ZKTrackBar::setCount(int n) {
    if (n <= 0) return;
    m_count = n;
    recreateSprites();
    setSelectIndex(1);
}

void ZKTrackBar::setSelectIndex(int i) {
    if (i < 0 || i >= m_count) return;
    // Without this check the initial −1 would match the highlight's own tag and show it before it
    // is placed. Showing the old dot before hiding the new one keeps a repeated choice of the same
    // dot right.
    if (m_selectedIndex >= 0)
        if (Node* previous = getChildByTag(m_selectedIndex)) previous->setVisible(true);
    Node* dot = getChildByTag(i);
    if (m_highlight && dot) {
        m_highlight->setPosition(dot->getPosition());
        m_highlight->setVisible(true);
    }
    m_selectedIndex = i;
    if (dot) dot->setVisible(false);
}

void ZKTrackBar::recreateSprites() {
    removeAllChildren(true);
    m_highlight = nullptr;
    if (m_count < 1 || m_normalFile.empty()) return;
    if (!m_hasFiles) {
        // Without the highlight's picture the dots could not be spaced: nothing is built.
        if (!m_loggedMissingFile)
            log::debug(TAG, "%s: %s", "recreateSprites", "track bar without a selected picture");
        m_loggedMissingFile = true;
        return;
    }
    m_highlight = ZKSprite::create(m_selectedFile.c_str());
    if (!m_highlight) {
        log::debug(TAG, "%s: %s", "recreateSprites", "cannot load the track bar's selected picture");
        return;
    }
    // The scale comes before the size is measured, because the bounding box includes it and that
    // size spaces the dots.
    m_highlight->setScale(m_dotScale);
    m_highlight->setAnchorPoint(Vec2(0, 0));
    m_highlight->setVisible(false);
    addChild(m_highlight.get(), 1, HIGHLIGHT_TAG);
    const Size size = m_highlight->getBoundingBox().size;
    // Five dots 10 wide with gaps of 4 give 66; dot i starts at 14 × i, so the last covers 56 to
    // 66.
    setContentSize(Size(float(m_count) * size.width + float(m_count - 1) * m_spacing, size.height));
    for (int i = 0; i < m_count; ++i) {
        ZKSprite* dot = ZKSprite::create(m_normalFile.c_str());
        if (!dot) continue;  // the sprite logged the missing picture; the other dots keep their places
        dot->setScale(m_dotScale);
        dot->setAnchorPoint(Vec2(0, 0));
        dot->setPosition(float(i) * (size.width + m_spacing), 0);
        addChild(dot, 0, i);
    }
}

ZKBase* ZKTrackBar::clone(bool, bool) {
    ZKTrackBar* copy = create();
    if (!copy) return nullptr;
    copyProperties(this, copy, true);
    copy->m_normalFile = m_normalFile;
    copy->m_selectedFile = m_selectedFile;
    copy->m_hasFiles = m_hasFiles;
    copy->m_dotScale = m_dotScale;
    copy->m_spacing = m_spacing;
    copy->m_count = m_count;
    copy->recreateSprites();
    copy->setSelectIndex(m_selectedIndex);
    return copy;
}
