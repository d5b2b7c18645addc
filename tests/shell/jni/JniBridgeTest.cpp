// The bridge through a real JVM. The Java class zk.utils.ZKUtils loads libfrostbud.so with
// System.load, as the application shell does, so the JVM finds the load hook and the native
// methods by their exported names. Everything native here is that library's.
#include <gtest/gtest.h>
#include <jni.h>

#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioEngine.h"
#include "engine/base/Clock.h"
#include "engine/base/Values.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/input/KeypadDelegate.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDelegate.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/NotificationCenter.h"
#include "framework/utils/ZKShell.h"
#include "framework/utils/ZKUtils.h"
#include "shell/jni/JniShell.h"
#include "tests/support/FrameworkServices.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Requester.h"
#include "tests/support/TempFolder.h"

using namespace engine;

// The JVM keeps what it allocates for the life of the process; in a sanitizer build that is not a
// leak of ours to report.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {

// Set once and kept until the process ends; a non-null value also tells SetUpTestSuite that the
// JVM already exists.
JavaVM* s_vm = nullptr;
jclass s_class = nullptr;  // global reference to zk.utils.ZKUtils

// A JNIEnv belongs to one thread, so it is asked for at each use instead of being stored. On a
// thread the JVM does not know, GetEnv yields null, so the helpers below must run on the thread
// that created the JVM.
JNIEnv* env() {
    JNIEnv* e = nullptr;
    s_vm->GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_1_4);
    return e;
}

/// Every call into Java is followed by this, as JNI requires.
void checkJava() {
    // The exception has to be cleared before the next ordinary JNI call, which is not allowed
    // while one is pending. It is printed first, because clearing it loses the details.
    if (!env()->ExceptionCheck()) return;
    env()->ExceptionDescribe();
    env()->ExceptionClear();
    ADD_FAILURE() << "the Java shell threw";
}

// Finds static methods only. The signature is in JNI notation: "(ILjava/lang/String;)V" takes an
// int and a String and returns nothing.
jmethodID method(const char* name, const char* signature) {
    jmethodID id = env()->GetStaticMethodID(s_class, name, signature);
    EXPECT_NE(id, nullptr) << name;
    return id;
}

// Sets what the Java class will return when asked for this code; a null pointer is passed on as a
// Java null. NewStringUTF reads modified UTF-8, which writes characters above U+FFFF differently
// from standard UTF-8, so texts with such characters go through setAnswerUtf8. The local reference
// is deleted by hand, because the JVM frees those only on a return to Java and this thread never
// makes one.
void setAnswer(int code, const char* answer) {
    jstring text = answer ? env()->NewStringUTF(answer) : nullptr;
    env()->CallStaticVoidMethod(s_class, method("setAnswer", "(ILjava/lang/String;)V"), code, text);
    checkJava();
    if (text) env()->DeleteLocalRef(text);
}

// Converts with the shell's own toJava, so a four-byte character such as 🎄 arrives whole.
void setAnswerUtf8(int code, const std::string& answer) {
    jstring text = shell::JniShell::toJava(env(), answer);
    env()->CallStaticVoidMethod(s_class, method("setAnswer", "(ILjava/lang/String;)V"), code, text);
    checkJava();
    env()->DeleteLocalRef(text);
}

// Returns what the Java class has received since the last call, oldest first, and leaves its list
// empty. Tests that make requests they do not compare still call it at their end.
std::vector<std::string> takeRequests() {
    auto array = static_cast<jobjectArray>(
        env()->CallStaticObjectMethod(s_class, method("takeRequests", "()[Ljava/lang/String;")));
    checkJava();
    std::vector<std::string> out;
    for (jsize i = 0; i < env()->GetArrayLength(array); ++i) {
        auto item = static_cast<jstring>(env()->GetObjectArrayElement(array, i));
        checkJava();
        out.push_back(shell::JniShell::fromJava(env(), item));
        // Deleted within the loop so that the number of live local references does not grow with
        // the list.
        env()->DeleteLocalRef(item);
    }
    env()->DeleteLocalRef(array);
    return out;
}

