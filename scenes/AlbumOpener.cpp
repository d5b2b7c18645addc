/*
 * Puts a snowman on a stage of its own, photographs that stage into the album and opens the album.
 * The stage and the buttons are siblings under this layer, so a captured stage has no buttons in
 * it. A photo runs from onButtonClick() through takePhoto() to AlbumList, which stores the
 * screenshot that captureScreen() has just made.
 */
#include "scenes/AlbumOpener.h"

#include "app/services/Globals.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "framework/nodes/ZKSprite.h"
#include "framework/utils/ZKUtils.h"
#include "scenes/AlbumList.h"

using namespace engine;

namespace {
const char* const TAG = "album";
const Color4B SKY(168, 206, 236, 255);
const int MODELS = 4;
}  // namespace

Scene* AlbumOpener::scene() {
    Scene* scene = Scene::create();
    AlbumOpener* layer = create();
    if (!scene || !layer) return nullptr;
    scene->addChild(layer);
    return scene;
}

AlbumOpener* AlbumOpener::create() {
    return autoreleased(new AlbumOpener(), [](AlbumOpener* layer) { return layer->init(); });
}

bool AlbumOpener::init() {
    Director& director = Director::getInstance();
    const Size win = director.getWinSize();
    if (!initWithColor(Color4B(0, 0, 0, 0), win.width, win.height)) return false;
    const float s = TO_SCALE_WIDTH;

    m_stage = LayerColor::create(SKY, win.width, win.height);
    m_snowman = ZKSprite::create();
    if (!m_stage || !m_snowman) return false;
    m_snowman->setScale(0.8f * s);
    m_snowman->setPosition(Vec2(win.width * 0.5f, win.height * 0.45f));
    // The node tree holds the stage and the snowman; the members are plain pointers into it.
    m_stage->addChild(m_snowman);
    addChild(m_stage);
    // Needs m_snowman to exist, as showModel() loads the picture into it.
    showModel(1);

    const Vec2 origin = director.getVisibleOrigin();
    const Size visible = director.getVisibleSize();
    struct Button {
        const char* file;
        int tag;
        float x;
    };
    for (const Button& b : {Button{"button/camera.png", TAG_CAMERA, 0.35f},
                            Button{"button/snapshot/photos.png", TAG_ALBUM, 0.65f}}) {
        ZKSprite* button = ZKSprite::create(b.file);
        if (!button) return false;
        button->setTag(b.tag);
        button->setScale(s);
        // The x values are shares of the visible width: at 768 the buttons are centred at 268.8
        // and 499.2 from its left edge.
        button->setPosition(Vec2(origin.x + visible.width * b.x, origin.y + 110 * s));
        button->setSwallowTouches(true);
        button->setTouchPriority(-128);
        button->setOnClick(this, zkFn(&AlbumOpener::onButtonClick));
        addChild(button, 1);
    }
    return true;
}

void AlbumOpener::onEnterTransitionDidFinish() {
    LayerColor::onEnterTransitionDidFinish();
    // Coming back from the album ends up here as well, and without this test and m_opened the
    // album would open again at once. The test works because scene() makes this layer the scene's
    // first child, the node that AlbumList::show() remembers.
    if (AlbumList::isReturnFromAlbum(this)) {
        log::info(TAG, "back from the album");
        return;
    }
    // Still holds when the return took longer than the time isReturnFromAlbum() allows.
    if (m_opened) return;
    m_opened = true;
    AlbumList::show();
}

void AlbumOpener::showModel(int model) {
    m_model = model;
    const std::string file = "snow/model" + std::to_string(model) + "/snow.png";
    m_snowman->loadSpriteTexture(file.c_str(), false);
}

void AlbumOpener::onButtonClick(Node* node, void*) {
    if (!node) return;
    ZKUtils::playEffect("button");
    if (node->getTag() == TAG_CAMERA) {
        takePhoto();
    } else if (node->getTag() == TAG_ALBUM) {
        log::info(TAG, "opening the album");
        AlbumList::show();
    }
}

void AlbumOpener::takePhoto() {
    if (!ZKUtils::captureScreen(m_stage, true)) return;
    if (AlbumList::saveLastScreenShotToAlbum()) {
        // The count goes up inside the log call, so getPhotoCount() depends on this line staying.
        log::info(TAG, "photo %d stored", ++m_photos);
    } else {
        log::info(TAG, "the photo was not stored");
    }
    // Wraps around: 1 % 4 + 1 is 2, while 4 % 4 + 1 is 1 again. A photo that could not be stored
    // still moves the model on; a failed capture does not.
    showModel(m_model % MODELS + 1);
}
