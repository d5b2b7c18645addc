// Compares the building scene's playthrough screenshots of one run, each shrunk by averaging square
// blocks to about 96 pixels across (96 x 128 for 768 x 1024, 90 x 160 for 1080 x 1920), with the
// goldens under tests/scenes/golden/. Small goldens keep the repository light and forgive
// single-pixel differences between GL drivers while still catching a missing, moved or recoloured
// picture.
// usage: p001_golden_check FOLDER NAME [SHOT...]   (goldens are scenes/golden/NAME-<shot>.png; without
// shots, the building scene's)
#include <cstdio>
#include <string>
#include <vector>

#include "engine/render/Image.h"
#include "tests/support/GoldenImage.h"

using namespace engine;

namespace {

constexpr int ACROSS = 96;
constexpr int TOLERANCE = 6;

/// The smallest block of at least width / ACROSS pixels that tiles the whole frame; 0 if none does.
int blockFor(int width, int height) {
    for (int b = width / ACROSS > 0 ? width / ACROSS : 1; b <= width && b <= height; ++b)
        if (width % b == 0 && height % b == 0) return b;
    return 0;
}

RefPtr<Image> shrink(const Image& full, int block) {
    const int w = full.getWidth() / block, h = full.getHeight() / block;
    RefPtr<Image> small = Image::make(w, h, nullptr, false);
    const int n = block * block;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int sum[4] = {0, 0, 0, 0};
            for (int j = 0; j < block; ++j)
                for (int i = 0; i < block; ++i) {
                    Color4B p = full.getPixel(x * block + i, y * block + j);
                    sum[0] += p.r, sum[1] += p.g, sum[2] += p.b, sum[3] += p.a;
                }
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
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s FOLDER NAME [SHOT...]\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1], name = argv[2];
    std::vector<std::string> shots(argv + 3, argv + argc);
    if (shots.empty())
        shots = {"0-start",  "1-first-stroke", "2-body-done", "3-head-made", "4-can-in",
                 "5-tidied", "6-smoothing",    "7-smooth",    "8-next-scene"};
    int failed = 0;
    for (const std::string& shotName : shots) {
        const char* shot = shotName.c_str();
        RefPtr<Image> full = Image::load(folder + "/" + shot + ".png");
        const int block = full ? blockFor(full->getWidth(), full->getHeight()) : 0;
        if (block == 0) {
            std::fprintf(stderr, "%s/%s.png: missing, or no square block tiles it\n", folder.c_str(), shot);
            ++failed;
            continue;
        }
        ::testing::AssertionResult result = testing_gl::matchesGolden(
            *shrink(*full, block), "scenes/golden/" + name + "-" + shot + ".png", TOLERANCE);
        if (!result) {
            std::fprintf(stderr, "%s\n", result.message());
            ++failed;
        }
    }
    return failed == 0 ? 0 : 1;
}
