/*
 * Checks how a Menu claims touches and turns a press into a call on its item's target. The fixture
 * puts a swallowing layer and a one-item menu into a running scene, and the tests send touches
 * through host. A completed press lands in target->pressed and a touch the menu declines raises
 * behind->began, so most tests read the two together. makeMenu resets both, which is why it runs
 * after target and the layer exist. The last tests cover a menu that leaves the scene during a
 * press and pictures that are missing or replaced.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "NodesFixture.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/MenuItemImage.h"
#include "engine/nodes/MenuItemSprite.h"
#include "engine/nodes/Sprite.h"

using namespace engine;

namespace {

/// Records what its handler receives.
class Target : public Ref {
public:
    void onPress(Ref* sender) { pressed.push_back(sender); }
    void onPressRemoveMenu(Ref* sender) {
        pressed.push_back(sender);
        // The sender is the pressed item and its parent is the menu, so the menu leaves the tree
        // while its own handler call is still running.
        static_cast<Node*>(sender)->getParent()->removeFromParent();
    }
    std::vector<Ref*> pressed;
};

/// A swallowing layer behind the menu that sees every touch the menu does not claim.
class Behind : public Layer {
public:
    static Behind* create() {
        auto* layer = new Behind();
        layer->init();
        layer->setTouchMode(TouchMode::OneByOne);
        layer->setTouchEnabled(true);
        // Hands the reference from new to the autorelease pool, so the scene's addChild is what
        // keeps the layer.
        layer->autorelease();
        return layer;
    }
    bool onTouchBegan(Touch*) override {
        ++began;
        return true;
    }
    int began = 0;
};

}  // namespace

class Menus : public NodesTest {
protected:
    void SetUp() override {
        // Held by the reference from new until TearDown releases it, so it outlives each menu a
        // test builds.
        target = new Target();
        scene = Scene::create();
        behind = Behind::create();
        scene->addChild(behind);
        makeMenu();
        show(scene);
    }
    /// A fresh menu holding one 64 x 64 item at (300, 300) (268…332 in the menu's space).
    void makeMenu() {
        // Null on the first call from SetUp. Later calls detach the previous menu with its holder,
        // or its item would still answer touches at the same place.
        if (holder) holder->removeFromParent();
        target->pressed.clear();
        behind->began = 0;
        // A plain node between scene and menu, which gives the tests an ancestor to hide and a
        // parent to search after the menu is gone.
        holder = Node::create();
        scene->addChild(holder);
        normal = Sprite::createWithTexture(solidTexture("normal", {0, 0, 255, 255}, 64, 64));
        selected = Sprite::createWithTexture(solidTexture("selected", {255, 0, 0, 255}, 64, 64));
        disabled = Sprite::createWithTexture(solidTexture("disabled", {90, 90, 90, 255}, 64, 64));
        item = MenuItemSprite::create(normal, selected, disabled, target, objectFn(&Target::onPress));
        item->setPosition(Vec2(300, 300));
        menu = Menu::createWithItems({item});
        // The tag lets a test look for the menu through holder without using the menu pointer.
        menu->setTag(3100);
        holder->addChild(menu);
    }
    void TearDown() override { target->release(); }

    Target* target = nullptr;
    Scene* scene = nullptr;
    Behind* behind = nullptr;
    Node* holder = nullptr;
    Sprite *normal = nullptr, *selected = nullptr, *disabled = nullptr;
    MenuItemSprite* item = nullptr;
    Menu* menu = nullptr;
};

TEST_F(Menus, ReleaseOnTheItemActivatesIt) {
    EXPECT_EQ(menu->getTouchPriority(), Menu::DEFAULT_TOUCH_PRIORITY);
    // 10 points off the centre on both axes, well inside 268…332, so the hit does not depend on
    // touching the exact middle.
    host.touchDown(0, Vec2(310, 290));
    EXPECT_TRUE(item->isSelected());
    EXPECT_TRUE(selected->isVisible());
    EXPECT_FALSE(normal->isVisible());
    EXPECT_EQ(menu->getSelectedItem(), item);
    EXPECT_TRUE(target->pressed.empty());  // pressing is not activating
    host.frame();
    host.touchMove(0, Vec2(320, 300));
    host.touchUp(0, Vec2(320, 300));
    ASSERT_EQ(target->pressed.size(), 1u);
    // The handler is given the item itself, not the menu.
    EXPECT_EQ(target->pressed[0], item);
    EXPECT_FALSE(item->isSelected());
    EXPECT_TRUE(normal->isVisible());
    EXPECT_FALSE(selected->isVisible());
    EXPECT_EQ(behind->began, 0);  // the menu swallowed it
}

TEST_F(Menus, OnlyAReleaseOnTheItemCounts) {
    struct Step {
        enum { Move, Up, Cancel } kind;
        Vec2 at;
        // The expected state straight after the step, before the next frame runs.
        bool selectedAfter;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        size_t activations;
    };
    // OFF lies 68 points beyond the item's right edge at 332.
    const Vec2 ON(300, 300), OFF(400, 300);
    const std::vector<Case> cases = {
        {"slide off and lift", {{Step::Move, OFF, false}, {Step::Up, OFF, false}}, 0},
        {"slide off and back", {{Step::Move, OFF, false}, {Step::Move, ON, true}, {Step::Up, ON, false}}, 1},
        {"lift off without a move", {{Step::Up, OFF, false}}, 0},
        {"cancelled", {{Step::Cancel, ON, false}}, 0},
    };
    for (const Case& c : cases) {
        target->pressed.clear();
        // All cases share one menu, so each must end its touch completely for the next press to be
        // accepted.
        host.touchDown(0, ON);
        ASSERT_TRUE(item->isSelected()) << c.name;
        for (const Step& s : c.steps) {
            if (s.kind == Step::Move) host.touchMove(0, s.at);
            if (s.kind == Step::Up) host.touchUp(0, s.at);
            if (s.kind == Step::Cancel) host.cancelAllTouches();
            EXPECT_EQ(item->isSelected(), s.selectedAfter) << c.name;
            host.frame();
        }
        EXPECT_EQ(target->pressed.size(), c.activations) << c.name;
        EXPECT_EQ(menu->getSelectedItem(), nullptr) << c.name;
        // Not reset between cases, so a zero here also covers the cases before.
        EXPECT_EQ(behind->began, 0) << c.name;
    }
}

TEST_F(Menus, ClaimsOnlyTouchesOnEnabledVisibleItems) {
    struct Case {
        const char* name;
        // Run after makeMenu. The lambdas reach item, menu and holder through the fixture, so they
        // act on the fresh objects and not on those that existed when the table was built.
        std::function<void()> setup;
        Vec2 touch;
        bool claimed;
    };
    // The item spans 268…332, so x 330 hits and x 340 misses by 8. At scale 2 the box is 128 wide,
    // 236…364, and takes in x 360. With the menu moved by 100 it spans 368…432, so x 400 hits and
    // x 300 misses.
    const std::vector<Case> cases = {
        {"on the item", [] {}, Vec2(330, 270), true},
        {"beside the item", [] {}, Vec2(340, 300), false},
        {"item disabled", [&] { item->setEnabled(false); }, Vec2(300, 300), false},
        {"item hidden", [&] { item->setVisible(false); }, Vec2(300, 300), false},
        {"menu hidden", [&] { menu->setVisible(false); }, Vec2(300, 300), false},
        {"an ancestor hidden", [&] { holder->setVisible(false); }, Vec2(300, 300), false},
        {"menu disabled", [&] { menu->setEnabled(false); }, Vec2(300, 300), false},
        {"empty menu", [&] { menu->removeAllChildren(); }, Vec2(300, 300), false},
        // The hit rectangle is the item's bounding box in the menu's space, scale included.
        {"scaled item, inside its box", [&] { item->setScale(2); }, Vec2(360, 300), true},
        {"menu moved, item with it", [&] { menu->setPosition(Vec2(100, 0)); }, Vec2(400, 300), true},
        {"menu moved, old place", [&] { menu->setPosition(Vec2(100, 0)); }, Vec2(300, 300), false},
    };
    for (const Case& c : cases) {
        makeMenu();
        c.setup();
        host.touchDown(0, c.touch);
        // The layer swallows whatever reaches it, so a touch counts on exactly one side: 0 here if
        // the menu claimed it, 1 if not.
        EXPECT_EQ(behind->began, c.claimed ? 0 : 1) << c.name;
        EXPECT_EQ(item->isSelected(), c.claimed) << c.name;
        host.touchUp(0, c.touch);
        EXPECT_EQ(target->pressed.size(), c.claimed ? 1u : 0u) << c.name;
        host.frame();
    }
}

TEST_F(Menus, DisabledItemShowsItsDisabledPicture) {
    item->setEnabled(false);
    EXPECT_TRUE(disabled->isVisible());
    EXPECT_FALSE(normal->isVisible());
    // Called directly, without a touch, to show that the item itself refuses while disabled and
    // does not rely on the menu's hit test.
    item->activate();
    EXPECT_TRUE(target->pressed.empty());
    item->setEnabled(true);
    EXPECT_TRUE(normal->isVisible());
    EXPECT_FALSE(disabled->isVisible());
}

TEST_F(Menus, PriorityDecidesWhoIsAskedFirst) {
    // Lower values are asked first. Even at -127 the layer comes after a menu with the default
    // priority.
    behind->setTouchPriority(-127);
    host.tap(Vec2(300, 300));
    EXPECT_EQ(target->pressed.size(), 1u);
    EXPECT_EQ(behind->began, 0);
    menu->setTouchPriority(-126);  // now behind the layer, which swallows everything
    host.tap(Vec2(300, 300));
    // Still the one press from the first tap, as the list is not cleared in between.
    EXPECT_EQ(target->pressed.size(), 1u);
    EXPECT_EQ(behind->began, 1);
}

TEST_F(Menus, HandlerMayRemoveTheMenu) {
    item->setTarget(target, objectFn(&Target::onPressRemoveMenu));
    host.tap(Vec2(300, 300));
    EXPECT_EQ(target->pressed.size(), 1u);
    // Searched by tag because the menu object may be gone once its parent has let go of it.
    EXPECT_EQ(holder->getChildByTag(3100), nullptr);
    host.tap(Vec2(300, 300));  // nothing left to press
    EXPECT_EQ(target->pressed.size(), 1u);
    EXPECT_EQ(behind->began, 1);
}

TEST_F(Menus, ExitWhilePressedForgetsThePress) {
    host.touchDown(0, Vec2(300, 300));
    ASSERT_TRUE(item->isSelected());
    // Holds the menu across the removal, which drops the parent's reference, so it can be added
    // again below.
    RefPtr<Menu> keep(menu);
    menu->removeFromParent(false);
    EXPECT_FALSE(item->isSelected());
    // The finger lifts when the menu is no longer in the scene, and this must not count as a
    // press.
    host.touchUp(0, Vec2(300, 300));
    EXPECT_TRUE(target->pressed.empty());
    holder->addChild(menu);
    // A normal tap works after the return, so the interrupted touch left nothing behind that
    // blocks a new one.
    host.tap(Vec2(300, 300));
    EXPECT_EQ(target->pressed.size(), 1u);
}

TEST_F(Menus, ImagesFromFilesAndReplacedPictures) {
    std::string folder = std::string(FROSTBUD_BINARY_DIR) + "/menu-test-" +
                         std::to_string(getpid());  // tests run in parallel processes
    std::filesystem::create_directories(folder);
    RefPtr<Image> picture = Image::make(40, 20, nullptr, false);
    ASSERT_TRUE(picture->save(folder + "/play.png"));
    // Only play.png was written, so the second path names a file that does not exist.
    MenuItemImage* play = MenuItemImage::create(folder + "/play.png", folder + "/play_selected.png", target,
                                                objectFn(&Target::onPress));
    ASSERT_NE(play, nullptr);  // a missing pressed picture is left out
    EXPECT_EQ(play->getSelectedImage(), nullptr);
    EXPECT_EQ(play->getContentSize(), Size(40, 20));
    // With no pressed picture to switch to, the normal one has to stay visible or the item would
    // vanish under the finger.
    play->selected();
    EXPECT_TRUE(play->getNormalImage()->isVisible());
    // The normal picture is required: without it there is no item at all.
    EXPECT_EQ(MenuItemImage::create(folder + "/missing.png", ""), nullptr);

    // Replacing the normal picture: the old one goes, the size follows the new one.
    Sprite* larger = Sprite::createWithTexture(solidTexture("larger", {0, 255, 0, 255}, 100, 50));
    // Keeps the replaced picture alive so its parent can still be asked for afterwards.
    RefPtr<Node> old(item->getNormalImage());
    item->setNormalImage(larger);
    EXPECT_EQ(old->getParent(), nullptr);
    EXPECT_EQ(item->getNormalImage(), larger);
    EXPECT_EQ(item->getContentSize(), Size(100, 50));
    // The new box spans 250…350 by 275…325, while the old one ended at x 332.
    host.tap(Vec2(345, 320));  // inside the new 100 x 50 box around (300, 300), outside the old one
    EXPECT_EQ(target->pressed.size(), 1u);
}
