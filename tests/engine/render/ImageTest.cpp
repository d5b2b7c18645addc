#include "engine/render/Image.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/base/AutoreleasePool.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

using namespace engine;
using testing_host::LogCapture;
using testing_host::TempFolder;

namespace {

RefPtr<Image> gradient(int w, int h, bool withAlpha) {
    RefPtr<Image> image = Image::make(w, h, nullptr, false);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image->setPixel(
                x, y,
                Color4B(uint8_t(x * 255 / (w - 1)), uint8_t(y * 255 / (h - 1)), uint8_t((x + y) % 256),
                        withAlpha ? uint8_t((x * 37 + y * 11) % 256) : 255));
    return image;
}

std::vector<uint8_t> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

size_t filesIn(const std::string& folder) {
    size_t n = 0;
    for (auto it = std::filesystem::directory_iterator(folder); it != std::filesystem::directory_iterator();
         ++it)
        ++n;
    return n;
}

}  // namespace

TEST(ImageFile, PngRoundTripKeepsEveryByteAndRowOrder) {
    TempFolder dir;
    RefPtr<Image> original = gradient(33, 17, true);
    ASSERT_TRUE(original->save(dir / "a.png"));
    RefPtr<Image> back = Image::load(dir / "a.png");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->getWidth(), 33);
    EXPECT_EQ(back->getHeight(), 17);
    EXPECT_TRUE(back->hasAlpha());
    EXPECT_FALSE(back->isPremultiplied());
    EXPECT_EQ(std::vector<uint8_t>(back->getData(), back->getData() + back->getDataSize()),
              std::vector<uint8_t>(original->getData(), original->getData() + original->getDataSize()));
}

TEST(ImageFile, PngAsRgbDropsAlphaAndReadsBackOpaque) {
    TempFolder dir;
    RefPtr<Image> original = gradient(8, 8, true);
    ASSERT_TRUE(original->save(dir / "rgb.PNG", true));
    RefPtr<Image> back = Image::load(dir / "rgb.PNG");
    ASSERT_TRUE(back);
    EXPECT_FALSE(back->hasAlpha());
    Color4B a = original->getPixel(5, 3), b = back->getPixel(5, 3);
    EXPECT_EQ(b, Color4B(a.r, a.g, a.b, 255));
}

TEST(ImageFile, JpegRoundTripIsCloseAndOpaque) {
    TempFolder dir;
    RefPtr<Image> original = Image::make(64, 48, nullptr, false);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            original->setPixel(x, y, y < 24 ? Color4B(200, 40, 40, 255) : Color4B(30, 60, 220, 255));
    for (const char* name : {"photo.jpg", "photo.JPEG"}) {
        ASSERT_TRUE(original->save(dir / name)) << name;
        RefPtr<Image> back = Image::load(dir / name);
        ASSERT_TRUE(back) << name;
        EXPECT_FALSE(back->hasAlpha());
        ASSERT_EQ(back->getWidth(), 64);
        for (auto [x, y] : {std::pair{10, 5}, std::pair{50, 40}}) {
            Color4B want = original->getPixel(x, y), got = back->getPixel(x, y);
            EXPECT_NEAR(got.r, want.r, 6) << name;
            EXPECT_NEAR(got.g, want.g, 6) << name;
            EXPECT_NEAR(got.b, want.b, 6) << name;
            EXPECT_EQ(got.a, 255);
        }
    }
}

TEST(ImageFile, FormatFollowsTheContentNotTheName) {
    TempFolder dir;
    ASSERT_TRUE(gradient(4, 4, false)->save(dir / "x.jpg"));
    std::filesystem::rename(dir / "x.jpg", dir / "x.png");
    EXPECT_TRUE(Image::load(dir / "x.png"));
}

