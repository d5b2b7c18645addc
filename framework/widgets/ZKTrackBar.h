#pragma once

#include <string>

#include "engine/base/RefPtr.h"
#include "framework/nodes/ZKLayer.h"

class ZKSprite;

/// A row of page dots with one highlighted: the highlight picture is drawn in place of the selected
/// dot. The bar is positioned by its centre. Both pictures are needed before any dot is built.
class ZKTrackBar : public ZKLayer {
public:
    static ZKTrackBar* create();
    bool init() override;

    /// Keeps copies of both names and builds the dots again; `spacing` is the gap between dots.
    void setSpriteFile(const char* normal, const char* selected, float scale, float spacing);
    /// Nothing for n ≤ 0. Highlights the second dot (index 1): a single dot shows no highlight.
    void setCount(int n);
    int getCount() const { return m_count; }
    /// Ignored unless 0 ≤ i < count.
    void setSelectIndex(int i);
    int getSelectedIndex() const { return m_selectedIndex; }
    /// Dot i is the child tagged i; the highlight is tagged −1 (null before the dots are built).
    ZKSprite* getHighlight() const { return m_highlight.get(); }
    /// Takes every child down and builds the highlight and `count` dots from the pictures.
    void recreateSprites();

    /// Always copies the callbacks, whatever `copyCallbacks` says.
    ZKBase* clone(bool copyCallbacks, bool withChildren) override;

private:
    int m_count = 0;
    int m_selectedIndex = -1;
    std::string m_normalFile;
    std::string m_selectedFile;
    bool m_hasFiles = false;
    bool m_loggedMissingFile = false;
    float m_dotScale = 1.0f;
    float m_spacing = 0;
    engine::RefPtr<ZKSprite> m_highlight;
};
