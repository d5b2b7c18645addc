#pragma once

namespace shell {

/// SIGTERM and SIGINT as a request to quit that is seen at once, even while a dialog blocks the
/// game's thread. `start` blocks both signals in the calling thread and every thread started after
/// it (so call it first thing in main) and starts a thread that waits for them. When one comes,
/// `requested()` turns true and every child process of the program is killed: a dialog's box runs in
/// one, and the call waiting for it then returns. That goes on until `stop`, so a box opened just
/// after the signal goes too. A second signal ends the program at once. From `start` on, every child
/// the program forks is killed when the program ends, however it ends. One object per program.
class QuitSignals {
public:
    QuitSignals() = default;
    ~QuitSignals() { stop(); }
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

    bool start();
    /// Stops the watching thread; the signals stay blocked, so one arriving now is left pending.
    void stop();

    static bool requested();
};

}  // namespace shell
