/*
 * Checks picture decoding, saving and pixel operations, largely against files built in memory. The
 * helpers assemble PNG chunks with valid checksums, or encode a small JPEG and rewrite the size in
 * its header, so a test can claim huge dimensions without holding that many pixels. Tests feed
 * those bytes to the decoder, or send pictures through a temporary folder and back, and compare
 * the pixels. Refused input must give null, and where the log is captured, one line for each
 * refusal.
 */
#include "engine/render/Image.h"

#include <gtest/gtest.h>
#include <png.h>
#include <turbojpeg.h>
#include <zlib.h>

#include <cstring>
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

// Red rises from left to right and green from top to bottom, so swapped axes or flipped rows
// change the bytes. Both sides must be at least 2, because the divisors are w - 1 and h - 1. With
// w = 33, x = 16 gives red 16 * 255 / 32 = 127.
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

// A file that can't be opened gives an empty vector, just as an empty file does, so callers check
// the size or content themselves.
std::vector<uint8_t> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Opening for output truncates, so a short file written over a longer one keeps none of the old
// tail.
void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Counts the direct entries, subfolders included, without descending. Tests use it to notice a
// stray file left beside the one they saved.
size_t filesIn(const std::string& folder) {
    size_t n = 0;
    for (auto it = std::filesystem::directory_iterator(folder); it != std::filesystem::directory_iterator();
         ++it)
        ++n;
    return n;
}

// PNG stores its words with the most significant byte first: 300 becomes 00 00 01 2C.
void appendWord(std::vector<uint8_t>& out, uint32_t word) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(word >> shift));
}

// The length counts the body alone, while the checksum covers the four type letters and the body.
// That is why both are first joined in one buffer. At least four characters must be readable at
// `type`.
void appendChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& body) {
    appendWord(out, uint32_t(body.size()));
    std::vector<uint8_t> typed(type, type + 4);
    typed.insert(typed.end(), body.begin(), body.end());
    out.insert(out.end(), typed.begin(), typed.end());
    appendWord(out, uint32_t(crc32(0, typed.data(), uInt(typed.size()))));
}

/// A grey PNG of black rows; with `rows` false, a header alone (its data chunk empty).
std::vector<uint8_t> greyPng(uint32_t width, uint32_t height, bool rows) {
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<uint8_t> header;
    appendWord(header, width);
    appendWord(header, height);
    header.insert(header.end(), {8, 0, 0, 0, 0});  // 8-bit grey, not interlaced
    appendChunk(out, "IHDR", header);
    std::vector<uint8_t> data;
    // Without rows nothing of the picture's size is allocated; 16384 x 16384 would otherwise need
    // over 268 million raw bytes here.
    if (rows) {
        std::vector<uint8_t> raw(size_t(width + 1) * height, 0);  // filter byte 0 and black pixels
        // `size` goes in as the room available and comes out as the length written, so the buffer
        // is first sized for the worst case and then cut to fit.
        uLongf size = compressBound(uLong(raw.size()));
        data.resize(size);
        EXPECT_EQ(compress2(data.data(), &size, raw.data(), uLong(raw.size()), 1), Z_OK);
        data.resize(size);
    }
    appendChunk(out, "IDAT", data);
    appendChunk(out, "IEND", {});
    return out;
}

