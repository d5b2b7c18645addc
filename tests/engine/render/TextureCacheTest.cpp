#include "engine/render/TextureCache.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cstdio>

#include "GLFixture.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

using namespace engine;
using testing_host::LogCapture;
using testing_host::TempFolder;

namespace {

std::string writePicture(const TempFolder& dir, const std::string& name, int w, int h) {
    RefPtr<Image> image = Image::make(w, h, nullptr, false);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image->setPixel(x, y, {uint8_t(x * 10), uint8_t(y * 10), 100, 255});
    EXPECT_TRUE(image->save(dir / name));
    return dir / name;
}

void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(file);
    EXPECT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
    std::fclose(file);
}

// A texel of a texture, read through a framebuffer: row 0 is the picture's row 0.
std::vector<uint8_t> texelOf(const Texture2D* texture, int x, int y) {
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture->getName(), 0);
    std::vector<uint8_t> rgba(4);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    return rgba;
}

/// Records its completions and its own destruction.
struct Receiver : Ref {
    Receiver(std::vector<std::pair<int, Texture2D*>>* log, int id, bool* destroyed = nullptr)
        : m_log(log), m_id(id), m_destroyed(destroyed) {}
    ~Receiver() override {
        if (m_destroyed) *m_destroyed = true;
    }
    void loaded(Texture2D* texture) { m_log->push_back({m_id, texture}); }
    std::vector<std::pair<int, Texture2D*>>* m_log;
    int m_id;
    bool* m_destroyed;
};

}  // namespace

class TextureCacheTest : public GLFixture {
protected:
    TextureCache& cache = TextureCache::getInstance();
    TempFolder dir;
};

TEST_F(TextureCacheTest, AFileLoadsOnceUnderItsFullPath) {
    std::string path = writePicture(dir, "a.png", 5, 3);
    Texture2D* first = cache.addImage(path);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->getPixelsWide(), 5);
    EXPECT_EQ(first->getPixelsHigh(), 3);
    EXPECT_EQ(first->getContentSize(), Size(5, 3));
    EXPECT_TRUE(first->hasPremultipliedAlpha());
    EXPECT_EQ(cache.addImage(path), first);
    EXPECT_EQ(cache.textureForKey(cache.fullPathForFile(path)), first);
    EXPECT_EQ(cache.getTextureCount(), 1u);
    EXPECT_EQ(first->getReferenceCount(), 1u);  // the cache's own reference
}

TEST_F(TextureCacheTest, MissingOrBrokenFilesGiveNull) {
    std::string broken = dir / "broken.png";
    FILE* f = std::fopen(broken.c_str(), "wb");
    std::fputs("\x89PNG\r\n\x1a\n not really", f);
    std::fclose(f);
    LogCapture log;
    EXPECT_EQ(cache.addImage(dir / "missing.png"), nullptr);
    EXPECT_EQ(cache.addImage(broken), nullptr);
    EXPECT_EQ(cache.addImage(""), nullptr);
    EXPECT_EQ(cache.getTextureCount(), 0u);
    EXPECT_EQ(log.size(), 3u);
}

TEST_F(TextureCacheTest, KeyedImagesKeepTheFirstTextureUntilRemoved) {
    RefPtr<Image> one = Image::make(2, 2, nullptr, false), two = Image::make(4, 4, nullptr, false);
    Texture2D* first = cache.addImage(one.get(), "_K_ZK_SC");
    ASSERT_TRUE(first);
    EXPECT_EQ(cache.addImage(two.get(), "_K_ZK_SC"), first);
    EXPECT_EQ(cache.textureForKey("_K_ZK_SC")->getPixelsWide(), 2);

    RefPtr<Texture2D> holder = first;  // a sprite still showing it
    cache.removeTextureForKey("_K_ZK_SC");
    EXPECT_EQ(cache.textureForKey("_K_ZK_SC"), nullptr);
    EXPECT_EQ(holder->getReferenceCount(), 1u);
    EXPECT_NE(holder->getName(), 0u);

    Texture2D* second = cache.addImage(two.get(), "_K_ZK_SC");
    ASSERT_TRUE(second);
    EXPECT_EQ(second->getPixelsWide(), 4);
    cache.removeTextureForKey("no such key");  // harmless
    EXPECT_EQ(cache.getTextureCount(), 1u);
}

