/*
 * Reads a command line into the host's own variables and picks the folder its resources come from.
 * Declaring an option stores a small reader that holds a reference to the target variable, so
 * targets must outlive parsing and options must be declared before it. Parsing looks up each word
 * and passes its value to the reader, which either writes the target and returns an empty string
 * or returns the tail of an error sentence. The usage text is built from the same list, in order
 * of declaration.
 */
#include "shell/common/HostOptions.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace shell {
namespace {

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

std::string joined(const std::vector<std::string>& words, const char* separator) {
    std::string out;
    for (const std::string& word : words) out += (out.empty() ? "" : separator) + word;
    return out;
}

}  // namespace

HostOptions::HostOptions(std::string program) : m_program(std::move(program)) {}

bool HostOptions::readWholeNumber(const std::string& text, long long min, long long max, long long& value) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    long long parsed = 0;
    auto [ptr, ec] = std::from_chars(begin, end, parsed);
    // from_chars skips no blanks and takes no plus sign, so " 5" and "+5" fail at once, while "5x"
    // fails because ptr stops short of the end. The caller's value is untouched on failure.
    if (text.empty() || ec != std::errc() || ptr != end || parsed < min || parsed > max) return false;
    value = parsed;
    return true;
}

void HostOptions::flag(const std::string& name, bool& target, const std::string& help) {
    // The empty meta is what tells parse to take no value for this option.
    add({name, "", help, false, [&target](const std::string&) {
             target = true;
             return std::string();
         }});
}

void HostOptions::text(const std::string& name, const std::string& meta, std::string& target,
                       const std::string& help) {
    add({name, meta, help, false, [&target](const std::string& value) {
             if (value.empty()) return std::string("is empty");
             target = value;
             return std::string();
         }});
}

void HostOptions::number(const std::string& name, int& target, int min, int max, const std::string& help) {
    const std::string meta = std::to_string(min) + "-" + std::to_string(max);
    add({name, meta, help, false, [&target, min, max](const std::string& value) {
             long long n = 0;
             if (!readWholeNumber(value, min, max, n))
                 return "is not a whole number from " + std::to_string(min) + " to " + std::to_string(max);
             // The bounds are ints, so a number that passed them fits.
             target = static_cast<int>(n);
             return std::string();
         }});
}

void HostOptions::decimal(const std::string& name, double& target, double min, double max,
                          const std::string& help) {
    char range[64];
    std::snprintf(range, sizeof range, "from %g to %g", min, max);
    // The range text is copied into the lambda, since the local buffer is gone by the time a value
    // is read.
    add({name, "S", help, false, [&target, min, max, text = std::string(range)](const std::string& value) {
             const char* end = value.data() + value.size();
             double d = 0;
             // The fixed format takes no exponent: "1e3" stops at the e and is refused. It still
             // accepts "inf" and "nan", hence the isfinite test; a NaN would slip through both
             // range comparisons, which are false for it.
             auto [ptr, ec] = std::from_chars(value.data(), end, d, std::chars_format::fixed);
             if (value.empty() || ec != std::errc() || ptr != end || !std::isfinite(d) || d < min || d > max)
                 return "is not a number " + text;
             target = d;
             return std::string();
         }});
}

void HostOptions::size(const std::string& name, int& width, int& height, int min, int max,
                       const std::string& help) {
    add({name, "WxH", help, false, [&width, &height, min, max](const std::string& value) {
             // Splits at the first x, so "640x480x2" leaves "480x2" for the height, which is
             // refused. Both sides are read into locals first, so a bad height does not leave a
             // changed width behind.
             const size_t x = value.find('x');
             long long w = 0, h = 0;
             if (x == std::string::npos || !readWholeNumber(value.substr(0, x), min, max, w) ||
                 !readWholeNumber(value.substr(x + 1), min, max, h))
                 return "is not WIDTHxHEIGHT with each from " + std::to_string(min) + " to " +
                        std::to_string(max);
             width = static_cast<int>(w);
             height = static_cast<int>(h);
             return std::string();
         }});
}

void HostOptions::choice(const std::string& name, std::string& target, std::vector<std::string> words,
                         const std::string& help) {
    // Must be joined before the lambda below moves the words away.
    const std::string meta = joined(words, "|");
    add({name, meta, help, false, [&target, words = std::move(words)](const std::string& value) {
             for (const std::string& word : words) {
                 if (value == word) {
                     target = value;
                     return std::string();
                 }
             }
             return "is not one of " + joined(words, ", ");
         }});
}