/// The Java shell answers on the calling thread (the GL thread here).
void javaAnswers(int tag, const char* value, int action) {
    jstring text = value ? env()->NewStringUTF(value) : nullptr;
    env()->CallStaticVoidMethod(s_class, method("answer", "(ILjava/lang/String;I)V"), tag, text, action);
    checkJava();
    if (text) env()->DeleteLocalRef(text);
}

/// The Java shell answers from a thread of its own, and has finished when this returns.
void javaAnswersFromItsThread(int tag, const char* value, int action) {
    // Needs a real string: unlike javaAnswers, this one has no case for a null value.
    jstring text = env()->NewStringUTF(value);
    env()->CallStaticVoidMethod(s_class, method("answerFromThread", "(ILjava/lang/String;I)V"), tag, text,
                                action);
    checkJava();
    env()->DeleteLocalRef(text);
}

// The opposite direction to the queries: Java puts the question to the native side and hands back
// what it was told. The answer can be null, hence the test before the reference is deleted.
std::string javaAsks(int query) {
    auto answer = static_cast<jstring>(
        env()->CallStaticObjectMethod(s_class, method("ask", "(I)Ljava/lang/String;"), query));
    checkJava();
    std::string text = shell::JniShell::fromJava(env(), answer);
    if (answer) env()->DeleteLocalRef(answer);
    return text;
}

// This one takes itself off the pending slot when it goes, so no answer reaches it after its test.
class Requester : public testing_host::Requester {
public:
    ~Requester() override { ZKUtils::clearCallbackTarget(this); }
};

// Gives each test fresh engine state on top of one shared JVM. The engine's services are
// process-wide singletons, so the constructor puts them into a known state and the destructor
// takes out whatever points into the fixture.
class JniBridgeTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // A process can create its JVM only once, so when the suite is set up again, as with
        // gtest's repeat option, the first one is kept.
        if (s_vm) return;
        std::string classPath = std::string("-Djava.class.path=") + JNI_TEST_CLASSES;
        std::string library = std::string("-Dfrostbud.library=") + FROSTBUD_LIBRARY;
        // Where the shell's own renderer class finds the library by its name.
        std::string libraryPath = std::string("-Djava.library.path=") + FROSTBUD_LIBRARY_DIR;
        // The option strings are only pointed to, so the std::string objects above must live until
        // JNI_CreateJavaVM has returned. -Xcheck:jni makes the JVM check the arguments and state
        // of JNI calls, and -Xrs keeps it from taking over signals such as SIGINT and SIGTERM from
        // the process.
        JavaVMOption options[] = {{const_cast<char*>(classPath.c_str()), nullptr},
                                  {const_cast<char*>(library.c_str()), nullptr},
                                  {const_cast<char*>(libraryPath.c_str()), nullptr},
                                  {const_cast<char*>("-Xcheck:jni"), nullptr},
                                  {const_cast<char*>("-Xrs"), nullptr}};
        // Zeroed, so ignoreUnrecognized stays false and an option the JVM does not know makes the
        // creation fail instead of being dropped.
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = sizeof options / sizeof options[0];
        args.options = options;
        JNIEnv* created = nullptr;
        ASSERT_EQ(JNI_CreateJavaVM(&s_vm, reinterpret_cast<void**>(&created), &args), JNI_OK);
        // Loading the class runs its static initialiser: System.load → JNI_OnLoad in the library.
        jclass local = created->FindClass("zk/utils/ZKUtils");
        if (created->ExceptionCheck()) created->ExceptionDescribe();
        ASSERT_NE(local, nullptr);
        // A local reference would not do for a class kept in a static and used by every test, so
        // it is exchanged for a global one.
        s_class = static_cast<jclass>(created->NewGlobalRef(local));
        created->DeleteLocalRef(local);
    }

    // The thread that builds the fixture becomes the GL thread, and it is also the one that runs
    // the frames, so a test can compare thread ids to see where an answer was delivered.
    JniBridgeTest() {
        Clock::setCurrent(&m_clock);
        FileUtils::getInstance().setWritablePath(m_folder.path());
        Director& director = Director::getInstance();
        director.reset();
        director.setOpenGLView(std::make_unique<GLView>());
        testing_host::resetFrameworkServices();
        ZKUtils::setGLThread();
        // The engine replaced here is remembered so that the destructor can put it back.
        m_previousAudio = AudioEngine::setInstance(&m_audio);
        // Throws away requests left over from an earlier test or made by the set-up above, so that
        // a test compares only its own.
        takeRequests();
    }
    // The clock and the audio engine are members, destroyed after this body has run. The globals
    // that point to them must be changed here, or they would be left pointing at dead objects.
    ~JniBridgeTest() override {
        testing_host::resetFrameworkServices();
        Director::getInstance().reset();
        AudioEngine::setInstance(m_previousAudio);
        FileUtils::getInstance().setWritablePath("");
        Clock::setCurrent(nullptr);
    }

    // Moves the clock by a sixtieth of a second and runs the main loop once per frame. Time stands
    // still otherwise, so a test decides exactly how many ticks pass between an answer and its
    // check.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            m_clock.advance(1.0 / 60);
            Director::getInstance().mainLoop();
        }
    }

    testing_host::TempFolder m_folder{"frostbud-jni"};
    ManualClock m_clock;
    // Captures the log for the life of the fixture, so a test can count how often a message was
    // written.
    testing_host::LogCapture m_log;
    RecordingAudioEngine m_audio;
    AudioEngine* m_previousAudio = nullptr;
};

}  // namespace

