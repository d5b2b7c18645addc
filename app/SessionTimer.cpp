/*
 * Runs the delayed work that opens a period of use, on the director's scheduler. sessionStart
 * schedules the timer itself, while each sessionResume schedules a small target of its own, kept
 * in m_resumes. When that target fires, runResume takes it off the list and does the refresh.
 * cancel drops both kinds, and the destructor calls it before finishing a settings write.
 */
#include "app/SessionTimer.h"

#include <algorithm>

#include "app/services/Common.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/platform/UserDefaults.h"
#include "framework/utils/ZKSettings.h"
#include "framework/utils/ZKUtils.h"

using namespace engine;

namespace {

const char* const RATING_MESSAGE =
    "If you like this game please rate it to keep free updates coming. Thanks!";

void scheduleOnce(Ref* timer, ScheduleFn fn) {
    Director::getInstance().getScheduler()->schedule(fn, timer, 0, 0, SessionTimer::DELAY, false);
}

void refreshMoreGamesAndRating() {
    ZKUtils::updateMoreGameData("", true, settings::MORE_GAMES_SERVICE_KEY);
    ZKUtils::checkRatingOnStartup(nullptr, RATING_MESSAGE, settings::STORE_PAGE_URL, false);
}

}  // namespace

// Points back to the timer without owning it, so it must not fire once the timer is gone; cancel()
// sees to that.
class SessionTimer::ResumeRequest : public Ref {
public:
    explicit ResumeRequest(SessionTimer* owner) : m_owner(owner) {}
    void onTimer(float dt) { m_owner->runResume(this, dt); }

private:
    SessionTimer* m_owner;
};

SessionTimer::SessionTimer() = default;

SessionTimer::~SessionTimer() {
    cancel();
    // The application ends with its settings on disk, before the statics it logs through are gone.
    if (m_flushing) UserDefaults::getInstance().finishFlush();
}

void SessionTimer::sessionStart() { scheduleOnce(this, scheduleFn(&SessionTimer::onSessionStartTimer)); }

void SessionTimer::sessionResume() {
    // The list takes over the reference made by new and keeps the request alive while it waits.
    m_resumes.push_back(RefPtr<ResumeRequest>::adopt(new ResumeRequest(this)));
    ResumeRequest* request = m_resumes.back().get();
    scheduleOnce(request, scheduleFn(&ResumeRequest::onTimer));
}

void SessionTimer::runResume(ResumeRequest* request, float dt) {
    // Erasing the list's reference could otherwise destroy the request while its own onTimer is
    // still running.
    RefPtr<ResumeRequest> running = request;  // until its callback is over
    m_resumes.erase(std::remove_if(m_resumes.begin(), m_resumes.end(),
                                   [request](const RefPtr<ResumeRequest>& r) { return r.get() == request; }),
                    m_resumes.end());
    onSessionResumeTimer(dt);
}

void SessionTimer::onSessionStartTimer(float) {
    refreshMoreGamesAndRating();
    // Done on the first start too, although no interstitial is requested then.
    ZKUtils::prepareAdsFullScreen(settings::AD_NETWORK_APP_ID);
    UserDefaults& store = UserDefaults::getInstance();
    // The default of true covers a missing key, so a fresh install takes this branch. Later starts
    // read the stored false and request the interstitial.
    if (store.getBoolForKey("isFirstRunAfterInstall", true)) {
        // No advertisement on the very first start after installation.
        store.setBoolForKey("isFirstRunAfterInstall", false);
        // Written off this thread: its syncs would hold up a frame.
        store.flushAsync();
        m_flushing = true;
    } else {
        Common::showChartBoost(true, false);
    }
}

void SessionTimer::onSessionResumeTimer(float) { refreshMoreGamesAndRating(); }

void SessionTimer::cancel() {
    Scheduler* scheduler = Director::getInstance().getScheduler();
    // This reaches the start callback alone; the resumes have their own targets and are
    // unscheduled one by one before the list lets them go.
    scheduler->unscheduleAllForTarget(this);
    for (const RefPtr<ResumeRequest>& request : m_resumes) scheduler->unscheduleAllForTarget(request.get());
    m_resumes.clear();
}
