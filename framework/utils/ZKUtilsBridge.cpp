// The numbered-action bridge: requests to the application shell, its late answers, its own events,
// the ads switch, interstitial pacing, first-run keys and device facts.
#include <atomic>
#include <cstdarg>
#include <thread>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/Values.h"
#include "engine/core/Director.h"
#include "engine/platform/NotificationCenter.h"
#include "engine/platform/TaskQueue.h"
#include "engine/platform/UserDefaults.h"
#include "engine/render/TextureCache.h"
#include "framework/utils/ZKShell.h"
#include "framework/utils/ZKUtils.h"
#include "framework/utils/ZKUtilsFormat.h"
#include "framework/utils/ZKUtilsTimer.h"

using namespace engine;
using zkutils::format;
using zkutils::text;

namespace {

const char* const TAG = "ZKUtils";

// Compared with the tag of an answer, while the codes below are compared with its action. Requests
// must not use 15 as their own tag: processCallback tests it first and returns without delivering
// anything.
constexpr int TAG_MEMORY_WARNING = 15;
constexpr int ACTION_PAUSE_SOUND = 54;
constexpr int ACTION_RESUME_SOUND = 55;
constexpr int ACTION_NOTIFICATION = 56;
constexpr int ACTION_RESTORE_VOLUME = 76;
constexpr int ACTION_INTERSTITIAL = 31;
constexpr int QUERY_ADS_DISABLED = 39;

// The pending slot and the last answer. GL thread only: the entry points queue onto it. The slot
// holds its target weakly: a requester destroyed while its answer is on the way is never called,
// and is not kept alive for the answer either.
WeakRef<Ref> last_callback_target;
ZKCallbackFn last_callback_selector = nullptr;
// Taken from the answer, not from the request, so the receiver gets the tag the shell sent back.
int zk_callback_tag = 0;
int zk_callback_action = 0;
std::string zk_callback_value;
// Tells an empty answer that still waits for delivery from no answer at all, which
// zk_callback_value alone cannot do.
bool s_valuePending = false;

// Read by the shell's query from any thread.
std::atomic<bool> s_adsDisabled{false};
// The default id belongs to no running thread, so until setGLThread has been called isGLThread is
// false everywhere and cppcallback queues each event.
std::atomic<std::thread::id> s_glThread{std::thread::id()};

bool s_started = false;
std::string s_deviceType;
std::string s_platformStoreName;
// A negative value in these three means not determined yet; 0 and 1 are the remembered verdicts.
int s_isIPhone5 = -2;
int s_isLowPerformanceDevice = -2;
int s_isIosLowPerformanceDevice = -1;
// Calls of showChartboost since the last one that sent action 31. Startup, resume and the play
// button share it, so each of them brings the next interstitial closer.
int s_interstitialCounter = 0;
// True until the play button has passed its one call per session on to showChartboost.
bool s_playOncePerSession = true;

const char* flag(bool value) { return value ? "1" : "0"; }

// Logs the missing shell here, so that callers need no more than a null test and a request without
// a shell simply has no effect there.
ZKShell* reachShell(int code) {
    ZKShell* shell = ZKShell::getInstance();
    if (!shell) log::warn("ZKShell", "no shell installed: action %d not sent", code);
    return shell;
}

// Besides returning false this ends the director, so a caller has to return at once and send
// nothing.
bool requireStarted(const char* function) {
    if (s_started) return true;
    log::debug(TAG, "%s: %s", function, "please call ZKUtils::start(xxx, xxx).");
    Director::getInstance().end();
    return false;
}

}  // namespace

// ---- raw requests

void ZKUtils::callaction_void(int code, const char* arg) {
    // Tested here as well as in showChartboost, because a call with `always` set gets past the
    // test there while ads are disabled.
    if (code == ACTION_INTERSTITIAL && s_adsDisabled.load()) return;
    log::debug(TAG, "%s: %s %d", "callaction_void", "actiontype", code);
    if (ZKShell* shell = reachShell(code)) shell->actionVoid(code, text(arg));
}

