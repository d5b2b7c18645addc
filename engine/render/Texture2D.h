#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace engine {

class Image;

/// The pixels of a picture still being decoded elsewhere, for a texture made before they are there.
class PendingPixels {
public:
    virtual ~PendingPixels() = default;
    virtual bool ready() const = 0;
    /// Waits for the decode; the premultiplied picture, or null when it could not be decoded. Once.
    virtual RefPtr<Image> take() = 0;
};

/// A GL texture in RGBA8888. Its pixel size is its content size. Textures made from images are
/// premultiplied (straight-alpha pictures are premultiplied on upload); row 0 of the image is texture
/// row 0, so texture coordinate v = 0 is the top of a picture (and the bottom of a render target).
class Texture2D : public Ref {
public:
    /// GL filter and wrap enums.
    struct TexParams {
        unsigned minFilter, magFilter, wrapS, wrapT;
    };

    /// Null when the image is null or GL refuses the texture. Autoreleased.
    static Texture2D* createWithImage(Image* image);

    Texture2D() = default;
    ~Texture2D() override;

    bool initWithImage(Image* image);
    /// Uploads raw RGBA rows as given (no premultiplication); `pixels` may be null for an empty texture.
    bool initWithData(const uint8_t* pixels, int width, int height, bool premultiplied);
    /// Replaces the pixels of the same GL texture with an image of exactly the texture's size.
    bool updateWithImage(Image* image);
    /// An image's texture made over several calls, so that a big picture's upload can be spread
    /// over frames: `beginImage` makes the texture, its texels undefined, and each `uploadRows`
    /// sends `count` rows from `first` of the same image, which is premultiplied already.
    bool beginImage(Image* image);
    bool uploadRows(const Image* image, int first, int count);
    /// A texture of a picture that is still being decoded: its size is known now and its pixels are
    /// uploaded the first time GL needs them (its name or opacity is asked for) or at `settle`. A
    /// picture that fails to decode after all leaves it transparent, with a log line.
    bool initWithPendingImage(int width, int height, std::shared_ptr<PendingPixels> pixels);
    /// Uploads pending pixels now, waiting for their decode.
    void settle();
    /// `settle` when the pixels are decoded already; true once nothing is pending.
    bool settleIfReady();
    bool isSettled() const { return !m_pending; }

    unsigned getName() const {
        settleForGL();
        return m_name;
    }
    int getPixelsWide() const { return m_width; }
    int getPixelsHigh() const { return m_height; }
    Size getContentSize() const { return Size(float(m_width), float(m_height)); }
    bool hasPremultipliedAlpha() const { return m_premultiplied; }
    /// Every texel's alpha is 255: made from a picture known to be so. Textures filled in other ways
    /// (render targets, raw data) are not, whatever they hold.
    bool isOpaque() const {
        settleForGL();
        return m_opaque;
    }

    /// Made from an image, so its pixels change only through uploads here (a render target's or raw
    /// data's may be drawn or copied into behind its back).
    bool hasImageContent() const { return m_imageContent; }
    /// Counts the uploads (made, updated, reloaded): the pixels of an image texture are those of its
    /// version.
    unsigned getContentVersion() const { return m_contentVersion; }

    /// Applies to the shared texture: every sprite drawing it changes.
    void setTexParameters(const TexParams& params);
    const TexParams& getTexParameters() const { return m_params; }
    void setAntiAliasTexParameters();  // linear filtering
    void setAliasTexParameters();      // nearest filtering

    /// What the texture is rebuilt from after a lost context: a file (decoded again) or a kept image.
    /// Without either, `reload` makes an empty texture of the same size (render targets redraw theirs).
    void setSourceFile(const std::string& path) { m_sourceFile = path; }
    void setSourceImage(Image* image);
    const std::string& getSourceFile() const { return m_sourceFile; }

    /// Re-creates the GL texture from its source in the current context, keeping its parameters.
    /// The old name is not deleted: it died with the old context.
    bool reload();

private:
    bool upload(const uint8_t* pixels, int width, int height);
    // What GL draws must be whole: the texture is only logically const while its pixels arrive.
    void settleForGL() const {
        if (m_pending) const_cast<Texture2D*>(this)->settle();
    }
    void applyParams();

    unsigned m_name = 0;
    int m_width = 0;
    int m_height = 0;
    bool m_premultiplied = false;
    bool m_opaque = false;
    bool m_imageContent = false;
    unsigned m_contentVersion = 0;
    TexParams m_params{0x2601, 0x2601, 0x812F, 0x812F};  // LINEAR, LINEAR, CLAMP_TO_EDGE, CLAMP_TO_EDGE
    std::string m_sourceFile;
    RefPtr<Image> m_sourceImage;
    std::shared_ptr<PendingPixels> m_pending;
};

}  // namespace engine
