/*
 * Shares textures by key and keeps decoding off the GL thread where it can: an ordered loader
 * serves callbacks, low-priority preloaders fetch files for later, and short-lived batches decode
 * files wanted soon. Textures are made on the calling thread, with finished background work picked
 * up in `dispatchCompletions`. `m_mutex` guards the map of textures and `m_loaderMutex` the
 * loader's and preloaders' queues; neither is taken while the other is held. `m_partial`,
 * `m_ahead` and `m_unsettled` have no lock, so the methods that touch them belong on the GL
 * thread.
 */
#include "engine/render/TextureCache.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <unordered_set>

#include "engine/base/Log.h"
#include "engine/base/ParallelFor.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"

namespace engine {
namespace {
const char* TAG = "TextureCache";
// Threads a batch of pictures is decoded on, the calling one included for addImages.
constexpr size_t DECODE_THREADS = 8;
}  // namespace

struct TextureCache::Request {
    std::string path;  // full path, the cache key
    RefPtr<Ref> target;
    TextureLoadFn targetFn = nullptr;
    std::function<void(Texture2D*)> function;
    RefPtr<Texture2D> cached;  // already loaded when asked for
    RefPtr<Image> image;       // decoded by the loader
};

/// One file decoded ahead: its bytes and size first, then its premultiplied picture.
struct TextureCache::Ahead : PendingPixels {
    explicit Ahead(std::string file) : key(std::move(file)) {}

    bool ready() const override {
        std::lock_guard<std::mutex> lock(mutex);
        return decoded;
    }
    RefPtr<Image> take() override {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [this] { return decoded; });
        return std::move(image);
    }
    /// Waits for the header; false when the file cannot be read or is no picture.
    bool waitForSize(int& w, int& h) {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [this] { return sized; });
        w = width;
        h = height;
        return width > 0;
    }

    const std::string key;
    mutable std::mutex mutex;
    std::condition_variable changed;
    bool sized = false, decoded = false;
    int width = 0, height = 0;  // 0 when the header could not be read
    std::vector<uint8_t> bytes;
    RefPtr<Image> image;
};

/// The files one `decodeAhead` asked for, shared by its threads: every header is read before the
/// first decode starts, so that a texture waits for a size only as long as a header takes.
struct TextureCache::AheadBatch {
    std::vector<std::shared_ptr<Ahead>> files;
    std::atomic<size_t> nextToSize{0};
    std::atomic<size_t> nextToDecode{0};

    // Run by several threads at once. `fetch_add` hands out each index once: with 3 files and 2
    // threads, indexes 0, 1 and 2 are shared out, then 3 and 4 end the two loops. The counters are
    // not reset, so a batch is good for one run.
    void work() {
        for (size_t i; (i = nextToSize.fetch_add(1)) < files.size();) {
            Ahead& file = *files[i];
            std::vector<uint8_t> bytes;
            std::string ignored;  // said by the addImage that loads it the usual way
            int w = 0, h = 0;
            if (!Image::readFile(file.key, bytes, ignored) ||
                !Image::readSize(bytes.data(), bytes.size(), w, h))
                w = h = 0;
            std::lock_guard<std::mutex> lock(file.mutex);
            file.bytes = std::move(bytes);
            file.width = w;
            file.height = h;
            // Set on failure too, with size 0, or `waitForSize` and the decode loop below would
            // wait for ever.
            file.sized = true;
            file.changed.notify_all();
        }
        for (size_t i; (i = nextToDecode.fetch_add(1)) < files.size();) {
            Ahead& file = *files[i];
            std::vector<uint8_t> bytes;
            {
                std::unique_lock<std::mutex> lock(file.mutex);
                // Another thread may still be reading this header, since decoding starts once no
                // header is left to claim, not once they are all read. That thread finishes its
                // headers before it decodes, so the wait ends.
                file.changed.wait(lock, [&] { return file.sized; });
                bytes = std::move(file.bytes);
            }
            RefPtr<Image> image;
            if (!bytes.empty()) {
                std::string ignored;  // the texture says it stays transparent
                image = Image::decode(bytes.data(), bytes.size(), file.key, &ignored,
                                      Image::Alpha::Premultiplied);
            }
            bytes = {};
            std::lock_guard<std::mutex> lock(file.mutex);
            file.image = std::move(image);
            file.decoded = true;
            file.changed.notify_all();
        }
    }
};

TextureCache& TextureCache::getInstance() {
    static TextureCache s_instance;
    return s_instance;
}

