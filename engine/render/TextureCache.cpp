#include "engine/render/TextureCache.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <unordered_set>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"

namespace engine {
namespace {
const char* TAG = "TextureCache";
}

struct TextureCache::Request {
    std::string path;  // full path, the cache key
    RefPtr<Ref> target;
    TextureLoadFn targetFn = nullptr;
    std::function<void(Texture2D*)> function;
    RefPtr<Texture2D> cached;  // already loaded when asked for
    RefPtr<Image> image;       // decoded by the loader
};

TextureCache& TextureCache::getInstance() {
    static TextureCache s_instance;
    return s_instance;
}

TextureCache::~TextureCache() {
    {
        std::lock_guard<std::mutex> lock(m_loaderMutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_loader.joinable()) m_loader.join();
}

std::string TextureCache::fullPathForFile(const std::string& path) const {
    return FileUtils::getInstance().fullPathForFilename(path);
}

Texture2D* TextureCache::find(const std::string& key) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_textures.find(key);
    return it == m_textures.end() ? nullptr : it->second.get();
}

Texture2D* TextureCache::addImage(const std::string& path) {
    if (path.empty()) {
        log::warn(TAG, "cannot load a texture from an empty file name");
        return nullptr;
    }
    std::string key = fullPathForFile(path);
    if (Texture2D* texture = find(key)) return texture;
    RefPtr<Image> image = Image::load(key);
    return image ? keepFileTexture(key, image.get()) : nullptr;
}

Texture2D* TextureCache::keepFileTexture(const std::string& key, Image* image) {
    image->premultiply();  // in place (a no-op when done already): the image is not kept
    RefPtr<Texture2D> texture(new Texture2D());
    texture->release();
    if (!texture->initWithImage(image)) return nullptr;
    texture->setSourceFile(key);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_textures[key] = texture;
    return texture.get();
}

size_t TextureCache::addImages(const std::vector<std::string>& paths) {
    std::vector<std::string> keys;
    std::unordered_set<std::string> wanted;
    for (const std::string& path : paths) {
        if (path.empty()) continue;
        std::string key = fullPathForFile(path);
        if (!find(key) && wanted.insert(key).second) keys.push_back(std::move(key));
    }
    // Decoding is most of a load and needs no GL: one file at a time to each thread.
    std::vector<RefPtr<Image>> images(keys.size());
    std::atomic<size_t> next{0};
    auto decode = [&] {
        for (size_t i; (i = next.fetch_add(1)) < keys.size();) {
            std::string ignored;  // reported by the caller's own addImage
            RefPtr<Image> image = Image::load(keys[i], &ignored);
            if (image) image->premultiply();
            images[i] = std::move(image);
        }
    };
    size_t threads = std::min<size_t>({keys.size(), std::max(1u, std::thread::hardware_concurrency()), 8});
    std::vector<std::thread> workers;
    for (size_t t = 1; t < threads; ++t) {
        try {
            workers.emplace_back(decode);
        } catch (const std::system_error&) {
            break;  // the calling thread decodes what is left
        }
    }
    decode();
    for (std::thread& worker : workers) worker.join();

    size_t made = 0;
    for (size_t i = 0; i < keys.size(); ++i) {
        if (images[i] && keepFileTexture(keys[i], images[i].get())) ++made;
    }
    return made;
}

Texture2D* TextureCache::addImage(Image* image, const std::string& key) {
    if (key.empty()) {
        log::warn(TAG, "cannot cache an image under an empty key");
        return nullptr;
    }
    if (Texture2D* existing = find(key)) return existing;
    if (!image) return nullptr;
    RefPtr<Texture2D> texture(new Texture2D());
    texture->release();
    if (!texture->initWithImage(image)) return nullptr;
    texture->setSourceImage(image);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_textures[key] = texture;
    return texture.get();
}

Texture2D* TextureCache::addTexture(Texture2D* texture, Image* source, const std::string& key) {
    if (key.empty()) {
        log::warn(TAG, "cannot cache a texture under an empty key");
        return nullptr;
    }
    if (Texture2D* existing = find(key)) return existing;
    if (!texture) return nullptr;
    texture->setSourceImage(source);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_textures[key] = texture;
    return texture;
}

void TextureCache::addImageAsync(const std::string& path, Ref* target, TextureLoadFn callback) {
    auto request = std::make_unique<Request>();
    request->path = fullPathForFile(path);
    request->target = target;
    request->targetFn = callback;
    enqueue(std::move(request));
}

void TextureCache::addImageAsync(const std::string& path, std::function<void(Texture2D*)> callback) {
    auto request = std::make_unique<Request>();
    request->path = fullPathForFile(path);
    request->function = std::move(callback);
    enqueue(std::move(request));
}

void TextureCache::enqueue(std::unique_ptr<Request> request) {
    request->cached = find(request->path);
    ++m_pending;
    std::lock_guard<std::mutex> lock(m_loaderMutex);
    // Already-loaded files still pass through the loader so that completions keep request order.
    m_toDecode.push_back(std::move(request));
    if (!m_loader.joinable()) m_loader = std::thread(&TextureCache::loaderLoop, this);
    m_wake.notify_one();
}

void TextureCache::loaderLoop() {
    std::unique_lock<std::mutex> lock(m_loaderMutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopping || !m_toDecode.empty(); });
        if (m_stopping) return;
        std::unique_ptr<Request> request = std::move(m_toDecode.front());
        m_toDecode.pop_front();
        m_loaderBusy = true;
        lock.unlock();
        if (!request->cached && !request->path.empty()) {
            request->image = Image::load(request->path);
            // Premultiplying here keeps that pass off the GL thread.
            if (request->image) request->image->premultiply();
        }
        lock.lock();
        m_decoded.push_back(std::move(request));
        m_loaderBusy = false;
        if (m_toDecode.empty()) m_idle.notify_all();
    }
}

