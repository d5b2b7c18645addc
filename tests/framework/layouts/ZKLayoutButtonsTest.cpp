// Buttons made of layout pictures, pressed with real touches through the engine's dispatcher.
#include <gtest/gtest.h>

#include "engine/nodes/Menu.h"
#include "engine/nodes/MenuItemImage.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "tests/framework/layouts/LayoutFixture.h"

using namespace engine;
using layouts_test::entry;
using layouts_test::LayoutTest;
using layouts_test::subSprites;
using layouts_test::text;

namespace {

class MenuTarget : public Ref {
public:
    int taps = 0;
    Ref* sender = nullptr;
    void onMenu(Ref* item) {
        ++taps;
        sender = item;
    }
};

Texture2D* shownTexture(Node* image) {
    auto* sprite = dynamic_cast<Sprite*>(image);
    return sprite && sprite->isVisible() ? sprite->getTexture() : nullptr;
}

}  // namespace

class ZKLayoutButtons : public LayoutTest {
protected:
    /// "play" (x.png, 8 × 8 at scale 4: 32 points wide) over "back" (z.png, 10 × 10 at scale 4) at
    /// the same place, added to the running scene.
    ZKLayerPList* showLayout() {
        std::string file =
            layout("buttons.plist",
                   subSprites(entry("back", text("filename", "z.png") + text("position", "{300,400}") +
                                                text("scale", "4")) +
                              entry("play", text("filename", "x.png") + text("position", "{300,400}") +
                                                text("scale", "4") + text("rotation", "10") +
                                                text("anchorPoint", "{0.25,0.5}"))));
        ZKLayerPList* layout = ZKLayerPList::create(file.c_str(), false);
        scene->addChild(layout);
        host.frame();
        return layout;
    }

    engine::RefPtr<MenuTarget> target{adopt(new MenuTarget())};

private:
    static MenuTarget* adopt(MenuTarget* t) {
        t->autorelease();
        return t;
    }
};

TEST_F(ZKLayoutButtons, APictureBecomesAMenuItemInItsPlace) {
    ZKLayerPList* layout = showLayout();
    ASSERT_NE(layout, nullptr);
    ZKSprite* play = layout->getSubSpriteByKey("play");
    ASSERT_NE(play, nullptr);
    const Vec2 anchor = play->getAnchorPoint();

    layout->convertSpriteToMenuItem("play", true, false, target.get(), objectFn(&MenuTarget::onMenu), -200);
    host.frame();
    Menu* menu = layout->getMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getParent(), layout);
    EXPECT_EQ(menu->getPosition(), Vec2(0, 0));
    EXPECT_EQ(menu->getAnchorPoint(), Vec2(0, 0));
    EXPECT_FALSE(menu->isIgnoreAnchorPointForPosition());
    EXPECT_EQ(menu->getTouchPriority(), -200);

    auto* item = dynamic_cast<MenuItemImage*>(layout->getSubNodeByKey("play"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getParent(), menu);
    EXPECT_EQ(layout->getSubSpriteByKey("play"), nullptr);
    EXPECT_EQ(layout->getSubNodeIndexByKey("play"), 1);
    EXPECT_EQ(item->getTag(), 1);
    EXPECT_EQ(item->getZOrder(), 1);
    EXPECT_EQ(item->getPosition(), Vec2(300, 400));
    EXPECT_EQ(item->getScale(), 4.0f);
    EXPECT_EQ(item->getRotation(), 10.0f);
    EXPECT_EQ(item->getAnchorPoint(), anchor);
    EXPECT_EQ(item->getDisabledImage(), nullptr);

    TextureCache& cache = TextureCache::getInstance();
    Texture2D* normal = cache.textureForKey("x.png");
    Texture2D* selected = cache.textureForKey("x_selected.png");
    ASSERT_TRUE(normal && selected);
    // Pressed, the item shows x_selected.png; lifted, the normal picture and the handler is called.
    // "back" lies under it and sees nothing of the touch.
    const Vec2 centre = item->convertToWorldSpace(Vec2(4, 4));
    host.touchDown(0, centre);
    host.frame();
    EXPECT_EQ(shownTexture(item->getSelectedImage()), selected);
    EXPECT_EQ(shownTexture(item->getNormalImage()), nullptr);
    host.touchUp(0, centre);
    host.frame();
    EXPECT_EQ(target->taps, 1);
    EXPECT_EQ(target->sender, item);
    EXPECT_EQ(shownTexture(item->getNormalImage()), normal);

    // A second conversion goes into the same menu.
    layout->convertSpriteToMenuItem("back", false, true, target.get(), objectFn(&MenuTarget::onMenu), 0);
    EXPECT_EQ(layout->getMenu(), menu);
    EXPECT_EQ(layout->getSubNodeByKey("back")->getParent(), menu);
    EXPECT_EQ(menu->getTouchPriority(), -200);
    // There is no z_disabled.png: the item has no disabled picture.
    EXPECT_EQ(static_cast<MenuItemSprite*>(layout->getSubNodeByKey("back"))->getDisabledImage(), nullptr);
    EXPECT_EQ(layout->getChildrenCount(), 1u);  // only the menu is left on the root
}

TEST_F(ZKLayoutButtons, ConvertingWhatIsNoPictureChangesNothing) {
    ZKLayerPList* layout = showLayout();
    ASSERT_NE(layout, nullptr);
    layout->convertSpriteToMenuItem("missing", true, true, target.get(), objectFn(&MenuTarget::onMenu), 0);
    EXPECT_EQ(layout->getMenu(), nullptr);
    // A picture whose file is gone cannot become an item: it stays as it is.
    layout->getSubSpriteByKey("play")->setSpriteFileName("gone.png");
    layout->convertSpriteToMenuItem("play", true, false, target.get(), objectFn(&MenuTarget::onMenu), 0);
    EXPECT_NE(layout->getSubSpriteByKey("play"), nullptr);
    EXPECT_EQ(layout->getMenu(), nullptr);
}

// A click handler on a layout picture: it swallows the touch and shows its pressed picture, also when
// set while the layout is already on screen.
TEST_F(ZKLayoutButtons, SubSpriteOnClick) {
    ZKLayerPList* layout = showLayout();
    ASSERT_NE(layout, nullptr);
    layout->setSubSpriteOnClick("back", recorder.get(), zkFn(&testing_host::Recorder::onClick), -5, nullptr,
                                nullptr);
    layout->setSubSpriteOnClick("play", recorder.get(), zkFn(&testing_host::Recorder::onTouchAble), -10,
                                "_selected", nullptr);
    layout->setSubSpriteOnClick("nothing", recorder.get(), zkFn(&testing_host::Recorder::onClick), 0, nullptr,
                                nullptr);
    ZKSprite* play = layout->getSubSpriteByKey("play");
    EXPECT_TRUE(play->isSwallowTouches());
    EXPECT_EQ(play->getTouchPriority(), -10);

    const Vec2 centre = play->convertToWorldSpace(Vec2(4, 4));
    host.touchDown(0, centre);
    host.frame();
    EXPECT_EQ(play->getSpriteFileName(), "x_selected.png");
    host.touchUp(0, centre);
    host.frame();
    EXPECT_EQ(play->getSpriteFileName(), "x.png");
    // "play" took the tap ahead of "back" and kept it.
    EXPECT_EQ(recorder->events, std::vector<std::string>{"touchAble"});

    // Outside "play" but on "back".
    const Vec2 edge = layout->getSubSpriteByKey("back")->convertToWorldSpace(Vec2(0.5f, 9.5f));
    host.tap(edge);
    EXPECT_EQ(recorder->count("click"), 1u);
}
