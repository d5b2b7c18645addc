#include "shell/desktop/actions/SdlDialogs.h"

#include <SDL.h>

#include "engine/base/Log.h"
#include "shell/desktop/actions/QuitSignals.h"

namespace shell {
namespace {
constexpr int FIRST = 1;
constexpr int SECOND = 2;

// The box runs in a process of its own; a quit signal kills that process, and the box then counts
// as not shown. None opens once the program is quitting.
bool show(const SDL_MessageBoxData& box, int& pressed) {
    if (QuitSignals::requested()) return false;
    if (SDL_ShowMessageBox(&box, &pressed) == 0) return true;
    if (!QuitSignals::requested())
        engine::log::warn("DesktopShell", "cannot show a message box: %s", SDL_GetError());
    return false;
}
}  // namespace

bool SdlDialogs::showMessage(const std::string& title, const std::string& text) {
    SDL_MessageBoxButtonData button{
        SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, FIRST, "OK"};
    SDL_MessageBoxData box{
        SDL_MESSAGEBOX_INFORMATION, m_parent, title.c_str(), text.c_str(), 1, &button, nullptr};
    int pressed = 0;
    return show(box, pressed);
}

DesktopDialogs::Answer SdlDialogs::ask(const std::string& title, const std::string& text,
                                       const std::string& first, const std::string& second) {
    SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, FIRST, first.c_str()},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, SECOND, second.c_str()},
    };
    SDL_MessageBoxData box{SDL_MESSAGEBOX_INFORMATION | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT,
                           m_parent,
                           title.c_str(),
                           text.c_str(),
                           2,
                           buttons,
                           nullptr};
    int pressed = -1;
    if (!show(box, pressed)) return Answer::NotShown;
    if (pressed == FIRST) return Answer::First;
    return Answer::Second;  // the second button, or the box closed
}

}  // namespace shell
