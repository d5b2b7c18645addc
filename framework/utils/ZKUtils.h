#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {
class Array;
class Image;
class Node;
class RenderTexture;
class Scene;
class Texture2D;
class TransitionScene;
}  // namespace engine

/// Where a design coordinate is measured from when it becomes device pixels.
enum ZKAlignment {
    ZKAlignmentCenter = 0,
    ZKAlignmentNear = 1,  // left or bottom edge
    ZKAlignmentFar = 2,   // right or top edge
};

enum ZKChartboostLocation {
    ZKChartboostLocationStartup = 1,  // also the play button
    ZKChartboostLocationResume = 2,
};

/// The receiver of a late answer from the shell: a member function of the requester taking the
/// request's tag and the answer text. The text is valid only during the call; copy what you keep.
using ZKCallbackFn = void (engine::Ref::*)(int tag, const char* value);

template <class T>
ZKCallbackFn zkCallbackFn(void (T::*fn)(int, const char*)) {
    return static_cast<ZKCallbackFn>(fn);
}

/// The game's static utilities: the numbered-action bridge to the application shell, device facts,
/// music and effects, and the text, parsing, coordinate, geometry, time, click-gate and random
/// helpers. Everything runs on the engine's GL thread except the two entry points from the shell,
/// which may be called from any thread.
class ZKUtils {
public:
    ZKUtils() = delete;

    // ---- Bridge: raw requests (the shell is ZKShell::getInstance())
    /// Fire and forget. Action 31 is dropped while ads are disabled.
    static void callaction_void(int code, const char* arg);
    /// A request answered later through cppcallback. The target and callback become the pending
    /// slot (one slot: every such request replaces it, a null target included).
    static void callaction_void_callback(int code, int tag, const char* arg, engine::Ref* target,
                                         ZKCallbackFn callback);
    /// A request answered at once; "" when the shell cannot be reached or answers nothing.
    static std::string callaction_retstr(int code, const char* arg);

    // ---- Bridge: entry points of the shell (any thread; off the GL thread they are queued onto it)
    /// A late answer (or one of the shell's own events: tag 15, actions 54, 55, 56, 76).
    static void cppcallback(int tag, const char* value, int action);
    /// The shell's query: 39 answers "1" while ads are disabled, else "0"; others get "".
    static std::string javaActionRetString(int query);
    /// Makes the calling thread the GL thread, the one that handles shell entry points at once.
    static void setGLThread();
    static bool isGLThread();
    /// Empties the pending slot if it holds `target`. A requester need not call it when it goes
    /// away: the slot holds its target weakly and drops the answer of a destroyed one by itself.
    static void clearCallbackTarget(engine::Ref* target);
    static engine::Ref* getCallbackTarget();

    // ---- Bridge: start, switches, device facts
    /// Marks the bridge started (banner and more-games requests need it) and advances the
    /// first-run keys.
    static void start();
    static bool isStarted();
    /// True during the whole first session after installation.
    static bool isFirstRunAfterInstall();
    static void setAdsDisabled(bool disabled);
    static bool isAdsDisabled();
    static bool isAdsRemoved();
    static std::string getDeviceType();  // asked once while the answer is non-empty
    static bool isIPhone5();
    static bool isSmallScreen();
    static bool isLowPerformanceDevice();
    static bool isIosLowPerformanceDevice();
    static bool isIosRetina() { return true; }
    static int getDeviceOSVersion() { return 0; }
    static std::string getPlatformStoreName();
    static bool backPressed();
    static bool isAdsVisible();
    static bool isAdsReallyVisible();
    static bool isNetworkAvailable();
    static bool isMoreGameEnabled();
    /// The banner's size in design units.
    static engine::Size getAdsSize(char type);