// Nothing in the test installs the shell: loading the Java class loaded the library, and its
// JNI_OnLoad did so. The second check shows that the hook kept the very JVM created by the
// fixture.
TEST_F(JniBridgeTest, TheLoadHookInstalledTheJniTransport) {
    EXPECT_EQ(ZKShell::getInstance(), &shell::JniShell::getInstance());
    EXPECT_EQ(shell::JniShell::getInstance().getJavaVM(), s_vm);
}

// Java notes each request as its kind ("void", "callback" or "query"), the code, for a callback
// the tag, and then the text.
TEST_F(JniBridgeTest, RequestsArriveAtTheJavaMethodsWithTheirCodesAndTexts) {
    ZKUtils::start();
    Requester requester;
    struct Case {
        std::function<void()> send;
        const char* received;
    };
    // The arguments are flattened into one text. A flag becomes 1 or 0, the delay of 60 becomes
    // "60.000000", and an empty first argument still leaves its comma, as in ",1,H8KQ3NRVPZ5JCL".
    // A message shown without a tag is sent with -1, and a null text arrives as an empty one.
    std::vector<Case> cases{
        {[] { ZKUtils::callaction_void(14, ""); }, "void 14 "},
        {[] { ZKUtils::sendEMail("kid@home", "My snowman ☃", "Look! 🎄", "/tmp/s.jpg"); },
         "void 2 kid@home|My snowman ☃|Look! 🎄|/tmp/s.jpg"},
        {[] { ZKUtils::showAds("7d3f0b9e61c28af", '5', -2, -1, 0, 0, ZKAlignmentCenter, Vec2()); },
         "void 12 5,-2,-1,0,0,7d3f0b9e61c28af,0,0"},
        {[] { ZKUtils::updateMoreGameData("", true, "H8KQ3NRVPZ5JCL"); }, "void 21 ,1,H8KQ3NRVPZ5JCL"},
        {[] { ZKUtils::showChartboost(1, false, false, 2); }, "void 31 2"},
        {[] { ZKUtils::addLocalNotification("Come back!", 60, false, "x"); },
         "void 50 Come back!|60.000000|0|x"},
        {[&] { ZKUtils::showMessageYesNo("Go home?", 107, &requester, zkCallbackFn(&Requester::onAnswer)); },
         "callback 3 107 Go home?"},
        {[] { ZKUtils::showMessage("Success!|Saved"); }, "callback 7 -1 Success!|Saved"},
        {[] { ZKUtils::callaction_void_callback(27, 5, "T|M|A|B", nullptr, nullptr); },
         "callback 27 5 T|M|A|B"},
        {[] { ZKUtils::getDeviceType(); }, "query 33 "},
        {[] { ZKUtils::getAdsSize('5'); }, "query 102 5"},
        {[] { ZKUtils::callaction_retstr(5, nullptr); }, "query 5 "},
    };
    // The list is read after each send, so a request too many or one that is missing shows up at
    // its own case.
    for (const Case& c : cases) {
        c.send();
        EXPECT_EQ(takeRequests(), std::vector<std::string>{c.received});
    }
}

