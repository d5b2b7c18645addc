#pragma once

#include <cstddef>
#include <mutex>
#include <new>
#include <vector>

// Left out under AddressSanitizer, so that it still sees every use after free.
#if defined(__SANITIZE_ADDRESS__)
#define FROSTBUD_BLOCK_CACHE 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FROSTBUD_BLOCK_CACHE 0
#endif
#endif
#ifndef FROSTBUD_BLOCK_CACHE
#define FROSTBUD_BLOCK_CACHE 1
#endif

namespace engine {

/// Blocks of sizeof(T) for a class's own operator new and delete: they come from slabs of a few
/// hundred and go back onto a free list of the thread that frees them. Made in their thousands, such
/// objects from the heap one by one cost several times as much and end up scattered between the
/// heap's other blocks. The slabs stay for the life of the process, so the memory held is what the
/// most objects of a type alive at once took. A thread that ends hands its free blocks to the others.
template <class T>
class BlockCache {
public:
#if FROSTBUD_BLOCK_CACHE
    static void* take() {
        FreeBlocks& local = s_local;
        if (!local.head) {
            if (local.closed) return takeShared();
            refill(local);
        }
        void* block = local.head;
        local.head = link(block);
        return block;
    }

    static void give(void* block) {
        FreeBlocks& local = s_local;
        if (local.closed) {
            giveShared(block);
            return;
        }
        if (!local.head) s_flusher.arm();
        link(block) = local.head;
        local.head = block;
    }
#else
    static void* take() { return ::operator new(sizeof(T)); }
    static void give(void* block) { ::operator delete(block); }
#endif

    /// For operator new and delete: a derived class's larger objects come from the heap.
    static void* allocate(size_t size) { return size == sizeof(T) ? take() : ::operator new(size); }
    static void release(void* block, size_t size) {
        if (size == sizeof(T))
            give(block);
        else
            ::operator delete(block);
    }

private:
    static_assert(sizeof(T) >= sizeof(void*), "a free block holds the link to the next one");
    static constexpr size_t SLAB = 256;

    struct FreeBlocks {
        void* head = nullptr;
        bool closed = false;  // the thread is ending and has handed its blocks over
    };
    struct Shared {
        std::mutex mutex;
        void* head = nullptr;
        std::vector<void*> slabs;
    };

    static void*& link(void* block) { return *static_cast<void**>(block); }

    // Never destroyed: blocks may still be given back by static destructors.
    static Shared& shared() {
        static Shared* s = new Shared;
        return *s;
    }

    // The caller holds the mutex. Returns the slab's blocks chained in address order.
    static void* carve(Shared& s) {
        char* slab = static_cast<char*>(::operator new(SLAB * sizeof(T)));
        s.slabs.push_back(slab);
        void* head = nullptr;
        for (size_t i = SLAB; i-- > 0;) {
            void* block = slab + i * sizeof(T);
            link(block) = head;
            head = block;
        }
        return head;
    }

    static void refill(FreeBlocks& local) {
        s_flusher.arm();
        Shared& s = shared();
        std::lock_guard<std::mutex> lock(s.mutex);
        local.head = s.head ? s.head : carve(s);
        s.head = nullptr;
    }

    static void* takeShared() {
        Shared& s = shared();
        std::lock_guard<std::mutex> lock(s.mutex);
        if (!s.head) s.head = carve(s);
        void* block = s.head;
        s.head = link(block);
        return block;
    }

    static void giveShared(void* block) {
        Shared& s = shared();
        std::lock_guard<std::mutex> lock(s.mutex);
        link(block) = s.head;
        s.head = block;
    }

    // Runs when the thread ends; blocks given back after that (static destructors run after
    // thread-local ones) go to the shared list.
    struct Flusher {
        void arm() {}
        ~Flusher() {
            FreeBlocks& local = s_local;
            local.closed = true;
            if (!local.head) return;
            void* tail = local.head;
            while (link(tail)) tail = link(tail);
            Shared& s = shared();
            std::lock_guard<std::mutex> lock(s.mutex);
            link(tail) = s.head;
            s.head = local.head;
            local.head = nullptr;
        }
    };

    static thread_local FreeBlocks s_local;  // trivially destructible: usable until the thread is gone
    static thread_local Flusher s_flusher;
};

template <class T>
thread_local typename BlockCache<T>::FreeBlocks BlockCache<T>::s_local;
template <class T>
thread_local typename BlockCache<T>::Flusher BlockCache<T>::s_flusher;

}  // namespace engine