    // ---- Bridge: requests by name
    static void openURL(const char* url);
    static void sendEMail(const char* to, const char* subject, const char* body, const char* attachment);
    static void facebookUploadPhoto(const char* path, const char* caption, const char* appId);
    /// Positions below 0 and sizes of 0 or less are codes for the shell and pass unconverted.
    /// Before start() this ends the application.
    static void showAds(const char* appId, char type, float x, float y, float w, float h,
                        ZKAlignment alignment, const engine::Vec2& offset);
    static void hideAds();
    static void showMoreGameButton(float x, float y, float w, float h, const char* a, const char* b,
                                   ZKAlignment alignment, char type);
    static void hideMoreGameButton();
    /// Before start() this ends the application.
    static void updateMoreGameData(const char* a, bool flag, const char* key);
    static void checkRatingOnStartup(const char* a, const char* message, const char* link, bool flag);
    static void promptForRating(const char* a, const char* message, const char* link, bool flag);
    static void setMoreGameFolder(const char* path);
    static void showMoreGameDialog(const char* key, const char* link);
    static void showAwardDialog(const char* a, const char* b);
    static void prepareAdsFullScreen(const char* appId);
    static void showAdsFullScreen();
    /// Analytics: the event id, then each further text up to the first null one.
    static void umengEvent(const char* eventId, ...);
    static void umengEvent0(const char* eventId);
    static void umengEvent1(const char* eventId, const char* arg);
    static void talkingStartRecord(float a, float b, float c, bool flag, float d, int tag,
                                   engine::Ref* target, ZKCallbackFn callback);
    static void talkingStopRecord();
    static void talkingStartPlayLast(float rate, int tag, engine::Ref* target, ZKCallbackFn callback);
    static void talkingStopPlaying(bool flag);
    static void clearAllLocalNotifications();
    static void addLocalNotification(const char* message, float seconds, bool flag, const char* extra);
    static void showForParentDialog(const char* a, const char* b);
    /// The answer's first character 'Y' means yes.
    static void showMessageYesNo(const char* message, int tag, engine::Ref* target, ZKCallbackFn callback);
    /// Plain text, or a title + "|" + text. Empties the pending slot.
    static void showMessage(const char* message);
    static void showARCamera(int tag, const char* name, bool b1, bool b2, bool b3, bool b4,
                             engine::Ref* target, ZKCallbackFn callback, bool b5, const char* extra);

    // ---- Interstitial pacing
    /// Sends action 31 on every interval-th call, or at once when forced or always.
    static void showChartboost(int interval, bool force, bool always, int location);
    static void showChartboostOnAppStartup(bool skip, bool force, bool always, int interval);
    static void showChartboostOnAppResume(bool force, bool always, int interval);
    /// At most the first play of a session, never the very first play after installation.
    static void showChartboostOnPlayButton(bool ignored, bool force, bool always, int interval);

    // ---- Music
    static void playBackgroundMusic(const char* file);
    static void stopBackgroundMusic();
    /// Around background phases of the application.
    static void pauseMusic();
    static void resumeMusic();
    /// Straight to the audio engine, without bookkeeping.
    static void pauseBackgroundMusic();
    static void resumeBackgroundMusic();
    static void setBackgroundMusicVolume(float volume);
    static float getBackgroundMusicVolume();
    static bool getIsBGMusicMute();
    static void setIsBGMusicMute(bool mute);
    /// True (the default): muting sets the volume to 0 and play requests still play. False: muting
    /// pauses and play requests are refused.
    static void setVolume0ToMute(bool volume0);
    static bool isVolume0ToMute();

    // ---- Effects, played by key (the file name without folder and extension)
    static void addEffect(const char* file);
    static void addEffect(const char* key, const char* file);
    static void addEffectOnce(const char* file);
    static void clearEffect();
    /// Unloads the file from the audio engine; the table keeps its entry.
    static void releaseEffect(const char* file);
    static int getEffectIndexByKey(const char* key);  // the first match, or -1
    static size_t getEffectCount();
    // These return the audio engine's sound id, or all ones (-1) when nothing played.
    static unsigned playEffect(const char* key, bool loop = false);
    static unsigned playEffectForce(const char* key, bool loop = false);  // ignores the mute setting
    static unsigned playEffectByIndex(int index, bool loop = false);
    static unsigned playEffectForceByIndex(int index, bool loop = false);
    static void stopEffect(unsigned id);
    static void stopAllEffect();
    static bool getIsEffectMute();
    static void setIsEffectMute(bool mute);

    // ---- Coordinates between design points and device pixels
    static int design2RuntimeX(float x, ZKAlignment alignment);
    static int design2RuntimeY(float y, ZKAlignment alignment);
    static int design2RuntimeW(float w);
    static int design2RuntimeH(float h);
    static float runtime2DesignW(float w);
    static float runtime2DesignH(float h);