// The same text channel serves different types: code 33 is kept as text, "{320,50}" on 102 is
// parsed into a Size, and "Y" on 36 means true.
TEST_F(JniBridgeTest, JavaAnswersAreReadAsTheirTableSays) {
    setAnswer(33, "Android Pixel 7");
    EXPECT_EQ(ZKUtils::getDeviceType(), "Android Pixel 7");
    EXPECT_TRUE(ZKUtils::isLowPerformanceDevice());
    setAnswer(102, "{320,50}");
    EXPECT_EQ(ZKUtils::getAdsSize('5'), Size(320, 50));
    setAnswer(36, "Y");
    EXPECT_TRUE(ZKUtils::isAdsVisible());
    setAnswerUtf8(18, "1.0 ❄ 🎄");
    EXPECT_EQ(ZKUtils::callaction_retstr(18, ""), "1.0 ❄ 🎄");
    setAnswer(40, nullptr);  // a shell that breaks its duty and answers null
    EXPECT_EQ(ZKUtils::callaction_retstr(40, ""), "");
    // The getters above were themselves noted as queries by the Java class.
    takeRequests();
}

// Bytes that are not UTF-8 reach Java as U+FFFD, never as some other character.
TEST_F(JniBridgeTest, MalformedTextCrossesAsReplacementCharacters) {
    const std::string R = "\xEF\xBF\xBD";
    struct Case {
        std::string text, back;
    };
    // A byte that cannot begin or continue a character is replaced on its own, so F5 80 80 80
    // gives four marks, and so does each byte of the surrogate ED A0 80, three in all. A sequence
    // that starts well but is cut short, E2 82, gives one mark for both bytes, and the "b" after
    // it survives. F4 8F BF BF is U+10FFFF, the last code point, and passes unchanged. The "b" is
    // a separate literal because it would otherwise be read as another hex digit of \x82.
    for (const auto& c : std::vector<Case>{{"\xF5\x80\x80\x80", R + R + R + R},
                                           {"\xFF\xBF\xBF", R + R + R},
                                           {"a\xE2\x82", "a" + R},
                                           {"\xE2\x82"
                                            "b",
                                            R + "b"},
                                           {"\xED\xA0\x80", R + R + R},
                                           {"\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"}}) {
        jstring text = shell::JniShell::toJava(env(), c.text);
        EXPECT_EQ(shell::JniShell::fromJava(env(), text), c.back) << c.text;
        env()->DeleteLocalRef(text);
    }
}

// The answer is given on the GL thread itself, yet the requester is not called from inside
// javaAnswers. The first frame still leaves it waiting and the second delivers it.
TEST_F(JniBridgeTest, AnAnswerFromJavaReachesTheRequesterOneTickLater) {
    Requester requester;
    ZKUtils::showMessageYesNo("Go home?", 107, &requester, zkCallbackFn(&Requester::onAnswer));
    javaAnswers(107, "Y", 3);
    EXPECT_TRUE(requester.answers.empty());
    frames(1);
    EXPECT_TRUE(requester.answers.empty());
    frames(1);
    ASSERT_EQ(requester.answers.size(), 1u);
    EXPECT_EQ(requester.answers[0].tag, 107);
    EXPECT_EQ(requester.answers[0].value, "Y");

    // The same requester is answered again without a new request, so a delivery does not clear the
    // pending slot.
    javaAnswers(107, nullptr, 3);  // a null value reads as ""
    frames(2);
    ASSERT_EQ(requester.answers.size(), 2u);
    EXPECT_EQ(requester.answers[1].value, "");
    takeRequests();
}

// Action 54 pauses the music and takes effect as soon as it is handled, so it shows when the queue
// is emptied: still playing before the first frame, paused after it. The answer to 106 needs the
// further frames, since it waits its usual tick once it has left the queue.
TEST_F(JniBridgeTest, AnAnswerFromASecondJavaThreadIsDeliveredOnTheGLThread) {
    Requester requester;
    ZKUtils::showMessageYesNo("Reset?", 106, &requester, zkCallbackFn(&Requester::onAnswer));
    ZKUtils::playBackgroundMusic("sound/background2.mp3");
    javaAnswersFromItsThread(0, "", 54);
    javaAnswersFromItsThread(106, "Y", 3);
    // The shell's thread only queued them.
    EXPECT_EQ(m_audio.getMusicState(), RecordingAudioEngine::State::Playing);
    EXPECT_TRUE(requester.answers.empty());
    frames(1);
    EXPECT_EQ(m_audio.getMusicState(), RecordingAudioEngine::State::Paused);
    frames(2);
    ASSERT_EQ(requester.answers.size(), 1u);
    EXPECT_EQ(requester.answers[0].tag, 106);
    // Requester notes the thread it was called on; it must be this one and not the Java thread
    // that sent the answer.
    EXPECT_EQ(requester.answers[0].thread, std::this_thread::get_id());
    takeRequests();
}

