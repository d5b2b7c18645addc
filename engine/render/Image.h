#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace engine {

/// An RGBA8888 picture in memory, rows top first, pixel (x, y) at byte 4·(x + y·width).
/// Decoded files hold straight alpha; pixels read back from GL are premultiplied.
class Image : public Ref {
public:
    /// Largest width or height of any image; anything bigger is refused before allocating.
    static constexpr int MAX_SIDE = 16384;
    /// Most pixels a decoded file may have: as many as a capture of the largest window the hosts
    /// open (8192 × 8192), which the album reads back, and camera photos up to 64 megapixels.
    static constexpr int64_t MAX_PIXELS = int64_t(8192) * 8192;
    /// Most memory one decode may take, the pixels and the decoder's own buffers (a progressive JPEG
    /// keeps every coefficient of the picture), worked out from the header before anything is allocated.
    static constexpr uint64_t MAX_DECODE_BYTES = uint64_t(512) << 20;

    /// Decodes a PNG or JPEG file (format found from its first bytes). Null and one log line when the
    /// file is missing, not a picture, damaged, truncated or beyond MAX_PIXELS or MAX_DECODE_BYTES.
    /// Autoreleased; GL thread.
    static Image* createFromFile(const std::string& path);
    static Image* createFromMemory(const uint8_t* data, size_t size,
                                   const std::string& nameForLog = "memory");
    /// A width × height image; `pixels` (4·width·height bytes, rows top first) may be null for transparent
    /// black. Null for a non-positive or oversized side.
    static Image* createWithRGBA(int width, int height, const uint8_t* pixels, bool premultiplied = false);

    /// What a decode hands back: the file's own straight alpha, or colours already scaled by their alpha
    /// (the bytes `premultiply` would make, made row by row while the rows are fresh from the decoder).
    enum class Alpha : uint8_t { Straight, Premultiplied };

    /// The same decoders without the release pool, for the texture cache's loader thread.
    /// With `whyNot`, a failure's reason goes there instead of the log.
    static RefPtr<Image> load(const std::string& path, std::string* whyNot = nullptr,
                              Alpha alpha = Alpha::Straight);
    static RefPtr<Image> decode(const uint8_t* data, size_t size, const std::string& nameForLog,
                                std::string* whyNot = nullptr, Alpha alpha = Alpha::Straight);
    /// The width and height a PNG or JPEG file's header gives, without decoding anything; false when
    /// the bytes do not start like either. The decode still has its say on whether the file is sound.
    static bool readSize(const uint8_t* data, size_t size, int& width, int& height);
    /// A whole file's bytes; false (and the reason) when it cannot be read.
    static bool readFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& whyNot);
    static RefPtr<Image> make(int width, int height, const uint8_t* pixels, bool premultiplied);
    /// A width × height image whose bytes are left as the allocator gives them, for callers that write
    /// every pixel at once (decoders, read-backs): zeroing 4·width·height bytes first costs a full pass.
    static RefPtr<Image> allocate(int width, int height, bool premultiplied);

    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }
    /// Writable pixels: the opacity known is forgotten, as the caller may change any alpha.
    uint8_t* getData() {
        m_opacity = Opacity::Unknown;
        return m_pixels.data();
    }
    const uint8_t* getData() const { return m_pixels.data(); }
    size_t getDataSize() const { return m_pixels.size(); }
    /// False for pictures that came without an alpha channel (JPEG, RGB or grey PNG): every alpha is 255.
    bool hasAlpha() const { return m_hasAlpha; }
    bool isPremultiplied() const { return m_premultiplied; }
    /// Every alpha is 255. Known without a pass for pictures without alpha and after `premultiply`
    /// (which looks at every alpha anyway); otherwise the pixels are looked at once and the answer kept
    /// until they are written through `getData()` or `setPixel`.
    bool isOpaque() const;

    /// Out-of-range coordinates read transparent black and write nothing.
    Color4B getPixel(int x, int y) const;
    void setPixel(int x, int y, const Color4B& color);

    void flipVertical();
    /// Scales each colour channel by its pixel's alpha; no-op when already premultiplied.
    void premultiply();
    /// Divides each colour channel by its pixel's alpha (rounded, at most 255); fully transparent pixels
    /// keep their bytes. No-op when not premultiplied.
    void unpremultiply();

    /// Writes ".png" (RGBA, or RGB when `asRGB`) or ".jpg"/".jpeg" (quality 90, alpha dropped), chosen by
    /// the extension. The file appears whole or not at all; false (and a log line) on any failure.
    bool save(const std::string& path, bool asRGB = false) const;

    RefPtr<Image> clone() const;

private:
    /// Leaves new elements uninitialised on resize; assign(n, value) still writes them.
    template <typename T>
    struct UninitialisedAllocator : std::allocator<T> {
        template <typename U>
        struct rebind {
            using other = UninitialisedAllocator<U>;
        };
        using std::allocator<T>::allocator;
        template <typename U>
        void construct(U* p) noexcept {
            ::new (static_cast<void*>(p)) U;
        }
        template <typename U, typename... Args>
        void construct(U* p, Args&&... args) {
            ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
        }
    };

    Image() = default;
    static RefPtr<Image> decodePng(const uint8_t* data, size_t size, const std::string& name,
                                   std::string* whyNot, Alpha alpha);
    bool savePng(const std::string& path, bool asRGB) const;
    bool saveJpeg(const std::string& path) const;

    int m_width = 0;
    int m_height = 0;
    bool m_hasAlpha = true;
    bool m_premultiplied = false;
    enum class Opacity : uint8_t { Unknown, Opaque, Translucent };
    mutable Opacity m_opacity = Opacity::Unknown;
    std::vector<uint8_t, UninitialisedAllocator<uint8_t>> m_pixels;
};

}  // namespace engine
