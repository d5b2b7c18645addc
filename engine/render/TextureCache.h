#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace engine {

class Image;
class Texture2D;

/// A member function of a reference-counted target that receives a loaded texture (null on failure).
using TextureLoadFn = void (Ref::*)(Texture2D*);
template <class T>
TextureLoadFn textureLoadFn(void (T::*fn)(Texture2D*)) {
    return static_cast<TextureLoadFn>(fn);
}

/// Shared textures by key: a file's texture under the file's full path, an image under the caller's key.
/// The cache holds one reference to each texture; a texture nobody else holds is "unused". Lookups are
/// safe from any thread; loading, removal and completion delivery belong to the GL thread.
class TextureCache {
public:
    static TextureCache& getInstance();

    /// Loads a PNG or JPEG file at once, or returns the texture already loaded from it. Null (and a log
    /// line) when the file is missing or cannot be decoded.
    Texture2D* addImage(const std::string& path);
    /// `addImage` for many files at once: those not cached yet are decoded on several threads at the
    /// same time, and their textures made here, in the order given. A file that cannot be loaded is
    /// only left out (a later `addImage` of it reports why). Returns how many textures it made.
    size_t addImages(const std::vector<std::string>& paths);
    /// Makes a texture of the image under `key`; when the key is taken, returns the texture already
    /// there (remove it first to replace it). The image is kept to rebuild the texture after a lost context.
    Texture2D* addImage(Image* image, const std::string& key);
    /// Keeps a texture made elsewhere (a render texture's) under `key`, with the image of its pixels to
    /// rebuild it from after a lost context; when the key is taken, returns the texture already there.
    Texture2D* addTexture(Texture2D* texture, Image* source, const std::string& key);

    /// Decodes the file on the loader thread; the completion runs on the GL thread in a later
    /// `dispatchCompletions()`, exactly once, with null when the file could not be loaded, and never
    /// from inside this call even when the texture is already cached. The target is kept alive until then.
    void addImageAsync(const std::string& path, Ref* target, TextureLoadFn callback);
    void addImageAsync(const std::string& path, std::function<void(Texture2D*)> callback);
    /// Runs the completions of every request the loader has finished, in request order. The director
    /// calls it once per frame; requests made by a completion are delivered by a later call.
    void dispatchCompletions();
    /// Blocks until the loader has finished every request made so far (their completions still wait for
    /// `dispatchCompletions`). For tests and loading screens.
    void waitForLoader();
    /// Requests whose completion has not run yet.
    size_t getPendingRequestCount() const;

    /// Decodes files a scene will need on the preloading threads (below the GL thread's priority), so
    /// that the moment it needs one costs no decoding. Their textures are made in `dispatchCompletions`,
    /// about a hundred kilobytes of pixels a call (a big picture over several) so that no frame pays for
    /// much uploading; until then `addImage` and `addImages` take a decoded picture as it is, finishing
    /// one part uploaded. Files cached or already asked for are skipped; a file that cannot be
    /// loaded is left to a later `addImage` to report. Preloaded textures nobody uses yet are unused.
    void preloadImages(const std::vector<std::string>& paths);
    /// Preloaded files not made into textures yet (still decoding or waiting for their upload).
    size_t getPreloadCount() const;

    /// Starts decoding files needed in a moment, at once, on as many threads as `addImages` uses and
    /// at full priority, so that they decode while the caller goes on (the start-up's pictures while
    /// the start-up draws). A later `addImage` or `addImages` of one of them makes its texture at once:
    /// of the decoded picture, or, while it still decodes, of its size, the pixels following when the
    /// texture is first drawn (a picture that fails then stays transparent). Files cached or asked for
    /// already are skipped; one nobody asks for is dropped with the unused textures.
    void decodeAhead(const std::vector<std::string>& paths);
    /// Files decoded ahead that no texture has taken yet.
    size_t getDecodeAheadCount() const { return m_ahead.size(); }

    /// The texture under a key, or under the full path of that name; null when absent.
    Texture2D* textureForKey(const std::string& key) const;
    /// Forgets the entry; sprites still holding the texture keep it.
    void removeTextureForKey(const std::string& key);
    void removeTexture(Texture2D* texture);
    /// Drops every texture that only the cache references, keyed ones included.
    void removeUnusedTextures();
    void removeAllTextures();
    /// Rebuilds every cached texture from its file or kept image, in the current context.
    void reloadAllTextures();
    size_t getTextureCount() const;

    /// The key a file is cached under: its full path through the file utilities' search roots.
    std::string fullPathForFile(const std::string& path) const;

    ~TextureCache();

private:
    struct Request;
    struct Ahead;
    struct AheadBatch;
    TextureCache() = default;
    void enqueue(std::unique_ptr<Request> request);
    void loaderLoop();
    Texture2D* find(const std::string& key) const;
    /// A texture of a decoded file (premultiplied in place) kept under its full path `key`.
    Texture2D* keepFileTexture(const std::string& key, Image* image);
    void preloaderLoop();
    /// The decoded picture of a preloaded file, taken out of the preloads; null when there is none
    /// yet (one still queued is dropped from the queue: the caller decodes it now).
    RefPtr<Image> takePreloaded(const std::string& key);
    void uploadPreloads();
    /// The texture of `key` if it is the preload part uploaded: finished now and kept.
    Texture2D* finishPartialUpload(const std::string& key);
    void dropPreloads();
    /// The texture of a file decoded ahead (null when there is none, or it proved no picture: the
    /// caller then loads it the usual way, which says why).
    Texture2D* takeDecodedAhead(const std::string& key);
    void settleDecodedAhead();
    void joinAheadThreads();

    mutable std::mutex m_mutex;  // guards m_textures
    std::unordered_map<std::string, RefPtr<Texture2D>> m_textures;

    mutable std::mutex m_loaderMutex;  // guards the queues and the loader's state
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<std::unique_ptr<Request>> m_toDecode;
    std::deque<std::unique_ptr<Request>> m_decoded;
    bool m_loaderBusy = false;
    bool m_stopping = false;
    std::thread m_loader;
    size_t m_pending = 0;  // GL thread only
    bool m_dispatching = false;

    // Preloads, guarded by m_loaderMutex: keys waiting for a thread, keys being decoded, and the
    // decoded pictures waiting for their upload in request order (null for a file that failed).
    std::condition_variable m_preloadWake;
    std::deque<std::string> m_toPreload;
    std::vector<std::string> m_preloading;
    std::deque<std::pair<std::string, RefPtr<Image>>> m_preloaded;
    std::vector<std::thread> m_preloaders;
    // GL thread only: the preloaded picture being uploaded over several frames.
    struct PartialUpload {
        std::string key;
        RefPtr<Image> image;
        RefPtr<Texture2D> texture;
        int rows = 0;  // uploaded so far
    };
    std::unique_ptr<PartialUpload> m_partial;

    // GL thread only: files decoded ahead by key, the threads decoding them, and the textures made
    // before their pixels were there.
    std::unordered_map<std::string, std::shared_ptr<Ahead>> m_ahead;
    std::vector<std::thread> m_aheadThreads;
    std::vector<RefPtr<Texture2D>> m_unsettled;
};

}  // namespace engine