// Some tags and actions are events for the native side and not replies to a dialog. Action 54
// pauses the music, 55 resumes it, 76 brings the volume back to full, and 56 posts a notification.
TEST_F(JniBridgeTest, TheShellsOwnEventsAreHandledNatively) {
    Requester requester;
    // Uses tag 15 on purpose, the same as the memory warning, so that a warning mistaken for an
    // answer would reach this requester and be seen.
    ZKUtils::showMessageYesNo("?", 15, &requester, zkCallbackFn(&Requester::onAnswer));
    ZKUtils::playBackgroundMusic("sound/background1.mp3");

    // The notification carries its text as an engine String, which is why the Ref can be cast to
    // one.
    struct Observer : Ref {
        void onNote(Ref* object) { payload = static_cast<String*>(object)->getText(); }
        std::string payload;
    } observer;
    NotificationCenter::getInstance().addObserver(&observer, objectFn(&Observer::onNote), "reminder");

    javaAnswers(15, "Y", 3);  // the memory warning, whatever the action
    javaAnswers(0, "", 54);
    EXPECT_EQ(m_audio.getMusicState(), RecordingAudioEngine::State::Paused);
    javaAnswers(0, "", 55);
    EXPECT_EQ(m_audio.getMusicState(), RecordingAudioEngine::State::Playing);
    m_audio.setBackgroundMusicVolume(0.2f);
    javaAnswers(0, "", 76);
    EXPECT_FLOAT_EQ(m_audio.getBackgroundMusicVolume(), 1.0f);
    // The text is split at the comma: "reminder" is the notification's name and "snow tonight" its
    // payload.
    javaAnswers(0, "reminder,snow tonight", 56);
    EXPECT_EQ(observer.payload, "snow tonight");
    // One frame more than an answer needs, so an empty list means that none is still on its way.
    frames(3);
    EXPECT_TRUE(requester.answers.empty());  // none of them is an answer
    // The observer lives on the stack while the notification centre outlives the test, so it must
    // be removed before the test ends.
    NotificationCenter::getInstance().removeAllObservers(&observer);
    takeRequests();
}

// Code 39 is answered with "1" or "0" from the current setting. A code that has no answer, such as
// 40, gives an empty text.
TEST_F(JniBridgeTest, JavaAsksWhetherAdsAreDisabled) {
    EXPECT_EQ(javaAsks(39), "0");
    ZKUtils::setAdsDisabled(true);
    EXPECT_EQ(javaAsks(39), "1");
    EXPECT_EQ(javaAsks(40), "");
}

// Code 999 makes the Java method throw. The bridge has to clear the exception itself, since a
// pending one would make the next JNI call illegal; the request after it shows that the bridge
// still works. The failed call is not in the list.
TEST_F(JniBridgeTest, AJavaExceptionIsClearedAndLogged) {
    ZKUtils::callaction_void(999, "boom");
    EXPECT_FALSE(env()->ExceptionCheck());
    EXPECT_EQ(m_log.count("cpp_actionvoid threw an exception"), 1u);
    ZKUtils::callaction_void(1, "after");
    EXPECT_EQ(takeRequests(), std::vector<std::string>{"void 1 after"});
}

// A std::thread starts without a JNIEnv, so the bridge must attach it to the JVM before it can
// call Java. The join makes sure that the request has arrived before the list is read.
TEST_F(JniBridgeTest, AThreadTheVMDoesNotKnowIsAttached) {
    std::thread worker([] { shell::JniShell::getInstance().actionVoid(24, "/from/a/native/thread"); });
    worker.join();
    EXPECT_EQ(takeRequests(), std::vector<std::string>{"void 24 /from/a/native/thread"});
}

