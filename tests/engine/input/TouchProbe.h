/*
 * Records delegate calls as lines of text so that tests can compare whole sequences. Single-touch
 * and set callbacks both go through note(), which writes the line and then runs the hook.
 */
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDelegate.h"

namespace engine::test {

/// A touch delegate that writes every call it gets into a shared journal ("a began 0",
/// "s moved 0,1") and can run a hook after each call.
struct TouchProbe : Ref, TouchDelegate {
    TouchProbe(std::string name, std::vector<std::string>& journal)
        : m_name(std::move(name)), m_journal(journal) {}
    ~TouchProbe() override {
        if (m_deaths) ++*m_deaths;
    }

    // The RefPtr takes a reference of its own, so the one that came with new is released and the
    // RefPtr is left as the owner.
    static RefPtr<TouchProbe> make(std::string name, std::vector<std::string>& journal, bool claims = true) {
        RefPtr<TouchProbe> probe(new TouchProbe(std::move(name), journal));
        probe->release();
        probe->m_claims = claims;
        return probe;
    }

    // The comma operator logs the call first and then returns m_claims as the answer.
    bool onTouchBegan(Touch* t) override { return note("began", {t}), m_claims; }
    void onTouchMoved(Touch* t) override { note("moved", {t}); }
    void onTouchEnded(Touch* t) override { note("ended", {t}); }
    void onTouchCancelled(Touch* t) override { note("cancelled", {t}); }
    void onTouchesBegan(const std::vector<Touch*>& ts) override { note("began", ts); }
    void onTouchesMoved(const std::vector<Touch*>& ts) override { note("moved", ts); }
    void onTouchesEnded(const std::vector<Touch*>& ts) override { note("ended", ts); }
    void onTouchesCancelled(const std::vector<Touch*>& ts) override { note("cancelled", ts); }

    void note(const char* event, const std::vector<Touch*>& touches) {
        std::string line = m_name + " " + event + " ";
        for (size_t i = 0; i < touches.size(); ++i)
            line += (i ? "," : "") + std::to_string(touches[i]->getId());
        m_journal.push_back(line);
        // The line is already in the journal here, so calls that the hook sets off are listed
        // after the one that caused them.
        if (m_hook) m_hook(event, touches);
    }

    std::string m_name;
    std::vector<std::string>& m_journal;
    bool m_claims = true;
    // Counts destroyed probes when set; the counter has to outlive the probe.
    int* m_deaths = nullptr;
    std::function<void(const std::string& event, const std::vector<Touch*>& touches)> m_hook;
};

}  // namespace engine::test
