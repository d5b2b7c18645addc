#include "framework/drawing/ZKGraphics.h"

#include <array>
#include <cmath>
#include <cstring>

#include "engine/render/Image.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using engine::Color4B;
using engine::Image;
using engine::Vec2;

namespace {

// Pixels are compared as whole 32-bit words in memory order; channel order only matters when a word
// is handed out, and getPointColor builds that one explicitly.
uint32_t packed(const Color4B& c) {
    uint32_t v;
    std::memcpy(&v, &c, 4);
    return v;
}

int channelDistance(uint32_t a, uint32_t b) {
    int sum = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const int d = int((a >> shift) & 255u) - int((b >> shift) & 255u);
        sum += d < 0 ? -d : d;
    }
    return sum;
}

/// The border list of one call, packed once so that the inner loops test whole words (and, with SSE2,
/// four pixels at a time without a branch per pixel).
class BorderTest {
public:
    BorderTest(const std::vector<Color4B>& borders, int tolerance) : m_tolerance(tolerance) {
        // With a negative tolerance nothing is close enough to any border.
        if (tolerance < 0) return;
        m_colors.reserve(borders.size());
        for (const Color4B& c : borders) m_colors.push_back(packed(c));
    }

    bool isBorder(uint32_t pixel) const {
        bool hit = false;
        if (m_tolerance == 0)
            for (uint32_t c : m_colors) hit |= pixel == c;
        else
            for (uint32_t c : m_colors) hit |= channelDistance(pixel, c) <= m_tolerance;
        return hit;
    }

#if defined(__SSE2__)
    /// A 4-bit mask: bit i set when pixel i of the block is a border.
    int borderMask(__m128i pixels) const {
        __m128i hit = _mm_setzero_si128();
        if (m_tolerance == 0) {
            for (uint32_t c : m_colors)
                hit = _mm_or_si128(hit, _mm_cmpeq_epi32(pixels, _mm_set1_epi32(int(c))));
        } else {
            const __m128i low = _mm_set1_epi32(0x00FF00FF);
            const __m128i limit = _mm_set1_epi32(m_tolerance >= 1020 ? 1020 : m_tolerance);
            for (uint32_t c : m_colors) {
                const __m128i e = _mm_set1_epi32(int(c));
                const __m128i diff = _mm_or_si128(_mm_subs_epu8(pixels, e), _mm_subs_epu8(e, pixels));
                const __m128i pairs =
                    _mm_add_epi32(_mm_and_si128(diff, low), _mm_and_si128(_mm_srli_epi32(diff, 8), low));
                const __m128i sum =
                    _mm_add_epi32(_mm_and_si128(pairs, _mm_set1_epi32(0xFFFF)), _mm_srli_epi32(pairs, 16));
                hit = _mm_or_si128(hit, _mm_cmpgt_epi32(_mm_add_epi32(limit, _mm_set1_epi32(1)), sum));
            }
        }
        return _mm_movemask_ps(_mm_castsi128_ps(hit));
    }
#endif

private:
    std::vector<uint32_t> m_colors;
    int m_tolerance;
};

#if defined(__SSE2__)
__m128i load4(const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
#endif

/// Paints row[x], row[x + 1], … up to a border or `end` (excluded); returns the count painted.
int paintRight(uint32_t* row, int x, int end, uint32_t fill, const BorderTest& borders) {
    int i = x;
#if defined(__SSE2__)
    const __m128i fill4 = _mm_set1_epi32(int(fill));
    for (; i + 4 <= end; i += 4) {
        const int mask = borders.borderMask(load4(row + i));
        if (mask) {
            for (const int stop = i + __builtin_ctz(unsigned(mask)); i < stop; ++i) row[i] = fill;
            return i - x;
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), fill4);
    }
#endif
    for (; i < end && !borders.isBorder(row[i]); ++i) row[i] = fill;
    return i - x;
}

/// Paints row[x − 1], row[x − 2], … down to a border or column 1; returns the count painted.
int paintLeft(uint32_t* row, int x, uint32_t fill, const BorderTest& borders) {
    int i = x - 1;
#if defined(__SSE2__)
    const __m128i fill4 = _mm_set1_epi32(int(fill));
    for (; i - 3 >= 1; i -= 4) {
        const int mask = borders.borderMask(load4(row + i - 3));
        if (mask) {
            // The highest lane is the border nearest to the start.
            for (const int stop = i - 3 + (31 - __builtin_clz(unsigned(mask))); i > stop; --i) row[i] = fill;
            return x - 1 - i;
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i - 3), fill4);
    }