TEST(ImageFile, BrokenFilesGiveNullAndOneLogLine) {
    TempFolder dir;
    ASSERT_TRUE(gradient(40, 30, true)->save(dir / "good.png"));
    ASSERT_TRUE(gradient(40, 30, false)->save(dir / "good.jpg"));
    std::vector<uint8_t> png = readBytes(dir / "good.png"), jpg = readBytes(dir / "good.jpg");
    ASSERT_GT(png.size(), 100u);
    ASSERT_GT(jpg.size(), 100u);

    // A header declaring 100000 x 100000 pixels, checksum and all: must be refused before allocating.
    std::vector<uint8_t> huge(png.begin(), png.begin() + 33);
    huge[16] = 0x00, huge[17] = 0x01, huge[18] = 0x86, huge[19] = 0xA0;
    huge[20] = 0x00, huge[21] = 0x01, huge[22] = 0x86, huge[23] = 0xA0;
    uint32_t crc = 0xFFFFFFFFu;
    for (int i = 12; i < 29; ++i) {
        crc ^= huge[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    crc ^= 0xFFFFFFFFu;
    huge[29] = uint8_t(crc >> 24), huge[30] = uint8_t(crc >> 16), huge[31] = uint8_t(crc >> 8),
    huge[32] = uint8_t(crc);
    huge.insert(huge.end(), png.begin() + 33, png.end());

    std::vector<uint8_t> corruptPng = png;
    for (size_t i = 60; i < corruptPng.size() - 20; i += 7) corruptPng[i] ^= 0x5A;
    std::vector<uint8_t> corruptJpg = jpg;
    for (size_t i = jpg.size() / 2; i < jpg.size() - 2; i += 3) corruptJpg[i] = 0xFF;

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases = {
        {"empty", {}},
        {"text", {'h', 'e', 'l', 'l', 'o'}},
        {"png signature only", std::vector<uint8_t>(png.begin(), png.begin() + 8)},
        {"png cut in the header", std::vector<uint8_t>(png.begin(), png.begin() + 20)},
        {"png cut in the data", std::vector<uint8_t>(png.begin(), png.begin() + png.size() / 2)},
        {"png cut in its last data chunk", std::vector<uint8_t>(png.begin(), png.end() - 16)},
        {"png with damaged data", corruptPng},
        {"png claiming 100000 x 100000", huge},
        {"jpeg magic only", std::vector<uint8_t>(jpg.begin(), jpg.begin() + 3)},
        {"jpeg cut in the header", std::vector<uint8_t>(jpg.begin(), jpg.begin() + 40)},
        {"jpeg cut in the scan", std::vector<uint8_t>(jpg.begin(), jpg.begin() + jpg.size() / 2)},
        {"jpeg with damaged scan", corruptJpg},
    };
    for (const Case& c : cases) {
        std::string path = dir / "broken.bin";
        writeBytes(path, c.bytes);
        LogCapture log;
        EXPECT_FALSE(Image::load(path)) << c.name;
        EXPECT_EQ(log.size(), 1u) << c.name;
        LogCapture log2;
        EXPECT_EQ(Image::createFromMemory(c.bytes.data(), c.bytes.size(), c.name), nullptr) << c.name;
        EXPECT_EQ(log2.size(), 1u) << c.name;
    }
    LogCapture log;
    EXPECT_EQ(Image::createFromFile(dir / "missing.png"), nullptr);
    EXPECT_EQ(Image::createFromFile(dir.path()), nullptr);  // a folder
    EXPECT_EQ(log.size(), 2u);
    AutoreleasePool::getInstance().drain();
}

TEST(ImageFile, SaveReportsFailureAndLeavesNothingBehind) {
    TempFolder dir;
    RefPtr<Image> image = gradient(4, 4, true);
    ASSERT_TRUE(image->save(dir / "keep.png"));
    std::vector<uint8_t> before = readBytes(dir / "keep.png");
    LogCapture log;
    EXPECT_FALSE(image->save(dir / "no/such/folder/a.png"));
    EXPECT_FALSE(image->save(dir / "keep.png/inside.jpg"));  // a file where a folder should be
    EXPECT_FALSE(image->save(dir / "picture.bmp"));
    EXPECT_FALSE(image->save(dir / "noextension"));
    EXPECT_EQ(log.size(), 4u);
    EXPECT_EQ(filesIn(dir.path()), 1u);
    EXPECT_EQ(readBytes(dir / "keep.png"), before);
    if (geteuid() != 0) {
        std::filesystem::create_directory(dir / "locked");
        std::filesystem::permissions(dir / "locked",
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        EXPECT_FALSE(image->save(dir / "locked/a.png"));
    }
}

TEST(ImageFile, SaveOverwritesAnExistingFileWhole) {
    TempFolder dir;
    ASSERT_TRUE(gradient(64, 64, true)->save(dir / "p.png"));
    ASSERT_TRUE(gradient(2, 3, true)->save(dir / "p.png"));
    RefPtr<Image> back = Image::load(dir / "p.png");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->getWidth(), 2);
    EXPECT_EQ(filesIn(dir.path()), 1u);
}

TEST(ImagePixels, PremultiplyAndBack) {
    RefPtr<Image> image = Image::make(4, 1, nullptr, false);
    image->setPixel(0, 0, {200, 100, 50, 255});
    image->setPixel(1, 0, {200, 100, 50, 128});
    image->setPixel(2, 0, {255, 255, 255, 0});
    image->setPixel(3, 0, {255, 0, 51, 51});
    image->premultiply();
    EXPECT_TRUE(image->isPremultiplied());
    EXPECT_EQ(image->getPixel(0, 0), Color4B(200, 100, 50, 255));
    EXPECT_EQ(image->getPixel(1, 0), Color4B(100, 50, 25, 128));
    EXPECT_EQ(image->getPixel(2, 0), Color4B(0, 0, 0, 0));
    EXPECT_EQ(image->getPixel(3, 0), Color4B(51, 0, 10, 51));
    image->premultiply();  // already premultiplied: unchanged
    EXPECT_EQ(image->getPixel(1, 0), Color4B(100, 50, 25, 128));
    image->unpremultiply();
    EXPECT_FALSE(image->isPremultiplied());
    EXPECT_EQ(image->getPixel(1, 0), Color4B(199, 100, 50, 128));
    EXPECT_EQ(image->getPixel(2, 0), Color4B(0, 0, 0, 0));  // alpha 0 stays as it is
    EXPECT_EQ(image->getPixel(3, 0), Color4B(255, 0, 50, 51));
}

TEST(ImagePixels, FlipAccessAndBounds) {
    RefPtr<Image> image = Image::make(2, 3, nullptr, false);
    image->setPixel(1, 0, {1, 2, 3, 4});
    image->setPixel(0, 2, {9, 9, 9, 9});
    image->setPixel(5, 5, {7, 7, 7, 7});  // ignored
    image->flipVertical();
    EXPECT_EQ(image->getPixel(1, 2), Color4B(1, 2, 3, 4));
    EXPECT_EQ(image->getPixel(0, 0), Color4B(9, 9, 9, 9));
    EXPECT_EQ(image->getPixel(-1, 0), Color4B(0, 0, 0, 0));
    EXPECT_EQ(image->getData()[(1 + 2 * 2) * 4 + 3], 4);

    LogCapture log;
    EXPECT_FALSE(Image::make(0, 5, nullptr, false));
    EXPECT_FALSE(Image::make(5, Image::MAX_SIDE + 1, nullptr, false));
    EXPECT_EQ(log.size(), 2u);
}