// The flag is set under the mutex so that a thread about to wait cannot miss it. Loader and
// preloaders finish the file in hand and leave the rest queued; the `decodeAhead` threads do not
// look at the flag, so joining them waits for their whole batch.
TextureCache::~TextureCache() {
    {
        std::lock_guard<std::mutex> lock(m_loaderMutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_preloadWake.notify_all();
    if (m_loader.joinable()) m_loader.join();
    for (std::thread& preloader : m_preloaders) preloader.join();
    joinAheadThreads();
}

std::string TextureCache::fullPathForFile(const std::string& path) const {
    return FileUtils::getInstance().fullPathForFilename(path);
}

// The pointer is borrowed from the cache: the lock covers the lookup, not later use, so a caller
// that keeps it needs a reference of its own.
Texture2D* TextureCache::find(const std::string& key) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_textures.find(key);
    return it == m_textures.end() ? nullptr : it->second.get();
}

// Tries the cheapest source first: a cached texture, one partly uploaded, a file decoded ahead, a
// preloaded picture, and last a decode on the calling thread. A null from one step, after a
// failure too, lets the next have its turn.
Texture2D* TextureCache::addImage(const std::string& path) {
    if (path.empty()) {
        log::warn(TAG, "cannot load a texture from an empty file name");
        return nullptr;
    }
    std::string key = fullPathForFile(path);
    if (Texture2D* texture = find(key)) return texture;
    if (Texture2D* texture = finishPartialUpload(key)) return texture;
    if (Texture2D* texture = takeDecodedAhead(key)) return texture;
    RefPtr<Image> image = takePreloaded(key);
    if (!image) image = Image::load(key);
    return image ? keepFileTexture(key, image.get()) : nullptr;
}

// Common end of the paths that hold a file's decoded picture. Nothing enters the map unless GL
// took the texture, and the source file is set so that `reload` can decode it again. An entry
// already under the key would be replaced, so callers look first.
Texture2D* TextureCache::keepFileTexture(const std::string& key, Image* image) {
    image->premultiply();  // in place (a no-op when done already): the image is not kept
    auto texture = RefPtr<Texture2D>::adopt(new Texture2D());
    if (!texture->initWithImage(image)) return nullptr;
    texture->setSourceFile(key);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_textures[key] = texture;
    return texture.get();
}

// Returns the number of textures made now, leaving out files cached before, repeats and failures.
// For paths a, a, b with b cached, `wanted` lets one a through and the result is 1 if it loads.
size_t TextureCache::addImages(const std::vector<std::string>& paths) {
    std::vector<std::string> keys;
    std::unordered_set<std::string> wanted;
    size_t made = 0;
    for (const std::string& path : paths) {
        if (path.empty()) continue;
        std::string key = fullPathForFile(path);
        if (find(key)) continue;
        if (finishPartialUpload(key) || takeDecodedAhead(key)) {
            ++made;
        } else if (wanted.insert(key).second) {
            keys.push_back(std::move(key));
        }
    }
    // Decoding is most of a load and needs no GL: one file at a time to each thread.
    std::vector<RefPtr<Image>> images(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) images[i] = takePreloaded(keys[i]);
    // Each call writes its own `images[i]` and the vector does not grow, so the threads need no
    // lock here. `takePreloaded` ran before, which also struck these files off the preload queue.
    parallelFor(keys.size(), DECODE_THREADS, [&](size_t i) {
        if (images[i]) return;  // preloaded
        std::string ignored;    // reported by the caller's own addImage
        images[i] = Image::load(keys[i], &ignored, Image::Alpha::Premultiplied);
    });

    for (size_t i = 0; i < keys.size(); ++i) {
        if (images[i] && keepFileTexture(keys[i], images[i].get())) ++made;
    }
    return made;
}

// For pictures with no file to decode again: the image is kept as the reload source, so it stays
// in memory with the texture. The key is used as given, not resolved to a full path, and an entry
// already there wins over the new image.
Texture2D* TextureCache::addImage(Image* image, const std::string& key) {
    if (key.empty()) {
        log::warn(TAG, "cannot cache an image under an empty key");
        return nullptr;
    }
    if (Texture2D* existing = find(key)) return existing;
    if (!image) return nullptr;
    auto texture = RefPtr<Texture2D>::adopt(new Texture2D());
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
        // While it is being decoded the request is in neither queue; without this flag
        // `waitForLoader` would take that for idle.
        m_loaderBusy = true;
        lock.unlock();
        if (!request->cached && !request->path.empty()) {
            // Premultiplied as it decodes, which keeps that pass off the GL thread.
            request->image = Image::load(request->path, nullptr, Image::Alpha::Premultiplied);
        }
        lock.lock();
        m_decoded.push_back(std::move(request));
        m_loaderBusy = false;
        if (m_toDecode.empty() && m_toPreload.empty() && m_preloading.empty()) m_idle.notify_all();
    }
}