#endif
    for (; i >= 1 && !borders.isBorder(row[i]); --i) row[i] = fill;
    return x - 1 - i;
}

/// The first index in [from, end) whose pixel is unpainted (`unpainted` true) or not, else `end`.
int findFirst(const uint32_t* row, int from, int end, bool unpainted, uint32_t fill,
              const BorderTest& borders) {
    int i = from;
#if defined(__SSE2__)
    const __m128i fill4 = _mm_set1_epi32(int(fill));
    for (; i + 4 <= end; i += 4) {
        const __m128i pixels = load4(row + i);
        const int stops =
            _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(pixels, fill4))) | borders.borderMask(pixels);
        const int match = unpainted ? stops ^ 0xF : stops;
        if (match) return i + __builtin_ctz(unsigned(match));
    }
#endif
    for (; i < end; ++i)
        if ((row[i] != fill && !borders.isBorder(row[i])) == unpainted) return i;
    return end;
}

void pushSeeds(uint32_t* pixels, int width, int height, std::vector<Vec2>& stack, int xLeft, int xRight,
               int y, uint32_t fill, const BorderTest& borders) {
    if (y <= 0 || y >= height - 1) return;
    if (xLeft < 0) xLeft = 0;
    if (xRight > width - 1) xRight = width - 1;
    const uint32_t* row = pixels + size_t(y) * size_t(width);
    const int end = xRight + 1;
    for (int x = xLeft;;) {
        const int runStart = findFirst(row, x, end, true, fill, borders);
        if (runStart >= end) return;
        const int runEnd = findFirst(row, runStart + 1, end, false, fill, borders);
        if (runEnd >= end) {
            stack.emplace_back(float(xRight), float(y));
            return;
        }
        stack.emplace_back(float(runEnd), float(y));
        x = runEnd + 1;
    }
}

uint32_t* pixelWords(Image* image) { return reinterpret_cast<uint32_t*>(image->getData()); }

// Straight ↔ premultiplied tables indexed by alpha · 256 + channel, worked out once with the same
// single-precision formula the conversion is defined by.
const std::array<uint8_t, 65536>& blendTable() {
    static const std::array<uint8_t, 65536> table = [] {
        std::array<uint8_t, 65536> t{};
        for (int a = 0; a < 256; ++a) {
            const float factor = float(a) / 255.0f;
            for (int c = 0; c < 256; ++c) t[size_t(a * 256 + c)] = uint8_t(float(c) * factor);
        }
        return t;
    }();
    return table;
}

const std::array<uint8_t, 65536>& unblendTable() {
    static const std::array<uint8_t, 65536> table = [] {
        std::array<uint8_t, 65536> t{};
        for (int c = 0; c < 256; ++c) t[size_t(c)] = uint8_t(c);
        for (int a = 1; a < 256; ++a) {
            const float factor = float(a) / 255.0f;
            for (int c = 0; c < 256; ++c) {
                const float v = float(c) / factor;
                t[size_t(a * 256 + c)] = v >= 255.0f ? 255 : uint8_t(v);
            }
        }
        return t;
    }();
    return table;
}

void applyTable(Image* image, const std::array<uint8_t, 65536>& table) {
    if (!image) return;
    uint8_t* p = image->getData();
    const size_t bytes = image->getDataSize();
    for (size_t i = 0; i + 3 < bytes; i += 4) {
        const size_t base = size_t(p[i + 3]) * 256;
        p[i] = table[base + p[i]];
        p[i + 1] = table[base + p[i + 1]];
        p[i + 2] = table[base + p[i + 2]];
    }
}

}  // namespace

void ZKGraphics::setPointColor(Image* image, int x, int y, const Color4B& color) {
    uint8_t* p = image->getData() + 4 * (size_t(x) + size_t(y) * size_t(image->getWidth()));
    p[0] = color.r;
    p[1] = color.g;
    p[2] = color.b;
    p[3] = color.a;
}

void ZKGraphics::setImagePointColor(Image* image, int x, int y, const Color4B& color) {
    setPointColor(image, x, y, color);
}

