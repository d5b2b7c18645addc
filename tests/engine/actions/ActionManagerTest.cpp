// The action manager's bookkeeping of targets: what it keeps, what it lets go, with many targets.
#include <gtest/gtest.h>

#include <vector>

#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionInstants.h"
#include "engine/actions/ActionTransform.h"
#include "engine/actions/DelayTime.h"
#include "engine/base/RefPtr.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "tests/support/TestHost.h"

using namespace engine;
using testing_host::TestHost;

namespace {

class ActionManagerTest : public ::testing::Test {
protected:
    TestHost host;
    Scene* scene = nullptr;

    // The frame lets the scene become the running one, so that nodes added afterwards are live and
    // their actions step.
    void SetUp() override {
        scene = Scene::create();
        host.director().runWithScene(scene);
        host.frame();
    }
    // The scene owns the node; the returned pointer is good while it stays a child.
    Node* addNode() {
        Node* node = Node::create();
        scene->addChild(node);
        return node;
    }
};

/// Stops the actions of other nodes from inside a call-back.
struct Stopper : Ref {
    std::vector<Node*> victims;
    // Meant to run while the manager is stepping, when targets cannot simply be taken out of the
    // list being walked.
    void stopThem() {
        for (Node* n : victims) n->stopAllActions();
    }
};

}  // namespace

TEST_F(ActionManagerTest, ATargetIsKeptWhileItHasActionsAndLetGoWhenTheLastStops) {
    Node* node = addNode();
    Node* other = addNode();
    host.frame();  // the factories' references are gone
    // The count with no actions, taken after a frame so that temporary references do not spoil the
    // comparison.
    const unsigned alone = node->getReferenceCount();
    node->runAction(MoveBy::create(1, Vec2(10, 0)));
    node->runAction(RotateBy::create(1, 90));
    // Two actions add one reference: the target is held once, not once for each action.
    EXPECT_EQ(node->getReferenceCount(), alone + 1);
    node->stopAllActions();
    EXPECT_EQ(node->getReferenceCount(), alone) << "let go at once outside the step";
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    node->runAction(MoveBy::create(0.5f, Vec2(10, 0)));
    host.advance(0.6);
    EXPECT_EQ(node->getPosition(), Vec2(10, 0)) << "a target let go of takes actions again";
    EXPECT_EQ(node->getReferenceCount(), alone);

    // Stopped from a call-back inside the step: let go when the step ends.
    other->runAction(MoveBy::create(5, Vec2(10, 0)));
    RefPtr<Stopper> stopper{new Stopper()};
    // Gives up the reference that came with new, so the RefPtr is the only owner. OrderNote below
    // is handled the same way.
    stopper->release();
    stopper->victims = {other};
    // The call-back stops the other node in the middle of a step, while this node's own sequence
    // must carry on to its last move.
    node->runAction(Sequence::create({DelayTime::create(0.1f),
                                      CallFunc::create(stopper.get(), callFn(&Stopper::stopThem)),
                                      MoveBy::create(0.1f, Vec2(0, 5))}));
    host.advance(0.1);
    host.frame();
    EXPECT_EQ(other->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(other->getReferenceCount(), alone);
    other->runAction(MoveBy::create(0.1f, Vec2(0, 7)));
    host.advance(0.3);
    EXPECT_EQ(node->getPosition(), Vec2(10, 5));
    // Only y is compared, because the stopped five-second move had already shifted x a little.
    EXPECT_NEAR(other->getPositionY(), 7, 1e-4);
}

TEST_F(ActionManagerTest, ManyTargetsStoppedOneByOneLeaveTheOthersRunningInOrder) {
    std::vector<Node*> nodes;
    for (int i = 0; i < 3000; ++i) nodes.push_back(addNode());
    for (Node* n : nodes) n->runAction(MoveBy::create(1, Vec2(30, 0)));
    host.advance(0.5);
    // The even nodes stop halfway, near x = 15 of 30; the odd ones run on.
    for (size_t i = 0; i < nodes.size(); i += 2) nodes[i]->stopAllActions();
    // Restarted before the next step, right after their targets were let go of.
    for (size_t i = 0; i < nodes.size(); i += 4) nodes[i]->runAction(MoveBy::create(0.5f, Vec2(0, 8)));
    host.advance(1);
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (i % 2) {
            EXPECT_EQ(nodes[i]->getPosition(), Vec2(30, 0)) << i;
        } else {
            // A stop falls on a whole frame, hence the allowance of 0.6: this move covers 0.5 in a
            // sixtieth of a second.
            EXPECT_NEAR(nodes[i]->getPositionX(), 15, 0.6f) << i;
            // Only multiples of four were restarted: node 2 stays at height 0, node 4 rises to 8.
            EXPECT_EQ(nodes[i]->getPositionY(), i % 4 ? 0 : 8) << i;
        }
        EXPECT_EQ(nodes[i]->getNumberOfRunningActions(), 0u) << i;
    }
}

