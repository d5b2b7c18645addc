// Screen capture into the last screenshot, saving it, the game's folders and file names.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/base/StringUtils.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/core/Node.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "framework/utils/ZKUtils.h"
#include "framework/utils/ZKUtilsFormat.h"

using namespace engine;

bool ZKUtils::s_isCaptureScreen = false;

namespace {

const char* const TAG = "ZKUtils";
const char* const SCREENSHOT_KEY = "_K_ZK_SC";
const char* const PRIVATE_DATA = "/data/data/";
const char* const ALBUM_MESSAGE = "Success!|The picture that created has been added into your Photos Album!";

RefPtr<Image> s_lastImage;  // the captured last screenshot
std::string s_lastFile;     // or the picture file shown as the last screenshot

/// Holds the image as the last screenshot and returns its cached texture.
Texture2D* keepScreenShot(const RefPtr<Image>& image) {
    if (!image) return nullptr;
    s_lastImage = image;
    return TextureCache::getInstance().addImage(image.get(), SCREENSHOT_KEY);
}

/// Premultiplied pixels back to straight alpha, each channel truncated and at most 255. Fully
/// transparent pixels have no colour to recover and keep their bytes.
void unblend(Image& image) {
    uint8_t* p = image.getData();
    uint8_t* end = p + image.getDataSize();
    for (; p < end; p += 4) {
        unsigned a = p[3];
        if (a == 0 || a == 255) continue;
        for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>(std::min(255u, p[c] * 255u / a));
    }
}

/// Writes the file's bytes to `to` through a temporary file beside it, so that a failed copy leaves
/// the target as it was.
bool copyBytes(const std::string& from, const std::string& to) {
    FILE* in = std::fopen(from.c_str(), "rb");
    if (!in) {
        log::warn(TAG, "cannot copy %s: %s", from.c_str(), std::strerror(errno));
        return false;
    }
    AtomicFile out(to, AtomicFile::Temporary::Unique, AtomicFile::Sync::FileOnly);
    if (!out.get()) {
        log::warn(TAG, "cannot copy to %s: %s", to.c_str(), out.error().c_str());
        std::fclose(in);
        return false;
    }
    char buffer[64 * 1024];
    bool ok = true;
    size_t n;
    while (ok && (n = std::fread(buffer, 1, sizeof buffer, in)) > 0) ok = out.write(buffer, n);
    std::string error = ok && std::ferror(in) ? std::strerror(errno) : "";
    ok = ok && error.empty() && out.commit();
    std::fclose(in);
    if (!ok) {
        if (error.empty()) error = out.error();
        log::warn(TAG, "cannot copy %s to %s: %s", from.c_str(), to.c_str(), error.c_str());
    }
    return ok;
}

/// A name the shell listed becomes part of a path the album may delete: only plain file names pass.
bool isPlainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

std::string localTime(const char* format) {
    std::time_t seconds = static_cast<std::time_t>(ZKUtils::millisecond() / 1000);
    std::tm local{};
    if (!::localtime_r(&seconds, &local)) return "";
    char text[32];
    size_t n = std::strftime(text, sizeof text, format, &local);
    return std::string(text, n);
}

}  // namespace

// ---- capture and the last screenshot

