/*
 * Puts RGBA pixels into a GL texture and records the size, alpha flags and filter settings that go
 * with it. Whole images, raw data and reserved storage go through `upload`, which makes a fresh GL
 * name, while `uploadRows` and `updateWithImage` write into the existing one. A texture may also
 * start as a size and a pending decode, which `settle` turns into texels on first use. `reload`
 * rebuilds it after a lost context.
 */
#include "engine/render/Texture2D.h"

#include <GLES2/gl2.h>

#include <vector>

#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace {

const char* TAG = "Texture2D";

GLStateCache& stateCache() { return Renderer::getInstance().getStateCache(); }

// The pixels to upload for an image: premultiplied, copied only when the image is not already.
const uint8_t* premultipliedPixels(const Image* image, std::vector<uint8_t>& scratch) {
    // The result points into the image or into `scratch`, so both must stay alive and unchanged
    // until GL has read it.
    if (image->isPremultiplied() || !image->hasAlpha()) return image->getData();
    scratch.assign(image->getData(), image->getData() + image->getDataSize());
    for (size_t i = 0; i < scratch.size(); i += 4) {
        unsigned a = scratch[i + 3];
        if (a == 255) continue;
        // Adding 127 rounds to the nearest value: colour 200 at alpha 128 gives (25600 + 127) /
        // 255 = 100. Alpha 0 clears the colour, and no result exceeds its alpha.
        for (int k = 0; k < 3; ++k) scratch[i + k] = static_cast<uint8_t>((scratch[i + k] * a + 127) / 255);
    }
    return scratch.data();
}

}  // namespace

Texture2D* Texture2D::createWithImage(Image* image) {
    return autoreleased(new Texture2D(), [&](Texture2D* texture) { return texture->initWithImage(image); });
}

Texture2D::~Texture2D() { stateCache().deleteTexture(m_name); }

bool Texture2D::initWithImage(Image* image) {
    if (!image) return false;
    std::vector<uint8_t> scratch;
    const uint8_t* pixels = premultipliedPixels(image, scratch);
    if (!upload(pixels, image->getWidth(), image->getHeight())) return false;
    m_premultiplied = true;
    m_opaque = image->isOpaque();
    m_imageContent = true;
    return true;
}

bool Texture2D::beginImage(Image* image) {
    // Straight alpha is refused because `uploadRows` sends the bytes as they are.
    if (!image || !image->isPremultiplied()) return false;
    if (!upload(nullptr, image->getWidth(), image->getHeight())) return false;
    m_premultiplied = true;
    m_opaque = image->isOpaque();
    return true;
}

bool Texture2D::initWithPendingImage(int width, int height, std::shared_ptr<PendingPixels> pixels) {
    if (!pixels || width <= 0 || height <= 0) return false;
    m_width = width;
    m_height = height;
    m_premultiplied = true;
    m_imageContent = true;
    m_pending = std::move(pixels);
    return true;
}

void Texture2D::settle() {
    if (!m_pending) return;
    // Taken out of the member first: the picture can be taken once, and the texture counts as
    // settled from here on.
    std::shared_ptr<PendingPixels> pending = std::move(m_pending);
    m_pending.reset();
    RefPtr<Image> image = pending->take();
    const int width = m_width, height = m_height;
    // The size was already reported to callers, so a picture of another size is turned down. A
    // failed upload falls through to the transparent texture as well.
    if (image && image->getWidth() == width && image->getHeight() == height && initWithImage(image.get()))
        return;
    log::warn(TAG, "cannot decode %s; its %d x %d texture stays transparent", m_sourceFile.c_str(), width,
              height);
    // Four zero bytes a texel are transparent black. The `size_t` casts keep the product from
    // being worked out in `int`, where it could overflow.
    const std::vector<uint8_t> transparent(size_t(width) * size_t(height) * 4, 0);
    if (upload(transparent.data(), width, height)) m_opaque = false;
}

bool Texture2D::settleIfReady() {
    if (m_pending && m_pending->ready()) settle();
    return !m_pending;
}

bool Texture2D::uploadRows(const Image* image, int first, int count) {
    // At a height of 100, `first` 96 with `count` 4 passes, while `count` 5 would run past the
    // last row.
    if (!image || !m_name || image->getWidth() != m_width || image->getHeight() != m_height || first < 0 ||
        count <= 0 || first + count > m_height)
        return false;
    stateCache().bindTexture2D(m_name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    const uint8_t* rows = image->getData() + size_t(first) * size_t(m_width) * 4;
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, first, m_width, count, GL_RGBA, GL_UNSIGNED_BYTE, rows);
    return true;
}

