#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/core/Node.h"
#include "engine/nodes/LabelTTF.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"

namespace engine {

/// Text drawn with a bitmap font: a text descriptor (`.fnt`: `common lineHeight= base= scaleW= scaleH=
/// pages=`, `page id= file=`, `char id= x= y= width= height= xoffset= yoffset= xadvance= page=`,
/// optional `kerning first= second= amount=`) and its page picture, found beside the descriptor. One
/// page is drawn (page 0). Characters the font lacks are left out. The content size is the text's size:
/// the widest line by the line height times the number of lines. Anchor (0.5, 0.5).
class LabelBMFont : public Node {
public:
    /// Null, with one log line naming the file, when the descriptor or its page cannot be read.
    static LabelBMFont* create(const std::string& text, const std::string& fntFile,
                               TextHAlignment alignment = TextHAlignment::Left);

    LabelBMFont();
    ~LabelBMFont() override;
    bool initWithString(const std::string& text, const std::string& fntFile,
                        TextHAlignment alignment = TextHAlignment::Left);

    const std::string& getString() const { return m_text; }
    void setString(const std::string& text);
    TextHAlignment getAlignment() const { return m_alignment; }
    /// Aligns the lines with each other inside the content size.
    void setAlignment(TextHAlignment alignment);
    const std::string& getFntFile() const { return m_fntFile; }
    Texture2D* getTexture() const { return m_texture.get(); }
    float getLineHeight() const;

    uint8_t getOpacity() const override { return m_opacity; }
    void setOpacity(uint8_t opacity) override;
    const Color3B& getColor() const override { return m_color; }
    void setColor(const Color3B& color) override;
    const BlendFunc& getBlendFunc() const { return m_blendFunc; }
    void setBlendFunc(const BlendFunc& blend) { m_blendFunc = blend; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

    /// Forgets the descriptors read so far (they are shared by the labels of one file).
    static void purgeCachedData();

    struct Font;

private:
    void layout();
    void updateColor();

    std::shared_ptr<const Font> m_font;
    RefPtr<Texture2D> m_texture;
    std::string m_fntFile;
    std::string m_text;
    TextHAlignment m_alignment = TextHAlignment::Left;
    std::vector<Quad> m_quads;  // in the node's space
    std::vector<Quad> m_worldQuads;
    Color3B m_color = Color3B::white();
    uint8_t m_opacity = 255;
    BlendFunc m_blendFunc = BlendFunc::premultiplied();
};

}  // namespace engine
