#pragma once

#include <string>

namespace shell {

/// The dialogs the desktop shows for the bridge's messages. Each call blocks until it is answered.
class DesktopDialogs {
public:
    virtual ~DesktopDialogs() = default;

    enum class Answer { First, Second, NotShown };

    /// A message with one button.
    virtual bool showMessage(const std::string& title, const std::string& text) = 0;
    /// A question with two buttons; the first is the Return-key default, the second the Escape one.
    virtual Answer ask(const std::string& title, const std::string& text, const std::string& first,
                       const std::string& second) = 0;
};

}  // namespace shell
