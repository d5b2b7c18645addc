/*
 * Follows notifications through the shared NotificationCenter and checks who is called, in what
 * order, and what happens when the observers change in the middle of a post. A Listener appends
 * its name and the object's text to g_calls, then runs an optional action, through which a test
 * removes, adds or destroys observers while the post is under way. The centre outlives each test,
 * so every test has to leave it without observers, and TearDown checks that.
 */
#include "engine/platform/NotificationCenter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Values.h"

using namespace engine;

namespace {

// One list for all listeners, so it shows the order of calls across them.
std::vector<std::string> g_calls;

class Listener : public Ref {
public:
    explicit Listener(std::string name) : m_name(std::move(name)) {}
    // Takes the listener out of the centre before its memory goes. The tests that destroy a
    // listener during a post depend on this.
    ~Listener() override { NotificationCenter::getInstance().removeAllObservers(this); }

    // Records "a:relay" for a String object with that text and "a:-" when the object is null or of
    // another type.
    void onNotice(Ref* object) {
        auto* text = dynamic_cast<String*>(object);
        g_calls.push_back(m_name + ":" + (text ? text->getText() : "-"));
        // Comes last because the action may drop the final reference to this listener; no member
        // is read after it.
        if (m_action) m_action();
    }

    std::function<void()> m_action;

private:
    std::string m_name;
};

class NotificationCenterTest : public ::testing::Test {
protected:
    void SetUp() override { g_calls.clear(); }
    // Releasing the listeners first lets their destructors unregister whatever a test left behind,
    // so the count is taken when none should remain.
    void TearDown() override {
        for (auto* l : m_owned) l->release();
        AutoreleasePool::getInstance().drain();
        EXPECT_EQ(m_center.observerCount(), 0u);
    }
    // The reference that comes with new belongs to m_owned and is given back in TearDown, so a
    // test must not release these listeners itself.
    Listener* make(const std::string& name) {
        m_owned.push_back(new Listener(name));
        return m_owned.back();
    }
    void observe(Listener* l, const std::string& name, Ref* sender = nullptr) {
        m_center.addObserver(l, objectFn(&Listener::onNotice), name, sender);
    }

    NotificationCenter& m_center = NotificationCenter::getInstance();
    std::vector<Listener*> m_owned;
};

TEST_F(NotificationCenterTest, DeliversByNameAndSender) {
    Listener* a = make("a");
    Listener* b = make("b");
    Listener* c = make("c");
    String* sender = String::create("relay");
    sender->retain();
    observe(a, "shell");
    observe(a, "shell");  // ignored
    observe(b, "shell", sender);
    observe(c, NotificationCenter::FOREGROUND);

    m_center.postNotification("shell", sender);
    m_center.postNotification("shell", nullptr);
    m_center.postNotification(NotificationCenter::FOREGROUND);
    m_center.postNotification("nobody");
    // The first post reaches both observers of "shell". The second has no sender, so b, which
    // asked for one sender, is passed over. "nobody" has no observer and adds nothing.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a:relay", "b:relay", "a:-", "c:-"}));

    g_calls.clear();
    m_center.removeObserver(a, "shell");
    EXPECT_FALSE(m_center.hasObserver(a, "shell"));
    m_center.postNotification("shell", sender);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"b:relay"}));
    EXPECT_EQ(m_center.removeAllObservers(b), 1);
    EXPECT_EQ(m_center.removeAllObservers(c), 1);
    sender->release();
}

TEST_F(NotificationCenterTest, RemovalDuringAPostTakesEffectAtOnce) {
    Listener* first = make("first");
    Listener* second = make("second");
    Listener* third = make("third");
    observe(first, "n");
    observe(second, "n");
    observe(third, "n");
    // The first removes itself and the third; the second adds a newcomer.
    Listener* late = make("late");
    first->m_action = [&] {
        m_center.removeObserver(first, "n");
        m_center.removeObserver(third, "n");
    };
    second->m_action = [&] { observe(late, "n"); };

    m_center.postNotification("n");
    // The third loses its turn because it was removed before the post got to it, and the newcomer
    // is not called until the next post.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"first:-", "second:-"}));
    g_calls.clear();
    second->m_action = nullptr;
    m_center.postNotification("n");
    EXPECT_EQ(g_calls, (std::vector<std::string>{"second:-", "late:-"}));
    m_center.removeAllObservers(second);
    m_center.removeAllObservers(late);
}

TEST_F(NotificationCenterTest, ObserverDestroyedByAnEarlierOneIsNotCalled) {
    Listener* killer = make("killer");
    // This listener and the next are made without make(), because their only reference is dropped
    // during the post and TearDown would release them a second time.
    auto* victim = new Listener("victim");  // removes itself in its destructor
    auto* self = new Listener("self");
    observe(killer, "n");
    observe(victim, "n");
    observe(self, "n");
    killer->m_action = [&] { victim->release(); };
    // Dropping its last reference inside its own handler is safe too.
    self->m_action = [&] { self->release(); };

    m_center.postNotification("n");
    EXPECT_EQ(g_calls, (std::vector<std::string>{"killer:-", "self:-"}));
    m_center.removeAllObservers(killer);
}

}  // namespace