    // ---- Geometry
    static float radianToDegree(float radians) { return radians * 57.295776f; }
    static float degreeToRadian(float degrees) { return degrees * 0.017453292f; }
    static float twoPointRadian(const engine::Vec2& p, const engine::Vec2& q);
    /// The direction from q to p in [0, 2π); coincident points give π.
    static float twoPointRadianNormal(const engine::Vec2& p, const engine::Vec2& q);
    /// The unsigned angle between two directions less than a full turn apart, 0 to 180.
    static float subDegree(float a, float b);
    static engine::Rect zoomRect(const engine::Rect& rect, float factor);
    static void ccpAdd(engine::Vec2& p, const engine::Vec2& q);
    static engine::Rect calculateAABBInWorld(const engine::Node* node);
    static engine::Rect combineAABBInWorld(const engine::Rect& rect, const engine::Node* node);
    /// Over a list of nodes ended by a null one; the zero rectangle for a null first node.
    static engine::Rect combineAABBInWorld(const engine::Node* first, ...);
    /// Changes the anchor without moving the node on screen (rotation and skew not counted).
    static void setNodeAnchorPoint(engine::Node* node, const engine::Vec2& anchor);
    static bool isVisibleInParent(const engine::Node* node);

    // ---- Time, click gates, random numbers, scenes
    static int64_t millisecond();  // wall-clock milliseconds, through the engine clock
    /// True (and the gate taken) when the gate was never used or more than ms have passed since it
    /// last let a click through. A clock set back also lets the click through.
    static bool canClick(const std::string& name, int64_t ms);
    static bool canClick(int64_t ms);  // the gate "_default_"
    static void randomize();
    static int randomInt(int n);  // 0 when n is 0
    /// Replaces the running scene; a non-zero duration fades through black.
    static void showScene(engine::Scene* scene, float seconds);
    static void showScene(engine::TransitionScene* transition);

    // ---- Text
    static bool replace(std::string& text, const std::string& from, const std::string& to);
    static std::string replace(const std::string& text, const std::string& from, const std::string& to);
    /// `to` must not contain `from`; an empty `from` changes nothing.
    static void replaceAll(std::string& text, const std::string& from, const std::string& to);
    static void stringAddInt(std::string& text, int n, int width);
    static std::string stringAddInt(const std::string& prefix, int n, int width);
    static bool startWith(const std::string& text, const std::string& prefix);
    /// Judged by the first occurrence of the suffix.
    static bool endWith(const std::string& text, const std::string& suffix);
    static bool equals(const std::string& a, const std::string& b) { return a == b; }
    /// Runs of delimiters count as one; a leading one gives an empty first piece, trailing ones
    /// no empty last piece; an empty text gives one empty piece.
    static void split(const std::string& text, const std::string& delimiters, std::vector<std::string>& out);
    static void parseIntString(const std::string& text, std::vector<int>& out);
    /// "{x,y}": without a comma x and y are left as they are; a missing part reads as 0.
    static void parsePositionCString(const char* text, float& x, float& y);
    static void parsePositionString(const std::string& text, float& x, float& y);
    /// "r|g|b"; black when there are fewer than two "|".
    static engine::Color3B parseColorString(const std::string& text);
    /// Pointers into the strings of `list`, valid while it lives.
    static void vectorToArray(const std::vector<std::string>& list, const char** array);
    static void arrayToVector(const char* const* array, int n, std::vector<std::string>& list);
    /// With `append` at the end of `to`, otherwise at its front, in order.
    static void vectorCopy(const std::vector<std::string>& from, std::vector<std::string>& to, bool append);

    // ---- File names
    static std::string getFilePath(const std::string& path);  // up to and including the last "/"
    static std::string getFileName(const std::string& path);
    static int getFileNameNo(const std::string& path);  // -1 without folder or extension
    /// "menu_opened.png" with "_" gives "menu.png"; only a suffix in the file part before its
    /// extension is removed.
    static std::string removeFileSuffix(const std::string& name, const std::string& separator);
    static std::string addFileSuffix(const std::string& name, const std::string& separator,
                                     const std::string& suffix);
    static std::string addFileSuffix(const std::string& name, const std::string& separator, int n);

    // ---- Arrays of points and colours (owned by the caller)
    static std::vector<engine::Vec2*>* cloneCcpArray(const std::vector<engine::Vec2*>* list);
    static void clearCcpArray(std::vector<engine::Vec2*>* list);
    static void releaseCcpArray(std::vector<engine::Vec2*>* list);
    static engine::Color3B** cloneColorArray(engine::Color3B* const* colours, int n);
    static void deleteColorArray(engine::Color3B** array, int n);

    /// For each curve of a Bézier path file, an array of its actions (autoreleased). Indices out
    /// of range are skipped with a log line.
    static engine::Array* readBezierActionPlist(const char* file, float duration, bool closed);

