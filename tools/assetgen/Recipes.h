#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Canvas.h"

namespace assetgen {

/// One file of the resource tree: its path inside the tree and the recipe that makes its bytes.
struct Asset {
    std::string path;
    std::function<std::string()> make;
    bool slow = false;  // started first, so the long recipes overlap the many short ones
};
using AssetList = std::vector<Asset>;

/// A PNG of the given size drawn by `draw` onto a transparent canvas.
Asset picture(std::string path, int width, int height, std::function<void(Canvas&)> draw);

void addUiPictures(AssetList& out);
void addBuildingPictures(AssetList& out);
void addSnowmanModels(AssetList& out);
void addWornDecorations(AssetList& out);
void addParticleTextures(AssetList& out);
void addWidgetPictures(AssetList& out);
void addSurveyPictures(AssetList& out);
void addBirdSkeleton(AssetList& out);
void addHomePictures(AssetList& out);
void addEffectSounds(AssetList& out);
void addMusicLoops(AssetList& out);
void addFaceDecorations(AssetList& out);
void addOrnamentDecorations(AssetList& out);
void addItemDecorations(AssetList& out);
void addDecorationBar(AssetList& out);
void addAlbumPictures(AssetList& out);
void addParentGatePictures(AssetList& out);
void addShowPictures(AssetList& out);

/// The program's icon for desktop menus, one picture a size: "icon/frostbud-SIZE.png".
constexpr int DESKTOP_ICON_SIZES[] = {16, 22, 24, 32, 48, 64, 128, 256, 512};
void addDesktopIcon(AssetList& out);

}  // namespace assetgen
