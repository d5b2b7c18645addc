/*
 * Shows an animated bird on a branch and steps through its animations by tapping. init builds the
 * picture, bird, labels and touch handling, then starts the first entry of `SHOWN`. Each finished
 * tap calls play with the next index, which is kept in `m_playing`. The table supplies both the
 * animation name and the title on screen.
 */
#include "scenes/SkeletonViewer.h"

#include <algorithm>
#include <string>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/nodes/LabelTTF.h"
#include "engine/nodes/Sprite.h"
#include "framework/nodes/ZKSkeletonAnimation.h"

using namespace engine;

namespace {
constexpr const char* TAG = "skeleton";
constexpr float MIX = 0.2f;
const Color3B INK(42, 56, 102);

struct Shown {
    const char* animation;
    const char* title;
};
constexpr Shown SHOWN[SkeletonViewer::ANIMATION_COUNT] = {
    {"bird1", "bird1: hop onto the branch"},
    {"bird2", "bird2: resting on the branch"},
    {"bird3", "bird3: hit by a snowball"},
};
}  // namespace

Scene* SkeletonViewer::scene() {
    SkeletonViewer* viewer = create();
    if (!viewer) return nullptr;
    Scene* scene = Scene::create();
    scene->addChild(viewer);
    return scene;
}

SkeletonViewer* SkeletonViewer::create() {
    return autoreleased(new SkeletonViewer(), [](SkeletonViewer* v) { return v->init(); });
}

bool SkeletonViewer::init() {
    const Size win = Director::getInstance().getWinSize();
    const Vec2 origin = Director::getInstance().getVisibleOrigin();
    const Size visible = Director::getInstance().getVisibleSize();
    if (!initWithColor(Color4B(0xDD, 0xF1, 0xFC, 255), win.width, win.height)) return false;
    Sprite* background = Sprite::create(BACKGROUND);
    Sprite* branch = Sprite::create(BRANCH);
    m_bird = ZKSkeletonAnimation::createWithFile(SKELETON, ATLAS, 1);
    // All three are checked before any is used or added; if one is missing init fails and scene()
    // returns null.
    if (!background || !branch || !m_bird) {
        log::error(TAG, "cannot show the viewer without %s, %s and %s", BACKGROUND, BRANCH, SKELETON);
        return false;
    }
    // The winter picture covers the visible area, whatever its shape.
    const Size picture = background->getContentSize();
    // The larger ratio wins, so no edge stays bare: a 1024 x 1024 picture in a 768 x 1024 view
    // gives 0.75 horizontally and 1 vertically, and scale 1 lets the sides run over.
    background->setScale(std::max(visible.width / picture.width, visible.height / picture.height));
    background->setPosition(origin + Vec2(visible.width / 2, visible.height / 2));
    addChild(background);

    // The bird stands on the branch: its feet are 36 points below its root.
    const Vec2 perch = origin + Vec2(visible.width / 2, visible.height * 0.42f);
    // The branch grows in from the left edge, as from a tree off the screen.
    branch->setAnchorPoint(Vec2(0, 0.5f));
    // The feet offset grows with the bird's scale, while the 10 points below it do not: at scale 1
    // the branch's middle line lies 46 points under the perch.
    branch->setPosition(Vec2(origin.x - 24, perch.y - 36 * BIRD_SCALE - 10));
    addChild(branch);
    m_bird->setSkin("bird");
    // Follows setSkin so that the slots take up the attachments of the skin just chosen.
    m_bird->setSlotsToSetupPose();
    m_bird->setScale(BIRD_SCALE);
    m_bird->setPosition(perch);
    // A soft change between the calm ones; the snowball strikes at once.
    for (const Shown& from : SHOWN)
        for (const char* to : {"bird1", "bird2"})
            if (from.animation != std::string(to)) m_bird->setMix(from.animation, to, MIX);
    addChild(m_bird);

    m_label = LabelTTF::create("", "Arial", 40);
    if (m_label) {
        m_label->setColor(INK);
        m_label->setPosition(origin + Vec2(visible.width / 2, visible.height - 70));
        addChild(m_label);
    }
    if (LabelTTF* hint = LabelTTF::create("tap for the next one", "Arial", 26)) {
        hint->setColor(INK);
        hint->setPosition(origin + Vec2(visible.width / 2, visible.height - 118));
        addChild(hint);
    }
    setTouchMode(TouchMode::OneByOne);
    setTouchEnabled(true);
    // Comes after the bird and the label are made, as play uses both.
    play(0);
    log::info(TAG, "%s", "skeleton viewer ready");
    return true;
}

void SkeletonViewer::play(int index) {
    if (index < 0 || index >= ANIMATION_COUNT) return;
    m_playing = index;
    // Every one loops, so the chosen animation can be watched over and over.
    m_bird->playAnimation(SHOWN[index].animation, true, 0);
    if (m_label) m_label->setString(SHOWN[index].title);
    log::info(TAG, "playing %s", SHOWN[index].animation);
}

// Claims every touch; a touch refused here would not reach onTouchEnded.
bool SkeletonViewer::onTouchBegan(Touch*) { return true; }

// The remainder brings the last index back to 0.
void SkeletonViewer::onTouchEnded(Touch*) { play((m_playing + 1) % ANIMATION_COUNT); }