Texture2D* ZKUtils::captureScreen(Node* node, const Rect& rect, bool toDevicePixels) {
    if (!node) {
        log::warn(TAG, "captureScreen: no node");
        return nullptr;
    }
    Director& director = Director::getInstance();
    Rect area = rect;
    if (area.size.width == 0) area = Rect(director.getVisibleOrigin(), director.getVisibleSize());

    float sx = 1, sy = 1;
    if (toDevicePixels && director.getOpenGLView()) {
        sx = director.getOpenGLView()->getScaleX();
        sy = director.getOpenGLView()->getScaleY();
    }
    int width = zkutils::truncate(area.size.width * sx);
    int height = zkutils::truncate(area.size.height * sy);
    // Not autoreleased: its framebuffer and depth buffer go as soon as the photo is taken, and its
    // texture, kept as the photo's, is then held by the cache alone.
    auto target = RefPtr<RenderTexture>::adopt(new RenderTexture());
    if (width <= 0 || height <= 0 || !target->initWithWidthAndHeight(width, height, false)) target = nullptr;
    if (!target) {
        log::warn(TAG, "captureScreen: no picture of %d x %d can be made; the last screenshot stays", width,
                  height);
        return nullptr;
    }

    const float scaleX = node->getScaleX(), scaleY = node->getScaleY();
    const Vec2 position = node->getPosition();
    const Vec2 anchor = node->getAnchorPoint();
    if (toDevicePixels) {
        node->setScaleX(scaleX * sx);
        node->setScaleY(scaleY * sy);
        node->setAnchorPoint(Vec2(0, 0));
        node->setPosition(Vec2(position.x - sx * area.origin.x, position.y - sy * area.origin.y));
    } else {
        node->setPosition(Vec2(position.x - area.origin.x, position.y - area.origin.y));
    }

    // Drawn with the picture's top in the first row, the texture is already the photo's texture and the
    // read-back already upright: neither a flip nor a second upload of 4 bytes a pixel. Cleared once
    // it is open, the clear costs no pass of its own.
    target->setUpsideDown(true);
    target->beginWithClear(0, 0, 0, 0);
    s_isCaptureScreen = true;
    target->drawNode(node);
    s_isCaptureScreen = false;
    target->end();

    node->setAnchorPoint(anchor);
    node->setPosition(position);
    node->setScaleX(scaleX);
    node->setScaleY(scaleY);

    RefPtr<Image> image = target->readImage(true);
    if (!image) {
        log::warn(TAG, "captureScreen: the picture could not be read back; the last screenshot stays");
        return nullptr;
    }
    releaseLastScreenShot();
    s_lastImage = image;
    return TextureCache::getInstance().addTexture(target->getTexture(), image.get(), SCREENSHOT_KEY);
}

Texture2D* ZKUtils::captureScreen(Node* node, bool toDevicePixels) {
    return captureScreen(node, Rect(), toDevicePixels);
}

Texture2D* ZKUtils::captureScreenFromFile(const char* file) {
    releaseLastScreenShot();
    if (!file || !*file) return nullptr;
    Texture2D* texture = TextureCache::getInstance().addImage(file);
    if (texture) s_lastFile = file;
    return texture;
}

Texture2D* ZKUtils::captureScreenFromRender(RenderTexture* renderTexture) {
    if (!renderTexture) {
        log::warn(TAG, "captureScreenFromRender: no render texture");
        return nullptr;
    }
    releaseLastScreenShot();
    return keepScreenShot(renderTexture->readImage(true));
}

void ZKUtils::releaseLastScreenShot() {
    TextureCache& cache = TextureCache::getInstance();
    s_lastImage = nullptr;
    cache.removeTextureForKey(SCREENSHOT_KEY);
    if (!s_lastFile.empty()) {
        cache.removeTextureForKey(cache.fullPathForFile(s_lastFile));
        s_lastFile.clear();
    }
}

Texture2D* ZKUtils::getLastScreenShotTexture() {
    TextureCache& cache = TextureCache::getInstance();
    if (s_lastImage) {
        // The cache may have dropped it (a memory warning); the kept image makes it again.
        Texture2D* texture = cache.textureForKey(SCREENSHOT_KEY);
        return texture ? texture : cache.addImage(s_lastImage.get(), SCREENSHOT_KEY);
    }
    if (!s_lastFile.empty()) return cache.addImage(s_lastFile);
    return nullptr;
}

Image* ZKUtils::getLastScreenShotImage() { return s_lastImage.get(); }

bool ZKUtils::saveLastScreenShot(const std::string& path, bool jpg, bool unblendAlpha) {
    if (s_lastImage) {
        if (!unblendAlpha) return s_lastImage->save(path, jpg);
        // The held image stays premultiplied: its texture and any later save still expect it so.
        RefPtr<Image> straight = s_lastImage->clone();
        if (!straight) return false;
        unblend(*straight);
        return straight->save(path, jpg);
    }
    if (s_lastFile.empty()) return false;
    std::string source = FileUtils::getInstance().fullPathForFilename(s_lastFile);
    if (jpg && endsWith(s_lastFile, ".png")) {
        RefPtr<Image> image = Image::load(source);
        return image && image->save(path, true);
    }
    return copyBytes(source, path);
}

std::string ZKUtils::saveLastScreenShot(bool jpg, bool unblendAlpha) {
    std::string folder = getTemporaryFolderPath();
    if (folder.empty()) {
        log::debug(TAG, "%s: %s", "saveLastScreenShot", "no temporary folder");
        return "";
    }
    std::string path = folder + "screenshot" + (jpg ? ".jpg" : ".png");
    return saveLastScreenShot(path, jpg, unblendAlpha) ? path : "";
}

