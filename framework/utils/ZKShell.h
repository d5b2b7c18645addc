#pragma once

#include <string>

/// The device side of the numbered-action bridge: where requests to the application shell go.
/// A transport (JNI on the device, the desktop realisation, the recording shell of tests) installs
/// one. Answers to callback requests come back through ZKUtils::cppcallback, from any thread; the
/// shell's own queries come in through ZKUtils::javaActionRetString.
class ZKShell {
public:
    virtual ~ZKShell() = default;

    // Each returns false when the shell could not be reached; the request was then not delivered.
    /// "cpp_actionvoid": fire and forget.
    virtual bool actionVoid(int code, const std::string& argument) = 0;
    /// "cpp_actionvoid_callback": the answer comes later, with the same tag.
    virtual bool actionVoidCallback(int code, int tag, const std::string& argument) = 0;
    /// "cpp_action_retstring": answered at once.
    virtual bool actionRetString(int code, const std::string& argument, std::string& answer) = 0;

    /// The installed shell, or null: requests then go nowhere (with a warning each).
    static ZKShell* getInstance();
    /// Installs a shell (null removes it) and returns the previous one. The caller keeps ownership.
    static ZKShell* setInstance(ZKShell* shell);
};