// Waits for preloads as well as requests. It runs no callbacks: finished requests sit in
// `m_decoded` until `dispatchCompletions`.
void TextureCache::waitForLoader() {
    std::unique_lock<std::mutex> lock(m_loaderMutex);
    m_idle.wait(lock, [this] {
        return m_toDecode.empty() && !m_loaderBusy && m_toPreload.empty() && m_preloading.empty();
    });
}

size_t TextureCache::getPendingRequestCount() const { return m_pending; }

namespace {
// Preloading must not slow the frames it is meant to keep smooth: its threads yield to the GL thread
// and the rasterizer's on a machine with few cores.
constexpr size_t PRELOAD_THREADS = 2;
constexpr int PRELOAD_NICENESS = 10;
// Pixels uploaded a frame: on a software renderer under a tenth of a millisecond, a third of a
// frame's usual work on the GL thread.
constexpr size_t PRELOAD_UPLOAD_BYTES = 128 * 1024;
}  // namespace

void TextureCache::preloadImages(const std::vector<std::string>& paths) {
    std::vector<std::string> keys;
    for (const std::string& path : paths) {
        if (path.empty()) continue;
        std::string key = fullPathForFile(path);
        if (!find(key)) keys.push_back(std::move(key));
    }
    if (keys.empty()) return;
    std::lock_guard<std::mutex> lock(m_loaderMutex);
    // Looks through the three stages a file passes: queued, decoding, decoded. Running it before
    // each push also drops repeats within `paths`.
    auto asked = [this](const std::string& key) {
        return std::find(m_toPreload.begin(), m_toPreload.end(), key) != m_toPreload.end() ||
               std::find(m_preloading.begin(), m_preloading.end(), key) != m_preloading.end() ||
               std::any_of(m_preloaded.begin(), m_preloaded.end(),
                           [&](const auto& entry) { return entry.first == key; });
    };
    for (std::string& key : keys) {
        if (!asked(key)) m_toPreload.push_back(std::move(key));
    }
    while (m_preloaders.size() < std::min(PRELOAD_THREADS, m_toPreload.size())) {
        try {
            m_preloaders.emplace_back(&TextureCache::preloaderLoop, this);
        } catch (const std::system_error&) {
            if (m_preloaders.empty()) log::warn(TAG, "no thread to preload on; files load when used");
            break;
        }
    }
    m_preloadWake.notify_all();
}

void TextureCache::preloaderLoop() {
    // On Linux the nice value is kept per thread, so passing the thread id slows just this thread.
    // A positive value means a smaller share of the processor.
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), PRELOAD_NICENESS);
    std::unique_lock<std::mutex> lock(m_loaderMutex);
    for (;;) {
        m_preloadWake.wait(lock, [this] { return m_stopping || !m_toPreload.empty(); });
        if (m_stopping) return;
        std::string key = std::move(m_toPreload.front());
        m_toPreload.pop_front();
        m_preloading.push_back(key);
        lock.unlock();
        std::string ignored;  // reported by the addImage that needs the file
        RefPtr<Image> image = Image::load(key, &ignored, Image::Alpha::Premultiplied);
        lock.lock();
        m_preloading.erase(std::find(m_preloading.begin(), m_preloading.end(), key));
        // A failed file is queued too, with a null image, so it is not asked for again until that
        // entry is taken out.
        m_preloaded.emplace_back(std::move(key), std::move(image));
        if (m_toDecode.empty() && !m_loaderBusy && m_toPreload.empty() && m_preloading.empty())
            m_idle.notify_all();
    }
}

// Null means that the caller decodes the file itself. A queued file is struck off so that it is
// not decoded twice; one in the middle of decoding is not waited for, and its late picture is
// dropped when `uploadPreloads` finds the texture cached.
RefPtr<Image> TextureCache::takePreloaded(const std::string& key) {
    std::lock_guard<std::mutex> lock(m_loaderMutex);
    auto queued = std::find(m_toPreload.begin(), m_toPreload.end(), key);
    if (queued != m_toPreload.end()) {
        m_toPreload.erase(queued);
        return nullptr;
    }
    for (auto it = m_preloaded.begin(); it != m_preloaded.end(); ++it) {
        if (it->first != key) continue;
        RefPtr<Image> image = std::move(it->second);
        m_preloaded.erase(it);
        return image;
    }
    return nullptr;
}