bool ZKUtils::saveLastScreenShotToSystemAlbum(const char* album, bool jpg, bool unblendAlpha) {
    std::string folder = callaction_retstr(5, zkutils::text(album));
    if (folder.empty()) {
        log::debug(TAG, "%s: %s", "saveLastScreenShotToSystemAlbum", "no album folder");
        return false;
    }
    std::string path = folder + "/" + zkutils::text(album) + getSystemYMDHMS() + (jpg ? ".jpg" : ".png");
    if (!saveLastScreenShot(path, jpg, unblendAlpha)) {
        log::debug(TAG, "%s: %s", "saveLastScreenShotToSystemAlbum", "the photo was not written");
        return false;
    }
    callaction_void(17, path.c_str());
    showMessage(ALBUM_MESSAGE);
    return true;
}

// ---- folders and files

std::string ZKUtils::getWritableFolderPath(const char* name) {
    FileUtils& files = FileUtils::getInstance();
    std::string folder = files.getWritablePath();
    if (!name) return folder;
    folder += name;
    // A folder that cannot be made shows up as failed writes into it.
    if (!files.isDirectoryExist(folder)) files.createDirectory(folder);
    return folder;
}

std::string ZKUtils::getTemporaryFolderPath() { return callaction_retstr(40, ""); }

bool ZKUtils::fileExists(const std::string& path) { return FileUtils::getInstance().isFileExist(path); }

int ZKUtils::deleteFile(const std::string& path) { return ::unlink(path.c_str()); }

bool ZKUtils::copyFile(const std::string& from, const std::string& to) {
    return copyBytes(FileUtils::getInstance().fullPathForFilename(from), to);
}

void ZKUtils::getFolderFiles(const std::string& folder, std::vector<std::string>& out,
                             const std::string& suffix, int order) {
    if (folder.compare(0, std::strlen(PRIVATE_DATA), PRIVATE_DATA) != 0) {
        std::string answer = callaction_retstr(28, (folder + "|" + suffix).c_str());
        size_t start = 0;
        for (size_t bar; (bar = answer.find('|', start)) != std::string::npos; start = bar + 1) {
            std::string name = answer.substr(start, bar - start);
            if (isPlainFileName(name)) {
                out.push_back(folder + "/" + name);
            } else {
                log::debug(TAG, "%s: %s", "getFolderFiles",
                           "a listed name that is not a plain file name is ignored");
            }
        }
    } else if (DIR* dir = ::opendir(folder.c_str())) {
        while (dirent* entry = ::readdir(dir)) {
            std::string name = entry->d_name;
            if (name.empty() || name[0] == '.' || !endsWith(name, suffix)) continue;
            std::string path = folder + "/" + name;
            struct stat info {};
            if (::stat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) continue;
            out.push_back(path);
        }
        ::closedir(dir);
    }
    if (order == 1) {
        std::sort(out.begin(), out.end());
    } else if (order == 2) {
        std::reverse(out.begin(), out.end());
    }
}

// ---- names

std::string ZKUtils::getSystemYMDHMS() { return localTime("%Y%m%d%H%M%S"); }

std::string ZKUtils::getSystemYMD() { return localTime("%Y%m%d"); }

std::string ZKUtils::createFileName(const std::string& prefix, int number, int width, const char* suffix) {
    return stringAddInt(prefix, number, width) + (suffix ? suffix : ".png");
}

std::string ZKUtils::createFileNameSuffix(const std::string& prefix, int first, int second, int width) {
    std::string name = stringAddInt(prefix, first, width) + "-";
    stringAddInt(name, second, width);
    return name + ".png";
}

char** ZKUtils::createFileList(const char* prefix, int count, int start, int width) {
    if (count <= 0) return nullptr;
    char** list = new char*[static_cast<size_t>(count)];
    for (int i = 0; i < count; ++i) {
        std::string name = createFileName(zkutils::text(prefix), start + i, width);
        list[i] = new char[name.size() + 1];
        std::memcpy(list[i], name.c_str(), name.size() + 1);
    }
    return list;
}

void ZKUtils::deleteFileList(char** list, int count) {
    if (!list) return;
    for (int i = 0; i < count; ++i) delete[] list[i];
    delete[] list;
}