void ZKUtils::callaction_void_callback(int code, int tag, const char* arg, Ref* target,
                                       ZKCallbackFn callback) {
    log::debug(TAG, "%s: %s %d", "callaction_void_callback", "actiontype", code);
    // The slot is filled before the shell is called: a shell that answers during the call, on the
    // GL thread, comes straight back through cppcallback and must find the new receiver, not the
    // previous one.
    last_callback_target = target;
    last_callback_selector = callback;
    if (ZKShell* shell = reachShell(code)) shell->actionVoidCallback(code, tag, text(arg));
}

std::string ZKUtils::callaction_retstr(int code, const char* arg) {
    ZKShell* shell = reachShell(code);
    std::string answer;
    // When the shell reports failure, whatever it may have written into `answer` is discarded.
    if (!shell || !shell->actionRetString(code, text(arg), answer)) return "";
    return answer;
}

// ---- entry points of the shell

void ZKUtils::setGLThread() { s_glThread.store(std::this_thread::get_id()); }

bool ZKUtils::isGLThread() { return s_glThread.load() == std::this_thread::get_id(); }

void ZKUtils::cppcallback(int tag, const char* value, int action) {
    // The copy is needed because a queued task runs after this call has returned, when the shell's
    // pointer may no longer be valid.
    std::string copy = text(value);
    if (isGLThread()) {
        processCallback(tag, copy, action);
        return;
    }
    // Off the GL thread nothing of the bridge, the audio or the caches may be touched: the GL thread
    // runs the same steps when it drains its queue at the start of the next frame.
    TaskQueue::getInstance().post([tag, copy, action] { processCallback(tag, copy, action); });
}

std::string ZKUtils::javaActionRetString(int query) {
    if (query == QUERY_ADS_DISABLED) return s_adsDisabled.load() ? "1" : "0";
    return "";
}

// Sorts what comes from the shell on the GL thread, in a fixed order: the memory warning by its
// tag, then notifications and sound events by their action. Whatever is left counts as the answer
// for the pending slot.
void ZKUtils::processCallback(int tag, const std::string& value, int action) {
    if (tag == TAG_MEMORY_WARNING) {
        TextureCache::getInstance().removeUnusedTextures();
        return;
    }
    if (action == ACTION_NOTIFICATION) {
        // The name ends at the first comma and the rest is the payload: "score,10,20" posts
        // "score" with "10,20". Without a comma, or with one at the very front, nothing is posted,
        // yet the event is used up and does not become an answer.
        size_t comma = value.find(',');
        if (comma != std::string::npos && comma >= 1)
            NotificationCenter::getInstance().postNotification(value.substr(0, comma),
                                                               String::create(value.substr(comma + 1)));
        return;
    }
    // The shell's own sound events leave an answer that waits for delivery untouched.
    if (handleActionCallback(action)) return;
    zk_callback_tag = tag;
    zk_callback_action = action;
    zk_callback_value = value;  // an older undelivered answer is replaced: only the latest is delivered
    s_valuePending = true;
    // The receiver is not called from here. The text waits in zk_callback_value while the timer
    // runs, and deliverCallback looks at the slot again, since it may have changed by then.
    if (last_callback_target.get() && last_callback_selector) {
        ZKUtilsTimer::getInstance()->start();
    } else {
        // With nobody to receive it the answer is dropped now; left pending, it could reach a
        // requester that fills the slot later and never asked for it.
        zk_callback_value.clear();
        s_valuePending = false;
    }
}

// Returns true when the action was a sound event and is dealt with; false makes processCallback
// treat it as an answer.
bool ZKUtils::handleActionCallback(int action) {
    AudioEngine* audio = AudioEngine::getInstance();
    switch (action) {
        case ACTION_RESTORE_VOLUME:
            // When muting works through the volume, each channel gets its volume back unless it is
            // muted: the music its stored level, the effects full volume.
            if (isVolume0ToMute()) {
                if (!getIsBGMusicMute()) audio->setBackgroundMusicVolume(getBackgroundMusicVolume());
                if (!getIsEffectMute()) audio->setEffectsVolume(1.0f);
                return true;
            }
            // In the other mode muting pauses the sound and leaves the volume alone, so restoring
            // it means the same as resuming.
            [[fallthrough]];
        case ACTION_RESUME_SOUND:
            audio->resumeBackgroundMusic();
            audio->resumeAllEffects();
            return true;
        case ACTION_PAUSE_SOUND:
            audio->pauseBackgroundMusic();
            audio->pauseAllEffects();
            return true;
        default:
            return false;
    }
}