void TextureCache::uploadPreloads() {
    size_t budget = PRELOAD_UPLOAD_BYTES;
    while (budget > 0) {
        if (!m_partial) {
            std::pair<std::string, RefPtr<Image>> next;
            {
                std::lock_guard<std::mutex> lock(m_loaderMutex);
                if (m_preloaded.empty()) return;
                next = std::move(m_preloaded.front());
                m_preloaded.pop_front();
            }
            // Failures and files loaded meanwhile cost no upload: go on to the next one.
            if (!next.second || find(next.first)) continue;
            auto texture = RefPtr<Texture2D>::adopt(new Texture2D());
            if (!texture->beginImage(next.second.get())) continue;  // GL said why
            // Until it is whole: a context lost meanwhile gets the whole picture on reload.
            texture->setSourceImage(next.second.get());
            m_partial.reset(
                new PartialUpload{std::move(next.first), std::move(next.second), std::move(texture)});
        }
        PartialUpload& part = *m_partial;
        const size_t rowBytes = size_t(part.image->getWidth()) * 4;
        const int left = part.image->getHeight() - part.rows;
        // At 1000 pixels wide a row is 4000 bytes, so the budget of 131072 takes 32 rows; the 3072
        // bytes left still buy one more, because of the minimum of one, and the budget ends at 0.
        // The minimum also keeps a picture moving whose single row exceeds the budget.
        const int rows = std::max(1, std::min(left, static_cast<int>(budget / rowBytes)));
        part.texture->uploadRows(part.image.get(), part.rows, rows);
        part.rows += rows;
        budget -= std::min(budget, size_t(rows) * rowBytes);
        // This empties `m_partial`, so `part` must not be used afterwards; the loop then starts on
        // the next picture.
        if (part.rows == part.image->getHeight()) finishPartialUpload(part.key);
    }
}

Texture2D* TextureCache::finishPartialUpload(const std::string& key) {
    if (!m_partial || m_partial->key != key) return nullptr;
    // Moved to a local, which empties `m_partial` but keeps its contents alive: `key` may be the
    // string stored inside it.
    std::unique_ptr<PartialUpload> part = std::move(m_partial);
    if (Texture2D* loaded = find(key)) return loaded;  // by another way meanwhile
    const int height = part->image->getHeight();
    if (part->rows < height) part->texture->uploadRows(part->image.get(), part->rows, height - part->rows);
    part->texture->setSourceImage(nullptr);
    part->texture->setSourceFile(key);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_textures[key] = part->texture;
    return part->texture.get();
}

size_t TextureCache::getPreloadCount() const {
    std::lock_guard<std::mutex> lock(m_loaderMutex);
    size_t ready = 0;
    for (const auto& entry : m_preloaded)
        if (entry.second) ++ready;
    return m_toPreload.size() + m_preloading.size() + ready + (m_partial ? 1 : 0);
}

// Files being decoded at this moment are not stopped; their pictures join `m_preloaded`
// afterwards. Cached textures with pending pixels lose their early upload and settle on first use
// instead.
void TextureCache::dropPreloads() {
    m_partial.reset();
    m_ahead.clear();  // their threads hold what they still decode
    m_unsettled.clear();
    std::deque<std::pair<std::string, RefPtr<Image>>> dropped;  // freed outside the lock
    std::lock_guard<std::mutex> lock(m_loaderMutex);
    m_toPreload.clear();
    dropped.swap(m_preloaded);
}

void TextureCache::decodeAhead(const std::vector<std::string>& paths) {
    auto batch = std::make_shared<AheadBatch>();
    for (const std::string& path : paths) {
        if (path.empty()) continue;
        std::string key = fullPathForFile(path);
        if (find(key) || m_ahead.count(key)) continue;
        auto file = std::make_shared<Ahead>(key);
        m_ahead.emplace(std::move(key), file);
        batch->files.push_back(std::move(file));
    }
    if (batch->files.empty()) return;
    joinAheadThreads();  // an earlier batch's, long done
    const size_t threads = std::min({batch->files.size(), DECODE_THREADS, coreCount()});
    for (size_t t = 0; t < threads; ++t) {
        try {
            // The captured pointer keeps the batch alive for its threads. If just some of them
            // start, those share out the whole batch.
            m_aheadThreads.emplace_back([batch] { batch->work(); });
        } catch (const std::system_error&) {
            break;
        }
    }
    if (m_aheadThreads.empty()) batch->work();  // no thread to spare: decoded now
}

