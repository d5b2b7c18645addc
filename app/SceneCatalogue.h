#pragma once

#include <string>
#include <vector>

namespace engine {
class Scene;
}

/// The scenes a host may start on with `--scene NAME`, skipping the start-up's own path. Both
/// hosts read the same list, so a scene added here can be opened in either.
namespace SceneCatalogue {

/// The names, in the order the hosts' help shows them.
std::vector<std::string> names();

/// The scene of that name, built for `g_modelNo`; null for an unknown name or a scene that
/// could not be built.
engine::Scene* build(const std::string& name);

}  // namespace SceneCatalogue
