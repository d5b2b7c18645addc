/*
 * Checks that KeypadDispatcher delivers back and menu keys in registration order and copes with
 * delegates that change the list while a key is being delivered. Probes write each call to a
 * shared journal and may then run a hook, which is where the tests add or remove delegates
 * mid-delivery. Reference counts show when the dispatcher takes and drops its hold.
 */
#include "engine/input/KeypadDispatcher.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/base/RefPtr.h"

using namespace engine;
using ::testing::ElementsAre;

namespace {

struct KeyProbe : Ref, KeypadDelegate {
    KeyProbe(std::string name, std::vector<std::string>& journal)
        : m_name(std::move(name)), m_journal(journal) {}
    ~KeyProbe() override {
        if (m_deaths) ++*m_deaths;
    }
    static RefPtr<KeyProbe> make(std::string name, std::vector<std::string>& journal) {
        RefPtr<KeyProbe> probe(new KeyProbe(std::move(name), journal));
        // The new object starts with one reference and RefPtr adds another. Dropping the first
        // leaves the handle as sole owner, so a count of 2 later means one registration.
        probe->release();
        return probe;
    }
    void keyBackClicked() override { note("back"); }
    void keyMenuClicked() override { note("menu"); }
    void note(const char* key) {
        // Noted before the hook runs, so whatever the hook writes follows this entry.
        m_journal.push_back(m_name + " " + key);
        if (m_hook) m_hook();
    }

    std::string m_name;
    std::vector<std::string>& m_journal;
    int* m_deaths = nullptr;
    std::function<void()> m_hook;
};

struct Keypad : ::testing::Test {
    // Declared first because the probes keep a reference to it; it is therefore destroyed last.
    std::vector<std::string> journal;
    KeypadDispatcher dispatcher;
    RefPtr<KeyProbe> a = KeyProbe::make("a", journal), b = KeyProbe::make("b", journal),
                     c = KeyProbe::make("c", journal);
};

TEST_F(Keypad, EveryDelegateGetsTheKeyInRegistrationOrder) {
    dispatcher.addDelegate(b.get());
    dispatcher.addDelegate(a.get());
    dispatcher.addDelegate(b.get());  // already there
    dispatcher.dispatchBack();
    dispatcher.dispatchMenu();
    EXPECT_THAT(journal, ElementsAre("b back", "a back", "b menu", "a menu"));
    EXPECT_EQ(b->getReferenceCount(), 2u);
    dispatcher.removeDelegate(b.get());
    EXPECT_EQ(b->getReferenceCount(), 1u);
    EXPECT_FALSE(dispatcher.hasDelegate(b.get()));
}

TEST_F(Keypad, ChangesDuringAKeyTakeEffectAfterIt) {
    a->m_hook = [&] {
        dispatcher.removeDelegate(b.get());
        dispatcher.addDelegate(c.get());
        EXPECT_FALSE(dispatcher.hasDelegate(b.get()));
        EXPECT_TRUE(dispatcher.hasDelegate(c.get()));
        // hasDelegate reflects the removal at once, but the dispatcher's reference stays until the
        // key has been delivered.
        EXPECT_EQ(b->getReferenceCount(), 2u);
    };
    dispatcher.addDelegate(a.get());
    dispatcher.addDelegate(b.get());
    dispatcher.dispatchBack();
    EXPECT_THAT(journal, ElementsAre("a back"));
    EXPECT_EQ(b->getReferenceCount(), 1u);
    // Without this, the menu key would run the hook again, and its check for two references to b
    // would fail.
    a->m_hook = nullptr;
    dispatcher.dispatchMenu();
    EXPECT_THAT(journal, ElementsAre("a back", "a menu", "c menu"));
}

TEST_F(Keypad, DelegateRemovingItselfLivesUntilTheKeyIsDelivered) {
    int deaths = 0;
    KeyProbe* self = nullptr;
    {
        auto owned = KeyProbe::make("self", journal);
        // A plain pointer, so once the block ends the dispatcher's reference is the only one
        // keeping the probe alive.
        self = owned.get();
        self->m_deaths = &deaths;
        dispatcher.addDelegate(self);
    }
    self->m_hook = [&] {
        // The running hook is a member of self. Destroying self here would destroy the hook during
        // its own call.
        dispatcher.removeDelegate(self);
        self->m_journal.push_back("self still alive");
    };
    b->m_hook = [&] { EXPECT_EQ(deaths, 0); };
    dispatcher.addDelegate(b.get());
    dispatcher.dispatchBack();
    EXPECT_THAT(journal, ElementsAre("self back", "self still alive", "b back"));
    EXPECT_EQ(deaths, 1);
}

TEST_F(Keypad, RemoveAllAndDestructionReleaseEveryDelegate) {
    struct Plain : KeypadDelegate {
    } plain;
    {
        KeypadDispatcher owner;
        owner.addDelegate(a.get());
        owner.addDelegate(&plain);  // not reference-counted: refused
        EXPECT_FALSE(owner.hasDelegate(&plain));
        EXPECT_EQ(a->getReferenceCount(), 2u);
    }
    EXPECT_EQ(a->getReferenceCount(), 1u);
    dispatcher.addDelegate(a.get());
    dispatcher.addDelegate(b.get());
    // Removal from inside a's callback also silences b, which was still waiting for this key.
    a->m_hook = [&] { dispatcher.removeAllDelegates(); };
    dispatcher.dispatchBack();
    EXPECT_THAT(journal, ElementsAre("a back"));
    EXPECT_EQ(a->getReferenceCount(), 1u);
    EXPECT_EQ(b->getReferenceCount(), 1u);
}

}  // namespace