void TextureCache::joinAheadThreads() {
    for (std::thread& thread : m_aheadThreads) thread.join();
    m_aheadThreads.clear();
}

// Waits for the header at most, not for the decode. A picture already decoded becomes a normal
// texture; otherwise the texture enters the cache with its size alone and holds `file` as its
// pending pixels. The entry leaves `m_ahead` either way, so after a null the file is loaded by the
// usual path.
Texture2D* TextureCache::takeDecodedAhead(const std::string& key) {
    auto it = m_ahead.find(key);
    if (it == m_ahead.end()) return nullptr;
    std::shared_ptr<Ahead> file = std::move(it->second);
    m_ahead.erase(it);
    int width = 0, height = 0;
    if (!file->waitForSize(width, height)) return nullptr;
    if (file->ready()) {
        RefPtr<Image> image = file->take();
        return image ? keepFileTexture(key, image.get()) : nullptr;
    }
    auto texture = RefPtr<Texture2D>::adopt(new Texture2D());
    if (!texture->initWithPendingImage(width, height, file)) return nullptr;
    texture->setSourceFile(key);
    m_unsettled.push_back(texture);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_textures[key] = texture;
    return texture.get();
}

void TextureCache::settleDecodedAhead() {
    // The predicate does the work: it uploads what is decoded and returns true for textures with
    // nothing pending, which then leave the list. `remove_if` calls it once for each element.
    m_unsettled.erase(
        std::remove_if(m_unsettled.begin(), m_unsettled.end(),
                       [](const RefPtr<Texture2D>& texture) { return texture->settleIfReady(); }),
        m_unsettled.end());
}

void TextureCache::dispatchCompletions() {
    // A callback may call this method again; the nested call returns at once and the outer loop
    // carries on.
    if (m_dispatching) return;
    // Pictures decoded ahead are uploaded as soon as they are there, before the frame that shows them.
    settleDecodedAhead();
    uploadPreloads();
    std::deque<std::unique_ptr<Request>> done;
    {
        std::lock_guard<std::mutex> lock(m_loaderMutex);
        // Swapped out so that callbacks run without the lock and may queue new requests, which
        // wait for a later call.
        done.swap(m_decoded);
    }
    m_dispatching = true;
    for (auto& request : done) {
        RefPtr<Texture2D> texture = request->cached;
        // Looked up again because an earlier request of this batch, or an `addImage` meanwhile,
        // may have loaded the same file.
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

// The key as given goes first, because textures cached from an `Image` sit under names that need
// not be paths.
Texture2D* TextureCache::textureForKey(const std::string& key) const {
    if (Texture2D* texture = find(key)) return texture;
    std::string full = fullPathForFile(key);
    return full == key ? nullptr : find(full);
}

void TextureCache::removeTextureForKey(const std::string& key) {
    // Locals are destroyed in reverse order, so declaring this before the lock means a texture's
    // destructor runs after `m_mutex` is free.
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
    // Has to come first: `m_unsettled` holds references of its own, so a pending texture would
    // count 2 and be kept.
    dropPreloads();  // nobody uses them yet either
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

// Textures still referenced elsewhere live on, but the cache forgets them, so the next `addImage`
// of the same file makes a second one.
void TextureCache::removeAllTextures() {
    dropPreloads();
    std::unordered_map<std::string, RefPtr<Texture2D>> dropped;
    std::lock_guard<std::mutex> lock(m_mutex);
    dropped.swap(m_textures);
}

// Needs the new context to be current. The references are copied so that reloading, which can
// decode files and wait for pending ones, happens without the lock.
void TextureCache::reloadAllTextures() {
    std::vector<RefPtr<Texture2D>> textures;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto& entry : m_textures) textures.push_back(entry.second);
    }
    for (auto& texture : textures) texture->reload();
    if (m_partial && m_partial->texture->reload()) {
        m_partial->rows = m_partial->image->getHeight();  // made whole from its image
        // With `rows` equal to the height nothing more is sent: this just changes the reload
        // source to the file and puts the texture in the map.
        finishPartialUpload(m_partial->key);
    }
}

size_t TextureCache::getTextureCount() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_textures.size();
}

}  // namespace engine