/// A PNG of `kind` (a colour type and bit depth) with every row unfiltered: `samples` holds each row's
/// samples, one value a sample (the high byte of a 16-bit sample, its low byte then 0x5A). Extra
/// chunks go between the header and the data.
std::vector<uint8_t> pngOf(uint32_t width, uint32_t height, uint8_t colourType, uint8_t depth,
                           const std::vector<uint8_t>& samples,
                           const std::vector<std::pair<const char*, std::vector<uint8_t>>>& extra = {}) {
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<uint8_t> header;
    appendWord(header, width);
    appendWord(header, height);
    // The header holds the depth before the colour type, the reverse of this function's parameter
    // order.
    header.insert(header.end(), {depth, colourType, 0, 0, 0});
    appendChunk(out, "IHDR", header);
    for (const auto& [type, body] : extra) appendChunk(out, type, body);
    // The channel count follows from the sample count, so `samples` must hold whole rows. For 23 x
    // 9 RGBA there are 828 samples, 92 a row.
    const size_t perRow = samples.size() / height;
    std::vector<uint8_t> raw;
    for (uint32_t y = 0; y < height; ++y) {
        raw.push_back(0);
        for (size_t i = 0; i < perRow; ++i) {
            raw.push_back(samples[y * perRow + i]);
            // The low byte makes the way of reducing 16 bits to 8 visible: 0xFF5A is 65370, which
            // scales to 254 when divided by 257 and rounded, but gives 255 when the low byte is
            // dropped.
            if (depth == 16) raw.push_back(0x5A);
        }
    }
    std::vector<uint8_t> data(compressBound(uLong(raw.size())));
    uLongf size = uLongf(data.size());
    EXPECT_EQ(compress2(data.data(), &size, raw.data(), uLong(raw.size()), 6), Z_OK);
    data.resize(size);
    appendChunk(out, "IDAT", data);
    appendChunk(out, "IEND", {});
    return out;
}

/// What libpng's general reader makes of a PNG as RGBA: the bytes a straight decode must give.
std::vector<uint8_t> generalReaderRgba(const std::vector<uint8_t>& png) {
    png_image image;
    // The reader needs a zeroed structure with its version set before it begins.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return {};
    // The output format is chosen after the header is read, since that step fills in the file's
    // own format, and before the buffer is sized, since the size macro depends on it.
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
    // A failed read empties the result, so callers can detect either failure by the size.
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) rgba.clear();
    png_image_free(&image);
    return rgba;
}

/// A small JPEG whose frame header then claims width × height (the scan stays the small one's).
std::vector<uint8_t> jpegClaiming(int width, int height, bool progressive) {
    std::vector<uint8_t> pixels(16 * 16 * 3, 128);
    tjhandle tj = tjInitCompress();
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    // With a null buffer and size 0 the encoder allocates the output itself, which must go back
    // through tjFree once the bytes are copied.
    EXPECT_EQ(tjCompress2(tj, pixels.data(), 16, 0, 16, TJPF_RGB, &jpeg, &size, TJSAMP_444, 90,
                          progressive ? TJFLAG_PROGRESSIVE : 0),
              0);
    std::vector<uint8_t> out(jpeg, jpeg + size);
    tjFree(jpeg);
    tjDestroy(tj);
    const uint8_t frame = progressive ? 0xC2 : 0xC0;
    // Starts after the two-byte start marker. The bound keeps the furthest byte written, i + 8,
    // inside the data.
    for (size_t i = 2; i + 9 < out.size(); ++i) {
        if (out[i] == 0xFF && out[i + 1] == frame) {
            // The marker takes two bytes, the segment length two and the precision one, so the
            // height starts at offset 5 and the width at 7, high byte first. A side of 16384 is
            // written as 40 00.
            out[i + 5] = uint8_t(height >> 8), out[i + 6] = uint8_t(height);
            out[i + 7] = uint8_t(width >> 8), out[i + 8] = uint8_t(width);
            return out;
        }
    }
    ADD_FAILURE() << "no frame header";
    return out;
}

}  // namespace

