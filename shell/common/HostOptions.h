#pragma once

#include <functional>
#include <string>
#include <vector>

namespace shell {

/// The sides of a window or frame, in pixels, that the hosts take from --size.
constexpr int MIN_FRAME_SIDE = 64;
constexpr int MAX_FRAME_SIDE = 8192;

/// The command line of a host, read against the options the host declares. It is strict: a number
/// takes only a whole number within its range, a size only WIDTHxHEIGHT with both within range, a
/// choice only one of its words, a text only a non-empty value; an unknown option, a missing value
/// or a stray argument is an error that names it. An option given twice keeps its last value,
/// except a repeatable one. `--help` asks for the usage.
class HostOptions {
public:
    explicit HostOptions(std::string program);

    void flag(const std::string& name, bool& target, const std::string& help);
    void text(const std::string& name, const std::string& meta, std::string& target, const std::string& help);
    void number(const std::string& name, int& target, int min, int max, const std::string& help);
    void decimal(const std::string& name, double& target, double min, double max, const std::string& help);
    void size(const std::string& name, int& width, int& height, int min, int max, const std::string& help);
    void choice(const std::string& name, std::string& target, std::vector<std::string> words,
                const std::string& help);
    /// May be given many times; `read` takes each value and returns what is wrong with it ("" when
    /// it is good).
    void repeated(const std::string& name, const std::string& meta,
                  std::function<std::string(const std::string&)> read, const std::string& help);

    enum class Parse { Run, Help, Error };
    Parse parse(int argc, const char* const* argv);
    /// What was wrong with the last parse that gave Error.
    const std::string& error() const { return m_error; }
    std::string usage() const;

    /// Parses and answers for the host: true to run; otherwise the usage (on stdout for --help) or
    /// the error and the usage (on stderr) are printed and `exitCode` is 0 or 2.
    bool parseOrReport(int argc, const char* const* argv, int& exitCode);

    /// A whole number in [min, max] written plainly: digits with an optional leading minus, nothing
    /// else around them.
    static bool readWholeNumber(const std::string& text, long long min, long long max, long long& value);

private:
    struct Option {
        std::string name;
        std::string meta;  // empty for a flag
        std::string help;
        bool repeatable = false;
        std::function<std::string(const std::string&)> read;  // "" when the value is taken
    };
    void add(Option option);
    const Option* find(const std::string& name) const;

    std::string m_program;
    std::vector<Option> m_options;
    std::string m_error;
};

/// The resource tree of an installed program, found from the program's own folder (the install's
/// share/frostbud/resources beside its bin/), resolved; "" when there is none.
std::string installedResources();

/// The resource tree a host reads: the one given on the command line, else $FROSTBUD_RESOURCES,
/// else the installed one, else the one the build made.
std::string resourceRoot(const std::string& given, const std::string& built);

}  // namespace shell
