#pragma once

#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/core/Node.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"

namespace engine {

class Sprite;

/// An off-screen RGBA8888 picture of width × height pixels with a depth 24 / stencil 8 buffer.
/// While it is open (between `begin` and `end`) everything drawn lands in it: one design point is one
/// pixel, origin at its lower-left corner, and a node visited then is drawn with its own transform
/// only (`drawNode`). Its texture holds rows bottom-up, so a plain sprite of it shows upside down; the
/// render texture's own sprite is flipped and shows it upright. As a node it has the picture's size,
/// anchor (0.5, 0.5), and draws that sprite.
class RenderTexture : public Node {
public:
    /// Null (with a log line) for a size GL cannot make.
    static RenderTexture* create(int width, int height);
    /// Without `clearNow` the content is undefined until the caller's first `beginWithClear`: a clear
    /// made while the texture is open for drawing is done in the same pass as the drawing.
    bool initWithWidthAndHeight(int width, int height, bool clearNow = true);
    RenderTexture();
    ~RenderTexture() override;

    void begin();
    void beginWithClear(float r, float g, float b, float a);
    /// Restores the framebuffer, view and scissor that were current at `begin`.
    void end();
    bool isOpen() const { return !m_saved.empty(); }
    /// Clears colour, depth and stencil, opening and closing the texture around it when not open.
    void clear(float r, float g, float b, float a);
    /// Draws the node (its whole visit) with only its own node-to-parent transform; open the texture first.
    void drawNode(Node* node);

    /// Draws from now on with the picture's top in the texture's first row, the order of images in
    /// memory: such a texture shows upright on a plain sprite and reads back upright without a flip
    /// (the render texture's own sprite follows). What it holds already is not turned.
    void setUpsideDown(bool upsideDown);
    bool isUpsideDown() const { return m_upsideDown; }

    /// The pixels (premultiplied) as a new image: top row first when `upright`, else in the texture's
    /// own row order.
    RefPtr<Image> readImage(bool upright = true);
    /// Autoreleased form of `readImage`.
    Image* newImage(bool upright = true);
    /// Writes the upright picture to exactly `path`, PNG or JPEG by its extension.
    bool saveToFile(const std::string& path, bool asRGB = false);
    /// Nothing is cached apart from the texture itself, so a change written into it needs no action.
    void notifyContentChanged() {}

    Texture2D* getTexture() const { return m_texture.get(); }
    Sprite* getSprite() const { return m_sprite.get(); }
    int getPixelsWide() const { return m_width; }
    int getPixelsHigh() const { return m_height; }

    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;

private:
    struct Saved {
        int framebuffer;
        Renderer::View view;
        bool scissorOn;
        int scissor[4];
    };

    int m_width = 0;
    int m_height = 0;
    unsigned m_framebuffer = 0;
    unsigned m_depthStencil = 0;
    RefPtr<Texture2D> m_texture;
    RefPtr<Sprite> m_sprite;
    std::vector<Saved> m_saved;
    bool m_upsideDown = false;
};

}  // namespace engine
