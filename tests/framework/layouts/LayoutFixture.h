#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/base/Log.h"
#include "framework/layouts/ZKLayerPList.h"
#include "framework/layouts/ZKSpritePList.h"
#include "tests/support/PictureTest.h"

namespace layouts_test {

/// The pictures of the node tests (x.png 8 × 8 with x_selected.png 6 × 6, y.png, z.png, the 1 × 1
/// placeholder), a 100 × 50 "wide.png", and layout files written into the same resource folder.
class LayoutTest : public testing_host::PictureTest {
protected:
    LayoutTest() { picture("wide.png", 100, 50, {0, 120, 200, 255}); }

    /// Writes a layout file whose root dictionary holds `body` and returns its resource name.
    std::string layout(const std::string& name, const std::string& body) {
        write(name, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n" + body +
                        "\n</dict>\n</plist>\n");
        return name;
    }
    void write(const std::string& name, const std::string& text) {
        std::ofstream(folder() + "/" + name, std::ios::binary) << text;
    }

    /// Lines at warning level or above.
    size_t problemLines() const {
        size_t n = 0;
        for (const auto& line : host.logLines()) n += line.priority >= engine::LogPriority::Warn;
        return n;
    }
};

/// `<key>k</key><dict>…</dict>` for a "subSprite" or "rects" entry.
inline std::string entry(const std::string& key, const std::string& body) {
    return "<key>" + key + "</key><dict>" + body + "</dict>";
}
inline std::string text(const std::string& key, const std::string& value) {
    return "<key>" + key + "</key><string>" + value + "</string>";
}
inline std::string subSprites(const std::string& entries) {
    return "<key>subSprite</key><dict>" + entries + "</dict>";
}
inline std::string rects(const std::string& entries) {
    return "<key>rects</key><dict>" + entries + "</dict>";
}

}  // namespace layouts_test
