#pragma once

namespace engine {

/// The application delegate base: the host raises launch once, then background and foreground
/// in pairs.
class Application {
public:
    Application();
    virtual ~Application();
    static Application* getInstance();

    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    /// Raises launch the first time; false when the delegate refused to start.
    bool run();
    /// Host calls; repeated calls in the same state are ignored.
    void enterBackground();
    void enterForeground();
    bool isInBackground() const { return m_inBackground; }

private:
    bool m_launched = false;
    bool m_launchResult = false;
    bool m_inBackground = false;
};

}  // namespace engine
