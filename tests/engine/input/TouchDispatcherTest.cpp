/*
 * Checks how TouchDispatcher routes touches to two kinds of delegate. Targeted delegates are
 * offered each new touch one at a time in priority order and get its later events only if they
 * claimed it; standard delegates come afterwards and receive the remaining touches as one set. A
 * swallowing claim hides a touch from everyone later in line. Probes write entries such as "a
 * began 0" to a shared journal and run hooks that change registrations mid-dispatch; those changes
 * show in hasDelegate at once, but reach the delivery lists and reference counts after the
 * dispatch.
 */
#include "engine/input/TouchDispatcher.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "TouchProbe.h"

using namespace engine;
using engine::test::TouchProbe;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Journal = std::vector<std::string>;

namespace {

RefPtr<Touch> makeTouch(int id, Vec2 at = {}) {
    RefPtr<Touch> touch(new Touch);
    // Leaves the RefPtr as sole owner, so the dispatcher's own hold on a touch is separate from
    // the test's.
    touch->release();
    touch->setTouchInfo(id, at, at);
    return touch;
}

struct Dispatch : ::testing::Test {
    // The probes write into this journal, so it is declared before the dispatcher that may hold
    // them.
    Journal journal;
    TouchDispatcher dispatcher;
    RefPtr<Touch> t0 = makeTouch(0), t1 = makeTouch(1);