namespace {
/// Notes in a shared log when its node's call-back runs.
struct OrderNote : Ref {
    std::vector<int>* log = nullptr;
    int id = 0;
    void note() { log->push_back(id); }
};
}  // namespace

TEST_F(ActionManagerTest, TargetsStepInTheOrderTheyCameAfterMostOfThemAreLetGo) {
    std::vector<int> log;
    std::vector<RefPtr<OrderNote>> notes;
    // Gives a node a sequence that logs its id after 0.05 seconds. With the same delay everywhere,
    // the order of the log is the order in which the manager steps its targets. The notes vector
    // keeps each call-back target alive until the test ends.
    auto run = [&](Node* node, int id) {
        RefPtr<OrderNote> n{new OrderNote()};
        n->release();
        n->log = &log;
        n->id = id;
        notes.push_back(n);
        node->runAction(Sequence::create(
            {DelayTime::create(0.05f), CallFunc::create(n.get(), callFn(&OrderNote::note))}));
    };
    std::vector<Node*> nodes;
    for (int i = 0; i < 10; ++i) {
        nodes.push_back(addNode());
        run(nodes.back(), i);
    }
    // Most targets let go of one by one, outside the step, and one of them taken back.
    for (int i : {0, 1, 2, 4, 5, 7, 9}) nodes[static_cast<size_t>(i)]->stopAllActions();
    // A target that was let go of comes back at the end of the order, not in its old place: 3, 6
    // and 8 keep theirs, then come 1 and the late node 10.
    run(nodes[1], 1);
    Node* late = addNode();
    run(late, 10);
    host.advance(0.2);
    EXPECT_EQ(log, (std::vector<int>{3, 6, 8, 1, 10}));
    for (Node* n : nodes) EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionManagerTest, ATargetWithManyActionsFindsAndStopsEachOfThem) {
    Node* node = addNode();
    // These references keep the actions alive after the manager drops them, so they can still be
    // compared and asked whether they are done.
    std::vector<RefPtr<Action>> actions;
    for (int i = 0; i < 12; ++i) {
        Action* a = node->runAction(MoveBy::create(1, Vec2(1, 0)));
        // Action i gets tag 100 + i, so tags 103, 107 and 110 below are the entries 3, 7 and 10.
        a->setTag(100 + i);
        actions.emplace_back(a);
    }
    host.frame();
    EXPECT_EQ(node->getNumberOfRunningActions(), 12u);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(node->getActionByTag(100 + i), actions[static_cast<size_t>(i)].get()) << i;

    node->stopActionByTag(103);
    node->stopAction(actions[10].get());
    // Stopped by hand while listed, it no longer knows its target; taking it off still works.
    actions[7]->stop();
    node->stopAction(actions[7].get());
    // Twelve less the three taken off: one by tag, one by pointer and one that had been stopped by
    // hand first.
    EXPECT_EQ(node->getNumberOfRunningActions(), 9u);
    EXPECT_EQ(node->getActionByTag(103), nullptr);
    EXPECT_EQ(node->getActionByTag(110), nullptr);
    EXPECT_EQ(node->getActionByTag(107), nullptr);
    // The last action must still be found although three before it have left the list.
    EXPECT_EQ(node->getActionByTag(111), actions[11].get());

    host.advance(1.1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    // An action taken off early never reaches its end, so 3, 7 and 10 are not done even after
    // their full second has passed.
    for (size_t i = 0; i < actions.size(); ++i)
        EXPECT_EQ(actions[i]->isDone(), i != 3 && i != 7 && i != 10)
            << "the nine left ran to their ends, " << i;
}
