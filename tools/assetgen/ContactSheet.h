#pragma once

#include <string>
#include <vector>

namespace assetgen {

/// Draws every picture of `paths` (relative to `root`) on a checkerboard, labelled with its path, and
/// returns the sheet as PNG bytes. Pictures that fail to decode get a red "unreadable" cell.
std::string contactSheet(const std::string& root, const std::vector<std::string>& paths);

/// The decoration catalogue under `root`, a section per category folder found there, in the bar's
/// order: each decoration's thumbnail beside its full picture, and the blink frames under each eye.
/// Empty when no category folder exists.
std::string decorationSheet(const std::string& root);

}  // namespace assetgen
