// The picture decoders under arbitrary bytes, shared by the PNG and JPEG targets: either a picture
// within the size bounds whose every pixel can be read, or null with a reason and no log line. A
// picture that decodes again from memory gives the same pixels; a PNG written back reads back alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/render/Image.h"
#include "fuzzers/FuzzSupport.h"

namespace fuzz {

inline void fuzzImage(const uint8_t* data, size_t size) {
    // The decoder picks the format from the first bytes, whichever target the input came through.
    const bool jpeg = size >= 2 && data[0] == 0xFF && data[1] == 0xD8;
    static CountingSink sink;
    install(sink);
    sink.lines = 0;

    std::string whyNot;
    engine::RefPtr<engine::Image> image = engine::Image::decode(data, size, "fuzz", &whyNot);
    check(sink.lines == 0);  // the reason went to the caller
    if (!image) {
        check(!whyNot.empty());
        return;
    }
    const int width = image->getWidth(), height = image->getHeight();
    check(width > 0 && height > 0 && width <= engine::Image::MAX_SIDE && height <= engine::Image::MAX_SIDE);
    check(image->getDataSize() == size_t(4) * size_t(width) * size_t(height));
    check(!image->isPremultiplied());
    if (jpeg) check(!image->hasAlpha() && image->isOpaque());

    // Every byte is read: a short write by the decoder shows up as uninitialised or out of bounds.
    const uint8_t* pixels = image->getData();
    unsigned sum = 0;
    for (size_t i = 0; i < image->getDataSize(); ++i) sum += pixels[i];
    volatile unsigned touched = sum;
    (void)touched;

    // The logging entry point agrees with the quiet one and adds no line of its own.
    engine::Image* again = engine::Image::createFromMemory(data, size, "fuzz");
    check(again && sink.lines == 0 && again->getWidth() == width && again->getHeight() == height);
    check(std::memcmp(again->getData(), pixels, image->getDataSize()) == 0);

    // Small PNGs make the whole trip through the encoder; large ones would only slow the run.
    if (!jpeg && size_t(width) * size_t(height) <= 64 * 64) {
        std::string path = scratchFolder() + "/round-trip.png";
        check(image->save(path));
        engine::RefPtr<engine::Image> read = engine::Image::load(path);
        check(read && read->getWidth() == width && read->getHeight() == height);
        check(std::memcmp(read->getData(), pixels, image->getDataSize()) == 0);
    }
    engine::AutoreleasePool::getInstance().drain();
}

}  // namespace fuzz