    RefPtr<TouchProbe> probe(const char* name, bool claims = true) {
        return TouchProbe::make(name, journal, claims);
    }
    // One finger down, one move, up: the usual life of a tap.
    void tap(Touch* t) {
        dispatcher.touchesBegan(t);
        dispatcher.touchesMoved(t);
        dispatcher.touchesEnded(t);
    }
};

TEST_F(Dispatch, OffersNewTouchesInAscendingPriorityTiesInRegistrationOrder) {
    struct Case {
        std::vector<std::pair<const char*, int>> registrations;
        Journal offers;
    };
    // In the second case c has the lowest number and goes first, while a, b and d share priority 1
    // and keep the order in which they were added. The third case mixes large negative values,
    // where -200001 comes before -5002.
    const std::vector<Case> cases = {
        {{{"a", 0}, {"b", -5}, {"c", 101}}, {"b began 0", "a began 0", "c began 0"}},
        {{{"a", 1}, {"b", 1}, {"c", 0}, {"d", 1}}, {"c began 0", "a began 0", "b began 0", "d began 0"}},
        {{{"a", -128}, {"b", -200001}, {"c", -5002}, {"d", -5000}},
         {"b began 0", "c began 0", "d began 0", "a began 0"}},
    };
    for (const Case& c : cases) {
        TouchDispatcher fresh;
        journal.clear();
        std::vector<RefPtr<TouchProbe>> keep;
        for (const auto& [name, priority] : c.registrations) {
            // The probes decline, so although they are registered as swallowing, the touch travels
            // down the whole list. The vector keeps them alive alongside the dispatcher's
            // references.
            keep.push_back(probe(name, false));
            fresh.addTargetedDelegate(keep.back().get(), priority, true);
        }
        RefPtr<Touch> t = makeTouch(0);
        fresh.touchesBegan(t.get());
        EXPECT_EQ(journal, c.offers) << c.registrations.front().first << c.registrations.front().second;
    }
}

TEST_F(Dispatch, SwallowingClaimHidesTheTouchFromLaterDelegates) {
    struct Case {
        const char* name;
        bool aClaims, aSwallows, bClaims;
        Journal expected;
    };
    // Swallowing takes effect only together with a claim: a swallower that declines lets b and s
    // see the touch. A claim without swallowing shares it. A standard delegate has nothing to
    // claim, so s gets the touch even when both targeted probes decline.
    const std::vector<Case> cases = {
        {"claimed and swallowed", true, true, true, {"a began 0", "a moved 0", "a ended 0"}},
        {"claimed, not swallowed",
         true,
         false,
         true,
         {"a began 0", "b began 0", "s began 0", "a moved 0", "b moved 0", "s moved 0", "a ended 0",
          "b ended 0", "s ended 0"}},
        {"declined by a swallower",
         false,
         true,
         true,
         {"a began 0", "b began 0", "s began 0", "b moved 0", "s moved 0", "b ended 0", "s ended 0"}},
        {"declined by all",
         false,
         false,
         false,
         {"a began 0", "b began 0", "s began 0", "s moved 0", "s ended 0"}},
    };
    for (const Case& c : cases) {
        TouchDispatcher fresh;
        journal.clear();
        auto a = probe("a", c.aClaims), b = probe("b", c.bClaims), s = probe("s");
        fresh.addStandardDelegate(s.get(), -1000);  // all-touches delegates come last whatever their priority
        fresh.addTargetedDelegate(a.get(), 0, c.aSwallows);
        fresh.addTargetedDelegate(b.get(), 1, false);
        fresh.touchesBegan(t0.get());
        fresh.touchesMoved(t0.get());
        fresh.touchesEnded(t0.get());
        EXPECT_EQ(journal, c.expected) << c.name;
    }
}

TEST_F(Dispatch, AllTouchesSetLeavesOutSwallowedTouchesForTheirWholeLife) {
    auto a = probe("a"), s = probe("s");
    a->m_hook = [&](const std::string& event, const std::vector<Touch*>& ts) {
        // The hook runs before the probe answers, so the claim set here already applies to the
        // touch being offered.
        if (event == "began") a->m_claims = ts[0]->getId() == 0;  // the first finger only
    };
    dispatcher.addTargetedDelegate(a.get(), 0, true);
    dispatcher.addStandardDelegate(s.get(), 0);
    dispatcher.touchesBegan({t0.get(), t1.get()});
    dispatcher.touchesMoved({t0.get(), t1.get()});
    // The only touch in this call is hidden from s, so s gets no call at all, not one with an
    // empty set.
    dispatcher.touchesMoved(t0.get());
    // Hiding is recorded with the touch, not with the delegate that swallowed it. If it ended
    // here, s would receive an end for a touch whose beginning it never saw.
    dispatcher.removeDelegate(a.get());  // the claim goes, the touch stays hidden
    dispatcher.touchesEnded({t0.get(), t1.get()});
    EXPECT_THAT(journal, ElementsAre("a began 0", "a began 1", "s began 1", "a moved 0", "s moved 1",
                                     "a moved 0", "s ended 1"));
}

TEST_F(Dispatch, DeclinedTouchIsNotOfferedAgainNorItsEvents) {
    auto a = probe("a", false);
    dispatcher.addTargetedDelegate(a.get(), 0, false);
    dispatcher.touchesBegan(t0.get());
    // The probe would now accept, so a repeated offer would show up in the journal as a second "a
    // began 0" followed by the move and the end.
    a->m_claims = true;
    dispatcher.touchesBegan(t0.get());  // a second begin of a touch that is down is ignored
    dispatcher.touchesMoved(t0.get());
    dispatcher.touchesEnded(t0.get());
    EXPECT_THAT(journal, ElementsAre("a began 0"));
    // A touch nobody claimed is tracked too, and its end must still remove it.
    EXPECT_EQ(dispatcher.activeTouchCount(), 0u);
}

TEST_F(Dispatch, DelegateAddedDuringAMoveGetsNoPartOfIt) {
    auto a = probe("a", true), late = probe("late"), lateAll = probe("lateAll");
    a->m_hook = [&](const std::string& event, const std::vector<Touch*>&) {
        // The hook runs once for each moved touch. The check stops it from registering again on
        // the second, because hasDelegate already answers yes for a pending delegate.
        if (event != "moved" || dispatcher.hasDelegate(late.get())) return;
        dispatcher.addTargetedDelegate(late.get(), -10, false);
        dispatcher.addStandardDelegate(lateAll.get(), 0);
        EXPECT_TRUE(dispatcher.hasDelegate(late.get()));
        EXPECT_EQ(late->getReferenceCount(), 2u);  // kept even while only pending
    };
    dispatcher.addTargetedDelegate(a.get(), 0, false);
    dispatcher.touchesBegan({t0.get(), t1.get()});
    dispatcher.touchesMoved({t0.get(), t1.get()});
    // By now both late delegates are registered. lateAll receives the set, but late gets nothing,
    // since it never claimed these touches. It joins with the next new touch, ahead of a because
    // of its priority of -10.
    dispatcher.touchesEnded({t0.get(), t1.get()});
    RefPtr<Touch> t2 = makeTouch(2);
    dispatcher.touchesBegan(t2.get());
    EXPECT_THAT(journal,
                ElementsAre("a began 0", "a began 1", "a moved 0", "a moved 1", "a ended 0", "a ended 1",
                            "lateAll ended 0,1", "late began 2", "a began 2", "lateAll began 2"));
}

TEST_F(Dispatch, DelegateRemovedInItsOwnTouchEndedIsNotCalledAgainAndDiesAfterTheDispatch) {
    int deaths = 0;
    auto s = probe("s");
    TouchProbe* a = nullptr;
    {
        auto owned = probe("a");
        a = owned.get();
        a->m_deaths = &deaths;
        dispatcher.addTargetedDelegate(a, 0, false);
        // A second registration of the same probe, this time for all touches. Removing it later
        // must silence both roles.
        dispatcher.addStandardDelegate(a, 0);
    }  // the dispatcher holds the only references now
    a->m_hook = [&](const std::string& event, const std::vector<Touch*>&) {
        if (event != "ended") return;
        // After this, a gets neither the end of touch 1 nor the call for the whole set. It must
        // stay alive all the same, because its hook is still running and writes to the journal on
        // the next lines.
        dispatcher.removeDelegate(a);
        EXPECT_FALSE(dispatcher.hasDelegate(a));
        a->m_journal.push_back("a still alive");
    };
    s->m_hook = [&](const std::string&, const std::vector<Touch*>&) { EXPECT_EQ(deaths, 0); };
    dispatcher.addStandardDelegate(s.get(), 1);
    dispatcher.touchesBegan({t0.get(), t1.get()});
    journal.clear();
    dispatcher.touchesEnded({t0.get(), t1.get()});
    EXPECT_THAT(journal, ElementsAre("a ended 0", "a still alive", "s ended 0,1"));
    // The probe is destroyed once the dispatch is over, after s has had its turn.
    EXPECT_EQ(deaths, 1);
    EXPECT_FALSE(dispatcher.hasDelegate(a));
}

TEST_F(Dispatch, PriorityChangeResortsAtOnceOutsideADispatchAndAfterItInside) {
    auto a = probe("a", false), b = probe("b", false), s1 = probe("s1"), s2 = probe("s2");
    dispatcher.addTargetedDelegate(a.get(), 0, false);
    dispatcher.addTargetedDelegate(b.get(), 1, false);
    dispatcher.addStandardDelegate(s1.get(), 0);
    dispatcher.addStandardDelegate(s2.get(), 1);

    // a now equals b at priority 1. It was registered first, so it stays in front.
    dispatcher.setPriority(1, a.get());  // a tie keeps registration order
    dispatcher.setPriority(5, s1.get());
    dispatcher.touchesBegan(t0.get());
    EXPECT_THAT(journal, ElementsAre("a began 0", "b began 0", "s2 began 0", "s1 began 0"));
    dispatcher.touchesEnded(t0.get());

    journal.clear();
    a->m_hook = [&](const std::string& event, const std::vector<Touch*>&) {
        // The change comes during the offer of touch 1. Touch 0 in the same dispatch still goes to
        // a before b, and the new order shows with the next touch.
        if (event == "began") dispatcher.setPriority(2, a.get());
    };
    // Passed as 1, 0 on purpose: the set reaches standard delegates in the order given, not sorted
    // by id.
    dispatcher.touchesBegan({t1.get(), t0.get()});  // the second touch still sees the old order
    EXPECT_THAT(journal, ElementsAre("a began 1", "b began 1", "a began 0", "b began 0", "s2 began 1,0",
                                     "s1 began 1,0"));
    journal.clear();
    a->m_hook = nullptr;
    RefPtr<Touch> t2 = makeTouch(2);
    dispatcher.touchesBegan(t2.get());
    EXPECT_THAT(journal, ElementsAre("b began 2", "a began 2", "s2 began 2", "s1 began 2"));
}

TEST_F(Dispatch, ClaimSurvivesAPriorityChange) {
    auto a = probe("a"), b = probe("b");
    dispatcher.addTargetedDelegate(a.get(), 0, false);
    dispatcher.addTargetedDelegate(b.get(), 1, false);
    dispatcher.touchesBegan(t0.get());
    // The claim belongs to the registration and moves with it: a still receives the touch, but now
    // after b.
    dispatcher.setPriority(2, a.get());
    journal.clear();
    dispatcher.touchesMoved(t0.get());
    EXPECT_THAT(journal, ElementsAre("b moved 0", "a moved 0"));
}

TEST_F(Dispatch, AddingARegisteredDelegateAgainIsIgnored) {
    auto a = probe("a", false), b = probe("b", false);
    dispatcher.addTargetedDelegate(a.get(), 0, false);
    dispatcher.addTargetedDelegate(b.get(), -5, false);
    // Had -10 been accepted, a would be offered touches before b, which stands at -5. The journal
    // shows b first.
    dispatcher.addTargetedDelegate(a.get(), -10, true);  // neither the priority nor the flag changes
    b->m_hook = [&](const std::string&, const std::vector<Touch*>&) {
        // The same repeat from inside a dispatch, where additions are deferred. It must be dropped
        // as well, or a would move up or hold an extra reference afterwards.
        dispatcher.addTargetedDelegate(a.get(), -20, true);
    };
    tap(t0.get());
    b->m_hook = nullptr;
    a->m_claims = true;
    tap(t1.get());
    EXPECT_THAT(journal,
                ElementsAre("b began 0", "a began 0", "b began 1", "a began 1", "a moved 1", "a ended 1"));
    EXPECT_EQ(a->getReferenceCount(), 2u);
}

TEST_F(Dispatch, RemovalDropsBothRegistrationsAndTheClaimedTouches) {
    auto a = probe("a"), s = probe("s");
    dispatcher.addTargetedDelegate(a.get(), 0, false);
    dispatcher.addStandardDelegate(a.get(), 0);
    dispatcher.addStandardDelegate(s.get(), 1);
    dispatcher.touchesBegan(t0.get());
    dispatcher.removeDelegate(a.get());
    EXPECT_FALSE(dispatcher.hasDelegate(a.get()));
    EXPECT_EQ(a->getReferenceCount(), 1u);
    // Registering again is a fresh start: touch 0 began before it, so its move and end go to s
    // alone. Otherwise a would get events for a touch it was never offered.
    dispatcher.addTargetedDelegate(a.get(), 0, false);  // back, but without its old touch
    journal.clear();
    dispatcher.touchesMoved(t0.get());
    dispatcher.touchesEnded(t0.get());
    EXPECT_THAT(journal, ElementsAre("s moved 0", "s ended 0"));
}

TEST_F(Dispatch, RemoveAllDuringADispatchSilencesEveryoneAndTakesEffectAfter) {
    auto a = probe("a"), b = probe("b"), s = probe("s"), late = probe("late");
    a->m_hook = [&](const std::string&, const std::vector<Touch*>&) {
        // late is still pending when everything is removed. The removal must cancel that addition
        // too, or late would appear once the dispatch ends.
        dispatcher.addTargetedDelegate(late.get(), 0, false);
        dispatcher.removeAllDelegates();
        EXPECT_FALSE(dispatcher.hasDelegate(late.get()));
    };
    dispatcher.addTargetedDelegate(a.get(), 0, false);
    dispatcher.addTargetedDelegate(b.get(), 1, false);
    dispatcher.addStandardDelegate(s.get(), 0);
    dispatcher.touchesBegan(t0.get());
    EXPECT_THAT(journal, ElementsAre("a began 0"));
    for (auto* p : {a.get(), b.get(), s.get(), late.get()}) {
        EXPECT_FALSE(dispatcher.hasDelegate(p)) << p->m_name;
        // Only the local handles are left, so both the active registrations and the pending one
        // have let go.
        EXPECT_EQ(p->getReferenceCount(), 1u) << p->m_name;
    }
}

TEST_F(Dispatch, RegistrationsHoldOneReferenceEach) {
    auto a = probe("a"), b = probe("b");
    struct Step {
        std::function<void()> run;
        unsigned countA, countB;
    };
    // Each step works on the state left by the one before, so their order matters. The handle
    // counts as 1 and the targeted and standard registrations add 1 each, which gives a its 3.
    // Adding the same kind twice changes nothing, one removal drops both kinds, and a second
    // removal has no effect.
    const std::vector<Step> steps = {
        {[&] { dispatcher.addTargetedDelegate(a.get(), 0, true); }, 2, 1},
        {[&] { dispatcher.addStandardDelegate(a.get(), 0); }, 3, 1},
        {[&] { dispatcher.addStandardDelegate(a.get(), 4); }, 3, 1},
        {[&] { dispatcher.addStandardDelegate(b.get(), 0); }, 3, 2},
        {[&] { dispatcher.removeDelegate(a.get()); }, 1, 2},
        {[&] { dispatcher.removeDelegate(a.get()); }, 1, 2},
        {[&] { dispatcher.addTargetedDelegate(a.get(), 0, true); }, 2, 2},
        {[&] { dispatcher.removeAllDelegates(); }, 1, 1},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        steps[i].run();
        EXPECT_EQ(a->getReferenceCount(), steps[i].countA) << "step " << i;
        EXPECT_EQ(b->getReferenceCount(), steps[i].countB) << "step " << i;
    }
    {
        // Leaving the block destroys this dispatcher with delegates still registered, and its
        // destructor must return their references.
        TouchDispatcher owner;
        owner.addTargetedDelegate(a.get(), 0, true);
        owner.addStandardDelegate(b.get(), 0);
    }
    EXPECT_EQ(a->getReferenceCount(), 1u);
    EXPECT_EQ(b->getReferenceCount(), 1u);
}

TEST_F(Dispatch, DeferredRemovalReleasesAfterTheDispatch) {
    auto a = probe("a"), b = probe("b");
    a->m_hook = [&](const std::string&, const std::vector<Touch*>&) {
        dispatcher.removeDelegate(b.get());
        // b will not be called again, but its reference is held until the dispatch is over, since
        // the delivery list is still being walked.
        EXPECT_EQ(b->getReferenceCount(), 2u);
    };
    dispatcher.addTargetedDelegate(a.get(), 0, false);
    dispatcher.addTargetedDelegate(b.get(), 1, false);
    dispatcher.touchesBegan(t0.get());
    EXPECT_THAT(journal, ElementsAre("a began 0"));
    EXPECT_EQ(b->getReferenceCount(), 1u);
}

TEST_F(Dispatch, DelegateThatIsNotReferenceCountedIsRefused) {
    struct Plain : TouchDelegate {
        // Counts the call and then claims, through the comma operator. If the dispatcher took this
        // delegate, began would show it.
        bool onTouchBegan(Touch*) override { return ++began, true; }
        int began = 0;
    } plain;
    dispatcher.addTargetedDelegate(&plain, 0, true);
    // A null delegate is refused in the same way as one without a reference count.
    dispatcher.addTargetedDelegate(nullptr, 0, true);
    EXPECT_FALSE(dispatcher.hasDelegate(&plain));
    dispatcher.touchesBegan(t0.get());
    EXPECT_EQ(plain.began, 0);
}

TEST_F(Dispatch, CancelGoesToTheClaimerAndTheSetToAllTouchesDelegates) {
    auto a = probe("a"), b = probe("b", false), s = probe("s");
    dispatcher.addTargetedDelegate(a.get(), 0, false);
    dispatcher.addTargetedDelegate(b.get(), 1, false);
    dispatcher.addStandardDelegate(s.get(), 0);
    dispatcher.touchesBegan({t0.get(), t1.get()});
    journal.clear();
    // The claimer is told of each touch separately, the standard delegate once with both. b
    // declined at the start and hears nothing.
    dispatcher.touchesCancelled({t0.get(), t1.get()});
    dispatcher.touchesMoved({t0.get(), t1.get()});  // gone once cancelled
    EXPECT_THAT(journal, ElementsAre("a cancelled 0", "a cancelled 1", "s cancelled 0,1"));
    EXPECT_EQ(dispatcher.activeTouchCount(), 0u);
}

TEST_F(Dispatch, DisabledDispatchDropsEventsAndForgetsTouchesThatEnd) {
    auto a = probe("a"), s = probe("s");
    dispatcher.addTargetedDelegate(a.get(), 0, false);
    dispatcher.addStandardDelegate(s.get(), 0);
    dispatcher.touchesBegan(t0.get());
    journal.clear();

    dispatcher.setDispatchEnabled(false);
    // A touch that begins while dispatch is off is never recorded, so its later move and end are
    // ignored even after dispatch is back on.
    dispatcher.touchesBegan(t1.get());
    dispatcher.touchesMoved({t0.get(), t1.get()});
    // No delegate hears of this end, but the touch is still forgotten. If it stayed on record, id
    // 0 would look as if it were still down.
    dispatcher.touchesEnded(t0.get());
    EXPECT_THAT(journal, IsEmpty());
    EXPECT_EQ(dispatcher.activeTouchCount(), 0u);

    dispatcher.setDispatchEnabled(true);
    dispatcher.touchesMoved({t0.get(), t1.get()});  // neither is down as far as the delegates know
    dispatcher.touchesEnded(t1.get());
    EXPECT_THAT(journal, IsEmpty());
    // A new touch reusing id 0 must start a normal life, which shows that nothing of the earlier
    // one was left behind.
    RefPtr<Touch> again = makeTouch(0);
    tap(again.get());
    EXPECT_THAT(journal,
                ElementsAre("a began 0", "s began 0", "a moved 0", "s moved 0", "a ended 0", "s ended 0"));
}

TEST_F(Dispatch, TouchStaysAliveUntilItsEndIsDispatched) {
    auto a = probe("a");
    dispatcher.addTargetedDelegate(a.get(), 0, false);
    Touch* raw = new Touch;
    raw->setTouchInfo(3, {1, 2}, {1, 2});
    dispatcher.touchesBegan(raw);
    // The dispatcher took its own reference when the touch began, and that is now the only one.
    // The hook reads the location during the end event, so the reference must last until delivery
    // is done. The test does not read raw after that call.
    raw->release();  // the host let go early; the dispatcher still has it
    Vec2 seen;
    a->m_hook = [&](const std::string& event, const std::vector<Touch*>& ts) {
        if (event == "ended") seen = ts[0]->getLocation();
    };
    dispatcher.touchesEnded(raw);
    EXPECT_EQ(seen, Vec2(1, 2));
    EXPECT_EQ(dispatcher.activeTouchCount(), 0u);
}

}  // namespace
