/*
 * Gives addEffectSounds and addMusicLoops empty bodies, so neither adds any asset.
 */
#include "Recipes.h"
namespace assetgen {
void addEffectSounds(AssetList&) {}
void addMusicLoops(AssetList&) {}
}  // namespace assetgen
