#pragma once

#include <string>

namespace shell {

/// The user's folders on a Linux desktop, as the XDG base-directory and user-dirs conventions name
/// them. Each folder is created on first use; "" means it could not be made safely.
class XdgFolders {
public:
    /// The home folder: $HOME, else the password database's entry.
    static std::string home();
    /// $XDG_PICTURES_DIR, else the entry of user-dirs.dirs under $XDG_CONFIG_HOME (or ~/.config),
    /// else ~/Pictures. Not created here.
    static std::string pictures();
    /// pictures()/album, created; "" for a name that is not a plain file name.
    static std::string album(const std::string& name);
    /// A private folder for temporary files, ending in "/": $XDG_RUNTIME_DIR/frostbud/, else
    /// $TMPDIR (or /tmp) /frostbud-<uid>/, mode 0700 and owned by the user.
    static std::string temporary();
    /// $XDG_DATA_HOME (or ~/.local/share) /frostbud/outbox, mode 0700.
    static std::string outbox();

    static bool isPlainName(const std::string& name);
};

}  // namespace shell