uint32_t ZKGraphics::getPointColor(const Image* image, int x, int y) {
    const uint8_t* p = image->getData() + 4 * (size_t(x) + size_t(y) * size_t(image->getWidth()));
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint32_t ZKGraphics::getImagePointColor(const Image* image, int x, int y) {
    return getPointColor(image, x, y);
}

void ZKGraphics::getPointColor(const Image* image, int x, int y, Color4B& out) {
    const uint8_t* p = image->getData() + 4 * (size_t(x) + size_t(y) * size_t(image->getWidth()));
    out = Color4B(p[0], p[1], p[2], p[3]);
}

void ZKGraphics::getImagePointColor(const Image* image, int x, int y, Color4B& out) {
    getPointColor(image, x, y, out);
}

bool ZKGraphics::ccc4BEqual(const Color4B& color, const std::vector<Color4B>& borders, int tolerance) {
    return BorderTest(borders, tolerance).isBorder(packed(color));
}

void ZKGraphics::fillColor(Image* image, const Vec2& seed, const Color4B& fill,
                           const std::vector<Color4B>& borders, int tolerance) {
    if (!image) return;
    const int width = image->getWidth(), height = image->getHeight();
    if (width <= 0 || height <= 0) return;

    Vec2 start = seed;
    if (!(start.x >= 0)) start.x = 0;  // NaN lands on the edge too
    if (start.x > float(width - 1)) start.x = float(width - 1);
    if (!(start.y >= 0)) start.y = 0;
    if (start.y > float(height - 1)) start.y = float(height - 1);

    const BorderTest test(borders, tolerance);
    const uint32_t fillWord = packed(fill);
    uint32_t* pixels = pixelWords(image);
    std::vector<Vec2> stack;
    stack.reserve(256);
    stack.push_back(start);
    while (!stack.empty()) {
        const Vec2 p = stack.back();
        stack.pop_back();
        const int x = int(p.x), y = int(p.y);
        uint32_t* row = pixels + size_t(y) * size_t(width);
        const int left = paintLeft(row, x, fillWord, test);
        const int right = x < width - 1 ? paintRight(row, x, width - 1, fillWord, test) : 0;
        // Worked out in floats from the seed itself: only the first seed may lie between pixels.
        int xRight = int(std::trunc(p.x + float(right) - 1.0f));
        if (xRight >= width) xRight = width - 1;
        int xLeft = int(std::trunc(p.x - float(left)));
        if (xLeft < 0) xLeft = 0;
        pushSeeds(pixels, width, height, stack, xLeft, xRight, int(std::trunc(p.y - 1.0f)), fillWord, test);
        pushSeeds(pixels, width, height, stack, xLeft, xRight, int(std::trunc(p.y + 1.0f)), fillWord, test);
    }
}

void ZKGraphics::fillColor(Image* image, const Vec2& seed, const Color4B& fill, const Color4B& border,
                           int tolerance) {
    fillColor(image, seed, fill, std::vector<Color4B>{border}, tolerance);
}

int ZKGraphics::fillLine(Image* image, const Vec2& point, const Color4B& fill,
                         const std::vector<Color4B>& borders, bool leftward, int tolerance) {
    if (!image) return 0;
    const int width = image->getWidth(), height = image->getHeight();
    // Points off the image paint nothing rather than write outside it.
    if (!(point.x >= 0 && point.x < float(width) && point.y >= 0 && point.y < float(height))) return 0;
    const int x = int(point.x), y = int(point.y);
    uint32_t* row = pixelWords(image) + size_t(y) * size_t(width);
    const BorderTest test(borders, tolerance);
    if (leftward) return paintLeft(row, x, packed(fill), test);
    return x < width - 1 ? paintRight(row, x, width - 1, packed(fill), test) : 0;
}

void ZKGraphics::searchNewSeed(Image* image, std::vector<Vec2>& stack, int xLeft, int xRight, int y,
                               const Color4B& fill, const std::vector<Color4B>& borders, int tolerance) {
    if (!image || image->getWidth() <= 0) return;
    pushSeeds(pixelWords(image), image->getWidth(), image->getHeight(), stack, xLeft, xRight, y, packed(fill),
              BorderTest(borders, tolerance));
}

void ZKGraphics::blendAlpha(Image* image) { applyTable(image, blendTable()); }

void ZKGraphics::unblendAlpha(Image* image) { applyTable(image, unblendTable()); }
