#pragma once

// The layout benchmarks' pictures and their peer: soft outlined blobs written as PNG files, and the
// same files decoded by libpng's own reader and premultiplied on as many threads as the texture cache
// uses, then uploaded bare.
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>
#include <png.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "benchmarks/BareGl.h"
#include "engine/render/Renderer.h"

namespace bench {

/// A soft shaded blob with an outline on a transparent ground, like the game's pictures; sizes from
/// 96 to 300 pixels.
inline bool writePicture(const std::string& path, int index) {
    int w = 96 + (index * 53) % 205, h = 96 + (index * 31) % 205;
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
    float cx = w / 2.0f, cy = h / 2.0f, r = std::fmin(cx, cy) - 2;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &pixels[4 * (static_cast<size_t>(y) * w + x)];
            float d = std::hypot((x + 0.5f - cx) / cx * r, (y + 0.5f - cy) / cy * r);
            float inside = std::fmin(1.0f, std::fmax(0.0f, r - d));
            float shade = 0.75f + 0.25f * (1 - (x + y) / static_cast<float>(w + h));
            bool outline = d > r - 4;
            p[0] = static_cast<uint8_t>(outline ? 40 : (120 + index * 3 % 100) * shade);
            p[1] = static_cast<uint8_t>(outline ? 50 : (180 - index * 2 % 80) * shade);
            p[2] = static_cast<uint8_t>(outline ? 80 : 235 * shade);
            p[3] = static_cast<uint8_t>(255 * inside);
        }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(w);
    image.height = static_cast<png_uint_32>(h);
    image.format = PNG_FORMAT_RGBA;
    return png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr) != 0;
}

/// The threads the texture cache decodes a batch of files on: one a file, as many as the cores, at
/// most 8.
inline size_t decodeThreads(size_t files) {
    return std::min<size_t>({files, std::max(1u, std::thread::hardware_concurrency()), 8});
}

/// The benchmark loop of the peer: `paths` decoded by libpng and premultiplied on decodeThreads
/// threads, one file at a time to each, then uploaded as linearly filtered textures on the calling
/// thread and finished.
inline void decodeAndUploadPictures(benchmark::State& state, const std::vector<std::string>& paths) {
    std::vector<std::vector<uint8_t>> pixels(paths.size());
    std::vector<std::pair<int, int>> sizes(paths.size());
    std::vector<GLuint> textures(paths.size(), 0);
    const size_t threads = decodeThreads(paths.size());
    for (auto _ : state) {
        std::atomic<size_t> next{0};
        std::atomic<bool> failed{false};
        auto decode = [&] {
            for (size_t i; (i = next.fetch_add(1)) < paths.size();) {
                png_image image{};
                image.version = PNG_IMAGE_VERSION;
                if (!png_image_begin_read_from_file(&image, paths[i].c_str())) {
                    failed = true;
                    continue;
                }
                image.format = PNG_FORMAT_RGBA;
                pixels[i].resize(PNG_IMAGE_SIZE(image));
                if (!png_image_finish_read(&image, nullptr, pixels[i].data(), 0, nullptr)) failed = true;
                sizes[i] = {static_cast<int>(image.width), static_cast<int>(image.height)};
                uint8_t* p = pixels[i].data();
                for (size_t k = 0; k < pixels[i].size(); k += 4) {
                    const unsigned a = p[k + 3];
                    if (a == 255) continue;
                    for (size_t c = 0; c < 3; ++c)
                        p[k + c] = static_cast<uint8_t>((p[k + c] * a + 127) / 255);
                }
            }
        };
        std::vector<std::thread> workers;
        for (size_t t = 1; t < threads; ++t) workers.emplace_back(decode);
        decode();
        for (std::thread& worker : workers) worker.join();
        if (failed) state.SkipWithError("libpng failed");
        for (size_t i = 0; i < paths.size(); ++i)
            textures[i] = BareQuads::texture(sizes[i].first, sizes[i].second, pixels[i].data());
        glFinish();
        state.PauseTiming();
        glDeleteTextures(static_cast<GLsizei>(textures.size()), textures.data());
        state.ResumeTiming();
    }
    engine::Renderer::getInstance().getStateCache().invalidate();
    state.counters["threads"] = static_cast<double>(threads);
}

}  // namespace bench
