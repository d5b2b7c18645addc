/*
 * Checks the node tree: defaults, child order, transforms, and the hooks, timers and actions that
 * follow a node on and off the stage. A node is on stage while it hangs under a running scene.
 * Adding it there enters the whole subtree and lets its timers and actions run, and taking it away
 * exits the subtree and pauses or drops that work. The tests run frames through TestHost and then
 * compare hook journals, tick counts and positions taken before and after.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/ActionTransform.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/LayerColor.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "tests/support/TestHost.h"

using namespace engine;
using testing_host::TestHost;

namespace {

/// Records its hooks into a shared journal as "name:hook".
class HookNode : public Node {
public:
    static HookNode* create(const std::string& name, std::vector<std::string>* journal) {
        // The hooks write through m_journal without a null check, so nodes have to be made here,
        // where it is set.
        auto* n = new HookNode();
        n->m_name = name;
        n->m_journal = journal;
        n->autorelease();
        return n;
    }
    void onEnter() override {
        // Written before the base call, which passes the hook on to the children, so a parent's
        // entry stands ahead of theirs.
        m_journal->push_back(m_name + ":enter");
        Node::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        m_journal->push_back(m_name + ":finished");
        Node::onEnterTransitionDidFinish();
    }
    void onExit() override {
        m_journal->push_back(m_name + ":exit");
        Node::onExit();
    }
    // Has the float parameter that scheduled methods take. The count stands still while the timer
    // is paused or gone.
    void tick(float) { ++ticks; }
    int ticks = 0;

private:
    std::string m_name;
    std::vector<std::string>* m_journal = nullptr;
};

class NodeTest : public ::testing::Test {
protected:
    std::vector<std::string> journal;  // outlives the host, which takes the scenes down
    TestHost host;
    Scene* runScene() {
        Scene* scene = Scene::create();
        host.director().runWithScene(scene);
        // runWithScene() only asks for the scene; it is running once this frame has passed, and
        // children added after that enter at once.
        host.frame();
        return scene;
    }
};

}  // namespace

TEST_F(NodeTest, DefaultsOfEachKind) {
    struct Case {
        const char* kind;
        Node* node;
        Vec2 anchor;
        Size size;
        bool ignoresAnchor;
    };
    // The three stage-sized kinds have a centred anchor but ignore it for their position, so at
    // (0, 0) their lower-left corner, not their middle, sits at the origin.
    for (const auto& c :
         std::vector<Case>{{"node", Node::create(), {0, 0}, {0, 0}, false},
                           {"scene", Scene::create(), {0.5f, 0.5f}, {768, 1024}, true},
                           {"layer", Layer::create(), {0.5f, 0.5f}, {768, 1024}, true},
                           {"color", LayerColor::create(), {0.5f, 0.5f}, {768, 1024}, true}}) {
        EXPECT_EQ(c.node->getTag(), Node::INVALID_TAG) << c.kind;
        EXPECT_EQ(c.node->getAnchorPoint(), c.anchor) << c.kind;
        EXPECT_EQ(c.node->getContentSize(), c.size) << c.kind;
        EXPECT_EQ(c.node->isIgnoreAnchorPointForPosition(), c.ignoresAnchor) << c.kind;
        EXPECT_TRUE(c.node->isVisible()) << c.kind;
    }
}

TEST_F(NodeTest, ChildrenStayInZOrderThenArrivalOrder) {
    Node* parent = Node::create();
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    Node* d = Node::create();
    parent->addChild(a, 1);
    parent->addChild(b, -1);
    parent->addChild(c, 1, 7);
    parent->addChild(d, 0, 7);
    // The z values are b -1, d 0, a 1 and c 1; a comes before c because it was added first.
    EXPECT_EQ(parent->getChildren(), (std::vector<Node*>{b, d, a, c}));
    // c was given tag 7 before d was, but d has the lower z and so is found first.
    EXPECT_EQ(parent->getChildByTag(7), d) << "first with the tag in child order";
    EXPECT_EQ(parent->getChildByTag(Node::INVALID_TAG), b) << "untagged children keep tag -1";
    a->setZOrder(1);  // re-sorting makes it the latest arrival among equals
    EXPECT_EQ(parent->getChildren(), (std::vector<Node*>{b, d, c, a}));
    d->setZOrder(5);
    EXPECT_EQ(parent->getChildren().back(), d);
    EXPECT_EQ(d->getZOrder(), 5);
}

TEST_F(NodeTest, TransformsHonourAnchorRotationAndScale) {
    Node* parent = Node::create();
    parent->setPosition(100, 100);
    Node* child = Node::create();
    child->setContentSize(Size(40, 20));
    child->setAnchorPoint(Vec2(0.5f, 0.5f));
    child->setPosition(10, 0);
    parent->addChild(child);
    // The anchor sits at the position.
    Vec2 centre = child->convertToWorldSpace(Vec2(20, 10));
    // The anchor point is (0.5 * 40, 0.5 * 20) = (20, 10). It lands on the child's position (10,
    // 0) moved by the parent's (100, 100).
    EXPECT_NEAR(centre.x, 110, 1e-4);
    EXPECT_NEAR(centre.y, 100, 1e-4);
    // Positive rotation turns clockwise: the right edge's middle goes down.
    child->setRotation(90);
    // This point lies 20 to the right of the anchor. A clockwise quarter turn puts it 20 below, at
    // (110, 100 - 20).
    Vec2 right = child->convertToWorldSpace(Vec2(40, 10));
    EXPECT_NEAR(right.x, 110, 1e-4);
    EXPECT_NEAR(right.y, 80, 1e-4);
    Vec2 back = child->convertToNodeSpace(right);
    EXPECT_NEAR(back.x, 40, 1e-3);
    EXPECT_NEAR(back.y, 10, 1e-3);
    // Bounding box through rotation and scale, in the parent's space.
    child->setScaleX(2);
    // The width of 40 doubles to 80 and stands upright after the turn, so the box is 20 by 80. Its
    // middle is at x 10 and not 110, since the parent's own position is left out.
    Rect box = child->getBoundingBox();
    EXPECT_NEAR(box.size.width, 20, 1e-3);
    EXPECT_NEAR(box.size.height, 80, 1e-3);
    EXPECT_NEAR(box.getMidX(), 10, 1e-3);
    EXPECT_FLOAT_EQ(child->getScale(), 2) << "the x scale when the two differ";
    // Ignoring the anchor puts the origin at the position, but rotation still pivots on the anchor.
    child->setRotation(0);
    child->setScale(1);
    child->ignoreAnchorPointForPosition(true);
    // With the anchor in use this corner would be at (110 - 20, 100 - 10) = (90, 90).
    Vec2 origin = child->convertToWorldSpace(Vec2(0, 0));
    EXPECT_NEAR(origin.x, 110, 1e-4);
    EXPECT_NEAR(origin.y, 100, 1e-4);
}

TEST_F(NodeTest, AddingToARunningParentEntersAtOnceAndRemovalExits) {
    Scene* scene = runScene();
    HookNode* parent = HookNode::create("parent", &journal);
    HookNode* child = HookNode::create("child", &journal);
    parent->addChild(child);
    EXPECT_TRUE(journal.empty()) << "nothing runs off-stage";
    scene->addChild(parent);
    // The whole subtree enters before any node in it is told that the transition has finished, so
    // a finished hook can count on its children having entered.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"parent:enter", "child:enter", "parent:finished", "child:finished"}));
    EXPECT_TRUE(child->isRunning());
    journal.clear();
    scene->removeChild(parent);
    EXPECT_EQ(journal, (std::vector<std::string>{"parent:exit", "child:exit"}));
    EXPECT_FALSE(child->isRunning());
}

TEST_F(NodeTest, RemovalWithoutCleanupKeepsPausedWorkWithCleanupStopsIt) {
    Scene* scene = runScene();
    for (bool cleanup : {false, true}) {
        HookNode* node = HookNode::create("n", &journal);
        scene->addChild(node);
        node->schedule(scheduleFn(&HookNode::tick), 0);
        node->runAction(MoveBy::create(10, Vec2(100, 0)));
        host.frames(5);
        int ticks = node->ticks;
        float x = node->getPositionX();
        EXPECT_GT(ticks, 0);
        EXPECT_GT(x, 0);
        // Removal drops the scene's reference and the node is still used afterwards, so the test
        // holds one of its own until the scene has the node again.
        node->retain();
        node->removeFromParent(cleanup);
        host.frames(5);
        EXPECT_EQ(node->ticks, ticks) << "off-stage work is paused, cleanup " << cleanup;
        EXPECT_EQ(node->getPositionX(), x);
        // Without cleanup the action is only paused and still counted; with cleanup it is gone, so
        // adding the node again cannot bring it back.
        EXPECT_EQ(node->getNumberOfRunningActions(), cleanup ? 0u : 1u);
        scene->addChild(node);
        node->release();
        host.frames(5);
        if (cleanup) {
            EXPECT_EQ(node->ticks, ticks) << "cleanup stopped the timer";
            EXPECT_EQ(node->getPositionX(), x);
        } else {
            EXPECT_GT(node->ticks, ticks) << "re-entry resumes the timer";
            EXPECT_GT(node->getPositionX(), x);
        }
        // Takes the node out so that the next round does not run with this one still in the scene.
        node->removeFromParent();
    }
}

TEST_F(NodeTest, WorkStartedOffStageWaitsForTheStage) {
    Scene* scene = runScene();
    HookNode* node = HookNode::create("n", &journal);
    // Both the timer and the action are started while the node has no parent; they must be kept
    // and not run until it is on stage.
    node->schedule(scheduleFn(&HookNode::tick), 0);
    node->runAction(MoveBy::create(1, Vec2(60, 0)));
    host.frames(10);
    EXPECT_EQ(node->ticks, 0);
    EXPECT_EQ(node->getPositionX(), 0);
    // Nothing is scheduled again here, so any ticks and movement from now on come from the work
    // started earlier.
    scene->addChild(node);
    host.frames(10);
    EXPECT_GT(node->ticks, 0);
    EXPECT_GT(node->getPositionX(), 0);
}

TEST_F(NodeTest, AChildCanRemoveASiblingDuringExit) {
    Scene* scene = runScene();
    struct Remover : Node {
        Node* victim = nullptr;
        void onExit() override {
            // Changes the parent's list of children while the parent is passing the exit hook
            // along it. The remover was added first, so the victim is still ahead in that pass,
            // which must cope with its disappearance.
            if (victim) victim->removeFromParent();
            Node::onExit();
        }
    };
    Node* parent = Node::create();
    auto* remover = new Remover();
    remover->autorelease();
    Node* victim = Node::create();
    remover->victim = victim;
    parent->addChild(remover);
    parent->addChild(victim);
    scene->addChild(parent);
    scene->removeChild(parent);
    // Only the remover is left, and it must have completed its own exit even though its hook
    // changed the list.
    EXPECT_EQ(parent->getChildrenCount(), 1u);
    EXPECT_FALSE(remover->isRunning());
}
