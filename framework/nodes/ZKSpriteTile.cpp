#include "framework/nodes/ZKSpriteTile.h"

#include <GLES2/gl2.h>

#include <string>

#include "engine/base/Log.h"
#include "engine/render/Texture2D.h"

using namespace engine;

namespace {
const char* const TAG = "ZKUtils";

bool isPowerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }
}  // namespace

bool ZKSpriteTile::canRepeat(int pixelsWide, int pixelsHigh) {
    return isPowerOfTwo(pixelsWide) && isPowerOfTwo(pixelsHigh);
}

ZKSpriteTile* ZKSpriteTile::create(const char* file, const Rect& rect) {
    if (!file) return nullptr;
    ZKSpriteTile* sprite = autoreleased(
        new ZKSpriteTile(), [file, &rect](ZKSpriteTile* s) { return s->initWithFile(file, rect); });
    if (!sprite) return nullptr;
    Texture2D* texture = sprite->getTexture();
    if (!texture) return sprite;
    // The parameters belong to the shared texture: repeat set on one that cannot repeat would turn
    // every sprite drawing that picture black on a device without non-power-of-two textures.
    if (!canRepeat(texture->getPixelsWide(), texture->getPixelsHigh())) {
        log::debug(
            TAG, "%s: %s", "ZKSpriteTile::create",
            (std::string("cannot repeat a picture whose sides are not powers of two: ") + file).c_str());
        return sprite;
    }
    texture->setTexParameters({GL_LINEAR, GL_LINEAR, GL_REPEAT, GL_REPEAT});
    return sprite;
}