TEST_F(TextureCacheTest, RemoveUnusedDropsWhatOnlyTheCacheHolds) {
    RefPtr<Image> image = Image::make(2, 2, nullptr, false);
    Texture2D* keyedUnused = cache.addImage(image.get(), "keyed");
    Texture2D* fileUnused = cache.addImage(writePicture(dir, "u.png", 2, 2));
    RefPtr<Texture2D> used = cache.addImage(writePicture(dir, "used.png", 2, 2));
    ASSERT_TRUE(keyedUnused && fileUnused && used);
    cache.removeUnusedTextures();
    EXPECT_EQ(cache.getTextureCount(), 1u);
    EXPECT_EQ(cache.textureForKey("keyed"), nullptr);
    EXPECT_EQ(cache.textureForKey(dir / "used.png"), used.get());

    cache.removeTexture(used.get());
    EXPECT_EQ(cache.getTextureCount(), 0u);
}

TEST_F(TextureCacheTest, AsyncCompletesOncePerRequestInOrderOnDispatchOnly) {
    std::string good = writePicture(dir, "good.png", 3, 3);
    std::string other = writePicture(dir, "other.jpg", 6, 2);
    Texture2D* cached = cache.addImage(good);
    std::vector<std::pair<int, Texture2D*>> done;
    bool firstDestroyed = false;
    auto* first = new Receiver(&done, 1, &firstDestroyed);
    auto* second = new Receiver(&done, 2);
    auto* third = new Receiver(&done, 3);
    LogCapture log;
    cache.addImageAsync(good, first, textureLoadFn(&Receiver::loaded));  // already cached
    cache.addImageAsync(dir / "missing.png", second, textureLoadFn(&Receiver::loaded));
    cache.addImageAsync(other, third, textureLoadFn(&Receiver::loaded));
    std::vector<Texture2D*> functions;
    cache.addImageAsync(other, [&](Texture2D* t) { functions.push_back(t); });
    first->release();  // the request keeps it alive
    second->release();
    third->release();
    EXPECT_TRUE(done.empty());
    EXPECT_EQ(cache.getPendingRequestCount(), 4u);

    cache.waitForLoader();
    EXPECT_TRUE(done.empty());  // decoded, but not delivered until the GL thread asks
    EXPECT_FALSE(firstDestroyed);
    cache.dispatchCompletions();
    ASSERT_EQ(done.size(), 3u);
    EXPECT_EQ(done[0], std::make_pair(1, cached));
    EXPECT_EQ(done[1], std::make_pair(2, static_cast<Texture2D*>(nullptr)));
    EXPECT_EQ(done[2].first, 3);
    ASSERT_TRUE(done[2].second);
    EXPECT_EQ(done[2].second->getPixelsWide(), 6);
    EXPECT_EQ(cache.textureForKey(other), done[2].second);
    ASSERT_EQ(functions.size(), 1u);
    EXPECT_EQ(functions[0], done[2].second);  // the second decode of the file found the first in the cache
    EXPECT_TRUE(firstDestroyed);
    EXPECT_EQ(cache.getPendingRequestCount(), 0u);
    EXPECT_EQ(log.size(), 1u);  // the missing file

    cache.dispatchCompletions();
    EXPECT_EQ(done.size(), 3u);
}

TEST_F(TextureCacheTest, RequestsMadeByACompletionWaitForTheNextDispatch) {
    std::string good = writePicture(dir, "good.png", 3, 3);
    int outer = 0, inner = 0;
    cache.addImageAsync(good, [&](Texture2D*) {
        ++outer;
        cache.addImageAsync(good, [&](Texture2D* t) { inner += t ? 1 : 100; });
    });
    cache.waitForLoader();
    cache.dispatchCompletions();
    EXPECT_EQ(outer, 1);
    EXPECT_EQ(inner, 0);
    cache.waitForLoader();
    cache.dispatchCompletions();
    EXPECT_EQ(inner, 1);
}

// A render texture's texture kept as a photo: held under its key like any other, and after a lost
// context rebuilt from the image of its pixels, since nothing else could draw it again.
TEST_F(TextureCacheTest, ATextureMadeElsewhereIsKeptAndRebuiltFromItsImage) {
    RefPtr<Texture2D> drawn(new Texture2D());
    drawn->release();
    ASSERT_TRUE(drawn->initWithData(nullptr, 4, 4, true));
    RefPtr<Image> pixels = Image::make(4, 4, nullptr, true);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) pixels->setPixel(x, y, {0, 200, 0, 255});
    EXPECT_EQ(cache.addTexture(drawn.get(), pixels.get(), "_K_ZK_SC"), drawn.get());
    EXPECT_EQ(cache.addTexture(nullptr, nullptr, "_K_ZK_SC"), drawn.get());  // the key is taken
    {
        LogCapture log;
        EXPECT_EQ(cache.addTexture(drawn.get(), pixels.get(), ""), nullptr);
        EXPECT_EQ(log.size(), 1u);
    }
    EXPECT_EQ(drawn->getReferenceCount(), 2u);

    cache.reloadAllTextures();
    ASSERT_NE(drawn->getName(), 0u);
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, drawn->getName(), 0);
    uint8_t rgba[4] = {0, 0, 0, 0};
    glReadPixels(2, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    EXPECT_EQ(rgba[1], 200);
    EXPECT_EQ(rgba[3], 255);
}

