#include "engine/nodes/EmbeddedData.h"

#include <zlib.h>

#include <algorithm>

#include "engine/base/Base64.h"

namespace engine {
namespace {

/// Inflates gzip (or zlib) data; false when it is damaged, cut short or too large.
bool inflateData(const std::vector<uint8_t>& in, std::vector<uint8_t>& out) {
    z_stream z{};
    if (inflateInit2(&z, 15 + 32) != Z_OK) return false;  // +32: gzip or zlib header, found from the data
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = static_cast<uInt>(in.size());
    out.assign(std::max<size_t>(in.size() * 4, 4096), 0);
    int status = Z_OK;
    while (status == Z_OK) {
        if (z.total_out == out.size()) {
            if (out.size() >= MAX_EMBEDDED_BYTES) break;
            out.resize(std::min(out.size() * 2, MAX_EMBEDDED_BYTES));
        }
        z.next_out = out.data() + z.total_out;
        z.avail_out = static_cast<uInt>(out.size() - z.total_out);
        status = inflate(&z, Z_NO_FLUSH);
    }
    out.resize(z.total_out);
    inflateEnd(&z);
    return status == Z_STREAM_END;
}

}  // namespace

bool decodeEmbeddedData(std::string_view text, std::vector<uint8_t>& out) {
    std::vector<uint8_t> packed;
    return decodeBase64(text, packed) && !packed.empty() && inflateData(packed, out);
}

}  // namespace engine
