#pragma once

#include <string>
#include <vector>

#include "engine/nodes/Sprite.h"

namespace engine {

/// Codes as layouts give them: 0 left, 1 centre, 2 right.
enum class TextHAlignment { Left = 0, Center = 1, Right = 2 };
/// Codes as layouts give them: 0 top, 1 centre, 2 bottom.
enum class TextVAlignment { Top = 0, Center = 1, Bottom = 2 };

/// Text drawn with a TrueType or OpenType font into a texture of its own and shown as a sprite (white
/// glyphs, tinted by the colour and opacity). Without dimensions the content size is the text's size;
/// with dimensions the text is wrapped to their width and aligned inside them. Lines break at "\n".
///
/// A font name that is not a file ("Arial", "Marker Felt") picks the system font whose file name
/// matches it, else a sans-serif face the system has (DejaVu Sans first). A font file path ("x.ttf",
/// "fonts/y.otf") is used as given, through the resource roots. When no font can be found the label
/// stays empty (no texture) and one line says so. After a lost GL context the texture is rebuilt when
/// the engine posts its foreground notification.
class LabelTTF : public Sprite {
public:
    static LabelTTF* create();
    static LabelTTF* create(const std::string& text, const std::string& fontName, float fontSize);
    static LabelTTF* create(const std::string& text, const std::string& fontName, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment,
                            TextVAlignment vAlignment = TextVAlignment::Top);

    LabelTTF();
    ~LabelTTF() override;
    bool init() override;
    bool initWithString(const std::string& text, const std::string& fontName, float fontSize,
                        const Size& dimensions = Size(), TextHAlignment hAlignment = TextHAlignment::Center,
                        TextVAlignment vAlignment = TextVAlignment::Top);

    const std::string& getString() const { return m_text; }
    void setString(const std::string& text);
    const std::string& getFontName() const { return m_fontName; }
    void setFontName(const std::string& fontName);
    float getFontSize() const { return m_fontSize; }
    void setFontSize(float size);
    /// (0, 0): the content size follows the text. A width of 0 with a height keeps lines unwrapped.
    const Size& getDimensions() const { return m_dimensions; }
    void setDimensions(const Size& dimensions);
    TextHAlignment getHorizontalAlignment() const { return m_hAlignment; }
    void setHorizontalAlignment(TextHAlignment alignment);
    TextVAlignment getVerticalAlignment() const { return m_vAlignment; }
    void setVerticalAlignment(TextVAlignment alignment);

    /// The font file the name resolved to; "" when none was found.
    const std::string& getFontFile() const { return m_fontFile; }

    /// The folders searched (with their sub-folders) for fonts given by name. By default the system's.
    static void setFontFolders(const std::vector<std::string>& folders);
    static std::vector<std::string> getFontFolders();
    /// The font file for a name or path; "" when there is none.
    static std::string resolveFontFile(const std::string& fontName);

    /// Largest texture side; longer text is cut.
    static constexpr int MAX_SIDE = 4096;

private:
    static std::string findFontFile(const std::string& fontName);
    void resolveFont();
    void updateTexture();
    /// Its texture is its own, not the cache's: a new GL context needs it uploaded again.
    void onContextRecreated(Ref*);

    std::string m_text;
    std::string m_fontName;
    std::string m_fontFile;
    float m_fontSize = 0;
    Size m_dimensions;
    TextHAlignment m_hAlignment = TextHAlignment::Center;
    TextVAlignment m_vAlignment = TextVAlignment::Top;
    bool m_initialising = false;
};

}  // namespace engine
