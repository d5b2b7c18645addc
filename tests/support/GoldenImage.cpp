/*
 * Draws frames into one process-wide off-screen GL context and judges pictures against stored
 * PNGs. HeadlessFrame makes that context current and gives the director its drawer; capture() then
 * turns the drawn frame into an Image. matchesGolden works on such images alone and needs no GL,
 * so it also accepts pictures made in other ways.
 */
#include "tests/support/GoldenImage.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/render/Renderer.h"

using namespace engine;

namespace testing_gl {
namespace {

// Flattens a path so that failure pictures from different folders share one: "nodes/a.png" becomes
// "nodes_a". Other endings are kept.
std::string flatName(const std::string& path) {
    std::string name = path;
    std::replace(name.begin(), name.end(), '/', '_');
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0) name.resize(name.size() - 4);
    return name;
}

}  // namespace

shell::EglContext& sharedContext(int width, int height) {
    // Allocated once and never deleted, so no GL teardown runs among the static destructors at
    // exit.
    static auto* s_context = new shell::EglContext();
    if (!s_context->isValid()) {
        if (!s_context->create(width, height)) {
            ADD_FAILURE() << "no headless GL context";
            return *s_context;
        }
        // A new context: nothing the renderer remembers is valid in it.
        Renderer::getInstance().recreateGLObjects();
    }
    // Done on every call, not just the first, because an earlier caller may have left another size
    // or frame bound.
    s_context->makeCurrent();
    s_context->resize(width, height);
    s_context->bindFrame();
    return *s_context;
}

HeadlessFrame::HeadlessFrame() {
    GLView* view = Director::getInstance().getOpenGLView();
    Size frame = view ? view->getFrameSize() : Size(768, 1024);
    m_context = &sharedContext(static_cast<int>(frame.width), static_cast<int>(frame.height));
    Director::getInstance().setFrameDrawer(&m_drawer);
}

HeadlessFrame::~HeadlessFrame() {
    Renderer::getInstance().flush();
    // A later HeadlessFrame may have installed its own drawer; only this object's drawer is
    // removed, as the director would otherwise keep a pointer to a dead member.
    if (Director::getInstance().getFrameDrawer() == &m_drawer)
        Director::getInstance().setFrameDrawer(nullptr);
}

RefPtr<Image> HeadlessFrame::capture() {
    // Draws still batched in the renderer would be missing from the pixels read next.
    Renderer::getInstance().flush();
    std::vector<uint8_t> pixels = m_context->readPixels(true);
    return Image::make(m_context->getWidth(), m_context->getHeight(), pixels.data(), true);
}

::testing::AssertionResult matchesGolden(const Image& actual, const std::string& golden, int tolerance) {
    std::string goldenPath = std::string(FROSTBUD_SOURCE_DIR) + "/tests/" + golden;
    const char* update = std::getenv("FROSTBUD_UPDATE_GOLDENS");
    // Only the exact value 1 rewrites; with 0 or an empty value the comparison runs as usual.
    if (update && std::string(update) == "1") {
        std::filesystem::create_directories(std::filesystem::path(goldenPath).parent_path());
        if (!actual.save(goldenPath)) return ::testing::AssertionFailure() << "cannot write " << goldenPath;
        std::printf("golden written: %s\n", goldenPath.c_str());
        return ::testing::AssertionSuccess();
    }

    std::string outDir = std::string(FROSTBUD_BINARY_DIR) + "/golden-failures";
    std::string base = outDir + "/" + flatName(golden);
    // The diff is null when no pixels were compared, that is, for an unreadable golden or a size
    // mismatch.
    auto fail = [&](const std::string& why, const Image* diff) {
        std::filesystem::create_directories(outDir);
        actual.save(base + ".actual.png");
        if (diff) diff->save(base + ".diff.png");
        return ::testing::AssertionFailure()
               << golden << ": " << why << "; actual picture in " << base << ".actual.png"
               << (diff ? ", diff in " + base + ".diff.png" : "")
               << " (FROSTBUD_UPDATE_GOLDENS=1 rewrites the golden)";
    };

    RefPtr<Image> expected = Image::load(goldenPath);
    if (!expected) return fail("the golden cannot be read", nullptr);
    // Must come before the loop, which reads both images at the same coordinates.
    if (expected->getWidth() != actual.getWidth() || expected->getHeight() != actual.getHeight()) {
        std::ostringstream why;
        why << "size " << actual.getWidth() << "x" << actual.getHeight() << " differs from the golden's "
            << expected->getWidth() << "x" << expected->getHeight();
        return fail(why.str(), nullptr);
    }
    RefPtr<Image> diff = Image::make(actual.getWidth(), actual.getHeight(), nullptr, false);
    int bad = 0, worst = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < actual.getHeight(); ++y) {
        for (int x = 0; x < actual.getWidth(); ++x) {
            Color4B a = actual.getPixel(x, y), e = expected->getPixel(x, y);
            // The largest channel difference decides, not the sum: (10, 20, 30, 255) against (12,
            // 20, 25, 255) gives 5, which fails at the default tolerance of 3, while differences
            // of 3 in all four channels pass.
            int d = std::max(
                {std::abs(a.r - e.r), std::abs(a.g - e.g), std::abs(a.b - e.b), std::abs(a.a - e.a)});
            worst = std::max(worst, d);
            if (d > tolerance) {
                if (bad++ == 0) firstX = x, firstY = y;
                diff->setPixel(x, y, Color4B(255, 0, 0, 255));
            } else {
                // Matching pixels become a dim grey copy, from 32 for black to 765 / 12 + 32 = 95
                // for white, so the red ones stand out.
                auto grey = static_cast<uint8_t>((a.r + a.g + a.b) / 12 + 32);
                diff->setPixel(x, y, Color4B(grey, grey, grey, 255));
            }
        }
    }
    // A single pixel over the tolerance is enough to fail.
    if (bad == 0) return ::testing::AssertionSuccess();
    std::ostringstream why;
    why << bad << " pixels differ by more than " << tolerance << " (worst " << worst << ", first at "
        << firstX << "," << firstY << ")";
    return fail(why.str(), diff.get());
}

}  // namespace testing_gl