void TextureCache::waitForLoader() {
    std::unique_lock<std::mutex> lock(m_loaderMutex);
    m_idle.wait(lock, [this] { return m_toDecode.empty() && !m_loaderBusy; });
}

size_t TextureCache::getPendingRequestCount() const { return m_pending; }

void TextureCache::dispatchCompletions() {
    if (m_dispatching) return;
    std::deque<std::unique_ptr<Request>> done;
    {
        std::lock_guard<std::mutex> lock(m_loaderMutex);
        done.swap(m_decoded);
    }
    m_dispatching = true;
    for (auto& request : done) {
        RefPtr<Texture2D> texture = request->cached;
        if (!texture) texture = find(request->path);
        if (!texture && request->image) texture = keepFileTexture(request->path, request->image.get());
        request->image = nullptr;
        --m_pending;
        if (request->target && request->targetFn) {
            (request->target.get()->*request->targetFn)(texture.get());
        } else if (request->function) {
            request->function(texture.get());
        }
        request.reset();  // drops the target, possibly its last reference
    }
    m_dispatching = false;
}

Texture2D* TextureCache::textureForKey(const std::string& key) const {
    if (Texture2D* texture = find(key)) return texture;
    std::string full = fullPathForFile(key);
    return full == key ? nullptr : find(full);
}

void TextureCache::removeTextureForKey(const std::string& key) {
    RefPtr<Texture2D> dropped;  // released outside the lock
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_textures.find(key);
    if (it == m_textures.end()) it = m_textures.find(fullPathForFile(key));
    if (it == m_textures.end()) return;
    dropped = std::move(it->second);
    m_textures.erase(it);
}

void TextureCache::removeTexture(Texture2D* texture) {
    if (!texture) return;
    std::vector<RefPtr<Texture2D>> dropped;
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        if (it->second.get() == texture) {
            dropped.push_back(std::move(it->second));
            it = m_textures.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeUnusedTextures() {
    std::vector<RefPtr<Texture2D>> dropped;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto it = m_textures.begin(); it != m_textures.end();) {
            if (it->second->getReferenceCount() == 1) {
                dropped.push_back(std::move(it->second));
                it = m_textures.erase(it);
            } else {
                ++it;
            }
        }
    }
}

void TextureCache::removeAllTextures() {
    std::unordered_map<std::string, RefPtr<Texture2D>> dropped;
    std::lock_guard<std::mutex> lock(m_mutex);
    dropped.swap(m_textures);
}

void TextureCache::reloadAllTextures() {
    std::vector<RefPtr<Texture2D>> textures;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto& entry : m_textures) textures.push_back(entry.second);
    }
    for (auto& texture : textures) texture->reload();
}

size_t TextureCache::getTextureCount() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_textures.size();
}

}  // namespace engine