TEST(ImageBounds, PicturesBeyondThePixelOrMemoryBoundAreRefusedFromTheirHeader) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    // Separate limits are met here. 8193 x 8192 is one column over the pixel bound of 8192 * 8192
    // = 67108864, whereas 16385 x 1 has few pixels but too long a side. The progressive picture
    // meets the pixel bound exactly and fails on memory: 67108864 * (6 + 4) bytes is 640 MiB.
    const std::vector<Case> cases = {
        {"png 16384 x 16384", greyPng(16384, 16384, false),
         "16384 x 16384 is 268435456 pixels, above the 67108864 a picture may have"},
        {"png 8193 x 8192", greyPng(8193, 8192, false), "is 67117056 pixels, above"},
        {"png 16385 x 1", greyPng(16385, 1, false), "16385 x 1 is out of range"},
        {"jpeg 16384 x 16384", jpegClaiming(16384, 16384, false), "is 268435456 pixels"},
        // Every coefficient of a progressive 4:4:4 picture is kept: 6 bytes a pixel beside the 4 of
        // the output.
        {"progressive jpeg 8192 x 8192", jpegClaiming(8192, 8192, true),
         "8192 x 8192 would take 640 MiB, above the 512 MiB a picture may take"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        EXPECT_FALSE(Image::decode(c.bytes.data(), c.bytes.size(), c.name)) << c.name;
        // Stops the test when nothing was logged, because the next line reads the first entry.
        ASSERT_EQ(log.size(), 1u) << c.name;
        EXPECT_NE(log.lines()[0].text.find(c.reason), std::string::npos) << log.lines()[0].text;
    }
    // The same frame sent in one scan needs no coefficients kept: within budget, it fails only for
    // its scan, which is that of a 16 x 16 picture.
    std::vector<uint8_t> baseline = jpegClaiming(8192, 8192, false);
    // At 4 bytes a pixel the output alone is 256 MiB, under the 512 MiB limit. The reason for the
    // failure must therefore mention neither memory nor the pixel count.
    std::string why;
    EXPECT_FALSE(Image::decode(baseline.data(), baseline.size(), "baseline", &why));
    EXPECT_EQ(why.find("MiB"), std::string::npos) << why;
    EXPECT_EQ(why.find("pixels"), std::string::npos) << why;
}

TEST(ImageBounds, APictureAtTheBoundDecodes) {
    // Both shapes have exactly 67108864 pixels; the second also has a side at its longest, 16384.
    for (auto [width, height] : {std::pair{8192u, 8192u}, std::pair{16384u, 4096u}}) {
        std::vector<uint8_t> png = greyPng(width, height, true);
        RefPtr<Image> image = Image::decode(png.data(), png.size(), "at the bound");
        ASSERT_TRUE(image) << width << " x " << height;
        EXPECT_EQ(int64_t(image->getWidth()) * image->getHeight(), Image::MAX_PIXELS);
        // The last pixel of the last row shows that decoding reached the end, and that grey
        // without alpha comes back opaque.
        EXPECT_EQ(image->getPixel(int(width) - 1, int(height) - 1), Color4B(0, 0, 0, 255));
    }
}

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
    // Compares all 33 * 17 * 4 = 2244 bytes. The colours under low alphas count too, so a
    // premultiply step on the way would show.
    EXPECT_EQ(std::vector<uint8_t>(back->getData(), back->getData() + back->getDataSize()),
              std::vector<uint8_t>(original->getData(), original->getData() + original->getDataSize()));
}

TEST(ImageFile, PngAsRgbDropsAlphaAndReadsBackOpaque) {
    TempFolder dir;
    RefPtr<Image> original = gradient(8, 8, true);
    // The second argument asks for RGB without alpha. The upper-case extension must be accepted as
    // well.
    ASSERT_TRUE(original->save(dir / "rgb.PNG", true));
    RefPtr<Image> back = Image::load(dir / "rgb.PNG");
    ASSERT_TRUE(back);
    EXPECT_FALSE(back->hasAlpha());
    // Pixel (5, 3) is (182, 109, 8) with alpha 218. The colour must return unscaled by that alpha,
    // with 255 in its place.
    Color4B a = original->getPixel(5, 3), b = back->getPixel(5, 3);
    EXPECT_EQ(b, Color4B(a.r, a.g, a.b, 255));
}

