#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "framework/nodes/ZKBase.h"
#include "framework/nodes/ZKLayer.h"
#include "framework/nodes/ZKSprite.h"
#include "tests/support/TestHost.h"

namespace testing_host {

/// The target of a node's callbacks: writes down what it is told, one word per call.
class Recorder : public engine::Ref {
public:
    std::vector<std::string> events;
    std::vector<ZKTouchEvent> moves;  // copies of the will-move-to and moving records
    bool allowMove = true;
    bool fixX = false;
    float fixedX = 0;

    void onTouchAble(engine::Node*, void*) { events.push_back("touchAble"); }
    void onClick(engine::Node*, void*) { events.push_back("click"); }
    void onDblClick(engine::Node*, void*) { events.push_back("dblClick"); }
    bool onWillMoveTo(engine::Node*, void* data) {
        auto* event = static_cast<ZKTouchEvent*>(data);
        if (fixX) event->x = fixedX;
        moves.push_back(*event);
        return allowMove;
    }
    void onMoving(engine::Node*, void*) { events.push_back("moving"); }
    void onMoveEnded(engine::Node*, void*) { events.push_back("moveEnded"); }
    void onTouchEnded(engine::Node*, void*) { events.push_back("touchEnded"); }
    void onTouchCancelled(engine::Node*, void*) { events.push_back("touchCancelled"); }
    void onSelected(engine::Node*) { events.push_back("selected"); }

    size_t count(const std::string& event) const {
        size_t n = 0;
        for (const std::string& e : events) n += e == event;
        return n;
    }
};

/// A running scene in the fixed-step host; nodes added to it are registered for touches at once.
class SceneTest : public ::testing::Test {
protected:
    explicit SceneTest(engine::Size frame = engine::Size(768, 1024)) : host(frame) {
        scene = engine::Scene::create();
        host.director().runWithScene(scene);
        host.frame();
    }
    ~SceneTest() override { engine::AutoreleasePool::getInstance().drain(); }

    /// A picture-less sprite of a given size, centred on `centre`.
    ZKSprite* box(const engine::Vec2& centre, const engine::Size& size = engine::Size(100, 100)) {
        ZKSprite* sprite = ZKSprite::create();
        sprite->setContentSize(size);
        sprite->setPosition(centre);
        return sprite;
    }

    // The recorder outlives the host, whose end takes the nodes down.
    engine::RefPtr<Recorder> recorder{adopt(new Recorder())};
    TestHost host;
    engine::Scene* scene = nullptr;

private:
    static Recorder* adopt(Recorder* r) {
        r->autorelease();
        return r;
    }
};

}  // namespace testing_host
