#include "app/SessionTimer.h"

#include "app/Common.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/platform/UserDefaults.h"
#include "framework/utils/ZKSettings.h"
#include "framework/utils/ZKUtils.h"

using namespace engine;

namespace {

const char* const RATING_MESSAGE =
    "If you like this game please rate it to keep free updates coming. Thanks!";

void scheduleOnce(SessionTimer* timer, ScheduleFn fn) {
    Director::getInstance().getScheduler()->schedule(fn, timer, 0, 0, SessionTimer::DELAY, false);
}

void refreshMoreGamesAndRating() {
    ZKUtils::updateMoreGameData("", true, settings::MORE_GAMES_SERVICE_KEY);
    ZKUtils::checkRatingOnStartup(nullptr, RATING_MESSAGE, settings::STORE_PAGE_URL, false);
}

}  // namespace

void SessionTimer::sessionStart() { scheduleOnce(this, scheduleFn(&SessionTimer::onSessionStartTimer)); }

void SessionTimer::sessionResume() { scheduleOnce(this, scheduleFn(&SessionTimer::onSessionResumeTimer)); }

void SessionTimer::onSessionStartTimer(float) {
    refreshMoreGamesAndRating();
    ZKUtils::prepareAdsFullScreen(settings::AD_NETWORK_APP_ID);
    UserDefaults& store = UserDefaults::getInstance();
    if (store.getBoolForKey("isFirstRunAfterInstall", true)) {
        // No advertisement on the very first start after installation.
        store.setBoolForKey("isFirstRunAfterInstall", false);
        store.flush();
    } else {
        Common::showChartBoost(true, false);
    }
}

void SessionTimer::onSessionResumeTimer(float) { refreshMoreGamesAndRating(); }

void SessionTimer::cancel() { Director::getInstance().getScheduler()->unscheduleAllForTarget(this); }