// Hands the waiting answer to the receiver. The slot stays filled afterwards, so a request can be
// answered more than once, but a second run without a new answer ends at the first test.
void ZKUtils::deliverCallback() {
    if (!s_valuePending) return;
    // Taken out first: the receiver may ask again, and a synchronous answer must not overwrite the
    // text it is reading.
    std::string value;
    value.swap(zk_callback_value);
    s_valuePending = false;
    Ref* target = last_callback_target.get();
    ZKCallbackFn callback = last_callback_selector;
    if (!target || !callback) return;  // the requester went away or a message emptied the slot
    (target->*callback)(zk_callback_tag, value.c_str());
}

void ZKUtils::clearCallbackTarget(Ref* target) {
    // The comparison protects a newer requester: if A asked and then B replaced it in the slot,
    // clearing A leaves B's entry alone.
    if (!target || last_callback_target.get() != target) return;
    last_callback_target.reset();
    last_callback_selector = nullptr;
}

Ref* ZKUtils::getCallbackTarget() { return last_callback_target.get(); }

// ---- start, switches, device facts

void ZKUtils::start() {
    // Two keys are needed to make the first-run state last a whole session. In the first session
    // "_firstRun2" is still missing, so just that key is set and "_firstRun" keeps reading as
    // true; the next session finds "_firstRun2" false and clears "_firstRun". Call this once per
    // session, as a second call would already end the first run.
    s_started = true;
    UserDefaults& store = UserDefaults::getInstance();
    if (store.getBoolForKey("_firstRun2", true)) {
        store.setBoolForKey("_firstRun2", false);
    } else {
        store.setBoolForKey("_firstRun", false);
    }
    store.flush();
}

bool ZKUtils::isStarted() { return s_started; }

bool ZKUtils::isFirstRunAfterInstall() {
    return UserDefaults::getInstance().getBoolForKey("_firstRun", true);
}

void ZKUtils::setAdsDisabled(bool disabled) { s_adsDisabled.store(disabled); }
bool ZKUtils::isAdsDisabled() { return s_adsDisabled.load(); }
bool ZKUtils::isAdsRemoved() { return s_adsDisabled.load(); }

std::string ZKUtils::getDeviceType() {
    if (s_deviceType.empty()) s_deviceType = callaction_retstr(33, "");
    return s_deviceType;
}

bool ZKUtils::isIPhone5() {
    // The verdict is fixed by the first call, even if the device type came back empty, so the
    // shell has to be installed before anyone asks. The two low-performance checks below work the
    // same way.
    if (s_isIPhone5 < 0) s_isIPhone5 = getDeviceType() == "iPhone5" ? 1 : 0;
    return s_isIPhone5 == 1;
}

bool ZKUtils::isSmallScreen() { return startWith(getDeviceType(), "iPhone"); }

bool ZKUtils::isLowPerformanceDevice() {
    if (s_isLowPerformanceDevice < 0) {
        std::string type = getDeviceType();
        // "iPhone" must match exactly while "Android" is a prefix: "iPhone5" gives 0, and any type
        // that begins with "Android" gives 1.
        s_isLowPerformanceDevice = type == "iPhone" || startWith(type, "Android") ? 1 : 0;
    }
    return s_isLowPerformanceDevice == 1;
}

bool ZKUtils::isIosLowPerformanceDevice() {
    if (s_isIosLowPerformanceDevice < 0) {
        std::string type = getDeviceType();
        s_isIosLowPerformanceDevice = type == "iPad1" || type == "iPhone" ? 1 : 0;
    }
    return s_isIosLowPerformanceDevice == 1;
}

