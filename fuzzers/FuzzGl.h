// A headless GL context for the targets that need textures (sprite sheets, bitmap fonts), made once
// and current for the whole run. Textures of the scratch folder's pictures stay in the cache
// between inputs, so only the first input pays for an upload.
#pragma once

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/render/Image.h"
#include "fuzzers/FuzzSupport.h"
#include "shell/common/EglContext.h"

namespace fuzz {

inline void glContext() {
    static shell::EglContext* context = [] {
        auto* made = new shell::EglContext();  // lives as long as the run
        check(made->create(64, 64));
        return made;
    }();
    (void)context;
}

/// A width × height picture of opaque stripes, written once to NAME in the scratch folder.
inline void writePicture(const std::string& name, int width, int height) {
    engine::RefPtr<engine::Image> image = engine::Image::make(width, height, nullptr, false);
    check(image != nullptr);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image->setPixel(x, y, engine::Color4B(uint8_t(x * 4), uint8_t(y * 4), 200, 255));
    check(image->save(scratchFolder() + "/" + name));
}

}  // namespace fuzz
