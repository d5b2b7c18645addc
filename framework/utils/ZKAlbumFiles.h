#pragma once

#include <cstdint>
#include <string>
#include <vector>

/// The files of the in-game album: a photo is FOLDER/YYYYMMDDhhmmss_1.png (local time) and its
/// thumbnail the same name ending in "_2.png". A name is never reused while either file of it
/// exists, so no photo is ever written over another.
class ZKAlbumFiles {
public:
    static constexpr const char* PHOTO_SUFFIX = "_1.png";
    static constexpr const char* THUMB_SUFFIX = "_2.png";

    /// True for a bare file name of the rule: 14 digits and then `suffix`.
    static bool isAlbumFileName(const std::string& name, const std::string& suffix);
    /// The thumbnail of a photo path and the photo of a thumbnail path ("" for a name off the rule).
    static std::string thumbPathFor(const std::string& photoPath);
    static std::string photoPathFor(const std::string& thumbPath);

    /// Claims a new photo name in `folder` for the local time of `seconds` since the epoch, or the
    /// first later second whose photo and thumbnail are both free: the photo's file is created empty,
    /// so another save cannot take the name meanwhile. "" when the folder takes no new file.
    static std::string reservePhotoPath(const std::string& folder, int64_t seconds);
    /// Removes a photo and its thumbnail, whichever of them exist.
    static void removePair(const std::string& photoPath);

    /// The thumbnails among `paths` (full paths as the folder listing gives them), in their order;
    /// files off the naming rule are left out.
    static std::vector<std::string> keepThumbnails(const std::vector<std::string>& paths);

    /// The size a PNG file's header gives, read without decoding; false for anything else.
    static bool pngSize(const std::string& path, int& width, int& height);
};
