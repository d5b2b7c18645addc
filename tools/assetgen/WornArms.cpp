#include "WornDecorations.h"

namespace assetgen {

WornCategory wornArms() { return {"hand", worn::ARM_W, worn::ARM_H, {}}; }

}  // namespace assetgen
