#pragma once

#include "shell/desktop/actions/DesktopDialogs.h"

struct SDL_Window;

namespace shell {

/// Real dialogs: SDL message boxes, over the game's window when it is given.
class SdlDialogs : public DesktopDialogs {
public:
    void setParentWindow(SDL_Window* window) { m_parent = window; }

    bool showMessage(const std::string& title, const std::string& text) override;
    Answer ask(const std::string& title, const std::string& text, const std::string& first,
               const std::string& second) override;

private:
    SDL_Window* m_parent = nullptr;
};

}  // namespace shell
