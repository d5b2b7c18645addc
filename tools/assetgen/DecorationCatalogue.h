#pragma once

#include <functional>
#include <string>

#include "Recipes.h"

namespace assetgen {

/// The nine decoration categories in the order of the decoration scene's bar; the folder names
/// are the game's own ("mouse" holds the mouths).
extern const char* const DECORATION_CATEGORIES[9];

/// Draws one decoration in the pixel frame of its full picture. It must not read the canvas size:
/// the same drawing is scaled into the thumbnail.
using DecorationFn = std::function<void(Canvas&)>;

/// "snow/P006/<category>/<category>/NNN.png", or the thumbnail's path with "Thumb" after the folder.
std::string decorationPath(const std::string& category, int number, bool thumbnail);

/// Adds the full picture (width x height) and its thumbnail: the same drawing, redrawn so that
/// what it covers sits centred in the thumbnail's square.
void addDecoration(AssetList& out, const std::string& category, int number, int width, int height,
                   DecorationFn draw);

constexpr int THUMBNAIL_SIZE = 100;

}  // namespace assetgen
