// Bitmap-font descriptors under arbitrary input, read from a file beside a real page picture: the
// descriptor's reader, the glyphs against the page and the layout of a text in every alignment.
// Never a crash or undefined behaviour; a font that fails gives null and exactly one line, and a
// label's size is a real, non-negative size.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/nodes/LabelBMFont.h"
#include "engine/render/TextureCache.h"
#include "fuzzers/FuzzGl.h"
#include "fuzzers/FuzzSupport.h"

namespace {

/// Counts the lines about the font and its page, and apart from them the warning that glyphs on
/// other pages are left out (the font's only warning), which a font that then fails may give first.
class FontSink : public fuzz::CountingSink {
public:
    FontSink() : CountingSink{"LabelBMFont", "TextureCache", "Image"} {}
    void write(engine::LogPriority priority, const std::string& tag, const std::string& text) override {
        if (tag == "LabelBMFont" && priority == engine::LogPriority::Warn)
            ++otherPages;
        else
            CountingSink::write(priority, tag, text);
    }
    int otherPages = 0;
};

void checkSize(const engine::LabelBMFont* label) {
    const engine::Size& size = label->getContentSize();
    fuzz::check(fuzz::finite(size.width) && fuzz::finite(size.height));
    fuzz::check(size.width >= 0 && size.height >= 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FontSink sink;
    fuzz::install(sink);
    static bool ready = (fuzz::glContext(), fuzz::writePicture("page.png", 64, 64), true);
    (void)ready;

    fuzz::writeScratch("font.fnt", data, size);
    // An input that is itself a picture and names itself must not leave its texture to the next.
    engine::TextureCache& textures = engine::TextureCache::getInstance();
    textures.removeTextureForKey(textures.fullPathForFile("font.fnt"));
    engine::LabelBMFont::purgeCachedData();  // the same file name holds a new font each time
    sink.lines = sink.otherPages = 0;
    engine::LabelBMFont* label =
        engine::LabelBMFont::create("AB Hello, world!\nBA \xe2\x98\x83 0123\n\n~", "font.fnt");
    fuzz::check(sink.otherPages <= 1);
    if (!label) {
        fuzz::check(sink.lines == 1);
    } else {
        fuzz::check(sink.lines == 0);
        fuzz::check(fuzz::finite(label->getLineHeight()) && label->getLineHeight() > 0);
        checkSize(label);
        for (auto alignment : {engine::TextHAlignment::Center, engine::TextHAlignment::Right}) {
            label->setAlignment(alignment);
            checkSize(label);
        }
        label->setString("");
        fuzz::check(label->getContentSize().width == 0 && label->getContentSize().height == 0);
        label->setString(std::string(reinterpret_cast<const char*>(data), size < 64 ? size : 64));
        checkSize(label);
    }
    engine::AutoreleasePool::getInstance().drain();
    return 0;
}
