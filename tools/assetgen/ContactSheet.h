#pragma once

#include <string>
#include <vector>

namespace assetgen {

/// Draws every picture of `paths` (relative to `root`) on a checkerboard, labelled with its path, and
/// returns the sheet as PNG bytes. Pictures that fail to decode get a red "unreadable" cell.
std::string contactSheet(const std::string& root, const std::vector<std::string>& paths);

}  // namespace assetgen
