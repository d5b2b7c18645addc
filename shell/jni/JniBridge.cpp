// The bridge's entry points called by the Java shell, exported under the names the JVM looks for.
#include <jni.h>

#include <string>

#include "framework/utils/ZKUtils.h"
#include "shell/jni/JniShell.h"

extern "C" {

JNIEXPORT void JNICALL Java_zk_utils_ZKUtils_cppcallback(JNIEnv* env, jclass, jint tag, jstring value,
                                                         jint action) {
    std::string text = shell::JniShell::fromJava(env, value);  // a null value reads as ""
    ZKUtils::cppcallback(static_cast<int>(tag), text.c_str(), static_cast<int>(action));
}

JNIEXPORT jstring JNICALL Java_zk_utils_ZKUtils_javaActionRetString(JNIEnv* env, jclass, jint query) {
    return shell::JniShell::toJava(env, ZKUtils::javaActionRetString(static_cast<int>(query)));
}

}  // extern "C"