std::string ZKUtils::getPlatformStoreName() {
    if (s_platformStoreName.empty()) s_platformStoreName = callaction_retstr(78, "");
    return s_platformStoreName;
}

bool ZKUtils::backPressed() {
    std::string answer = callaction_retstr(32, "");
    return !answer.empty() && answer[0] == '1';
}

// These three accept exactly "Y", so an unreachable shell, which yields "", reads as no.
bool ZKUtils::isAdsVisible() { return callaction_retstr(36, "") == "Y"; }
bool ZKUtils::isAdsReallyVisible() { return callaction_retstr(57, "") == "Y"; }
bool ZKUtils::isNetworkAvailable() { return callaction_retstr(64, "") == "Y"; }
// The reverse default of the queries above: just "0" switches it off, so an empty answer, as
// without a shell, counts as enabled.
bool ZKUtils::isMoreGameEnabled() { return callaction_retstr(79, "") != "0"; }

Size ZKUtils::getAdsSize(char type) {
    char argument[2] = {type, '\0'};
    std::string answer = callaction_retstr(102, argument);
    float w = 0, h = 0;  // a malformed answer gives a zero size
    parsePositionString(answer, w, h);
    // The shell answers in device pixels, as "{w,h}", hence the conversion back to design units.
    return Size(runtime2DesignW(static_cast<float>(zkutils::truncate(w))),
                runtime2DesignH(static_cast<float>(zkutils::truncate(h))));
}

// ---- requests by name

void ZKUtils::openURL(const char* url) { callaction_void(1, url); }

void ZKUtils::sendEMail(const char* to, const char* subject, const char* body, const char* attachment) {
    std::string arg = std::string(text(to)) + "|" + text(subject) + "|" + text(body) + "|" + text(attachment);
    callaction_void(2, arg.c_str());
}

void ZKUtils::facebookUploadPhoto(const char* path, const char* caption, const char* appId) {
    // The application id leads the argument although it is the last parameter.
    std::string arg = std::string(text(appId)) + "|" + text(path) + "|" + text(caption);
    callaction_void(8, arg.c_str());
}

void ZKUtils::showAds(const char* appId, char type, float x, float y, float w, float h, ZKAlignment alignment,
                      const Vec2& offset) {
    if (!requireStarted("showAds")) return;
    if (s_adsDisabled.load()) return;
    // A negative position must skip the conversion: measured from an aligned edge, -1 could turn
    // into an ordinary pixel position and the shell would no longer see the code. Sizes skip it at
    // 0 as well.
    int ix = x >= 0 ? design2RuntimeX(x, alignment) : zkutils::truncate(x);
    int iy = y >= 0 ? design2RuntimeY(y, alignment) : zkutils::truncate(y);
    int iw = w > 0 ? design2RuntimeW(w) : zkutils::truncate(w);
    int ih = h > 0 ? design2RuntimeH(h) : zkutils::truncate(h);
    // The offset is a distance, so it is converted like a width and a height, without an
    // alignment.
    int ow = design2RuntimeW(static_cast<float>(zkutils::truncate(offset.x)));
    int oh = design2RuntimeH(static_cast<float>(zkutils::truncate(offset.y)));
    std::string arg = format("%c,%d,%d,%d,%d,%s,%d,%d", type, ix, iy, iw, ih, text(appId), ow, oh);
    callaction_void(12, arg.c_str());
}

void ZKUtils::hideAds() { callaction_void(13, ""); }

void ZKUtils::showMoreGameButton(float x, float y, float w, float h, const char* a, const char* b,
                                 ZKAlignment alignment, char type) {
    int ix = x >= 0 ? design2RuntimeX(x, alignment) : zkutils::truncate(x);
    int iy = y >= 0 ? design2RuntimeY(y, alignment) : zkutils::truncate(y);
    // Unlike in showAds, the sizes are converted whatever their value; here the codes exist for
    // the position alone.
    std::string arg = format("%d,%d,%d,%d,%c", ix, iy, design2RuntimeW(w), design2RuntimeH(h), type);
    arg += std::string(",") + text(a) + "," + text(b);
    callaction_void(19, arg.c_str());
}

