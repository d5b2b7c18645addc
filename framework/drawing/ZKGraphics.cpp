#include "framework/drawing/ZKGraphics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <type_traits>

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

#if defined(__SSE2__)
using Block = __m128i;
Block load4(const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
int maskOf(Block b) { return _mm_movemask_ps(_mm_castsi128_ps(b)); }
#endif

// The border tests the fill is built for: each says whether one pixel is a border and, with SSE2,
// which of four are, without a branch per pixel. The fill is instantiated for each, so the common case
// (one exact outline colour) costs one comparison per pixel.

struct NoBorders {
    bool is(uint32_t) const { return false; }
#if defined(__SSE2__)
    Block of(Block) const { return _mm_setzero_si128(); }
#endif
};

struct OneColor {
    uint32_t color;
    bool is(uint32_t p) const { return p == color; }
#if defined(__SSE2__)
    Block of(Block v) const { return _mm_cmpeq_epi32(v, _mm_set1_epi32(int(color))); }
#endif
};

struct ExactColors {
    const std::vector<uint32_t>& colors;
    bool is(uint32_t p) const {
        bool hit = false;
        for (uint32_t c : colors) hit |= p == c;
        return hit;
    }
#if defined(__SSE2__)
    Block of(Block v) const {
        Block hit = _mm_setzero_si128();
        for (uint32_t c : colors) hit = _mm_or_si128(hit, _mm_cmpeq_epi32(v, _mm_set1_epi32(int(c))));
        return hit;
    }
#endif
};

struct NearColors {
    const std::vector<uint32_t>& colors;
    int tolerance;
    bool is(uint32_t p) const {
        bool hit = false;
        for (uint32_t c : colors) hit |= channelDistance(p, c) <= tolerance;
        return hit;
    }
#if defined(__SSE2__)
    Block of(Block v) const {
        // |a − b| per byte from two saturating differences, then the four bytes of each pixel summed.
        const Block low = _mm_set1_epi32(0x00FF00FF), half = _mm_set1_epi32(0xFFFF);
        const Block above = _mm_set1_epi32(tolerance >= 1020 ? 1021 : tolerance + 1);
        Block hit = _mm_setzero_si128();
        for (uint32_t c : colors) {
            const Block e = _mm_set1_epi32(int(c));
            const Block diff = _mm_or_si128(_mm_subs_epu8(v, e), _mm_subs_epu8(e, v));
            const Block pairs =
                _mm_add_epi32(_mm_and_si128(diff, low), _mm_and_si128(_mm_srli_epi32(diff, 8), low));
            const Block sum = _mm_add_epi32(_mm_and_si128(pairs, half), _mm_srli_epi32(pairs, 16));
            hit = _mm_or_si128(hit, _mm_cmpgt_epi32(above, sum));
        }
        return hit;
    }
#endif
};

/// The spans of one fill on one image with one border test.
template <class Borders>
class Spans {
public:
    Spans(uint32_t* pixels, int width, int height, uint32_t fill, const Borders& borders)
        : m_pixels(pixels),
          m_width(width),
          m_height(height),
          m_fill(fill),
          m_borders(borders),
          m_end(pixels + size_t(width) * size_t(height)) {}

    uint32_t* row(int y) const { return m_pixels + size_t(y) * size_t(m_width); }

    // Rows are looked at sixteen pixels at a time as bit masks (bit k for the k-th pixel of the window),
    // so that a span's end or a run's seed is a count of zero bits rather than a branch per pixel:
    // narrow areas give short, unpredictable spans. A window may reach past the span into pixels
    // the fill must not change; those are written back as they were, and windows never leave the
    // image (near its ends the pixels are taken one at a time).

    /// Paints row[x], row[x + 1], … up to a border or the last column (excluded); returns the count.
    int paintRight(uint32_t* row, int x) const {
        const int end = m_width - 1;
        int i = x;
#if defined(__SSE2__)
        // One block of four first: a wider look would fetch memory beyond most narrow spans.
        if (i + 4 <= end && row + i + 16 <= m_end) {
            const unsigned stops = borderBits(row + i, 1);
            if (stops) {
                const int count = __builtin_ctz(stops);
                paintLanes(row + i, 0, count);
                return count;
            }
            _mm_storeu_si128(reinterpret_cast<Block*>(row + i), _mm_set1_epi32(int(m_fill)));
            i += 4;
        }
        while (i < end && row + i + 16 <= m_end) {
            const int valid = end - i;
            unsigned stops = borderBits(row + i, 4);
            if (valid < 16) stops |= 1u << valid;
            if (!stops) {
                storeFill(row + i);
                i += 16;
                continue;
            }
            const int count = __builtin_ctz(stops);
            paintLanes(row + i, 0, count);
            return i + count - x;
        }
#endif
        for (; i < end && !m_borders.is(row[i]); ++i) row[i] = m_fill;
        return i - x;
    }

    /// Paints row[x − 1], row[x − 2], … down to a border or the first column (excluded); returns the count.
    int paintLeft(uint32_t* row, int x) const {
        int i = x - 1;  // the next pixel to paint, the last of its window
#if defined(__SSE2__)
        if (i >= 4 && row + i - 15 >= m_pixels) {
            const unsigned stops = borderBits(row + i - 3, 1);
            if (stops) {
                const int nearest = 31 - __builtin_clz(stops);
                paintLanes(row + i - 3, nearest + 1, 4);
                return 3 - nearest;
            }
            _mm_storeu_si128(reinterpret_cast<Block*>(row + i - 3), _mm_set1_epi32(int(m_fill)));
            i -= 4;
        }
        while (i >= 1 && row + i - 15 >= m_pixels) {
            unsigned stops = borderBits(row + i - 15, 4);
            if (i < 16) stops |= 1u << (15 - i);  // column 0
            if (!stops) {
                storeFill(row + i - 15);
                i -= 16;
                continue;
            }
            const int nearest = 31 - __builtin_clz(stops);
            paintLanes(row + i - 15, nearest + 1, 16);
            i -= 15 - nearest;
            return x - 1 - i;
        }
#endif
        for (; i >= 1 && !m_borders.is(row[i]); --i) row[i] = m_fill;
        return x - 1 - i;
    }

    /// The run's seed is taken soon after it is found, and its fill then reads the next rows on in the
    /// same direction: asking for them now hides most of the wait for memory in narrow corridors.
    void prefetchAround(int y, int ahead, int x) const {
        for (const int ry : {y + ahead, y + 2 * ahead})
            if (ry >= 0 && ry < m_height) {
                __builtin_prefetch(row(ry) + x);
                __builtin_prefetch(row(ry) + (x >= 16 ? x - 16 : 0));
            }
    }

    /// Calls push(x, runEndsAtX) for each unpainted run of row y within [xLeft, xRight]: x is the pixel
    /// right of the run, or xRight when the run reaches it. Pixels of [skipFrom, skipTo] are known to
    /// have the fill colour (the span just painted next to this row) and are not looked at again.
    template <class Push>
    void seeds(int xLeft, int xRight, int y, int ahead, int skipFrom, int skipTo, Push&& push) const {
        if (y <= 0 || y >= m_height - 1) return;
        if (xLeft < 0) xLeft = 0;
        if (xRight > m_width - 1) xRight = m_width - 1;
        if (skipFrom < xLeft) skipFrom = xLeft;
        if (skipTo > xRight) skipTo = xRight;
        const uint32_t* r = row(y);
        if (skipFrom > skipTo) {
            runs(r, y, ahead, xLeft, xRight, xRight, push);
            return;
        }
        runs(r, y, ahead, xLeft, skipFrom - 1, xRight, push);
        runs(r, y, ahead, skipTo + 1, xRight, xRight, push);
    }

    /// The runs of [from, to]; one reaching `to` before xRight ends at the known fill pixel after it.
    template <class Push>
    void runs(const uint32_t* r, int y, int ahead, int from, int to, int xRight, Push& push) const {
        auto seed = [&](int x, bool runEnd) {
            if (ahead) prefetchAround(y, ahead, x);
            push(x, runEnd);
        };
        int i = from;
        bool inRun = false;  // the pixel before i is unpainted
#if defined(__SSE2__)
        while (i <= to && r + i + 16 <= m_end) {
            const int valid = to - i + 1 < 16 ? to - i + 1 : 16;
            const unsigned inside = valid == 16 ? 0xFFFFu : (1u << valid) - 1;
            // Only the blocks the range reaches are read.
            const unsigned open = unpaintedBits(r + i, (valid + 3) / 4) & inside;
            // A run ends at each pixel of the window that is not unpainted but follows one that is.
            for (unsigned ends = ~open & ((open << 1) | unsigned(inRun)) & inside; ends; ends &= ends - 1)
                seed(i + __builtin_ctz(ends), false);
            inRun = (open >> (valid - 1)) & 1u;
            i += valid;
        }
#endif
        for (; i <= to; ++i) {
            const bool open = r[i] != m_fill && !m_borders.is(r[i]);
            if (!open && inRun) seed(i, false);
            inRun = open;
        }
        if (inRun) {
            if (to == xRight)
                seed(xRight, true);
            else
                seed(to + 1, false);
        }
    }

    /// The whole fill from an integer-or-not seed already on the image.
    ///
    /// Each pending seed stands for a run that was unpainted when it was found. If that run has been
    /// painted since, the span holding it has been filled and its neighbours searched, and filling it
    /// again would paint nothing new and find only seeds already pending; such seeds are dropped
    /// unpopped work, which keeps the result pixel for pixel. That needs painted pixels not to become
    /// borders, so a fill colour that is itself a border keeps every seed.
    void fill(const Vec2& start) {
        const bool dropPainted = !m_borders.is(m_fill);
        struct Seed {
            int x, y;
            int runPixel;                     // a pixel of the run the seed was found for
            int parentRow, spanFrom, spanTo;  // the span painted when it was found
        };
        std::vector<Seed> stack;
        stack.reserve(256);
        auto search = [&](int xLeft, int xRight, int y, int ny, const Seed& from, int paintedFrom,
                          int paintedTo) {
            const bool back = ny == from.parentRow;
            seeds(xLeft, xRight, ny, ny < y ? -1 : 1, back ? from.spanFrom : 1, back ? from.spanTo : 0,
                  [&](int sx, bool runEnd) {
                      stack.push_back({sx, ny, runEnd ? sx : sx - 1, y, paintedFrom, paintedTo});
                  });
        };

        // Only the first seed may lie between pixels; its span ends are worked out in floats.
        {
            const int x = int(start.x), y = int(start.y);
            uint32_t* r = row(y);
            const int left = paintLeft(r, x);
            const int right = x < m_width - 1 ? paintRight(r, x) : 0;
            int xRight = int(std::trunc(start.x + float(right) - 1.0f));
            if (xRight >= m_width) xRight = m_width - 1;
            int xLeft = int(std::trunc(start.x - float(left)));
            if (xLeft < 0) xLeft = 0;
            const Seed first{x, y, x, -1, 1, 0};
            for (const int ny : {int(std::trunc(start.y - 1.0f)), int(std::trunc(start.y + 1.0f))})
                search(xLeft, xRight, y, ny, first, x - left, x + right - 1);
        }
        while (!stack.empty()) {
            const Seed s = stack.back();
            stack.pop_back();
            uint32_t* r = row(s.y);
            if (dropPainted && r[s.runPixel] == m_fill) continue;
            const int left = paintLeft(r, s.x);
            const int right = s.x < m_width - 1 ? paintRight(r, s.x) : 0;
            const int xRight = s.x + right - 1, xLeft = s.x - left;
            search(xLeft, xRight, s.y, s.y - 1, s, xLeft, xRight);
            search(xLeft, xRight, s.y, s.y + 1, s, xLeft, xRight);
        }
    }

private:
#if defined(__SSE2__)
    /// Bit k set when pixel k of the `blocks` blocks of four at p is a border.
    unsigned borderBits(const uint32_t* p, int blocks) const {
        unsigned bits = 0;
        for (int k = 0; k < blocks; ++k) bits |= unsigned(maskOf(m_borders.of(load4(p + 4 * k)))) << (4 * k);
        return bits;
    }

    /// Bit k set when pixel k of the `blocks` blocks of four at p is neither the fill colour nor a border.
    unsigned unpaintedBits(const uint32_t* p, int blocks) const {
        const Block fill = _mm_set1_epi32(int(m_fill));
        unsigned bits = 0;
        for (int k = 0; k < blocks; ++k) {
            const Block v = load4(p + 4 * k);
            bits |= unsigned(maskOf(_mm_or_si128(_mm_cmpeq_epi32(v, fill), m_borders.of(v)))) << (4 * k);
        }
        return ~bits & ((1u << (4 * blocks)) - 1);
    }

    void storeFill(uint32_t* p) const {
        const Block fill = _mm_set1_epi32(int(m_fill));
        for (int k = 0; k < 16; k += 4) _mm_storeu_si128(reinterpret_cast<Block*>(p + k), fill);
    }

    /// Paints pixels [from, to) counted from p; the other pixels of the blocks of four it touches are
    /// written back unchanged.
    void paintLanes(uint32_t* p, int from, int to) const {
        const Block fill = _mm_set1_epi32(int(m_fill));
        const Block lane = _mm_setr_epi32(0, 1, 2, 3);
        for (int k = from & ~3; k < to; k += 4) {
            const Block index = _mm_add_epi32(lane, _mm_set1_epi32(k));
            const Block paint = _mm_and_si128(_mm_cmpgt_epi32(index, _mm_set1_epi32(from - 1)),
                                              _mm_cmplt_epi32(index, _mm_set1_epi32(to)));
            Block* q = reinterpret_cast<Block*>(p + k);
            const Block v = _mm_loadu_si128(q);
            _mm_storeu_si128(q, _mm_or_si128(_mm_and_si128(paint, fill), _mm_andnot_si128(paint, v)));
        }
    }
#endif

    uint32_t* m_pixels;
    int m_width, m_height;
    uint32_t m_fill;
    Borders m_borders;
    const uint32_t* m_end;
};

/// The whole fill when painting cannot make a border (the fill colour is none) and the seed is not in
/// the first column. Then every span but the first is a run of the row's passable pixels (neither
/// border nor in the first or last column), and the spans a span reaches in a neighbouring row are the
/// passable runs holding one of that row's open pixels (neither border nor fill colour, not yet filled)
/// below or above it: which spans are filled does not depend on the order they are found in.
/// A row is read once, when the fill first reaches it, into bit masks of its passable and open pixels,
/// 64 a word. The spans a span reaches are found a word at a time with bit operations on the masks and
/// marked (their open bits cleared) when found; spans within one word are followed on at once, row
/// after row, the others stacked. A span found in the row just read is painted at once, while the
/// row's pixels are in the cache; the other rows reached are written at the end, row after row, in one
/// pass: the fill colour goes on every passable pixel not open, which is the spans plus pixels that had
/// the fill colour already.
template <class Borders>
class BitFill {
public:
    BitFill(uint32_t* pixels, int width, int height, uint32_t fill, const Borders& borders)
        : m_pixels(pixels),
          m_width(width),
          m_height(height),
          m_words((width + 63) / 64),
          m_fill(fill),
          m_borders(borders),
          m_ready(size_t(height), 0),
          m_marked(size_t(height), 0) {
        std::vector<Bits>& bits = scratch();
        // Four rows of a word share a cache line, the rows of a band of four lie together.
        const size_t needed = size_t(m_words) * size_t((height + 3) & ~3) + 4;
        if (bits.size() < needed) bits.resize(needed);
        m_bits = bits.data() + ((64 - (reinterpret_cast<uintptr_t>(bits.data()) & 63)) & 63) / sizeof(Bits);
    }

    /// `start` lies on the picture, at column 1 or further right.
    void fill(const Vec2& start) {
        // The first span and the seeds next to it follow the step-by-step rules: the seed may lie
        // between pixels, and the rows it searches are worked out in floats.
        {
            const int x = int(start.x), y = int(start.y);
            const Row r = row(y);
            const int from = leftEnd(r, x), to = rightEnd(r, x);
            clear(r, y, from, to);
            int xRight = int(std::trunc(start.x + float(to - x) - 1.0f));
            if (xRight >= m_width) xRight = m_width - 1;
            int xLeft = int(std::trunc(start.x - float(x - from)));
            if (xLeft < 0) xLeft = 0;
            for (const int ny : {int(std::trunc(start.y - 1.0f)), int(std::trunc(start.y + 1.0f))}) {
                if (ny <= 0 || ny >= m_height - 1) continue;
                const Row n = row(ny);
                firstSeeds(n, xLeft, xRight, [&](int sx, int runPixel) {
                    if (!((n[runPixel >> 6].open >> (runPixel & 63)) & 1u)) return;
                    const int f = leftEnd(n, sx), t = rightEnd(n, sx);
                    if (f >= t) return;
                    clear(n, ny, f, t);
                    pushSpan(ny, f, t);
                });
            }
        }
        while (!m_stack.empty()) {
            const Item it = m_stack.back();
            m_stack.pop_back();
            if (it.k0 == it.k1) {
                walk(it.y, it.k0, it.first);
                continue;
            }
            for (const int ny : {it.y - 1, it.y + 1}) {
                if (ny <= 0 || ny >= m_height - 1) continue;
                const Row n = row(ny);
                for (int k = it.k0; k <= it.k1; ++k) {
                    const uint64_t from = k == it.k0 ? it.first : k == it.k1 ? it.last : ~uint64_t(0);
                    if (const uint64_t found = spread(n, ny, k, from))
                        m_stack.push_back({ny, k, k, found, 0});
                }
            }
        }
        paint();
    }

private:
    struct Bits {
        uint64_t pass;  // neither border nor in the first or last column
        uint64_t open;  // neither border nor fill colour, in the row; cleared as spans are marked
    };

    /// Spans of row y whose neighbours are still to be searched: words k0..k1 of the row, `first` the
    /// bits of word k0, `last` those of k1 when it is another word, the words between whole.
    struct Item {
        int y, k0, k1;
        uint64_t first, last;
    };

    /// Grown to the largest picture filled on this thread and kept: a fresh one for each fill would be
    /// paid for in page faults.
    static std::vector<Bits>& scratch() {
        static thread_local std::vector<Bits> bits;
        return bits;
    }

    /// One row's words, four apart.
    struct Row {
        Bits* p;
        Bits& operator[](int k) const { return p[size_t(k) * 4]; }
    };

    Row rowAt(int y) const { return {m_bits + size_t(y >> 2) * size_t(m_words) * 4 + size_t(y & 3)}; }

    Row row(int y) {
        const Row r = rowAt(y);
        if (!m_ready[size_t(y)]) {
#if defined(__SSE2__)
            // The row is read once: past the caches that keep the masks.
            const char* p = reinterpret_cast<const char*>(m_pixels + size_t(y) * size_t(m_width));
            for (size_t b = 0; b < size_t(m_width) * 4; b += 64) _mm_prefetch(p + b, _MM_HINT_NTA);
#endif
            for (int k = 0; k < m_words; ++k) r[k] = read(y, k);
            m_ready[size_t(y)] = 1;
            m_lastRead = y;
        }
        return r;
    }

    Bits read(int y, int k) const {
        const uint32_t* p = m_pixels + size_t(y) * size_t(m_width) + size_t(64 * k);
        const int n = std::min(64, m_width - 64 * k);
        uint64_t border = 0, notOpen = 0;
        int i = 0;
#if defined(__SSE2__)
        // Sixteen pixels a step: their four blocks of answers are narrowed to one byte a pixel.
        const Block fill = _mm_set1_epi32(int(m_fill));
        for (; i + 16 <= n; i += 16) {
            Block b[4], f[4];
            for (int j = 0; j < 4; ++j) {
                const Block v = load4(p + i + 4 * j);
                b[j] = m_borders.of(v);
                f[j] = _mm_or_si128(b[j], _mm_cmpeq_epi32(v, fill));
            }
            const Block bb = _mm_packs_epi16(_mm_packs_epi32(b[0], b[1]), _mm_packs_epi32(b[2], b[3]));
            const Block ff = _mm_packs_epi16(_mm_packs_epi32(f[0], f[1]), _mm_packs_epi32(f[2], f[3]));
            border |= uint64_t(unsigned(_mm_movemask_epi8(bb))) << i;
            notOpen |= uint64_t(unsigned(_mm_movemask_epi8(ff))) << i;
        }
        for (; i + 4 <= n; i += 4) {
            const Block v = load4(p + i);
            const Block b = m_borders.of(v);
            border |= uint64_t(unsigned(maskOf(b))) << i;
            notOpen |= uint64_t(unsigned(maskOf(_mm_or_si128(b, _mm_cmpeq_epi32(v, fill))))) << i;
        }
#endif
        for (; i < n; ++i) {
            const bool b = m_borders.is(p[i]);
            border |= uint64_t(b) << i;
            notOpen |= uint64_t(b || p[i] == m_fill) << i;
        }
        const uint64_t inside = n == 64 ? ~uint64_t(0) : (uint64_t(1) << n) - 1;
        // The first and last columns are never painted but by the first span.
        uint64_t inner = inside;
        if (k == 0) inner &= ~uint64_t(1);
        if (64 * k + n == m_width) inner &= ~(uint64_t(1) << (n - 1));
        return {~border & inner, ~notOpen & inside};
    }

    /// Where painting from x rightward stops: x itself unless it is passable, else the end of its run.
    int rightEnd(const Row& r, int x) const {
        int k = x >> 6;
        uint64_t stops = ~r[k].pass & (~uint64_t(0) << (x & 63));
        while (!stops) stops = ~r[++k].pass;  // the last column is not passable
        return 64 * k + __builtin_ctzll(stops);
    }

    /// The first pixel painted leftward from x − 1: x itself unless x − 1 is passable, else the start
    /// of its run. x is at least 1.
    int leftEnd(const Row& r, int x) const {
        const int from = x - 1;
        int k = from >> 6;
        uint64_t stops = ~r[k].pass & (~uint64_t(0) >> (63 - (from & 63)));
        while (!stops) stops = ~r[--k].pass;  // the first column is not passable
        return 64 * k + 63 - __builtin_clzll(stops) + 1;
    }

    /// Clears the open bits of [from, to) in row y.
    void clear(const Row& r, int y, int from, int to) {
        if (from >= to) return;
        const bool now = y == m_lastRead;
        if (!now) m_marked[size_t(y)] = 1;
        for (int k = from >> 6, last = (to - 1) >> 6; k <= last; ++k) {
            uint64_t mask = ~uint64_t(0);
            if (k == from >> 6) mask &= ~uint64_t(0) << (from & 63);
            if (k == last && (to & 63)) mask &= ~uint64_t(0) >> (64 - (to & 63));
            r[k].open &= ~mask;
            if (now) paintWord(y, k, mask);
        }
    }

    void pushSpan(int y, int from, int to) {
        const int k0 = from >> 6, k1 = (to - 1) >> 6;
        uint64_t first = ~uint64_t(0) << (from & 63);
        const uint64_t last = (to & 63) ? ~uint64_t(0) >> (64 - (to & 63)) : ~uint64_t(0);
        if (k0 == k1) first &= last;
        m_stack.push_back({y, k0, k1, first, last});
    }

    /// seed(x, runPixel) for each open run of row r within [xl, xr], left to right: x is the pixel
    /// right of the run, or xr when the run reaches it, and runPixel the run's last pixel.
    template <class Seed>
    void firstSeeds(const Row& r, int xl, int xr, Seed&& seed) const {
        const int first = xl >> 6, last = xr >> 6;
        auto masked = [&](int k) {
            uint64_t o = r[k].open;
            if (k == first) o &= ~uint64_t(0) << (xl & 63);
            if (k == last) o &= ~uint64_t(0) >> (63 - (xr & 63));
            return o;
        };
        uint64_t cur = masked(first);
        for (int k = first; k <= last; ++k) {
            const uint64_t next = k < last ? masked(k + 1) : 0;
            for (uint64_t ends = cur & ~((cur >> 1) | (next << 63)); ends; ends &= ends - 1) {
                const int e = 64 * k + __builtin_ctzll(ends);
                seed(e == xr ? xr : e + 1, e);
            }
            cur = next;
        }
    }

    /// The passable runs of `pass` holding a bit of `seeds` (a part of it).
    static uint64_t runsHolding(uint64_t pass, uint64_t seeds) {
        // Upward from each run's lowest seed: the carry runs to the run's end.
        const uint64_t up = (((pass + seeds) ^ pass) | seeds) & pass;
        // Downward from the lowest seed to the start of its run; the other runs' seeds are mostly their
        // first pixels, as the row above or below reaches them from a span that began further left.
        const uint64_t lowest = seeds & (0 - seeds), below = ~pass & (lowest - 1);
        const int start = below ? 64 - __builtin_clzll(below) : 0;
        const uint64_t spans = up | ((lowest - 1) & (~uint64_t(0) << start));
        const uint64_t starts = spans & ~(spans << 1);
        if (__builtin_expect(!(starts & (pass << 1)), 1)) return spans;
        // A run whose seeds begin after its start: downward by doubling steps.
        uint64_t down = seeds, p = pass;
        down |= p & (down >> 1), p &= p >> 1;
        down |= p & (down >> 2), p &= p >> 2;
        down |= p & (down >> 4), p &= p >> 4;
        down |= p & (down >> 8), p &= p >> 8;
        down |= p & (down >> 16), p &= p >> 16;
        down |= p & (down >> 32);
        return up | down;
    }

    /// Marks the spans of row ny reached from the bits `from` of word k in a neighbouring row. Returns
    /// those within the word, for the caller to go on with; spans reaching past it are stacked.
    __attribute__((always_inline)) uint64_t spread(const Row& n, int ny, int k, uint64_t from) {
        const uint64_t seeds = from & n[k].open;
        if (!seeds) return 0;
        const uint64_t spans = runsHolding(n[k].pass, seeds);
        n[k].open &= ~spans;
        // The first and last columns are not passable: no span goes on past the row's ends.
        const bool left = (spans & 1u) && (n[k - 1].pass >> 63);
        const bool right = (spans >> 63) && (n[k + 1].pass & 1u);
        if (!left && !right) {
            painted(ny, k, k, spans, 0);
            return spans;
        }
        // A span reaching past the word goes on as one item over all its words.
        uint64_t rest = spans;
        if (spans == ~uint64_t(0)) {
            uint64_t first = spans, last = spans;
            const int k0 = left ? extendLeft(n, k, first) : k, k1 = right ? extendRight(n, k, last) : k;
            m_stack.push_back({ny, k0, k1, first, last});
            painted(ny, k0, k1, first, last);
            return 0;
        }
        if (left) {
            const uint64_t low = spans & ~(spans + 1);
            rest &= ~low;
            uint64_t first;
            const int k0 = extendLeft(n, k, first);
            m_stack.push_back({ny, k0, k, first, low});
            painted(ny, k0, k, first, low);
        }
        if (right) {
            const uint64_t high = ~uint64_t(0) << (64 - __builtin_clzll(~spans));
            rest &= ~high;
            uint64_t last;
            const int k1 = extendRight(n, k, last);
            m_stack.push_back({ny, k, k1, high, last});
            painted(ny, k, k1, high, last);
        }
        if (rest) painted(ny, k, k, rest, 0);
        return rest;
    }

    /// Spans just marked in row y (words k0..k1 as in an item) are painted at once when the row was
    /// the last one read, while its pixels are still in the cache, and otherwise with the row at the
    /// end. A row painted at the end has its early spans painted again, which changes nothing.
    void painted(int y, int k0, int k1, uint64_t first, uint64_t last) {
        if (y != m_lastRead) {
            m_marked[size_t(y)] = 1;
            return;
        }
        paintWord(y, k0, first);
        for (int k = k0 + 1; k < k1; ++k) paintWord(y, k, ~uint64_t(0));
        if (k1 > k0) paintWord(y, k1, last);
    }

    void paintWord(int y, int k, uint64_t marked) const {
        paintWord(m_pixels + size_t(y) * size_t(m_width) + size_t(64 * k), marked,
                  std::min(64, m_width - 64 * k));
    }

    /// Spreads from spans within word k of row y, and on from what they reach within the word, one
    /// row after another as a corridor goes, without going through the stack.
    void walk(int y, int k, uint64_t spans) {
        for (;;) {
            uint64_t next = 0;
            int nextY = 0;
            for (const int ny : {y - 1, y + 1}) {
                if (ny <= 0 || ny >= m_height - 1) continue;
                const uint64_t found = spread(row(ny), ny, k, spans);
                if (!found) continue;
                if (next) m_stack.push_back({nextY, k, k, next, 0});
                next = found;
                nextY = ny;
            }
            if (!next) return;
            y = nextY;
            spans = next;
        }
    }

    /// Follows a span from word k leftward, clearing its open bits; returns its first word and bits.
    int extendLeft(const Row& n, int k, uint64_t& bits) const {
        for (int j = k - 1;; --j) {
            const uint64_t q = n[j].pass;
            const uint64_t run = ~q ? ~uint64_t(0) << (64 - __builtin_clzll(~q)) : ~uint64_t(0);
            n[j].open &= ~run;
            if (run != ~uint64_t(0) || !(n[j - 1].pass >> 63)) {
                bits = run;
                return j;
            }
        }
    }

    int extendRight(const Row& n, int k, uint64_t& bits) const {
        for (int j = k + 1;; ++j) {
            const uint64_t q = n[j].pass;
            const uint64_t run = q & ~(q + 1);
            n[j].open &= ~run;
            if (run != ~uint64_t(0) || j + 1 == m_words || !(n[j + 1].pass & 1u)) {
                bits = run;
                return j;
            }
        }
    }

    /// Writes the fill colour over the marked rows' spans, in memory order.
    void paint() {
        for (int y = 0; y < m_height; ++y) {
            if (!m_marked[size_t(y)]) continue;
            const Row r = rowAt(y);
            uint32_t* p = m_pixels + size_t(y) * size_t(m_width);
            for (int k = 0; k < m_words; ++k)
                if (const uint64_t marked = r[k].pass & ~r[k].open)
                    paintWord(p + 64 * k, marked, std::min(64, m_width - 64 * k));
        }
#if defined(__SSE2__)
        _mm_sfence();
#endif
    }

    /// Marked pixels of the word at p, whose first n pixels lie in the row: blocks of four never reach
    /// past them, into the next row or past the picture.
    void paintWord(uint32_t* p, uint64_t marked, int n) const {
        int i = 0;
#if defined(__SSE2__)
        const Block fill = _mm_set1_epi32(int(m_fill));
        if (marked == ~uint64_t(0)) {
            // A whole word of a wide span: written past the cache, since it is not read again here.
            if ((reinterpret_cast<uintptr_t>(p) & 15) == 0)
                for (int j = 0; j < 64; j += 4) _mm_stream_si128(reinterpret_cast<Block*>(p + j), fill);
            else
                for (int j = 0; j < 64; j += 4) _mm_storeu_si128(reinterpret_cast<Block*>(p + j), fill);
            return;
        }
        // Sixteen pixels at a time, a cache line when the row is aligned: lines with nothing to
        // paint are left alone, the others blended without a branch per block.
        for (; marked && i + 16 <= n; i += 16, marked >>= 16) {
            const unsigned group = unsigned(marked & 0xFFFFu);
            if (!group) continue;
            Block* q = reinterpret_cast<Block*>(p + i);
            if (group == 0xFFFFu) {
                for (int j = 0; j < 4; ++j) _mm_storeu_si128(q + j, fill);
                continue;
            }
            for (int j = 0; j < 4; ++j) {
                const Block paint = m_lanes[(group >> (4 * j)) & 15u];
                const Block v = _mm_loadu_si128(q + j);
                _mm_storeu_si128(q + j, _mm_or_si128(_mm_and_si128(paint, fill), _mm_andnot_si128(paint, v)));
            }
        }
        for (; marked && i + 4 <= n; i += 4, marked >>= 4) {
            const unsigned nibble = unsigned(marked & 15u);
            if (!nibble) continue;
            Block* q = reinterpret_cast<Block*>(p + i);
            const Block paint = m_lanes[nibble];
            const Block v = _mm_loadu_si128(q);
            _mm_storeu_si128(q, _mm_or_si128(_mm_and_si128(paint, fill), _mm_andnot_si128(paint, v)));
        }
#endif
        for (; marked; ++i, marked >>= 1)
            if (marked & 1u) p[i] = m_fill;
    }

#if defined(__SSE2__)
    /// For each four bits, the lanes they select.
    struct Lanes {
        Block masks[16];
        Lanes() {
            for (int n = 0; n < 16; ++n)
                masks[n] = _mm_setr_epi32(n & 1 ? -1 : 0, n & 2 ? -1 : 0, n & 4 ? -1 : 0, n & 8 ? -1 : 0);
        }
        const Block& operator[](unsigned n) const { return masks[n]; }
    };
    const Lanes m_lanes;
#endif
    uint32_t* m_pixels;
    int m_width, m_height, m_words;
    uint32_t m_fill;
    Borders m_borders;
    Bits* m_bits = nullptr;  // read only in rows m_ready marks
    std::vector<Item> m_stack;
    int m_lastRead = -1;
    std::vector<uint8_t> m_ready, m_marked;
};

/// Runs `work` with the cheapest border test that answers like the full one.
template <class Work>
void withBorders(const std::vector<Color4B>& borders, int tolerance, Work&& work) {
    std::vector<uint32_t> colors;
    if (tolerance >= 0)
        for (const Color4B& c : borders) colors.push_back(packed(c));
    if (colors.empty())
        work(NoBorders{});
    else if (tolerance == 0 && colors.size() == 1)
        work(OneColor{colors[0]});
    else if (tolerance == 0)
        work(ExactColors{colors});
    else
        work(NearColors{colors, tolerance});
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
    bool border = false;
    withBorders(borders, tolerance, [&](const auto& test) { border = test.is(packed(color)); });
    return border;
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

    uint32_t* pixels = pixelWords(image);
    withBorders(borders, tolerance, [&](const auto& test) {
        using Test = std::decay_t<decltype(test)>;
        // A seed in the first column paints it, there and in the rows its span reaches down a
        // column of single pixels: the step-by-step fill keeps that case.
        if (test.is(packed(fill)) || start.x < 1.0f)
            Spans<Test>(pixels, width, height, packed(fill), test).fill(start);
        else
            BitFill<Test>(pixels, width, height, packed(fill), test).fill(start);
    });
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
    int painted = 0;
    withBorders(borders, tolerance, [&](const auto& test) {
        const Spans<std::decay_t<decltype(test)>> spans(pixelWords(image), width, height, packed(fill), test);
        uint32_t* r = spans.row(y);
        painted = leftward ? spans.paintLeft(r, x) : x < width - 1 ? spans.paintRight(r, x) : 0;
    });
    return painted;
}

void ZKGraphics::searchNewSeed(Image* image, std::vector<Vec2>& stack, int xLeft, int xRight, int y,
                               const Color4B& fill, const std::vector<Color4B>& borders, int tolerance) {
    if (!image || image->getWidth() <= 0) return;
    withBorders(borders, tolerance, [&](const auto& test) {
        const Spans<std::decay_t<decltype(test)>> spans(pixelWords(image), image->getWidth(),
                                                        image->getHeight(), packed(fill), test);
        spans.seeds(xLeft, xRight, y, 0, 1, 0, [&](int x, bool) { stack.emplace_back(float(x), float(y)); });
    });
}

void ZKGraphics::blendAlpha(Image* image) { applyTable(image, blendTable()); }

void ZKGraphics::unblendAlpha(Image* image) { applyTable(image, unblendTable()); }