// A layout's pictures loaded together: every file once, in the order given, the cached ones kept, and
// a file that cannot be loaded left for addImage to report (so it is reported once, not twice).
TEST_F(TextureCacheTest, ManyFilesLoadTogetherAndFailuresAreLeftToAddImage) {
    std::vector<std::string> files;
    for (int i = 0; i < 12; ++i)
        files.push_back(writePicture(dir, "p" + std::to_string(i) + ".png", 3 + i, 2));
    Texture2D* before = cache.addImage(files[4]);
    files.push_back(files[7]);             // named twice
    files.push_back(dir / "missing.png");  // no such file
    files.push_back("");                   // no name
    LogCapture log;
    EXPECT_EQ(cache.addImages(files), 11u);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(cache.getTextureCount(), 12u);
    EXPECT_EQ(cache.addImage(files[4]), before);
    for (int i = 0; i < 12; ++i) {
        Texture2D* texture = cache.textureForKey(cache.fullPathForFile(files[static_cast<size_t>(i)]));
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->getPixelsWide(), 3 + i);
        EXPECT_TRUE(texture->hasPremultipliedAlpha());
        EXPECT_EQ(texture->getSourceFile(), cache.fullPathForFile(files[static_cast<size_t>(i)]));
    }
    EXPECT_EQ(cache.addImage(dir / "missing.png"), nullptr);
    EXPECT_EQ(log.size(), 1u);
}

// Preloading decodes ahead and makes the textures in the frames after; a file needed before its texture is
// made takes the decoded picture (the file itself may be gone by then), and an unused preload can be dropped.
TEST_F(TextureCacheTest, PreloadsDecodeAheadAndBecomeTexturesInLaterFrames) {
    std::vector<std::string> files;
    for (int i = 0; i < 4; ++i)
        files.push_back(writePicture(dir, "q" + std::to_string(i) + ".png", 2 + i, 2));
    Texture2D* cached = cache.addImage(files[0]);
    LogCapture log;
    cache.preloadImages({files[0], files[1], files[2], files[1], dir / "missing.png", ""});
    cache.preloadImages({files[2]});  // asked for already
    cache.waitForLoader();
    EXPECT_EQ(cache.getPreloadCount(), 2u);
    EXPECT_EQ(cache.getTextureCount(), 1u);

    // Needed now: the decoded picture is used, not the file.
    ASSERT_EQ(std::remove(files[2].c_str()), 0);
    Texture2D* needed = cache.addImage(files[2]);
    ASSERT_TRUE(needed);
    EXPECT_EQ(needed->getPixelsWide(), 4);
    EXPECT_EQ(cache.getPreloadCount(), 1u);

    cache.dispatchCompletions();
    EXPECT_EQ(cache.getTextureCount(), 3u);
    ASSERT_TRUE(cache.textureForKey(files[1]));
    EXPECT_EQ(cache.textureForKey(files[1])->getPixelsWide(), 3);
    EXPECT_EQ(cache.getPreloadCount(), 0u);
    cache.dispatchCompletions();
    EXPECT_EQ(cache.getTextureCount(), 3u);
    EXPECT_EQ(cache.addImage(files[0]), cached);
    EXPECT_TRUE(log.empty());  // the missing file is reported by the addImage that needs it
    EXPECT_EQ(cache.addImage(dir / "missing.png"), nullptr);
    EXPECT_EQ(log.size(), 1u);

    // Dropped with the unused textures before it was made.
    cache.preloadImages({files[3]});
    cache.waitForLoader();
    cache.removeUnusedTextures();
    EXPECT_EQ(cache.getPreloadCount(), 0u);
    cache.dispatchCompletions();
    EXPECT_EQ(cache.textureForKey(files[3]), nullptr);
}