void ZKUtils::hideMoreGameButton() { callaction_void(20, ""); }

void ZKUtils::updateMoreGameData(const char* a, bool value, const char* key) {
    if (!requireStarted("updateMoreGameData")) return;
    std::string arg = std::string(text(a)) + "," + flag(value) + "," + text(key);
    callaction_void(21, arg.c_str());
}

namespace {
// Shared by actions 22 and 23, so a change of the field order affects both requests.
std::string ratingArgument(const char* a, const char* message, const char* link, bool value) {
    return std::string(text(a)) + "," + text(message) + "," + text(link) + "," + flag(value);
}
}  // namespace

void ZKUtils::checkRatingOnStartup(const char* a, const char* message, const char* link, bool value) {
    callaction_void(22, ratingArgument(a, message, link, value).c_str());
}

void ZKUtils::promptForRating(const char* a, const char* message, const char* link, bool value) {
    callaction_void(23, ratingArgument(a, message, link, value).c_str());
}

void ZKUtils::setMoreGameFolder(const char* path) { callaction_void(24, path); }

void ZKUtils::showMoreGameDialog(const char* key, const char* link) {
    callaction_void(25, (std::string(text(key)) + "," + text(link)).c_str());
}

void ZKUtils::showAwardDialog(const char* a, const char* b) {
    callaction_void(29, (std::string(text(a)) + "|" + text(b)).c_str());
}

void ZKUtils::prepareAdsFullScreen(const char* appId) {
    // callaction_void filters action 31 and no other, so the full-screen requests 41 and 42 each
    // test the switch themselves.
    if (s_adsDisabled.load()) return;
    callaction_void(41, appId);
}

void ZKUtils::showAdsFullScreen() {
    if (s_adsDisabled.load()) return;
    callaction_void(42, "");
}

// The list must end with a null const char*, otherwise va_arg reads past the arguments. The texts
// are joined by commas: "buy", "gold" and the null one send "buy,gold".
void ZKUtils::umengEvent(const char* eventId, ...) {
    std::string arg = text(eventId);
    va_list args;
    va_start(args, eventId);
    while (const char* next = va_arg(args, const char*)) arg += std::string(",") + next;
    va_end(args);
    callaction_void(43, arg.c_str());
}

// The cast matters: va_arg reads a const char*, and a bare 0 would be passed as an int, which can
// be narrower than a pointer.
void ZKUtils::umengEvent0(const char* eventId) { umengEvent(eventId, static_cast<const char*>(nullptr)); }

void ZKUtils::umengEvent1(const char* eventId, const char* arg) {
    // A null `arg` already ends the list, so the event id is then sent alone.
    umengEvent(eventId, arg, static_cast<const char*>(nullptr));
}

void ZKUtils::talkingStartRecord(float a, float b, float c, bool value, float d, int tag, Ref* target,
                                 ZKCallbackFn callback) {
    std::string arg = format("%f,%f,%f,%c,%f", static_cast<double>(a), static_cast<double>(b),
                             static_cast<double>(c), value ? '1' : '0', static_cast<double>(d));
    callaction_void_callback(45, tag, arg.c_str(), target, callback);
}

void ZKUtils::talkingStopRecord() { callaction_void(46, ""); }

void ZKUtils::talkingStartPlayLast(float rate, int tag, Ref* target, ZKCallbackFn callback) {
    callaction_void_callback(47, tag, format("%f", static_cast<double>(rate)).c_str(), target, callback);
}

void ZKUtils::talkingStopPlaying(bool value) { callaction_void(48, flag(value)); }

void ZKUtils::clearAllLocalNotifications() { callaction_void(49, ""); }

void ZKUtils::addLocalNotification(const char* message, float seconds, bool value, const char* extra) {
    std::string arg = std::string(text(message)) + "|" + format("%f", static_cast<double>(seconds)) + "|" +
                      flag(value) + "|" + text(extra);
    callaction_void(50, arg.c_str());
}

