// Compares the building scene's playthrough screenshots of one run, each shrunk to 96 x 128 by
// averaging 8 x 8 blocks, with the goldens under tests/scenes/golden/. Small goldens keep the
// repository light and forgive single-pixel differences between GL drivers while still catching a
// missing, moved or recoloured picture.
// usage: p001_golden_check FOLDER NAME   (goldens are scenes/golden/NAME-<shot>.png)
#include <cstdio>
#include <string>

#include "engine/render/Image.h"
#include "tests/support/GoldenImage.h"

using namespace engine;

namespace {

constexpr int W = 96, H = 128;
constexpr int TOLERANCE = 6;

RefPtr<Image> shrink(const Image& full) {
    const int bx = full.getWidth() / W, by = full.getHeight() / H;
    RefPtr<Image> small = Image::make(W, H, nullptr, false);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            int sum[4] = {0, 0, 0, 0};
            for (int j = 0; j < by; ++j)
                for (int i = 0; i < bx; ++i) {
                    Color4B p = full.getPixel(x * bx + i, y * by + j);
                    sum[0] += p.r, sum[1] += p.g, sum[2] += p.b, sum[3] += p.a;
                }
            const int n = bx * by;
            small->setPixel(x, y,
                            Color4B(static_cast<uint8_t>((sum[0] + n / 2) / n),
                                    static_cast<uint8_t>((sum[1] + n / 2) / n),
                                    static_cast<uint8_t>((sum[2] + n / 2) / n),
                                    static_cast<uint8_t>((sum[3] + n / 2) / n)));
        }
    return small;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FOLDER NAME\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1], name = argv[2];
    int failed = 0;
    for (const char* shot : {"0-start", "1-first-stroke", "2-body-done", "3-head-made", "4-can-in",
                             "5-tidied", "6-smoothing", "7-smooth", "8-next-scene"}) {
        RefPtr<Image> full = Image::load(folder + "/" + shot + ".png");
        if (!full || full->getWidth() != W * 8 || full->getHeight() != H * 8) {
            std::fprintf(stderr, "%s/%s.png: missing or not 768 x 1024\n", folder.c_str(), shot);
            ++failed;
            continue;
        }
        ::testing::AssertionResult result = testing_gl::matchesGolden(
            *shrink(*full), "scenes/golden/" + name + "-" + shot + ".png", TOLERANCE);
        if (!result) {
            std::fprintf(stderr, "%s\n", result.message());
            ++failed;
        }
    }
    return failed == 0 ? 0 : 1;
}
