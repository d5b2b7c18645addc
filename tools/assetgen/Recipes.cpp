/*
 * Turns a size and a drawing function into an asset whose PNG bytes are made only when `make` is
 * called.
 */
#include "Recipes.h"

#include <utility>

namespace assetgen {

Asset picture(std::string path, int width, int height, std::function<void(Canvas&)> draw) {
    Asset a;
    a.path = std::move(path);
    a.make = [width, height, draw = std::move(draw)] {
        Canvas canvas(width, height);
        draw(canvas);
        return canvas.png();
    };
    return a;
}

}  // namespace assetgen