void ZKUtils::showForParentDialog(const char* a, const char* b) {
    callaction_void(63, (std::string(text(a)) + "|" + text(b)).c_str());
}

void ZKUtils::showMessageYesNo(const char* message, int tag, Ref* target, ZKCallbackFn callback) {
    callaction_void_callback(3, tag, message, target, callback);
}

// Because the null target replaces the slot, a question still open, for instance from
// showMessageYesNo, loses its receiver and its late answer is dropped.
void ZKUtils::showMessage(const char* message) { callaction_void_callback(7, -1, message, nullptr, nullptr); }

void ZKUtils::showARCamera(int tag, const char* name, bool b1, bool b2, bool b3, bool b4, Ref* target,
                           ZKCallbackFn callback, bool b5, const char* extra) {
    // All five flags travel together, so `b5` comes before `extra` here although it follows the
    // callback in the parameters.
    std::string arg = std::string(text(name)) + "|" + flag(b1) + "|" + flag(b2) + "|" + flag(b3) + "|" +
                      flag(b4) + "|" + flag(b5) + "|" + text(extra);
    callaction_void_callback(30, tag, arg.c_str(), target, callback);
}

// ---- interstitial pacing

void ZKUtils::showChartboost(int interval, bool force, bool always, int location) {
    if (s_adsDisabled.load() && !always) return;
    ++s_interstitialCounter;
    // With an interval of 3, calls one and two just count, and the third sends and starts again
    // from 0. The test is for equality after the increment, so an interval of 0 or less never
    // matches and needs `force` or `always`. Callers should agree on one interval: with the
    // counter at 4, a call with 3 makes it 5 and does not match.
    if (s_interstitialCounter == interval || force || always) {
        callaction_void(ACTION_INTERSTITIAL, std::to_string(location).c_str());
        s_interstitialCounter = 0;
    }
}

void ZKUtils::showChartboostOnAppStartup(bool skip, bool force, bool always, int interval) {
    // A skipped startup does not count towards the interval either.
    if (skip) return;
    showChartboost(interval, force, always, ZKChartboostLocationStartup);
}

void ZKUtils::showChartboostOnAppResume(bool force, bool always, int interval) {
    showChartboost(interval, force, always, ZKChartboostLocationResume);
}

void ZKUtils::showChartboostOnPlayButton(bool, bool force, bool always, int interval) {
    // A second tap within three seconds ends here, before it can use up the session's one call or
    // touch the first-play key.
    if (!canClick("playClick", 3000)) return;
    UserDefaults& store = UserDefaults::getInstance();
    bool firstPlay = store.getBoolForKey("isFirstPlay", true);
    // The very first play after installation just clears the stored key below and leaves
    // s_playOncePerSession true, so the second play of that same session may already reach
    // showChartboost. In later sessions it is the first play that does.
    if (!firstPlay && s_playOncePerSession) {
        s_playOncePerSession = false;
        showChartboost(interval, force, always, ZKChartboostLocationStartup);
    }
    if (firstPlay) {
        store.setBoolForKey("isFirstPlay", false);
        store.flush();
    }
}

// ---- starting over

void ZKUtils::resetBridge() {
    // Stopped before the slot and the answer are cleared, so that no delivery remains scheduled.
    // The GL thread's id and the stored first-run and first-play keys are not touched here.
    ZKUtilsTimer::getInstance()->stop();
    last_callback_target.reset();
    last_callback_selector = nullptr;
    zk_callback_tag = 0;
    zk_callback_action = 0;
    zk_callback_value.clear();
    s_valuePending = false;
    s_adsDisabled.store(false);
    s_started = false;
    s_deviceType.clear();
    s_platformStoreName.clear();
    // Any negative value makes the next call ask for the device type again, so -2 and -1 have the
    // same effect.
    s_isIPhone5 = -2;
    s_isLowPerformanceDevice = -2;
    s_isIosLowPerformanceDevice = -1;
    s_interstitialCounter = 0;
    s_playOncePerSession = true;
}

void ZKUtils::resetState() {
    resetBridge();
    resetSound();
    resetGeneral();
}