TEST(ImageFile, JpegRoundTripIsCloseAndOpaque) {
    TempFolder dir;
    // Two flat bands meeting at row 24 are easy on a lossy format. The pixels compared lie at rows
    // 5 and 40, well away from the edge where ringing would appear, and may differ by up to 6 a
    // channel.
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
    // Saving picks the format from the extension, so this writes JPEG bytes, and the rename then
    // gives them a misleading name.
    ASSERT_TRUE(gradient(4, 4, false)->save(dir / "x.jpg"));
    std::filesystem::rename(dir / "x.jpg", dir / "x.png");
    EXPECT_TRUE(Image::load(dir / "x.png"));
}

TEST(ImageFile, BrokenFilesGiveNullAndOneLogLine) {
    TempFolder dir;
    ASSERT_TRUE(gradient(40, 30, true)->save(dir / "good.png"));
    ASSERT_TRUE(gradient(40, 30, false)->save(dir / "good.jpg"));
    std::vector<uint8_t> png = readBytes(dir / "good.png"), jpg = readBytes(dir / "good.jpg");
    // The cuts and damage below use fixed offsets up to 60 and stop 20 bytes before the end, so
    // the files must be longer than that.
    ASSERT_GT(png.size(), 100u);
    ASSERT_GT(jpg.size(), 100u);

    // A header declaring 100000 x 100000 pixels, checksum and all: must be refused before allocating.
    std::vector<uint8_t> huge(png.begin(), png.begin() + 33);
    // The first 33 bytes are the signature (8) and the header chunk (25). Width sits at 16 to 19
    // and height at 20 to 23; 100000 is 0x000186A0.
    huge[16] = 0x00, huge[17] = 0x01, huge[18] = 0x86, huge[19] = 0xA0;
    huge[20] = 0x00, huge[21] = 0x01, huge[22] = 0x86, huge[23] = 0xA0;
    // Recomputes the header chunk's checksum over bytes 12 to 28, its type and 13-byte body. The
    // subtraction turns the low bit into a mask of all ones or zeros, which applies the polynomial
    // without a branch. With a stale checksum the file could be refused for damage instead of for
    // its size.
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
    // Begins beyond the header chunk, so the size stays believable and the damage falls in what
    // follows.
    for (size_t i = 60; i < corruptPng.size() - 20; i += 7) corruptPng[i] ^= 0x5A;
    std::vector<uint8_t> corruptJpg = jpg;
    // Damages the second half but spares the last two bytes, the end marker, so the file still
    // looks complete.
    for (size_t i = jpg.size() / 2; i < jpg.size() - 2; i += 3) corruptJpg[i] = 0xFF;

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // Each case stops the decoder at a different stage. Cutting 16 bytes off the PNG removes the
    // 12-byte end chunk and the 4-byte checksum before it, so the compressed data is whole but
    // can't be verified.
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
        // The same bytes go through the memory path, which must fail alike. For the empty case the
        // pointer may be null, with size 0.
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
    // Four kinds of failure follow: a missing folder, a file used as a folder, an unknown
    // extension and no extension. Each must log one line.
    EXPECT_FALSE(image->save(dir / "no/such/folder/a.png"));
    EXPECT_FALSE(image->save(dir / "keep.png/inside.jpg"));  // a file where a folder should be
    EXPECT_FALSE(image->save(dir / "picture.bmp"));
    EXPECT_FALSE(image->save(dir / "noextension"));
    EXPECT_EQ(log.size(), 4u);
    // Counted before the locked folder is made, so one entry means keep.png alone and no partial
    // or temporary file.
    EXPECT_EQ(filesIn(dir.path()), 1u);
    EXPECT_EQ(readBytes(dir / "keep.png"), before);
    // Root ignores permission bits and could write into the folder, so the check runs for other
    // users only.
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
    // The second picture is much smaller than the first. Reading width 2 back proves the
    // replacement, and the file count shows that no temporary file stayed behind.
    ASSERT_TRUE(gradient(2, 3, true)->save(dir / "p.png"));
    RefPtr<Image> back = Image::load(dir / "p.png");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->getWidth(), 2);
    EXPECT_EQ(filesIn(dir.path()), 1u);
}