// ---- the device host: the Android shell's own renderer class (shell/android) calls these natives

namespace {

/// An instance of the shell's zk.engine.EngineRenderer and its natives, called as its GL thread does.
class ShellRenderer {
public:
    ShellRenderer() {
        jclass local = env()->FindClass("zk/engine/EngineRenderer");  // loads the library again: a no-op
        checkJava();
        // The class and the object are used by later calls from separate methods, so both are held
        // by global references, which the JVM keeps until the destructor deletes them.
        m_class = static_cast<jclass>(env()->NewGlobalRef(local));
        env()->DeleteLocalRef(local);
        jobject object = env()->NewObject(m_class, env()->GetMethodID(m_class, "<init>", "()V"));
        checkJava();
        m_object = env()->NewGlobalRef(object);
        env()->DeleteLocalRef(object);
    }
    ~ShellRenderer() {
        env()->DeleteGlobalRef(m_object);
        env()->DeleteGlobalRef(m_class);
    }

    // For the instance methods without arguments, such as nativeOnPause and nativeOnResume.
    void call(const char* name) {
        env()->CallVoidMethod(m_object, env()->GetMethodID(m_class, name, "()V"));
        checkJava();
    }
    void key(int code) {
        env()->CallVoidMethod(m_object, env()->GetMethodID(m_class, "nativeKey", "(I)V"), code);
        checkJava();
    }
    /// One pointer of a touch event, in surface pixels.
    void touch(int action, int id, float x, float y) {
        // The native method takes parallel arrays, in which the same index in ids, xs and ys
        // describes one pointer. A single pointer therefore needs three arrays of length one.
        jintArray ids = env()->NewIntArray(1);
        jfloatArray xs = env()->NewFloatArray(1), ys = env()->NewFloatArray(1);
        env()->SetIntArrayRegion(ids, 0, 1, &id);
        env()->SetFloatArrayRegion(xs, 0, 1, &x);
        env()->SetFloatArrayRegion(ys, 0, 1, &y);
        env()->CallVoidMethod(m_object, env()->GetMethodID(m_class, "nativeTouches", "(I[I[F[F)V"), action,
                              ids, xs, ys);
        checkJava();
        for (jobject array : {static_cast<jobject>(ids), static_cast<jobject>(xs), static_cast<jobject>(ys)})
            env()->DeleteLocalRef(array);
    }
    // A static method of the renderer class, so it is called on the class and not on the object.
    void setPaths(const char* resources, const char* writable) {
        jstring a = env()->NewStringUTF(resources), b = env()->NewStringUTF(writable);
        env()->CallStaticVoidMethod(
            m_class,
            env()->GetStaticMethodID(m_class, "nativeSetPaths", "(Ljava/lang/String;Ljava/lang/String;)V"), a,
            b);
        checkJava();
        env()->DeleteLocalRef(a);
        env()->DeleteLocalRef(b);
    }

    // The actions of the Java side's touch events.
    static constexpr int DOWN = 0, UP = 1, MOVE = 2;

private:
    jclass m_class = nullptr;
    jobject m_object = nullptr;
};

// Counts the changes the application is told about. Launching reports success, and run() returns
// to the test, which then drives the frames itself.
struct LifecycleCounter : Application {
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override { ++backgrounds; }
    void applicationWillEnterForeground() override { ++foregrounds; }
    int backgrounds = 0, foregrounds = 0;
};

struct TouchRecorder : Ref, TouchDelegate {
    // The comma operator records the touch and then yields true, which claims it; a touch that is
    // not claimed would not send its later phases here.
    bool onTouchBegan(Touch* t) override { return record("began", t), true; }
    void onTouchMoved(Touch* t) override { record("moved", t); }
    void onTouchEnded(Touch* t) override { record("ended", t); }
    void onTouchCancelled(Touch* t) override { record("cancelled", t); }
    void record(const char* phase, Touch* t) {
        char line[64];
        // Rounded to whole points, so the expected texts need no decimals.
        std::snprintf(line, sizeof line, "%s %.0f,%.0f", phase, t->getLocation().x, t->getLocation().y);
        seen.emplace_back(line);
    }
    std::vector<std::string> seen;
};

// Keeps the keys in the order they were delivered, so a key that should have been ignored would
// show up as an extra entry.
struct KeyRecorder : Ref, KeypadDelegate {
    void keyBackClicked() override { seen.emplace_back("back"); }
    void keyMenuClicked() override { seen.emplace_back("menu"); }
    std::vector<std::string> seen;
};

}  // namespace

