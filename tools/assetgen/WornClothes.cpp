#include "WornDecorations.h"

namespace assetgen {

WornCategory wornClothes() { return {"cloth", worn::CLOTH_W, worn::CLOTH_H, {}}; }

}  // namespace assetgen