void HostOptions::repeated(const std::string& name, const std::string& meta,
                           std::function<std::string(const std::string&)> read, const std::string& help) {
    // The repeatable mark only adds "..." to the usage. Parsing treats all options alike, so
    // gathering the values is up to the given reader.
    add({name, meta, help, true, std::move(read)});
}

void HostOptions::add(Option option) { m_options.push_back(std::move(option)); }

// Matches the whole word, so a value joined on with "=" is not recognised. The pointer leads into
// m_options and does not survive another add.
const HostOptions::Option* HostOptions::find(const std::string& name) const {
    for (const Option& option : m_options)
        if (option.name == name) return &option;
    return nullptr;
}

// Values are written as they are met: when a later argument is wrong, the targets of earlier ones
// have already changed.
HostOptions::Parse HostOptions::parse(int argc, const char* const* argv) {
    m_error.clear();
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") return Parse::Help;
        const Option* option = find(arg);
        if (!option) {
            m_error = (arg.rfind("-", 0) == 0 ? "unknown option " : "unexpected argument ") + quoted(arg);
            return Parse::Error;
        }
        std::string value;
        if (!option->meta.empty()) {
            if (i + 1 >= argc) {
                m_error = arg + " needs a value (" + option->meta + ")";
                return Parse::Error;
            }
            // The next word is taken whatever it looks like, so even "--help" counts as a value
            // here.
            value = argv[++i];
        }
        const std::string problem = option->read(value);
        if (!problem.empty()) {
            // Reads as one sentence, for instance: --name: "0" is not a whole number from 1 to 60.
            m_error = arg + ": " + quoted(value) + " " + problem;
            return Parse::Error;
        }
    }
    return Parse::Run;
}

std::string HostOptions::usage() const {
    std::string line = "usage: " + m_program;
    std::string details;
    for (const Option& option : m_options) {
        std::string form = option.name + (option.meta.empty() ? "" : " " + option.meta);
        line += " [" + form + "]" + (option.repeatable ? "..." : "");
        details += "  " + form;
        // Help starts in a common column: a form of 20 characters gets 8 spaces, one of 28 or more
        // gets a single space.
        details += std::string(form.size() < 28 ? 28 - form.size() : 1, ' ') + option.help + "\n";
    }
    return line + "\n" + details;
}

bool HostOptions::parseOrReport(int argc, const char* const* argv, int& exitCode) {
    switch (parse(argc, argv)) {
        case Parse::Run:
            return true;
        case Parse::Help:
            std::fputs(usage().c_str(), stdout);
            exitCode = 0;
            return false;
        case Parse::Error:
            break;
    }
    std::fprintf(stderr, "%s: %s\n%s", m_program.c_str(), m_error.c_str(), usage().c_str());
    exitCode = 2;
    return false;
}

std::string installedResources() {
    char exe[PATH_MAX];
    ssize_t length = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (length <= 0) return "";
    // readlink writes no terminating zero, so the returned length bounds the string.
    std::string folder(exe, static_cast<size_t>(length));
    // Keeps the final slash, so the relative path can be appended directly: "/opt/bin/host"
    // becomes "/opt/bin/".
    folder.erase(folder.find_last_of('/') + 1);
    char resolved[PATH_MAX];
    // realpath fails when the path does not exist, which is the normal outcome for a program that
    // was not installed.
    if (!::realpath((folder + FROSTBUD_INSTALLED_RESOURCES).c_str(), resolved)) return "";
    struct stat info {};
    return ::stat(resolved, &info) == 0 && S_ISDIR(info.st_mode) ? std::string(resolved) : std::string();
}

std::string resourceRoot(const std::string& given, const std::string& built) {
    if (!given.empty()) return given;
    // A variable that is set but empty counts as unset. Neither this path nor a given one is
    // checked for existence here.
    if (const char* env = std::getenv("FROSTBUD_RESOURCES"); env && *env) return env;
    // An installed program wins over the build it came from, which may still be on the disk.
    if (std::string installed = installedResources(); !installed.empty()) return installed;
    return built;
}

}  // namespace shell