// A picture bigger than a frame's share of uploading becomes a texture over several frames, whole
// once made; one needed before that is finished at once.
TEST_F(TextureCacheTest, BigPreloadsAreUploadedOverSeveralFrames) {
    const std::string first = writePicture(dir, "big1.png", 400, 300);  // 480 KB: a few frames' share
    const std::string second = writePicture(dir, "big2.png", 400, 300);
    auto expected = [](int x, int y) {
        return std::vector<uint8_t>{uint8_t(x * 10), uint8_t(y * 10), 100, 255};
    };
    cache.preloadImages({first});
    cache.waitForLoader();

    int frames = 0;
    while (!cache.textureForKey(first) && frames < 100) {
        cache.dispatchCompletions();
        ++frames;
    }
    EXPECT_GT(frames, 1);
    Texture2D* made = cache.textureForKey(first);
    ASSERT_TRUE(made);
    EXPECT_TRUE(made->isOpaque());
    EXPECT_EQ(made->getSourceFile(), first);
    for (int y : {0, 150, 299}) EXPECT_EQ(texelOf(made, 7, y), expected(7, y)) << y;

    // The second one is under way: needed now, it is finished rather than decoded again.
    cache.preloadImages({second});
    cache.waitForLoader();
    cache.dispatchCompletions();
    EXPECT_EQ(cache.textureForKey(second), nullptr);
    EXPECT_EQ(cache.getPreloadCount(), 1u);
    ASSERT_EQ(std::remove(second.c_str()), 0);
    Texture2D* needed = cache.addImage(second);
    ASSERT_TRUE(needed);
    EXPECT_EQ(cache.getPreloadCount(), 0u);
    for (int y : {0, 299}) EXPECT_EQ(texelOf(needed, 3, y), expected(3, y)) << y;
    cache.dispatchCompletions();
    EXPECT_EQ(cache.textureForKey(second), needed);
}

// Files decoded ahead become textures with the pixels an ordinary load gives, each file once, whether
// its decode has ended by the time it is asked for or not; a file that is no picture is left to the
// usual load to report, and one nobody asks for goes with the unused textures.
TEST_F(TextureCacheTest, FilesDecodedAheadGiveTheTexturesOfAnOrdinaryLoad) {
    auto translucent = [&](const std::string& name, int w, int h) {
        RefPtr<Image> image = Image::make(w, h, nullptr, false);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image->setPixel(x, y,
                                {uint8_t(x * 7), 200, uint8_t(y * 5), uint8_t((x * 37 + y * 11) % 256)});
        EXPECT_TRUE(image->save(dir / name));
        return std::string(dir / name);
    };
    std::vector<std::string> files = {translucent("big.png", 700, 500), translucent("small.png", 9, 4),
                                      writePicture(dir, "opaque.png", 6, 3)};
    writeBytes(dir / "junk.png", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'});
    LogCapture log;
    cache.decodeAhead({files[0], files[1], files[2], files[1], dir / "junk.png", dir / "missing.png", ""});
    cache.decodeAhead({files[2]});  // asked for already
    EXPECT_EQ(cache.getDecodeAheadCount(), 5u);
    EXPECT_EQ(cache.getTextureCount(), 0u);

    EXPECT_EQ(cache.addImages({files[0], files[1]}), 2u);
    Texture2D* opaque = cache.addImage(files[2]);
    ASSERT_TRUE(opaque);
    EXPECT_TRUE(opaque->isOpaque());
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(cache.addImage(dir / "junk.png"), nullptr);
    EXPECT_EQ(cache.addImage(dir / "missing.png"), nullptr);
    EXPECT_EQ(log.size(), 2u);  // each said once, by the ordinary load
    EXPECT_EQ(cache.getDecodeAheadCount(), 0u);

    for (const std::string& file : files) {
        Texture2D* ahead = cache.textureForKey(file);
        ASSERT_TRUE(ahead) << file;
        EXPECT_EQ(ahead->getSourceFile(), cache.fullPathForFile(file));
        cache.dispatchCompletions();
        RefPtr<Image> expected = Image::load(file);
        expected->premultiply();
        EXPECT_EQ(ahead->getPixelsWide(), expected->getWidth());
        EXPECT_EQ(ahead->isOpaque(), expected->isOpaque()) << file;
        for (const auto& [x, y] : {std::pair<int, int>{0, 0}, {3, 2}, {expected->getWidth() - 1, 3}}) {
            const Color4B want = expected->getPixel(x, y);
            EXPECT_EQ(texelOf(ahead, x, y), (std::vector<uint8_t>{want.r, want.g, want.b, want.a}))
                << file << " " << x << "," << y;
        }
    }

    cache.decodeAhead({translucent("unused.png", 5, 5)});
    EXPECT_EQ(cache.getDecodeAheadCount(), 1u);
    cache.removeUnusedTextures();
    EXPECT_EQ(cache.getDecodeAheadCount(), 0u);
    EXPECT_EQ(log.size(), 2u);
}
