/*
 * Redirects drawing into a texture through a GL framebuffer and shows the result in the scene with
 * a sprite. begin pushes the current framebuffer, view and scissor on a stack and end pops them,
 * so openings can nest, even across several render textures. The renderer is flushed before each
 * switch of target, because quads still queued would otherwise land in the wrong one.
 */
#include "engine/nodes/RenderTexture.h"

#include <GLES2/gl2.h>

#include "engine/base/Log.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Framebuffer.h"

namespace engine {
namespace {
const char* TAG = "RenderTexture";
}

RenderTexture* RenderTexture::create(int width, int height) {
    return autoreleased(new RenderTexture(),
                        [&](RenderTexture* rt) { return rt->initWithWidthAndHeight(width, height); });
}

RenderTexture::RenderTexture() = default;

// Closes whatever is still open first, so the earlier target is bound again before this
// framebuffer is deleted. A zero name means nothing was created.
RenderTexture::~RenderTexture() {
    while (isOpen()) end();
    if (m_framebuffer) glDeleteFramebuffers(1, &m_framebuffer);
    if (m_depthStencil) glDeleteRenderbuffers(1, &m_depthStencil);
}

// Needs a current GL context, as it asks for the size limit and creates GL objects at once.
bool RenderTexture::initWithWidthAndHeight(int width, int height, bool clearNow) {
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (width <= 0 || height <= 0 || width > maxSize || height > maxSize) {
        log::warn(TAG, "cannot make a render texture of %d x %d", width, height);
        return false;
    }
    auto texture = RefPtr<Texture2D>::adopt(new Texture2D());
    // Null data only reserves storage; the pixels stay undefined until the clear at the end.
    if (!texture->initWithData(nullptr, width, height, true)) return false;

    Renderer::getInstance().flush();
    Framebuffer made;
    unsigned status = 0;
    if (!Framebuffer::make(texture->getName(), width, height, made, status)) {
        log::error(TAG, "the %d x %d framebuffer is incomplete (status 0x%x)", width, height, status);
        return false;
    }
    // The old objects go only once the new framebuffer is complete, so a failure before this point
    // keeps the earlier picture usable.
    if (m_framebuffer) glDeleteFramebuffers(1, &m_framebuffer);
    if (m_depthStencil) glDeleteRenderbuffers(1, &m_depthStencil);
    m_framebuffer = made.framebuffer;
    m_depthStencil = made.depthStencil;
    m_width = width;
    m_height = height;
    m_texture = texture;

    Sprite* sprite = Sprite::createWithTexture(texture.get());
    if (!sprite) return false;
    sprite->setScaleY(-1);
    sprite->setPosition(Vec2(width / 2.0f, height / 2.0f));
    m_sprite = sprite;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Size(static_cast<float>(width), static_cast<float>(height)));
    if (clearNow) clear(0, 0, 0, 0);  // a new texture's content is undefined until written
    return true;
}

// Does nothing without a framebuffer, leaving the texture closed; beginWithClear and clear
// therefore test isOpen afterwards so as not to clear the outer target.
void RenderTexture::begin() {
    if (!m_framebuffer) return;
    Renderer& r = Renderer::getInstance();
    r.flush();
    Saved saved{};
    // Asked from GL because the current target may be another open render texture or a default
    // framebuffer whose name is not 0.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &saved.framebuffer);
    saved.view = r.getView();
    saved.scissorOn = r.isScissorEnabled();
    for (int i = 0; i < 4; ++i) saved.scissor[i] = r.getScissorRect()[i];
    m_saved.push_back(saved);
    // The outer scissor is in the outer target's pixels and would cut this picture at an unrelated
    // place. It was saved just above.
    r.disableScissor();
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    r.setPixelView(m_width, m_height, m_upsideDown);
}

// The drawing direction is handed to the view by begin, so set this before opening; the sprite's
// flip changes at once.
void RenderTexture::setUpsideDown(bool upsideDown) {
    m_upsideDown = upsideDown;
    if (m_sprite) m_sprite->setScaleY(upsideDown ? 1 : -1);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    begin();
    if (isOpen()) Renderer::getInstance().clear(Color4F(r, g, b, a));
}

// An end without a begin is ignored. The flush must run while this framebuffer is still bound, or
// the last quads would go to the restored target.
void RenderTexture::end() {
    if (m_saved.empty()) return;
    Renderer& r = Renderer::getInstance();
    r.flush();
    Saved saved = m_saved.back();
    m_saved.pop_back();
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(saved.framebuffer));
    r.setView(saved.view.viewport, saved.view.design, saved.view.upsideDown);
    if (saved.scissorOn) {
        r.enableScissor(saved.scissor[0], saved.scissor[1], saved.scissor[2], saved.scissor[3]);
    } else {
        // Needed even when none was saved, since drawing inside may have left a scissor on.
        r.disableScissor();
    }
}

void RenderTexture::clear(float r, float g, float b, float a) {
    bool wasOpen = isOpen();
    if (!wasOpen) begin();
    if (isOpen()) Renderer::getInstance().clear(Color4F(r, g, b, a));
    if (!wasOpen) end();
}

void RenderTexture::drawNode(Node* node) {
    if (!node) return;
    // Only a warning: the node is still drawn, into whichever target is current.
    if (!isOpen()) log::warn(TAG, "drawing into a render texture that is not open");
    node->visit(Renderer::getInstance(), AffineTransform::identity());
}

// Works whether the texture is open or closed, putting back the framebuffer it found. The flush
// brings queued drawing into the picture first.
RefPtr<Image> RenderTexture::readImage(bool upright) {
    if (!m_framebuffer) return nullptr;
    RefPtr<Image> image = Image::allocate(m_width, m_height, true);
    if (!image) return nullptr;
    Renderer::getInstance().flush();
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    // RGBA rows are always a multiple of 4 bytes, so this alignment adds no padding between them.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, image->getData());
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    // GL returns the bottom row first, so a flip is needed unless the picture was drawn upside
    // down and its first row is already the top.
    if (upright && !m_upsideDown) image->flipVertical();
    return image;
}

Image* RenderTexture::newImage(bool upright) { return autoreleased(readImage(upright)); }

bool RenderTexture::saveToFile(const std::string& path, bool asRGB) {
    RefPtr<Image> image = readImage(true);
    return image && image->save(path, asRGB);
}

// Relies on m_children being in ascending z-order: those below zero go behind the sprite, and the
// second loop continues from the same index in front of it.
void RenderTexture::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!m_visible) return;
    AffineTransform world = parentToWorld * nodeToParentTransform();
    size_t i = 0;
    for (; i < m_children.size() && m_children[i]->getZOrder() < 0; ++i)
        m_children[i]->visit(renderer, world);
    if (m_sprite) m_sprite->visit(renderer, world);
    for (; i < m_children.size(); ++i) m_children[i]->visit(renderer, world);
}

}  // namespace engine
