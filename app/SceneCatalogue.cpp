/*
 * Maps scene names to the functions that build them. names() and build() walk the same table, so a
 * new line there is both listed and buildable. Scenes are made on request, when build() calls the
 * matching function.
 */
#include "app/SceneCatalogue.h"

#include "app/services/Globals.h"
#include "scenes/AlbumOpener.h"
#include "scenes/CanvasGallery.h"
#include "scenes/GateGallery.h"
#include "scenes/P001.h"
#include "scenes/P006.h"
#include "scenes/ShaderGallery.h"
#include "scenes/Show.h"
#include "scenes/SkeletonViewer.h"
#include "scenes/SurveyGallery.h"
#include "scenes/Welcome.h"
#include "scenes/WidgetGallery.h"

namespace {

struct Entry {
    const char* name;
    // A plain function pointer: the table's lambdas capture nothing, so they convert to it.
    engine::Scene* (*build)();
};

// One line a scene.
const Entry ENTRIES[] = {
    {"P001", [] { return P001::scene(); }},
    {"P006", [] { return P006::scene(); }},
    {"Show", [] { return (g_modelToShow = P006::dressedModelForShow(g_modelNo)) ? Show::scene() : nullptr; }},
    {"shaders", [] { return ShaderGallery::scene(); }},
    {"widgets", [] { return WidgetGallery::scene(); }},
    {"skeleton", [] { return SkeletonViewer::scene(); }},
    {"canvas", [] { return CanvasGallery::scene(); }},
    {"gate", [] { return GateGallery::scene(); }},
    {"album", [] { return AlbumOpener::scene(); }},
    {"home", [] { return Welcome::scene(); }},
    {"survey", [] { return SurveyGallery::scene(); }},
};

}  // namespace

namespace SceneCatalogue {

std::vector<std::string> names() {
    std::vector<std::string> out;
    for (const Entry& e : ENTRIES) out.emplace_back(e.name);
    return out;
}

// The match is exact, case included: "Show" is found, "show" is not. Show's builder stores the
// dressed model in g_modelToShow before making the scene, and gives null when there is no model.
engine::Scene* build(const std::string& name) {
    for (const Entry& e : ENTRIES)
        if (name == e.name) return e.build();
    return nullptr;
}

}  // namespace SceneCatalogue
