/*
 * Holds the most recently constructed application as the shared instance and turns the host's
 * calls into delegate callbacks, dropping those that would not change the state.
 */
#include "engine/core/Application.h"

namespace engine {
namespace {
Application* s_instance = nullptr;
}

Application::Application() { s_instance = this; }

Application::~Application() {
    // A newer application may have taken the pointer over; it is left alone then.
    if (s_instance == this) s_instance = nullptr;
}

Application* Application::getInstance() { return s_instance; }

bool Application::run() {
    if (!m_launched) {
        // Set before the callback, so a nested run() does not launch again; it returns the initial
        // false.
        m_launched = true;
        m_launchResult = applicationDidFinishLaunching();
    }
    return m_launchResult;
}

void Application::enterBackground() {
    if (m_inBackground) return;
    m_inBackground = true;
    applicationDidEnterBackground();
}

void Application::enterForeground() {
    if (!m_inBackground) return;
    m_inBackground = false;
    applicationWillEnterForeground();
}

}  // namespace engine