    // ---- Screen capture and photo files
    // The last screenshot is either a captured image (cached as "_K_ZK_SC") or a picture file; each
    // new capture or file releases the previous one.
    /// Draws the node into a new last screenshot and returns its texture. A rect of width 0 is the
    /// visible area. With device pixels the photo has the device's resolution of the area, else one
    /// pixel per design point. The node's scale, position and anchor come back as they were. Null
    /// (with a log line, the previous screenshot kept) when no picture of that size can be made.
    static engine::Texture2D* captureScreen(engine::Node* node, const engine::Rect& rect,
                                            bool toDevicePixels);
    static engine::Texture2D* captureScreen(engine::Node* node, bool toDevicePixels);
    /// Makes a picture file the last screenshot; null when it cannot be loaded (nothing is kept then).
    static engine::Texture2D* captureScreenFromFile(const char* file);
    /// Makes the content of an already drawn render texture the last screenshot.
    static engine::Texture2D* captureScreenFromRender(engine::RenderTexture* renderTexture);
    static void releaseLastScreenShot();
    static engine::Texture2D* getLastScreenShotTexture();
    static engine::Image* getLastScreenShotImage();  // null when the source is a file
    /// True while a capture draws its node: clipped layers then keep the scissor rectangle of the last
    /// frame drawn on screen.
    static bool isCaptureScreen() { return s_isCaptureScreen; }
    /// PNG or JPEG by the path's extension; `jpg` drops the alpha channel, `unblend` undoes
    /// premultiplied alpha in what is written. A file source is copied unchanged unless a PNG has to
    /// become RGB. False when there is nothing to save or nothing was written.
    static bool saveLastScreenShot(const std::string& path, bool jpg, bool unblend);
    /// Into the temporary folder as "screenshot.jpg" or ".png", overwritten each time; the path, or ""
    /// when nothing was written.
    static std::string saveLastScreenShot(bool jpg, bool unblend);
    /// Writes the photo into the shell's album folder, has the shell register it and tells the user.
    /// False, with neither request nor message, when the shell gives no folder or the save fails.
    static bool saveLastScreenShotToSystemAlbum(const char* album, bool jpg, bool unblend);

    // ---- Folders and files
    /// The writable folder (ending in "/") + name; a folder named so is created (0755) when missing.
    /// A null name gives the writable folder itself.
    static std::string getWritableFolderPath(const char* name);
    static std::string getCachesFolderPath(const char* name) { return getWritableFolderPath(name); }
    /// The shell's temporary folder, ending in "/"; "" when the shell gives none.
    static std::string getTemporaryFolderPath();
    static bool fileExists(const std::string& path);  // package resources included
    static int deleteFile(const std::string& path);   // 0, or -1 with errno set
    /// The whole of `to` is replaced, or left as it was when the copy fails.
    static bool copyFile(const std::string& from, const std::string& to);
    /// Appends folder + "/" + name for each file whose name ends with `suffix`. Folders outside the
    /// application's private data ("/data/data/") are listed by the shell; names it gives that are not
    /// plain file names are ignored. Order 1 sorts the whole of `out` by bytes, 2 reverses it, any
    /// other value keeps the order found.
    static void getFolderFiles(const std::string& folder, std::vector<std::string>& out,
                               const std::string& suffix, int order);

    // ---- Names
    static std::string getSystemYMDHMS();  // local time, 14 digits
    static std::string getSystemYMD();
    /// prefix + number zero-padded to at least `width` digits + suffix (".png" when null).
    static std::string createFileName(const std::string& prefix, int number, int width,
                                      const char* suffix = nullptr);
    /// prefix + first + "-" + second (both zero-padded to `width`) + ".png".
    static std::string createFileNameSuffix(const std::string& prefix, int first, int second, int width);
    /// `count` new names prefix + (start + i) zero-padded + ".png"; free with deleteFileList. Null for
    /// a count of 0 or less.
    static char** createFileList(const char* prefix, int count, int start, int width);
    static void deleteFileList(char** list, int count);

    /// Forgets every process-wide state of the bridge, the sound manager and the click gates, as at
    /// process start. For hosts that start over: tests and the headless runner.
    static void resetState();

private:
    friend class ZKUtilsTimer;
    static bool s_isCaptureScreen;
    static void processCallback(int tag, const std::string& value, int action);
    static bool handleActionCallback(int action);
    static void deliverCallback();
    static void resetBridge();
    static void resetSound();
    static void resetGeneral();
};

/// Standard Base64 (RFC 4648 alphabet, "=" padding). `out` is allocated with malloc and the caller
/// frees it. Returns length × 4 / 3, plus 4 when length is not a multiple of 3.
int pvbase64Encode(const unsigned char* data, int length, char** out);
/// Skips characters outside the alphabet and stops at the first "="; returns the byte count. A
/// single leftover character is an error: 0 and a null `out`.
int pvbase64Decode(const char* text, int length, unsigned char** out);
