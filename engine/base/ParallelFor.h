#pragma once

#include <cstddef>
#include <functional>

namespace engine {

/// Runs body(i) for every i in [0, count), spread over at most `threads` threads counting the
/// calling one (and no more than the machine's cores). Each thread takes the next index when it is
/// free; when a thread cannot be started the others do its share. Returns once every call is done.
void parallelFor(size_t count, size_t threads, const std::function<void(size_t)>& body);

/// The machine's cores, at least 1.
size_t coreCount();

}  // namespace engine