// Each call is made twice, and the counts must still be 1, because only a real change between
// foreground and background is passed on.
TEST_F(JniBridgeTest, TheActivitysPauseAndResumeReachTheApplicationOncePerChange) {
    LifecycleCounter app;
    app.run();
    ShellRenderer renderer;
    renderer.call("nativeOnPause");
    renderer.call("nativeOnPause");
    EXPECT_TRUE(app.isInBackground());
    renderer.call("nativeOnResume");
    renderer.call("nativeOnResume");
    EXPECT_FALSE(app.isInBackground());
    EXPECT_EQ(app.backgrounds, 1);
    EXPECT_EQ(app.foregrounds, 1);
}

// The pixel 200,48 halves to 100,24, and with y turned upward in a height of 1024 that is
// 100,1000. In the same way 400,248 becomes 200,900, and the far corner 1536,2048 becomes 768,0.
// Pointer 8 is still down at the pause, so it ends as cancelled, and its late lift adds nothing.
TEST_F(JniBridgeTest, TouchesArriveInDesignPointsAndAPauseCancelsTheOneHeld) {
    LifecycleCounter app;
    app.run();
    // A surface of twice the design size: a pixel is half a point, and y turns upward.
    GLView* view = Director::getInstance().getOpenGLView();
    view->setFrameSize(1536, 2048);
    view->setDesignResolutionSize(768, 1024);
    TouchRecorder recorder;
    Director::getInstance().getTouchDispatcher().addTargetedDelegate(&recorder, 0, true);
    ShellRenderer renderer;
    renderer.touch(ShellRenderer::DOWN, 7, 200, 48);
    renderer.touch(ShellRenderer::MOVE, 7, 400, 248);
    renderer.touch(ShellRenderer::UP, 7, 400, 248);
    renderer.touch(ShellRenderer::DOWN, 8, 1536, 2048);
    renderer.call("nativeOnPause");
    renderer.touch(ShellRenderer::UP, 8, 1536, 2048);  // its touch has gone with the pause
    renderer.call("nativeOnResume");
    frames(1);
    EXPECT_EQ(recorder.seen, (std::vector<std::string>{"began 100,1000", "moved 200,900", "ended 200,900",
                                                       "began 768,0", "cancelled 768,0"}));
    // The dispatcher belongs to the Director and outlives the recorder on the stack, so the
    // recorder has to be taken out first.
    Director::getInstance().getTouchDispatcher().removeDelegate(&recorder);
}

// One frame is enough for both known keys to be delivered, in the order they were pressed.
TEST_F(JniBridgeTest, TheBackAndMenuKeysReachTheKeypadAndOtherKeysDoNot) {
    KeyRecorder recorder;
    Director::getInstance().getKeypadDispatcher().addDelegate(&recorder);
    ShellRenderer renderer;
    for (int code : {4, 82, 24, 0}) renderer.key(code);  // back, menu, volume up, unknown
    frames(1);
    EXPECT_EQ(recorder.seen, (std::vector<std::string>{"back", "menu"}));
    Director::getInstance().getKeypadDispatcher().removeDelegate(&recorder);
}

// The folder for resources becomes the only search path, and both folders are kept with a slash at
// the end although they were given without one.
TEST_F(JniBridgeTest, TheShellNamesTheResourceAndDataFolders) {
    testing_host::TempFolder resources{"frostbud-jni-resources"};
    ShellRenderer renderer;
    renderer.setPaths(resources.path().c_str(), m_folder.path().c_str());
    ASSERT_EQ(FileUtils::getInstance().getSearchPaths().size(), 1u);
    EXPECT_EQ(FileUtils::getInstance().getSearchPaths()[0], resources.path() + "/");
    EXPECT_EQ(FileUtils::getInstance().getWritablePath(), m_folder.path() + "/");
    // The fixture's destructor puts back the writable path but does not name the search paths, and
    // the folder set here is a temporary one.
    FileUtils::getInstance().clearSearchPaths();
}
