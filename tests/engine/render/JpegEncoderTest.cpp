#include "engine/render/JpegEncoder.h"

#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace engine;

namespace {

/// Shapes and noise, so that every block's colour differs from its neighbour's and a wrongly carried
/// prediction across a band boundary shows in the decoded pixels.
std::vector<uint8_t> picture(int width, int height) {
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    unsigned seed = 12345;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            seed = seed * 1664525u + 1013904223u;
            uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
            bool disc =
                (x - width / 2) * (x - width / 2) + (y - height / 3) * (y - height / 3) < width * width / 9;
            p[0] = static_cast<uint8_t>(disc ? 240 : x * 7 + (seed >> 28));
            p[1] = static_cast<uint8_t>(disc ? 30 : y * 3 + (seed >> 29));
            p[2] = static_cast<uint8_t>((x ^ y) + (seed >> 27));
            p[3] = static_cast<uint8_t>(seed >> 24);  // ignored by the encoder
        }
    return rgba;
}

/// Decodes strictly: any warning (a broken restart sequence is one) fails.
std::vector<uint8_t> decode(const std::vector<uint8_t>& jpeg, int& width, int& height) {
    tjhandle tj = tjInitDecompress();
    int subsampling = 0, colorspace = 0;
    std::vector<uint8_t> rgba;
    if (tjDecompressHeader3(tj, jpeg.data(), jpeg.size(), &width, &height, &subsampling, &colorspace) == 0) {
        rgba.resize(static_cast<size_t>(width) * height * 4);
        if (tjDecompress2(tj, jpeg.data(), jpeg.size(), rgba.data(), width, 0, height, TJPF_RGBA,
                          TJFLAG_STOPONWARNING) != 0) {
            ADD_FAILURE() << tjGetErrorStr2(tj);
            rgba.clear();
        }
    }
    tjDestroy(tj);
    return rgba;
}

size_t restartMarkers(const std::vector<uint8_t>& jpeg) {
    size_t n = 0;
    for (size_t i = 0; i + 1 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] >= 0xD0 && jpeg[i + 1] <= 0xD7) ++n;
    return n;
}

}  // namespace

TEST(JpegEncoder, BandsDecodeToExactlyTheOnePassPixels) {
    struct Case {
        int width, height, bands;
        size_t markers;  // restart markers expected in the joined file
    } cases[] = {
        {1, 1, 0, 0},       // one block: a single pass
        {97, 33, 1, 0},     // asked for one pass
        {97, 33, 2, 1},     // the last band is one short block row (33 = 16 + 17: 2 + 1 rows)
        {64, 160, 3, 2},    // ten block rows in bands of 4, 4 and 2
        {50, 48, 8, 2},     // more bands than block rows: one row each
        {200, 1000, 0, 0},  // chosen from the cores; counted below
        {1536, 256, 4, 3},  // a full photo width
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " in " +
                     std::to_string(c.bands) + " bands");
        std::vector<uint8_t> rgba = picture(c.width, c.height);
        std::vector<uint8_t> joined, single;
        std::string error;
        ASSERT_TRUE(JpegEncoder::encode(rgba.data(), c.width, c.height, 90, joined, error, c.bands)) << error;
        ASSERT_TRUE(JpegEncoder::encode(rgba.data(), c.width, c.height, 90, single, error, 1)) << error;
        if (c.bands != 0) {
            EXPECT_EQ(restartMarkers(joined), c.markers);
        }
        EXPECT_EQ(restartMarkers(single), 0u);
        int w = 0, h = 0, w1 = 0, h1 = 0;
        std::vector<uint8_t> fromJoined = decode(joined, w, h), fromSingle = decode(single, w1, h1);
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
        ASSERT_FALSE(fromJoined.empty());
        EXPECT_TRUE(fromJoined == fromSingle) << "the joined file decodes to other pixels";
    }
}

TEST(JpegEncoder, RefusesNoPicture) {
    std::vector<uint8_t> out;
    std::string error;
    uint8_t pixel[4] = {1, 2, 3, 4};
    EXPECT_FALSE(JpegEncoder::encode(nullptr, 4, 4, 90, out, error));
    EXPECT_FALSE(JpegEncoder::encode(pixel, 0, 1, 90, out, error));
    EXPECT_FALSE(error.empty());
}
