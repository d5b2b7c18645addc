#pragma once

#include <jni.h>

#include <string>

#include "framework/utils/ZKShell.h"

namespace shell {

/// The bridge's transport on the device: the static methods "cpp_actionvoid",
/// "cpp_actionvoid_callback" and "cpp_action_retstring" of the Java class "zk/utils/ZKUtils".
/// Any thread may call it; a thread the Java VM does not know is attached on first use and detached
/// when it ends. Texts cross as UTF-16, so any UTF-8 text arrives intact.
class JniShell : public ZKShell {
public:
    static constexpr const char* CLASS_NAME = "zk/utils/ZKUtils";

    static JniShell& getInstance();

    /// Keeps the VM and, while the loading class loader can see it, a global reference to the class.
    void attach(JavaVM* vm);
    JavaVM* getJavaVM() const { return m_vm; }
    /// The calling thread's environment, attaching the thread when needed; null without a VM.
    JNIEnv* getEnv();

    bool actionVoid(int code, const std::string& argument) override;
    bool actionVoidCallback(int code, int tag, const std::string& argument) override;
    bool actionRetString(int code, const std::string& argument, std::string& answer) override;

    /// A new local Java string holding the UTF-8 text; malformed bytes become U+FFFD.
    static jstring toJava(JNIEnv* env, const std::string& text);
    /// The Java string as UTF-8; "" for null.
    static std::string fromJava(JNIEnv* env, jstring text);

private:
    JniShell() = default;
    jclass findClass(JNIEnv* env);
    jmethodID findMethod(JNIEnv* env, jclass cls, const char* name, const char* signature);
    bool clearException(JNIEnv* env, const char* method);

    JavaVM* m_vm = nullptr;
    jclass m_class = nullptr;  // global reference
};

}  // namespace shell
