/*
 * Carries the bridge's requests from native code to static methods of one Java class. The three
 * action calls share one path: the thread's environment, the cached class, the method by name and
 * signature, then the converted argument and the call. If one of the first three cannot be had,
 * the request returns false and Java is not called. attach has to come first, since without a VM
 * there is no environment.
 */
#include "shell/jni/JniShell.h"

#include <pthread.h>

#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Utf8.h"

namespace shell {
namespace {

const char* const TAG = "JniShell";

// Holds the VM for threads attached here. At thread end pthread runs detachThread only where the
// value is not null, so threads that Java already knew are left attached.
pthread_key_t s_detachKey;
pthread_once_t s_detachOnce = PTHREAD_ONCE_INIT;

// Runs when a thread that we attached ends.
void detachThread(void* vm) { static_cast<JavaVM*>(vm)->DetachCurrentThread(); }

void makeDetachKey() { pthread_key_create(&s_detachKey, detachThread); }

}  // namespace

JniShell& JniShell::getInstance() {
    static JniShell* s_shell = new JniShell();  // lives as long as the library
    return *s_shell;
}

void JniShell::attach(JavaVM* vm) {
    m_vm = vm;
    // Looked up now because FindClass on a natively attached thread searches the system class
    // loader, which does not see the application's classes. A failed lookup is not cached, so a
    // later request tries again.
    if (JNIEnv* env = getEnv()) findClass(env);
}

JNIEnv* JniShell::getEnv() {
    if (!m_vm) return nullptr;
    JNIEnv* env = nullptr;
    jint status = m_vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4);
    if (status == JNI_OK) return env;
    if (status != JNI_EDETACHED) {
        engine::log::error(TAG, "GetEnv failed (%d)", static_cast<int>(status));
        return nullptr;
    }
    if (m_vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) {
        engine::log::error(TAG, "%s", "cannot attach the thread to the Java VM");
        return nullptr;
    }
    pthread_once(&s_detachOnce, makeDetachKey);
    pthread_setspecific(s_detachKey, m_vm);
    return env;
}

jclass JniShell::findClass(JNIEnv* env) {
    if (m_class) return m_class;
    jclass local = env->FindClass(CLASS_NAME);
    if (!local) {
        // A failed FindClass leaves an exception pending, and most JNI calls are not allowed until
        // it is cleared.
        env->ExceptionClear();
        engine::log::error(TAG, "class %s not found", CLASS_NAME);
        return nullptr;
    }
    // The local reference ends with the native call and belongs to this thread; the global one
    // serves later requests from other threads.
    m_class = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    return m_class;
}

jmethodID JniShell::findMethod(JNIEnv* env, jclass cls, const char* name, const char* signature) {
    jmethodID method = env->GetStaticMethodID(cls, name, signature);
    if (!method) {
        env->ExceptionClear();
        engine::log::error(TAG, "static method %s%s of %s not found", name, signature, CLASS_NAME);
    }
    return method;
}

bool JniShell::clearException(JNIEnv* env, const char* method) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionDescribe();
    env->ExceptionClear();
    engine::log::error(TAG, "%s threw an exception", method);
    return true;
}

bool JniShell::actionVoid(int code, const std::string& argument) {
    JNIEnv* env = getEnv();
    jclass cls = env ? findClass(env) : nullptr;
    jmethodID method = cls ? findMethod(env, cls, "cpp_actionvoid", "(ILjava/lang/String;)V") : nullptr;
    if (!method) return false;
    jstring arg = toJava(env, argument);
    env->CallStaticVoidMethod(cls, method, static_cast<jint>(code), arg);
    // The result is ignored: a request whose Java method threw still counts as delivered.
    clearException(env, "cpp_actionvoid");
    // A native thread that stays attached has no return to Java to free its local references, so
    // they would pile up.
    env->DeleteLocalRef(arg);
    return true;
}

bool JniShell::actionVoidCallback(int code, int tag, const std::string& argument) {
    JNIEnv* env = getEnv();
    jclass cls = env ? findClass(env) : nullptr;
    jmethodID method =
        cls ? findMethod(env, cls, "cpp_actionvoid_callback", "(IILjava/lang/String;)V") : nullptr;
    if (!method) return false;
    jstring arg = toJava(env, argument);
    env->CallStaticVoidMethod(cls, method, static_cast<jint>(code), static_cast<jint>(tag), arg);
    clearException(env, "cpp_actionvoid_callback");
    env->DeleteLocalRef(arg);
    return true;
}

bool JniShell::actionRetString(int code, const std::string& argument, std::string& answer) {
    JNIEnv* env = getEnv();
    jclass cls = env ? findClass(env) : nullptr;
    jmethodID method =
        cls ? findMethod(env, cls, "cpp_action_retstring", "(ILjava/lang/String;)Ljava/lang/String;")
            : nullptr;
    if (!method) return false;
    jstring arg = toJava(env, argument);
    auto result =
        static_cast<jstring>(env->CallStaticObjectMethod(cls, method, static_cast<jint>(code), arg));
    // After an exception the returned value must not be used; the answer becomes "" and the
    // request still returns true.
    if (clearException(env, "cpp_action_retstring")) result = nullptr;
    answer = fromJava(env, result);  // a null answer reads as ""
    if (result) env->DeleteLocalRef(result);
    env->DeleteLocalRef(arg);
    return true;
}

// Goes through UTF-16 because NewStringUTF expects modified UTF-8, which encodes characters beyond
// U+FFFF differently.
jstring JniShell::toJava(JNIEnv* env, const std::string& text) {
    std::vector<jchar> units;
    units.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        uint32_t c = engine::nextUtf8(text, i);
        if (c >= 0x10000) {
            // U+1F600 leaves 0xF600: the upper ten bits, 0x3D, give 0xD83D and the lower ten,
            // 0x200, give 0xDE00.
            c -= 0x10000;
            units.push_back(static_cast<jchar>(0xD800 + (c >> 10)));
            units.push_back(static_cast<jchar>(0xDC00 + (c & 0x3FF)));
        } else {
            units.push_back(static_cast<jchar>(c));
        }
    }
    return env->NewString(units.data(), static_cast<jsize>(units.size()));
}

std::string JniShell::fromJava(JNIEnv* env, jstring text) {
    if (!text) return "";
    jsize length = env->GetStringLength(text);
    const jchar* units = env->GetStringChars(text, nullptr);
    if (!units) return "";
    std::string out;
    out.reserve(static_cast<size_t>(length));
    for (jsize i = 0; i < length; ++i) {
        uint32_t c = units[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < length && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000) {
            // 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600; the extra step of i passes
            // over the second unit.
            c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c < 0xE000) {
            c = engine::REPLACEMENT_CHARACTER;  // a lone surrogate
        }
        engine::appendUtf8(out, c);
    }
    env->ReleaseStringChars(text, units);
    return out;
}

}  // namespace shell
