/*
 * Names, claims, pairs up and deletes album files, and reads PNG sizes. No state is kept between
 * calls: the folder's contents decide which names are free. One strict name check guards both the
 * conversion between photo and thumbnail paths and the filtering of listings.
 */
#include "framework/utils/ZKAlbumFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "engine/base/Log.h"
#include "engine/render/Image.h"

namespace {

const char* const TAG = "ZKUtils";
const size_t STAMP_DIGITS = 14;
// A day of seconds: far more saves than anyone makes in one burst, and a bound on the search.
const int MAX_TRIES = 86400;

std::string fileNameOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Gives "" when the time cannot be converted or the result is not 14 characters long, as with a
// five-digit year, so a stamp off the naming rule never gets into a path.
std::string stampOf(int64_t seconds) {
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (!::localtime_r(&t, &local)) return "";
    char text[32];
    size_t n = std::strftime(text, sizeof text, "%Y%m%d%H%M%S", &local);
    return n == STAMP_DIGITS ? std::string(text, n) : std::string();
}

/// The path with its file name's suffix `from` replaced by `to`; "" when the name is off the rule.
std::string swapSuffix(const std::string& path, const std::string& from, const std::string& to) {
    // The check also proves that the path is at least as long as `from`; without it the
    // subtraction below could wrap around.
    if (!ZKAlbumFiles::isAlbumFileName(fileNameOf(path), from)) return "";
    return path.substr(0, path.size() - from.size()) + to;
}

// Any error but "no such file" counts as existing, so a name that cannot be checked is passed
// over.
bool exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0 || errno != ENOENT; }

}  // namespace

bool ZKAlbumFiles::isAlbumFileName(const std::string& name, const std::string& suffix) {
    // The exact length comes first, which keeps the digit loop inside the name. Digits are not
    // checked as a date: 99999999999999_1.png passes.
    if (name.size() != STAMP_DIGITS + suffix.size()) return false;
    for (size_t i = 0; i < STAMP_DIGITS; ++i)
        if (name[i] < '0' || name[i] > '9') return false;
    return name.compare(STAMP_DIGITS, std::string::npos, suffix) == 0;
}

std::string ZKAlbumFiles::thumbPathFor(const std::string& photoPath) {
    return swapSuffix(photoPath, PHOTO_SUFFIX, THUMB_SUFFIX);
}

std::string ZKAlbumFiles::photoPathFor(const std::string& thumbPath) {
    return swapSuffix(thumbPath, THUMB_SUFFIX, PHOTO_SUFFIX);
}

std::string ZKAlbumFiles::reservePhotoPath(const std::string& folder, int64_t seconds) {
    if (folder.empty()) return "";
    for (int i = 0; i < MAX_TRIES; ++i) {
        std::string stamp = stampOf(seconds + i);
        if (stamp.empty()) break;
        std::string base = folder + "/" + stamp;
        // A thumbnail left without its photo still owns its name.
        if (exists(base + THUMB_SUFFIX)) continue;
        std::string photo = base + PHOTO_SUFFIX;
        // O_EXCL makes the test and the creation one step: of two saves in the same second one
        // gets the file, the other sees EEXIST and tries the next second.
        int fd = ::open(photo.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            ::close(fd);
            return photo;
        }
        // Only a taken name is worth another try; a missing or read-only folder would refuse later
        // names too.
        if (errno != EEXIST) {
            engine::log::warn(TAG, "cannot add a photo to %s: %s", folder.c_str(), std::strerror(errno));
            return "";
        }
    }
    engine::log::warn(TAG, "no free photo name in %s", folder.c_str());
    return "";
}

void ZKAlbumFiles::removePair(const std::string& photoPath) {
    if (photoPath.empty()) return;
    ::unlink(photoPath.c_str());
    // Empty for a path off the naming rule; then only the given file is removed.
    std::string thumb = thumbPathFor(photoPath);
    if (!thumb.empty()) ::unlink(thumb.c_str());
}

std::vector<std::string> ZKAlbumFiles::keepThumbnails(const std::vector<std::string>& paths) {
    std::vector<std::string> out;
    for (const std::string& path : paths)
        if (isAlbumFileName(fileNameOf(path), THUMB_SUFFIX)) out.push_back(path);
    return out;
}

bool ZKAlbumFiles::pngSize(const std::string& path, int& width, int& height) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    unsigned char header[24];
    bool ok = std::fread(header, 1, sizeof header, file) == sizeof header;
    std::fclose(file);
    static const unsigned char SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!ok || std::memcmp(header, SIGNATURE, 8) != 0 || std::memcmp(header + 12, "IHDR", 4) != 0)
        return false;
    // PNG stores sizes with the high byte first: 00 00 02 80 gives 2 * 256 + 128 = 640.
    auto big = [&](int at) {
        return (uint32_t(header[at]) << 24) | (uint32_t(header[at + 1]) << 16) |
               (uint32_t(header[at + 2]) << 8) | uint32_t(header[at + 3]);
    };
    uint32_t w = big(16), h = big(20);
    // Checked while still unsigned, before the casts to int; on failure the caller's width and
    // height stay untouched.
    if (w == 0 || h == 0 || w > uint32_t(engine::Image::MAX_SIDE) || h > uint32_t(engine::Image::MAX_SIDE))
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}
