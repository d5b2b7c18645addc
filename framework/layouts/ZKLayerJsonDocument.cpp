#include "framework/layouts/ZKLayerJsonDocument.h"

#include <cjson/cJSON.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/platform/FileUtils.h"

namespace {

/// Bump allocation in blocks that double in size; nothing is freed until the whole arena is.
class Arena {
public:
    static constexpr size_t FIRST_BLOCK = 64 * 1024;
    static constexpr size_t KEEP = 4 * 1024 * 1024;
    static constexpr size_t ALIGNMENT = alignof(std::max_align_t);

    ~Arena() {
        for (const Block& block : m_blocks) std::free(block.data);
    }

    void* take(size_t size) {
        if (size > SIZE_MAX / 4) return nullptr;
        size = (size + ALIGNMENT - 1) & ~(ALIGNMENT - 1);
        if (size > m_left && !grow(size)) return nullptr;
        void* taken = m_next;
        m_next += size;
        m_left -= size;
        return taken;
    }
    bool owns(const void* pointer) const {
        const char* p = static_cast<const char*>(pointer);
        for (const Block& block : m_blocks)
            if (p >= block.data && p < block.data + block.size) return true;
        return false;
    }
    /// Everything let go of. One block stays for the next use, as large as all of this use's
    /// together (up to KEEP), so that a file like this one is read without asking for memory.
    void reset() {
        size_t total = 0;
        for (const Block& block : m_blocks) total += block.size;
        if (m_blocks.size() > 1) {
            for (const Block& block : m_blocks) std::free(block.data);
            m_blocks.clear();
            if (total <= KEEP) grow(total);
        } else if (total > KEEP) {
            std::free(m_blocks[0].data);
            m_blocks.clear();
        }
        m_next = m_blocks.empty() ? nullptr : m_blocks[0].data;
        m_left = m_blocks.empty() ? 0 : m_blocks[0].size;
    }

private:
    struct Block {
        char* data;
        size_t size;
    };
    bool grow(size_t size) {
        const size_t wanted = std::max(size, m_blocks.empty() ? FIRST_BLOCK : m_blocks.back().size * 2);
        auto* data = static_cast<char*>(std::malloc(wanted));  // aligned for any value
        if (!data) return false;
        m_blocks.push_back({data, wanted});
        m_next = data;
        m_left = wanted;
        return true;
    }

    std::vector<Block> m_blocks;
    char* m_next = nullptr;
    size_t m_left = 0;
};

// Under the address sanitizer every value stays a heap block of its own, so that a value used after
// its document has gone is caught.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZK_JSON_HEAP_ONLY 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define ZK_JSON_HEAP_ONLY 1
#endif
#ifdef ZK_JSON_HEAP_ONLY
constexpr bool USE_ARENA = false;
#else
constexpr bool USE_ARENA = true;
#endif

thread_local Arena t_arena;
thread_local bool t_arenaInUse = false;

void* jsonMalloc(size_t size) { return t_arenaInUse ? t_arena.take(size) : std::malloc(size); }

void jsonFree(void* pointer) {
    if (pointer && !t_arena.owns(pointer)) std::free(pointer);
}

// Installed while the program starts, before any thread can parse.
const bool s_hooksInstalled = [] {
    cJSON_Hooks hooks{jsonMalloc, jsonFree};
    cJSON_InitHooks(&hooks);
    return true;
}();

}  // namespace

ZKLayerJsonDocument::ZKLayerJsonDocument(const std::string& file) {
    if (file.empty()) return;
    std::string text;
    if (!engine::FileUtils::getInstance().readFile(file, text)) {
        m_status = Status::Unreadable;
        return;
    }
    parse(text.data(), text.size());
}

ZKLayerJsonDocument::ZKLayerJsonDocument(const char* text, size_t length) { parse(text, length); }

void ZKLayerJsonDocument::parse(const char* text, size_t length) {
    (void)s_hooksInstalled;
    // An inner document on the same thread shares the outer one's arena.
    m_ownsArena = USE_ARENA && !t_arenaInUse;
    if (m_ownsArena) t_arenaInUse = true;
    m_root = text ? cJSON_ParseWithLength(text, length) : nullptr;
    m_status = m_root ? Status::Ok : Status::NotJson;
}

ZKLayerJsonDocument::~ZKLayerJsonDocument() {
    if (!m_ownsArena) {
        cJSON_Delete(m_root);
        return;
    }
    // Every tree parsed on this thread since is in the arena: no need to walk them to free them.
    t_arena.reset();
    t_arenaInUse = false;
}