bool Texture2D::initWithData(const uint8_t* pixels, int width, int height, bool premultiplied) {
    if (!upload(pixels, width, height)) return false;
    m_premultiplied = premultiplied;
    m_opaque = false;  // whatever is drawn or copied into it later decides
    m_imageContent = false;
    return true;
}

// Replaces the GL texture outright. The old one is deleted before the new one is tried, so a GL
// failure leaves name 0 with the previous size still recorded; a bad size is turned down before
// anything changes.
bool Texture2D::upload(const uint8_t* pixels, int width, int height) {
    if (width <= 0 || height <= 0) {
        log::warn(TAG, "refusing a texture of %d x %d", width, height);
        return false;
    }
    ++m_contentVersion;
    GLStateCache& state = stateCache();
    if (m_name) {
        state.deleteTexture(m_name);
        m_name = 0;
    }
    // GL keeps an error until it is read; one left by earlier calls would be blamed on the
    // `glTexImage2D` below.
    while (glGetError() != GL_NO_ERROR) {}
    GLuint name = 0;
    glGenTextures(1, &name);
    if (!name) {
        log::error(TAG, "glGenTextures failed: is a GL context current?");
        return false;
    }
    m_name = name;
    state.bindTexture2D(name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    GLenum error = glGetError();
    if (error != GL_NO_ERROR) {
        log::error(TAG, "cannot make a %d x %d texture (GL error 0x%x)", width, height, error);
        state.deleteTexture(m_name);
        m_name = 0;
        return false;
    }
    m_width = width;
    m_height = height;
    // Filters and wraps belong to the texture object, so a new name starts with GL's defaults,
    // whose minifying filter needs mipmaps that are not made here.
    applyParams();
    return true;
}

bool Texture2D::updateWithImage(Image* image) {
    // A pending picture has to land first, or it would later overwrite the new image; landing also
    // gives the texture its name.
    settle();
    if (!image || !m_name) return false;
    if (image->getWidth() != m_width || image->getHeight() != m_height) {
        log::warn(TAG, "cannot update a %d x %d texture from a %d x %d image", m_width, m_height,
                  image->getWidth(), image->getHeight());
        return false;
    }
    std::vector<uint8_t> scratch;
    const Image* source = image;
    const uint8_t* pixels = m_premultiplied ? premultipliedPixels(source, scratch) : source->getData();
    ++m_contentVersion;
    stateCache().bindTexture2D(m_name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    m_opaque = source->isOpaque();
    return true;
}

void Texture2D::setTexParameters(const TexParams& params) {
    m_params = params;
    if (m_name) applyParams();
}

void Texture2D::setAntiAliasTexParameters() {
    TexParams params = m_params;
    params.minFilter = params.magFilter = GL_LINEAR;
    setTexParameters(params);
}

void Texture2D::setAliasTexParameters() {
    TexParams params = m_params;
    params.minFilter = params.magFilter = GL_NEAREST;
    setTexParameters(params);
}

void Texture2D::applyParams() {
    stateCache().bindTexture2D(m_name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(m_params.minFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(m_params.magFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(m_params.wrapS));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(m_params.wrapT));
}

void Texture2D::setSourceImage(Image* image) { m_sourceImage = image; }

bool Texture2D::reload() {
    // Cleared before anything else, or `upload` would delete a name that may by now belong to
    // another texture in the new context.
    m_name = 0;       // belonged to the lost context
    if (m_pending) {  // never made in the old one: made now, in this one
        settle();
        return m_name != 0;
    }
    int width = m_width, height = m_height;
    bool premultiplied = m_premultiplied;
    bool ok = false;
    if (m_sourceImage) {
        ok = initWithImage(m_sourceImage.get());
    } else if (!m_sourceFile.empty()) {
        RefPtr<Image> image = Image::load(m_sourceFile);
        ok = image && initWithImage(image.get());
    } else if (width > 0 && height > 0) {
        ok = initWithData(nullptr, width, height, premultiplied);
    }
    if (!ok) log::warn(TAG, "cannot reload texture %s", m_sourceFile.c_str());
    return ok;
}

}  // namespace engine