TEST(ImagePixels, PremultiplyAndBack) {
    RefPtr<Image> image = Image::make(4, 1, nullptr, false);
    // These pixels cover full, half, zero and low alpha. At alpha 128, 200 becomes 200 * 128 / 255
    // = 100.4, stored as 100; at alpha 51, 51 becomes 10.2, stored as 10.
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
    // Rounding makes the way back inexact: 100 * 255 / 128 = 199.2 gives 199 instead of 200, while
    // 50 gives 99.6, rounded to 100. In the last pixel blue 10 returns as 50, not 51.
    image->unpremultiply();
    EXPECT_FALSE(image->isPremultiplied());
    EXPECT_EQ(image->getPixel(1, 0), Color4B(199, 100, 50, 128));
    EXPECT_EQ(image->getPixel(2, 0), Color4B(0, 0, 0, 0));  // alpha 0 stays as it is
    EXPECT_EQ(image->getPixel(3, 0), Color4B(255, 0, 50, 51));
}

// Decoding premultiplied gives the very bytes of a straight decode premultiplied afterwards, and a
// straight decode those of libpng's general reader, whichever way each kind of file is read.
TEST(ImageFile, PremultipliedDecodeIsTheStraightDecodePremultiplied) {
    constexpr uint32_t W = 23, H = 9;
    // With two or four channels the last one is alpha. The colours ignore it, so many exceed their
    // alpha, as straight pixels may and premultiplied ones may not.
    auto samples = [](int channels, bool translucent) {
        std::vector<uint8_t> out;
        for (uint32_t y = 0; y < H; ++y)
            for (uint32_t x = 0; x < W; ++x)
                for (int c = 0; c < channels; ++c) {
                    const bool alpha = (channels == 4 || channels == 2) && c == channels - 1;
                    // Alphas 0, 255 and many between; colours over the whole range.
                    out.push_back(alpha ? (translucent ? uint8_t((x * 37 + y * 11) % 256) : 255)
                                        : uint8_t((x * 29 + y * 53 + c * 71) % 256));
                }
        return out;
    };
    // The chunk stores gamma times 100000 as one big-endian word, and 0x000186A0 is 100000.
    const std::vector<uint8_t> linear = {0, 0x01, 0x86, 0xA0};  // gamma 1.0: the general reader converts
    struct Case {
        const char* kind;
        std::vector<uint8_t> png;
        bool opaque;
    };
    // The transparent colour is given as three 16-bit values, (29, 100, 171). The generator
    // produces exactly that at x = 1, y = 0: 29, 29 + 71 and 29 + 142. So an RGB file without an
    // alpha channel still isn't opaque.
    const std::vector<Case> cases = {
        {"8-bit RGBA", pngOf(W, H, 6, 8, samples(4, true)), false},
        {"8-bit RGBA, every alpha 255", pngOf(W, H, 6, 8, samples(4, false)), true},
        {"8-bit RGB", pngOf(W, H, 2, 8, samples(3, false)), true},
        {"8-bit RGBA of linear gamma", pngOf(W, H, 6, 8, samples(4, true), {{"gAMA", linear}}), false},
        {"8-bit grey and alpha", pngOf(W, H, 4, 8, samples(2, true)), false},
        {"16-bit RGBA", pngOf(W, H, 6, 16, samples(4, true)), false},
        {"8-bit RGB with a transparent colour",
         pngOf(W, H, 2, 8, samples(3, false), {{"tRNS", {0, 29, 0, 100, 0, 171}}}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const std::vector<uint8_t> reference = generalReaderRgba(c.png);
        // Also catches a reader failure, which returns no bytes instead of 23 * 9 * 4 = 828.
        ASSERT_EQ(reference.size(), size_t(W) * H * 4);
        RefPtr<Image> straight = Image::decode(c.png.data(), c.png.size(), c.kind);
        ASSERT_TRUE(straight);
        EXPECT_FALSE(straight->isPremultiplied());
        EXPECT_EQ(std::vector<uint8_t>(straight->getData(), straight->getData() + straight->getDataSize()),
                  reference);

        // Works on a clone because premultiplying changes the picture in place, and the straight
        // one is still needed below.
        RefPtr<Image> expected = straight->clone();
        expected->premultiply();
        RefPtr<Image> premultiplied =
            Image::decode(c.png.data(), c.png.size(), c.kind, nullptr, Image::Alpha::Premultiplied);
        ASSERT_TRUE(premultiplied);
        EXPECT_TRUE(premultiplied->isPremultiplied());
        EXPECT_EQ(premultiplied->hasAlpha(), straight->hasAlpha());
        // Opacity depends on the alpha values: RGBA with every alpha at 255 counts as opaque.
        EXPECT_EQ(premultiplied->isOpaque(), c.opaque);
        EXPECT_EQ(std::vector<uint8_t>(premultiplied->getData(),
                                       premultiplied->getData() + premultiplied->getDataSize()),
                  std::vector<uint8_t>(expected->getData(), expected->getData() + expected->getDataSize()));
    }
}

TEST(ImageFile, SizeIsReadFromTheHeaderAlone) {
    int w = 0, h = 0;
    // The data chunk is empty, so a size can come from nothing but the header. The JPEG below
    // likewise claims 40 x 30 over the scan of a 16 x 16 picture.
    const std::vector<uint8_t> png = greyPng(300, 7, false);
    EXPECT_TRUE(Image::readSize(png.data(), png.size(), w, h));
    EXPECT_EQ(w, 300);
    EXPECT_EQ(h, 7);
    const std::vector<uint8_t> jpeg = jpegClaiming(40, 30, false);
    EXPECT_TRUE(Image::readSize(jpeg.data(), jpeg.size(), w, h));
    EXPECT_EQ(w, 40);
    EXPECT_EQ(h, 30);
    // A zero side, a side one over the limit, a header cut after the width but before the height,
    // and the signature of another format must all be refused.
    for (const std::vector<uint8_t>& bad : {greyPng(0, 7, false), greyPng(Image::MAX_SIDE + 1, 1, false),
                                            std::vector<uint8_t>(png.begin(), png.begin() + 20),
                                            std::vector<uint8_t>{'G', 'I', 'F', '8', '9', 'a'}})
        EXPECT_FALSE(Image::readSize(bad.data(), bad.size(), w, h));
}

TEST(ImagePixels, FlipAccessAndBounds) {
    RefPtr<Image> image = Image::make(2, 3, nullptr, false);
    image->setPixel(1, 0, {1, 2, 3, 4});
    image->setPixel(0, 2, {9, 9, 9, 9});
    image->setPixel(5, 5, {7, 7, 7, 7});  // ignored
    // In a picture three rows high, row 0 trades places with row 2 and row 1 stays.
    image->flipVertical();
    EXPECT_EQ(image->getPixel(1, 2), Color4B(1, 2, 3, 4));
    EXPECT_EQ(image->getPixel(0, 0), Color4B(9, 9, 9, 9));
    // Reading outside the picture gives transparent black.
    EXPECT_EQ(image->getPixel(-1, 0), Color4B(0, 0, 0, 0));
    // Looks at the raw bytes: rows are stored from the top without padding, so the alpha of (1, 2)
    // is byte (1 + 2 * 2) * 4 + 3 = 23, the last of 24.
    EXPECT_EQ(image->getData()[(1 + 2 * 2) * 4 + 3], 4);

    LogCapture log;
    // A zero side and a side over the limit each give null and one log line.
    EXPECT_FALSE(Image::make(0, 5, nullptr, false));
    EXPECT_FALSE(Image::make(5, Image::MAX_SIDE + 1, nullptr, false));
    EXPECT_EQ(log.size(), 2u);
}
